/*
 * Builds a JSON product-list reply text by string concatenation, one row at a time. Every varying
 * field comes from a fixed-seed pseudo-random sequence, so equal row counts always yield the same
 * bytes. Rows are joined by ",\n" inside the ResultCode, Message and Data envelope.
 * makeProductReplyOfSize measures the average row length of a 200-row reply and scales the row
 * count to reach a target size.
 */
#pragma once

// A deterministic product-list reply as the server sends it: Chinese texts, nulls, raw tabs and line feeds
// inside strings, integers, decimals, booleans and nested lists. 200 rows come to about 100 KB.

#include <cstdint>
#include <string>

inline std::string makeProductReply(int rows)
{
    static const char* const kNames[] = {
        "新款夏季纯棉短袖T恤男士宽松圆领上衣",
        "韩版修身显瘦连衣裙女中长款雪纺裙",
        "进口坚果大礼包每日混合干果零食组合装",
        "儿童益智积木玩具套装大颗粒拼装",
        "不锈钢保温杯大容量男女学生便携水杯",
        "天然蚕丝面膜补水保湿提亮肤色二十片装",
    };
    static const char* const kDescriptions[] = {
        "面料：纯棉\t产地：广州\n洗涤方式：手洗，不可漂白\n温馨提示：颜色以实物为准，介意慎拍",
        "尺码：S/M/L/XL\t版型：修身\n适用季节：夏季\n发货时间：付款后48小时内发货",
        "净含量：1000g\t保质期：180天\n储存方法：请置于阴凉干燥处，开封后请尽快食用",
        "材质：ABS环保塑料\t适用年龄：3岁以上\n注意：内含小零件，请在成人监护下使用",
    };
    static const char* const kColors[] = { "白色", "黑色", "藏青色", "浅灰色", "酒红色" };
    static const char* const kSizes[] = { "S", "M", "L", "XL", "XXL" };
    static const char* const kBrands[] = { "\"优品\"生活馆", "森林小铺", "null", "童趣坊" };

    // The seed is local, so each call restarts the sequence and the output depends only on `rows`.
    std::uint32_t seed = 20150612u;
    // A 32-bit linear congruential step (unsigned overflow wraps mod 2^32); the low 8 bits are
    // dropped before reducing into [0, bound).
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    // Escapes double quotes only; one brand name holds quotes, and "null" becomes the string
    // "null", unlike the bare null picked when next(3) is 0.
    auto quoted = [](const char* text) {
        std::string out = "\"";
        for (const char* p = text; *p; ++p) {
            if (*p == '"')
                out += '\\';
            out += *p;
        }
        return out + "\"";
    };

    std::string out;
    // An estimate of about 560 bytes a row plus the envelope; if it falls short, the string just
    // grows.
    out.reserve(static_cast<std::size_t>(rows) * 560 + 200);
    out += "{\"ResultCode\":1000,\"Message\":\"操作成功\",\"TotalCount\":" + std::to_string(rows)
        + ",\n\"Data\":{\"pageIndex\":1,\"pageSize\":" + std::to_string(rows) + ",\"list\":[\n";
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            out += ",\n";
        // Cents fall in [990, 50989]; 1205 prints as Price 12.05 and MarketPrice 24.
        int cents = 990 + static_cast<int>(next(50000));
        out += "{\"ProductID\":" + std::to_string(100000 + row * 7);
        out += ",\"ProductName\":\"" + std::string(kNames[next(6)]) + " 第" + std::to_string(row + 1) + "款\"";
        out += ",\"Price\":" + std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
        out += ",\"MarketPrice\":" + std::to_string(cents / 50);
        out += ",\"Stock\":" + std::to_string(next(1000));
        // The sequence is consumed in this fixed order, and the ternary draws next(100000) only
        // for non-null counts; adding or moving a call changes every later value.
        out += ",\"SaleCount\":" + (next(4) == 0 ? std::string("null") : std::to_string(next(100000)));
        out += ",\"ImageUrl\":\"http://img.example.com/p/" + std::to_string(700000 + row) + ".jpg\"";
        out += ",\"Description\":\"" + std::string(kDescriptions[next(4)]) + "\"";
        out += ",\"BrandName\":" + (next(3) == 0 ? std::string("null") : quoted(kBrands[next(4)]));
        out += ",\"Tags\":[\"热卖\",\"包邮\"" + std::string(next(2) ? ",\"新品\"" : "") + "]";
        out += ",\"Specs\":[";
        int specs = 1 + static_cast<int>(next(3));
        for (int s = 0; s < specs; ++s) {
            if (s > 0)
                out += ",";
            out += "{\"Color\":\"" + std::string(kColors[next(5)]) + "\",\"Size\":\"" + kSizes[next(5)]
                + "\",\"Stock\":" + (next(5) == 0 ? std::string("null") : std::to_string(next(200))) + "}";
        }
        out += "]";
        out += ",\"IsOnSale\":" + std::string(next(2) ? "true" : "false");
        out += ",\"Rebate\":" + std::to_string(next(10)) + "." + std::to_string(next(100));
        out += ",\"CreateTime\":\"2015-06-" + std::to_string(10 + next(20)) + " 10:" + std::to_string(10 + next(50)) + ":30\"";
        out += ",\"Remark\":" + std::string(next(2) ? "null" : "\"\"") + "}";
    }
    out += "\n]}}";
    return out;
}

// The product reply grown to about `bytes` of text.
inline std::string makeProductReplyOfSize(std::size_t bytes)
{
    // Integer division: a target below one row's size gives 0 rows and an empty list.
    const std::size_t perRow = makeProductReply(200).size() / 200;
    return makeProductReply(static_cast<int>(bytes / perRow));
}
