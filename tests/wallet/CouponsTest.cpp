/*
 * Tests the coupons page in its two modes: list mode asks kMyCoupons with the token only, and
 * picker mode (m_isAccordingToProducts) asks kProductCoupons with the product ids and hands a
 * tapped coupon to its delegate. Each test registers a scripted reply for the mode's action, opens
 * the page through the fixture, and then reads the page's table cells, empty view, alerts and
 * request counts. card lays the table out before fetching a cell. back pops to root and settles,
 * so every loop pass starts again from root with a fresh page.
 */
#include "wallet/CardCell.h"
#include "wallet/CouponsViewController.h"
#include "wallet_fixture.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using ::testing::ElementsAre;

namespace {

// Action paths, used both as reply keys and for counting what was sent.
constexpr const char* kMyCoupons = "CouponServer/Coupon/GainMyCoupon";
constexpr const char* kProductCoupons = "CouponServer/Coupon/GainProductForCoupon";

// The coupons of the sample server's list: a numeric amount, a text amount with a fraction, a null code,
// a date without "-", a date with a time, a missing description.
const char* const kCoupons = R"([
    {"couponCode":"CP20","couponTitle":"满100减20","amount":20,"beginTime":"2016-01-01","endTime":"2016-01-31","Description":"全场通用"},
    {"couponCode":"CP105","couponTitle":"新人专享","amount":"10.5","beginTime":"20160301","endTime":"2016-03-31 23:59:59"},
    {"couponCode":null,"couponTitle":null,"amount":null,"beginTime":null,"endTime":"2016-12-31","Description":null}
])";

// Records every selectedCoupons call in order as {code, title, amount}, so tests can check how
// many picks arrived and what each one carried.
struct Picked : CouponsSelectedDelegate {
    void selectedCoupons(const std::string& code, const std::string& title, const std::string& amount) override
    {
        calls.push_back({ code, title, amount });
    }
    std::vector<std::vector<std::string>> calls;
};

class CouponsTest : public test_support::WalletPageTest {
protected:
    // The reply is registered before the page exists, so its first request is answered. Only
    // picker mode gets the delegate, the flag and the ids "2001,2002". With no listener the
    // delegate stays null.
    std::shared_ptr<CouponsViewController> openCoupons(bool picker, const std::string& replyText = okReply(kCoupons),
        std::shared_ptr<CouponsSelectedDelegate> listener = nullptr)
    {
        reply(picker ? kProductCoupons : kMyCoupons, replyText);
        auto page = std::make_shared<CouponsViewController>();
        if (picker) {
            page->delegate = listener;
            page->m_isAccordingToProducts = true;
            page->m_strProductsId = "2001,2002";
        }
        open(page);
        return page;
    }
    // Lays the table out first so the row has a cell. The result is null if the row is missing or
    // is not a CardCell.
    std::shared_ptr<CardCell> card(CouponsViewController& page, int row)
    {
        page.table()->layoutIfNeeded();
        return std::dynamic_pointer_cast<CardCell>(page.table()->cellForRowAtIndexPath(IndexPath { 0, row }));
    }
    void back()
    {
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
};

}

TEST_F(CouponsTest, EachModeAsksForItsOwnListOnceUnderOneTitle)
{
    struct Case {
        bool picker;
        const char* action;
        std::vector<std::string> fields;
    };
    // List mode sends only the token; picker mode sends the token and the products field.
    for (const auto& c : { Case { false, kMyCoupons, { "token" } }, Case { true, kProductCoupons, { "token", "products" } } }) {
        SCOPED_TRACE(c.action);
        // A stalled reply leaves the request unanswered, so runningRequest is still set when it is
        // checked below.
        transport->setReply(c.action, ScriptedReply::stall());
        auto page = std::make_shared<CouponsViewController>();
        page->m_isAccordingToProducts = c.picker;
        page->m_strProductsId = "2001,2002";
        open(page);
        EXPECT_EQ(page->titleLabel()->text(), "优惠券管理");
        EXPECT_EQ(pageFieldNames(c.action), c.fields);
        EXPECT_EQ(field(c.action, "token"), test_support::kToken);
        if (c.picker) {
            EXPECT_EQ(field(c.action, "products"), "2001,2002");
        }
        ASSERT_TRUE(page->runningRequest());
        EXPECT_EQ(page->runningRequest()->tag, 2018);
        // Coming back into view asks for nothing more.
        page->viewWillAppear(false);
        settle();
        EXPECT_EQ(sent(c.action), 1u);
        back();
    }
    // Over both passes exactly two requests go out, one for each mode, so neither mode also asks
    // for the other's list.
    EXPECT_EQ(sent(kMyCoupons) + sent(kProductCoupons), 2u);
}

