/*
 * Tests the brand product page S_CommodityMoreProductVC and its sort bar S_CommodityPickBar
 * against a scripted transport. Opening the page sends the product list request and then the brand
 * info request, and fills a two-column grid. The bar's buttons switch the sort key and direction,
 * while the footer and header drive pull-up and pull-down paging. Share and phone actions are
 * checked through UserSqlList and Application, and the last test drives the bar alone with a
 * delegate that records each switch.
 */
#include "support/page_test.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/UserSqlList.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "storefront/S_CommodityMoreProductVC.h"
#include "storefront/S_CommodityPickBar.h"

#include <gtest/gtest.h>

using namespace platform;
using test_support::ScriptedReply;

namespace {

constexpr const char* kProducts = "ProductServer/Product/GetProductByList";
constexpr const char* kBrand = "ProductServer/Product/GetJiGouInfo";

// A list reply of count rows with ids from firstId; price and rebate are text, and every row
// carries the same ActivityShareUrl, which the page keeps as its share link.
ScriptedReply products(int count, int firstId = 1)
{
    Value list = Value::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Value::object({ { "id", firstId + i }, { "productName", "毛巾" }, { "productImage", "" },
            { "productPrice", "19.90" }, { "rebates", "3.00" }, { "ActivityShareUrl", "http://m.example.com/brand/88" } }));
    return ScriptedReply::text(Value::object({ { "ResultCode", 1000 }, { "Data", list } }).dump());
}

class BrandPageTest : public test_support::PageTest {
protected:
    // The store name feeds the share title; both replies are set before show so the page finds
    // them when it opens.
    std::shared_ptr<S_CommodityMoreProductVC> open(ScriptedReply first = products(20))
    {
        UserSqlList::shareUserSqlList().m_storeName = "小美的店";
        transport->setReply(kProducts, std::move(first));
        transport->setReply(kBrand, ScriptedReply::text(
            R"({"ResultCode":1000,"Data":{"DisplayName":"暖居家纺旗舰店","MobilePhone":"400-820-1234"}})"));
        auto page = std::make_shared<S_CommodityMoreProductVC>();
        // The page is given sortid 1 here, yet its first request sends 3, the same sortid that
        // button 0 sends.
        page->setDictParameters(Value::object({ { "token", "T0K" }, { "categoryId", "0" }, { "jgid", "88" },
            { "pagesize", 20 }, { "sequence", "0" }, { "pageIndex", 1 }, { "sortid", "1" } }));
        show(page);
        driver.drain();
        return page;
    }

    // A missing field reads as ? so the test fails on the value rather than on an empty optional.
    std::string lastField(const char* name) { return transport->requestsTo(kProducts).back().field(name).value_or("?"); }

    void tapSort(S_CommodityMoreProductVC& page, int index)
    {
        // at throws on an index past the bar's buttons; draining lets the resulting list request
        // finish.
        page.pickBar->buttonClick(*page.pickBar->btnArr.at(static_cast<std::size_t>(index)));
        driver.drain();
    }
};

struct Recorder : S_CommodityPickBarDelegate {
    void s_CommodityPickBar(S_CommodityPickBar& bar, int from, int to) override
    {
        // Records the bar's status for the target button at the moment of each switch.
        calls.push_back({ from, to, bar.status(to) });
    }
    struct Call {
        int from, to;
        bool status;
    };
    std::vector<Call> calls;
};

}

