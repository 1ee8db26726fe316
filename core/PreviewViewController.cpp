/*
 * Drives the general web page. viewDidLoad builds a content view below the title bar holding a
 * non-scrolling scroll view, the web view and a progress indicator, then loads discountUrl if it
 * is a web address. The web view reports to a WebDelegate created in the constructor, which
 * forwards every call to this page. Navigation questions log the address, refuse commodity pages
 * and turn return pages into a deferred back action; a load start shows the indicator, and a
 * finish or failure hides it.
 */
#include "core/PreviewViewController.h"

#include "core/Navigator.h"
#include "core/SecretFields.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "core/WebAddress.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/tap.h"
#include "platform/ui/web_view.h"

#include <array>

using namespace platform;

namespace {

// Sent three times in the share dictionary: as content, default content and description.
const char* const kShareText = "品质生活 无微不至！--Pockabell";

// A commodity page inside the web content: the app does not follow it.
const char* const kCommodityPage = "tessaly/productdetail.html";

// Pages the payment and recharge flows return to when they are done.
constexpr std::array<const char*, 3> kReturnPages {
    "MicroPayment/Return",
    "api/payment/qelpay/recharge_return_url_back.aspx",
    "/ptw/index",
};

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

}

// Hands the web view's calls to the page while the page lives.
class PreviewViewController::WebDelegate final : public WebViewDelegate {
public:
    explicit WebDelegate(PreviewViewController& page)
        : m_page(page)
    {
    }

    bool shouldStartLoadWithRequest(WebView& webView, const std::string& url, WebViewNavigationType type) override
    {
        return m_page.shouldStartLoadWithRequest(webView, url, type);
    }
    void webViewDidStartLoad(WebView& webView) override { m_page.webViewDidStartLoad(webView); }
    void webViewDidFinishLoad(WebView& webView) override { m_page.webViewDidFinishLoad(webView); }
    void didFailLoadWithError(WebView& webView, const WebLoadError& error) override
    {
        m_page.didFailLoadWithError(webView, error);
    }

private:
    // The page owns this object, so it outlives every call.
    PreviewViewController& m_page;
};

// The delegate exists from construction on, so viewDidLoad can hand it to the web view at once.
PreviewViewController::PreviewViewController()
    : m_webDelegate(std::make_shared<WebDelegate>(*this))
{
}

PreviewViewController::~PreviewViewController() = default;

void PreviewViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("Pockabell");

    // The share URL must be set before the view loads; setting it afterwards adds no button.
    if (!m_shareUrl.empty())
        createShareButton();

    Rect screen = Screen::main().bounds();
    m_contentView = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    m_contentView->setBackgroundColor(theme::pageBackground);
    view()->addSubview(m_contentView);

    m_scroll = std::make_shared<ScrollView>(m_contentView->bounds());
    m_scroll->setBackgroundColor(Color::clear());
    m_scroll->setPagingEnabled(true);
    m_scroll->setScrollEnabled(false);
    if (Device::current().systemVersionNumber() >= 7)
        m_scroll->setAutomaticallyAdjustsInsets(false);
    m_contentView->addSubview(m_scroll);

    Rect scrollFrame = m_scroll->frame();
    m_webView = std::make_shared<WebView>(Rect { 0, 0, scrollFrame.width, scrollFrame.height });
    m_webView->setDataDetectorTypes(DataDetectorTypes::All);
    m_webView->setScalesPageToFit(true);
    m_webView->setDelegate(m_webDelegate);
    m_scroll->addSubview(m_webView);

    // The indicator lives in the content view rather than the whole view, so it covers the web
    // content while the title bar and its back arrow stay usable.
    m_loadingHud = ProgressHUD::forView(*m_contentView);
    m_contentView->addSubview(m_loadingHud);

    // Without a usable address the page stays blank.
    if (isWebAddress(discountUrl))
        m_webView->loadRequest(discountUrl);
}

void PreviewViewController::createShareButton()
{
    auto bar = titleBar();
    auto icon = std::make_shared<ImageView>(Rect { 274, 10, 21, 21 });
    icon->setImage(Image::named("ic_share.png"));
    icon->setBackgroundColor(Color::clear());
    bar->addSubview(icon);

    // A transparent 40-by-40 button over the 21-by-21 icon, both at x 274, gives a larger tap area
    // than the icon alone.
    auto button = std::make_shared<Button>(Rect { 274, 2, 40, 40 });
    onTap(*button, this, &PreviewViewController::onShare);
    bar->addSubview(button);
}

void PreviewViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
}

void PreviewViewController::viewDidDisappear(bool animated)
{
    xBaseViewController::viewDidDisappear(animated);
    postHudHidden();
}

bool PreviewViewController::shouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType)
{
    // Masking is installed before the address is written, and this runs for every navigation the
    // engine asks about, frames included.
    installSecretFieldMasking();
    SystemLog::shared().write("前端返回地址：-----" + SystemLog::clipped(url));

    // Commodity pages are checked first; they are refused and leave the page open.
    if (contains(url, kCommodityPage))
        return false;
    for (const char* page : kReturnPages) {
        if (!contains(url, page))
            continue;
        // The back action is deferred to the main loop's next turn through a weak pointer, so it
        // never runs inside the web view's own call, and a page that is already gone gets none.
        RunLoop::main().post([weak = weakSelf<PreviewViewController>()] {
            if (auto self = weak.lock())
                self->clickBackBtnDown();
        });
        // The return page itself never loads, and only the first matching entry posts a back
        // action.
        return false;
    }
    return true;
}

// The indicator follows the loads of the page itself: a frame's navigation, which the engine asks about
// too, starts none (or ends in the same turn).
void PreviewViewController::webViewDidStartLoad(WebView&)
{
    if (m_loadingHud)
        m_loadingHud->show(true);
}

void PreviewViewController::webViewDidFinishLoad(WebView&)
{
    if (m_loadingHud)
        m_loadingHud->hide(true);
}

void PreviewViewController::didFailLoadWithError(WebView&, const WebLoadError&)
{
    if (m_loadingHud)
        m_loadingHud->hide(true);
}

void PreviewViewController::clickBackBtnDown()
{
    auto nav = navigationControllerIfOnTop();
    // When no navigation controller comes back, the back action does nothing.
    if (!nav)
        return;
    if (m_isRechargePay) {
        if (auto account = Navigator::shared().lowest(*nav, Navigator::Landmark::ZorbAccount)) {
            auto& defaults = UserDefaults::standard();
            // The refresh flag is written and synchronized before popping back to the account
            // page.
            defaults.setString("refreshKelvaBi", "1");
            defaults.synchronize();
            nav->popToViewController(account, true);
            return;
        }
    }
    nav->popViewControllerAnimated(true);
}

Value PreviewViewController::shareContent() const
{
    const auto& store = UserSqlList::shareUserSqlList();
    // The title joins the store name and the activity name: store "A" with activity "B" gives
    // "A为您推荐！B".
    return Value::object({
        { "content", kShareText },
        { "defaultcontent", kShareText },
        { "image", "icon.png" },
        { "title", platform::format("%@为您推荐！%@", store.m_storeName, m_activityName) },
        { "url", m_shareUrl },
        { "description", kShareText },
        { "productId", "0" },
        { "isProudct", false },
        { "rebates", "0" },
    });
}

void PreviewViewController::onShare()
{
    UserSqlList::shareUserSqlList().shareData(shareContent(), self());
}
