/*
 * Each paying page's dispatcher turns the server's pay hand-over dictionary into a payment.
 * writeSessionFields and keepPayInfo record it, handleBeforeJump may stop it, and startChannel
 * picks the channel by "payment". Results come from the "pay_result" notification, the UnionPay
 * plug-in through Hooks::unionPayResult, or the wallet's user default, and each of these roads
 * reaches payResultAction. A program-wide weak pointer names the dispatcher that kept pay info
 * last, and the session store's m_bNeedDetailAfterPaied lets one result through per payment.
 * takeResults must run before results come, since it installs the observer and the UnionPay hook.
 */
#include "checkout/PayDispatcher.h"

#include "core/Money.h"
#include "checkout/PaySuccessedViewController.h"
#include "checkout/PurzoPayViewController.h"
#include "checkout/VornPayEngine.h"
#include "core/InfoWebViewController.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "core/WebAddress.h"
#include "platform/foundation/http_client.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"

#include <cmath>

using platform::Value;

namespace {

// User default that takeWalletResult reads for "1" and sets back to "0".
const char* const kWalletResultKey = "purzopay";

void log(std::string_view line)
{
    platform::SystemLog::shared().write(line);
}

// "payAmount" is already in fen, as a number or a text; rounded to the nearest fen, anything else is 0.
std::int64_t fenOfPayAmount(const Value& value)
{
    if (!value.isString() && !value.isNumber())
        return 0;
    double fen = platform::doubleValue(value);
    // Non-finite values and magnitudes above 9e15 give 0, which keeps llround inside int64.
    // llround rounds half away from zero, so 5990.5 gives 5991 and -0.5 gives -1.
    if (!std::isfinite(fen) || std::fabs(fen) > 9e15)
        return 0;
    return std::llround(fen);
}

// The dispatcher of the page whose payment is under way (the last to keep pay info).
std::weak_ptr<PayDispatcher>& payingDispatcher()
{
    // A function-local static, so one pointer is shared by every dispatcher. It is weak, so a gone
    // page's dispatcher is not kept alive; keepPayInfo sets it and payResultAction clears it.
    static std::weak_ptr<PayDispatcher> paying;
    return paying;
}

}

std::shared_ptr<PayDispatcher> PayDispatcher::create(std::weak_ptr<platform::ViewController> page, Hooks hooks)
{
    // The constructor is private, so every dispatcher is owned by a shared_ptr, which
    // weak_from_this in the callbacks depends on.
    return std::shared_ptr<PayDispatcher>(new PayDispatcher(std::move(page), std::move(hooks)));
}

PayDispatcher::PayDispatcher(std::weak_ptr<platform::ViewController> page, Hooks hooks)
    : m_page(std::move(page))
    , m_hooks(std::move(hooks))
{
}

PayDispatcher::~PayDispatcher()
{
    // Destruction cancels an unfinished UnionPay fetch and dismisses an open alert without
    // animation.
    cancelTransfer();
    if (m_alert)
        m_alert->dismissWithClickedButtonIndex(0, false);
}

std::string PayDispatcher::amountText(const Value& payInfo)
{
    // For example, a "payAmount" of 9280 gives "92.80"; a missing one gives 0 and "0.00".
    return money::yuanText(fenOfPayAmount(payInfo["payAmount"]));
}

bool PayDispatcher::handleBeforeJump(const Value& payInfo, const std::string& message)
{
    if (platform::stringOrEmpty(payInfo["isBeforeJump"]) != "1")
        return false;
    std::string url = platform::stringOrEmpty(payInfo["beforeJumpUrl"]);
    auto page = m_page.lock();
    // True is returned even when the address is unusable or there is no navigation; the payment
    // then stops with nothing shown.
    if (!url.empty() && isWebAddress(url) && page && page->navigationController()) {
        presentMessageAlert(message);
        auto web = std::make_shared<InfoWebViewController>();
        web->bannerUrl = url;
        page->navigationController()->pushViewController(web, true);
    }
    return true;
}

void PayDispatcher::writeSessionFields(const Value& payInfo)
{
    auto& session = UserSqlList::shareUserSqlList();
    session._orderDic = payInfo;
    session.m_payMoney = amountText(payInfo);
    session.m_payOrderNO = platform::stringOrEmpty(payInfo["payOrdeNo"]);
    session.m_backUrl = platform::stringOrEmpty(payInfo["backUrl"]);
    // This flag arms payResultAction for the payment just started.
    session.m_bNeedDetailAfterPaied = true;
}

void PayDispatcher::startChannel(const Value& payInfo)
{
    switch (platform::intValue(payInfo["payment"])) {
    case kAlipay:
        // Alipay receives the amount as yuan text from amountText, not in fen.
        toAliPay(platform::stringOrEmpty(payInfo["payOrdeNo"]), amountText(payInfo),
            platform::stringOrEmpty(payInfo["payReamrk"]), platform::stringOrEmpty(payInfo["payTitle"]));
        break;
    case kUnionPay:
        // For UnionPay, "tn" holds an address; the transaction number is fetched from it.
        startNetWithURL(platform::stringOrEmpty(payInfo["tn"]));
        break;
    case kWeChat:
        VornPayEngine::sharePayEngine().doWXPay(payInfo["ExtendData"]);
        break;
    case kWallet:
        openWalletPage(payInfo);
        break;
    default:
        break;
    }
}

