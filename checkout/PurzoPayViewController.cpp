/*
 * Hosts the wallet's web cashier in a web view and turns the addresses it opens into a pay result.
 * The WebDelegate forwards the engine's questions and load events to the page's private hooks.
 * shouldStartLoadWithRequest either lets a navigation through, or stops it and starts either the
 * server status check or the failure road; back also starts the status check when isFromPurzo is
 * set. jump_successed, jump_failed and netRequestFailed set m_finished and pop the page, so
 * cashier addresses that arrive later start nothing.
 */
#include "checkout/PurzoPayViewController.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "core/WebAddress.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/web_view.h"

using namespace platform;

namespace {

const char* const kSuccessParts[] = { "paysuccees/succeed", "payment/vexpay/return_url" };
const char* const kFailureParts[] = { "payfailurer/failed", "/ptw/index" };
const char* const kCommodityPage = "tessaly/productdetail.html";

bool containsAny(const std::string& url, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        if (url.find(part) != std::string::npos)
            return true;
    return false;
}

}

// The web view holds this adapter, and each callback forwards to a private hook of the page, which
// the adapter reaches as a friend.
class PurzoPayViewController::WebDelegate final : public WebViewDelegate {
public:
    explicit WebDelegate(PurzoPayViewController& page)
        : m_page(page)
    {
    }
    bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType) override
    {
        return m_page.shouldStartLoadWithRequest(url);
    }
    void webViewDidStartLoad(WebView&) override { m_page.loadStarted(); }
    void webViewDidFinishLoad(WebView&) override { m_page.loadEnded(); }
    void didFailLoadWithError(WebView&, const WebLoadError& error) override
    {
        // The description can carry the address the page went to.
        SystemLog::shared().write(SystemLog::clipped(error.description));
        // A failed load ends the indicator just as a finished one does, so the indicator never
        // stays up over the page.
        m_page.loadEnded();
    }

private:
    // The page owns this object, so it outlives every call.
    PurzoPayViewController& m_page;
};

PurzoPayViewController::PurzoPayViewController()
    : m_webDelegate(std::make_shared<WebDelegate>(*this))
{
}

PurzoPayViewController::~PurzoPayViewController()
{
    // Detaching the delegate stops a web view that outlives the page from calling a WebDelegate
    // whose page reference would then dangle.
    if (m_webView)
        m_webView->setDelegate({});
}

void PurzoPayViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("Pockabell");

    Rect screen = Screen::main().bounds();
    // The content view starts below the title area, so the loading indicator added to it leaves
    // the back arrow uncovered.
    m_contentView = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    m_contentView->setBackgroundColor(theme::pageBackground);
    view()->addSubview(m_contentView);

    m_scroll = std::make_shared<ScrollView>(m_contentView->bounds());
    m_scroll->setPagingEnabled(true);
    m_scroll->setScrollEnabled(false);
    if (Device::current().systemVersionNumber() >= 7)
        m_scroll->setAutomaticallyAdjustsInsets(false);
    m_contentView->addSubview(m_scroll);

    m_webView = std::make_shared<WebView>(m_scroll->bounds());
    m_webView->setDataDetectorTypes(DataDetectorTypes::All);
    m_webView->setDelegate(m_webDelegate);
    m_scroll->addSubview(m_webView);

    m_loadingHud = ProgressHUD::forView(*m_contentView);
    m_contentView->addSubview(m_loadingHud);

    // The cashier's address comes from the server: only an absolute web address is loaded.
    if (isWebAddress(discountUrl))
        m_webView->loadRequest(discountUrl);
}

void PurzoPayViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // Hides the status-request indicator whenever the page comes back or leaves, so an indicator
    // left by an unanswered request does not stay on screen.
    postHudHidden();
}

void PurzoPayViewController::viewDidDisappear(bool animated)
{
    xBaseViewController::viewDidDisappear(animated);
    postHudHidden();
}

bool PurzoPayViewController::shouldStartLoadWithRequest(const std::string& url)
{
    SystemLog::shared().write("前端返回地址：-----" + SystemLog::clipped(url));
    // Success and failure addresses are never loaded, because the method returns false for them.
    // The guard means that once a request is running or the page has finished, a repeated or late
    // address starts no second request or ending.
    if (containsAny(url, { kSuccessParts[0], kSuccessParts[1] })) {
        // Anyone can open such an address; the server's pay status decides.
        if (!runningRequest() && !m_finished)
            sendRequestResultData();
        return false;
    }
    if (containsAny(url, { kFailureParts[0], kFailureParts[1] })) {
        if (!runningRequest() && !m_finished)
            jump_failed();
        return false;
    }
    // The commodity detail page is blocked and nothing else happens; every other address loads.
    if (url.find(kCommodityPage) != std::string::npos)
        return false;
    return true;
}

// The indicator follows the loads of the page itself: a frame's navigation, which the engine asks about
// too, starts none (or ends in the same turn).
void PurzoPayViewController::loadStarted()
{
    if (m_loadingHud)
        m_loadingHud->show(true);
}

void PurzoPayViewController::loadEnded()
{
    if (m_loadingHud)
        m_loadingHud->hide(true);
}

void PurzoPayViewController::clickBackBtnDown()
{
    if (!isFromPurzo) {
        xBaseViewController::clickBackBtnDown();
        return;
    }
    // Back from the wallet flow does not leave at once: the page leaves when the status reply, or
    // its failure, arrives.
    sendRequestResultData();
}

void PurzoPayViewController::sendRequestResultData()
{
    postHudShow();
    Value params = withSessionToken(Value::object({
        { "payflowid", payflowid },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kPayStatusAction, params), kPayStatusTag);
}

void PurzoPayViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    auto reply = endedReply(request, text, kOpening);
    if (reply.sessionExpired())
        return;
    if (!reply.succeeded() || request.tag != kPayStatusTag)
        return;
    // Only a reply whose data reads as the number 1 counts as paid. For example, "1" goes to
    // jump_successed, while "0" or any other value goes to jump_failed. An unsuccessful reply, or
    // one with another tag, leaves the page where it is.
    if (intValue(stringOrEmpty(reply.data())) == 1)
        jump_successed();
    else
        jump_failed();
}

void PurzoPayViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error)
{
    // Ends the request before hiding the indicator; the outcome in the session store keeps
    // whatever value it had.
    requestEnded(request);
    SystemLog::shared().write("---" + error.localizedDescription);
    postHudHidden();
    // Closed without a result: the waiting page shows nothing.
    m_finished = true;
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}

void PurzoPayViewController::jump_successed()
{
    UserSqlList::shareUserSqlList().m_bSuccessfulPayment = true;
    backTojump();
}

void PurzoPayViewController::jump_failed()
{
    UserSqlList::shareUserSqlList().m_bSuccessfulPayment = false;
    backTojump();
}

void PurzoPayViewController::backTojump()
{
    m_finished = true;
    auto& defaults = UserDefaults::standard();
    // The starting page reads this flag, together with m_bSuccessfulPayment, when it appears
    // again; synchronize writes the flag out before the pop.
    defaults.setString("purzopay", "1");
    defaults.synchronize();
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}
