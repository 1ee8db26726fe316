#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// General helpers of the app core: lower-case digests and the device's current IP address.
class CommonUtil {
public:
    // MD5 / SHA-1 of the text's UTF-8 bytes up to the first zero byte, as lower-case hexadecimal digits
    // (32 / 40 of them).
    static std::string md5(std::string_view text);
    static std::string sha1(std::string_view text);

    // The device's current address: the first of "en0/ipv4", "en0/ipv6", "pdp_ip0/ipv4", "pdp_ip0/ipv6"
    // (both IPv6 keys first when IPv4 is not preferred) that getIPAddresses() has; "0.0.0.0" when none.
    static std::string getIPAddress(bool preferIPv4);

    // "<interface>/ipv4" or "<interface>/ipv6" to the address text, for every address of an interface
    // that is up and not a loopback (a later address under the same key wins); no value when the
    // interfaces cannot be listed or none qualified.
    static std::optional<std::map<std::string, std::string>> getIPAddresses();
};
