// Pictures of the checkout pages with sample data, written to <build folder>/checkout-shots/ (or the folder
// in PB_CHECKOUT_SHOTS) for a person to look at: the confirm-order page, its address choice, the address
// book, detail and editor with the area picker, the coupon list, the pay pages and the channel sheet.

#include "checkout_fixture.h"
#include "support/visible_text.h"

#include "checkout/ChoseAddrViewController.h"
#include "checkout/ConfirmOrderViewController.h"
#include "checkout/DetailShippingAddrVC.h"
#include "checkout/NewOrEditShippingAddrVC.h"
#include "checkout/PayFailedViewController.h"
#include "checkout/PaySuccessedViewController.h"
#include "checkout/PurzoPayViewController.h"
#include "checkout/ShippingAddrListVC.h"
#include "checkout/ShippingAddress.h"
#include "checkout/XLOrderPayView.h"
#include "platform/foundation/files.h"
#include "platform/testing/text_input_driver.h"
#include "platform/ui/navigation_controller.h"
#include "wallet/CouponsViewController.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace checkout_test;
using platform::ScriptedReply;
using platform::Value;

namespace {

// PB_CHECKOUT_SHOTS wins when it is set and not empty; an empty value counts as unset. Otherwise
// the running binary is found through /proc/self/exe and the folder above its own is used, so a
// binary in build/tests writes to build/checkout-shots.
std::filesystem::path shotsFolder()
{
    if (const char* path = std::getenv("PB_CHECKOUT_SHOTS"); path && *path)
        return path;
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return exe.parent_path().parent_path() / "checkout-shots";
}

// Scripts the same address book, coin balance and bean summary as the confirm-order tests, so
// every picture shows filled-in sample data, and saves frames through shot().
class CheckoutShotsTest : public CheckoutTest {
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // The folder must exist before writePng creates files in it; create_directories does
        // nothing when it is already there.
        std::filesystem::create_directories(shotsFolder());
        // Two addresses, 501 and 502, so the choice page and the address book draw more than one
        // row.
        transport->setReply("StoreServer/Store/GainBook",
            ScriptedReply::text(reply(Value::array({ address("501", "1"), address("502", "0", "李娜") }))));
        // The coin balance and bean total give the confirm page figures to draw beside its
        // deduction entries.
        transport->setReply("PayServer/ZorbPay/GetCurrentZorbBalance", ScriptedReply::text(reply("120.50")));
        transport->setReply("TuneoDouServer/TuneoDou/GetSumary", ScriptedReply::text(reply(Value::object({ { "Total", "2500" } }))));
    }

    // The app's navigation stacks hide the platform's bar: each page draws its own title bar.
    std::shared_ptr<platform::NavigationController> showStack()
    {
        // A start page sits at the bottom, so each pushed page has a page below it to return to.
        auto nav = show(std::make_shared<StartPage>());
        nav->setNavigationBarHidden(true, false);
        return nav;
    }

    void shot(const std::string& name)
    {
        // One second of simulated time lets pushes, scrolls and alerts finish drawing before the
        // window is captured.
        driver.advance(1);
        std::string path = (shotsFolder() / (name + ".png")).string();
        // A failed ASSERT_TRUE here leaves only this helper, so the test goes on to its later
        // pictures; the message names the file that could not be written.
        ASSERT_TRUE(driver.writePng(path)) << path;
    }
};

}

