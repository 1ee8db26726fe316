/*
 * Tests the conversion between yuan amounts and whole fen: a strict parser for plain decimals,
 * lenient parsers for server texts and values, and the formatter that writes fen back with two
 * decimals.
 */
#include "core/WholeFen.h"

#include <gtest/gtest.h>

TEST(WholeFenTest, PlainDecimalsOnly)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> fen;
    };
    // Strict rules: a leading digit is required and at most two decimals are allowed, so "12."
    // gives 1200. A leading ".", a third decimal, a sign, a blank, an exponent, trailing text or a
    // twenty-digit amount all give nullopt.
    for (auto& c : std::initializer_list<Case> {
             { "36.20", 3620 }, { "36.2", 3620 }, { "100", 10000 }, { "010", 1000 }, { "0", 0 }, { "0.00", 0 },
             { "0.1", 10 }, { "12.", 1200 }, { "", std::nullopt }, { "-5", std::nullopt }, { "abc", std::nullopt },
             { "12abc", std::nullopt }, { "1e2", std::nullopt }, { "0.001", std::nullopt }, { " 5", std::nullopt },
             { ".5", std::nullopt }, { "100&rechargeId=1", std::nullopt }, { "99999999999999999999", std::nullopt } }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fenOfPlainDecimal(c.text), c.fen);
    }
}

TEST(WholeFenTest, ServerAmountsRoundToTheFenAndFormatWithTwoDecimals)
{
    EXPECT_EQ(fenOfText("36.20"), 3620);
    EXPECT_EQ(fenOfText("0.3"), 30);
    // Unlike the strict parser, fenOfText reads the leading number and drops what follows, so
    // "12abc" gives 1200 and an empty text gives 0.
    EXPECT_EQ(fenOfText("12abc"), 1200);
    EXPECT_EQ(fenOfText(""), 0);
    EXPECT_EQ(fenOfValue(platform::Value(26.2)), 2620);
    EXPECT_EQ(fenOfValue(platform::Value("1234567.89")), 123456789);
    EXPECT_EQ(yuanText(3620), "36.20");
    EXPECT_EQ(yuanText(5), "0.05");
    // The sign stays in front of the whole amount: -5 fen becomes -0.05.
    EXPECT_EQ(yuanText(-5), "-0.05");
    EXPECT_EQ(yuanText(123456789), "1234567.89");
}
