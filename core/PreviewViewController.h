#pragma once

#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"

#include <memory>
#include <string>

namespace platform {
class ProgressHUD;
class ScrollView;
class View;
class WebView;
struct WebLoadError;
enum class WebViewNavigationType;
}

// The general web page, titled "Pockabell": it loads one address, can offer a share button, and closes
// itself when the web content reaches a payment or recharge return page. In recharge mode its back
// action returns to the currency account page (asking it to refresh its balance) instead of popping.
//
// Only an absolute http or https address with a host is loaded; otherwise the page stays blank. Every
// address the content navigates to is written to the system log (with secret values masked). While a
// page loads a progress indicator covers the content, below the title bar: the back arrow leaves at once.
class PreviewViewController : public xBaseViewController {
public:
    PreviewViewController();
    ~PreviewViewController() override;

    // Inputs, set before the page is shown.
    std::string discountUrl;      // the address loaded
    std::string m_shareUrl;       // shared by the share button; a non-empty value shows the button
    std::string m_activityName;   // the activity's name in the share title
    bool m_isRechargePay { false };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Recharge mode: back to the lowest currency account page on the stack, which is told to refresh
    // ("refreshKelvaBi" = "1"); without one, and out of recharge mode, the page pops.
    void clickBackBtnDown() override;

    // The share button's action.
    void onShare();
    // What the share button shares: the share sheet's dictionary for this page's activity.
    platform::Value shareContent() const;

    // The views; null before the view is loaded.
    const std::shared_ptr<platform::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<platform::ScrollView>& my_scroll() const { return m_scroll; }
    const std::shared_ptr<platform::WebView>& webView() const { return m_webView; }
    // Shown from an allowed navigation until its load finishes or fails.
    const std::shared_ptr<platform::ProgressHUD>& loadingHud() const { return m_loadingHud; }

    // The web view's delegate. A navigation to a commodity page of the web content is refused; one to a
    // payment or recharge return page is refused and closes the page through its back action, on the
    // loop's next turn (never in the middle of a push or of the web view's own call).
    bool shouldStartLoadWithRequest(platform::WebView& webView, const std::string& url,
        platform::WebViewNavigationType type);
    void webViewDidStartLoad(platform::WebView& webView);
    void webViewDidFinishLoad(platform::WebView& webView);
    void didFailLoadWithError(platform::WebView& webView, const platform::WebLoadError& error);

private:
    class WebDelegate;

    void createShareButton();

    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::WebView> m_webView;
    std::shared_ptr<platform::ProgressHUD> m_loadingHud;
    std::shared_ptr<WebDelegate> m_webDelegate;
};
