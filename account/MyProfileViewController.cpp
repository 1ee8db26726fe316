/*
 * Shows and edits the account profile: a column of text rows on a non-scrolling scroll view, two
 * gender boxes, a change-mail button, a save button and a promise label. createBody builds them,
 * then fetches the profile at once. The GainMyProfile reply fills each row from its key in
 * kReplyKeys and the gender from "gender". saveModify checks four editable fields and sends them,
 * with the gender, to ModifyProfile. The birthday is chosen with a DatePickerObj held in
 * mDatePickerObj. Each time the page appears, an address stored by ModifyMailViewController
 * replaces the e-mail field.
 */
#include "account/MyProfileViewController.h"

#include "account/AccountForm.h"
#include "account/ModifyMailViewController.h"
#include "account/ModifyPhoneViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kGainProfileAction = "StoreServer/StoreMasterInfo/GainMyProfile";
constexpr const char* kModifyProfileAction = "StoreServer/StoreMasterInfo/ModifyProfile";

// Placeholders are indexed by row, in the order the rows are stacked. kReplyKeys below follows the
// same order, and its empty entry marks the gender row.
const char* const kPlaceholders[] = { "手机号", "email", "昵称", "身份证", "生 日", "性 别", "收 入" };
// Reply keys of the rows; the gender row is read apart.
const char* const kReplyKeys[] = { "phoneNumber", "email", "nickname", "passPort", "birthday", "", "incomeRange" };
// The length limit for each editable field, measured with utf16Length by saveModify: a text of 20
// passes and 21 is refused.
constexpr std::size_t kLongest = 20;

const char* const kTicked = "th_editshop_show.png";
const char* const kUnticked = "th_editshop_hide.png";

// Today's date in the device time zone, as year-month-day. It is the latest date the birthday
// picker allows.
std::string today() { return DateFormat::format(RunLoop::main().now(), "yyyy-MM-dd", TimeZone::device()); }

}

void MyProfileViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    std::tie(m_contentView, m_scroll) = addContentArea(*view());
    m_scroll->setBackgroundColor(theme::pageBackground);
    m_scroll->setScrollEnabled(false);
    createBody();
    setTitleName("我的资料");
    addTapAction(*view(), weakSelf<MyProfileViewController>(), &MyProfileViewController::onClick);
}

void MyProfileViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    // An address changed on this phone for this account wins over the fetched one.
    if (auto mail = ModifyMailViewController::storedMail())
        m_fields[Email]->setText(*mail);
    StatusBar::shared().setHidden(false);
}

void MyProfileViewController::viewWillDisappear(bool animated)
{
    xBaseViewController::viewWillDisappear(animated);
    // The status bar shown in viewWillAppear is hidden again on leaving.
    StatusBar::shared().setHidden(true);
}

