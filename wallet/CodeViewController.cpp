/*
 * Opens the currency account. The login password is first compared with the stored one on the
 * device, and the pay password typed twice must match and not be empty. Only then is
 * TurnOnZorbAccount sent, carrying both passwords, under kTurnOnTag. An accepted reply pushes
 * ZorbViewController over this page. createBody lays out three secure entries in a column, each
 * followed by a one-point grey line, with the confirm button under a white band.
 */
#include "wallet/CodeViewController.h"

#include "account/AccountForm.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "wallet/ZorbViewController.h"
#include "platform/foundation/readings.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

constexpr const char* kTurnOnAction = "PayServer/ZorbPay/TurnOnZorbAccount";
constexpr double kBandTop = 71;
// The entry height stays unscaled; only x positions and widths take screenFactor.
constexpr double kEntryHeight = 43;

}

void CodeViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("我的Kelva币");
    createBody();
    addTapAction(*view(), weakSelf<CodeViewController>(), &CodeViewController::onClick);
}

void CodeViewController::createBody()
{
    const double s = screenFactor();
    // The band is 150 points tall and spans y 71 to 221. The three rows take 44 points each and
    // end at 203, so the band leaves white space below the last line.
    auto band = std::make_shared<View>(Rect { 0, kBandTop, Screen::main().bounds().width, 150 });
    band->setBackgroundColor(Color::white());
    view()->addSubview(band);
    const char* placeholders[] = { "请输入Pockabell登陆密码", "请设置Kelva币支付密码", "请确认Kelva币支付密码" };
    std::shared_ptr<TextField>* fields[] = { &firstTextField, &secondTextField, &thirdTextField };
    double y = kBandTop;
    for (int i = 0; i < 3; ++i) {
        auto field = std::make_shared<TextField>(Rect { 15 * s, y, 295 * s, kEntryHeight });
        field->setPlaceholder(placeholders[i]);
        field->setSecureTextEntry(true);
        field->setTextColor(theme::entryGrey);
        field->setFont(Font::systemFont(15));
        field->setBorderStyle(TextBorderStyle::None);
        field->setDelegate(weakSelf<CodeViewController>());
        view()->addSubview(field);
        auto line = std::make_shared<View>(Rect { 15 * s, y + kEntryHeight, 295 * s, 1 });
        line->setBackgroundColor(theme::entryGrey);
        view()->addSubview(line);
        *fields[i] = field;
        // Each row advances by the entry plus its line. Fields sit at 71, 115 and 159, and their
        // lines at 114, 158 and 202.
        y += kEntryHeight + 1;
    }
    auto button = addActionButton(*view(), band->frame().maxY() + 20, "确认", &PayPasswordPage::comfirmAction);
    // Only x and width are scaled. The button keeps the y that addActionButton chose (221 + 20 =
    // 241) and a height of 45.
    button->setFrame({ 102 * s, button->frame().y, 116 * s, 45 });
}

void CodeViewController::comfirmAction()
{
    if (isSending())
        return;
    // The login password is checked locally, so a wrong one never reaches the server.
    if (!matchesStoredLoginPassword(firstTextField->text())) {
        presentMessageAlert("登录密码不正确");
        return;
    }
    const auto& pay = secondTextField->text();
    const auto& again = thirdTextField->text();
    // Both entries empty brings the "please enter" alert. With one empty and one filled, the
    // mismatch alert below shows instead. No minimum length is checked.
    if (pay == again && pay.empty()) {
        presentMessageAlert("请输入支付密码");
        return;
    }
    if (pay != again) {
        presentMessageAlert("2次支付密码不一致");
        return;
    }
    sendTurnOnZorbAccount(storedUser(), pay);
}

void CodeViewController::sendTurnOnZorbAccount(const std::string&, const std::string& payPassword)
{
    // The login password is read again from the field rather than passed in; the user argument is
    // unused.
    send(kTurnOnAction,
        withSessionToken(Value::object({
            { "strLoginPass", firstTextField->text() },
            { "strPayPass", payPassword },
        })),
        kTurnOnTag);
}

void CodeViewController::replyAccepted(std::int64_t tag)
{
    if (tag != kTurnOnTag)
        return;
    // Only a turn-on reply pushes the account page, and only while this page is on top.
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(std::make_shared<ZorbViewController>(), true);
}

void CodeViewController::onClick()
{
    firstTextField->resignFirstResponder();
    secondTextField->resignFirstResponder();
    thirdTextField->resignFirstResponder();
}
