#pragma once

#include "core/xBaseViewController.h"

#include <memory>
#include <string>

namespace platform {
class WebView;
class WebViewDelegate;
enum class WebViewNavigationType;
}

// The banner and information page: a web page titled "Pockabell" that loads the first usable of three
// candidate addresses. Its back arrow first steps back through the pages visited inside it; with no page
// left to go back to it tells the shop's goods-choosing pages to reload ("is_add" = "1") and closes:
// dismissed when it was presented modally (isDismiss), else popped back to the lowest commodity detail
// page on the navigation stack, or popped by itself when there is none.
//
// Only an absolute http or https address with a host is loaded; with none among the candidates the page
// stays blank. The page sends no server request.
class InfoWebViewController : public xBaseViewController {
public:
    InfoWebViewController();
    ~InfoWebViewController() override;

    // Inputs, set before the page is shown. The address loaded is the first of bannerUrl, preUrl and
    // discountUrl that is a web address.
    std::string bannerUrl;
    std::string preUrl;
    std::string discountUrl;
    // The page was presented modally: closing dismisses it.
    bool isDismiss { false };
    // Kept for the callers that set them; the page has no right-hand button and does not read them.
    bool isHideRightBtn { false };
    std::string m_productId;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void clickBackBtnDown() override;

    // Sets the title "Pockabell".
    void createBar();

    // The address chosen from the three candidates; empty when none is usable.
    std::string chosenAddress() const;

    // The web view; null before the view is loaded.
    const std::shared_ptr<platform::WebView>& webView() const { return m_webView; }

    // The web view's delegate: every navigation is allowed; nothing shows on start, finish or failure.
    bool shouldStartLoadWithRequest(platform::WebView& webView, const std::string& url,
        platform::WebViewNavigationType type);

private:
    class WebDelegate;

    std::shared_ptr<platform::WebView> m_webView;
    std::shared_ptr<WebDelegate> m_webDelegate;
};
