/*
 * Checks DateFormat's pattern-based formatting and strict parsing at fixed UTC offsets, and the
 * order in which TimeZone::device picks its offset. One fixed instant is formatted with four
 * patterns in three zones, and each text must parse back to the same second. A list of malformed
 * or out-of-range texts must all parse to nullopt.
 */
#include "platform/foundation/date_format.h"
#include "platform/foundation/settings.h"

#include <gtest/gtest.h>

using platform::DateFormat;
using platform::TimeZone;

namespace {

// Eight hours east of UTC, in seconds: 28800.
constexpr int kBeijing = 8 * 3600;
// 2016-02-29 23:59:58 UTC
constexpr double kLeapDay = 1456790398;

TEST(DateFormatTest, FormatsAndParsesThePatternsInUse)
{
    struct Case {
        const char* pattern;
        TimeZone zone;
        const char* text;
    };
    const Case cases[] = {
        { "yyyyMMddHHmmss", TimeZone::gmt(), "20160229235958" },
        { "yyyy-MM-dd HH:mm:ss", TimeZone::fixed(kBeijing), "2016-03-01 07:59:58" },
        { "yyyy/MM/dd HH:mm:ss", TimeZone::fixed(-5 * 3600), "2016/02/29 18:59:58" },
        { "yyyy-MM-dd  HH:mm:ss", TimeZone::gmt(), "2016-02-29  23:59:58" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(DateFormat::format(kLeapDay, c.pattern, c.zone), c.text);
        // Every text must parse back to exactly the instant it was formatted from.
        EXPECT_EQ(DateFormat::parse(c.text, c.pattern, c.zone), kLeapDay);
    }
    EXPECT_EQ(DateFormat::format(kLeapDay + 0.999, "yyyy-MM-dd", TimeZone::gmt()), "2016-02-29");
    // Local midnight eight hours east is 28800 seconds before UTC midnight: (kLeapDay + 2) − 28800
    // = 1456761600.
    EXPECT_EQ(DateFormat::parse("2016-03-01", "yyyy-MM-dd", TimeZone::fixed(kBeijing)), 1456761600);
    // Negative times must floor rather than truncate, so −1 formats as the last second before the
    // epoch.
    EXPECT_EQ(DateFormat::format(-1, "yyyy-MM-dd HH:mm:ss", TimeZone::gmt()), "1969-12-31 23:59:59");
}

TEST(DateFormatTest, StrictParseRejectsMalformedAndOutOfRangeTexts)
{
    const char* pattern = "yyyy-MM-dd HH:mm:ss";
    const char* rejected[] = {
        "",
        "2016-02-29 23:59",
        "2016-02-29 23:59:588",
        "2016-02-29T23:59:58",
        "2016-2-29 23:59:58",
        "2016-02-29 23:5a:58",
        "+016-02-29 23:59:58",
        "2015-02-29 00:00:00",
        "2016-13-01 00:00:00",
        "2016-00-01 00:00:00",
        "2016-04-31 00:00:00",
        "2016-04-00 00:00:00",
        "2016-04-01 24:00:00",
        "2016-04-01 00:60:00",
        "2016-04-01 00:00:60",
    };
    for (const char* text : rejected)
        EXPECT_EQ(DateFormat::parse(text, pattern, TimeZone::gmt()), std::nullopt) << text;
    // A century year divisible by 400 is a leap year, so its leap day parses.
    EXPECT_TRUE(DateFormat::parse("2000-02-29 23:59:59", pattern, TimeZone::gmt()));
}

TEST(DateFormatTest, DeviceZoneFollowsTheTestOverrideThenTheSetting)
{
    // The test override is checked first; clearing it with nullopt lets the setting decide. The
    // setting override is cleared at the end so later tests see neither.
    TimeZone::setDeviceForTests(kBeijing);
    EXPECT_EQ(TimeZone::device().offsetSeconds, kBeijing);
    TimeZone::setDeviceForTests(std::nullopt);
    platform::Settings::overrideForTests("time_zone_offset", -3600);
    EXPECT_EQ(TimeZone::device().offsetSeconds, -3600);
    platform::Settings::clearOverrideForTests("time_zone_offset");
}

}
