/*
 * Tests the welfare menu page through the wallet page fixture: its one grouped section of three
 * rows, the page each row pushes, and how row height and positions scale with the screen factor
 * while the icon width and arrow size stay fixed. openMenu builds and opens the page and lays out
 * the table so cells exist before row() fetches one.
 */
#include "platform/ui/image.h"
#include "wallet/CouponsViewController.h"
#include "wallet/WelfareViewController.h"
#include "wallet_fixture.h"

using namespace platform;

namespace {

class WelfareTest : public test_support::WalletPageTest {
protected:
    std::shared_ptr<WelfareViewController> openMenu()
    {
        auto page = std::make_shared<WelfareViewController>();
        open(page);
        page->table()->layoutIfNeeded();
        return page;
    }
    std::shared_ptr<WelfareCell> row(WelfareViewController& page, int index)
    {
        // Null when the row has no cell or its cell is not a WelfareCell.
        return std::dynamic_pointer_cast<WelfareCell>(page.table()->cellForRowAtIndexPath(IndexPath { 0, index }));
    }
};

}

TEST_F(WelfareTest, ThreeRowsOpenCouponsPackagesAndBeans)
{
    // The opened pages ask for their lists; empty answers keep alerts away.
    for (const char* action : { "CouponServer/Coupon/GainMyCoupon", "CouponServer/Coupon/MyBoon", "TuneoDouServer/TuneoDou/GetSumary",
             "TuneoDouServer/TuneoDou/GetDetail" })
        reply(action, test_support::okReply("[]"));
    auto page = openMenu();
    EXPECT_EQ(page->titleLabel()->text(), "我的福利");
    EXPECT_EQ(page->table()->style(), TableViewStyle::Grouped);
    EXPECT_EQ(page->table()->numberOfSections(), 1);
    EXPECT_EQ(page->table()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(page->heightForHeaderInSection(*page->table(), 0), 10);
    struct Row {
        const char* icon;
        const char* text;
        const char* opens;
    };
    const Row rows[] = { { "icon_youhuiquan.png", "我的优惠券", "CouponsViewController" },
        { "icon_libao.png", "我的礼包", "PackageViewController" },
        { "icon_wode tunedou.png", "我的Tuneo豆", "MyTuneoDouViewController" } };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].text);
        auto cell = row(*page, i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLab->text(), rows[i].text);
        EXPECT_EQ(cell->iconImageView->image()->name(), rows[i].icon);
        // Each row is 65 points at factor 1; the scaling test below checks other screens.
        EXPECT_EQ(page->heightForRowAtIndexPath(*page->table(), { 0, i }), 65);
        // The row is opened by tapping its title text, so the hit test must land on a view.
        ASSERT_TRUE(driver.tapText(rows[i].text).hitView);
        settle();
        EXPECT_EQ(topClass(), rows[i].opens);
        // Only the coupon page gets extra checks: list mode and exactly one coupon request.
        if (auto coupons = std::dynamic_pointer_cast<CouponsViewController>(driver.topPage())) {
            EXPECT_FALSE(coupons->m_isAccordingToProducts) << "the coupons open as a list";
            EXPECT_EQ(sent("CouponServer/Coupon/GainMyCoupon"), 1u);
        }
        nav->popViewControllerAnimated(false);
        settle();
        closeAlerts();
    }
    // Index 3 is past the three rows, so selecting it pushes nothing.
    page->didSelectRowAtIndexPath(*page->table(), { 0, 3 });
    settle();
    EXPECT_EQ(driver.topPage(), page);
}

TEST_F(WelfareTest, RowsFollowTheScreenFactorWhileIconAndArrowKeepTheirSize)
{
    // The factors are the screen widths over 320: 375 / 320 = 1.171875 and 414 / 320 = 1.29375.
    for (auto [screen, s] : { std::pair { Size { 320, 568 }, 1.0 }, std::pair { Size { 375, 667 }, 1.171875 },
             std::pair { Size { 414, 736 }, 1.29375 } }) {
        SCOPED_TRACE(screen.height);
        startScreen(screen);
        // Each screen gets a fresh root and navigation stack, built after startScreen.
        root = std::make_shared<xBaseViewController>();
        nav = show(root);
        auto page = openMenu();
        EXPECT_DOUBLE_EQ(page->heightForRowAtIndexPath(*page->table(), { 0, 0 }), 65 * s);
        auto cell = row(*page, 0);
        ASSERT_TRUE(cell);
        EXPECT_NEAR(cell->titleLab->frame().x, 50 * s, 1e-4);
        EXPECT_NEAR(cell->iconImageView->frame().x, 18 * s, 1e-9);
        EXPECT_NEAR(cell->iconImageView->frame().y, 20 * s, 1e-9);
        EXPECT_EQ(cell->iconImageView->frame().width, 25);
        // The arrow is the fourth subview of the content view; its x scales, e.g. 285 * 1.29375 =
        // 368.71875, while its size stays 25 by 25.
        auto arrow = cell->contentView()->subviews().at(3);
        EXPECT_NEAR(arrow->frame().x, 285 * s, 1e-4);
        EXPECT_EQ(arrow->frame().size(), (Size { 25, 25 }));
    }
}