TEST_F(CheckoutShotsTest, ConfirmOrderAndAddresses)
{
    // With a default address cached, the page needs no address-book request to show one.
    shipping_address::storeDefault(address("501", "1"));
    auto nav = showStack();
    auto confirm = std::make_shared<ConfirmOrderViewController>();
    Value item = commodity();
    item.set("Gifts", Value::array({ Value::object({ { "name", "丝巾" } }) }));
    confirm->m_commInfo = Value::array({ item });
    confirm->m_nColorAndSizeId = 30011;
    confirm->m_numToBuy = 2;
    confirm->initCommodityInfo();
    nav->pushViewController(confirm, false);
    driver.drain();
    // The tests pair 5004 with the Alipay channel. Next come a 20 coupon, the coupon (5000) and
    // coin (5001) boxes ticked, and 10 typed into the coin field. Unfocusing ends the entry, so
    // the page takes the amount before the picture.
    confirm->btnSelectPayment(5004);
    confirm->selectedCoupons("CP20", "满100减20", "20");
    confirm->btnSelectOtherPayment(5000);
    confirm->btnSelectOtherPayment(5001);
    platform::TextInputDriver::type(*confirm->KelvaField, "10");
    platform::TextInputDriver::unfocus(*confirm->KelvaField);
    shot("01-confirm-order");
    {
        // The page as laid out: the address inside the list, the total and "确定" side by side in the bottom
        // bar, nothing wider than the screen.
        const auto screen = platform::Rect { 0, 0, 320, 568 };
        // Frames are found by the text they show, so each check tests what the picture shows.
        auto visibleFrame = [this](const std::string& part) { return test_support::visibleFrameOfText(driver, part); };
        auto list = driver.frameInWindow(*confirm->tableView());
        // The list starts below the 64-point title bar and is 114 points shorter than the screen.
        // It ends at y 518, which leaves a 50-point bottom bar (64 + 50 = 114).
        EXPECT_EQ(list, (platform::Rect { 0, 64, 320, 568 - 114 }));
        auto name = visibleFrame("王小贝");
        ASSERT_TRUE(name);
        EXPECT_GE(name->y, list.y);
        EXPECT_LE(name->maxY(), list.maxY());
        auto commit = driver.frameInWindow(*confirm->commitButton());
        // The button lies inside that bottom bar: y 528 to 558 falls within 518 to 568, and it
        // ends 20 points from the right edge.
        EXPECT_EQ(commit, (platform::Rect { 220, 528, 80, 30 }));
        EXPECT_EQ(driver.text(*confirm->commitButton()), "确定");
        auto total = visibleFrame("实付款");
        ASSERT_TRUE(total);
        // 568 - 50 = 518 is the top of the bottom bar. The total must also end left of the button.
        EXPECT_GE(total->y, 568 - 50);
        EXPECT_LE(total->maxX(), commit.x);
        // Each checked text must stay between x 0 and x 320.
        for (const char* part : { "王小贝", "实付款", "满100减20", "春季新款连衣裙" }) {
            SCOPED_TRACE(part);
            auto frame = visibleFrame(part);
            ASSERT_TRUE(frame);
            EXPECT_GE(frame->x, screen.x);
            EXPECT_LE(frame->maxX(), screen.maxX());
        }
    }
    // Ticks the ordinary invoice and scrolls 400 points down, so the goods and invoice rows fill
    // the next picture.
    confirm->btnSelectOrdinary();
    confirm->tableView()->setContentOffset(platform::Point { 0, 400 });
    shot("02-confirm-order-goods-invoice");

    auto choice = std::make_shared<ChoseAddrViewController>();
    // Sets 501 as the session's chosen consignee before the choice page appears.
    UserSqlList::shareUserSqlList().m_consignee_id = "501";
    nav->pushViewController(choice, false);
    shot("03-choose-address");

    auto book = std::make_shared<ShippingAddrListVC>();
    nav->pushViewController(book, false);
    shot("04-address-book");

    auto detail = std::make_shared<DetailShippingAddrVC>();
    detail->m_dictInfo = address("501", "1");
    nav->pushViewController(detail, false);
    shot("05-address-detail");

    auto editor = std::make_shared<NewOrEditShippingAddrVC>();
    nav->pushViewController(editor, false);
    shot("06-address-editor-new");
    // Opens the area picker and turns its wheels by name to a province, a city and a district.
    editor->openAreaPicker();
    editor->picker()->setPickerViewByName("广东省", "广州市", "天河区");
    shot("07-area-picker");

    // The reply is scripted before the push because the coupon page asks for the goods' coupons
    // when it opens.
    transport->setReply("CouponServer/Coupon/GainProductForCoupon", ScriptedReply::text(reply(Value::array({
        Value::object({ { "couponCode", "CP20" }, { "couponTitle", "满100减20" }, { "amount", "20" } }),
        Value::object({ { "couponCode", "CP10" }, { "couponTitle", "新人专享10元券" }, { "amount", "10" } }) }))));
    auto coupons = std::make_shared<CouponsViewController>();
    coupons->m_isAccordingToProducts = true;
    coupons->m_strProductsId = "2001";
    nav->pushViewController(coupons, false);
    shot("08-coupons");
}

TEST_F(CheckoutShotsTest, NoAddress)
{
    // An empty address book brings up the no-address state.
    transport->setReply("StoreServer/Store/GainBook", ScriptedReply::text(reply(Value::array())));
    auto nav = showStack();
    auto confirm = std::make_shared<ConfirmOrderViewController>();
    confirm->m_commInfo = Value::array({ commodity() });
    confirm->m_numToBuy = 1;
    confirm->initCommodityInfo();
    nav->pushViewController(confirm, false);
    shot("09-confirm-order-no-address");
}

TEST_F(CheckoutShotsTest, PayPages)
{
    // Fills in the receiver, phone, address and amount that the success page reads from the
    // session.
    auto& session = UserSqlList::shareUserSqlList();
    session.m_payReceiveName = "王小贝";
    session.m_payReceiveTel = "13800138000";
    session.m_payReceiveAddr = "北京市市辖区东城区东四北大街107号";
    session.m_payMoney = "92.80";
    auto nav = showStack();
    auto success = std::make_shared<PaySuccessedViewController>();
    success->orderID = "P20151201000123";
    nav->pushViewController(success, false);
    shot("10-pay-success");

    // The failed page asks for its order when it opens, so the reply is set first.
    transport->setReply("OrderServer/Order/GainOrder", ScriptedReply::text(reply(Value::object({
        { "customer", Value::object({ { "consignee", "王小贝" }, { "phoneNumber", "13800138000" }, { "buyerRemark", "请尽快发货" },
                          { "deliveryAddress", "北京市市辖区东城区东四北大街107号" } }) },
        { "productList", Value::array({ Value::object({ { "productImage_300_300", "" }, { "productName", "春季新款连衣裙" },
                             { "productPrice", "59.90" }, { "quantity", "2" } }) }) },
        { "totalPrice", "127.80" }, { "shippingRates", "8.00" }, { "ordersOffers", "20.00" }, { "profit", "6.40" },
        { "Integral", 92 }, { "orderNo", "P20151201000123" }, { "orderedTime", "2015-12-01 10:20:30" }, { "paymentTime", "" } }))));
    auto failed = PayFailedViewController::create();
    failed->payStr = "待付款";
    failed->orderNO = "P20151201000123";
    nav->pushViewController(failed, false);
    shot("11-pay-failed-alert");
    // Clears the alert that the failed page opens, so the next picture shows the page itself.
    platform::AlertView::resetForTests();
    shot("12-pay-failed");

    auto wallet = std::make_shared<PurzoPayViewController>();
    wallet->setTitleName("Purzo支付");
    nav->pushViewController(wallet, false);
    // The sheet starts at y 568, the screen's bottom edge, and showView places it over the wallet
    // page.
    auto sheet = XLOrderPayView::initWithFrame({ 10, 568, 300, 300 }, 2);
    sheet->showView(*wallet->view());
    shot("13-channel-sheet");
}
