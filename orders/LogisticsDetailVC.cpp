/*
 * Builds the logistics page: a web view fills the screen below the title bar, detects links and
 * other data, scales pages to fit, and loads urlStr once when the view loads.
 */
#include "orders/LogisticsDetailVC.h"

#include "core/UIHelpers.h"
#include "core/WebAddress.h"
#include "platform/ui/screen.h"
#include "platform/ui/web_view.h"

using namespace platform;

void LogisticsDetailVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("物流详情");
    Rect screen = Screen::main().bounds();
    m_webView = std::make_shared<WebView>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    m_webView->setDataDetectorTypes(DataDetectorTypes::All);
    m_webView->setScalesPageToFit(true);
    view()->addSubview(m_webView);
    // The address comes from the server: only a web address is opened.
    if (isWebAddress(urlStr))
        m_webView->loadRequest(urlStr);
}
