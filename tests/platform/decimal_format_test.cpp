/*
 * Checks decimalStyleText: thousands grouped with commas, at most three fraction digits, and
 * trailing zeros dropped. The cases fix how ties round, a carry that adds a group (999999.9999
 * gives 1,000,000), and that negative values rounding to zero print without a sign. Non-finite
 * numbers get their own texts.
 */
#include "platform/foundation/decimal_format.h"

#include <gtest/gtest.h>

#include <limits>

using platform::decimalStyleText;

TEST(DecimalFormat, GroupsThousandsAndKeepsAtMostThreeFractionDigits)
{
    struct Case {
        double number;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0" },
        { 20, "20" },
        { 12.5, "12.5" },
        { 999, "999" },
        { 1000, "1,000" },
        { 1234567.25, "1,234,567.25" },
        { 0.1, "0.1" },
        { 3.14159, "3.142" },
        { 1234567.8915, "1,234,567.892" },
        { 0.0125, "0.012" },
        { 0.0135, "0.014" },
        { 0.01251, "0.013" },
        { 2.0004, "2" },
        { 0.9996, "1" },
        { 999999.9999, "1,000,000" },
        { -1234.5, "-1,234.5" },
        { -0.0001, "0" },
        { -0.0, "0" },
        { 1e15, "1,000,000,000,000,000" },
    };
    // 0.0125 and 0.0135 fix the result of the tie cases in both directions, and 0.01251, just past
    // the tie, rounds up.
    for (const Case& c : cases)
        EXPECT_EQ(decimalStyleText(c.number), c.text) << c.number;
}

TEST(DecimalFormat, NonFiniteNumbersHaveTexts)
{
    EXPECT_EQ(decimalStyleText(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(decimalStyleText(std::numeric_limits<double>::infinity()), "∞");
    EXPECT_EQ(decimalStyleText(-std::numeric_limits<double>::infinity()), "-∞");
}
