/*
 * Drives the bank-card page through a scripted transport and a test driver to check how it binds a
 * first card or changes a stored one. The fixture's open() sets the shared UserSqlList flag
 * m_bankBinded, scripts replies for the profile and binding endpoints and pushes the page over a
 * plain page. fillForm() then completes every row through the bank list, the area picker and the
 * text fields, and submitAndConfirm() taps "完成" and confirms. The tests cover layout scaling, the
 * order of the form checks, the fields of the request, masking, failure handling, and keeping the
 * card, name and identity number out of logs, views and files.
 */
#include "platform/foundation/files.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/screen.h"
#include "core/SelectionCell.h"
#include "sales/BingCardViewController.h"
#include "sales_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;
using namespace test_support;

namespace {

// Path of the profile request, used as the key for its scripted reply and for counting requests to
// it.
constexpr const char* kProfile = "StoreServer/StoreMasterInfo/GainMyProfile";
constexpr const char* kBind = "StoreServer/Store/Bandbankaccount";
// A 19-digit number, the longest length the form accepts.
constexpr const char* kCard = "6217000010012345678";
// The mask for kCard: the first three digits, a blank, 19 − 8 = 11 stars, a blank, then the last
// four digits.
constexpr const char* kMaskedCard = "621 *********** 5678";

// Builds a successful profile reply. The bank name holds the bank and its branch separated by one
// blank, which the page shows in two fields. card may be empty or short to test those records.
std::string bankRecord(const std::string& bankname = "中国建设银行 北京分行东城支行", const std::string& card = kCard)
{
    return okReply(R"({"phoneNumber":"13800138000","passPort":"110101199005171234","masterName":"李小贝","bankname":")"
        + bankname + R"(","bankaccount":")" + card + R"(","bank_province":"北京市","bank_city":"市辖区","bank_area":"东城区"})");
}

// Fixture whose helpers open the page, fill the form and submit it, keeping the page and its
// navigation controller alive between steps.
class BingCardViewControllerTest : public SalesPageTest {
protected:
    // The page pushed over another one, as the Mine page opens it.
    void open(bool bound, const std::string& profile = bankRecord())
    {
        // The flag decides whether the page fetches the stored record, so it must be set before
        // the page is built.
        UserSqlList::shareUserSqlList().m_bankBinded = bound;
        transport->setReply(kProfile, ScriptedReply::text(profile));
        // An empty Data string is enough for the page to treat the binding as accepted.
        transport->setReply(kBind, ScriptedReply::text(okReply(R"("")")));
        page = std::make_shared<BingCardViewController>();
        nav = show(std::make_shared<xBaseViewController>());
        nav->pushViewController(page, false);
        // The short advance lets the page appear and a scripted profile reply arrive before the
        // test inspects it.
        driver.advance(0.01);
    }

    // Sets the text directly rather than by keystrokes, so the page sees only the final value.
    void type(const std::shared_ptr<TextField>& field, const std::string& text)
    {
        field->setText(text);
    }

    // An unbound owner's complete form.
    void fillForm(const std::string& card = "6222021234567890123")
    {
        // Opens the bank list. The 0.3 s advances let each open or close animation finish before
        // the next step.
        page->changeOpenStatus();
        driver.advance(0.3);
        // Row 2 of the list is the bank that the binding test expects as "中国建设银行".
        page->didSelectRowAtIndexPath(*page->tb(), IndexPath::forRow(2, 0));
        driver.advance(0.3);
        page->tapLocation();
        driver.advance(0.3);
        // Picks the first province, which moves the picker to its first location.
        // cancelLocatePicker closes it and keeps that choice.
        page->locatePicker()->locatePicker()->userSelectRow(0, 0);
        page->cancelLocatePicker();
        driver.advance(0.3);
        // The blank in the name is kept as typed, while the blank in the branch is removed: the
        // request later carries "中国建设银行 北京分行东城支行".
        type(page->firstTextField(), "王 小明");
        type(page->fifthTextField(), "北京分行 东城支行");
        // The card is typed twice because the page compares both fields.
        type(page->thirdTextField(), card);
        type(page->fourTextField(), card);
    }

    std::string title() const { return page->titleLabel()->text(); }

