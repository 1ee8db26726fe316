/*
 * Tests the side menu and the "mine" tab page of the container built by ContainerTest. Layout
 * checks run at three screen sizes, with design values scaled by the screen width over 320. Other
 * tests cover the menu rows' views, whether reloading duplicates views, when the store name and
 * logo refresh, and which pages the logos, function tiles and order buttons push. The fixture's
 * startScreen and open build the container before each check, minePage switches to tab 4, and
 * settle lets navigation finish before the top page is read.
 */
#include "container_fixture.h"
#include "core/UIHelpers.h"
#include "core/CenterLongBtn.h"
#include "core/xFunctionCell.h"
#include "frame/xMineView.h"
#include "frame/xSidebarView.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/table_view_cell.h"
#include "sales/BingCardViewController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

class SideMenuAndMinePageTest : public test_support::ContainerTest {
protected:
    // Tab index 4 is the one that shows container->mine.
    std::shared_ptr<xMineView> minePage()
    {
        container->clickTabBarByIndex(4);
        return container->mine;
    }

    std::vector<std::shared_ptr<xFunctionCell>> tiles() const { return driver.viewsOfType<xFunctionCell>(); }
};

Rect scaled(Rect r, double s) { return { r.x * s, r.y * s, r.width * s, r.height * s }; }

// Frames scaled in single precision match their design values to a few millionths of a point.
void expectFrame(const Rect& actual, const Rect& expected)
{
    // The tolerance absorbs single-precision scaling while staying far below a visible point.
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.width, expected.width, 1e-4);
    EXPECT_NEAR(actual.height, expected.height, 1e-4);
}

}

TEST_F(SideMenuAndMinePageTest, MenuIsLaidOutInTheDesignAndScaledForTheScreen)
{
    // The scale is width / 320: 375 / 320 = 1.171875 and 414 / 320 = 1.29375, so the 255-point
    // menu is 298.828125 points wide on a 375-wide screen.
    for (auto [screen, s] : { std::pair { Size { 320, 568 }, 1.0 }, std::pair { Size { 375, 667 }, 1.171875 },
             std::pair { Size { 414, 736 }, 1.29375 } }) {
        SCOPED_TRACE(screen.height);
        startScreen(screen);
        open();
        auto menu = container->m_sideBar;
        auto background = menu->subviews().at(0);
        EXPECT_DOUBLE_EQ(background->frame().width, 255 * s);
        EXPECT_EQ(background->backgroundColor(), colorFromHexString("272727"));
        auto ring = background->subviews().at(0);
        expectFrame(ring->frame(), scaled({ 20, 10, 90, 90 }, s));
        EXPECT_DOUBLE_EQ(ring->cornerRadius(), 45 * s);
        EXPECT_EQ(ring->borderColor(), colorFromHexString("344952"));
        auto logo = menu->viewWithTag(xSidebarView::kLogoTag);
        expectFrame(logo->frame(), scaled({ 35, 25, 60, 60 }, s));
        EXPECT_DOUBLE_EQ(logo->cornerRadius(), 30 * s);
        auto table = menu->table();
        expectFrame(table->frame(), scaled({ 0, 110, 255, 330 }, s));
        EXPECT_EQ(table->tag(), xSidebarView::kTableTag);
        EXPECT_EQ(table->numberOfRowsInSection(0), 7);
        // Row height is compared exactly and stays at 45 on every screen, unlike the scaled table
        // frame.
        EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 6 }).height, 45);
    }
}

