/*
 * Tests Label's defaults, its measuring through TextMeasure, and how plain and attributed text
 * replace each other. They also cover font shrinking to a minimum scale and a 10-point floor, text
 * insets, the drawTextInRect hook, and cutting huge texts before layout. Each drawing test calls
 * displayIfNeeded and then reads the recorded draw operations. It lays out the recorded text and
 * options again with TextMeasure to see how many lines would show, how wide and whether truncated.
 */
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

TEST(UiLabel, Defaults)
{
    Label label;
    EXPECT_EQ(label.font(), Font::systemFont(17));
    EXPECT_EQ(label.textColor(), Color::black());
    EXPECT_EQ(label.numberOfLines(), 1);
    EXPECT_EQ(label.lineBreakMode(), LineBreakMode::TruncatingTail);
    EXPECT_FALSE(label.isUserInteractionEnabled());
    EXPECT_FALSE(label.backgroundColor());
}

TEST(UiLabel, SizeToFitUsesTheMeasuringService)
{
    auto label = std::make_shared<Label>(Rect { 10, 10, 50, 0 });
    label->setFont(Font::systemFont(15));
    label->setText("中文标题很长的一段");
    label->sizeToFit();
    // One line: as wide as the text, whatever the width was, up to whole pixels.
    Size text = TextMeasure::lineSize("中文标题很长的一段", Font::systemFont(15));
    double scale = Screen::main().scale();
    EXPECT_EQ(label->frame().width, std::ceil(text.width * scale) / scale);
    EXPECT_EQ(label->frame().height, std::ceil(text.height * scale) / scale);
    EXPECT_EQ(label->frame().origin(), (Point { 10, 10 }));

    // Unlimited lines wrap within the current width.
    label->setFrame({ 10, 10, 50, 0 });
    // Zero lines means no limit. Nine characters of 15 points are 135 points, so three of them (45
    // points) fit each 50-point line, giving three lines.
    label->setNumberOfLines(0);
    label->sizeToFit();
    EXPECT_LE(label->frame().width, 50);
    EXPECT_NEAR(label->frame().height, 3 * text.height, 1);

    // Two lines at most.
    label->setFrame({ 10, 10, 50, 0 });
    label->setNumberOfLines(2);
    label->sizeToFit();
    EXPECT_NEAR(label->frame().height, 2 * text.height, 1);

    // An empty text sizes the label to zero by zero; the origin is not checked here.
    label->setText("");
    label->sizeToFit();
    EXPECT_EQ(label->frame().size(), (Size { 0, 0 }));
}

TEST(UiLabel, AttributedTextAndPlainTextReplaceEachOther)
{
    Label label;
    AttributedString s("¥99", TextAttributes::withFont(Font::systemFont(12)));
    // Only the first character, the currency sign, is red.
    s.addForegroundColor(Color::red(), { 0, 1 });
    label.setAttributedText(s);
    EXPECT_EQ(label.text(), "¥99");
    EXPECT_EQ(label.displayedText(), s);
    // A font set afterwards covers the whole attributed text; colours stay.
    label.setFont(Font::boldSystemFont(14));
    // The new font replaces the 12-point font over the whole range, including the last character.
    EXPECT_EQ(label.attributedText()->attributesAt(2).font, Font::boldSystemFont(14));
    EXPECT_EQ(label.attributedText()->attributesAt(0).foregroundColor, Color::red());
    label.setText("plain");
    EXPECT_FALSE(label.attributedText());
    // Plain text drops the attributed text, but the font set last still applies to it.
    EXPECT_EQ(label.displayedText().attributesAt(0).font, Font::boldSystemFont(14));
}

TEST(UiLabel, DrawsCentredTextAndTruncates)
{
    auto label = std::make_shared<Label>(Rect { 0, 0, 60, 40 });
    label->setFont(Font::systemFont(15));
    label->setText("中文中文中文中文");
    label->displayIfNeeded();
    ASSERT_EQ(label->drawing().count(DrawOp::Kind::Text), 1u);
    const DrawOp& op = label->drawing().ops()[0];
    // The text rectangle is centred vertically: one line of this height in a 40-point-high label
    // starts at (40 - line) / 2.
    double line = TextMeasure::lineSize("中", Font::systemFont(15)).height;
    EXPECT_NEAR(op.rect.y, (40 - line) / 2, 1e-9);
    EXPECT_EQ(op.rect.width, 60);
    // Eight 15-point characters are 120 points in a 60-point width, so the single line is cut and
    // marked truncated.
    TextLayout layout = TextMeasure::layout(op.text, op.textOptions);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.lines[0].truncated);
}

