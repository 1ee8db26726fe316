/*
 * Tests the profile page, the mail-change page reached from it, and the way to the phone page.
 * Opening a MyProfileViewController fetches the profile with only the token and fills its rows;
 * SetUp sets USER and scripts ok replies for fetch, save and mail change, and tests swap single
 * replies before acting. Checks read the row fields by index, the two gender box images, alerts,
 * the change_mail default and the order of fields in recorded requests.
 */
#include "account/ModifyMailViewController.h"
#include "account/ModifyPhoneViewController.h"
#include "account/MyProfileViewController.h"
#include "account_fixture.h"
#include "platform/ui/image.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using test_support::refusal;
using ::testing::ElementsAre;

namespace {

constexpr const char* kGain = "StoreServer/StoreMasterInfo/GainMyProfile";
constexpr const char* kModify = "StoreServer/StoreMasterInfo/ModifyProfile";
constexpr const char* kChangeEmail = "StoreServer/StoreSet/ChangeEmail";

// The fetched profile as the server sends it; the load test expects these values in rows 0 to 4
// and 6, and gender 1 ticks the first box.
const std::string kProfile = R"({"phoneNumber":"13800138000","email":"owner@shop.cn","nickname":"小贝",)"
                             R"("passPort":"110101199001011234","birthday":"1990/01/01","gender":1,"incomeRange":"5000-8000"})";

class ProfileTest : public test_support::AccountPageTest {
protected:
    void SetUp() override
    {
        AccountPageTest::SetUp();
        defaults().setString("USER", "13800138000");
        reply(kGain, okReply(kProfile));
        // Save and mail change answer with an empty string as Data plus their own success message,
        // which the page shows as its alert.
        reply(kModify, okReply("\"\"", "修改成功"));
        reply(kChangeEmail, okReply("\"\"", "邮箱修改成功"));
    }

    std::shared_ptr<MyProfileViewController> openProfile()
    {
        auto page = std::make_shared<MyProfileViewController>();
        open(page);
        return page;
    }

    // Joins the image names of the two gender boxes into one string, "none" for a box without an
    // image, so one comparison covers both; gender 1 gives show then hide, gender 2 hide then
    // show.
    static std::string boxes(const MyProfileViewController& page)
    {
        auto name = [](const std::shared_ptr<ImageView>& box) {
            return box->image() ? box->image()->name() : std::string("none");
        };
        return name(page.gender()[0]) + " " + name(page.gender()[1]);
    }
};

}

// Loading fills rows 0 to 4 and 6 from the reply, ticks the first gender box, hides img()[0] and
// leaves the mail and birthday rows disabled.
TEST_F(ProfileTest, LoadFillsTheRowsFromTheFetchedProfile)
{
    auto page = openProfile();
    // The fetch carries only the token.
    EXPECT_THAT(pageFieldNames(kGain), ElementsAre("token"));
    const auto& f = page->field();
    EXPECT_EQ(f[0]->text(), "13800138000");
    EXPECT_EQ(f[1]->text(), "owner@shop.cn");
    EXPECT_EQ(f[2]->text(), "小贝");
    EXPECT_EQ(f[3]->text(), "110101199001011234");
    EXPECT_EQ(f[4]->text(), "1990/01/01");
    EXPECT_EQ(f[6]->text(), "5000-8000");
    EXPECT_EQ(page->m_gender, 1);
    EXPECT_EQ(boxes(*page), "th_editshop_show.png th_editshop_hide.png");
    EXPECT_TRUE(page->img()[0]->isHidden());
    EXPECT_FALSE(f[1]->isEnabled());
    EXPECT_FALSE(f[4]->isEnabled());
    EXPECT_TRUE(hudIsDown());
    EXPECT_FALSE(StatusBar::shared().isHidden());
}

