/*
 * Second step of password recovery for the number in tel. As the view loads, it asks the server to
 * text a code and starts a 60-second countdown. It shows the number with a code field. "下一步" in
 * the title bar sends the typed code for checking and remembers it against its request. "重新获取"
 * asks for a new text and restarts the count. Each reply or failure hides the indicator and drops
 * the remembered code. An accepted check stops the count and pushes the reset page with that code
 * and the same number.
 */
#include "account/ForgetPasswordViewController.h"

#include "account/ResetPasswordViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

// Server action that texts a code; its requests carry kSendCodeTag.
constexpr const char* kSendCodeAction = "SmsServer/SMS/SendSmsCode";
// Server action that checks a code; its requests carry kVerifyTag.
constexpr const char* kVerifyAction = "SmsServer/SMS/VerifySignCode";

const Color kGreen = Color::rgb255(64, 180, 84);
const Color kBlue = Color::rgb255(45, 130, 173);

std::shared_ptr<Label> addText(View& parent, const Rect& frame, const std::string& text, double size,
    std::optional<Color> colour = {})
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setBackgroundColor(Color::clear());
    if (colour)
        label->setTextColor(*colour);
    parent.addSubview(label);
    return label;
}

}

// The body's number label and the first send both read tel, so tel has to be set before the view
// loads.
void ForgetPasswordViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    std::tie(m_contentView, m_scroll) = addContentArea(*view());
    m_scroll->setPagingEnabled(true);
    m_scroll->setScrollEnabled(false);
    setTitleName("忘记密码");
    createBar();
    createBody();
    // The send goes out after the countdown has already started in createBody.
    sendGetMessageMaRequest();
}

void ForgetPasswordViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
}

void ForgetPasswordViewController::createBar()
{
    double width = Screen::main().bounds().width;
    auto next = std::make_shared<Button>(Rect { width - 60, 12, 60, 21 });
    next->setTitle("下一步");
    next->setTitleColor(theme::accent);
    next->setFont(Font::systemFont(15));
    onTouchUpInside(*next, weakSelf<ForgetPasswordViewController>(), &ForgetPasswordViewController::onNext);
    titleBar()->addSubview(next);
}

void ForgetPasswordViewController::createBody()
{
    double s = screenFactor();
    auto weak = weakSelf<ForgetPasswordViewController>();

    auto codeBox = std::make_shared<ImageView>(Rect { 75, 90, 180, 31 });
    codeBox->setImage(Image::named("th_login_input.png"));
    codeBox->setBackgroundColor(Color::clear());
    codeBox->setUserInteractionEnabled(true);
    m_scroll->addSubview(codeBox);
    // The field's frame takes the screen factor here, while its box keeps its design frame until
    // the scaling below.
    m_codeField = std::make_shared<TextField>(Rect { 15 * s, 0, 165 * s, 31 * s });
    m_codeField->setBorderStyle(TextBorderStyle::None);
    m_codeField->setFont(Font::systemFont(11));
    m_codeField->setKeyboardType(KeyboardType::PhonePad);
    m_codeField->setPlaceholder("请输入验证码");
    m_codeField->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    codeBox->addSubview(m_codeField);

    auto mark = std::make_shared<Button>(Rect { 15, 145, 20, 20 });
    mark->setImage(Image::named("注册3_09.png"));
    m_scroll->addSubview(mark);
    addText(*m_scroll, { 40, 135, 100, 40 }, "我们已发送", 16);
    addText(*m_scroll, { 127, 135, 150, 40 }, "验证码短信", 16, kGreen);
    addText(*m_scroll, { 213, 135, 150, 40 }, "到这个号码：", 16);
    addText(*m_scroll, { 90, 165, 150, 40 }, tel, 23, kBlue);

    m_timeOutView = std::make_shared<View>(Rect { 105, 205, 105, 30 });
    m_timeOutView->setBorderWidth(1);
    m_timeOutView->setBorderColor(Color::black());
    m_timeOutView->setCornerRadius(5);
    m_scroll->addSubview(m_timeOutView);
    m_timeOutLabel = std::make_shared<Label>(Rect { 0, 0, 105 * s, 30 * s });
    m_timeOutLabel->setTextAlignment(TextAlignment::Center);
    m_timeOutLabel->setBackgroundColor(Color::clear());
    m_timeOutLabel->setTextColor(kGreen);
    m_timeOutView->addSubview(m_timeOutLabel);

    // Hidden until the count runs out; CodeCountdown then shows it in place of the timer box.
    m_resetSend = std::make_shared<Button>(Rect { 122, 205, 85, 30 });
    m_resetSend->setHidden(true);
    m_resetSend->setTitle("重新获取");
    m_resetSend->setTitleColor(Color::black());
    m_resetSend->setBorderWidth(1);
    m_resetSend->setBorderColor(Color::black());
    m_resetSend->setCornerRadius(5);
    onTouchUpInside(*m_resetSend, weak, &ForgetPasswordViewController::resetBtnClick);
    m_scroll->addSubview(m_resetSend);

    scaleSubviewsForScreen(*m_scroll);

    // A tap on the empty page dismisses the code keyboard.
    addTapAction(*m_scroll, weak, &ForgetPasswordViewController::onClickScreen);
    m_codeField->setDelegate(weak);

    // The count starts with the page, whatever the send brings.
    m_countdown.attach(weak_from_this(), m_timeOutView, m_timeOutLabel, m_resetSend);
    m_countdown.start();
}

