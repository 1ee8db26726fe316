#pragma once

// The order page tests' fixture: a logged-in owner with a session token, order rows as the order list
// receives them, and the failure replies every page must survive.

#include "support/page_test.h"

#include "core/UserSqlList.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace orders_test {

using platform::ScriptedReply;
using platform::Value;

inline constexpr const char* kNetworkText = "网络不太给力,请稍后重试～";

inline std::string reply(const Value& data, int code = 1000, const std::string& message = "")
{
    return Value::object({ { "ResultCode", code }, { "Message", message }, { "Data", data } }).dump();
}

inline Value orderRow(const std::string& orderNo, const std::string& product = "春季新款连衣裙")
{
    return Value::object({
        { "orderNo", orderNo },
        { "product", product },
        { "productImage_300_300", "" },
        { "productImage", "http://img.example/" + orderNo + ".jpg" },
        { "productId", "P" + orderNo },
        { "specs", "玫红 M" },
        { "productPrice", "59.90" },
        { "quantity", "2" },
        { "paymentid", "14" },
        { "isCanDrawback", "1" },
        { "isCanShow", "1" },
        { "orderStatusName", "退款中" },
        { "orderStatusUrl", "http://wuliu.example/" + orderNo },
        { "consignee", "王小贝" },
        { "phoneNumber", "13800138000" },
        { "deliveryAddress", "北京市东城区东四北大街107号" },
    });
}

// n rows numbered from `first`.
inline Value orderRows(int n, int first = 1)
{
    Value rows = Value::array();
    for (int i = 0; i < n; ++i)
        rows.push_back(orderRow("O" + std::to_string(first + i)));
    return rows;
}

// A reply that the page cannot use, with the alert text it must show ("" for none).
struct FailureCase {
    const char* what;
    ScriptedReply answer;
    std::string alert;
};

// The failures every reply handler meets; `refusal` is what a refusal with a Message shows.
inline std::vector<FailureCase> failureCases(const std::string& refusal = "无此订单")
{
    return {
        { "refused", ScriptedReply::text(reply("", 3001, refusal)), refusal },
        { "not JSON", ScriptedReply::text("<html>"), kNetworkText },
        { "HTTP 500", ScriptedReply::withStatus(500), kNetworkText },
        { "time-out", ScriptedReply::failure(platform::HttpError::timedOut()), kNetworkText },
        { "no connection", ScriptedReply::noConnection(), kNetworkText },
    };
}

// The names of the fields a page set, without the signed common fields that every request starts with.
inline std::vector<std::string> pageFields(const platform::ScriptedRequest& request)
{
    auto names = request.fieldNames();
    auto digest = std::find(names.begin(), names.end(), "digest");
    if (digest != names.end())
        names.erase(names.begin(), digest + 1);
    return names;
}

class OrdersTest : public test_support::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        UserSqlList::shareUserSqlList().m_token = "TOKEN1";
        platform::UserDefaults::standard().setBool("ISLOGIN", true);
    }

    // A stack with a bare root page and `page` pushed on it, the app's bar hidden.
    std::shared_ptr<platform::NavigationController> showPushed(const std::shared_ptr<platform::ViewController>& page)
    {
        auto nav = show(std::make_shared<platform::ViewController>());
        nav->setNavigationBarHidden(true, false);
        nav->pushViewController(page, false);
        driver.drain();
        return nav;
    }

    std::string alertMessage() const
    {
        auto alert = driver.topAlert();
        return alert ? alert->message() : std::string("<no alert>");
    }

    void closeAlerts()
    {
        platform::AlertView::resetForTests();
    }
};

}
