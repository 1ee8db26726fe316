/*
 * Tests that the underline label draws one filled rectangle, half a point thick, under its text in
 * the chosen colour. The line's x follows the text alignment. When the line is switched off, only
 * the text is drawn.
 */
#include "core/UnderlineLabel.h"

#include "platform/ui/text_measure.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(UnderlineLabelTest, LineRunsAlongTheBottomOfTheText)
{
    Font font = Font::systemFont(12);
    Size text = TextMeasure::lineSize("查看物流详情", font);
    struct Case {
        TextAlignment alignment;
        double x;
    };
    const Case cases[] = {
        { TextAlignment::Center, 99.0 / 2 - text.width / 2 },
        { TextAlignment::Right, 99 - text.width },
        { TextAlignment::Left, 0 },
    };
    for (auto& c : cases) {
        auto label = std::make_shared<UnderlineLabel>(Rect { 5, 5, 99, 22 });
        label->setFont(font);
        label->setText("查看物流详情");
        label->setTextAlignment(c.alignment);
        label->setStrikeThroughColor(Color::blue());
        label->displayIfNeeded();
        ASSERT_EQ(label->drawing().count(DrawOp::Kind::FillRect), 1u);
        const DrawOp& line = label->drawing().ops().back();
        EXPECT_EQ(line.kind, DrawOp::Kind::FillRect);
        // The y is the middle of the 22-point bounds plus half the text height, 11 + h/2. It is
        // measured in the label's own coordinates, so the frame's 5, 5 offset does not enter.
        EXPECT_EQ(line.rect, (Rect { c.x, 11 + text.height / 2, text.width, 0.5 })) << static_cast<int>(c.alignment);
        EXPECT_EQ(line.color, Color::blue());
    }

    auto plain = std::make_shared<UnderlineLabel>(Rect { 5, 5, 99, 22 });
    EXPECT_TRUE(plain->strikeThroughEnabled());
    plain->setText("查看");
    // The line is on by default, so it must be switched off before display for no rectangle to be
    // drawn.
    plain->setStrikeThroughEnabled(false);
    plain->displayIfNeeded();
    EXPECT_EQ(plain->drawing().count(DrawOp::Kind::FillRect), 0u);
    EXPECT_EQ(plain->drawing().count(DrawOp::Kind::Text), 1u);
}
