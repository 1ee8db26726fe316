/*
 * Keeps recently used pictures by name within a byte bound, dropping the least recently used
 * first. m_order holds entries newest first, m_byName points each name at its list entry, and
 * m_bytes sums their pixel bytes.
 */
#include "platform/ui/recent_pictures.h"

#include <iterator>

namespace platform {

void RecentPictures::use(const std::string& name, const std::shared_ptr<Image>& picture)
{
    if (auto it = m_byName.find(name); it != m_byName.end()) {
        // Same name and same picture object only moves to the front; a different picture under the
        // name replaces the old entry.
        if (it->second->picture == picture) {
            m_order.splice(m_order.begin(), m_order, it->second);
            return;
        }
        forget(it->second);
    }
    std::size_t bytes = picture ? picture->pixelBytes() : 0;
    // A null picture, or one larger than the whole bound, is not kept; any old entry under the
    // name is already gone.
    if (!picture || bytes > m_boundBytes)
        return;
    m_order.push_front({ name, picture, bytes });
    m_byName[name] = m_order.begin();
    m_bytes += bytes;
    // With a 10 MB bound holding 4 and 5 MB, adding 3 MB gives 12, so the least recently used 4 MB
    // goes, leaving 8.
    while (m_bytes > m_boundBytes)
        forget(std::prev(m_order.end()));
}

void RecentPictures::letGo(const std::string& name, const Image& picture)
{
    if (auto it = m_byName.find(name); it != m_byName.end() && it->second->picture.get() == &picture)
        forget(it->second);
}

void RecentPictures::forget(std::list<Held>::iterator held)
{
    m_bytes -= held->bytes;
    // The map entry goes before the list entry because its key is read from that list entry.
    m_byName.erase(held->name);
    m_order.erase(held);
}

void RecentPictures::clear()
{
    m_order.clear();
    m_byName.clear();
    m_bytes = 0;
}

std::vector<std::string> RecentPictures::names() const
{
    std::vector<std::string> names;
    names.reserve(m_order.size());
    for (const Held& held : m_order)
        names.push_back(held.name);
    return names;
}

}
