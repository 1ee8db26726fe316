#pragma once

// The logistics page: the carrier's tracking page for one order, in a web view under the title
// "物流详情". The caller sets urlStr and pushes the page. Only an absolute http or https address is loaded;
// anything else leaves the page empty.

#include "core/xBaseViewController.h"

#include <memory>
#include <string>

namespace platform {
class WebView;
}

class LogisticsDetailVC : public xBaseViewController {
public:
    std::string urlStr;

    void viewDidLoad() override;

    const std::shared_ptr<platform::WebView>& webView() const { return m_webView; }

private:
    std::shared_ptr<platform::WebView> m_webView;
};
