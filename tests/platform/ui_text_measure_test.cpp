#include "platform/ui/attributed_string.h"
#include "platform/ui/text_measure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

TEST(UiTextMeasure, SameTextMeasuresTheSameEveryTime)
{
    Size first = TextMeasure::lineSize("¥128.00 包邮", Font::systemFont(13.5));
    TextMeasure::clearCache();
    Size second = TextMeasure::lineSize("¥128.00 包邮", Font::systemFont(13.5));
    Size cached = TextMeasure::lineSize("¥128.00 包邮", Font::systemFont(13.5));
    EXPECT_EQ(first, second);
    EXPECT_EQ(second, cached);
    EXPECT_FALSE(TextMeasure::fontFile(false).empty());
    EXPECT_NE(TextMeasure::fontFile(false), TextMeasure::fontFile(true));
}

TEST(UiTextMeasure, ChineseCharactersAreOneEmWide)
{
    struct Case {
        const char* text;
        double size;
        int characters;
    };
    for (Case c : { Case { "中", 15, 1 }, Case { "订单详情", 15, 4 }, Case { "确定", 12, 2 }, Case { "购物车", 10.24, 3 } }) {
        Size s = TextMeasure::lineSize(c.text, Font::systemFont(c.size));
        EXPECT_NEAR(s.width, c.size * c.characters, 0.01 * c.size) << c.text;
        EXPECT_GT(s.height, c.size) << c.text;
        EXPECT_LT(s.height, c.size * 1.6) << c.text;
    }
    // Bold text of the same family keeps the em width; Latin text is narrower.
    EXPECT_NEAR(TextMeasure::lineSize("中文", Font::boldSystemFont(15)).width, 30, 0.2);
    EXPECT_LT(TextMeasure::lineSize("abc", Font::systemFont(15)).width, 45);
    EXPECT_GT(TextMeasure::lineSize("abc", Font::systemFont(15)).width, 15);
}

TEST(UiTextMeasure, SizeFollowsFontSizeAndDistinguishesYenSigns)
{
    double w12 = TextMeasure::lineSize("12.50", Font::systemFont(12)).width;
    double w24 = TextMeasure::lineSize("12.50", Font::systemFont(24)).width;
    EXPECT_NEAR(w24, 2 * w12, 0.01);
    // The full-width "￥" is wider than "¥".
    EXPECT_GT(TextMeasure::lineSize("￥", Font::systemFont(12)).width, TextMeasure::lineSize("¥", Font::systemFont(12)).width);
    EXPECT_EQ(TextMeasure::lineSize("", Font::systemFont(12)), (Size { 0, 0 }));
    // A line break starts a second line even when measured as one line.
    double one = TextMeasure::lineSize("a", Font::systemFont(12)).height;
    EXPECT_NEAR(TextMeasure::lineSize("a\nb", Font::systemFont(12)).height, 2 * one, 0.01);
}

TEST(UiTextMeasure, WrappingWithinAWidthGrowsTheHeight)
{
    Font font = Font::systemFont(15);
    const char* text = "中文中文中文中文中文中文中文中文"; // 16 characters, 240 points on one line
    Size line = TextMeasure::lineSize(text, font);
    Size wide = TextMeasure::boundingSize(text, font, { 300, 1000 });
    Size narrow = TextMeasure::boundingSize(text, font, { 100, 1000 });
    EXPECT_EQ(wide, line);
    // Six characters fit in 100 points: three lines, the widest 90 points.
    EXPECT_NEAR(narrow.width, 90, 0.01);
    EXPECT_NEAR(narrow.height, 3 * line.height, 0.01);
    // Without the line-fragment option the text is measured on one line.
    EXPECT_EQ(TextMeasure::boundingSize(text, font, { 100, 1000 }, DrawingOption::UsesFontLeading), line);
    // Truncating the last visible line keeps only the lines within the height.
    Size cut = TextMeasure::boundingSize(text, font, { 100, 2.5 * line.height }, 35);
    EXPECT_NEAR(cut.height, 2 * line.height, 0.01);
    EXPECT_LE(cut.width, 100);
    // Latin text breaks between words.
    Size words = TextMeasure::boundingSize("hello world again", font, { 60, 1000 });
    EXPECT_GE(words.height, 2 * line.height - 0.01);
}

TEST(UiTextMeasure, ParagraphStyleAddsSpacingAndRoundsUp)
{
    Font font = Font::systemFont(12);
    double line = TextMeasure::lineSize("中", font).height;
    ParagraphStyle style;
    style.lineSpacing = 1;
    style.paragraphSpacingBefore = 1;
    // Two paragraphs of one line each: two spaces before paragraphs, one line spacing.
    double h = TextMeasure::roundedHeight("第一段\n第二段", font, 200, style);
    EXPECT_EQ(h, std::ceil(2 * line + 3));
    EXPECT_EQ(h, std::floor(h));
    EXPECT_EQ(TextMeasure::roundedHeight("第一段\n第二段", font, 200, {}), std::ceil(2 * line));
}

