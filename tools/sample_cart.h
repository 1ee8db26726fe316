#pragma once

// The shopping cart of the sample server: its replies follow the changes the running app makes, so a
// count changed with "+" or a row deleted stays changed on the next list. The cart starts from the
// "CartList" of the GainCartList reply file and answers the six cart actions itself:
//
//   GainCartList               the rows as they stand
//   AddToShopCart              adds "Num" pieces of ("productId", "skuid"), a new row taken from the
//                              commodity's GetProductById reply file when the cart has none
//   ModifyPrpductNum           one more ("type" "add") or one less ("plus", never below 1) of
//                              ("productId", "Skuid"); answers with the new rows
//   SetPrpductNum              sets "num" pieces of ("productId", "Skuid")
//   ClearShopCartByProductId   removes the row whose id is "productid", with its gifts
//   ClearShopCart              removes every row
//
// Any other request gets no answer from here. The state lives as long as the server; it is safe to use
// from the server's threads.

#include "tools/loopback_server.h"

#include "platform/foundation/value.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace tools {

class SampleCart {
public:
    // `replies` is the reply folder; `base` replaces "${BASE}" in what is read from it.
    SampleCart(std::filesystem::path replies, std::string prefix = "/api/1.0/", std::string base = {});

    std::optional<LoopbackReply> handle(const LoopbackRequest& request);

    // The rows as they stand (tests).
    platform::Value rows();

private:
    void loadOnce();
    platform::Value readReplyData(const std::string& fileName) const;
    platform::Value* goodsRow(const std::string& productId, const std::string& skuId);
    void addGoods(const std::string& productId, const std::string& skuId, std::int64_t count);
    LoopbackReply listReply(const std::string& message) const;

    std::filesystem::path m_replies;
    std::string m_prefix;
    std::string m_base;
    std::mutex m_mutex;
    bool m_loaded { false };
    platform::Value m_rows;
    std::int64_t m_nextId { 1 };
};

}
