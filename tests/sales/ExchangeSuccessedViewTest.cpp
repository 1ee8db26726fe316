#include "sales/ExchangeSuccessedView.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measure.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ExchangeSuccessedViewTest, SecondCloseAreaAndTheButtonTitleSitWhereTheBoxPutsThem)
{
    auto popUp = ExchangeSuccessedView::create({ 0, 0, 320, 568 }, {});
    popUp->layoutIfNeeded();
    ASSERT_EQ(popUp->subviews().size(), 2u);
    auto box = popUp->subviews()[1];
    std::shared_ptr<Button> close, closeArea, confirm;
    for (auto& view : box->subviews()) {
        auto button = std::dynamic_pointer_cast<Button>(view);
        if (!button)
            continue;
        if (button->currentImage())
            close = button;
        else if (button->currentTitle().empty())
            closeArea = button;
        else
            confirm = button;
    }
    ASSERT_TRUE(close && closeArea && confirm);
    EXPECT_EQ(close->frame(), (Rect { 234 - 25 - 16, 8, 16, 16 }));
    // The clear area starts 30 points left of the close button and covers it.
    EXPECT_EQ(closeArea->frame(), (Rect { close->frame().x - 30, 0, 46, 46 }));
    EXPECT_TRUE(closeArea->frame().contains(close->frame()));

    // "查看Kelva币余额" stays whole inside its 118-point button, at no less than 10 points.
    EXPECT_EQ(confirm->frame().size(), (Size { 118, 26 }));
    auto title = confirm->titleLabel();
    confirm->layoutIfNeeded();
    title->displayIfNeeded();
    // Clear of the rounded ends (radius 13), where the corners would cut the first and last characters.
    EXPECT_GE(title->frame().x, 8);
    EXPECT_LE(title->frame().maxX(), 118 - 8);
    ASSERT_EQ(title->drawing().count(DrawOp::Kind::Text), 1u);
    const DrawOp& op = title->drawing().ops()[0];
    EXPECT_GE(op.textOptions.defaultFont.pointSize, Label::smallestShrunkFontSize);
    TextLayout shown = TextMeasure::layout(op.text, op.textOptions);
    ASSERT_EQ(shown.lines.size(), 1u);
    EXPECT_FALSE(shown.lines[0].truncated);
    EXPECT_LE(shown.size.width, title->frame().width + 1e-6);
}
