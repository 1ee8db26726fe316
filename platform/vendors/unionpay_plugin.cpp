/*
 * Records each UnionPay start in one shared state and gives its receiver a fresh id in a queue of
 * pending calls. A result can come from three places: the settings' answer after a pause, a
 * payment page presented over the caller's top page, or a test through finishOldest. Every route
 * ends in finish. finish looks the id up and removes it, and only then calls a receiver that is
 * still alive, so a second result for the same id is dropped. resultOfReturnAddress turns the
 * page's return address into the result text.
 */
#include "platform/vendors/unionpay_plugin.h"

#include "platform/foundation/crypto.h"
#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "platform/vendors/stand_in_answers.h"

#include <algorithm>
#include <functional>

namespace platform {

namespace {

// The bar sits below a 20-point strip at the top of the screen, and the web view starts where the
// bar ends, 64 points down.
constexpr double kBarTop = 20;
constexpr double kBarHeight = 44;

// The payment page the plug-in shows in the running app: a bar with "取消" over a web view of the page
// named by the setting. The first address that carries a result ends it, once.
class PaymentPage final : public ViewController, public WebViewDelegate {
public:
    PaymentPage(std::string address, std::function<void(const std::string&)> onResult)
        : m_address(std::move(address))
        , m_onResult(std::move(onResult))
    {
    }

    void viewDidLoad() override
    {
        auto screen = Screen::main().bounds().size();
        view()->setBackgroundColor(Color::white());
        auto bar = std::make_shared<View>(Rect { 0, 0, screen.width, kBarTop + kBarHeight });
        bar->setBackgroundColor(Color::rgb255(247, 247, 247));
        view()->addSubview(bar);
        auto title = std::make_shared<Label>(Rect { 70, kBarTop, screen.width - 140, kBarHeight });
        title->setText("银联支付");
        title->setFont(Font::boldSystemFont(17));
        title->setTextAlignment(TextAlignment::Center);
        bar->addSubview(title);
        auto cancel = std::make_shared<Button>(Rect { 0, kBarTop, 70, kBarHeight });
        cancel->setTitle("取消");
        cancel->setTitleColor(Color::rgb255(0, 122, 255));
        // The button's handler holds the page weakly so the button does not keep it alive.
        // shared_from_this needs the page to be owned by a shared_ptr, as the make_shared in
        // startPay makes it.
        std::weak_ptr<PaymentPage> weak = std::static_pointer_cast<PaymentPage>(shared_from_this());
        cancel->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock())
                self->end("cancel");
        });
        bar->addSubview(cancel);

        m_webView = std::make_shared<WebView>(Rect { 0, kBarTop + kBarHeight, screen.width,
            screen.height - kBarTop - kBarHeight });
        m_webView->setScalesPageToFit(true);
        // With the page as its delegate, every navigation passes through
        // shouldStartLoadWithRequest, including the first load of m_address.
        m_webView->setDelegate(std::static_pointer_cast<PaymentPage>(shared_from_this()));
        view()->addSubview(m_webView);
        m_webView->loadRequest(m_address);
    }

    // An address that carries respCode ends the page and is not loaded. Every other address loads,
    // so a page address that already holds respCode would end the page at its first load.
    bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType) override
    {
        auto result = UPPayPlugin::resultOfReturnAddress(url);
        if (!result)
            return true;
        end(*result);
        return false;
    }

private:
    void end(const std::string& result)
    {
        // An empty m_onResult means end has already run, so "取消" and a return address arriving
        // together still give one result.
        if (!m_onResult)
            return;
        // The function is moved out and then cleared explicitly, because a moved-from
        // std::function is left in an unspecified state.
        auto onResult = std::move(m_onResult);
        m_onResult = nullptr;
        // Detaching the delegate keeps navigations that happen during the dismissal from calling
        // back.
        if (m_webView)
            m_webView->setDelegate({});
        // As the plug-in does, the result comes once the page has gone.
        dismissViewControllerAnimated(true, [onResult, result] { onResult(result); });
    }

    std::string m_address;
    std::function<void(const std::string&)> m_onResult;
    std::shared_ptr<WebView> m_webView;
};

