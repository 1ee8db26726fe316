#pragma once

// The machine's network interfaces and their addresses, read with getifaddrs(). Tests replace the list
// with one of their own (or with a failure to list).

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class AddressFamily {
    IPv4,
    IPv6,
    // Link-layer and other families; no address text.
    Other,
};

// One address of an interface (an interface with several addresses appears once per address).
struct NetworkInterface {
    std::string name;
    bool up { false };
    bool loopback { false };
    AddressFamily family { AddressFamily::Other };
    // Dotted decimal for IPv4, the usual colon form for IPv6; empty for other families.
    std::string address;
};

// The interfaces in the system's order; no value when they cannot be listed.
std::optional<std::vector<NetworkInterface>> networkInterfaces();

// Tests: the list networkInterfaces() gives from now on (no value: listing fails).
void setNetworkInterfacesForTests(std::optional<std::vector<NetworkInterface>> interfaces);
// Tests: back to the machine's own interfaces.
void useSystemNetworkInterfaces();

}