void PayDispatcher::toAliPay(const std::string& orderNo, const std::string& payAmount,
    const std::string& description, const std::string& productName)
{
    Value info = Value::object({
        { "OrderID", orderNo },
        { "TotalAmount", payAmount },
        { "productDescription", description },
        { "productName", productName },
        { "NotifyURL", UserSqlList::shareUserSqlList().m_backUrl },
    });
    // The callback only writes the status to the system log; nothing here ends the payment.
    VornPayEngine::paymentWithInfo(info, [](int statusCode, const std::string& statusMessage,
                                             const std::string& resultString,
                                             const std::optional<VornPayEngine::PayError>& error, const Value& data) {
        std::string err = error ? platform::format("%@ %d", error->domain, error->code) : "(null)";
        log(platform::format("statusCode=%d \n statusMessage=%@ \n resultString=%@ \n err=%@ \n data=%@", statusCode,
            statusMessage, resultString, err, data));
    });
}

void PayDispatcher::openWalletPage(const Value& payInfo)
{
    auto page = m_page.lock();
    if (!page || !page->navigationController())
        return;
    auto wallet = std::make_shared<PurzoPayViewController>();
    // The page loads its address while it is built, and setting the title builds it.
    wallet->discountUrl = platform::stringOrEmpty(payInfo["frontUrl"]);
    wallet->setTitleName(kWalletTitle);
    wallet->payflowid = platform::stringOrEmpty(payInfo["payOrdeNo"]);
    wallet->isFromPurzo = true;
    page->navigationController()->pushViewController(wallet, true);
}

void PayDispatcher::startNetWithURL(const std::string& url)
{
    // The address comes from the server's reply: only an absolute web address is fetched.
    if (url.empty() || !isWebAddress(url))
        return;
    // The wait alert replaces any other alert, and an earlier fetch is cancelled, so one transfer
    // runs at a time.
    showAlertWait();
    cancelTransfer();
    platform::HttpRequest request;
    request.url = url;
    request.method = "GET";
    std::weak_ptr<PayDispatcher> weak = weak_from_this();
    platform::HttpCallbacks callbacks;
    callbacks.finished = [weak](platform::HttpResponse response) {
        auto self = weak.lock();
        if (!self)
            return;
        // The transfer is cleared first, so cancelTransfer never cancels a finished one.
        self->m_transfer.reset();
        if (response.status != 200) {
            self->showAlertMessage(kNetworkErrorText);
            return;
        }
        self->hideAlert();
        // The body of a 200 reply is used as the transaction number as it is. An empty body leaves
        // the alert hidden and starts nothing.
        std::string tn = response.data;
        if (tn.empty())
            return;
        log(platform::format("tn=%@", tn));
        auto page = self->m_page.lock();
        if (page)
            platform::UPPayPlugin::startPay(tn, "00", page, weak);
    };
    callbacks.failed = [weak](platform::HttpError) {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_transfer.reset();
        self->showAlertMessage(kNetworkErrorText);
    };
    m_transfer = platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

void PayDispatcher::cancelTransfer()
{
    if (m_transfer) {
        m_transfer->cancel();
        m_transfer.reset();
    }
}

void PayDispatcher::UPPayPluginResult(const std::string& result)
{
    // Before takeResults this is the hook the page passed to create; afterwards it is the one
    // takeResults installed.
    if (m_hooks.unionPayResult)
        m_hooks.unionPayResult(result);
}

void PayDispatcher::sendResultOrder()
{
    auto& order = UserSqlList::shareUserSqlList()._orderDic;
    // A non-object _orderDic becomes an empty object, so the callback still carries
    // "trade_status". Without a sendRequest hook the field is set but nothing is sent.
    if (!order.isObject())
        order = Value::object();
    order.set("trade_status", "1");
    if (m_hooks.sendRequest)
        m_hooks.sendRequest(NetWebServiceRequest::requestActionURL(kPayCallBackAction, order), kPayCallBackTag);
}

void PayDispatcher::showAlertWait()
{
    // At most one alert exists: each show dismisses the previous one first.
    hideAlert();
    m_alert = std::make_shared<platform::AlertView>(kWaitTitle, "");
    auto spinner = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::White);
    m_alert->setAccessoryView(spinner);
    spinner->startAnimating();
    m_alert->show();
}

void PayDispatcher::showAlertMessage(const std::string& message)
{
    hideAlert();
    m_alert = std::make_shared<platform::AlertView>("提示", message, std::weak_ptr<platform::AlertViewDelegate>(),
        std::nullopt, std::vector<std::string> { "确定" });
    m_alert->show();
}

