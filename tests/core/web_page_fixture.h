#pragma once

// What the tests of the in-app web pages share: the page-test world, web views that finish their loads by
// themselves, and a navigation stack with a base page at its root on the window.

#include "core/xBaseViewController.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/web_view.h"
#include "platform/ui/screen.h"
#include "support/page_test.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace test_support {

inline std::vector<std::shared_ptr<platform::ViewController>> stackOf(
    std::initializer_list<std::shared_ptr<platform::ViewController>> pages)
{
    return pages;
}

class WebPageTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        platform::WebView::setAutoFinish(true);
        root = std::make_shared<xBaseViewController>();
        nav = platform::NavigationController::create(root);
        nav->setNavigationBarHidden(true, false);
        window->setRootViewController(nav);
    }

    // Pushes the page, animated as the app does, and lets the push and the first load end.
    void open(const std::shared_ptr<platform::ViewController>& page)
    {
        nav->pushViewController(page, true);
        driver.drain();
        driver.advance(platform::ViewController::transitionDuration);
    }

    std::shared_ptr<xBaseViewController> root;
    std::shared_ptr<platform::NavigationController> nav;
};

}