// Only gender 1 or 2 ticks a box; 0, an empty string and a non-number tick neither, and a save
// then sends "0".
TEST_F(ProfileTest, GenderTicksOnlyForOneOrTwoAndIsSentAsRead)
{
    struct Case {
        const char* gender;
        const char* boxes;
        const char* sent;
    };
    for (auto& c : std::initializer_list<Case> {
             { "2", "th_editshop_hide.png th_editshop_show.png", "2" },
             { "0", "th_editshop_hide.png th_editshop_hide.png", "0" },
             { "\"\"", "th_editshop_hide.png th_editshop_hide.png", "0" },
             { "\"x\"", "th_editshop_hide.png th_editshop_hide.png", "0" },
         }) {
        SCOPED_TRACE(c.gender);
        // Each case builds a minimal profile with c.gender spliced in as raw JSON, so the quoted
        // cases are JSON strings rather than a missing key.
        reply(kGain, okReply(std::string(R"({"nickname":"n","gender":)") + c.gender + "}"));
        auto page = openProfile();
        EXPECT_EQ(boxes(*page), c.boxes);
        page->saveModify();
        settle();
        EXPECT_EQ(field(kModify, "gender"), c.sent);
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    // Without a gender key, tapping the button tagged kMaleButtonTag + 1 sets m_gender to 2 and
    // ticks the second box.
    reply(kGain, okReply(R"({"nickname":"n"})"));
    auto page = openProfile();
    ASSERT_TRUE(driver.tapTag(MyProfileViewController::kMaleButtonTag + 1).hitView);
    EXPECT_EQ(page->m_gender, 2);
    EXPECT_EQ(boxes(*page), "th_editshop_hide.png th_editshop_show.png");
}

// Save checks every row for forbidden characters before any length, then each row's 20-character
// limit in row order, and sends only once all checks pass.
TEST_F(ProfileTest, SaveChecksCharactersThenLengthsThenSendsInOrder)
{
    auto page = openProfile();
    const auto& f = page->field();
    // Row 2 is too long and row 6 holds '&', yet the character alert is the one shown, so the
    // character check comes first.
    f[2]->setText(std::string(21, 'a'));
    f[6]->setText("a&b");
    page->saveModify();
    EXPECT_EQ(alertMessage(), "您输入了非法字符");
    closeAlerts();

    struct Case {
        std::size_t row;
        const char* message;
    };
    for (auto& c : std::initializer_list<Case> {
             { 2, "昵称不能超过20个字哦～" }, { 3, "身份证号不能超过20个字哦～" }, { 4, "生日不能超过20个字哦～" }, { 6, "收入不能超过20个字哦～" } }) {
        // All checked rows are reset to a short value so only c.row breaks its limit; 21
        // characters is one over.
        for (auto row : { 2, 3, 4, 6 })
            f[static_cast<std::size_t>(row)]->setText("ok");
        f[c.row]->setText(std::string(21, '1'));
        page->saveModify();
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    settle();
    EXPECT_TRUE(transport->requestsTo(kModify).empty());

    f[2]->setText("小贝小贝小贝小贝小贝小贝小贝小贝小贝小贝"); // 20 characters
    f[3]->setText("id");
    f[4]->setText("1990/05/17");
    f[6]->setText("收入");
    // The 20-character nickname is 60 bytes in UTF-8 and still passes, so the limit counts
    // characters.
    page->saveModify();
    settle();
    // The save sends token, passport, gender, birthday, incomeRange and nickname in this order;
    // the phone and mail rows are not sent.
    EXPECT_THAT(pageFieldNames(kModify), ElementsAre("token", "passport", "gender", "birthday", "incomeRange", "nickname"));
    EXPECT_EQ(field(kModify, "passport"), "id");
    EXPECT_EQ(field(kModify, "nickname"), "小贝小贝小贝小贝小贝小贝小贝小贝小贝小贝");
    EXPECT_EQ(alertMessage(), "修改成功");
    // The row keeps its text after a successful save.
    EXPECT_EQ(f[2]->text(), "小贝小贝小贝小贝小贝小贝小贝小贝小贝小贝");
}

// For every failure at fetch or save, the indicator goes down and GETSESSION is posted only on
// session expiry; unreadable text shows the poor-network text, while transport failures, session
// expiry and a fetch with the wrong kind of Data show no alert.
TEST_F(ProfileTest, EveryReplyFailureLeavesTheFieldsAndHidesTheIndicator)
{
    for (const char* stage : { kGain, kModify }) {
        for (auto& failure : test_support::failureReplies("\"text\"")) {
            std::string name = failure.name;
            SCOPED_TRACE(testing::Message() << stage << ": " << name);
            // The fetch reply is reset each round, since a fetch failure set in an earlier round
            // would otherwise still answer.
            reply(kGain, okReply(kProfile));
            transport->setReply(stage, failure.reply);
            auto page = openProfile();
            if (stage == std::string(kModify)) {
                page->saveModify();
                // A save failure needs failure.wait plus 0.5 s after the save call; a fetch
                // failure starts on open, so failure.wait is settled alone.
                settle(failure.wait + 0.5);
            } else {
                settle(failure.wait);
            }
            EXPECT_TRUE(hudIsDown());
            EXPECT_EQ(posted("GETSESSION"), name == "session expired");
            bool transportFailure = name == "HTTP error" || name == "time-out" || name == "no connection";
            bool refusedText = name == "not JSON" || name == "missing keys";
            if (refusedText) {
                EXPECT_EQ(alertMessage(), kNetworkPoorText);
            } else if (transportFailure || name == "session expired" || (name == "wrong kind of Data" && stage == std::string(kGain))) {
                EXPECT_TRUE(driver.alerts().empty());
            }
            // A failed fetch leaves the nickname row empty, while a failed save keeps the fetched
            // nickname.
            EXPECT_EQ(page->field()[2]->text(), stage == std::string(kGain) ? "" : "小贝");
            closeAlerts();
            nav->popToRootViewControllerAnimated(false);
            settle();
            // Notifications are recorded afresh so posted() in the next round sees only that
            // round.
            driver.recordNotifications();
        }
    }
}

// Tapping the birthday image opens a date picker set to the field's dashed date; done writes it
// back with slashes and closes the picker, and cancel closes it without writing.
TEST_F(ProfileTest, BirthdayPickerOpensOnTheFieldsDateAndWritesItWithSlashes)
{
    reply(kGain, okReply(R"({"birthday":"1990-05-17"})"));
    auto page = openProfile();
    ASSERT_TRUE(driver.tap(*page->img()[4]).hitView);
    auto picker = page->mDatePickerObj;
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->format, "yyyy-mm-dd");
    EXPECT_EQ(picker->kndMinTime, "1914-01-01");
    EXPECT_EQ(picker->kndMaxTime, "2026-12-13");
    EXPECT_EQ(picker->defaultTime, "1990-05-17");
    // The picker's date, formatted in GMT, equals the field's text, so the dashed text was read as
    // a date.
    EXPECT_EQ(DateFormat::format(picker->pick->date(), "yyyy-MM-dd", TimeZone::gmt()), "1990-05-17");
    EXPECT_EQ(picker->pick->datePickerMode(), DatePickerMode::Date);

    // A second tap while it is open changes nothing.
    page->DatePickerTap();
    // The page keeps the same picker object; no second one is made.
    EXPECT_EQ(page->mDatePickerObj, picker);

    picker->donePick();
    EXPECT_EQ(page->field()[4]->text(), "1990/05/17");
    EXPECT_FALSE(page->mDatePickerObj);
    // Done also drops the picker's background view along with the page's pointer to it.
    EXPECT_EQ(picker->pickBg, nullptr);

    // The slashed text does not read as a date: the next opening starts on today.
    page->DatePickerTap();
    // With the slashed text unreadable as a date, the picker starts on the fixture clock's current
    // day, which is also its maximum.
    EXPECT_EQ(DateFormat::format(page->mDatePickerObj->pick->date(), "yyyy-MM-dd", TimeZone::gmt()), "2026-12-13");
    page->mDatePickerObj->cancelPick();
    EXPECT_FALSE(page->mDatePickerObj);
    // Cancel leaves the field as it was.
    EXPECT_EQ(page->field()[4]->text(), "1990/05/17");
}

// The mail page checks forbidden characters, then empty entries, then that both entries match
// exactly, case included; a refusal stores nothing, a success stores change_mail and the profile
// row shows it, but only while USER is the same account.
TEST_F(ProfileTest, MailChangeIsCheckedSentAndShownForTheSameAccountOnly)
{
    auto profile = openProfile();
    ASSERT_TRUE(driver.tapText("修 改").hitView);
    settle();
    auto mail = std::dynamic_pointer_cast<ModifyMailViewController>(driver.topPage());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->titleLabel()->text(), "修改邮箱地址");

    struct Case {
        const char* first;
        const char* second;
        const char* message;
    };
    // The cases are a quote character, two empty entries, and entries that differ only in case.
    for (auto& c : std::initializer_list<Case> {
             { "a@b.cn", "a'b", "您输入了非法字符" },
             { "", "", "输入的内容不能为空哦～" },
             { "a@b.cn", "A@b.cn", "两次输入的内容不一致哦～" },
         }) {
        mail->field()[0]->setText(c.first);
        mail->field()[1]->setText(c.second);
        mail->saveModify();
        EXPECT_EQ(alertMessage(), c.message);
        closeAlerts();
    }
    settle();
    EXPECT_TRUE(transport->requestsTo(kChangeEmail).empty());

    // Returning without a change keeps the fetched address.
    nav->popViewControllerAnimated(false);
    settle();
    // Going back without saving keeps the address from the fetch.
    EXPECT_EQ(profile->field()[1]->text(), "owner@shop.cn");

    profile->gotoModifyMailPage();
    settle();
    mail = std::dynamic_pointer_cast<ModifyMailViewController>(driver.topPage());
    reply(kChangeEmail, refusal("邮箱已被使用"));
    mail->field()[0]->setText("new@shop.cn");
    mail->field()[1]->setText("new@shop.cn");
    mail->saveModify();
    settle();
    EXPECT_EQ(alertMessage(), "邮箱已被使用");
    // A refused change leaves change_mail unset.
    EXPECT_FALSE(defaults().stringForKey("change_mail"));
    closeAlerts();

    reply(kChangeEmail, okReply("\"\"", "邮箱修改成功"));
    mail->saveModify();
    settle();
    // The mail request carries only token and email; the repeated entry is not sent.
    EXPECT_THAT(pageFieldNames(kChangeEmail), ElementsAre("token", "email"));
    EXPECT_EQ(alertMessage(), "邮箱修改成功");
    EXPECT_EQ(defaults().stringForKey("change_mail"), "new@shop.cn");
    closeAlerts();
    nav->popViewControllerAnimated(false);
    settle();
    // Back on the profile, the row shows the address stored under change_mail.
    EXPECT_EQ(profile->field()[1]->text(), "new@shop.cn");

    // Another account on this phone does not see it.
    nav->popToRootViewControllerAnimated(false);
    // With another USER, a new profile page shows the fetched address, not the one stored by the
    // earlier account.
    defaults().setString("USER", "13000000000");
    auto other = openProfile();
    EXPECT_EQ(other->field()[1]->text(), "owner@shop.cn");
}

// A transport failure on the mail change shows the poor-network text and stores nothing.
TEST_F(ProfileTest, MailTransportFailureShowsTheNetworkText)
{
    auto mail = std::make_shared<ModifyMailViewController>();
    open(mail);
    transport->setReply(kChangeEmail, ScriptedReply::noConnection());
    mail->field()[0]->setText("x@y.cn");
    mail->field()[1]->setText("x@y.cn");
    mail->saveModify();
    settle();
    EXPECT_EQ(alertMessage(), kNetworkPoorText);
    EXPECT_FALSE(defaults().stringForKey("change_mail"));
}

TEST_F(ProfileTest, ThePhonePageOpensOnlyThroughItsOperation)
{
    auto page = openProfile();
    // The profile shows no row with the phone-change label; the phone page opens only through
    // gotoModifyPhonePage.
    EXPECT_EQ(driver.viewWithText("修改手机号"), nullptr);
    page->gotoModifyPhonePage();
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ModifyPhoneViewController>(driver.topPage()));
}