TEST(UiLabel, ShrinksTheFontToFitTheWidth)
{
    auto label = std::make_shared<Label>(Rect { 0, 0, 60, 20 });
    label->setFont(Font::systemFont(15));
    label->setText("中文中文中文"); // 90 points at 15
    // Without adjusting, the scale stays 1 even though the text is too wide.
    EXPECT_EQ(label->fontScaleForDrawing(), 1);
    label->setAdjustsFontSizeToFitWidth(true);
    // 60 / 90 ≈ 0.667, exactly what makes the 90-point text fill the width.
    EXPECT_NEAR(label->fontScaleForDrawing(), 60.0 / 90, 0.01);
    label->setMinimumScaleFactor(0.8);
    // The minimum scale factor caps shrinking, so 0.8 is used instead of 0.667.
    EXPECT_EQ(label->fontScaleForDrawing(), 0.8);
    label->setFrame({ 0, 0, 100, 20 });
    // At 100 points wide the 90-point text fits, so no shrinking.
    EXPECT_EQ(label->fontScaleForDrawing(), 1);
    // The drawn text uses the shrunk font.
    label->setFrame({ 0, 0, 60, 20 });
    label->setMinimumScaleFactor(0);
    label->displayIfNeeded();
    const DrawOp& op = label->drawing().ops()[0];
    EXPECT_LT(op.textOptions.defaultFont.pointSize, 15);
    TextLayoutOptions oneLine;
    oneLine.defaultFont = op.textOptions.defaultFont;
    // Laid out with the shrunk font and no width limit, the text must fit the 60 points.
    EXPECT_LE(TextMeasure::layout(op.text, oneLine).size.width, 60 + 1e-6);
}

namespace {

// Draws a bar through the middle of its text after the text, as price labels do.
class StrikeLabel : public Label {
public:
    using Label::Label;
    void drawTextInRect(Graphics& g, const Rect& rect) override
    {
        // The base text is drawn first, so the bar is the second draw operation.
        Label::drawTextInRect(g, rect);
        double tw = TextMeasure::lineSize(text(), font()).width;
        // The bar starts where the aligned text starts: right gives rect.width - tw, centre gives
        // half the width minus half the text, and anything else starts at 1.
        double x = textAlignment() == TextAlignment::Right ? rect.width - tw
            : textAlignment() == TextAlignment::Center     ? rect.width / 2 - tw / 2
                                                           : 1;
        g.fillRect({ x, rect.height / 2, tw, 0.5 }, Color::gray());
    }
};

}

TEST(UiLabel, DrawTextInRectHookSeesTheBounds)
{
    auto label = std::make_shared<StrikeLabel>(Rect { 30, 30, 100, 20 });
    label->setText("¥88");
    label->setTextAlignment(TextAlignment::Right);
    label->displayIfNeeded();
    ASSERT_EQ(label->drawing().ops().size(), 2u);
    EXPECT_EQ(label->drawing().count(DrawOp::Kind::Text), 1u);
    const DrawOp& bar = label->drawing().ops()[1];
    double tw = TextMeasure::lineSize("¥88", Font::systemFont(17)).width;
    // The rectangle is in the label's own bounds, not its frame at (30, 30): right alignment in
    // 100 points puts the bar at 100 - tw, and half of 20 gives y = 10.
    EXPECT_NEAR(bar.rect.x, 100 - tw, 1e-9);
    EXPECT_EQ(bar.rect.y, 10);
    EXPECT_EQ(bar.rect.height, 0.5);
}