void MyProfileViewController::createBody()
{
    auto weak = weakSelf<MyProfileViewController>();
    for (std::size_t i = 0; i < kRowCount; ++i) {
        // The first two rows are 207 wide, ending at x=237. This leaves room for the 51-point
        // change button at x=240, which sits at y=37 beside the e-mail row (-6 + 43).
        double width = i < 2 ? 207 : 261;
        auto [row, field] = addProfileRow(*m_scroll, { 30, -6 + 43.0 * static_cast<double>(i), width, 31 }, kPlaceholders[i]);
        m_rows[i] = row;
        m_fields[i] = field;
    }
    // The phone row is hidden and its field disabled, yet the fetched number is still written into
    // that field.
    m_rows[Phone]->setHidden(true);
    m_fields[Phone]->setEnabled(false);
    m_fields[Phone]->setKeyboardType(KeyboardType::PhonePad);
    // E-mail and birthday are not typed in. The e-mail changes through the change button, the
    // birthday through the picker opened by tapping its row.
    m_fields[Email]->setEnabled(false);
    m_fields[Birthday]->setEnabled(false);
    m_fields[Birthday]->setKeyboardType(KeyboardType::PhonePad);
    addTapAction(*m_rows[Birthday], weak, &MyProfileViewController::DatePickerTap);
    // The gender row, at y = -6 + 43·5 = 209, lies under the gender buttons at the same y and
    // takes no touches itself.
    m_rows[Gender]->setUserInteractionEnabled(false);

    auto change = makeCodeButton({ 240, 37, 51, 31 }, "修 改");
    onTouchUpInside(*change, weak, &MyProfileViewController::gotoModifyMailPage);
    m_scroll->addSubview(change);

    auto save = makeRegisterButton({ 30, 315, 261, 31 }, "保 存");
    onTouchUpInside(*save, weak, &MyProfileViewController::saveModify);
    m_scroll->addSubview(save);

    auto promise = std::make_shared<Label>(Rect { 0, 356, Screen::main().bounds().width / screenFactor(), 31 });
    promise->setText("我们向您承诺，您填写的资料我们绝对保密!");
    promise->setFont(Font::systemFont(15));
    promise->setTextColor(Color::black());
    promise->setTextAlignment(TextAlignment::Center);
    promise->setBackgroundColor(Color::clear());
    m_scroll->addSubview(promise);

    const double genderX[] = { 120, 177 };
    const char* const genderNames[] = { "男", "女" };
    for (int i = 0; i < 2; ++i) {
        double x = genderX[i];
        // The box sits 20 points right of its button and the label 40: for the male button at
        // x=120, the box is at 140 and the label at 160.
        auto box = std::make_shared<ImageView>(Rect { x + 20, 219, 11, 11 });
        box->setImage(Image::named("th_profile_checkbox0.png"));
        box->setContentMode(ContentMode::ScaleAspectFill);
        m_scroll->addSubview(box);
        m_genderBoxes[static_cast<std::size_t>(i)] = box;

        auto button = std::make_shared<Button>(Rect { x, 209, 43, 32 });
        button->setBackgroundColor(Color::clear());
        // Tags kMaleButtonTag and kMaleButtonTag + 1 tell the two buttons apart in choseGender.
        button->setTag(kMaleButtonTag + i);
        // The action holds the page weakly and does nothing once the page is gone.
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto self = weak.lock())
                self->choseGender(sender.tag());
        });
        m_scroll->addSubview(button);

        auto label = std::make_shared<Label>(Rect { x + 40, 219, 16, 13 });
        label->setText(genderNames[i]);
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(colorFromHexString("#919191"));
        label->setFont(Font::systemFont(12));
        m_scroll->addSubview(label);
    }
    scaleSubviewsForScreen(*m_scroll);
    // The profile is fetched only after every field exists, because its reply writes into them.
    sendgetMyProfileRequest();
}

// ---- requests ----

void MyProfileViewController::sendgetMyProfileRequest()
{
    m_hud.show();
    auto parameters = withSessionToken();
    startRequestWithoutCancelling(NetWebServiceRequest::requestActionURL(kGainProfileAction, parameters), kGainProfileTag);
}

void MyProfileViewController::sendModifyProfileRequest()
{
    m_hud.show();
    auto parameters = withSessionToken(Value::object({
        { "passport", m_fields[Passport]->text() },
        { "gender", platform::format("%d", m_gender) },
        { "birthday", m_fields[Birthday]->text() },
        { "incomeRange", m_fields[Income]->text() },
        { "nickname", m_fields[Nickname]->text() },
    }));
    startRequestWithoutCancelling(NetWebServiceRequest::requestActionURL(kModifyProfileAction, parameters),
        kModifyProfileTag);
}

// ---- editing ----

void MyProfileViewController::choseGender(int buttonTag)
{
    // Any tag other than kMaleButtonTag counts as female and gives 2.
    m_gender = buttonTag == kMaleButtonTag ? 1 : 2;
    showGender();
}

void MyProfileViewController::showGender()
{
    // 1 ticks the male box, 2 the female one; any other value neither.
    m_genderBoxes[0]->setImage(Image::named(m_gender == 1 ? kTicked : kUnticked));
    m_genderBoxes[1]->setImage(Image::named(m_gender == 2 ? kTicked : kUnticked));
}