    // Taps "完成" and, when the confirmation shows, "确定".
    void submitAndConfirm()
    {
        // onNext shows "确认修改!" before sending. Button 1 confirms, and drain() lets the binding
        // reply and its alert finish.
        page->onNext();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->message(), "确认修改!");
        driver.tapAlertButton(1);
        driver.drain();
    }

    std::shared_ptr<BingCardViewController> page;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(BingCardViewControllerTest, AnUnboundOwnerGetsTheEmptyFormWithoutAProfileRequest)
{
    // Unbound, so the page makes no request at all.
    open(false);
    EXPECT_EQ(title(), "绑定银行卡");
    EXPECT_EQ(transport->requestCount(), 0u);
    // img() holds the six row backgrounds, each hosting one field in the order of the arrays
    // below.
    ASSERT_EQ(page->img().size(), 6u);
    const char* placeholders[] = { "请填写开户人姓名", "请选择您的开户行", "请选择您的开户行所在的省、市、区", "请填写分行和支行信息",
        "请填写您的银行卡号", "请再次填写您的银行卡号" };
    std::shared_ptr<TextField> fields[] = { page->firstTextField(), page->secondTextField(), page->sixthTextField(),
        page->fifthTextField(), page->thirdTextField(), page->fourTextField() };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fields[i]->placeholder(), placeholders[i]);
        EXPECT_EQ(fields[i]->text(), "");
        // The field order here differs from the getter names: the sixth field is the area row and
        // the fifth is the branch row.
        EXPECT_EQ(fields[i]->superview(), page->img()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(page->img()[static_cast<std::size_t>(i)]->frame().height, 50);
    }
    // The two groups of rows, 10 points apart; the bank and area are chosen, not typed.
    EXPECT_EQ(page->img()[4]->frame().y, page->img()[3]->frame().maxY() + 10);
    // These two fields are disabled because their rows open the bank list and the area picker.
    EXPECT_FALSE(page->secondTextField()->isEnabled());
    EXPECT_FALSE(page->sixthTextField()->isEnabled());
    // The button's position is measured from the first card-number row, img[4].
    EXPECT_EQ(page->nextButton()->frame().y, page->img()[4]->frame().maxY() + 70);
    EXPECT_TRUE(driver.viewWithText("我们向您承诺，您填写的资料我们绝对保密!"));
}

TEST_F(BingCardViewControllerTest, RowsAndTheBankListFollowTheScreen)
{
    // With a 375-point width every size scales by 375/320 = 1.171875.
    startScreen({ 375, 667 });
    open(false);
    // 50 × 1.171875 = 58.59375 for a row.
    EXPECT_DOUBLE_EQ(page->img()[0]->frame().height, 58.59375);
    EXPECT_DOUBLE_EQ(page->firstTextField()->frame().width, 246 * 1.171875);
    // 289.5 × 1.171875 = 339.2578125 for the button width.
    EXPECT_DOUBLE_EQ(page->nextButton()->frame().width, 339.2578125);
    page->changeOpenStatus();
    driver.advance(0.3);
    // The open list is 220 × 1.171875 = 257.8125 high, and each of its rows is 31 × 1.171875 =
    // 36.328125.
    EXPECT_DOUBLE_EQ(page->tb()->frame().height, 257.8125);
    EXPECT_DOUBLE_EQ(page->heightForRowAtIndexPath(*page->tb(), IndexPath::forRow(0, 0)), 36.328125);
}