TEST(UiLabel, ShrinkingStopsAtTenPointsAndTruncatesTheRest)
{
    struct Case {
        double fontSize;
        double minimumScaleFactor;
        const char* text;
        double scale;
        bool truncated;
    };
    // 60 points wide: "中文中文中文" is 90 points at 15, a 7-digit amount fits when shrunk, twelve
    // characters do not fit even at 10 points.
    const Case cases[] = {
        { 15, 0, "中文中文中文", 60.0 / 90, false },
        { 15, 0, "中文中文中文中文中文中文", 10.0 / 15, true },
        { 15, 0.9, "中文中文中文中文中文中文", 0.9, true },
        { 20, 0, "中文中文中文中文中文中文", 0.5, true },
        // A font already below 10 points is not shrunk at all.
        { 9, 0, "中文中文中文中文中文中文", 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fontSize << " " << c.minimumScaleFactor << " " << c.text);
        auto label = std::make_shared<Label>(Rect { 0, 0, 60, 20 });
        label->setFont(Font::systemFont(c.fontSize));
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(c.minimumScaleFactor);
        label->setText(c.text);
        EXPECT_NEAR(label->fontScaleForDrawing(), c.scale, 0.01);
        label->displayIfNeeded();
        ASSERT_EQ(label->drawing().count(DrawOp::Kind::Text), 1u);
        const DrawOp& op = label->drawing().ops()[0];
        // The drawn font never goes below the 10-point floor, or below the label's own size when
        // that is smaller.
        EXPECT_GE(op.textOptions.defaultFont.pointSize, std::min(c.fontSize, Label::smallestShrunkFontSize) - 0.01);
        TextLayout shown = TextMeasure::layout(op.text, op.textOptions);
        ASSERT_EQ(shown.lines.size(), 1u);
        EXPECT_EQ(shown.lines[0].truncated, c.truncated);
        // Whatever is shown, truncation keeps it within the 60-point width.
        EXPECT_LE(shown.size.width, 60 + 1e-6);
    }
}

TEST(UiLabel, TextInsetsNarrowTheTextButNotTheFrame)
{
    auto label = std::make_shared<Label>(Rect { 0, 0, 200, 20 });
    label->setFont(Font::systemFont(15));
    label->setTextAlignment(TextAlignment::Center);
    label->setText("中文中文中文中文");   // 120 points
    // 50 points off each side leaves 100 points of the 200-point frame for the text.
    label->setTextInsets({ 0, 50, 0, 50 });
    label->displayIfNeeded();
    EXPECT_EQ(label->frame(), (Rect { 0, 0, 200, 20 }));
    const DrawOp& op = label->drawing().ops()[0];
    // The draw rectangle is the inset area, x 50 and width 100, while the frame stays whole; 120
    // points of text in 100 points is truncated.
    EXPECT_EQ(op.rect.x, 50);
    EXPECT_EQ(op.rect.width, 100);
    EXPECT_TRUE(TextMeasure::layout(op.text, op.textOptions).lines[0].truncated);
}

TEST(UiLabel, AHugeTextIsCutToWhatTheLabelCanShowBeforeLayout)
{
    // A megabyte of server text: digits without a break, and lines.
    std::string digits(1 << 20, '9');
    std::string lines;
    // Short lines are repeated until they reach a megabyte.
    while (lines.size() < (1u << 20))
        lines += "豆子记录一行\n";
    for (int numberOfLines : { 1, 3 }) {
        for (const std::string* text : { &digits, &lines }) {
            SCOPED_TRACE(testing::Message() << numberOfLines << " lines, " << (text == &digits ? "digits" : "lines"));
            auto label = std::make_shared<Label>(Rect { 0, 0, 100, 60 });
            label->setFont(Font::systemFont(12));
            label->setNumberOfLines(numberOfLines);
            label->setText(*text);
            label->displayIfNeeded();
            const DrawOp& op = label->drawing().ops()[0];
            size_t shown = TextMeasure::shownBytes(op.text, op.textOptions);
            // At most the lines of the label, a character being at least a tenth of the font wide.
            EXPECT_LE(shown, numberOfLines * (100 / 1.2 + 1) * 3 + 4);
            // The cut text lays out as the whole one: the same lines, the last one ending in "…".
            TextLayout whole = TextMeasure::layout(op.text, op.textOptions);
            ASSERT_EQ(whole.lines.size(), static_cast<size_t>(numberOfLines));
            EXPECT_TRUE(whole.lines.back().truncated);
            auto prefixOptions = op.textOptions;
            // No line or height limit, so every line of the prefix is laid out.
            prefixOptions.maximumLines = 0;
            prefixOptions.maxHeight = 0;
            TextLayout first = TextMeasure::layout(op.text.prefixOfBytes(shown), prefixOptions);
            // The prefix alone makes more lines than are shown, so the cut leaves enough text for
            // the last shown line to still be truncated.
            EXPECT_GT(first.lines.size(), whole.lines.size());
        }
    }
    // Measured on one line, a huge text is cut past the widest line (the whole would be 7 million points).
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(12));
    label->setText(digits);
    double width = label->sizeThatFits({}).width;
    // The measured width stops just past the widest line TextMeasure allows, well short of
    // measuring the whole text.
    EXPECT_GT(width, TextMeasure::widestLine);
    EXPECT_LT(width, 1e6);
}
