// The graphic-detail row of the commodity detail page with the real web engine: the row takes the height
// of the page it shows, read from the page itself. Runs under scripts/web_test.sh (a virtual display and
// PB_WEB_TEST), skipped elsewhere.

#include "commodity_fixture.h"

#include "commodity/S_CommodityDetailVC.h"
#include "commodity/S_CommodityTuwenCell.h"
#include "platform/ui/web_view.h"
#include "support/local_pages.h"

#include <gtest/gtest.h>

using namespace platform;
using test_support::commodity;
using test_support::okReply;

namespace {

class WebEngineDetailTest : public test_support::CommodityPageTest {
protected:
    void SetUp() override
    {
        if (!testsupport::webEngineTestsWanted())
            GTEST_SKIP() << "needs a display and PB_WEB_TEST (scripts/web_test.sh)";
        // Before the page test's own home folder: the engine keeps the folder it starts with.
        testsupport::startEngine();
        CommodityPageTest::SetUp();
    }
    void TearDown() override
    {
        WebView::useEngine(false);
        if (testsupport::webEngineTestsWanted())
            CommodityPageTest::TearDown();
    }
};

TEST_F(WebEngineDetailTest, TheWebRowGrowsToItsPagesHeight)
{
    testsupport::LocalPages pages({ { "/detail", testsupport::blockPage(1234) } });
    Value data = commodity();
    data.set("Url", pages.url("/detail"));
    transport->setReply("ProductServer/Product/GetProductById", okReply(data));
    auto page = std::make_shared<S_CommodityDetailVC>();
    page->setM_commodityId("1001");
    show(page);
    settle();
    page->tableView->scrollToRowAtIndexPath({ 2, 0 }, TableViewScrollPosition::Top, false);
    driver.drain();
    ASSERT_EQ(driver.viewsOfType<S_CommodityTuwenCell>().size(), 1u);
    EXPECT_EQ(page->m_tuwenHeight, 44);

    ASSERT_TRUE(testsupport::waitFor([&] { return page->m_tuwenHeight != 44; }));
    EXPECT_EQ(page->m_tuwenHeight, 1234);
    auto cell = driver.viewsOfType<S_CommodityTuwenCell>().front();
    EXPECT_EQ(cell->m_webView->frame().height, 1234);
}

}