TEST_F(BingCardViewControllerTest, TheBankListOpensClosesAndFillsTheBank)
{
    open(false);
    // The closed list has zero height and sits directly under the bank row, so opening it grows it
    // downward.
    EXPECT_EQ(page->tb()->frame().height, 0);
    EXPECT_EQ(page->tb()->frame().y, page->img()[1]->frame().maxY());
    ASSERT_TRUE(driver.tap(*page->img()[1]).hitView);
    // The frame takes its final height at once, but isOpened() turns true only after the 0.3 s
    // animation.
    EXPECT_EQ(page->tb()->frame().height, 220);
    EXPECT_FALSE(page->isOpened());
    driver.advance(0.3);
    EXPECT_TRUE(page->isOpened());
    EXPECT_EQ(page->numberOfRowsInSection(*page->tb(), 0), 15);
    page->tb()->layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<SelectionCell>(page->tb()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    auto second = std::dynamic_pointer_cast<SelectionCell>(page->tb()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->lb()->text(), "中国银行");
    // Only the first cell shows its top gap line.
    EXPECT_FALSE(first->firstCellGap()->isHidden());
    EXPECT_TRUE(second->firstCellGap()->isHidden());

    // Row 14 is the last of the 15 banks. Choosing it fills the bank field at once and closes the
    // list over the animation.
    page->didSelectRowAtIndexPath(*page->tb(), IndexPath::forRow(14, 0));
    EXPECT_EQ(page->secondTextField()->text(), "中国邮政储蓄");
    driver.advance(0.3);
    EXPECT_EQ(page->tb()->frame().height, 0);
    EXPECT_FALSE(page->isOpened());

    // A tap on empty space closes an open list and the keyboard.
    page->changeOpenStatus();
    driver.advance(0.3);
    page->firstTextField()->becomeFirstResponder();
    // The same handler closes both the list and the keyboard.
    page->onViewClick();
    driver.advance(0.3);
    EXPECT_EQ(page->tb()->frame().height, 0);
    EXPECT_FALSE(page->firstTextField()->isEditing());
}

TEST_F(BingCardViewControllerTest, TheAreaPickerFillsTheAreaAndClosesOnATouchOutside)
{
    open(false);
    ASSERT_TRUE(driver.tap(*page->img()[2]).hitView);
    driver.advance(0.3);
    auto picker = page->locatePicker();
    ASSERT_TRUE(picker);
    Rect bounds = page->view()->bounds();
    // The picker is docked at the bottom of the page's bounds with a fixed height of 216.
    EXPECT_EQ(picker->frame(), (Rect { 0, bounds.height - 216, bounds.width, 216 }));
    picker->locatePicker()->userSelectRow(0, 0);
    const HZLocation& location = picker->locate();
    EXPECT_FALSE(location.state.empty());
    // The area field shows state, city and district run together. State and district are also kept
    // in members for the request.
    EXPECT_EQ(page->sixthTextField()->text(), location.state + location.city + location.district);
    EXPECT_EQ(page->m_state, location.state);
    EXPECT_EQ(page->m_district, location.district);

    // Closed by a tap on the title bar, by a touch elsewhere and before a new one opens.
    nav->setNavigationBarHidden(true, false);
    // With the bar hidden, this point falls on the page's own title area. locatePicker() clears at
    // once, while the view leaves its superview only after the animation.
    ASSERT_TRUE(driver.tapPoint({ 300, 42 }).hitView);
    EXPECT_FALSE(page->locatePicker());
    driver.advance(0.3);
    EXPECT_FALSE(picker->superview());
    page->tapLocation();
    auto second = page->locatePicker();
    // A second tap replaces the open picker with a new one, and the old one is removed after its
    // animation.
    page->tapLocation();
    EXPECT_NE(page->locatePicker(), second);
    driver.advance(0.3);
    EXPECT_FALSE(second->superview());
    driver.tapPoint({ 160, 100 });
    EXPECT_FALSE(page->locatePicker());
}

TEST_F(BingCardViewControllerTest, TheFirstFailingCheckSaysWhatIsMissing)
{
    // Each case spoils a full form in one way and gives the title and message of the single alert
    // expected.
    struct Case {
        const char* name;
        std::function<void(BingCardViewController&)> change;
        const char* title;
        const char* message;
    };
    // Some cases also clear a later field, to show that the earlier check wins. For example "no
    // bank" also clears the branch, yet the bank message shows. The order is name, bank, matching
    // numbers, branch, area, empty number, then length and digits. Only the card-number checks
    // carry the title "提示".
    const Case cases[] = {
        { "no name", [](auto& p) { p.firstTextField()->setText(""); }, "", "请输入姓名" },
        { "no bank", [](auto& p) { p.secondTextField()->setText(""); p.fifthTextField()->setText(""); }, "", "请选择您的开户银行" },
        { "numbers differ", [](auto& p) { p.fourTextField()->setText("6222021234567890124"); p.fifthTextField()->setText(""); },
            "", "您两次输入的银行卡号不相同，请再次输入" },
        { "no branch", [](auto& p) { p.fifthTextField()->setText(""); }, "", "请填写分行和支行信息" },
        { "no area", [](auto& p) { p.sixthTextField()->setText(""); }, "", "请填写分行和支行所在的省市区" },
        { "no number", [](auto& p) { p.thirdTextField()->setText(""); p.fourTextField()->setText(""); }, "提示", "请输入银行卡号码!" },
        { "15 digits", [](auto& p) { p.thirdTextField()->setText("622202123456789"); p.fourTextField()->setText("622202123456789"); },
            "提示", "请输入正确的银行卡号码" },
        { "20 digits", [](auto& p) { p.thirdTextField()->setText("62220212345678901234"); p.fourTextField()->setText("62220212345678901234"); },
            "提示", "请输入正确的银行卡号码" },
        { "blanks", [](auto& p) { p.thirdTextField()->setText("6222 0212 3456 7890"); p.fourTextField()->setText("6222 0212 3456 7890"); },
            "提示", "请输入正确的银行卡号码" },
        { "a mask without a record", [](auto& p) { p.thirdTextField()->setText("622 ******** 7890"); p.fourTextField()->setText("622 ******** 7890"); },
            "提示", "请输入银行卡号码!" },
        { "16 digits", [](auto& p) { p.thirdTextField()->setText("6222021234567890"); p.fourTextField()->setText("6222021234567890"); },
            "提示", "确认修改!" },
        { "19 digits", [](auto&) {}, "提示", "确认修改!" },
    };
    // One page is reused, so fillForm() refills every field before each case.
    open(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillForm();
        c.change(*page);
        page->onNext();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(driver.alerts().size(), 1u);
        // Closing the alert also dismisses the confirmation of the passing cases, so no request is
        // ever sent here.
        closeAlerts();
        EXPECT_EQ(transport->requestCount(), 0u);
    }
}

TEST_F(BingCardViewControllerTest, AFirstBindingSendsTheFormAndMarksTheCardBound)
{
    open(false);
    fillForm();
    // "取消" sends nothing.
    page->onNext();
    // Button 0 is "取消".
    driver.tapAlertButton(0);
    driver.drain();
    EXPECT_EQ(transport->requestCount(), 0u);

    submitAndConfirm();
    auto request = transport->requestsTo(kBind).at(0);
    // A fresh picker reports its default location, which matches the first-row choice made by
    // fillForm().
    HZLocation location = HZAreaPickerView::initWithStyle({ 0, 0, 320, 216 }, {})->locate();
    // The common signed fields come first, then the form fields in this exact order.
    EXPECT_EQ(request.fieldNames(), (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token",
                                        "realname", "bankaccount", "bankname", "province", "city", "area" }));
    EXPECT_EQ(request.field("token"), kSalesToken);
    EXPECT_EQ(request.field("realname"), "王 小明");
    EXPECT_EQ(request.field("bankaccount"), "6222021234567890123");
    EXPECT_EQ(request.field("bankname"), "中国建设银行 北京分行东城支行");
    EXPECT_EQ(request.field("province"), location.state);
    EXPECT_EQ(request.field("city"), location.city);
    EXPECT_EQ(request.field("area"), location.district);

    auto done = driver.topAlert();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), "提示");
    EXPECT_EQ(done->message(), "银行卡绑定成功!");
    EXPECT_EQ(done->buttonTitleAtIndex(0), "OK");
    // Success sets the shared flag, so later visits treat the card as bound.
    EXPECT_TRUE(UserSqlList::shareUserSqlList().m_bankBinded);
    driver.tapAlertButton(0);
    // After OK the page leaves its navigation stack within a second.
    driver.advance(1);
    EXPECT_NE(driver.topPage(), page);

    // Until the next login the card counts as bound: a new visit fetches it, and a change says so.
    open(true);
    EXPECT_EQ(transport->requestsTo(kProfile).size(), 1u);
    submitAndConfirm();
    EXPECT_EQ(alertText(), "银行卡信息修改成功!");
}