void MyProfileViewController::saveModify()
{
    // checkInput runs on the four editable fields in order. The first rejection ends the save
    // without a request.
    for (auto row : { Nickname, Passport, Birthday, Income }) {
        if (!checkInput(m_fields[row]->text()))
            return;
    }
    const std::pair<Row, const char*> limits[] = {
        { Nickname, "昵称不能超过20个字哦～" },
        { Passport, "身份证号不能超过20个字哦～" },
        { Birthday, "生日不能超过20个字哦～" },
        { Income, "收入不能超过20个字哦～" },
    };
    // Limits are checked in the same order, so only the first over-long field's message is shown.
    for (auto& [row, message] : limits) {
        if (utf16Length(m_fields[row]->text()) > kLongest) {
            presentMessageAlert(message);
            return;
        }
    }
    sendModifyProfileRequest();
}

void MyProfileViewController::DatePickerTap()
{
    // The fields give up the keyboard first. A picker that is already open stops a second one from
    // opening.
    onClick();
    if (mDatePickerObj)
        return;
    auto date = today();
    mDatePickerObj = DatePickerObj::initWithParentVC(self());
    mDatePickerObj->setFormat("yyyy-mm-dd");
    // The picker ranges from 1914-01-01 to today and opens at the birthday already in the field.
    mDatePickerObj->setKndMinTime("1914-01-01");
    mDatePickerObj->setKndMaxTime(date);
    mDatePickerObj->setDefaultTime(m_fields[Birthday]->text());
    mDatePickerObj->startDatePicker();
}

void MyProfileViewController::getBirthday(const std::string& text)
{
    auto birthday = text;
    // Each '-' becomes '/', so 1990-05-12 from the picker shows as 1990/05/12.
    std::replace(birthday.begin(), birthday.end(), '-', '/');
    m_fields[Birthday]->setText(birthday);
    // The picker is released after every pick, so the next tap on the birthday row opens a new
    // one.
    cancelPicker();
}

void MyProfileViewController::cancelPicker()
{
    // std::exchange clears mDatePickerObj before cancelPickWithNO runs. Anything called back
    // during the cancel therefore finds no picker, and the same picker is never cancelled twice.
    if (auto picker = std::exchange(mDatePickerObj, nullptr))
        picker->cancelPickWithNO();
}

void MyProfileViewController::gotoModifyMailPage()
{
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<ModifyMailViewController>(), true);
}

void MyProfileViewController::gotoModifyPhonePage()
{
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<ModifyPhoneViewController>(), true);
}

void MyProfileViewController::onClick()
{
    for (auto& field : m_fields)
        field->resignFirstResponder();
}

// ---- replies ----

void MyProfileViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text,
    const std::string&)
{
    // The hud hides for every reply. On an expired session nothing more is shown.
    m_hud.hide();
    auto reply = endedReply(request, text);
    if (reply.sessionExpired())
        return;
    // A save reply only shows the server's message; everything below handles the fetch.
    if (request.tag == kModifyProfileTag) {
        presentReplyMessage(reply);
        return;
    }
    if (!reply.succeeded()) {
        // A failed fetch shows the server's message, or kNetworkPoorText when there is none.
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        return;
    }
    const auto& data = reply.data();
    // A reply whose data is not an object leaves the fields and the gender unchanged.
    if (!data.isObject())
        return;
    for (std::size_t row = 0; row < kRowCount; ++row) {
        // The gender row's empty key is skipped. Every other row takes its key's string, or empty
        // text when the key is absent.
        if (*kReplyKeys[row])
            m_fields[row]->setText(stringOrEmpty(data[kReplyKeys[row]]));
    }
    // "gender" arrives as a string and becomes the number showGender reads: 1 ticks male, 2 ticks
    // female.
    m_gender = intValue(stringOrEmpty(data["gender"]));
    showGender();
}

void MyProfileViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // A failure only ends the request and hides the hud. No alert is shown, and the fields keep
    // what they had.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    m_hud.hide();
}
