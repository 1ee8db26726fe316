// Pictures of the order pages with sample data, written to <build folder>/orders-shots/ (or the folder in
// PB_ORDERS_SHOTS) for a person to look at: the order list on each tab with the channel sheet, the order
// detail, the refund form with photos and the review with ratings.

#include "orders_fixture.h"
#include "support/visible_text.h"

#include "orders/EstimateViewController.h"
#include "orders/OrderDetailVC.h"
#include "orders/OrderPhotos.h"
#include "orders/RefoundViewController.h"
#include "orders/S_CenterThingsIBuyVC.h"
#include "platform/foundation/files.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace orders_test;

namespace {

std::filesystem::path shotsFolder()
{
    // PB_ORDERS_SHOTS wins only when it is set and not empty; otherwise the folder is worked out
    // from the running executable.
    if (const char* path = std::getenv("PB_ORDERS_SHOTS"); path && *path)
        return path;
    // /proc/self/exe is followed to the executable's real path. The folder two levels up is used,
    // so an executable at <build>/tests/x writes to <build>/orders-shots.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return exe.parent_path().parent_path() / "orders-shots";
}

std::string sampleReply(const std::string& name)
{
    // A sample file that cannot be read gives "{}" instead of failing.
    auto text = platform::files::readFile(std::string(PB_SOURCE_DIR) + "/tools/sample-replies/" + name).value_or("{}");
    std::string base = "${BASE}";
    // Every "${BASE}" placeholder is deleted. The search restarts from the start after each
    // removal, and it ends because the replacement is empty.
    for (auto at = text.find(base); at != std::string::npos; at = text.find(base))
        text.replace(at, base.size(), "");
    return text;
}

class OrdersShotsTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        // The folder is created before any test runs, so writePng never meets a missing directory.
        std::filesystem::create_directories(shotsFolder());
    }

    void shot(const std::string& name)
    {
        // One step of the driver lets pending layout and loading finish before the screen is
        // captured. The failing path goes into the assertion message, and the assertion returns
        // only from this helper.
        driver.advance(1);
        std::string path = (shotsFolder() / (name + ".png")).string();
        ASSERT_TRUE(driver.writePng(path)) << path;
    }
};

}

TEST_F(OrdersShotsTest, OrderPages)
{
    // Only GainMyOrder requests get an answer here; for any other path the provider gives no
    // reply.
    transport->setReplyProvider([](const platform::ScriptedRequest& request) -> std::optional<ScriptedReply> {
        if (request.path.find("GainMyOrder") == std::string::npos)
            return std::nullopt;
        // A request without orderStatus is treated as status 1. Status 3, for example, loads
        // "OrderServer.Order.GainMyOrder@orderStatus=3.json".
        std::string status = request.field("orderStatus").value_or("1");
        return ScriptedReply::text(sampleReply("OrderServer.Order.GainMyOrder@orderStatus=" + status + ".json"));
    });
    auto list = std::make_shared<S_CenterThingsIBuyVC>();
    showPushed(list);
    shot("orders-list-unpaid");
    // Tab 0 was already captured as the unpaid list, so only tabs 1 to 4 are shot here.
    for (int tab = 1; tab < 5; ++tab) {
        list->selectTab(tab);
        shot("orders-list-tab" + std::to_string(tab));
    }
    list->selectTab(0);
    // The step lets the tab 0 rows load again before the first row's pay button is pressed.
    driver.advance(1);
    list->payOrderClick(0);
    shot("orders-pay-sheet");

    transport->setReply("OrderServer/Order/GainOrder", ScriptedReply::text(sampleReply("OrderServer.Order.GainOrder.json")));
    auto detail = std::make_shared<OrderDetailVC>();
    // The detail page gets a model holding only the order number; everything else comes from the
    // GainOrder sample reply.
    detail->orderModel = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", "P20151201000123" } }));
    showPushed(detail);
    shot("orders-detail");
    {
        // The detail as laid out: the receiver, the order number and both products in sight, each starting on
        // the screen below the title bar, the products one under the other.
        auto visibleFrame = [this](const std::string& part) { return test_support::visibleFrameOfText(driver, part); };
        // Each text must be found on screen and start inside the 320-point width. It must also
        // reach below y = 64, the bottom of the title bar.
        for (const char* part : { "王小贝", "P20151201000123", "春季新款连衣裙", "真丝印花围巾", "待付款" }) {
            SCOPED_TRACE(part);
            auto frame = visibleFrame(part);
            ASSERT_TRUE(frame);
            EXPECT_GE(frame->x, 0);
            EXPECT_LT(frame->x, 320);
            EXPECT_GT(frame->maxY(), 64) << "below the title bar";
        }
        auto first = visibleFrame("春季新款连衣裙");
        auto second = visibleFrame("真丝印花围巾");
        ASSERT_TRUE(first && second);
        // The second product begins at or below the bottom of the first, and both share one left
        // edge.
        EXPECT_GE(second->y, first->maxY());
        EXPECT_DOUBLE_EQ(first->x, second->x);
    }

    auto refund = std::make_shared<RefoundViewController>();
    refund->m_OrderNO = "P20151130000111";
    showPushed(refund);
    // The four text fields are filled before the shot, so the picture shows a completed form.
    refund->phoneNumTextField->setText("13800138000");
    refund->bankcardNumTextField->setText("6222020200112233445");
    refund->subBranchTextField->setText("东四支行");
    refund->userNameTextfield->setText("王小贝");
    // The 600×400 image is shared by both photo entries; their 75×75 thumbnails differ in colour,
    // so the two entries can be told apart.
    auto photo = platform::Image::withColor(platform::Color::rgb255(240, 40, 150), { 600, 400 });
    refund->photos()->addPhotos({ { photo, platform::Image::withColor(platform::Color::rgb255(240, 40, 150), { 75, 75 }), false },
        { photo, platform::Image::withColor(platform::Color::rgb255(40, 120, 240), { 75, 75 }), false } });
    shot("orders-refund");
    // Tapping the first row's reason label opens the list of refund reasons for the second shot.
    refund->selectRefoundResonClicked(refund->rows()[0]->selectRefoundResonLable);
    shot("orders-refund-reasons");

    auto review = std::make_shared<EstimateViewController>();
    // An empty productImage leaves the review without a product picture URL.
    review->dict = Value::object({ { "productImage", "" }, { "productName", "春季新款连衣裙" }, { "productPrice", "59.90" }, { "id", "2001" } });
    showPushed(review);
    // The first two rating views get 4 and 5 before the shot.
    review->ratingViews()[0]->setRating(4);
    review->ratingViews()[1]->setRating(5);
    review->photos()->addPhotos({ { photo, platform::Image::withColor(platform::Color::rgb255(240, 40, 150), { 75, 75 }), false } });
    shot("orders-review");
}