TEST_F(BrandPageTest, OpeningLoadsTheFirstPageThenTheBrand)
{
    auto page = open();
    auto sent = transport->requestsTo(kProducts);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fieldNames(), (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token",
                                        "categoryId", "jgid", "pagesize", "sequence", "pageIndex", "sortid" }));
    EXPECT_EQ(sent[0].field("pageIndex"), "1");
    EXPECT_EQ(sent[0].field("sortid"), "3");
    EXPECT_EQ(sent[0].field("sequence"), "0");
    EXPECT_EQ(sent[0].field("pagesize"), "20");
    auto brand = transport->requestsTo(kBrand);
    ASSERT_EQ(brand.size(), 1u);
    EXPECT_EQ(brand[0].field("jgid"), "88");
    EXPECT_EQ(page->m_brandName->text(), "暖居家纺旗舰店");
    // The phone number is shown after the prefix 联系客服：.
    EXPECT_EQ(page->m_brandTel->text(), "联系客服：400-820-1234");
    EXPECT_EQ(page->dataSource.size(), 20u);
    EXPECT_FALSE(page->footer->isHidden());

    // Two items a line.
    auto first = page->collectionView->frameForItemAtIndexPath({ 0, 0 });
    auto second = page->collectionView->frameForItemAtIndexPath({ 0, 1 });
    // Items are 150 by 195, two to a line: items 0 and 1 share a y, and item 2 starts lower.
    EXPECT_EQ(first.width, 150);
    EXPECT_EQ(first.height, 195);
    EXPECT_EQ(first.y, second.y);
    EXPECT_GT(page->collectionView->frameForItemAtIndexPath({ 0, 2 }).y, first.y);

    // Item 3 is the fourth product, id 4.
    page->didSelectItemAtIndexPath(*page->collectionView, { 0, 3 });
    driver.advance(1);
    auto detail = std::dynamic_pointer_cast<S_CommodityDetailVC>(driver.topPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->m_commodityId, "4");
}

TEST_F(BrandPageTest, SortKeysAndDirections)
{
    auto page = open();
    struct Step {
        int button;
        const char* sortid;
        const char* sequence;
    };
    // Button 2 flips its direction on each tap (0, 1, 0, 1); after a move to button 0 and back it
    // sends 1, while buttons 1 and 3 start at 0. Every sort change asks for page 1 again.
    for (auto& s : std::vector<Step> { { 2, "2", "0" }, { 2, "2", "1" }, { 2, "2", "0" }, { 2, "2", "1" }, { 0, "3", "0" },
             { 2, "2", "1" }, { 1, "4", "0" }, { 3, "5", "0" } }) {
        tapSort(*page, s.button);
        EXPECT_EQ(lastField("sortid"), s.sortid);
        EXPECT_EQ(lastField("sequence"), s.sequence);
        EXPECT_EQ(lastField("pageIndex"), "1");
    }
}

TEST_F(BrandPageTest, PagingFollowsThePageLengthAndAFailedPullUpIsAskedAgain)
{
    auto page = open();
    transport->setReply(kProducts, ScriptedReply::noConnection());
    // The pull-up asks for page 2; after a network failure and after a refusal with a Message, the
    // next pull-up still asks for page 2, and each failure shows its own alert.
    page->refreshViewBeginRefreshing(*page->footer);
    driver.drain();
    EXPECT_EQ(lastField("pageIndex"), "2");
    EXPECT_EQ(driver.topAlert()->message(), "您的网络好像不太给力哦～");
    driver.tapAlertButton(0);
    driver.advance(1);
    transport->setReply(kProducts, ScriptedReply::text(R"({"ResultCode":2001,"Message":"稍后再试"})"));
    page->refreshViewBeginRefreshing(*page->footer);
    driver.drain();
    EXPECT_EQ(lastField("pageIndex"), "2");
    EXPECT_EQ(driver.topAlert()->message(), "稍后再试");
    driver.tapAlertButton(0);
    driver.advance(1);

    // 19 rows is short of the page size 20, so the grid grows to 39 and the footer hides.
    transport->setReply(kProducts, products(19, 21));
    page->refreshViewBeginRefreshing(*page->footer);
    driver.drain();
    EXPECT_EQ(lastField("pageIndex"), "2");
    EXPECT_EQ(page->dataSource.size(), 39u);
    EXPECT_TRUE(page->footer->isHidden());
    EXPECT_FALSE(page->footer->isRefreshing());

    transport->setReply(kProducts, products(20));
    // Pull-down reloads page 1, replaces the grid with its 20 rows and shows the footer again.
    page->refreshViewBeginRefreshing(*page->header);
    driver.drain();
    EXPECT_EQ(lastField("pageIndex"), "1");
    EXPECT_EQ(page->dataSource.size(), 20u);
    EXPECT_FALSE(page->footer->isHidden());

    // An empty first page empties the grid and keeps the share link of the last page.
    transport->setReply(kProducts, products(0));
    tapSort(*page, 1);
    EXPECT_TRUE(page->dataSource.empty());
    EXPECT_TRUE(page->footer->isHidden());
    EXPECT_EQ(page->m_shareUrl, "http://m.example.com/brand/88");
}

