/*
 * Checks isWebAddress against a table in which each address is paired with whether it must pass,
 * and the assertion names the address that failed.
 */
#include "core/WebAddress.h"

#include <gtest/gtest.h>

TEST(WebAddressTest, OnlyAbsoluteHttpAddressesWithAHostPass)
{
    struct Case {
        const char* address;
        bool passes;
    };
    // Only http or https with a host passes. The scheme and host may be in any letter case, and
    // ports, IPv6 literals, user info and a second scheme inside the query are all allowed. Any
    // other scheme, a missing host, a bad port, blanks and non-ASCII characters fail.
    for (auto& [address, passes] : std::initializer_list<Case> {
             { "http://m.example.com", true },
             { "https://m.example.com/act/index.html?id=3&token=abc#top", true },
             { "HTTPS://Example.COM/", true },
             { "http://127.0.0.1:8080/a", true },
             { "http://[::1]:8080/a", true },
             { "https://user@pay.example.com/x", true },
             { "http://m.example.com?x=http://y", true },
             // No usable scheme.
             { "", false },
             { "m.example.com/index.html", false },
             { "//m.example.com/index.html", false },
             { "javascript:alert('http://x')", false },
             { "file:///etc/passwd", false },
             { "ftp://http.example.com/", false },
             { "data:text/html,http://x", false },
             { "httpx://m.example.com", false },
             { " http://m.example.com", false },
             // No host.
             { "http://", false },
             { "http:///index.html", false },
             { "https://?x=1", false },
             { "http://:80/", false },
             { "http://user@/x", false },
             { "http://./", false },
             // Bad port or host characters, blanks and characters outside printable ASCII.
             { "http://m.example.com:80x/", false },
             { "http://m.example.com:/", false },
             { "http://m.exa mple.com/", false },
             { "http://m.example.com/a b", false },
             { "http://m.example.com/\n", false },
             { "http://例子.com/", false },
             { "http://[::1/", false },
             { "http://a<b>.com/", false },
         }) {
        // Streaming the address into the failure message identifies the failing row, since the
        // loop keeps no index.
        EXPECT_EQ(isWebAddress(address), passes) << address;
    }
}
