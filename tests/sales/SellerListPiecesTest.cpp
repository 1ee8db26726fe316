/*
 * Checks the seller list pieces on their own: the rebated list page, the row of picture buttons
 * and its delegate, the picture button's own layout, and two goods row bases that place subviews
 * found by tag. sellersRow builds a button row at the main screen's width and lays it out once.
 * TitleRecorder collects the titles the row reports, and SilentDelegate overrides nothing.
 */
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "sales/ReturnGoodsInfoBaseCell.h"
#include "sales/SellerHaveRebateCell.h"
#include "sales/SellerHaveRebateVC.h"
#include "sales/SellerMySellersCell.h"
#include "sales/SellersMessageBaseCell.h"
#include "sales_fixture.h"

using namespace platform;
using namespace test_support;

namespace {

class SellerListPiecesTest : public SalesPageTest {};

class TitleRecorder : public SellerMySellersCellDelegate {
public:
    // Appends each reported title, so the vector keeps tap order.
    void mySellersCellWhitchBtnClick(const std::string& title) override { titles.push_back(title); }
    std::vector<std::string> titles;
};

// A delegate that does not answer the tap.
class SilentDelegate : public SellerMySellersCellDelegate {};

// Sized to the full screen width and the row's fixed height, then laid out, so button frames are
// final before any check.
std::shared_ptr<SellerMySellersCell> sellersRow()
{
    auto cell = std::make_shared<SellerMySellersCell>(TableViewCellStyle::Default, SellerMySellersCell::kIdentifier);
    cell->setFrame({ 0, 0, Screen::main().bounds().width, SellerMySellersCell::cellHeight });
    cell->layoutIfNeeded();
    return cell;
}

TEST_F(SellerListPiecesTest, TheRebatedListShowsTwoSampleRowsOverADeadButton)
{
    auto page = std::make_shared<SellerHaveRebateVC>();
    show(page);
    EXPECT_EQ(page->title(), "已返利");
    page->view()->layoutIfNeeded();
    double H = page->view()->bounds().height;
    // The table fills the view's height less 119, and the button's holder starts directly below
    // it.
    EXPECT_EQ(page->tableView->frame(), (Rect { 0, 0, 320, H - 119 }));
    EXPECT_EQ(page->tableView->numberOfSections(), 2);
    EXPECT_EQ(page->tableView->tableHeaderView()->frame().height, 10);
    auto cell = std::dynamic_pointer_cast<SellerHaveRebateCell>(page->tableView->cellForRowAtIndexPath(IndexPath::forRow(0, 1)));
    ASSERT_TRUE(cell);
    // Rows are inset to x 10 and are 300 wide, so they sit centred in a 320-wide screen.
    EXPECT_EQ(cell->frame().x, 10);
    EXPECT_EQ(cell->frame().width, 300);
    EXPECT_EQ(cell->frame().height, SellerHaveRebateCell::cellHeight);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->productNameLable->text(), "秋冬韩版休闲宽松圆领休闲等等");
    EXPECT_EQ(cell->productNameLable->frame(), (Rect { 83, 10, 207, 25 }));
    EXPECT_EQ(cell->priceLable->text(), "价格：￥240.00");
    EXPECT_EQ(cell->priceLable->frame().maxY(), cell->productImageView->frame().maxY());
    EXPECT_EQ(cell->backRebateLable->text(), "返利： ￥20.0");
    EXPECT_EQ(cell->backRebateLable->frame().x, 173);
    // The foot band sits under the 83 units of content and spans the row's full width.
    EXPECT_EQ(cell->footView->frame(), (Rect { 0, 83, 300, 10 }));