// The page's address with the transaction number added to its query.
std::string paymentPageAddress(const std::string& page, const std::string& transactionNumber)
{
    // The tn field goes before any fragment. For example, "/pay.html?a=1#top" with 123 gives
    // "/pay.html?a=1&tn=123#top", and "/pay.html" gives "/pay.html?tn=123".
    auto fragment = page.find('#');
    std::string address = page.substr(0, fragment);
    address += address.find('?') == std::string::npos ? '?' : '&';
    address += "tn=" + percentEscapeUnreserved(transactionNumber);
    if (fragment != std::string::npos)
        address += page.substr(fragment);
    return address;
}

}

UPPayPlugin::State& UPPayPlugin::state()
{
    // The state is built on first use and shared by every start and test. resetForTests replaces
    // it whole, so ids restart from 1.
    static State state;
    return state;
}

bool UPPayPlugin::startPay(const std::string& transactionNumber, const std::string& mode,
    const std::shared_ptr<ViewController>& viewController, std::weak_ptr<UPPayPluginDelegate> delegate)
{
    // A refused start leaves no record and no pending entry.
    if (transactionNumber.empty() || !viewController)
        return false;
    auto& current = state();
    current.calls.push_back({ transactionNumber, mode, viewController, delegate });
    // The id is pre-incremented, so the first start gets 1. Ids only grow, so each pending entry
    // has its own.
    auto id = ++current.nextId;
    // The receiver stays weak, so a pending start does not keep it alive.
    current.pending.emplace_back(id, std::move(delegate));
    // A set result wins over the page setting. With both empty, the start only waits for
    // finishOldest, yet it still returns true.
    if (auto result = stand_ins::answerFor(stand_ins::kUnionPayResult); !result.empty()) {
        // Only the id is captured, so if a test has already finished this start, the later answer
        // finds nothing and does nothing.
        stand_ins::answerLater([id, result] { finish(id, result); });
    } else if (auto page = stand_ins::answerFor(stand_ins::kUnionPayPage); !page.empty()) {
        // Presenting over the topmost page also works when the caller is already showing another
        // page.
        viewController->topPresentedViewController()->presentViewController(
            std::make_shared<PaymentPage>(paymentPageAddress(page, transactionNumber),
                [id](const std::string& result) { finish(id, result); }),
            true);
    }
    return true;
}

std::optional<std::string> UPPayPlugin::resultOfReturnAddress(const std::string& url)
{
    auto query = url.find('?');
    if (query == std::string::npos)
        return std::nullopt;
    // The query runs from just after the first '?' to the next '#'. For example,
    // "x?a=1&respCode=cancel#f" gives "a=1&respCode=cancel", which yields "cancel".
    auto end = url.find('#', query);
    std::string_view fields(url.data() + query + 1, (end == std::string::npos ? url.size() : end) - query - 1);
    while (!fields.empty()) {
        auto amp = fields.find('&');
        auto field = fields.substr(0, amp);
        // A trailing or doubled '&' yields an empty field, which is skipped.
        fields = amp == std::string_view::npos ? std::string_view() : fields.substr(amp + 1);
        if (!field.starts_with("respCode="))
            continue;
        // The 9 is the length of "respCode=". The first respCode field decides, and an empty code
        // counts as "fail".
        auto code = field.substr(9);
        if (code == "00")
            return "success";
        if (code == "cancel")
            return "cancel";
        return "fail";
    }
    return std::nullopt;
}

bool UPPayPlugin::finishOldest(const std::string& result)
{
    // The front of the deque is the oldest start still pending. The answer is true even when that
    // start's receiver has gone.
    if (state().pending.empty())
        return false;
    finish(state().pending.front().first, result);
    return true;
}

void UPPayPlugin::finish(std::uint64_t id, const std::string& result)
{
    auto& pending = state().pending;
    auto call = std::find_if(pending.begin(), pending.end(), [id](const auto& entry) { return entry.first == id; });
    if (call == pending.end())
        return;
    // The receiver is locked and the entry erased before the call, so a receiver that starts
    // another payment inside UPPayPluginResult changes the deque without disturbing an iterator
    // still in use.
    auto receiver = call->second.lock();
    pending.erase(call);
    if (receiver)
        receiver->UPPayPluginResult(result);
}

}