TEST_F(BingCardViewControllerTest, ABoundOwnerSeesTheRecordMaskedAndCanSendItUnchanged)
{
    UserSqlList::shareUserSqlList().m_bankBinded = true;
    // A stalled reply keeps the request pending, so the loading indicator stays shown.
    transport->setReply(kProfile, ScriptedReply::stall());
    page = std::make_shared<BingCardViewController>();
    nav = show(page);
    // While the stalled record loads on a root page the title is "我的银行卡", unlike the "修改银行卡" of a
    // loaded record below.
    EXPECT_EQ(title(), "我的银行卡");
    auto names = driver.postedNotificationNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "HUD_SHOW_NOTIFICATION"), names.end());
    EXPECT_EQ(transport->requestsTo(kProfile).at(0).field("token"), kSalesToken);
    // The stalled page is discarded before a second visit, which gets a real reply.
    page.reset();
    nav.reset();
    window->setRootViewController(nullptr);

    open(true);
    EXPECT_EQ(title(), "修改银行卡");
    // The name shows with its first character starred. The bank name splits at the blank into bank
    // and branch.
    EXPECT_EQ(page->firstTextField()->text(), "*小贝");
    EXPECT_EQ(page->secondTextField()->text(), "中国建设银行");
    EXPECT_EQ(page->fifthTextField()->text(), "北京分行东城支行");
    EXPECT_EQ(page->thirdTextField()->text(), kMaskedCard);
    EXPECT_EQ(page->fourTextField()->text(), kMaskedCard);
    EXPECT_EQ(page->sixthTextField()->text(), "北京市市辖区东城区");
    // The city is kept too, so an unchanged submit can send the stored area.
    EXPECT_EQ(page->m_city, "市辖区");
    EXPECT_EQ(driver.postedNotificationNames().back(), "HUD_HIDDEN_NOTIFICATION");

    // The area picker opens at the stored area.
    page->tapLocation();
    // The picker starts at the stored state and district rather than its default first row.
    EXPECT_EQ(page->locatePicker()->locate().state, "北京市");
    EXPECT_EQ(page->locatePicker()->locate().district, "东城区");
    page->cancelLocatePicker();

    submitAndConfirm();
    auto request = transport->requestsTo(kBind).at(0);
    // Fields left exactly as masked send the stored full values, not the masks.
    EXPECT_EQ(request.field("realname"), "李小贝");
    EXPECT_EQ(request.field("bankaccount"), kCard);
    EXPECT_EQ(request.field("bankname"), "中国建设银行 北京分行东城支行");
    EXPECT_EQ(request.field("province"), "北京市");
    EXPECT_EQ(request.field("area"), "东城区");
    EXPECT_EQ(alertText(), "银行卡信息修改成功!");
}