TEST_F(CouponsTest, CardsShowAmountValidityAndDescription)
{
    auto page = openCoupons(false);
    // The all-null third coupon is kept as a row rather than dropped.
    ASSERT_EQ(page->coupons().size(), 3u);
    EXPECT_FALSE(page->table()->isHidden());
    EXPECT_TRUE(page->emptyView()->isHidden());

    auto first = card(*page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cardNumber->text(), "满100减20");
    EXPECT_EQ(first->cardPrice->text(), "20元");
    // Both "2016-01-01" and "2016-01-31" are turned into the slash form and joined by "-" after
    // the prefix.
    EXPECT_EQ(first->cardDate->text(), "有效期：2016/01/01-2016/01/31");
    EXPECT_EQ(first->lab->text(), "全场通用");
    EXPECT_TRUE(first->titleLab->isHidden()) << "no 立即使用 in list mode";

    auto second = card(*page, 1);
    EXPECT_EQ(second->cardPrice->text(), "10.5元");
    const auto& price = second->cardPrice->attributedText();
    ASSERT_TRUE(price);
    ASSERT_EQ(price->runs().size(), 2u);
    // "10.5" is four characters, so the large 30-point run covers {0, 4} and the run after it has
    // no font of its own.
    EXPECT_EQ(price->runs()[0].range, (TextRange { 0, 4 }));
    EXPECT_EQ(price->runs()[0].attributes.font->pointSize, 30);
    EXPECT_FALSE(price->runs()[1].attributes.font) << "the 元 keeps the label's font";
    EXPECT_EQ(second->cardPrice->font().pointSize, 16);
    // A date without "-" and a date with a time are shown as sent.
    EXPECT_EQ(second->cardDate->text(), "有效期：20160301-2016-03-31 23:59:59");
    // A missing Description gives an empty label.
    EXPECT_EQ(second->lab->text(), "");

    auto third = card(*page, 2);
    // Null fields become empty strings: no title, the unit alone as the price, and a date that
    // begins with "-" because the begin time is empty.
    EXPECT_EQ(third->cardNumber->text(), "");
    EXPECT_EQ(third->cardPrice->text(), "元");
    EXPECT_EQ(third->cardDate->text(), "有效期：-2016/12/31");
    EXPECT_EQ(third->lab->text(), "");
    // At the default screen each row is 85 high; the 375-wide test expects 85 × 1.171875 =
    // 99.609375.
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->table(), { 0, 0 }), 85);

    back();
    auto picker = openCoupons(true);
    // Only picker mode shows the titleLab on a card.
    EXPECT_FALSE(card(*picker, 0)->titleLab->isHidden());
    EXPECT_EQ(card(*picker, 0)->titleLab->text(), "立即使用");
}

TEST_F(CouponsTest, ServerDatesAreShownInTheCardsForm)
{
    // Expected results: only dash-separated year-month-day dates with a valid month are rewritten.
    // "2016-02-29" is accepted, while "2016-13-01", a date with a time, a date without dashes, "-"
    // and "" all come back unchanged.
    for (auto [sent, shown] : std::initializer_list<std::pair<const char*, const char*>> {
             { "2016-01-01", "2016/01/01" },
             { "2016-02-29", "2016/02/29" },
             { "20160131", "20160131" },
             { "2016-01-31 23:59:59", "2016-01-31 23:59:59" },
             { "2016-13-01", "2016-13-01" },
             { "-", "-" },
             { "", "" },
         }) {
        EXPECT_EQ(CouponsViewController::backYMDStrWithDateStr(sent), shown) << sent;
    }
}

TEST_F(CouponsTest, APickHandsTheCouponsTextsBackAndCloses)
{
    auto listener = std::make_shared<Picked>();
    auto page = openCoupons(true, okReply(kCoupons), listener);
    // tapText hits the view showing that title; a null hitView means nothing was under it.
    ASSERT_TRUE(driver.tapText("满100减20").hitView);
    settle();
    ASSERT_EQ(listener->calls.size(), 1u);
    // The numeric amount 20 reaches the delegate as the text "20".
    EXPECT_THAT(listener->calls[0], ElementsAre("CP20", "满100减20", "20"));
    EXPECT_EQ(driver.topPage(), root);

    page = openCoupons(true, okReply(kCoupons), listener);
    // Row 2 is the all-null coupon, selected directly. The delegate still gets a call, with three
    // empty strings, and the page still closes.
    page->didSelectRowAtIndexPath(*page->table(), { 0, 2 });
    settle();
    EXPECT_THAT(listener->calls.back(), ElementsAre("", "", ""));
    EXPECT_EQ(driver.topPage(), root);
}

TEST_F(CouponsTest, TapsWithoutAPickerDoNothing)
{
    auto listener = std::make_shared<Picked>();
    struct Case {
        const char* what;
        bool picker;
        bool withDelegate;
    };
    // Three cases: list mode with a live delegate, picker mode with none, and picker mode whose
    // delegate is `gone`.
    for (const auto& c : { Case { "list mode", false, true }, Case { "picker without delegate", true, false },
             Case { "picker whose delegate has gone", true, true } }) {
        SCOPED_TRACE(c.what);
        auto page = openCoupons(c.picker, okReply(kCoupons));
        if (c.withDelegate) {
            auto gone = std::make_shared<Picked>();
            // `gone` is destroyed at the end of this block unless the page keeps it alive, so the
            // third case sees a departed delegate only in that event.
            page->delegate = std::string(c.what).find("gone") != std::string::npos ? gone : listener;
        }
        ASSERT_TRUE(driver.tapText("满100减20").hitView);
        settle();
        // In every case the tap leaves the page on top.
        EXPECT_EQ(driver.topPage(), page);
        back();
    }
    // The shared listener is never called in any of the three cases.
    EXPECT_TRUE(listener->calls.empty());
}

