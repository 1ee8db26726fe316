/*
 * Lists interfaces through getifaddrs() unless tests have installed an override, which
 * networkInterfaces() checks first.
 */
#include "platform/foundation/network_interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace platform {

namespace {

// `active` tells an override that makes listing fail (interfaces without a value) apart from
// having no override at all.
struct Override {
    bool active { false };
    std::optional<std::vector<NetworkInterface>> interfaces;
};

Override& testOverride()
{
    static Override value;
    return value;
}

std::optional<std::vector<NetworkInterface>> systemInterfaces()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    std::vector<NetworkInterface> result;
    // One item per list entry, so an interface appears once for each address; an entry without an
    // address is kept with family Other and an empty address.
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        NetworkInterface item;
        item.name = entry->ifa_name ? entry->ifa_name : "";
        item.up = (entry->ifa_flags & IFF_UP) != 0;
        item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // INET6_ADDRSTRLEN fits both forms; if inet_ntop fails the address stays empty.
        char text[INET6_ADDRSTRLEN] = {};
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
            item.family = AddressFamily::IPv4;
            auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
                item.address = text;
        } else if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET6) {
            item.family = AddressFamily::IPv6;
            auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text))
                item.address = text;
        }
        result.push_back(std::move(item));
    }
    // The names were copied into the items, so the list can be freed.
    freeifaddrs(list);
    return result;
}

}

std::optional<std::vector<NetworkInterface>> networkInterfaces()
{
    if (testOverride().active)
        return testOverride().interfaces;
    return systemInterfaces();
}

void setNetworkInterfacesForTests(std::optional<std::vector<NetworkInterface>> interfaces)
{
    testOverride() = { true, std::move(interfaces) };
}

void useSystemNetworkInterfaces()
{
    testOverride() = {};
}

}
