/*
 * Serves the sample server's cart actions from one in-memory list of rows, seeded once from the
 * GainCartList reply file and changed by later requests. handle() matches the path, takes the
 * mutex and loads the rows on first use. It then dispatches on the action name; the helpers it
 * calls read reply files, find goods rows, add rows and build list replies. Every helper expects
 * that lock to be held and the rows loaded. Row ids come from m_nextId, which starts past the
 * largest id seen in the file.
 */
#include "tools/sample_cart.h"

#include "platform/foundation/readings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

using platform::Value;

namespace tools {

namespace {

// Joined after the configurable prefix, e.g. "/api/1.0/" gives "/api/1.0/ProductServer/ShopCart/".
constexpr const char* kCart = "ProductServer/ShopCart/";

// A field the request lacks reads as an empty string, so lookups and number parsing below never
// see a missing value.
std::string field(const LoopbackRequest& request, std::string_view name)
{
    return request.field(name).value_or("");
}

// A success reply without the cart list, with an empty "Data".
LoopbackReply messageReply(const std::string& message)
{
    return LoopbackReply::text(Value::object({ { "ResultCode", 1000 }, { "Message", message }, { "Data", "" } }).dump());
}

}

SampleCart::SampleCart(std::filesystem::path replies, std::string prefix, std::string base)
    : m_replies(std::move(replies))
    , m_prefix(std::move(prefix))
    , m_base(std::move(base))
{
}

// Returns a null Value when the file cannot be opened or does not parse, and otherwise only the
// "Data" member of the reply.
Value SampleCart::readReplyData(const std::string& fileName) const
{
    std::ifstream in(m_replies / fileName, std::ios::binary);
    if (!in)
        return {};
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    // The 7 is the length of "${BASE}"; the search resumes after the inserted text, so a base that
    // itself contains the token is not expanded again.
    for (std::size_t at = 0; (at = body.find("${BASE}", at)) != std::string::npos; at += m_base.size())
        body.replace(at, 7, m_base);
    auto parsed = Value::parse(body);
    return parsed ? (*parsed)["Data"] : Value();
}

void SampleCart::loadOnce()
{
    if (m_loaded)
        return;
    // Set before reading, so a missing or broken list file is not retried on later requests and
    // the cart simply starts empty.
    m_loaded = true;
    Value data = readReplyData(replyFileName("ProductServer/ShopCart/GainCartList"));
    // Anything other than an array under "CartList" gives an empty cart.
    m_rows = data["CartList"].isArray() ? data["CartList"] : Value::array();
    for (const auto& row : m_rows.asArray())
        m_nextId = std::max(m_nextId, platform::integerValue(row["id"]) + 1);
}

Value SampleCart::rows()
{
    std::lock_guard lock(m_mutex);
    loadOnce();
    return m_rows;
}

// Rows of type 2 never match. The returned pointer points into m_rows, so callers use it at once,
// before any row is added or removed.
Value* SampleCart::goodsRow(const std::string& productId, const std::string& skuId)
{
    for (auto& row : m_rows.makeArray()) {
        if (platform::integerValue(row["type"]) != 2 && platform::stringOrEmpty(row["goodsid"]) == productId
            && platform::stringOrEmpty(row["skuid"]) == skuId)
            return &row;
    }
    return nullptr;
}

void SampleCart::addGoods(const std::string& productId, const std::string& skuId, std::int64_t count)
{
    // The same product and sku already in the cart only gets its count raised, so no duplicate row
    // is made.
    if (Value* row = goodsRow(productId, skuId)) {
        row->set("goodsnum", platform::integerValue((*row)["goodsnum"]) + count);
        return;
    }
    // The reply file for this product id is preferred; the generic GetProductById file is the
    // fallback for products without one.
    Value product = readReplyData("ProductServer.Product.GetProductById@id=" + productId + ".json");
    if (!product.isObject())
        product = readReplyData(replyFileName("ProductServer/Product/GetProductById"));
    Value sku;
    if (product["Skus"].isArray()) {
        for (const auto& option : product["Skus"].asArray()) {
            // Without a break, the last sku whose Id matches is the one used.
            if (platform::stringOrEmpty(option["Id"]) == skuId)
                sku = option;
        }
    }
    // The sku's price wins; the product's SellPrice is used when no sku matched.
    std::string price = platform::stringOrEmpty(sku.isObject() ? sku["Price"] : product["SellPrice"]);
    m_rows.push_back(Value::object({
        { "id", m_nextId++ },
        { "type", 1 },
        { "parentid", 0 },
        { "goodsid", productId },
        { "skuid", skuId },
        { "title", platform::stringOrEmpty(product["ProductName"]) },
        { "img_url", platform::stringOrEmpty(product["Image_300_300"]) },
        { "currentPrice", price },
        { "goodsnum", count },
        { "color_id", sku["Color_Id"].isNull() ? Value(0) : sku["Color_Id"] },
        { "color_basetitle", platform::stringOrEmpty(sku["Color_Basetitle"]) },
        { "color_title", platform::stringOrEmpty(sku["Color_Title"]) },
        { "unit_id", sku["Unit_Id"].isNull() ? Value(0) : sku["Unit_Id"] },
        { "unit_basetitle", platform::stringOrEmpty(sku["Unit_Basetitle"]) },
        { "unit_title", platform::stringOrEmpty(sku["Unit_Title"]) },
        { "fromid", "" },
        { "fromtype", "" },
        { "warehouse_id", "1" },
        { "postage", platform::doubleValue(product["Postage"]) },
    }));
}

LoopbackReply SampleCart::listReply(const std::string& message) const
{
    return LoopbackReply::text(Value::object({
        { "ResultCode", 1000 },
        { "Message", message },
        { "Data", Value::object({ { "CartList", m_rows } }) },
    }).dump());
}

std::optional<LoopbackReply> SampleCart::handle(const LoopbackRequest& request)
{
    std::string cart = m_prefix + kCart;
    if (!request.path.starts_with(cart))
        return std::nullopt;
    std::string action = request.path.substr(cart.size());
    // The lock spans the whole dispatch, so one request's read-modify-write of a row cannot
    // interleave with another's.
    std::lock_guard lock(m_mutex);
    loadOnce();

    if (action == "GainCartList")
        return listReply("");
    if (action == "AddToShopCart") {
        // A missing, zero or negative "Num" still adds one piece.
        std::int64_t count = std::max<std::int64_t>(1, platform::integerValue(field(request, "Num")));
        // The lower-case "skuid" field is used here, while the count actions read "Skuid".
        addGoods(field(request, "productId"), field(request, "skuid"), count);
        return listReply("已成功加入购物车");
    }
    if (action == "ModifyPrpductNum") {
        if (Value* row = goodsRow(field(request, "productId"), field(request, "Skuid"))) {
            // Any "type" other than "add" takes one away; from 1 that gives 0, which is then
            // raised back to 1.
            std::int64_t count = platform::integerValue((*row)["goodsnum"]) + (field(request, "type") == "add" ? 1 : -1);
            row->set("goodsnum", std::max<std::int64_t>(1, count));
        }
        // An unknown product still gets the current list back.
        return listReply("修改成功");
    }
    if (action == "SetPrpductNum") {
        std::int64_t count = platform::integerValue(field(request, "num"));
        // A count below 1 is refused with code 2001 and the rows are left unchanged.
        if (count < 1)
            return LoopbackReply::text(R"({"ResultCode":2001,"Message":"数量不正确","Data":""})");
        if (Value* row = goodsRow(field(request, "productId"), field(request, "Skuid")))
            row->set("goodsnum", count);
        // Unlike the other count action, this answers without the rows.
        return messageReply("修改成功");
    }
    if (action == "ClearShopCartByProductId") {
        std::string id = field(request, "productid");
        auto& rows = m_rows.makeArray();
        // Rows whose own id or parentid reads as the given string are removed, so rows hung under
        // a removed row go with it.
        erase_if(rows, [&](const Value& row) {
            return platform::stringOrEmpty(row["id"]) == id || platform::stringOrEmpty(row["parentid"]) == id;
        });
        return messageReply("删除成功");
    }
    if (action == "ClearShopCart") {
        m_rows = Value::array();
        return messageReply("购物车已清空");
    }
    return std::nullopt;
}

}