TEST_F(SideMenuAndMinePageTest, MenuRowsCarryTheirTitlesIconsButtonsAndLines)
{
    open();
    auto table = container->m_sideBar->table();
    const char* titles[] = { "新手帮助", "我的资料", "反馈咨询", "修改密码", "版本信息", "清除缓存", "注销账户" };
    const char* icons[] = { "新手帮助.png", "我的资料.png", "反馈.png", "修改密码.png", "在线升级.png", "清除缓存.png", "注销.png" };
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        auto cell = table->cellForRowAtIndexPath({ 0, row });
        ASSERT_TRUE(cell);
        auto content = cell->contentView();
        auto button = std::dynamic_pointer_cast<Button>(content->viewWithTag(xSidebarView::kFirstButtonTag + row));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), Rect(0, 0, 255, 45));
        EXPECT_EQ(button->backgroundImageForState(ControlState::Highlighted)->name(), "th_add_already.png");
        EXPECT_FALSE(button->backgroundImageForState(ControlState::Normal));
        EXPECT_TRUE(driver.viewsWithText(titles[row]).size() >= 1);
        int lines = 0;
        std::shared_ptr<ImageView> icon;
        for (auto& v : content->subviews()) {
            if (v->frame().height == 0.5)
                ++lines;
            if (auto image = std::dynamic_pointer_cast<ImageView>(v))
                icon = image;
        }
        EXPECT_EQ(lines, row == 6 ? 2 : 1);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->image()->name(), icons[row]);
        EXPECT_EQ(icon->frame(), Rect(59, 12, 20, 20));
    }
    // Another table gets nothing from the menu.
    TableView other({ 0, 0, 10, 10 });
    EXPECT_EQ(container->m_sideBar->numberOfRowsInSection(other, 0), 0);
    EXPECT_EQ(container->m_sideBar->cellForRowAtIndexPath(other, { 0, 0 }), nullptr);
}

TEST_F(SideMenuAndMinePageTest, ReloadingBuildsEveryRowAnew)
{
    open();
    auto menuTable = container->m_sideBar->table();
    menuTable->reloadData();
    menuTable->reloadData();
    auto row = menuTable->cellForRowAtIndexPath({ 0, 0 });
    // Still four subviews after two reloads, so a rebuilt row does not pile new views onto the old
    // ones.
    EXPECT_EQ(row->contentView()->subviews().size(), 4u);   // button, line, icon, title

    auto page = minePage();
    page->myTable->reloadData();
    page->myTable->reloadData();
    driver.drain();
    // Six tiles after two reloads, not twelve.
    EXPECT_EQ(tiles().size(), 6u);
}

TEST_F(SideMenuAndMinePageTest, LogoAndNameFollowTheStoreOnlyWhenAskedAgain)
{
    // With a manual loader nothing loads on its own, so both logos show "icon.png".
    ImageCache::shared().setLoader(std::make_shared<ManualImageLoader>());
    open();
    auto logo = std::dynamic_pointer_cast<ImageView>(container->m_sideBar->viewWithTag(xSidebarView::kLogoTag));
    EXPECT_EQ(logo->image()->name(), "icon.png");
    auto page = minePage();
    EXPECT_EQ(page->_userName->text(), "小贝的店");
    EXPECT_EQ(page->_userIcon->image()->name(), "icon.png");

    auto& store = UserSqlList::shareUserSqlList();
    store.m_storeName = "新名字";
    // A new store name does not reach the mine page while another tab is shown, nor the menu until
    // updateHeadIcon is called; reselecting tab 4 refreshes the page.
    container->clickTabBarByIndex(0);
    EXPECT_EQ(page->_userName->text(), "小贝的店");
    EXPECT_EQ(TestDriver::text(*container->m_sideBar->viewWithTag(xSidebarView::kNameTag)), "小贝的店");
    container->clickTabBarByIndex(4);
    EXPECT_EQ(page->_userName->text(), "新名字");
    store.m_storeName = Value();
    container->m_sideBar->updateHeadIcon();
    // A missing store name gives an empty label.
    EXPECT_EQ(TestDriver::text(*container->m_sideBar->viewWithTag(xSidebarView::kNameTag)), "");
}