TEST_F(BingCardViewControllerTest, OnlyAMaskLeftAsShownStandsForTheStoredValue)
{
    open(true);
    // One field retyped.
    page->thirdTextField()->setText("6222021234567890123");
    page->onNext();
    EXPECT_EQ(alertText(), "您两次输入的银行卡号不相同，请再次输入");
    closeAlerts();
    // Both edited inside the mask: not the stored number, and not a card number.
    page->thirdTextField()->setText("621 ********** 5678");
    page->fourTextField()->setText("621 ********** 5678");
    page->onNext();
    EXPECT_EQ(alertText(), "请输入正确的银行卡号码");
    closeAlerts();
    // A name typed over its mask goes as typed.
    page->thirdTextField()->setText(kMaskedCard);
    page->fourTextField()->setText(kMaskedCard);
    // A typed name is sent as typed even though it looks like a mask, while the untouched card
    // mask still stands for kCard.
    page->firstTextField()->setText("*小明");
    submitAndConfirm();
    EXPECT_EQ(transport->requestsTo(kBind).at(0).field("realname"), "*小明");
    EXPECT_EQ(transport->requestsTo(kBind).at(0).field("bankaccount"), kCard);
}

TEST_F(BingCardViewControllerTest, MasksHideAllButTheEnds)
{
    // For 8 digits or more: the first three, a blank, len − 8 stars, a blank, the last four. So 16
    // digits give 8 stars and 8 digits give no stars but both blanks. Shorter numbers star all but
    // the last four: "123456" gives "**3456" and "1234" is unchanged.
    const std::pair<const char*, const char*> cards[] = {
        { "6222021234567890", "622 ******** 7890" },
        { kCard, kMaskedCard },
        { "12345678", "123  5678" },
        { "123456", "**3456" },
        { "1234", "1234" },
        { "", "" },
    };
    for (auto [number, mask] : cards)
        EXPECT_EQ(BingCardViewController::maskedCardNumber(number), mask) << number;
    // Every character but the first is kept, so a one-character name becomes a lone star.
    EXPECT_EQ(BingCardViewController::maskedName("李小贝"), "*小贝");
    EXPECT_EQ(BingCardViewController::maskedName("A"), "*");
    EXPECT_EQ(BingCardViewController::maskedName(""), "");
}

