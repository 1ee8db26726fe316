#pragma once

// The pictures used most recently, by name, held up to a bound in bytes of decoded pixels. Using a picture
// makes it the most recent; when the pictures held pass the bound, the least recently used ones are let go
// until they fit again. A picture larger than the bound on its own is not held (and lets nothing go).

#include "platform/ui/image.h"

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RecentPictures {
public:
    explicit RecentPictures(std::size_t boundBytes)
        : m_boundBytes(boundBytes)
    {
    }

    // Holds the picture as the most recently used one under its name (in place of one held before).
    void use(const std::string& name, const std::shared_ptr<Image>& picture);
    // Lets go of the picture held under its name, if it is this one.
    void letGo(const std::string& name, const Image& picture);
    void clear();

    // The names held, the most recently used first.
    std::vector<std::string> names() const;
    std::size_t bytes() const { return m_bytes; }
    std::size_t boundBytes() const { return m_boundBytes; }

private:
    struct Held {
        std::string name;
        std::shared_ptr<Image> picture;
        std::size_t bytes;
    };
    void forget(std::list<Held>::iterator held);

    std::size_t m_boundBytes;
    std::size_t m_bytes { 0 };
    std::list<Held> m_order;   // the most recently used first
    std::map<std::string, std::list<Held>::iterator> m_byName;
};

}
