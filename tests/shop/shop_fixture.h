#pragma once

// What the seller-shop tests share: the container world of the core tests (a stored store, the container
// on the window), rows of goods and of the product library built by number, and the table of replies that
// every handler must survive.

#include "frame/container_fixture.h"
#include "platform/foundation/value.h"

#include <string>
#include <vector>

namespace test_support {

// A goods-list or library reply with `count` rows numbered from `first`.
inline std::string goodsReply(int count, int first = 1)
{
    platform::Array rows;
    for (int i = first; i < first + count; ++i) {
        rows.push_back(platform::Value::object({
            { "id", 1000 + i },
            { "productName", "商品" + std::to_string(i) },
            { "productPrice", 19.9 + i },
            { "rebates", 2.5 },
            { "productImage_300_300", "http://img.example/p" + std::to_string(i) + ".jpg" },
            { "productImage", "http://img.example/p" + std::to_string(i) + ".jpg" },
            { "previewUrl", "http://shop.example/p/" + std::to_string(i) },
            { "stock", 30 },
            { "sales", 7 },
            { "flage", i % 2 },
            { "superb", 3 },
        }));
    }
    return platform::Value::object({ { "ResultCode", 1000 }, { "Message", "" }, { "Data", platform::Value(rows) } })
        .dump();
}

// Replies that are not a usable success, with the alert each page shows for them.
struct BadReply {
    const char* name;
    platform::ScriptedReply reply;
    bool sessionExpired;
};

inline std::vector<BadReply> badReplies()
{
    return {
        { "not JSON", platform::ScriptedReply::text("<html>502</html>"), false },
        { "refused without Message", platform::ScriptedReply::text(R"({"ResultCode":2001})"), false },
        { "HTTP error", platform::ScriptedReply::withStatus(500), false },
        { "no connection", platform::ScriptedReply::noConnection(), false },
        { "time-out", platform::ScriptedReply::stall(), false },
        { "session expired", platform::ScriptedReply::text(R"({"ResultCode":1009,"Message":"登录超时"})"), true },
    };
}

}