TEST_F(BrandPageTest, ShareAndPhone)
{
    // With no products there is no share link, so share sets nothing.
    auto empty = open(products(0));
    empty->btnShareAction();
    EXPECT_TRUE(UserSqlList::shareUserSqlList().m_shareDict.isNull());

    auto page = open();
    page->btnShareAction();
    const auto& share = UserSqlList::shareUserSqlList().m_shareDict;
    // The title joins the store name, 为您推荐！ and the brand name; the key isProudct is spelled as
    // the page writes it.
    EXPECT_EQ(share["title"], Value("小美的店为您推荐！暖居家纺旗舰店"));
    EXPECT_EQ(share["url"], Value("http://m.example.com/brand/88"));
    EXPECT_EQ(share["isProudct"], Value(false));
    EXPECT_EQ(share["productId"], Value("0"));

    page->callAction();
    // The dial URL keeps only the digits of 400-820-1234.
    EXPECT_EQ(Application::shared().openedURLs().back(), "telprompt://4008201234");
    page->m_brandTel->setText("联系客服：");
    page->callAction();
    page->m_brandTel->setText("");
    page->callAction();
    // A label with only the prefix, or with no text, dials nothing, so one URL has been opened in
    // all.
    EXPECT_EQ(Application::shared().openedURLs().size(), 1u);
    // On an iPad model the page shows an alert instead of dialling.
    Device::current().setModel("iPad");
    page->m_brandTel->setText("联系客服：400-820-1234");
    page->callAction();
    EXPECT_EQ(driver.topAlert()->message(), "您的设备不支持电话功能");
}

TEST_F(BrandPageTest, SortBarChoosesAndFlips)
{
    auto recorder = std::make_shared<Recorder>();
    auto bar = std::make_shared<S_CommodityPickBar>(Rect { 0, 0, 320, 44 });
    bar->setDelegate(recorder);
    for (const char* title : { "按销量", "按返利", "按价格", "按库存" })
        bar->addS_CommodityPickBarButtonIcon(title, title);
    // Adding the first button selects it, which is reported as a switch from -100 to 0.
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].from, -100);
    EXPECT_EQ(recorder->calls[0].to, 0);
    auto b = bar->btnArr;
    // Four buttons share the 320-wide bar, 80 each. Button 1 is 68 wide and centred at 120, giving
    // x 86; it is 22 high and centred in 44, giving y 11; its corner radius is half that height.
    EXPECT_NEAR(b[1]->frame().x, 86, 1e-9);
    EXPECT_NEAR(b[1]->frame().y, 11, 1e-9);
    EXPECT_NEAR(b[1]->frame().width, 68, 1e-9);
    EXPECT_NEAR(b[1]->frame().height, 22, 1e-9);
    // Tags are 100 plus the button index.
    EXPECT_EQ(b[3]->tag(), 103);
    EXPECT_EQ(b[0]->cornerRadius(), 11);

    // A second tap on the selected button flips it: status true and flag true.
    bar->buttonClick(*b[2]);
    bar->buttonClick(*b[2]);
    EXPECT_TRUE(recorder->calls.back().status);
    EXPECT_TRUE(b[2]->flag);
    // Moving to button 0 reports status false for it and clears button 2's flag.
    bar->buttonClick(*b[0]);
    EXPECT_FALSE(recorder->calls.back().status);
    EXPECT_FALSE(b[2]->flag);
    // Back on button 2, the first tap reports status true from 0 with the flag still false; the
    // next tap flips both, and selection follows the last button tapped.
    bar->buttonClick(*b[2]);
    EXPECT_TRUE(recorder->calls.back().status);
    EXPECT_EQ(recorder->calls.back().from, 0);
    EXPECT_FALSE(b[2]->flag);
    bar->buttonClick(*b[2]);
    EXPECT_FALSE(recorder->calls.back().status);
    EXPECT_TRUE(b[2]->flag);
    EXPECT_TRUE(b[2]->isSelected());
    EXPECT_FALSE(b[0]->isSelected());
}
