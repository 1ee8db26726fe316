/*
 * Checks CommonUtil's digests and its address lookup. md5 and sha1 return lower-case hex and stop
 * at the first zero byte. getIPAddresses and getIPAddress read the interface list, which the tests
 * replace through setNetworkInterfacesForTests; the fixture puts the system list back after each
 * test. Only entries that are up, not loopback, and IPv4 or IPv6 count.
 */
#include "core/CommonUtil.h"

#include "platform/foundation/network_interfaces.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CommonUtilTest, DigestsAreLowerCaseHexOfTheUtf8TextUpToAZeroByte)
{
    struct Case {
        std::string text;
        const char* md5;
        const char* sha1;
    };
    // The last case has a zero byte inside it, and its digests equal those of the text before that
    // byte, so whatever follows the zero is ignored.
    const Case cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { "中文", "a7bac2239fcdcb3a067903d8077c4a07", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3" },
        { std::string("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d" },
    };
    for (auto& c : cases) {
        EXPECT_EQ(CommonUtil::md5(c.text), c.md5) << c.text;
        EXPECT_EQ(CommonUtil::sha1(c.text), c.sha1) << c.text;
    }
}

namespace {

class CommonUtilAddressTest : public ::testing::Test {
protected:
    // The interface override applies to the whole process, so restoring the system list here keeps
    // one test's list out of the next.
    void TearDown() override { useSystemNetworkInterfaces(); }

    // Builds an entry that is up and not loopback; tests flip those flags to make entries that
    // must be excluded.
    static NetworkInterface up(std::string name, AddressFamily family, std::string address)
    {
        return { std::move(name), true, false, family, std::move(address) };
    }
};

}

TEST_F(CommonUtilAddressTest, NoUsableInterfaceGivesNoListAndTheZeroAddress)
{
    // With no list at all, getIPAddresses gives nothing, and getIPAddress falls back to the zero
    // address whichever family is preferred.
    setNetworkInterfacesForTests(std::nullopt);
    EXPECT_FALSE(CommonUtil::getIPAddresses());
    EXPECT_EQ(CommonUtil::getIPAddress(true), "0.0.0.0");

    // Down, loopback and link-layer entries do not count.
    NetworkInterface down = up("en0", AddressFamily::IPv4, "192.168.1.5");
    down.up = false;
    NetworkInterface loopback = up("lo0", AddressFamily::IPv4, "127.0.0.1");
    loopback.loopback = true;
    setNetworkInterfacesForTests(std::vector<NetworkInterface> { down, loopback, up("en0", AddressFamily::Other, "") });
    EXPECT_FALSE(CommonUtil::getIPAddresses());
    EXPECT_EQ(CommonUtil::getIPAddress(false), "0.0.0.0");
}

TEST_F(CommonUtilAddressTest, WifiWinsOverCellularInTheOrderOfTheFamilyPreference)
{
    setNetworkInterfacesForTests(std::vector<NetworkInterface> {
        up("pdp_ip0", AddressFamily::IPv4, "10.20.30.40"),
        up("en0", AddressFamily::IPv6, "fe80::1"),
        up("en0", AddressFamily::IPv4, "192.168.1.5"),
        up("awdl0", AddressFamily::IPv6, "fe80::2"),
        // A later address under the same key replaces the earlier one.
        up("en0", AddressFamily::IPv4, "192.168.1.6"),
    });
    // Keys are the interface name plus the family, so en0 keeps one IPv4 and one IPv6 entry. en0's
    // address is chosen over pdp_ip0's for either preference, and awdl0 is listed but never
    // returned.
    auto all = CommonUtil::getIPAddresses();
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, (std::map<std::string, std::string> { { "awdl0/ipv6", "fe80::2" }, { "en0/ipv4", "192.168.1.6" },
                        { "en0/ipv6", "fe80::1" }, { "pdp_ip0/ipv4", "10.20.30.40" } }));
    EXPECT_EQ(CommonUtil::getIPAddress(true), "192.168.1.6");
    EXPECT_EQ(CommonUtil::getIPAddress(false), "fe80::1");

    // Cellular only: IPv4 preferred takes its IPv4; otherwise its IPv6 comes first.
    setNetworkInterfacesForTests(std::vector<NetworkInterface> {
        up("pdp_ip0", AddressFamily::IPv4, "10.20.30.40"),
        up("pdp_ip0", AddressFamily::IPv6, "2001:db8::7"),
    });
    // With no en0, the pdp_ip0 entry of the preferred family is returned.
    EXPECT_EQ(CommonUtil::getIPAddress(true), "10.20.30.40");
    EXPECT_EQ(CommonUtil::getIPAddress(false), "2001:db8::7");
}

TEST_F(CommonUtilAddressTest, ReadsTheMachinesOwnInterfaces)
{
    // Because this uses the real machine's interfaces, only the loopback exclusion is asserted,
    // and the address list may be absent.
    useSystemNetworkInterfaces();
    auto interfaces = networkInterfaces();
    ASSERT_TRUE(interfaces);
    // Whatever the machine has, loopbacks never make it into the list.
    if (auto all = CommonUtil::getIPAddresses()) {
        for (auto& [key, address] : *all)
            EXPECT_NE(address, "127.0.0.1") << key;
    }
}
