/*
 * Tests the label factory, which makes a plain Label with the given frame, text, font and colours
 * rather than an LPLabel. It also tests two measures. getSizeWithString gives the full wrapped
 * height whatever height limit it is given. boundingRectWithSize keeps to the width and to the
 * lines that fit in the given height.
 */
#include "core/UILabelKRB.h"

#include "core/LPLabel.h"
#include "platform/ui/text_measure.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(UILabelKRBTest, FactoryMakesAPlainLabel)
{
    auto label = creatALabelWithFrame({ 10, 20, 120, 18 }, "订单编号", Font::boldSystemFont(13), Color::darkGray(),
        Color::clear());
    EXPECT_EQ(label->className(), "Label");
    EXPECT_FALSE(std::dynamic_pointer_cast<LPLabel>(label));
    EXPECT_EQ(label->frame(), (Rect { 10, 20, 120, 18 }));
    EXPECT_EQ(label->text(), "订单编号");
    EXPECT_EQ(label->font(), Font::boldSystemFont(13));
    EXPECT_EQ(label->textColor(), Color::darkGray());
    EXPECT_EQ(label->backgroundColor(), Color::clear());
}

TEST(UILabelKRBTest, MeasuresWithinTheGivenSize)
{
    const std::string text = "收货地址：广东省深圳市南山区科技园南区某某大厦十八楼一八零八室";
    Font font = Font::systemFont(14);
    double lineHeight = TextMeasure::lineSize(text, font).height;

    // The height of all the lines the text wraps into, whatever the height limit.
    double all = getSizeWithString(text, { 150, 10 }, font);
    // A 10-point limit still yields more than two and a half lines, and the result equals the
    // 1000-point result.
    EXPECT_GT(all, 2.5 * lineHeight);
    EXPECT_EQ(all, getSizeWithString(text, { 150, 1000 }, font));
    EXPECT_DOUBLE_EQ(getSizeWithString("一行", { 150, 1000 }, font), TextMeasure::lineSize("一行", font).height);

    // The label's measure keeps to the lines within the height, and to the width.
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    // Two lines plus one point fits two whole lines, so the third and later lines are left out of
    // the height.
    Size twoLines = boundingRectWithSize(*label, { 150, 2 * lineHeight + 1 });
    EXPECT_LE(twoLines.width, 150);
    EXPECT_NEAR(twoLines.height, 2 * lineHeight, 1);
    Size unlimited = boundingRectWithSize(*label, { 150, 1000 });
    EXPECT_DOUBLE_EQ(unlimited.height, all);
}
