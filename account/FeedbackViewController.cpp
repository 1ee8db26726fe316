/*
 * Builds the feedback page: two lines of text, a hotline button titled with the configured
 * number's digits in groups, and a merchant-join button. Both buttons act through a weak reference
 * to the page. The hotline button tries a call and shows an alert only when the device cannot
 * call. The join button pushes a preview page at the merchant base URL plus a fixed path. The
 * status bar shows as the page appears and hides only when the controller is destroyed.
 */
#include "account/FeedbackViewController.h"

#include "account/AccountForm.h"
#include "core/PhoneCall.h"
#include "core/PreviewViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

#include <cctype>

using namespace platform;

namespace {

// Read on every use, so a changed setting reaches the next call or tap; the button title, built
// once, keeps the old number.
std::string setting(std::string_view key) { return Settings::current().text(key); }

// The hotline as shown: its digits in groups of three, three and the rest ("400 820 8820").
std::string groupedNumber(const std::string& number)
{
    // Non-digits are dropped: "400-820-8820" becomes "4008208820", then "400 820 8820". Six digits
    // or fewer come back unspaced, for example "95555".
    std::string digits;
    for (char c : number) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    }
    if (digits.size() <= 6)
        return digits;
    // Everything after the sixth digit forms the last group, however long it is.
    return digits.substr(0, 3) + " " + digits.substr(3, 3) + " " + digits.substr(6);
}

std::shared_ptr<Button> makeFeedbackButton(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundImage(Image::named("th_register_btn.png"), ControlState::Normal);
    button->setBackgroundImage(Image::named("th_register_btn-an.png"), ControlState::Highlighted);
    button->setTitleColor(theme::secondaryText, ControlState::Normal);
    button->setTitleColor(Color::white(), ControlState::Highlighted);
    button->setFont(Font::systemFont(12));
    button->setTitle(title);
    return button;
}

}

FeedbackViewController::~FeedbackViewController()
{
    StatusBar::shared().setHidden(true);
}

void FeedbackViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    std::tie(m_contentView, m_scroll) = addContentArea(*view());
    m_scroll->setPagingEnabled(true);
    m_scroll->setScrollEnabled(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    setTitleName("反馈咨询");
    createBody();
}

void FeedbackViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    StatusBar::shared().setHidden(false);
}

void FeedbackViewController::createBody()
{
    auto addLine = [&](const Rect& frame, const char* text) {
        auto label = std::make_shared<Label>(frame);
        label->setText(text);
        label->setBackgroundColor(Color::clear());
        label->setTextColor(theme::secondaryText);
        label->setFont(Font::systemFont(12));
        m_scroll->addSubview(label);
    };
    addLine({ 27, 36, 272, 13 }, "订单、返利、积分、发货、售后等问题请联系微信");
    addLine({ 27, 54, 262, 13 }, "服务号“Pockabell”进行查询和处理。");

    // A weak reference, so the buttons' actions keep no strong hold on the page.
    auto weak = weakSelf<FeedbackViewController>();
    m_hotline = makeFeedbackButton({ 27, 95, 262, 30 }, "咨询热线：" + groupedNumber(setting("service_hotline")));
    onTouchUpInside(*m_hotline, weak, &FeedbackViewController::btnCallAction);
    m_scroll->addSubview(m_hotline);

    m_join = makeFeedbackButton({ 27, 165, 262, 30 }, "商家入驻");
    onTouchUpInside(*m_join, weak, &FeedbackViewController::btnURLAction);
    m_scroll->addSubview(m_join);
    scaleSubviewsForScreen(*m_scroll);
}

void FeedbackViewController::btnCallAction()
{
    callPayer();
}

void FeedbackViewController::callPayer()
{
    // Any other call result shows nothing here.
    if (placePhoneCall(setting("service_hotline")) == PhoneCallResult::DeviceCannotCall) {
        auto alert = std::make_shared<AlertView>("对不起", "您的设备不支持电话功能", std::weak_ptr<AlertViewDelegate> {},
            std::string("确定"));
        alert->show();
    }
}

void FeedbackViewController::btnURLAction()
{
    auto page = std::make_shared<PreviewViewController>();
    // Joined as it stands; an empty setting leaves only the path.
    page->discountUrl = setting("merchant_web_base_url") + "/html/JoinDescription.html";
    // Without a navigation controller the page is built but never shown.
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}
