/*
 * Shared helpers for the account pages. They show alerts for an empty phone number, a server reply
 * and a network failure. They run a countdown on a repeating one-second timer on the main run
 * loop, pair each request in flight with what it sent, and guard the progress indicator, which is
 * driven by show and hide notifications. They also build form rows, picture buttons and the
 * content area. The countdown must be attached before start, because start, each tick and resetBtn
 * all use the views given to attach.
 */
#include "account/AccountForm.h"

#include "platform/foundation/bundle.h"
#include "core/ServerReply.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

// Hex text turned into the title colour by colorFromHexString for every picture button.
const char* const kButtonTitleColor = "6e7a84";

std::shared_ptr<Button> makePictureButton(const Rect& frame, const std::string& title, const char* normal,
    const char* highlighted)
{
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundImage(Image::named(normal), ControlState::Normal);
    button->setBackgroundImage(Image::named(highlighted), ControlState::Highlighted);
    button->setTitle(title);
    button->setTitleColor(colorFromHexString(kButtonTitleColor), ControlState::Normal);
    button->setTitleColor(Color::white(), ControlState::Highlighted);
    button->setFont(Font::systemFont(12));
    return button;
}

}

bool checkTel(const std::string& text)
{
    if (!text.empty())
        return true;
    showTipAlert(platform::bundle::localizedString("请输入号码 !"), "OK");
    return false;
}

std::shared_ptr<AlertView> showTipAlert(const std::string& message, const std::string& button,
    std::weak_ptr<AlertViewDelegate> delegate, int tag)
{
    auto alert = std::make_shared<AlertView>(platform::bundle::localizedString("提示"), message, std::move(delegate), button);
    alert->setTag(tag);
    alert->show();
    return alert;
}

void presentReplyMessage(const ServerReply& reply)
{
    // A refusal always shows an alert, falling back to kNetworkPoorText. An accepted reply with an
    // empty message shows nothing.
    if (!reply.succeeded())
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
    else if (!reply.message().empty())
        presentMessageAlert(reply.message());
}

void showNetworkTipAlert()
{
    showTipAlert(kNetworkPoorText, "OK");
}

// ---- countdown ----

void CodeCountdown::attach(std::weak_ptr<void> owner, std::shared_ptr<View> box, std::shared_ptr<Label> label,
    std::shared_ptr<Button> resend, std::shared_ptr<Button> getCode)
{
    m_owner = std::move(owner);
    m_box = std::move(box);
    m_label = std::move(label);
    m_resend = std::move(resend);
    m_getCode = std::move(getCode);
    // Shows the current count at once: 60 on a fresh countdown.
    m_label->setText(std::to_string(m_num));
}

void CodeCountdown::start()
{
    // Stopping first means a second start, such as after a resend, never leaves two timers ticking
    // and each taking a second off.
    stop();
    // The lambda captures this, so the timer must not outlive the countdown; the destructor's stop
    // keeps that.
    m_timer = RunLoop::main().scheduleTimer(m_owner, 1.0, true, [this](Timer&) { timerFireMethod(); });
    m_box->setHidden(false);
    m_resend->setHidden(true);
    if (m_getCode)
        m_getCode->setHidden(true);
}

void CodeCountdown::timerFireMethod()
{
    // From 60, fifty-nine ticks bring the label to 1. The sixtieth tick reaches 0, sets the count
    // back to 60 and calls resetBtn, so the hidden box already reads 60 for the next start.
    m_num -= 1;
    if (m_num <= 0) {
        m_num = kSeconds;
        resetBtn();
    }
    m_label->setText(platform::format("%i", m_num));
}

void CodeCountdown::resetBtn()
{
    stop();
    m_box->setHidden(true);
    m_resend->setHidden(false);
    // "重新获取" shares its frame with "获取验证码", which may still be showing: it is the one in front.
    if (auto parent = m_resend->superview())
        parent->bringSubviewToFront(m_resend.get());
}

void CodeCountdown::stop()
{
    // Resetting the pointer makes isRunning false and lets start and stop repeat safely.
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

bool CodeCountdown::isRunning() const
{
    // The timer may also have been invalidated without being reset, so both checks are needed.
    return m_timer && m_timer->isValid();
}

std::string SentValues::take(const void* request)
{
    std::string value;
    // Every entry for that request is removed. If it was remembered twice, the value of the later
    // entry is the one returned.
    std::erase_if(m_values, [&](auto& sent) {
        if (sent.first != request)
            return false;
        value = std::move(sent.second);
        return true;
    });
    return value;
}

RequestHud::~RequestHud()
{
    // Posts hidden only while shown and not yet hidden, so a page that goes mid-request clears the
    // indicator and a hide already posted is not repeated.
    if (m_up)
        NotificationCenter::defaultCenter().post("HUD_HIDDEN_NOTIFICATION");
}

void RequestHud::show()
{
    m_up = true;
    NotificationCenter::defaultCenter().post("HUD_SHOW_NOTIFICATION");
}

void RequestHud::hide()
{
    m_up = false;
    NotificationCenter::defaultCenter().post("HUD_HIDDEN_NOTIFICATION");
}

// ---- form pieces ----

std::pair<std::shared_ptr<ImageView>, std::shared_ptr<TextField>> addProfileRow(View& parent, const Rect& frame,
    const std::string& placeholder)
{
    auto row = std::make_shared<ImageView>(frame);
    row->setImage(Image::named("th_profile_bg.png"));
    row->setBackgroundColor(Color::clear());
    row->setUserInteractionEnabled(true);
    parent.addSubview(row);

    // Only the field's height takes the screen factor here; its x of 15 and its width stay in
    // design points.
    auto field = std::make_shared<TextField>(Rect { 15, 0, frame.width - 15, frame.height * screenFactor() });
    field->setBorderStyle(TextBorderStyle::None);
    field->setTextColor(Color::black());
    field->setText("");
    field->setPlaceholder(placeholder);
    field->setFont(Font::systemFont(12));
    field->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    row->addSubview(field);
    return { row, field };
}

std::shared_ptr<Button> makeRegisterButton(const Rect& frame, const std::string& title)
{
    return makePictureButton(frame, title, "th_register_btn.png", "th_register_btn-an.png");
}

std::shared_ptr<Button> makeCodeButton(const Rect& frame, const std::string& title)
{
    return makePictureButton(frame, title, "th_register_code.png", "th_register_get.png");
}

std::pair<std::shared_ptr<View>, std::shared_ptr<ScrollView>> addContentArea(View& page, double shorter)
{
    Rect screen = Screen::main().bounds();
    // Sits 64 points down, below the title bar. On a screen 568 high with shorter 0, the height is
    // 504.
    auto content = std::make_shared<View>(Rect { 0, 64, screen.width, screen.height - 64 - shorter });
    content->setBackgroundColor(theme::pageBackground);
    page.addSubview(content);

    // Uses the content's bounds, so the scroll view starts at the content's own origin, not at y
    // 64.
    auto scroll = std::make_shared<ScrollView>(content->bounds());
    scroll->setBackgroundColor(Color::clear());
    scroll->setAutomaticallyAdjustsInsets(false);
    content->addSubview(scroll);
    return { content, scroll };
}
