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
    label->setNumberOfLines(0);
    label->sizeToFit();
    EXPECT_LE(label->frame().width, 50);
    EXPECT_NEAR(label->frame().height, 3 * text.height, 1);

    // Two lines at most.
    label->setFrame({ 10, 10, 50, 0 });
    label->setNumberOfLines(2);
    label->sizeToFit();
    EXPECT_NEAR(label->frame().height, 2 * text.height, 1);

    label->setText("");
    label->sizeToFit();
    EXPECT_EQ(label->frame().size(), (Size { 0, 0 }));
}

TEST(UiLabel, AttributedTextAndPlainTextReplaceEachOther)
{
    Label label;
    AttributedString s("¥99", TextAttributes::withFont(Font::systemFont(12)));
    s.addForegroundColor(Color::red(), { 0, 1 });
    label.setAttributedText(s);
    EXPECT_EQ(label.text(), "¥99");
    EXPECT_EQ(label.displayedText(), s);
    // A font set afterwards covers the whole attributed text; colours stay.
    label.setFont(Font::boldSystemFont(14));
    EXPECT_EQ(label.attributedText()->attributesAt(2).font, Font::boldSystemFont(14));
    EXPECT_EQ(label.attributedText()->attributesAt(0).foregroundColor, Color::red());
    label.setText("plain");
    EXPECT_FALSE(label.attributedText());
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
    double line = TextMeasure::lineSize("中", Font::systemFont(15)).height;
    EXPECT_NEAR(op.rect.y, (40 - line) / 2, 1e-9);
    EXPECT_EQ(op.rect.width, 60);
    TextLayout layout = TextMeasure::layout(op.text, op.textOptions);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.lines[0].truncated);
}

TEST(UiLabel, ShrinksTheFontToFitTheWidth)
{
    auto label = std::make_shared<Label>(Rect { 0, 0, 60, 20 });
    label->setFont(Font::systemFont(15));
    label->setText("中文中文中文"); // 90 points at 15
    EXPECT_EQ(label->fontScaleForDrawing(), 1);
    label->setAdjustsFontSizeToFitWidth(true);
    EXPECT_NEAR(label->fontScaleForDrawing(), 60.0 / 90, 0.01);
    label->setMinimumScaleFactor(0.8);
    EXPECT_EQ(label->fontScaleForDrawing(), 0.8);
    label->setFrame({ 0, 0, 100, 20 });
    EXPECT_EQ(label->fontScaleForDrawing(), 1);
    // The drawn text uses the shrunk font.
    label->setFrame({ 0, 0, 60, 20 });
    label->setMinimumScaleFactor(0);
    label->displayIfNeeded();
    const DrawOp& op = label->drawing().ops()[0];
    EXPECT_LT(op.textOptions.defaultFont.pointSize, 15);
    TextLayoutOptions oneLine;
    oneLine.defaultFont = op.textOptions.defaultFont;
    EXPECT_LE(TextMeasure::layout(op.text, oneLine).size.width, 60 + 1e-6);
}

namespace {

// Draws a bar through the middle of its text after the text, as price labels do.
class StrikeLabel : public Label {
public:
    using Label::Label;
    void drawTextInRect(Graphics& g, const Rect& rect) override
    {
        Label::drawTextInRect(g, rect);
        double tw = TextMeasure::lineSize(text(), font()).width;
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
    EXPECT_NEAR(bar.rect.x, 100 - tw, 1e-9);
    EXPECT_EQ(bar.rect.y, 10);
    EXPECT_EQ(bar.rect.height, 0.5);
}
