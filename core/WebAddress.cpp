/*
 * Decides whether a text is an absolute http or https address by narrowing it step by step. The
 * characters are checked first, then the scheme before "://" is compared without regard to case.
 * The authority is cut at the first "/", "?" or "#", and any user part up to the last "@" is
 * dropped. A port after a bracketed host, or after the first ":", is split off and must be digits,
 * and only the host that remains reaches isValidHost.
 */
#include "core/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace {

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool isHostCharacter(char c)
{
    return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
}

bool isValidHost(std::string_view host)
{
    if (host.empty())
        return false;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']')
            return false;
        auto inside = host.substr(1, host.size() - 2);
        return std::all_of(inside.begin(), inside.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
    }
    // A name must have at least one letter or digit ("." or "-" alone is no host).
    return std::all_of(host.begin(), host.end(), isHostCharacter) && std::any_of(host.begin(), host.end(), isAsciiAlnum);
}

bool isValidPort(std::string_view port)
{
    return !port.empty() && port.size() <= 5
        && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}

bool isWebAddress(std::string_view address)
{
    // Every byte from 0x80 up fails this test whether char is signed or not, so non-ASCII text is
    // refused before any parsing.
    if (!std::all_of(address.begin(), address.end(), [](char c) { return c > 0x20 && c < 0x7f; }))
        return false;
    auto separator = address.find("://");
    if (separator == std::string_view::npos)
        return false;
    auto scheme = address.substr(0, separator);
    if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https"))
        return false;
    auto rest = address.substr(separator + 3);
    // When none of "/", "?" or "#" occurs, npos makes the whole rest the authority, and an empty
    // authority fails later in isValidHost.
    auto authority = rest.substr(0, rest.find_first_of("/?#"));
    // The user part ends at the last "@" of the authority; the host follows it.
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host = authority;
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        host = authority.substr(0, close + 1);
        auto tail = authority.substr(close + 1);
        if (!tail.empty() && (tail.front() != ':' || !isValidPort(tail.substr(1))))
            return false;
    } else if (auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        if (!isValidPort(authority.substr(colon + 1)))
            return false;
    }
    return isValidHost(host);
}