TEST(UiTextMeasure, LayoutTruncatesTheLastKeptLine)
{
    TextLayoutOptions options;
    options.width = 60;
    options.maximumLines = 1;
    options.lineBreakMode = LineBreakMode::TruncatingTail;
    options.defaultFont = Font::systemFont(15);
    TextLayout layout = TextMeasure::layout(AttributedString("中文中文中文中文"), options);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.cut);
    EXPECT_TRUE(layout.lines[0].truncated);
    EXPECT_LE(layout.size.width, 60);
    // Clipping keeps the line whole and does not wrap.
    options.lineBreakMode = LineBreakMode::Clip;
    layout = TextMeasure::layout(AttributedString("中文中文中文中文"), options);
    EXPECT_FALSE(layout.lines[0].truncated);
    EXPECT_NEAR(layout.size.width, 120, 0.01);
}

TEST(UiAttributedString, RangesCountUtf16Units)
{
    // "￥" and "元" are one unit each; the emoji outside the basic plane is two.
    AttributedString s("合计:￥12元😀", TextAttributes::withFont(Font::systemFont(14)));
    EXPECT_EQ(s.length(), 9u);
    s.addForegroundColor(Color::rgb255(220, 0, 28), { 3, 4 });
    TextRange range;
    TextAttributes a = s.attributesAt(4, &range);
    EXPECT_EQ(range, (TextRange { 3, 4 }));
    ASSERT_TRUE(a.foregroundColor);
    EXPECT_EQ(*a.foregroundColor, Color::rgb255(220, 0, 28));
    EXPECT_EQ(a.font, Font::systemFont(14));
    EXPECT_FALSE(s.attributesAt(8).foregroundColor);
    EXPECT_EQ(s.byteOffset(3), std::string("合计:").size());
    EXPECT_EQ(s.byteOffset(7), s.string().size() - 4);
    EXPECT_EQ(s.byteOffset(9), s.string().size());
    EXPECT_EQ(s.byteOffset(50), s.string().size());
    ASSERT_EQ(s.runs().size(), 3u);

    // Every character but the last in a larger font.
    AttributedString price("120元", TextAttributes::withFont(Font::systemFont(16)));
    price.addFont(Font::systemFont(30), { 0, price.length() - 1 });
    EXPECT_EQ(price.attributesAt(0).font, Font::systemFont(30));
    EXPECT_EQ(price.attributesAt(3).font, Font::systemFont(16));
    // A range past the end is cut at the end.
    price.addForegroundColor(Color::red(), { 2, 100 });
    EXPECT_EQ(price.attributesAt(3).foregroundColor, Color::red());
}

TEST(UiAttributedString, MixedFontsMeasureAsTheirParts)
{
    AttributedString s("120元", TextAttributes::withFont(Font::systemFont(16)));
    s.addFont(Font::systemFont(30), { 0, 3 });
    double digits = TextMeasure::lineSize("120", Font::systemFont(30)).width;
    double yuan = TextMeasure::lineSize("元", Font::systemFont(16)).width;
    Size whole = TextMeasure::lineSize(s);
    EXPECT_NEAR(whole.width, digits + yuan, 0.05);
    EXPECT_NEAR(whole.height, TextMeasure::lineSize("1", Font::systemFont(30)).height, 0.05);
}

TEST(UiTextMeasure, ShownBytesStopAtTheLinesAndWidthTheLimitsAllow)
{
    TextLayoutOptions options;
    options.defaultFont = Font::systemFont(10);
    // 11 characters a line (10 points over the narrowest advance of 1 point, and one for a part), and one
    // character more.
    options.width = 10;
    struct Case {
        std::string text;
        int maximumLines;
        double maxHeight;
        size_t shown;
    };
    const Case cases[] = {
        { std::string(100, 'a'), 1, 0, 12 },
        { std::string(100, 'a'), 2, 0, 23 },
        // As many lines as the height holds, each at least one font size high, and one more.
        { std::string(100, 'a'), 0, 20, 34 },
        // Line breaks end lines: the text stops one character after the last one that can show.
        { "a\nb\nc\n" + std::string(100, 'd'), 2, 0, 5 },
        // A text shorter than the limits is never cut, whatever its lines.
        { "a\nb\nc\nd", 2, 0, 7 },
        // Characters, not bytes, count; a cut never splits one.
        { "中文中文中文中文中文中文中文中文", 1, 0, 36 },
        // Without a bound on the lines nothing is cut.
        { std::string(100, 'a'), 0, 0, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutOptions o = options;
        o.maximumLines = c.maximumLines;
        o.maxHeight = c.maxHeight;
        EXPECT_EQ(TextMeasure::shownBytes(AttributedString(c.text), o), c.shown);
    }
    // Smaller fonts in the text, or a scale, let more show.
    AttributedString small(std::string(100, 'a'), TextAttributes::withFont(Font::systemFont(5)));
    options.maximumLines = 1;
    EXPECT_EQ(TextMeasure::shownBytes(small, options), 22u);
    EXPECT_EQ(TextMeasure::shownBytes(AttributedString(std::string(100, 'a')), options, 0.5), 22u);
}
