#include "platform/foundation/system_log.h"

#include <cstdio>

namespace platform {

namespace {

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.';
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr std::string_view kMask = "***";

}

SystemLog& SystemLog::shared()
{
    static SystemLog* log = new SystemLog;
    return *log;
}

void SystemLog::setSecretFields(std::set<std::string> names)
{
    std::lock_guard lock(m_lock);
    m_secretFields.clear();
    m_longestName = 0;
    for (auto& name : names) {
        if (name.empty())
            continue;
        m_longestName = std::max(m_longestName, name.size());
        m_secretFields.insert(name);
    }
}

std::string SystemLog::mask(std::string_view text) const
{
    std::lock_guard lock(m_lock);
    return maskLocked(text);
}

std::string SystemLog::maskLocked(std::string_view text) const
{
    if (m_secretFields.empty())
        return std::string(text);

    const std::size_t size = text.size();
    // The secret name (a run of name characters, at most the longest secret long) starting at `from`, or "".
    auto secretNameAt = [&](std::size_t from) -> std::size_t {
        std::size_t end = from;
        while (end < size && end - from <= m_longestName && isNameCharacter(text[end]))
            ++end;
        std::size_t length = end - from;
        if (length == 0 || length > m_longestName)
            return 0;
        return m_secretFields.contains(text.substr(from, length)) ? length : 0;
    };
    auto lineEnd = [&](std::size_t from) {
        auto end = text.find('\n', from);
        return end == std::string_view::npos ? size : end;
    };

    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    bool lineStart = true;
    while (i < size) {
        char c = text[i];

        if (lineStart) {
            lineStart = false;
            if (std::size_t length = secretNameAt(i)) {
                std::size_t after = i + length;
                if (after < size && (text[after] == ':' || text[after] == '=')) {
                    out.append(text.substr(i, length + 1));
                    out.append(kMask);
                    i = text[after] == ':' ? lineEnd(after) : after + 1;
                    if (text[after] == '=') {
                        while (i < size && text[i] != '&' && text[i] != '"' && !isJsonSpace(text[i]))
                            ++i;
                    }
                    continue;
                }
            }
        }

        if (c == '\n') {
            out += c;
            ++i;
            lineStart = true;
            continue;
        }

        if ((c == '?' || c == '&') && i + 1 < size) {
            if (std::size_t length = secretNameAt(i + 1); length && i + 1 + length < size && text[i + 1 + length] == '=') {
                std::size_t valueStart = i + 2 + length;
                out.append(text.substr(i, length + 2));
                out.append(kMask);
                i = valueStart;
                while (i < size && text[i] != '&' && text[i] != '"' && !isJsonSpace(text[i]))
                    ++i;
                continue;
            }
        }

        if (c == '"') {
            std::size_t length = secretNameAt(i + 1);
            std::size_t close = i + 1 + length;
            if (length && close < size && text[close] == '"') {
                std::size_t colon = close + 1;
                while (colon < size && isJsonSpace(text[colon]))
                    ++colon;
                if (colon < size && text[colon] == ':') {
                    std::size_t value = colon + 1;
                    while (value < size && isJsonSpace(text[value]))
                        ++value;
                    out.append(text.substr(i, value - i));
                    i = value;
                    if (i >= size)
                        continue;
                    if (text[i] == '"') {
                        // A string: keep the quotes, skip the content with its escapes.
                        ++i;
                        while (i < size && text[i] != '"')
                            i += text[i] == '\\' ? 2 : 1;
                        out += '"';
                        out.append(kMask);
                        if (i < size) {
                            out += '"';
                            ++i;
                        }
                        i = std::min(i, size);
                    } else if (text[i] == '{' || text[i] == '[') {
                        // A nested object or list: skip to its balancing bracket, strings included.
                        int depth = 0;
                        bool inString = false;
                        while (i < size) {
                            char d = text[i];
                            if (inString) {
                                if (d == '\\')
                                    ++i;
                                else if (d == '"')
                                    inString = false;
                            } else if (d == '"') {
                                inString = true;
                            } else if (d == '{' || d == '[') {
                                ++depth;
                            } else if (d == '}' || d == ']') {
                                if (--depth == 0) {
                                    ++i;
                                    break;
                                }
                            }
                            ++i;
                        }
                        i = std::min(i, size);
                        out.append(kMask);
                    } else {
                        // A number or a literal: up to the next delimiter.
                        while (i < size && text[i] != ',' && text[i] != '}' && text[i] != ']' && !isJsonSpace(text[i]))
                            ++i;
                        out.append(kMask);
                    }
                    continue;
                }
            }
        }

        out += c;
        ++i;
    }
    return out;
}

void SystemLog::write(std::string_view line)
{
    std::string masked;
    {
        std::lock_guard lock(m_lock);
        masked = maskLocked(line);
        if (!masked.empty() && masked.back() == '\n')
            masked.pop_back();
        if (m_capturing)
            m_captured.push_back(masked);
    }
    masked += '\n';
    std::fwrite(masked.data(), 1, masked.size(), stderr);
}

void SystemLog::startCapture()
{
    std::lock_guard lock(m_lock);
    m_capturing = true;
    m_captured.clear();
}

std::vector<std::string> SystemLog::captured() const
{
    std::lock_guard lock(m_lock);
    return m_captured;
}

void SystemLog::stopCapture()
{
    std::lock_guard lock(m_lock);
    m_capturing = false;
    m_captured.clear();
}

}
