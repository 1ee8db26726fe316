/*
 * Wraps the platform digests and turns the network interface list into addresses keyed by
 * interface and family; getIPAddress picks one of those by a fixed preference order.
 */
#include "core/CommonUtil.h"

#include "platform/foundation/crypto.h"
#include "platform/foundation/network_interfaces.h"

#include <array>

std::string CommonUtil::md5(std::string_view text)
{
    return platform::md5HexLower(text);
}

std::string CommonUtil::sha1(std::string_view text)
{
    return platform::sha1HexLower(text);
}

std::string CommonUtil::getIPAddress(bool preferIPv4)
{
    // The two orders differ only in which family comes first within an interface; en0 is always
    // tried before pdp_ip0.
    static constexpr std::array<const char*, 4> ipv4First { "en0/ipv4", "en0/ipv6", "pdp_ip0/ipv4", "pdp_ip0/ipv6" };
    static constexpr std::array<const char*, 4> ipv6First { "en0/ipv6", "en0/ipv4", "pdp_ip0/ipv6", "pdp_ip0/ipv4" };
    auto addresses = getIPAddresses();
    if (!addresses)
        return "0.0.0.0";
    // Example: with preferIPv4 false and only "en0/ipv4" and "pdp_ip0/ipv6" present, the result is
    // the en0 IPv4 address, because both en0 keys are tried before the pdp_ip0 keys.
    for (const char* key : preferIPv4 ? ipv4First : ipv6First) {
        if (auto it = addresses->find(key); it != addresses->end())
            return it->second;
    }
    return "0.0.0.0";
}

std::optional<std::map<std::string, std::string>> CommonUtil::getIPAddresses()
{
    auto interfaces = platform::networkInterfaces();
    if (!interfaces)
        return std::nullopt;
    std::map<std::string, std::string> addresses;
    for (auto& item : *interfaces) {
        // Interfaces whose family is neither IPv4 nor IPv6 are dropped, so every key ends in
        // "/ipv4" or "/ipv6".
        if (!item.up || item.loopback || item.family == platform::AddressFamily::Other)
            continue;
        std::string key = item.name + (item.family == platform::AddressFamily::IPv4 ? "/ipv4" : "/ipv6");
        addresses[key] = item.address;
    }
    if (addresses.empty())
        return std::nullopt;
    return addresses;
}
