#pragma once

// The operator wallet's pay page: the wallet's web cashier in a web view. It watches the addresses the
// cashier opens: a failure address ends the page as not paid; a success address is not taken on trust, the
// page asks the server for the pay status instead, as it does when the user goes back. The result goes to
// the session store's m_bSuccessfulPayment and the user default "purzopay" = "1", and the page pops itself;
// the page that started the payment reads them when it appears again. While the cashier loads, a progress
// indicator covers the page's content below the title bar, so the back arrow answers at once.

#include "checkout/CheckoutPage.h"

#include <memory>
#include <string>

namespace platform {
class ProgressHUD;
class ScrollView;
class View;
class WebView;
class WebViewDelegate;
enum class WebViewNavigationType;
}

class PurzoPayViewController : public CheckoutPage {
public:
    static constexpr std::int64_t kPayStatusTag = 2700;
    static constexpr const char* kPayStatusAction = "OrderServer/Order/FlowOrdersPayStatus";

    PurzoPayViewController();
    ~PurzoPayViewController() override;

    // Inputs. discountUrl is loaded while the page is built, so it is set before the title.
    std::string discountUrl;
    std::string payflowid;
    bool isFromPurzo { false };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Back asks the server for the pay status (every caller opens the page from the wallet flow).
    void clickBackBtnDown() override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& info, const std::string& text) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    std::shared_ptr<platform::WebView> webView() const { return m_webView; }
    // Shown from an allowed navigation until its load finishes or fails.
    std::shared_ptr<platform::ProgressHUD> loadingHud() const { return m_loadingHud; }

private:
    class WebDelegate;
    friend class WebDelegate;
    bool shouldStartLoadWithRequest(const std::string& url);
    void loadStarted();
    void loadEnded();

    void sendRequestResultData();
    void jump_successed();
    void jump_failed();
    void backTojump();

    std::shared_ptr<WebDelegate> m_webDelegate;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::WebView> m_webView;
    std::shared_ptr<platform::ProgressHUD> m_loadingHud;
    bool m_finished { false };
};
