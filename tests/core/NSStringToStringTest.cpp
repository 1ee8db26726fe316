/*
 * Checks the JSON text helpers and the text-size helpers. Strings are quoted and escaped so that
 * parsing the output gives back the input, and numbers and booleans come out as quoted text. Null
 * values are left out of arrays and dictionaries without leaving stray commas. Heights and widths
 * are rounded up to whole points, and under system version 6.x the helpers fall back to the
 * single-line size.
 */
#include "core/NSStringToString.h"

#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

TEST(NSStringToStringTest, StringsAreEscapedAsJsonRequires)
{
    struct Case {
        std::string text;
        std::string json;
    };
    // Each case pairs input text with the exact JSON expected, and the loop parses that JSON back,
    // so the escaping must round-trip as well as match.
    const Case cases[] = {
        { "plain", "\"plain\"" },
        { "两行\n文字", "\"两行\\n文字\"" },
        { "say \"hi\"", "\"say \\\"hi\\\"\"" },
        // Backslashes and control characters are escaped too, so the text reads back unchanged.
        { "C:\\dir", "\"C:\\\\dir\"" },
        { "a\tb", "\"a\\tb\"" },
        { "", "\"\"" },
    };
    for (auto& c : cases) {
        EXPECT_EQ(jsonStringWithString(c.text), c.json) << c.text;
        auto back = Value::parse(c.json);
        ASSERT_TRUE(back) << c.json;
        EXPECT_EQ(back->asString(), c.text);
    }
}

TEST(NSStringToStringTest, NumbersAreQuotedAndArraysKeepTheirOrder)
{
    // Numbers go out as quoted text: Value(1) becomes "1" in quotes, and true becomes "1" rather
    // than a JSON boolean.
    EXPECT_EQ(jsonStringWithArray({ Value(1), Value(2) }), "[\"1\",\"2\"]");
    EXPECT_EQ(jsonStringWithObject(Value(12.5)), "\"12.5\"");
    EXPECT_EQ(jsonStringWithObject(Value(true)), "\"1\"");
    EXPECT_EQ(jsonStringWithArray({}), "[]");
    // Four elements with two nulls yield two entries, with no empty slots. The nested array
    // follows the same rule.
    EXPECT_EQ(jsonStringWithArray({ Value(nullptr), Value("a"), Value(nullptr), Value(Array { Value(3) }) }),
        "[\"a\",[\"3\"]]");
    // A null top-level value produces nothing that tests true, rather than the text null.
    EXPECT_FALSE(jsonStringWithObject(Value(nullptr)));
}

TEST(NSStringToStringTest, DictionariesDropValuelessPairsAndKeepSeparatorsRight)
{
    // The null pairs sit first, in the middle and last, so the expected text checks that no comma
    // leads, doubles or trails. The inner object whose only pair is null shrinks to {}.
    Object d;
    d.set("skip", nullptr);
    d.set("name", "小店");
    d.set("gone", nullptr);
    d.set("count", 2);
    d.set("key \"q\"", Value::object({ { "inner", nullptr } }));
    d.set("last", nullptr);
    std::string json = jsonStringWithDictionary(d);
    EXPECT_EQ(json, "{\"name\":\"小店\",\"count\":\"2\",\"key \\\"q\\\"\":{}}");
    auto back = Value::parse(json);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["key \"q\""], Value::object());
    // The generic entry point gives a dictionary the same text as the dictionary helper.
    EXPECT_EQ(jsonStringWithObject(Value(d)), json);
    EXPECT_EQ(jsonStringWithDictionary({}), "{}");
}

namespace {

class TextSizeTest : public ::testing::Test {
protected:
    // Resets the screen and device after each test so that a system version set by one test does
    // not reach the next.
    void TearDown() override { resetScreenAndDevice(); }
};

}

TEST_F(TextSizeTest, HeightWrapsWithTheParagraphStyleAndIsRoundedUp)
{
    const std::string text = "这是一段很长的商品描述文字，会在窄的宽度里折成好几行显示出来";
    Font font = Font::systemFont(14);
    ParagraphStyle style;
    style.lineSpacing = 1;
    style.paragraphSpacingBefore = 1;
    double narrow = getHeightOfFont(text, font, 100, style);
    double wide = getHeightOfFont(text, font, 1000, style);
    double oneLine = TextMeasure::lineSize(text, font).height;
    // Both heights must already be whole numbers.
    EXPECT_EQ(narrow, std::ceil(narrow));
    EXPECT_EQ(wide, std::ceil(wide));
    // At width 1000 the text fits on one line. The height must lie between the rounded single-line
    // height and that height plus 4 points, which leaves room for the spacing of 1 and 1.
    EXPECT_GE(wide, std::ceil(oneLine));
    EXPECT_LT(wide, oneLine + 4);
    // Several lines in 100 points.
    EXPECT_GT(narrow, 3 * oneLine);

    ParagraphStyle airy = style;
    airy.lineSpacing = 10;
    EXPECT_GT(getHeightOfFont(text, font, 100, airy), narrow);

    // Before system version 7: one line in the font.
    Device::current().setSystemVersion("6.1");
    // Under version 6.1 the width and the paragraph style no longer count; only the rounded
    // one-line height is returned.
    EXPECT_EQ(getHeightOfFont(text, font, 100, style), std::ceil(TextMeasure::lineSize(text, font).height));
}

TEST_F(TextSizeTest, WidthIsTheOneLineWidthRoundedUp)
{
    Font font = Font::systemFont(13);
    for (std::string text : { "¥128.50", "已售 35 件", "" }) {
        // A width limit of 20 is far below these texts, yet the result is still the full one-line
        // width, so the limit never wraps here.
        double width = getWidthOfFont(text, font, 20);
        EXPECT_EQ(width, std::ceil(TextMeasure::lineSize(text, font).width)) << text;
    }
    Device::current().setSystemVersion("6.0");
    EXPECT_EQ(getWidthOfFont("¥128.50", font, 20), std::ceil(TextMeasure::lineSize("¥128.50", font).width));
}
