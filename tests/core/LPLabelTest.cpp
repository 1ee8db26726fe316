/*
 * Tests the strike-through label: the line it draws over its text, where that line lands for each
 * alignment, which colour it takes and turning it off. Drawing is checked through the view's
 * recorded draw operations after displayIfNeeded.
 */
#include "core/LPLabel.h"

#include "platform/ui/text_measure.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Returns the first fill-rect operation, which is how the line is drawn, or null when the label
// drew none.
const DrawOp* lineOf(const View& view)
{
    for (auto& op : view.drawing().ops()) {
        if (op.kind == DrawOp::Kind::FillRect)
            return &op;
    }
    return nullptr;
}

}

TEST(LPLabelTest, LineRunsThroughTheMiddleOfTheTextByAlignment)
{
    Font font = Font::systemFont(13);
    double tw = TextMeasure::lineSize("¥128.00", font).width;
    struct Case {
        TextAlignment alignment;
        double x;
    };
    // The label is 100 by 20, so the 0.5-high line sits at y 10 and spans the text width tw. Right
    // gives x = 100 - tw, Center 50 - tw / 2, Left and Natural 1. Positions are local, not shifted
    // by the label's 30,40 origin.
    const Case cases[] = {
        { TextAlignment::Right, 100 - tw },
        { TextAlignment::Center, 50 - tw / 2 },
        { TextAlignment::Left, 1 },
        { TextAlignment::Natural, 1 },
    };
    for (auto& c : cases) {
        auto label = std::make_shared<LPLabel>(Rect { 30, 40, 100, 20 });
        label->setFont(font);
        label->setText("¥128.00");
        label->setTextAlignment(c.alignment);
        label->setStrikeThroughColor(Color::gray());
        label->displayIfNeeded();
        // The text first, then the line over it: two primitives.
        ASSERT_EQ(label->drawing().ops().size(), 2u);
        EXPECT_EQ(label->drawing().ops()[0].kind, DrawOp::Kind::Text);
        const DrawOp* line = lineOf(*label);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->rect, (Rect { c.x, 10, tw, 0.5 })) << static_cast<int>(c.alignment);
        EXPECT_EQ(line->color, Color::gray());
    }
}

TEST(LPLabelTest, StartsWithTheLineOnAndCanDropIt)
{
    auto label = std::make_shared<LPLabel>(Rect { 0, 0, 100, 20 });
    // A new label has the line on and no colour of its own.
    EXPECT_TRUE(label->strikeThroughEnabled());
    EXPECT_FALSE(label->strikeThroughColor());
    label->setText("¥9.90");
    label->setTextColor(Color::red());
    label->displayIfNeeded();
    // Without a colour of its own the line takes the text's.
    ASSERT_TRUE(lineOf(*label));
    EXPECT_EQ(lineOf(*label)->color, Color::red());

    // Turning the line off removes the fill-rect but keeps the single text draw.
    label->setStrikeThroughEnabled(false);
    label->displayIfNeeded();
    EXPECT_EQ(label->drawing().count(DrawOp::Kind::FillRect), 0u);
    EXPECT_EQ(label->drawing().count(DrawOp::Kind::Text), 1u);
    EXPECT_EQ(label->className(), "LPLabel");
}
