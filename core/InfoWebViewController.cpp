/*
 * Sets up a web page that loads the first usable candidate address and sends the back arrow
 * through the web history before closing. The web view's navigation questions go through an inner
 * delegate object that forwards them to the page.
 */
#include "core/InfoWebViewController.h"

#include "core/Navigator.h"
#include "core/WebAddress.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/web_view.h"

using namespace platform;

// Hands the web view's calls to the page while the page lives.
class InfoWebViewController::WebDelegate final : public WebViewDelegate {
public:
    explicit WebDelegate(InfoWebViewController& page)
        : m_page(page)
    {
    }

    bool shouldStartLoadWithRequest(WebView& webView, const std::string& url, WebViewNavigationType type) override
    {
        return m_page.shouldStartLoadWithRequest(webView, url, type);
    }

private:
    // The page owns this object, so it outlives every call.
    InfoWebViewController& m_page;
};

InfoWebViewController::InfoWebViewController()
    : m_webDelegate(std::make_shared<WebDelegate>(*this))
{
}

InfoWebViewController::~InfoWebViewController() = default;

void InfoWebViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    createBar();

    Rect screen = Screen::main().bounds();
    // From system version 7 the view starts below the whole top area, before that below the title
    // bar only; its height subtracts the top area in both cases.
    double top = Device::current().systemVersionNumber() >= 7 ? kTopAreaHeight : kTitleBarHeight;
    m_webView = std::make_shared<WebView>(Rect { 0, top, screen.width, screen.height - kTopAreaHeight });
    m_webView->setDelegate(m_webDelegate);
    view()->addSubview(m_webView);

    // With no usable address the page stays blank.
    if (auto address = chosenAddress(); !address.empty())
        m_webView->loadRequest(address);
}

void InfoWebViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
}

void InfoWebViewController::createBar()
{
    setTitleName("Pockabell");
}

std::string InfoWebViewController::chosenAddress() const
{
    // Candidates are tried in this order; an earlier usable one wins even when a later one is also
    // usable.
    for (auto* candidate : { &bannerUrl, &preUrl, &discountUrl }) {
        if (isWebAddress(*candidate))
            return *candidate;
    }
    return {};
}

bool InfoWebViewController::shouldStartLoadWithRequest(WebView&, const std::string&, WebViewNavigationType)
{
    return true;
}

void InfoWebViewController::clickBackBtnDown()
{
    // The arrow steps back through the web history first; only with no page left to go back to
    // does the page close.
    if (m_webView && m_webView->canGoBack()) {
        m_webView->goBack();
        return;
    }

    // Leaving: the goods-choosing pages reload when they appear next.
    auto& defaults = UserDefaults::standard();
    // The flag is written before any closing path, including the case where there is no navigation
    // controller to pop.
    defaults.setString("is_add", "1");
    defaults.synchronize();

    if (isDismiss) {
        dismissViewControllerAnimated(true);
        return;
    }
    auto nav = navigationControllerIfOnTop();
    // With no navigation controller the arrow does nothing beyond setting the flag.
    if (!nav)
        return;
    if (auto detail = Navigator::shared().lowest(*nav, Navigator::Landmark::CommodityDetail))
        nav->popToViewController(detail, true);
    else
        nav->popViewControllerAnimated(true);
}
