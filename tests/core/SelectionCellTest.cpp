/*
 * Tests the layout of a selection cell built for a given screen size. Its content view holds a
 * label, a top line and a bottom line. On a 667-point-tall screen every frame is scaled, and on a
 * 568-point screen the frames stay as built. The fixture sets the main screen size before building
 * each cell and resets screen and device afterwards.
 */
#include "core/SelectionCell.h"

#include "core/UIHelpers.h"
#include "platform/ui/screen.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class SelectionCellTest : public ::testing::Test {
protected:
    void TearDown() override { resetScreenAndDevice(); }

    static std::shared_ptr<SelectionCell> makeCell(Size screen)
    {
        Screen::main().setSize(screen);
        return std::make_shared<SelectionCell>(TableViewCellStyle::Default, "SelectionCell");
    }
};

}

TEST_F(SelectionCellTest, RowOnA667PointScreenIsScaled)
{
    auto cell = makeCell({ 375, 667 });
    auto& views = cell->contentView()->subviews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0], cell->lb());
    EXPECT_EQ(views[1], cell->firstCellGap());
    // These are the 568-point frames times 1.171875: 261 × 1.171875 = 305.859375 and 31 × 1.171875
    // = 36.328125.
    EXPECT_EQ(cell->lb()->frame(), (Rect { 0, 0, 305.859375, 36.328125 }));
    // The bottom line also scales: 30.5 → 35.7421875, 268 → 314.0625 and the 0.5 thickness →
    // 0.5859375.
    EXPECT_EQ(views[2]->frame(), (Rect { 0, 35.7421875, 314.0625, 0.5859375 }));
    // The top line spans the screen.
    EXPECT_NEAR(cell->firstCellGap()->frame().width, 375, 1e-4);
    // The top line's y of 0.5 is scaled too, which gives 0.5859375.
    EXPECT_NEAR(cell->firstCellGap()->frame().y, 0.5859375, 1e-6);
}

TEST_F(SelectionCellTest, RowOnA568PointScreenKeepsItsFrames)
{
    auto cell = makeCell({ 320, 568 });
    auto& views = cell->contentView()->subviews();
    ASSERT_EQ(views.size(), 3u);
    // The factor is 1 here, so these are the frames as built.
    EXPECT_EQ(cell->lb()->frame(), (Rect { 0, 0, 261, 31 }));
    EXPECT_EQ(cell->firstCellGap()->frame(), (Rect { 0, 0.5, 320, 0.5 }));
    EXPECT_EQ(views[2]->frame(), (Rect { 0, 30.5, 268, 0.5 }));

    auto label = cell->lb();
    EXPECT_EQ(label->font(), Font::systemFont(12));
    EXPECT_EQ(label->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(label->textColor(), Color::black());
    EXPECT_EQ(label->backgroundColor(), Color::clear());
    EXPECT_EQ(cell->firstCellGap()->backgroundColor(), colorFromHexString("#7f7f7f"));
    EXPECT_EQ(views[2]->backgroundColor(), colorFromHexString("#7f7f7f"));
    EXPECT_EQ(cell->reuseIdentifier(), "SelectionCell");
}