void ForgetPasswordViewController::resetBtnClick()
{
    // start stops any running timer first. After the count runs out it is already back at 60, so
    // the restart begins at 60.
    sendGetMessageMaRequest();
    m_countdown.start();
}

void ForgetPasswordViewController::onNext()
{
    sendRequest();
}

void ForgetPasswordViewController::sendGetMessageMaRequest()
{
    m_hud.show();
    auto parameters = Value::object({ { "smstype", "2" }, { "phonenumber", tel } });
    // The phone number goes out as held in tel. Send requests remember nothing, since their reply
    // carries nothing to act on.
    startRequestWithoutCancelling(NetWebServiceRequest::requestActionURL(kSendCodeAction, parameters), kSendCodeTag);
}

void ForgetPasswordViewController::sendRequest()
{
    m_hud.show();
    // Captured before sending, so the reset page gets the code that was checked, not whatever the
    // field holds later.
    auto code = m_codeField->text();
    auto parameters = Value::object({ { "signcode", code }, { "phonenumber", tel } });
    auto& request = startRequestWithoutCancelling(NetWebServiceRequest::requestActionURL(kVerifyAction, parameters),
        kVerifyTag);
    m_sentCodes.remember(request.get(), code);
}

void ForgetPasswordViewController::onClickScreen()
{
    m_codeField->resignFirstResponder();
}

bool ForgetPasswordViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void ForgetPasswordViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text,
    const std::string&)
{
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    // Taken before any early return, so a refused or irrelevant reply leaves no entry behind.
    auto sentCode = m_sentCodes.take(&request);
    m_hud.hide();
    auto reply = ServerReply::fromText(text);
    // A refused reply ends here, and the countdown keeps running.
    if (!acceptReply(reply))
        return;
    // An accepted send reply needs nothing more here.
    if (request.tag == kVerifyTag) {
        // Stopped without resetBtn, so the count stays frozen at its value if the user comes back.
        m_countdown.stop();
        auto page = std::make_shared<ResetPasswordViewController>();
        page->oldPassword = sentCode;
        page->tel = tel;
        if (auto nav = navigationController())
            nav->pushViewController(page, true);
    }
}

void ForgetPasswordViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    // The remembered code is discarded, because a failed check opens no page.
    m_sentCodes.take(&request);
    m_hud.hide();
    presentMessageAlert(kNetworkPoorText);
}
