#pragma once

// The latest texts of a record that must not grow without end (addresses a page sent the app to, say):
// at most `most` of them and, of those, no more than `bytes` bytes, the oldest dropped first. The newest
// text is always kept, even one larger than `bytes` alone.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class LatestTexts {
public:
    LatestTexts(std::size_t most, std::size_t bytes)
        : m_most(most)
        , m_boundBytes(bytes)
    {
    }

    void add(std::string text)
    {
        m_bytes += text.size();
        m_texts.push_back(std::move(text));
        std::size_t drop = 0;
        while (m_texts.size() - drop > 1 && (m_texts.size() - drop > m_most || m_bytes > m_boundBytes)) {
            m_bytes -= m_texts[drop].size();
            ++drop;
        }
        m_texts.erase(m_texts.begin(), m_texts.begin() + static_cast<std::ptrdiff_t>(drop));
    }

    void clear()
    {
        m_texts.clear();
        m_bytes = 0;
    }

    // Oldest first.
    const std::vector<std::string>& texts() const { return m_texts; }

private:
    std::size_t m_most;
    std::size_t m_boundBytes;
    std::vector<std::string> m_texts;
    std::size_t m_bytes { 0 };
};

}