TEST_F(SideMenuAndMinePageTest, BothLogosOpenTheShopEditor)
{
    open();
    container->btnMailAction();
    // Waiting kMenuDuration lets the menu animation finish before the logo is tapped.
    driver.advance(MyShop_1_ViewController::kMenuDuration);
    ASSERT_TRUE(driver.tap(*container->m_sideBar->viewWithTag(xSidebarView::kLogoTag)).hitView);
    settle();
    EXPECT_EQ(driver.topPage()->className(), "EditShopViewController");
    nav->popToRootViewControllerAnimated(false);
    settle();
    container->btnBackoutAction();
    driver.advance(MyShop_1_ViewController::kMenuDuration);

    auto page = minePage();
    ASSERT_TRUE(driver.tap(*page->_userIcon).hitView);
    settle();
    EXPECT_EQ(driver.topPage()->className(), "EditShopViewController");
}

TEST_F(SideMenuAndMinePageTest, MineHeaderAndTilesAreScaledForTheScreen)
{
    for (auto [screen, s] : { std::pair { Size { 320, 568 }, 1.0 }, std::pair { Size { 375, 667 }, 1.171875 },
             std::pair { Size { 414, 736 }, 1.29375 } }) {
        SCOPED_TRACE(screen.height);
        startScreen(screen);
        open();
        auto page = minePage();
        double w = screen.width;
        // Header is 182 * s high; the icon is 54 * s and centred, and the name sits 3 points below
        // it with a fixed height of 21.
        expectFrame(page->_bgView->frame(), Rect(0, 0, w, 182 * s));
        EXPECT_EQ(page->bgImageView->image()->name(), "mine_header.png");
        double side = 54 * s;
        expectFrame(page->_userIcon->frame(), Rect((w - side) / 2, 35 * s, side, side));
        EXPECT_DOUBLE_EQ(page->_userIcon->cornerRadius(), side / 2);
        expectFrame(page->_userName->frame(), Rect(0, 35 * s + side + 3, w, 21));
        auto bought = page->_bgView->viewWithTag(xMineView::kBoughtButtonTag);
        auto sold = page->_bgView->viewWithTag(xMineView::kSoldButtonTag);
        // The two buttons, 130 * s wide with an 18 * s gap, are centred as a pair; at s = 1 the
        // first starts at (320 - 260 - 18) / 2 = 21.
        double bw = 130 * s, gap = 18 * s;
        expectFrame(bought->frame(), Rect((w - 2 * bw - gap) / 2, 132 * s, bw, 36 * s));
        EXPECT_DOUBLE_EQ(sold->frame().x, bought->frame().maxX() + gap);
        EXPECT_EQ(TestDriver::text(*bought), "我买的东西");
        EXPECT_EQ(TestDriver::text(*sold), "我卖的东西");
        EXPECT_DOUBLE_EQ(bought->cornerRadius(), 36 * s / 2);
        EXPECT_EQ(page->myTable->style(), TableViewStyle::Grouped);
        EXPECT_DOUBLE_EQ(page->myTable->rectForRowAtIndexPath({ 0, 1 }).height, 110 * s);
        driver.drain();
        auto all = tiles();
        ASSERT_EQ(all.size(), 6u);
        for (auto& tile : all) {
            // Tiles sit three per row: index 5 is column 2, so at s = 1 its x is 8 + 208 = 216.
            int i = tile->nFunIndex % 3;
            EXPECT_NEAR(tile->frame().x, (8 + 104 * i) * s, 1e-9);
            EXPECT_NEAR(tile->frame().width, 96 * s, 1e-9);
            EXPECT_EQ(tile->m_funName->text(), page->mArrFunName[static_cast<std::size_t>(tile->nFunIndex)]);
            EXPECT_EQ(tile->m_funIcon->image()->name(), page->mArrFunIcons[static_cast<std::size_t>(tile->nFunIndex)]);
        }
    }
}

