/*
 * Tests how server reply text becomes a value and an envelope of result code, total count and
 * message. Numbers and digit strings both count. Missing or null fields, non-object text and
 * non-JSON text give zero and empty. Out-of-range numbers saturate, fractions are dropped and a
 * leading byte-order mark is skipped. Reply strings may hold raw control characters, null in any
 * letter case becomes an empty string, and text ends at its first zero character.
 */
#include "core/ServerReply.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::Value;

TEST(ServerReplyTest, ReadsTheEnvelope)
{
    struct Case {
        std::string text;
        std::int64_t code;
        std::int64_t totalCount;
        std::string message;
    };
    // A code of "abc" is not a number, so it falls to 0, the same as a missing ResultCode. A
    // top-level array is not an envelope at all.
    const std::vector<Case> cases {
        { R"({"ResultCode":1000,"TotalCount":"12","Data":[]})", 1000, 12, "" },
        { R"({"ResultCode":"1009","Message":"登录超时"})", 1009, 0, "登录超时" },
        { R"({"ResultCode":"abc"})", 0, 0, "" },
        { R"({"Message":"no code"})", 0, 0, "no code" },
        { "not json at all", 0, 0, "" },
        { "", 0, 0, "" },
        { R"([1000])", 0, 0, "" },
        { R"({"ResultCode":1000,"TotalCount":null,"Message":null})", 1000, 0, "" },
        // Numbers beyond the range saturate; a byte-order mark before the reply is skipped.
        { R"({"ResultCode":1000,"TotalCount":1e21})", 1000, INT64_MAX, "" },
        { R"({"ResultCode":1000,"TotalCount":-1e400})", 1000, INT64_MIN, "" },
        { R"({"ResultCode":1000,"TotalCount":"99999999999999999999"})", 1000, INT64_MAX, "" },
        { R"({"ResultCode":1000,"TotalCount":12.9})", 1000, 12, "" },
        { "\xEF\xBB\xBF{\"ResultCode\":1009}", 1009, 0, "" },
    };
    for (const auto& c : cases) {
        auto reply = ServerReply::fromText(c.text);
        EXPECT_EQ(reply.code, c.code) << c.text;
        EXPECT_EQ(reply.totalCount(), c.totalCount) << c.text;
        EXPECT_EQ(reply.message(), c.message) << c.text;
    }
}

TEST(ServerReplyTest, RawControlCharactersInsideStringsAreKept)
{
    // Raw newline, tab and CR inside a string are not strict JSON, but the parser accepts them and
    // keeps them as given.
    auto reply = parseReplyText("{\"ResultCode\":1000,\"Data\":{\"desc\":\"第一行\n第二行\tTab\r\"}}");
    EXPECT_EQ(resultCode(reply), 1000);
    EXPECT_EQ(reply["Data"]["desc"].asString(), "第一行\n第二行\tTab\r");
}

TEST(ServerReplyTest, NullsBecomeEmptyTextsAndTextValuesStayUntouched)
{
    // NULL and Null are taken like null. The word inside the "name" string shows that only bare
    // tokens change, never text values.
    auto reply = parseReplyText(
        R"({"ResultCode":1000,"Data":{"a":null,"b":NULL,"c":Null,"list":[null,1],"name":"Nullarbor annulled NULL"}})");
    ASSERT_TRUE(reply.isObject());
    const auto& data = reply["Data"];
    for (const char* key : { "a", "b", "c" }) {
        EXPECT_TRUE(data[key].isString()) << key;
        EXPECT_EQ(data[key].asString(), "") << key;
    }
    EXPECT_EQ(data["list"][0].asString(), "");
    EXPECT_EQ(data["name"].asString(), "Nullarbor annulled NULL");
}

TEST(ServerReplyTest, RepliesSpreadOverSeveralLinesParse)
{
    auto reply = parseReplyText("{\n\t\"ResultCode\" : 1000,\r\n\t\"Data\" : [\n\t\t{\"id\": 1}\n\t]\n}\n");
    EXPECT_EQ(resultCode(reply), 1000);
    EXPECT_EQ(reply["Data"][0]["id"].asInteger(), 1);
}

TEST(ServerReplyTest, TheTextEndsAtAZeroCharacter)
{
    std::string text("{\"ResultCode\":1000}\0garbage", 27);
    EXPECT_EQ(resultCode(parseReplyText(text)), 1000);
    // A zero character first leaves empty text, which parses to a null value rather than an
    // object.
    EXPECT_TRUE(parseReplyText(std::string("\0{}", 3)).isNull());
}