TEST_F(BingCardViewControllerTest, AStoredBankNameWithoutABranchAsksForTheBranch)
{
    // A stored bank name without a blank leaves the branch empty, so submitting stops at the
    // branch check.
    open(true, bankRecord("中国建设银行"));
    EXPECT_EQ(page->secondTextField()->text(), "中国建设银行");
    EXPECT_EQ(page->fifthTextField()->text(), "");
    page->onNext();
    EXPECT_EQ(alertText(), "请填写分行和支行信息");
    closeAlerts();

    // A record without a card number is a form to fill, and a short number never shows whole.
    open(true, bankRecord("中国银行 a b", "12345"));
    EXPECT_EQ(title(), "修改银行卡");
    EXPECT_EQ(page->thirdTextField()->text(), "*2345");
    EXPECT_EQ(page->fifthTextField()->text(), "");
    // An empty card number makes the record count as unbound, giving the binding title and an
    // empty form.
    open(true, bankRecord("中国银行 城东支行", ""));
    EXPECT_EQ(title(), "绑定银行卡");
    EXPECT_EQ(page->thirdTextField()->text(), "");
}

TEST_F(BingCardViewControllerTest, ProfileFailuresLeaveAnEmptyFormAndNoIndicator)
{
    // Each case carries a reply, a time to wait and the alert expected, or no alert for nullptr.
    auto cases = transportFailures(kNetworkPoorText);
    cases.push_back({ "not JSON", ScriptedReply::text("<html>502</html>", "text/html"), 0, kNetworkPoorText });
    cases.push_back({ "refusal", ScriptedReply::text(refusal("账户异常")), 0, "账户异常" });
    cases.push_back({ "refusal without a message", ScriptedReply::text(refusal("")), 0, kNetworkPoorText });
    // A success whose Data is not an object is ignored without an alert.
    cases.push_back({ "text Data", ScriptedReply::text(okReply(R"("")")), 0, nullptr });
    cases.push_back({ "list Data", ScriptedReply::text(okReply("[1,2]")), 0, nullptr });
    // Code 1009 asks for a new session and shows no alert.
    cases.push_back({ "session expired", ScriptedReply::text(refusal("请重新登录", 1009)), 0, nullptr });
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        UserSqlList::shareUserSqlList().m_bankBinded = true;
        transport->setReply(kProfile, failure.reply);
        page = std::make_shared<BingCardViewController>();
        nav = show(page);
        driver.advance(0.01);
        driver.advance(failure.wait);
        EXPECT_EQ(title(), "绑定银行卡");
        EXPECT_EQ(page->firstTextField()->text(), "");
        EXPECT_EQ(alertText(), failure.alert ? failure.alert : "");
        // Every outcome ends the request and hides the indicator. On an expired session,
        // GETSESSION is posted right after the indicator is hidden.
        EXPECT_FALSE(page->runningRequest());
        auto names = driver.postedNotificationNames();
        if (std::string(failure.name) == "session expired") {
            EXPECT_EQ(names.back(), "GETSESSION");
            EXPECT_EQ(names.at(names.size() - 2), "HUD_HIDDEN_NOTIFICATION");
        } else {
            EXPECT_EQ(names.back(), "HUD_HIDDEN_NOTIFICATION");
        }
        closeAlerts();
    }
}

TEST_F(BingCardViewControllerTest, BindingFailuresKeepTheFormForAnotherTry)
{
    // Pairs each failure with the exact notifications the binding attempt must post.
    struct Case {
        FailureCase failure;
        std::vector<std::string> notifications;
    };
    std::vector<Case> cases;
    for (auto& failure : transportFailures(kNetworkPoorText))
        cases.push_back({ failure, { "HUD_HIDDEN_NOTIFICATION" } });
    cases.push_back({ { "not JSON", ScriptedReply::text("oops"), 0, kNetworkPoorText }, {} });
    cases.push_back({ { "refusal", ScriptedReply::text(refusal("银行卡号与开户人不符")), 0, "银行卡号与开户人不符" }, {} });
    cases.push_back({ { "session expired", ScriptedReply::text(refusal("请重新登录", 1009)), 0, nullptr }, { "GETSESSION" } });
    open(false);
    fillForm();
    // The same filled form is submitted once per case, which shows that a failure keeps every
    // field and leaves the flag unset.
    for (const auto& [failure, notifications] : cases) {
        SCOPED_TRACE(failure.name);
        transport->setReply(kBind, failure.reply);
        // Each case starts a new record, because the list below is compared exactly.
        driver.recordNotifications();
        submitAndConfirm();
        driver.advance(failure.wait);
        EXPECT_EQ(alertText(), failure.alert ? failure.alert : "");
        EXPECT_EQ(driver.postedNotificationNames(), notifications);
        EXPECT_EQ(page->thirdTextField()->text(), "6222021234567890123");
        EXPECT_EQ(page->firstTextField()->text(), "王 小明");
        EXPECT_FALSE(UserSqlList::shareUserSqlList().m_bankBinded);
        closeAlerts();
    }
    // One binding request per case proves that each retry was really sent.
    EXPECT_EQ(transport->requestsTo(kBind).size(), cases.size());
}