TEST_F(SideMenuAndMinePageTest, OrderButtonIconsStandOutFromTheHeader)
{
    open();
    auto page = minePage();
    auto header = page->bgImageView->image();
    ASSERT_TRUE(header && !header->isPlaceholder());
    for (int tag : { xMineView::kBoughtButtonTag, xMineView::kSoldButtonTag }) {
        SCOPED_TRACE(tag);
        auto button = std::dynamic_pointer_cast<Button>(page->_bgView->viewWithTag(tag));
        ASSERT_TRUE(button);
        auto icon = button->currentImage();
        ASSERT_TRUE(icon && !icon->isPlaceholder());
        // The header's colour under the button, and the icon's ink (its opaque pixels) against it.
        Rect at = button->frame();
        // The button's centre is mapped into the header image by its share of the image view's
        // size, to sample the colour beneath it.
        Color ground = header->pixelColor(static_cast<int>(at.midX() / page->bgImageView->frame().width * header->pixelWidth()),
            static_cast<int>(at.midY() / page->bgImageView->frame().height * header->pixelHeight()));
        double difference = 0;
        int inked = 0;
        for (int y = 0; y < icon->pixelHeight(); ++y) {
            for (int x = 0; x < icon->pixelWidth(); ++x) {
                Color c = icon->pixelColor(x, y);
                // Pixels with alpha under 0.8 are skipped, so only the icon's ink is compared.
                if (c.a < 0.8)
                    continue;
                difference += std::abs(c.r - ground.r) + std::abs(c.g - ground.g) + std::abs(c.b - ground.b);
                ++inked;
            }
        }
        ASSERT_GT(inked, 0);
        // The mean per pixel of the summed red, green and blue differences must exceed 0.6.
        EXPECT_GT(difference / inked, 0.6);
    }
}

TEST_F(SideMenuAndMinePageTest, TilesAndOrderButtonsOpenTheirPages)
{
    open();
    // Scripted replies let each opened page finish its first load without an error alert blocking
    // the next tap.
    transport->setReply(test_support::kBalanceAction, ScriptedReply::text(R"({"ResultCode":1000,"Data":"10.00"})"));
    // The opened pages load their lists; empty ones leave no alert over the next tile.
    for (const char* action : { "StoreServer/Store/GainCustomerList", "OrderServer/Order/DailyOrders",
             "ReportServer/Report/DailyTVisits", "ReportServer/Report/GainSalesOrder", "OrderServer/Order/GainBuyerOrder" })
        transport->setReply(action, ScriptedReply::text(R"({"ResultCode":1000,"Message":"","Data":[]})"));
    auto page = minePage();
    driver.drain();
    const char* pages[] = { "GuestViewController", "ShippingAddrListVC", "BingCardViewController", "WelfareViewController",
        "ZorbViewController", "SalesManagementViewController" };
    for (auto& tile : tiles()) {
        SCOPED_TRACE(tile->nFunIndex);
        ASSERT_TRUE(driver.tap(*tile).hitView);
        settle();
        // A tile's nFunIndex picks the expected page in pages[].
        EXPECT_EQ(driver.topPage()->className(), pages[tile->nFunIndex]);
        if (auto card = std::dynamic_pointer_cast<BingCardViewController>(driver.topPage())) {
            // The card page reports back to the container as its delegate.
            EXPECT_EQ(card->delegate(), container);
        }
        nav->popToRootViewControllerAnimated(false);
        // The address book asks for addresses this test does not answer.
        platform::AlertView::resetForTests();
        settle();
    }
    // Indexes 6 and -1 match no tile, so nothing is pushed and the container stays on top.
    page->goFunctionByIndex(6);
    page->goFunctionByIndex(-1);
    EXPECT_EQ(driver.topPage(), container);

    for (auto [tag, name] : { std::pair { xMineView::kBoughtButtonTag, "S_CenterThingsIBuyVC" },
             std::pair { xMineView::kSoldButtonTag, "SellerMySellersVC" } }) {
        ASSERT_TRUE(driver.tap(*page->_bgView->viewWithTag(tag)).hitView);
        settle();
        EXPECT_EQ(driver.topPage()->className(), name);
        // Order buttons push onto the stack whose root is MyShop_1_ViewController.
        EXPECT_EQ(driver.navigationClassNames().front(), "MyShop_1_ViewController");
        nav->popToRootViewControllerAnimated(false);
        // The order list asks for orders this test does not answer.
        platform::AlertView::resetForTests();
        settle();
    }
}
