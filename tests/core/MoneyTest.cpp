/*
 * Tests reading yuan amounts into whole fen, which are hundredths, and writing fen back as yuan
 * text with two decimals.
 */
#include "core/Money.h"

#include <gtest/gtest.h>

using platform::Value;

TEST(Money, ReadsYuanIntoWholeFenAndWritesTwoDecimals)
{
    struct Case {
        Value value;
        std::int64_t fen;
    };
    // Half a fen rounds up: "0.125" is 12.5 fen and reads 13. 0.1 + 0.2 still reads 30, and
    // letters after the number are ignored, so "12.3x" reads 1230.
    for (auto& c : std::vector<Case> { { "19.90", 1990 }, { " 5", 500 }, { "0.125", 13 }, { "-1.5", -150 }, { "abc", 0 },
             { "", 0 }, { "12.3x", 1230 }, { 19.9, 1990 }, { 0.1 + 0.2, 30 }, { 7, 700 }, { Value(), 0 },
             { Value::array(), 0 }, { "1234567.89", 123456789 } }) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(money::fenFromValue(c.value), c.fen);
    }
    // The text keeps the sign and pads to two decimals, so -5 becomes "-0.05".
    EXPECT_EQ(money::yuanText(4480), "44.80");
    EXPECT_EQ(money::yuanText(1), "0.01");
    EXPECT_EQ(money::yuanText(-5), "-0.05");
    EXPECT_EQ(money::yuanText(123456789), "1234567.89");
    // Sums stay exact where single precision would not.
    EXPECT_EQ(money::yuanText(money::fenFromText("19.90") * 2 + money::fenFromText("5")), "44.80");
}
