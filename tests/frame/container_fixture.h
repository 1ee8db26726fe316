#pragma once

// What the tests of the main container and its menu, Mine page and start picture share: the page-test
// world with a stored store (name, logo, shop address), the container at the root of a navigation stack on
// the window, and its version check answered as the test says.

#include "frame/MyShop_1_ViewController.h"
#include "core/UserSqlList.h"
#include "platform/ui/screen.h"
#include "support/page_test.h"

#include <memory>
#include <string>

namespace test_support {

inline constexpr const char* kVersionAction = "SoapApiServer/Version/CheckVersionForIos";
inline constexpr const char* kBalanceAction = "PayServer/ZorbPay/GetCurrentZorbBalance";
inline constexpr const char* kNoNewVersion = R"({"ResultCode":1000,"Message":"","Data":{"status":"0"}})";

class ContainerTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        auto& store = UserSqlList::shareUserSqlList();
        store.m_token = "tok-1";
        store.m_storeName = "小贝的店";
        store.m_storeLogo = "http://img.example/logo.png";
        store.m_storeUrl = "http://shop.example/s/1001";
        store.m_weNumber = "xiaobei88";
        store.m_themeId = 3;
        // The storefront tabs load their banners, activities and categories when the container opens: empty
        // successes, so no network alert covers the page under test.
        transport->setDefaultReply(ScriptedReply::text(R"({"ResultCode":1000,"Data":[]})"));
        // The store tab loads its goods when it is first shown: an empty shop, so no alert covers the tabs.
        transport->setReply("ProductServer/Product/GetStoreProductList",
            ScriptedReply::text(R"({"ResultCode":1000,"Message":"","Data":[]})"));
    }

    // Shows a new container, its version check answered with `versionReply` (a stalled check waits).
    std::shared_ptr<MyShop_1_ViewController> open(ScriptedReply versionReply = ScriptedReply::text(kNoNewVersion))
    {
        transport->setReply(kVersionAction, std::move(versionReply));
        container = std::make_shared<MyShop_1_ViewController>();
        nav = show(container);
        // As the app shows it: the container draws its own bar.
        nav->setNavigationBarHidden(true, false);
        driver.drain();
        return container;
    }

    // Lets a push (or pop) and its transition end.
    void settle()
    {
        driver.drain();
        driver.advance(platform::ViewController::transitionDuration);
        driver.drain();
    }

    std::string titleText() const
    {
        return platform::TestDriver::text(*container->view()->viewWithTag(MyShop_1_ViewController::kTitleTag)).value_or("");
    }

    std::shared_ptr<MyShop_1_ViewController> container;
    std::shared_ptr<platform::NavigationController> nav;
};

}
