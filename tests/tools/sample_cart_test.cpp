/*
 * Drives a SampleCart over a temporary folder of reply files: a cart list and a product reply.
 * Each call posts a ShopCart action, and the test then reads the cart's rows in memory. Together
 * the calls add, set and change counts, append and merge rows, delete rows with their gifts, and
 * empty the cart. A path outside ShopCart is left unhandled.
 */
#include "tools/sample_cart.h"

#include "platform/foundation/readings.h"
#include "platform/foundation/value.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::Value;

namespace {

class SampleCartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("sample-cart-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Row 7002 is a gift (type 2) whose parentid is row 7001. "${BASE}" in the replies is
        // replaced with the base address given to the cart.
        write("ProductServer.ShopCart.GainCartList.json",
            R"({"ResultCode":1000,"Data":{"CartList":[{"id":7001,"type":1,"goodsid":1001,"skuid":50012,"goodsnum":2,"img_url":"${BASE}/a.jpg"},)"
            R"({"id":7002,"type":2,"parentid":7001,"goodsid":2101,"skuid":0,"goodsnum":1}]}})");
        write("ProductServer.Product.GetProductById.json",
            R"({"ResultCode":1000,"Data":{"ProductName":"四件套","SellPrice":"89.00","Image_300_300":"${BASE}/q.jpg","Postage":"8.00",)"
            R"("Skus":[{"Id":50014,"Price":"95.00","Color_Id":2,"Color_Title":"蓝色","Color_Basetitle":"颜色"}]}})");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    // Posts an action to the ShopCart path and parses the reply body. An unhandled request or an
    // unparsable body gives an empty Value.
    Value post(tools::SampleCart& cart, const std::string& action, tools::TextPairs fields)
    {
        tools::LoopbackRequest request;
        request.method = "POST";
        request.path = "/api/1.0/ProductServer/ShopCart/" + action;
        request.fields = std::move(fields);
        auto reply = cart.handle(request);
        return reply ? Value::parse(reply->body).value_or(Value()) : Value();
    }

    std::filesystem::path folder;
};

}

TEST_F(SampleCartTest, TheCartFollowsEveryChange)
{
    tools::SampleCart cart(folder, "/api/1.0/", "http://127.0.0.1:9");
    auto list = post(cart, "GainCartList", {});
    ASSERT_EQ(list["Data"]["CartList"].size(), 2u);
    EXPECT_EQ(list["Data"]["CartList"][0]["img_url"], Value("http://127.0.0.1:9/a.jpg"));

    // "add" raises row 7001's count from 2 to 3.
    post(cart, "ModifyPrpductNum", { { "productId", "1001" }, { "type", "add" }, { "Skuid", "50012" } });
    EXPECT_EQ(platform::integerValue(cart.rows()[0]["goodsnum"]), 3);
    post(cart, "SetPrpductNum", { { "productId", "1001" }, { "num", "1" }, { "Skuid", "50012" } });
    // After the count is set to 1, a "plus" request must leave it at 1.
    post(cart, "ModifyPrpductNum", { { "productId", "1001" }, { "type", "plus" }, { "Skuid", "50012" } });
    EXPECT_EQ(platform::integerValue(cart.rows()[0]["goodsnum"]), 1);

    // Sku 50014 is new for goods 1001, so a third row is appended. Its price and colour come from
    // the product reply, and its id is 7003, the next after 7002.
    auto added = post(cart, "AddToShopCart", { { "productId", "1001" }, { "skuid", "50014" }, { "Num", "2" } });
    EXPECT_EQ(added["Message"], Value("已成功加入购物车"));
    auto rows = cart.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]["currentPrice"], Value("95.00"));
    EXPECT_EQ(rows[2]["color_title"], Value("蓝色"));
    EXPECT_EQ(rows[2]["id"], Value(7003));
    // Adding the same goods and sku again merges into row 7003: 2 + 1 = 3.
    post(cart, "AddToShopCart", { { "productId", "1001" }, { "skuid", "50014" }, { "Num", "1" } });
    EXPECT_EQ(platform::integerValue(cart.rows()[2]["goodsnum"]), 3);

    // Deleting a goods row takes its gifts along.
    post(cart, "ClearShopCartByProductId", { { "productid", "7001" } });
    EXPECT_EQ(cart.rows().size(), 1u);
    post(cart, "ClearShopCart", {});
    EXPECT_EQ(cart.rows().size(), 0u);

    // A request outside the ShopCart path is not answered by the cart.
    tools::LoopbackRequest other;
    other.path = "/api/1.0/ProductServer/Product/GetProductById";
    EXPECT_FALSE(cart.handle(other));
}
