/*
 * Builds the balance-query page on the shared code page: a phone field prefilled with the stored
 * login name, a code field beside the code controls, and the 查询 button. 查询 checks the number and
 * the code, then half a second later sends both with the session token under kQueryTag. A
 * successful reply opens DetailCostAvailableVC with the Data as the balance, and a refusal shows
 * its Message.
 */
#include "wallet/QueryCostAvailableVC.h"

#include "core/UIHelpers.h"
#include "wallet/DetailCostAvailableVC.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

using namespace platform;

namespace {

constexpr const char* kQueryPath = "MicroPayment/BalanceQuery";
constexpr double kQueryDelay = 0.5;
constexpr double kBoxHeight = 35;
constexpr double kSide = 15;

}

void QueryCostAvailableVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("查询话费余额");
    createBody();
}

void QueryCostAvailableVC::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // Posts that the indicator be hidden each time the page appears.
    postHudHidden();
}

void QueryCostAvailableVC::createBody()
{
    auto screen = Screen::main().bounds();
    // The content view starts below the top area and fills the rest of the screen.
    contentView = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    contentView->setBackgroundColor(Color::white());
    view()->addSubview(contentView);
    my_scroll = std::make_shared<ScrollView>(contentView->bounds());
    my_scroll->setBackgroundColor(Color::clear());
    contentView->addSubview(my_scroll);

    m_phoneField = addBoxedField(*my_scroll, { kSide, 20, screen.width - 2 * kSide, kBoxHeight }, "请输入手机号", 14);
    m_phoneField->setClearButtonMode(TextFieldViewMode::WhileEditing);
    m_phoneField->setText(UserDefaults::standard().stringForKey("USER").value_or(""));
    const double codeTop = 20 + kBoxHeight + 20;
    // Two boxes and three 15-point gaps share the width: a 320-wide screen gives half 137.5, the
    // code field at x 15 and the controls at x 167.5.
    const double half = (screen.width - 45) / 2;
    m_codeField = addBoxedField(*my_scroll, { kSide, codeTop, half, kBoxHeight }, "请输入验证码", 13);
    addCodeControls(*my_scroll, { kSide + half + 15, codeTop, half, kBoxHeight });
    // The derived method is cast to a PhoneBillCodePage member pointer; the call still lands on
    // this page, which is a QueryCostAvailableVC.
    addPinkButton(*my_scroll, codeTop + kBoxHeight + 30, "查询", 133,
        static_cast<void (PhoneBillCodePage::*)()>(&QueryCostAvailableVC::goQueryCostAvailableAction));
}

bool QueryCostAvailableVC::phoneGivenForCode()
{
    return checkTel(m_phoneField->text());
}

void QueryCostAvailableVC::willSendCode(const std::string& serverTime)
{
    SystemLog::shared().write("ServerTime----" + serverTime);
}

void QueryCostAvailableVC::goQueryCostAvailableAction()
{
    // m_querying covers the half-second before the request exists, and the running-request check
    // covers the time after, so a double tap sends once.
    if (m_querying || (runningRequest() && runningRequest()->tag == kQueryTag))
        return;
    if (!checkTel(m_phoneField->text()))
        return;
    if (m_codeField->text().empty()) {
        showTipAlert("请输入验证码", "OK");
        return;
    }
    keyboardHidden();
    m_querying = true;
    std::weak_ptr<QueryCostAvailableVC> weak = weakSelf<QueryCostAvailableVC>();
    callAfter(kQueryDelay, [weak] {
        if (auto self = weak.lock())
            self->sendQueryRequest();
    });
}

void QueryCostAvailableVC::sendQueryRequest()
{
    // Cleared as the request starts; from here the running request guards against repeats.
    m_querying = false;
    auto parameters = withSessionToken(Value::object({
        { "smscode", m_codeField->text() },
        { "telphone", m_phoneField->text() },
    }));
    startStep(NetWebServiceRequest::requestSmallCostURL(kQueryPath, parameters), kQueryTag);
}

void QueryCostAvailableVC::pageReplyArrived(std::int64_t tag, const ServerReply& reply)
{
    // Other tags are ignored, and the indicator is left as it is.
    if (tag != kQueryTag)
        return;
    m_hud.hide();
    if (!reply.succeeded()) {
        showTextMessage(reply);
        return;
    }
    auto result = std::make_shared<DetailCostAvailableVC>();
    // A Data that is not a text gives an empty balance.
    result->m_available = stringOrEmpty(reply.data());
    result->m_phone = m_phoneField->text();
    // The result page is pushed only when navigationControllerIfOnTop gives a controller;
    // otherwise it is dropped.
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(result, true);
}