    ASSERT_EQ(page->bankCardButton->frame(), (Rect { 20, 10, 280, 35 }));
    EXPECT_EQ(page->bankCardButton->superview()->frame().y, page->tableView->frame().maxY());
    EXPECT_EQ(page->bankCardButton->currentTitle(), "银行卡信息");
    // The tap must reach the button, yet the page stays on top with no alert and no request.
    ASSERT_TRUE(driver.tap(*page->bankCardButton).hitView);
    driver.advance(1);
    EXPECT_EQ(driver.topPage(), page);
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(SellerListPiecesTest, TheButtonRowShowsOneButtonPerModel)
{
    auto cell = sellersRow();
    ASSERT_EQ(cell->btnArrs.size(), 3u);
    Rect third = cell->btnArrs[2]->frame();
    // Each of the three buttons takes a third of 320, so the third button starts at 213.33 and is
    // 106.67 wide.
    EXPECT_DOUBLE_EQ(third.x, 320.0 * 2 / 3);
    EXPECT_DOUBLE_EQ(third.width, 320.0 / 3);
    EXPECT_EQ(third.height, 135);
    EXPECT_EQ(cell->btnArrs[1]->imageForState(ControlState::Normal)->name(), "personal_center_group_4");

    struct Case {
        std::vector<SellerMySellersModel> models;
        std::vector<bool> shown;
    };
    // Zero, one and three models show no buttons, the first button and all three buttons in turn.
    const Case cases[] = {
        { {}, { false, false, false } },
        { { { "personal_center_bank_4", "待发货" } }, { true, false, false } },
        { { { "a", "一" }, { "b", "二" }, { "c", "三" } }, { true, true, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.models.size());
        cell->setDataArr(c.models);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(!cell->btnArrs[i]->isHidden(), c.shown[i]) << i;
    }
    cell->setDataArr({ { "personal_center_bank_4", "待发货" } });
    EXPECT_EQ(cell->btnArrs[0]->titleForState(ControlState::Highlighted), "待发货");
    EXPECT_EQ(cell->btnArrs[0]->imageForState(ControlState::Highlighted)->name(), "personal_center_bank_4");
}

TEST_F(SellerListPiecesTest, ATapReportsTheTitleOnlyToADelegateThatListens)
{
    auto cell = sellersRow();
    cell->setDataArr({ { "a", "待买家付款" }, { "b", "待收货" } });
    // Without a delegate, or with one that does not answer, nothing happens.
    cell->btnArrs[1]->sendActions(ControlEvent::TouchUpInside);
    auto silent = std::make_shared<SilentDelegate>();
    cell->delegate = silent;
    cell->btnArrs[1]->sendActions(ControlEvent::TouchUpInside);

    auto recorder = std::make_shared<TitleRecorder>();
    cell->delegate = recorder;
    cell->btnArrs[1]->sendActions(ControlEvent::TouchUpInside);
    cell->btnArrs[0]->sendActions(ControlEvent::TouchUpInside);
    // Titles are reported in tap order and are taken from the tapped button's model.
    EXPECT_EQ(recorder->titles, (std::vector<std::string> { "待收货", "待买家付款" }));
    recorder.reset();
    // A tap after the test drops its recorder must still be handled; nothing is checked after it.
    cell->btnArrs[0]->sendActions(ControlEvent::TouchUpInside);
}

TEST_F(SellerListPiecesTest, APictureButtonPlacesItsPictureAndTitleByItsHeight)
{
    for (Size screen : { Size { 320, 568 }, Size { 375, 667 } }) {
        SCOPED_TRACE(screen.width);
        startScreen(screen);
        // The button's default title and highlighted colour are checked before any model is set.
        SellersButton button({ 0, 0, screen.width / 3, 135 });
        EXPECT_EQ(button.currentTitle(), "待买家付款");
        EXPECT_EQ(button.titleColorForState(ControlState::Highlighted), Color::darkGray());
        double s = 65;
        // Margins come from the screen width, not the content rect. At 320 wide, m is (320 − 195)
        // / 6 ≈ 20.83; at 375 wide, it is 30.
        double m = (screen.width - 3 * s) / 6;
        EXPECT_EQ(button.imageRectForContentRect({ 0, 0, 100, 135 }), (Rect { m, 0, s, s }));
        // The title sits 2 below the 65-unit picture and is s + 2m wide, which equals a third of
        // the screen width: 106.67 at 320 and 125 at 375.
        EXPECT_EQ(button.titleRectForContentRect({ 0, 0, 100, 135 }), (Rect { 0, s + 2, s + 2 * m, 20 }));
        // Halving the content height to 67.5 halves the picture to 32.5, so the picture's size
        // follows the height.
        EXPECT_EQ(button.imageRectForContentRect({ 0, 0, 100, 67.5 }).width, 32.5);
    }
}

TEST_F(SellerListPiecesTest, TheGoodsRowBasesPlaceTheirViewsByTag)
{
    SellersMessageBaseCell message(TableViewCellStyle::Default, "goods");
    message.setFrame({ 0, 0, 320, 120 });
    message.layoutIfNeeded();
    EXPECT_EQ(message.contentView()->viewWithTag(103)->frame(), (Rect { 15, 20, 60, 60 }));
    EXPECT_EQ(message.nameTitleLable->frame(), (Rect { 95, 20, 215, 20 }));
    // The colour label sits one 100-wide column plus 7.5 to the right of the name's x of 95, which
    // puts it at 202.5.
    EXPECT_EQ(message.colorLable->frame(), (Rect { 95 + 100 + 7.5, 50, 100, 15 }));
    EXPECT_EQ(message.countLabel->frame().y, 70);
    EXPECT_EQ(message.hasGiftLabel->frame(), (Rect { 95, 100, 100, 15 }));
    EXPECT_EQ(message.hasGiftLabel->text(), "");
    // The tallest subview bottom is the gift label's 100 + 15 = 115; a view with no subviews gives
    // 0.
    EXPECT_EQ(SellersMessageBaseCell::getMaxHeightWithView(*message.contentView()), 115);
    EXPECT_EQ(SellersMessageBaseCell::getMaxHeightWithView(View()), 0);

    ReturnGoodsInfoBaseCell goods(TableViewCellStyle::Default, "return");
    EXPECT_EQ(ReturnGoodsInfoBaseCell::cellHeight, 100);
    goods.setFrame({ 0, 0, 320, ReturnGoodsInfoBaseCell::cellHeight });
    goods.giveSubViewValueWithMidViewImageStr("goods_sample", "羊毛围巾", "均码", "驼色", "¥128.00", "x1");
    goods.layoutIfNeeded();
    auto middle = goods.sellersMiddleView;
    // Filling values and laying out leaves the middle band at a zero frame until
    // relayoutCellHeight runs.
    EXPECT_EQ(middle->frame(), Rect {});
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(middle->viewWithTag(104))->text(), "羊毛围巾");
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(middle->viewWithTag(108))->text(), "x1");
    EXPECT_EQ(std::dynamic_pointer_cast<ImageView>(middle->viewWithTag(103))->image()->name(), "goods_sample");
    EXPECT_EQ(middle->viewWithTag(104)->frame(), (Rect { 95, 20, 200, 20 }));

    auto head = std::make_shared<View>(Rect { 0, 0, 100, 30 });
    goods.sellersHeadView->addSubview(head);
    auto foot = std::make_shared<View>(Rect { 0, 5, 100, 20 });
    goods.sellersFootView->addSubview(foot);
    // The bands stack from their subviews. A head content bottom of 30 gives a 40-high head, the
    // middle band starts at 40 and is 90 high, and the foot starts at 40 + 90 = 130.
    goods.relayoutCellHeight();
    EXPECT_EQ(goods.sellersHeadView->frame(), (Rect { 0, 0, 320, 40 }));
    EXPECT_EQ(middle->frame(), (Rect { 0, 40, 320, 90 }));
    // The tag 102 line sits on the middle band's last half unit, 90 − 0.5.
    EXPECT_EQ(middle->viewWithTag(102)->frame(), (Rect { 15, 89.5, 290, 0.5 }));
    EXPECT_EQ(goods.sellersFootView->frame(), (Rect { 0, 130, 320, 40 }));
}

}