TEST_F(CouponsTest, AnEmptyListOrDataOfAnotherKindShowsTheEmptyText)
{
    for (bool picker : { false, true }) {
        // An empty array, an object, an empty string and a number as Data all count as an empty
        // list in both modes, with no alert.
        for (const char* data : { "[]", "{}", "\"\"", "7" }) {
            SCOPED_TRACE(std::string(picker ? "picker " : "list ") + data);
            auto page = openCoupons(picker, okReply(data));
            EXPECT_TRUE(page->table()->isHidden());
            EXPECT_FALSE(page->emptyView()->isHidden());
            EXPECT_TRUE(driver.viewWithText("您暂时还没有可用的优惠券！"));
            EXPECT_FALSE(driver.topAlert());
            back();
        }
    }
}

TEST_F(CouponsTest, FailuresNeverShowTheEmptyTextAndOnlyTransportFailuresSaySo)
{
    // Each case of the fixture's failure table gives a name, a reply and the time that settle runs
    // for it.
    for (auto& c : test_support::failureReplies("{}")) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        transport->setReply(kMyCoupons, c.reply);
        // Request counts add up across cases, so the count is taken before this case opens its
        // page.
        const auto before = sent(kMyCoupons);
        auto page = std::make_shared<CouponsViewController>();
        open(page);
        settle(c.wait);
        EXPECT_TRUE(page->coupons().empty());
        EXPECT_FALSE(page->runningRequest());
        EXPECT_TRUE(hudIsDown());
        // A 1000 reply with Data of another kind is an empty list; every other failure keeps the first look.
        const bool answered = std::string(c.name) == "wrong kind of Data";
        EXPECT_EQ(page->emptyView()->isHidden(), !answered);
        EXPECT_EQ(page->table()->isHidden(), answered);
        expectNetworkTextOnlyForTransportFailures(c.name, "您的网络好像不太给力哦～");
        // An expired session must post at least these two notifications; others may be posted as
        // well.
        if (std::string(c.name) == "session expired") {
            auto names = driver.postedNotificationNames();
            EXPECT_THAT(names, ::testing::IsSupersetOf({ "GETSESSION", "HUD_HIDDEN_NOTIFICATION" }));
        }
        EXPECT_EQ(sent(kMyCoupons), before + 1) << "nothing is asked again";
        closeAlerts();
        back();
    }
}

TEST_F(CouponsTest, LeavingThePageCancelsItsRequest)
{
    // The reply arrives only after 5, so the request is still running when the page is left;
    // settle(10) runs past that point.
    transport->setReply(kProductCoupons, ScriptedReply::text(okReply(kCoupons)).after(5));
    auto listener = std::make_shared<Picked>();
    auto page = std::make_shared<CouponsViewController>();
    page->delegate = listener;
    page->m_isAccordingToProducts = true;
    open(page);
    // The test drops its own pointer before popping. The weak pointer expiring shows that nothing
    // else, not even the running request, keeps the page alive.
    std::weak_ptr<CouponsViewController> weak = page;
    page.reset();
    back();
    EXPECT_TRUE(weak.expired());
    settle(10);
    // The late reply shows no alert and reaches no delegate.
    EXPECT_FALSE(driver.topAlert());
    EXPECT_TRUE(listener->calls.empty());
}

TEST_F(CouponsTest, CardsFollowTheScreenFactorWithTheAmountCentredInItsBlock)
{
    // A 375-wide screen needs a fresh root and navigation before the page is opened.
    startScreen({ 375, 667 });
    root = std::make_shared<xBaseViewController>();
    nav = show(root);
    auto page = openCoupons(true);
    // 1.171875 is 375 / 320.
    const double s = 1.171875;
    EXPECT_DOUBLE_EQ(page->heightForRowAtIndexPath(*page->table(), { 0, 0 }), 99.609375);
    auto cell = card(*page, 0);
    ASSERT_TRUE(cell);
    // Each frame is its 320-screen value times s; for example, the background is 300 × 1.171875 =
    // 351.5625 wide.
    EXPECT_DOUBLE_EQ(cell->bgImageView->frame().width, 300 * s);
    EXPECT_DOUBLE_EQ(cell->amountBlock->frame().x, 18 * s);
    EXPECT_DOUBLE_EQ(cell->titleLab->frame().x, 216 * s);
    EXPECT_DOUBLE_EQ(cell->lab->frame().y, 66 * s);
    // cardPrice fills amountBlock exactly, so centring the amount depends only on the label's own
    // alignment.
    EXPECT_EQ(cell->cardPrice->frame(), cell->amountBlock->bounds());
}