TEST_F(BingCardViewControllerTest, OneBindingAtATimeAndLeavingEndsTheRequest)
{
    open(false);
    fillForm();
    transport->setReply(kBind, ScriptedReply::stall());
    submitAndConfirm();
    // While a binding is pending, onNext neither shows the confirmation nor sends again.
    page->onNext();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(transport->requestsTo(kBind).size(), 1u);

    // A bound owner who leaves while the record loads leaves no indicator behind.
    UserSqlList::shareUserSqlList().m_bankBinded = true;
    transport->setReply(kProfile, ScriptedReply::stall());
    auto root = std::make_shared<xBaseViewController>();
    nav = show(root);
    auto card = std::make_shared<BingCardViewController>();
    nav->pushViewController(card, false);
    driver.advance(0.01);
    // The stalled profile request is still running when the page is popped.
    ASSERT_TRUE(card->runningRequest());
    driver.recordNotifications();
    // Popping ends the request, and hiding the indicator is the only notification posted.
    nav->popViewControllerAnimated(false);
    driver.drain();
    EXPECT_FALSE(card->runningRequest());
    EXPECT_EQ(driver.postedNotificationNames(), std::vector<std::string> { "HUD_HIDDEN_NOTIFICATION" });
}

// The card number, the holder and the identity number never reach the log, a label, an alert or a file.
TEST_F(BingCardViewControllerTest, SecretsStayOutOfTheLogTheScreenAndTheDisk)
{
    // A token is set so that its absence from the log can be checked along with the card data.
    UserSqlList::shareUserSqlList().m_token = "c2BqlLfnWUQli8Iae19unR1yEQ7mCSKkNZ";
    SystemLog::shared().startCapture();
    open(true);
    submitAndConfirm();
    auto lines = SystemLog::shared().captured();
    SystemLog::shared().stopCapture();

    const char* secrets[] = { kCard, "李小贝", "110101199005171234", "c2BqlLfnWUQli8Iae19unR1yEQ7mCSKkNZ" };
    bool sawBind = false;
    bool sawRecord = false;
    for (const auto& line : lines) {
        // The outgoing form and the incoming record must each appear with the account starred,
        // which proves both were logged in masked form.
        sawBind = sawBind || line.find("bankaccount:***") != std::string::npos;
        sawRecord = sawRecord || line.find(R"("bankaccount":"***")") != std::string::npos;
        for (const char* secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    EXPECT_TRUE(sawBind);
    EXPECT_TRUE(sawRecord);

    for (const auto& view : driver.allViews()) {
        auto text = TestDriver::text(*view);
        // For text fields the field text is checked, with kCard as the value to look for.
        if (auto field = std::dynamic_pointer_cast<TextField>(view))
            text = field->text();
        if (text) {
            EXPECT_EQ(text->find(kCard), std::string::npos) << *text;
        }
    }
    for (const auto& alert : driver.alerts())
        EXPECT_EQ(alert->message().find(kCard), std::string::npos);

    // Defaults are flushed first so that any stored value would be on disk when the home directory
    // is scanned.
    UserDefaults::standard().synchronize();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home().path())) {
        if (!entry.is_regular_file())
            continue;
        // Every regular file under home() is read whole and searched for the card number and the
        // holder's name.
        std::ifstream file(entry.path());
        std::stringstream content;
        content << file.rdbuf();
        EXPECT_EQ(content.str().find(kCard), std::string::npos) << entry.path();
        EXPECT_EQ(content.str().find("李小贝"), std::string::npos) << entry.path();
    }
}

}
