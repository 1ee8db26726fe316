#pragma once

// The general pasteboard: one text that pages copy for the user (an order number, a link) and text fields
// paste. Kept in memory for the run; tests read and reset it.

#include <optional>
#include <string>
#include <utility>

namespace platform {

class Pasteboard {
public:
    static Pasteboard& general();

    void setString(std::string text)
    {
        m_string = std::move(text);
        ++m_changeCount;
    }
    // None until something was copied.
    const std::optional<std::string>& string() const { return m_string; }
    int changeCount() const { return m_changeCount; }

    void resetForTests()
    {
        m_string.reset();
        m_changeCount = 0;
    }

private:
    Pasteboard() = default;
    std::optional<std::string> m_string;
    int m_changeCount { 0 };
};

}