void PayDispatcher::hideAlert()
{
    if (!m_alert)
        return;
    // m_alert is emptied before the dismissal, so it is already null if the dismissal calls back.
    auto alert = std::move(m_alert);
    alert->dismissWithClickedButtonIndex(0, true);
}

bool PayDispatcher::takeWalletResult()
{
    auto& defaults = platform::UserDefaults::standard();
    // A missing key counts as not "1". Resetting and synchronizing means each wallet result is
    // taken once.
    if (defaults.stringForKey(kWalletResultKey).value_or("") != "1")
        return false;
    defaults.setString(kWalletResultKey, "0");
    defaults.synchronize();
    return true;
}

void PayDispatcher::takeResults(ResultRoad road)
{
    m_road = std::move(road);
    std::weak_ptr<PayDispatcher> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(weak, "pay_result", [weak](const platform::Notification&) {
        if (auto self = weak.lock())
            self->payResultAction();
    });
    // This replaces the unionPayResult hook given at create.
    m_hooks.unionPayResult = [weak](const std::string& result) {
        auto self = weak.lock();
        if (!self)
            return;
        // Only "success" is reported to the server; any other text ends the payment as unpaid
        // without a report.
        if (result == "success")
            self->sendResultOrder();
        self->payEnded(result == "success");
    };
}

void PayDispatcher::payEnded(bool paid)
{
    UserSqlList::shareUserSqlList().m_bSuccessfulPayment = paid;
    payResultAction();
}

std::shared_ptr<platform::NavigationController> PayDispatcher::navigationIfOnTop() const
{
    auto page = m_page.lock();
    auto nav = page ? page->navigationController() : nullptr;
    // Null unless the page is alive, has a navigation controller and is its top page.
    if (!nav || nav->topViewController() != page)
        return nullptr;
    return nav;
}

void PayDispatcher::keepPayInfo(const Value& payInfo)
{
    m_dictPayInfo = payInfo;
    // Makes this dispatcher the one whose payment the next result ends, replacing any earlier one.
    payingDispatcher() = weak_from_this();
}

void PayDispatcher::payResultAction()
{
    auto& session = UserSqlList::shareUserSqlList();
    // If no payment is armed, nothing happens. A result for another live dispatcher is left to it
    // with the flag still armed. Otherwise the flag and pointer are cleared; if no paying
    // dispatcher is alive, the result is dropped.
    if (!session.m_bNeedDetailAfterPaied)
        return;
    auto paying = payingDispatcher().lock();
    if (paying && paying.get() != this)
        return;
    // One payment is handled once, whichever way its result arrives, and by the page that started it.
    session.m_bNeedDetailAfterPaied = false;
    payingDispatcher().reset();
    if (!paying)
        return;
    // The outcome is copied now, so later writes to the session store do not change it.
    m_waitingResult = session.m_bSuccessfulPayment;
    showWaitingResult();
}

void PayDispatcher::showWaitingResult()
{
    if (!m_waitingResult)
        return;
    auto nav = navigationIfOnTop();
    // When the page is not on top, the result waits in m_waitingResult until takeWalletResultLater
    // calls again.
    if (!nav)
        return;
    bool paid = *m_waitingResult;
    // Cleared before anything is shown, so each result is shown once.
    m_waitingResult.reset();
    if (!paid) {
        if (m_road.failed)
            m_road.failed(*nav);
        return;
    }
    // A success jump takes priority and consumes the result even if openWebPage declines the
    // address.
    if (platform::stringOrEmpty(m_dictPayInfo["isPaySuccessJump"]) == "1") {
        openWebPage(platform::stringOrEmpty(m_dictPayInfo["paySuccessJumpUrl"]), m_message);
        return;
    }
    // Without kept pay info no success page is pushed.
    if (m_dictPayInfo.isNull())
        return;
    std::string orderNo = platform::stringOrEmpty(m_dictPayInfo["payOrdeNo"]);
    UserSqlList::shareUserSqlList().m_payOrderNO = orderNo;
    auto success = std::make_shared<PaySuccessedViewController>();
    success->orderID = orderNo;
    if (m_road.willPushSuccess)
        m_road.willPushSuccess();
    nav->pushViewController(success, true);
}

void PayDispatcher::takeWalletResultLater()
{
    // A result that waited while the page was covered is shown before the wallet flag is read.
    showWaitingResult();
    if (!takeWalletResult())
        return;
    // On a screen 480 points high payResultAction runs one second later, held weakly in case the
    // dispatcher is gone by then.
    if (platform::Screen::main().bounds().height == 480)
        platform::RunLoop::main().callAfter(weak_from_this(), 1.0, [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->payResultAction();
        });
    else
        payResultAction();
}

void PayDispatcher::openWebPage(const std::string& url, const std::string& message)
{
    auto nav = navigationIfOnTop();
    if (url.empty() || !isWebAddress(url) || !nav)
        return;
    presentMessageAlert(message);
    auto web = std::make_shared<InfoWebViewController>();
    web->bannerUrl = url;
    nav->pushViewController(web, true);
}
