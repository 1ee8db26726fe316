/*
 * Tests platform::Value, a JSON-like tree of null, bool, integer, double, text, array and object
 * values, along with the strict parser Value::parse and the more forgiving parseLenient. The
 * building tests show that reads through missing members or values of the wrong kind give null
 * instead of failing, that objects keep insertion order, that copies are deep, and that equality
 * matches integers and doubles by value. The dump tests cover output with and without indentation.
 * The parsing tests cover accepted and rejected text, bounded nesting and saturation of huge
 * numbers, plus the lenient extras: raw control characters in strings, null literals in any case
 * read as empty text, lone surrogates and a leading byte order mark. The ValueArena tests check
 * that trees read from text, whose nodes share storage and whose rows with equal keys share one
 * key list, read, write, copy and change exactly like built trees.
 */
#include "platform/foundation/value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using namespace std::string_literals;

namespace platform {
// gtest finds PrintTo by argument-dependent lookup in Value's namespace, so failed comparisons
// print the value as JSON instead of raw bytes.
inline void PrintTo(const Value& value, std::ostream* out)
{
    *out << value.dump();
}
}

namespace {

// Parses in the chosen mode and records a failure if the text does not parse, returning null in
// that case so the test can go on and fail on its later checks.
Value parsedOrFail(std::string_view text, bool lenient)
{
    auto value = lenient ? parseLenient(text) : Value::parse(text);
    EXPECT_TRUE(value.has_value()) << "did not parse: " << text;
    return value ? *value : Value();
}

// Builds depth opening brackets followed by as many closing ones; nested(3) gives "[[[]]]", an
// array nested three levels deep.
std::string nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

}

// ---- building and access ----

TEST(Value, ReadingChainsNeverFailAndGiveNull)
{
    // Const indexing with a missing key, an index past the end, a key on a text, or an index on an
    // object each gives null, and indexing null again gives null, so a long chain can be read
    // without checks.
    const Value reply = parsedOrFail(R"({"ResultCode":1000,"Data":{"list":[{"name":"围巾"}],"text":"x"}})", false);
    EXPECT_EQ(reply["Data"]["list"][0]["name"].asString(), "围巾");
    EXPECT_EQ(reply["ResultCode"].asInteger(), 1000);

    EXPECT_TRUE(reply["Missing"]["list"][3]["name"].isNull());
    EXPECT_TRUE(reply["Data"]["list"][1].isNull());
    EXPECT_TRUE(reply["Data"]["text"]["x"].isNull());   // member of a text
    EXPECT_TRUE(reply["Data"][0].isNull());              // index of an object
    EXPECT_EQ(reply["Data"]["list"].size(), 1u);
    // size() counts only the members of a container, so a number gives 0.
    EXPECT_EQ(reply["ResultCode"].size(), 0u);

    // Exact-kind accessors fall back on another kind.
    const Value& text = reply["Data"]["text"];
    // Typed accessors do not convert text here: it reads as 0, false and empty containers, and an
    // integer reads as empty text, but an integer still widens to double.
    EXPECT_EQ(text.asInteger(), 0);
    EXPECT_FALSE(text.asBool());
    EXPECT_TRUE(text.asArray().empty());
    EXPECT_TRUE(text.asObject().empty());
    EXPECT_EQ(reply["ResultCode"].asString(), "");
    EXPECT_EQ(reply["ResultCode"].asDouble(), 1000.0);
}

TEST(Value, MutableIndexingReadsWithoutDestroyingOtherKinds)
{
    // Non-const operator[] must not turn a node of another kind into an object or array just to
    // read through it; the text and the two-element list keep their values.
    Value reply = parsedOrFail(R"({"Data":"","Rows":[1,2]})", true);
    // Reading through a non-const value must not turn a text payload into an object.
    EXPECT_TRUE(reply["Data"]["list"][0]["name"].isNull());
    EXPECT_EQ(reply["Data"], Value(""));
    EXPECT_TRUE(reply["Rows"][5].isNull());
    EXPECT_EQ(reply["Rows"].size(), 2u);

    // Writes to the scratch result go nowhere and do not leak into later reads.
    reply["Data"]["x"] = 5;
    // The assignment above went into a scratch null that the tree does not hold, so a read of
    // another key through the same path still gives null and the text is unchanged.
    EXPECT_TRUE(reply["Data"]["y"].isNull());
    EXPECT_EQ(reply["Data"], Value(""));
    // Deeper chains through the scratch result stay null too, and one read does not disturb another.
    const Value& first = reply["Data"]["a"]["b"];
    const Value& second = reply["Rows"][7]["c"];
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());

    // A null value becomes an object; a missing member is appended.
    Value params;
    // On a null value operator[] does create an object, and a repeated key is replaced in place,
    // so token stays first with its newest value.
    params["token"] = "abc";
    params["page"] = 1;
    params["token"] = "def";
    EXPECT_EQ(params.dump(), R"({"token":"def","page":1})");
    // Indexing an element that exists in a real array assigns through to it.
    reply["Rows"][1] = "two";
    EXPECT_EQ(reply["Rows"].dump(), R"([1,"two"])");
}

TEST(Value, ObjectsKeepInsertionOrder)
{
    // Value::object keeps the first position of a repeated key and its last value, so page stays
    // second holding "2".
    Value v = Value::object({ { "token", "t" }, { "page", "1" }, { "size", 20 }, { "page", "2" } });
    EXPECT_EQ(v.dump(), R"({"token":"t","page":"2","size":20})");

    v.set("alpha", true);
    v.set("token", "u");   // replaced in place
    // Erasing removes the member and keeps the others in order; erasing an absent key does
    // nothing.
    v.erase("page");
    v.erase("nothing");
    std::vector<std::string> keys;
    for (auto& [key, value] : v.asObject())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "token", "size", "alpha" }));
    EXPECT_EQ(v["token"].asString(), "u");
    EXPECT_TRUE(v.contains("alpha"));
    EXPECT_FALSE(v.contains("page"));
    // find returns a pointer to the member's value, or nullptr when the key is absent.
    ASSERT_NE(v.find("size"), nullptr);
    EXPECT_EQ(v.find("size")->asInteger(), 20);
    EXPECT_EQ(v.find("page"), nullptr);
}

TEST(Value, SetAndPushBackConvertTheValue)
{
    // push_back and set replace a value of the wrong kind: the integer 5 becomes an empty array
    // before "a" is appended, and that array becomes an empty object before set, so earlier
    // contents are dropped.
    Value v = 5;
    v.push_back("a");
    v.push_back(Value::array({ 1, 2 }));
    EXPECT_EQ(v.dump(), R"(["a",[1,2]])");
    v.set("k", 1);
    EXPECT_EQ(v.dump(), R"({"k":1})");
    // makeObject keeps an existing object and returns it for writing, while makeArray on an object
    // discards its members.
    v.makeObject()["m"] = nullptr;
    EXPECT_EQ(v.dump(), R"({"k":1,"m":null})");
    v.makeArray();
    EXPECT_EQ(v.dump(), "[]");
}

TEST(Value, ConstructionKinds)
{
    EXPECT_EQ(Value().kind(), ValueKind::Null);
    EXPECT_EQ(Value(nullptr).kind(), ValueKind::Null);
    // A null char pointer builds a null Value, not a text.
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).kind(), ValueKind::Null);
    EXPECT_EQ(Value(true).kind(), ValueKind::Bool);
    EXPECT_EQ(Value(7).kind(), ValueKind::Integer);
    EXPECT_EQ(Value(7u).kind(), ValueKind::Integer);
    EXPECT_EQ(Value(7L).kind(), ValueKind::Integer);
    EXPECT_EQ(Value(7ULL).kind(), ValueKind::Integer);
    EXPECT_EQ(Value(1.5f).kind(), ValueKind::Double);
    EXPECT_EQ(Value("x").kind(), ValueKind::String);
    EXPECT_EQ(Value("x"s).kind(), ValueKind::String);
    EXPECT_EQ(Value(std::string_view("x")).kind(), ValueKind::String);
    EXPECT_EQ(Value(Array {}).kind(), ValueKind::Array);
    EXPECT_EQ(Value(Object {}).kind(), ValueKind::Object);

    // An unsigned value above INT64_MAX cannot be held as an integer and becomes a double, while
    // exactly INT64_MAX stays an integer.
    Value huge(std::numeric_limits<unsigned long long>::max());
    EXPECT_TRUE(huge.isDouble());
    EXPECT_EQ(huge.asDouble(), 18446744073709551615.0);
    EXPECT_EQ(Value(9223372036854775807ULL).asInteger(), std::numeric_limits<std::int64_t>::max());
}

TEST(Value, CopiesAreDeepAndMovesLeaveNull)
{
    Value original = Value::object({ { "list", Value::array({ "a", "b" }) } });
    // The copy duplicates the whole tree, so appending to the copy's list leaves the original at
    // two items.
    Value copy = original;
    copy["list"].push_back("c");
    EXPECT_EQ(original["list"].size(), 2u);
    EXPECT_EQ(copy["list"].size(), 3u);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());   // NOLINT(bugprone-use-after-move): documented state
    EXPECT_EQ(moved["list"].size(), 3u);
}

TEST(Value, AssigningAPartOfItselfKeepsThePart)
{
    // Assigning a member of v to v itself, by copy and then by move, must keep the member's
    // contents even though the old contents of v own them.
    Value v = Value::object({ { "Data", Value::object({ { "list", Value::array({ "long enough text to live on the heap" }) } }) } });
    v = v["Data"];
    EXPECT_EQ(v.dump(), R"({"list":["long enough text to live on the heap"]})");
    v = std::move(v["list"]);
    EXPECT_EQ(v.dump(), R"(["long enough text to live on the heap"])");
}

TEST(Value, Equality)
{
    struct Case {
        Value a;
        Value b;
        bool equal;
    };
    // Numbers compare by value across integer and double, yet INT64_MAX differs from the double
    // 2^63 it would round to, so the comparison cannot simply convert the integer to double. Text,
    // bools and numbers do not equal each other, null equals only null, arrays compare in order,
    // and objects compare by members regardless of order.
    const Case cases[] = {
        { 1, 1.0, true },
        { 1.0, 1, true },
        { 1, 1.5, false },
        { std::numeric_limits<std::int64_t>::max(), 9223372036854775807.0, false },   // the double is 2^63
        { -3, -3.0, true },
        { "1", 1, false },
        { true, 1, false },
        { Value(), Value(""), false },
        { Value(), Value(), true },
        { Value::array({ 1, 2 }), Value::array({ 2, 1 }), false },
        { Value::object({ { "a", 1 }, { "b", "x" } }), Value::object({ { "b", "x" }, { "a", 1.0 } }), true },
        { Value::object({ { "a", 1 } }), Value::object({ { "a", 1 }, { "b", 1 } }), false },
        { Value::object({ { "a", 1 }, { "b", 2 } }), Value::object({ { "a", 1 }, { "c", 2 } }), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.dump() << " vs " << c.b.dump();
}

// ---- writing ----

TEST(ValueDump, EscapesStringsAndKeys)
{
    const std::pair<std::string, std::string> cases[] = {
        { "plain", R"("plain")" },
        { "quote \" backslash \\ slash /", R"("quote \" backslash \\ slash /")" },
        { "\n\t\r\b\f", R"("\n\t\r\b\f")" },
        { "\x01\x1f"s + '\0' + "\x7f", "\"\\u0001\\u001f\\u0000\x7f\"" },
        { "中文 😀", "\"中文 😀\"" },
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(Value(text).dump(), json);
        EXPECT_EQ(Value::object({ { text, 1 } }).dump(), "{" + json + ":1}");
        EXPECT_EQ(Value::parse(json)->asString(), text);
    }
}

TEST(ValueDump, Numbers)
{
    // Doubles are written with enough digits to read back exactly (0.1+0.2 gives
    // 0.30000000000000004) but no more (0.1 gives 0.1). A whole double keeps a .0 so it stays a
    // double, negative zero keeps its sign, very large or small values use exponents, and infinity
    // and NaN are written as null.
    const std::pair<Value, std::string> cases[] = {
        { 0, "0" },
        { -42, "-42" },
        { std::numeric_limits<std::int64_t>::min(), "-9223372036854775808" },
        { 12.5, "12.5" },
        { 20.0, "20.0" },
        { 0.1, "0.1" },
        { 0.1 + 0.2, "0.30000000000000004" },
        { -0.0, "-0.0" },
        { 1e21, "1e+21" },
        { 1.5e-7, "1.5e-07" },
        { std::numeric_limits<double>::infinity(), "null" },
        { std::nan(""), "null" },
        { true, "true" },
        { Value(), "null" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(value.dump(), text);
    // Whole doubles read back as doubles.
    EXPECT_TRUE(Value::parse(Value(20.0).dump())->isDouble());
}

TEST(ValueDump, PrettyPrintIsDeterministic)
{
    Value v = Value::object({
        { "b", Value::array({ 1, Value::object({ { "x", "y" } }), Value::array() }) },
        { "a", Value::object() },
        { "c", nullptr },
    });
    EXPECT_EQ(v.dump(2),
        "{\n"
        "  \"b\": [\n"
        "    1,\n"
        "    {\n"
        "      \"x\": \"y\"\n"
        "    },\n"
        "    []\n"
        "  ],\n"
        "  \"a\": {},\n"
        "  \"c\": null\n"
        "}");
    // Indent 0 still breaks lines and puts a space after colons, unlike the compact dump() below,
    // which adds no whitespace.
    EXPECT_EQ(v.dump(0), "{\n\"b\": [\n1,\n{\n\"x\": \"y\"\n},\n[]\n],\n\"a\": {},\n\"c\": null\n}");
    EXPECT_EQ(v.dump(), R"({"b":[1,{"x":"y"},[]],"a":{},"c":null})");
}

TEST(ValueDump, RoundTrips)
{
    Value v = Value::object({
        { "name", "粉色\t连衣裙\n" },
        { "price", 59.9 },
        { "count", std::numeric_limits<std::int64_t>::max() },
        { "tags", Value::array({ "热卖", true, false, nullptr, -0.5, Value::array({ Value::object() }) }) },
        { "", "empty key" },
    });
    // For each indent, the dump must parse back to an equal tree and dump identically again,
    // including non-ASCII text, escapes, INT64_MAX, negative doubles and an empty key.
    for (int indent : { -1, 0, 4 }) {
        auto back = Value::parse(v.dump(indent));
        ASSERT_TRUE(back.has_value()) << indent;
        EXPECT_EQ(*back, v);
        EXPECT_EQ(back->dump(indent), v.dump(indent));
    }
}

// ---- strict reading ----

TEST(ValueParse, AcceptsJson)
{
    const std::pair<const char*, Value> cases[] = {
        { R"({"a":[1,-2,3.5,"x",true,false,null]})",
            Value::object({ { "a", Value::array({ 1, -2, 3.5, "x", true, false, nullptr }) } }) },
        { " \t\r\n{ \"a\" : 1 , \"b\" : [ ] , \"c\" : { } } \n", Value::object({ { "a", 1 }, { "b", Value::array() }, { "c", Value::object() } }) },
        { "42", 42 },
        { R"("top")", "top" },
        { "null", nullptr },
        { "-0", 0 },
        { "9223372036854775807", std::numeric_limits<std::int64_t>::max() },
        { "-9223372036854775808", std::numeric_limits<std::int64_t>::min() },
        { "1.5e3", 1500.0 },
        { "2E-2", 0.02 },
        { "1e400", std::numeric_limits<double>::max() },
        { "-1e400", -std::numeric_limits<double>::max() },
        { "1e-400", 0.0 },
        { R"("\u00e9\u4E2D\ud83d\ude00\/\"")", "é中😀/\"" },
        { R"("a\u0000b")", "a\0b"s },
        { R"({"k":1,"j":2,"k":3})", Value::object({ { "k", 3 }, { "j", 2 } }) },
    };
    for (const auto& [text, expected] : cases) {
        auto value = Value::parse(text);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_EQ(*value, expected) << text;
    }
    // Integer literals stay integers up to INT64_MAX; one more, or a longer run of digits, becomes
    // a double, and a decimal point always gives a double.
    EXPECT_TRUE(Value::parse("9223372036854775807")->isInteger());
    auto large = Value::parse("9223372036854775808");
    ASSERT_TRUE(large.has_value());
    EXPECT_TRUE(large->isDouble());
    EXPECT_EQ(large->asDouble(), 9223372036854775808.0);
    EXPECT_TRUE(Value::parse("-123456789012345678901234")->isDouble());
    EXPECT_TRUE(Value::parse("1.0")->isDouble());
    // Repeated keys keep the first place.
    EXPECT_EQ(Value::parse(R"({"k":1,"j":2,"k":3})")->dump(), R"({"k":3,"j":2})");
}

TEST(ValueParse, RejectsInvalidText)
{
    const char* const cases[] = {
        "",
        "   ",
        "{",
        "[1,2",
        "[1,]",
        "[1 2]",
        R"({"a" 1})",
        R"({"a":1,})",
        R"({a:1})",
        "{'a':1}",
        R"("unterminated)",
        "\"raw\ttab\"",
        "\"raw\nline\"",
        "\"raw\x01\"",
        R"("\x")",
        R"("\u12")",
        R"("\ud800")",
        R"("\ud800\u0041")",
        R"("\udc00")",
        "NULL",
        "Null",
        "nul",
        "True",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e",
        "0x10",
        "NaN",
        R"({"a":1} x)",
        "[] []",
        "\"a\"\x01",
    };
    for (const char* text : cases)
        EXPECT_FALSE(Value::parse(text).has_value()) << text;
}

TEST(ValueParse, NestingIsBounded)
{
    // Exactly kMaxDepth levels parse and one more fails; input 100000 levels deep, whether
    // unclosed brackets, closed brackets or unclosed objects, must be rejected by both parsers.
    EXPECT_TRUE(Value::parse(nested(Value::kMaxDepth)).has_value());
    EXPECT_FALSE(Value::parse(nested(Value::kMaxDepth + 1)).has_value());
    EXPECT_FALSE(Value::parse(std::string(100000, '[')).has_value());
    EXPECT_FALSE(parseLenient(std::string(100000, '[')).has_value());
    EXPECT_FALSE(parseLenient(nested(100000)).has_value());
    std::string objects;
    for (int i = 0; i < 100000; ++i)
        objects += R"({"a":)";
    EXPECT_FALSE(parseLenient(objects).has_value());
}

// ---- lenient reading of replies ----

TEST(ParseLenient, KeepsRawControlCharactersInsideStrings)
{
    // The lenient parser keeps tab, newline, CR, backspace, form feed and other bytes below 0x20
    // inside strings as written, where the strict parser rejects them.
    auto value = parseLenient("{\"Description\":\"面料：纯棉\t产地：广州\n洗涤：手洗\r\n\",\"b\":\"\b\f\x01\x1f\"}");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ((*value)["Description"].asString(), "面料：纯棉\t产地：广州\n洗涤：手洗\r\n");
    EXPECT_EQ((*value)["b"].asString(), "\b\f\x01\x1f");

    // A raw NUL byte inside a string is kept too; the '\0' is appended as a char, so the
    // std::string carries it.
    std::string withZero = "{\"z\":\"a"s + '\0' + "b\"}";
    EXPECT_EQ((*parseLenient(withZero))["z"].asString(), "a\0b"s);
    // Escapes still work next to raw characters.
    EXPECT_EQ(parseLenient("\"\\t\t\\u4e2d\"")->asString(), "\t\t中");
}

TEST(ParseLenient, TurnsNullLiteralsIntoEmptyTexts)
{
    // Outside strings, null in any mix of case reads as empty text, even where an object key is
    // expected.
    auto value = parseLenient(R"({"a":null,"b":NULL,"c":Null,"d":[null,nUlL,{"e":null}],null:1})");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->dump(), R"({"a":"","b":"","c":"","d":["","",{"e":""}],"":1})");
    // A null at the top level also reads as empty text.
    EXPECT_EQ(*parseLenient("null"), Value(""));
}

TEST(ParseLenient, NeverAltersStringContents)
{
    // Text inside quotes stays as written, whatever spelling of null it holds, and quoted keys
    // spelled null keep their spelling.
    const char* const texts[] = { "Knull", "NULL value", "null", "Null", "(null)", ":null", "nUlL!" };
    for (const char* text : texts) {
        std::string reply = R"({"k":")" + std::string(text) + R"(","v":[")" + text + R"("]})";
        auto value = parseLenient(reply);
        ASSERT_TRUE(value.has_value()) << reply;
        EXPECT_EQ((*value)["k"].asString(), text);
        EXPECT_EQ((*value)["v"][0].asString(), text);
    }
    auto keyed = parseLenient(R"({"null":1,"NULL":2})");
    ASSERT_TRUE(keyed.has_value());
    EXPECT_EQ(keyed->dump(), R"({"null":1,"NULL":2})");
}

TEST(ParseLenient, ReadsAMultiLineReply)
{
    // A reply with CRLF and LF line ends, a tab, a null literal and a raw newline inside a string.
    const char* reply = "{\r\n"
                        "  \"ResultCode\": 1000,\r\n"
                        "  \"Message\": \"操作成功\",\n"
                        "\t\"TotalCount\": \"2\",\n"
                        "  \"Data\": {\n"
                        "    \"list\": [\n"
                        "      {\"ProductID\": 100001, \"Price\": 59.9, \"BrandName\": null, \"Remark\": \"第一行\n第二行\"},\n"
                        "      {\"ProductID\": 100002, \"Price\": 0.01, \"BrandName\": \"森林小铺\", \"Remark\": \"\"}\n"
                        "    ]\n"
                        "  }\n"
                        "}\n";
    auto value = parseLenient(reply);
    ASSERT_TRUE(value.has_value());
    const Value& list = (*value)["Data"]["list"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ((*value)["ResultCode"].asInteger(), 1000);
    EXPECT_EQ(list[0]["ProductID"].asInteger(), 100001);
    EXPECT_EQ(list[0]["Price"].asDouble(), 59.9);
    // BrandName was a null literal, so it reads as empty text.
    EXPECT_EQ(list[0]["BrandName"], Value(""));
    EXPECT_EQ(list[0]["Remark"].asString(), "第一行\n第二行");
    EXPECT_EQ(list[1]["BrandName"].asString(), "森林小铺");
}

TEST(ParseLenient, AgreesWithTheStrictReaderOnPlainJson)
{
    // On text both parsers accept, the results must match both in value and in dump.
    const char* text = R"({"a":[1,2.5,"x\ty",true,false,{"b":[]}],"c":"\ud83d\ude00"})";
    EXPECT_EQ(*parseLenient(text), *Value::parse(text));
    EXPECT_EQ(parseLenient(text)->dump(), Value::parse(text)->dump());
}

TEST(ParseLenient, RejectsInvalidText)
{
    const char* const cases[] = {
        "",
        "{\"a\":1",
        "{\"a\":1}}",
        "{\"a\":1} trailing",
        "[1 2]",
        "nul",
        "nulll",
        "nullnull",
        "[null null]",
        "{\"a\":\"unterminated}",
        "{\"a\":\x01 1}",   // control characters outside strings are not whitespace
        "{\"a\":\f1}",
        "{\"a\":\"x\\q\"}",
        "{\"a\":01}",
        "{\"a\":TRUE}",
        "{\"a\":tru}",
        "\"\\u12\"",
    };
    for (const char* text : cases)
        EXPECT_FALSE(parseLenient(text).has_value()) << text;
}

TEST(ParseLenient, LoneSurrogatesBecomeReplacementCharacters)
{
    // Where the strict parser fails on an unpaired surrogate, the lenient one puts the three-byte
    // UTF-8 replacement character in its place and keeps the text that follows; a proper pair
    // still combines into one character.
    EXPECT_EQ(parseLenient(R"("a\ud800b")")->asString(), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(parseLenient(R"("\udc00")")->asString(), "\xEF\xBF\xBD");
    EXPECT_EQ(parseLenient(R"("\ud800\u0041")")->asString(), "\xEF\xBF\xBD" "A");
    EXPECT_EQ(parseLenient(R"("\ud83d\ude00")")->asString(), "😀");
}

TEST(ParseLenient, SkipsALeadingByteOrderMark)
{
    // The mark is skipped only as the very first bytes; after a space it makes the text invalid.
    auto value = parseLenient("\xEF\xBB\xBF{\"ResultCode\":1000}");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ((*value)["ResultCode"].asInteger(), 1000);
    // Only at the very start, and only the mark: inside a string its bytes stay.
    EXPECT_FALSE(parseLenient(" \xEF\xBB\xBF{}").has_value());
    EXPECT_EQ(parseLenient("\"\xEF\xBB\xBFx\"")->asString(), "\xEF\xBB\xBFx");
}

TEST(ValueParse, NumbersTooLargeSaturateAndWriteBackUnchanged)
{
    for (bool lenient : { false, true }) {
        // In both modes, values beyond double range, including a long mantissa with a large
        // exponent, saturate to the largest finite double, and dump writes them so that they parse
        // back equal.
        Value value = parsedOrFail(R"({"a":1e400,"b":-1e400,"c":[123456789012345678901234567890e300]})", lenient);
        EXPECT_EQ(value["a"].asDouble(), std::numeric_limits<double>::max());
        EXPECT_EQ(value["b"].asDouble(), -std::numeric_limits<double>::max());
        EXPECT_EQ(value["c"][0].asDouble(), std::numeric_limits<double>::max());
        auto back = Value::parse(value.dump());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, value);
    }
}

TEST(ValueParse, BuildsEveryContainerAtItsSize)
{
    // Containers of many sizes and depths next to each other, with repeated keys and escaped keys.
    std::string text = "[";
    Value expected = Value::array();
    for (int n = 0; n < 40; ++n) {
        if (n > 0)
            text += ',';
        text += "{\"list\":[";
        Value list = Value::array();
        for (int i = 0; i < n; ++i) {
            text += (i ? "," : "") + std::to_string(i);
            list.push_back(i);
        }
        text += "],\"k\\u0065y\":\"v" + std::to_string(n) + "\",\"list\":{\"n\":" + std::to_string(n) + "}}";
        expected.push_back(Value::object({ { "list", Value::object({ { "n", n } }) }, { "key", "v" + std::to_string(n) } }));
    }
    text += "]";
    for (bool lenient : { false, true }) {
        Value value = parsedOrFail(text, lenient);
        EXPECT_EQ(value, expected);
        // The repeated key stays first in the parsed row.
        EXPECT_EQ(value[39].asObject().begin()->first, "list");
    }
}

// ---- trees read from text share one block ----

namespace {

// Texts and keys on both sides of the lengths kept inside a value (14 bytes) and a key (7 bytes), and
// texts with escapes.
const char* const kSharedReply = R"({"Data":{"list":[
    {"id":1,"short":"12345678901234","long":"123456789012345","名称":"纯棉加厚毛巾 三条装","keyLong8":"a\"b\n","k7seven":""},
    {"id":2,"short":"","long":"http://img.example.com/pic/goods/2.jpg","名称":"陶瓷马克杯","keyLong8":null,"k7seven":[1,{"x":"y"}]}
]},"ResultCode":1000})";

}

// Values taken out of a parsed tree (a row, a long text, an array, an object, a key and a moved
// member) must keep their contents after the tree is destroyed, and changes on either side must
// not reach the other.
TEST(ValueArena, CopiesOutliveTheTreeAndStandApart)
{
    std::optional<Value> tree = parseLenient(kSharedReply);
    ASSERT_TRUE(tree.has_value());
    // Reads go through a const reference, so indexing cannot create members in the tree.
    auto list = [&]() -> const Value& { return std::as_const(*tree)["Data"]["list"]; };

    Value row = list()[0];                 // a container: shares the tree's block
    Value text = list()[1]["long"];        // a long text: copied out
    Array rows = list().asArray();         // a list's own block, its rows still shared
    Object member = list()[1].asObject();
    // begin()[4] is the fifth member, keyLong8, whose key is longer than 7 bytes.
    MemberKey key = list()[0].asObject().begin()[4].first;
    Value moved = std::move((*tree)["Data"]["list"][1]["k7seven"]);
    EXPECT_TRUE(list()[1]["k7seven"].isNull());   // moves leave null, also out of a tree read from text

    // Changing a copy leaves the tree alone, and changing the tree leaves the copies alone.
    row["long"] = "changed";
    rows[1]["id"] = 20;
    rows.push_back("extra");
    member.set("new", true);
    (*tree)["Data"]["list"][0]["short"] = "tree";
    // The tree keeps its original long text and sees only its own change to short, while the
    // copied row keeps the original short.
    EXPECT_EQ(list()[0]["long"].asString(), "123456789012345");
    EXPECT_EQ(list()[0]["short"].asString(), "tree");
    EXPECT_EQ(list()[1]["id"], Value(2));
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(row["short"].asString(), "12345678901234");

    tree.reset();   // the copies keep what they need
    // The copied row shows its own change and all its texts, including the escaped one and the
    // non-ASCII key, still readable with the tree gone.
    EXPECT_EQ(row.dump(), R"({"id":1,"short":"12345678901234","long":"changed","名称":"纯棉加厚毛巾 三条装","keyLong8":"a\"b\n","k7seven":""})");
    EXPECT_EQ(text.asString(), "http://img.example.com/pic/goods/2.jpg");
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1]["id"], Value(20));
    EXPECT_EQ(rows[1]["名称"].asString(), "陶瓷马克杯");
    EXPECT_EQ(Value(member)["new"], Value(true));
    EXPECT_EQ(moved.dump(), R"([1,{"x":"y"}])");
    EXPECT_EQ(key, "keyLong8");
}

TEST(ValueArena, TreesReadAndWriteLikeBuiltValues)
{
    // Builds by hand the tree that kSharedReply describes, with its null literal read as empty
    // text as the lenient parser does.
    Value built = Value::object({ { "Data", Value::object({ { "list", Value::array({
        Value::object({ { "id", 1 }, { "short", "12345678901234" }, { "long", "123456789012345" }, { "名称", "纯棉加厚毛巾 三条装" },
            { "keyLong8", "a\"b\n" }, { "k7seven", "" } }),
        Value::object({ { "id", 2 }, { "short", "" }, { "long", "http://img.example.com/pic/goods/2.jpg" }, { "名称", "陶瓷马克杯" },
            { "keyLong8", "" }, { "k7seven", Value::array({ 1, Value::object({ { "x", "y" } }) }) } }),
    }) } }) }, { "ResultCode", 1000 } });
    Value read = parsedOrFail(kSharedReply, true);
    EXPECT_EQ(read, built);
    EXPECT_EQ(read.dump(), built.dump());
    EXPECT_EQ(read.dump(2), built.dump(2));
    Value copy = read;
    EXPECT_EQ(copy, built);
    // Texts of 14 and 15 bytes and keys of 8 and 7 bytes read the same from a parsed tree as from
    // a built one, and neither key matches its 6-byte prefix.
    for (const Value* tree : { &read, &built }) {
        const Value& first = (*tree)["Data"]["list"][0];
        EXPECT_EQ(first["short"].asString().size(), 14u);
        EXPECT_EQ(first["long"].asString().size(), 15u);
        EXPECT_TRUE(first.contains("keyLong8"));
        EXPECT_TRUE(first.contains("k7seven"));
        EXPECT_FALSE(first.contains("keyLon"));
        EXPECT_FALSE(first.contains("k7seve"));
    }
}

TEST(ValueArena, ListsWorkAsVectors)
{
    // The Array is copied out of a temporary parsed tree, so it must stay valid after that tree is
    // destroyed at the end of the statement.
    Array list = parsedOrFail(R"([1,"123456789012345",{"a":[2]},3])", true).asArray();
    // Inserting a range of the same list must copy the range before the list grows; the four
    // elements appear twice, the copy inserted after position 0.
    list.insert(list.begin() + 1, list.begin(), list.end());   // a range of itself
    EXPECT_EQ(Value(list).dump(), R"([1,1,"123456789012345",{"a":[2]},3,"123456789012345",{"a":[2]},3])");
    list.erase(list.begin(), list.begin() + 2);
    // erase_if, found by argument-dependent lookup, removes the two long texts and returns their
    // count.
    EXPECT_EQ(erase_if(list, [](const Value& v) { return v.isString(); }), 2u);
    // resize pads with null Values.
    list.resize(5);
    EXPECT_EQ(Value(list).dump(), R"([{"a":[2]},3,{"a":[2]},3,null])");
    EXPECT_EQ(std::vector<Value>(list.rbegin(), list.rend()).front(), Value());
    // at() checks bounds and throws std::out_of_range as std::vector does.
    EXPECT_THROW((void)list.at(5), std::out_of_range);
    list.clear();
    EXPECT_TRUE(list.empty());
}

// ---- rows of a list share one key list ----

TEST(ValueArena, RowsWithOtherKeysReadAsTheyStand)
{
    // Each row follows rows with the keys {"id","name","price"}, which it may share or differ from.
    struct Case {
        const char* row;
        const char* dumped;
    };
    // Each case is a row whose keys differ from the plain rows' in order, count, last key,
    // spelling or length, or which repeats a key, paired with its expected dump; a repeated key
    // keeps its first place and last value.
    const Case cases[] = {
        { R"({"id":9,"name":"n","price":1})", R"({"id":9,"name":"n","price":1})" },
        { R"({"name":"n","id":9,"price":1})", R"({"name":"n","id":9,"price":1})" },                      // another order
        { R"({"id":9,"name":"n","price":1,"stock":4})", R"({"id":9,"name":"n","price":1,"stock":4})" },  // one more
        { R"({"id":9,"name":"n"})", R"({"id":9,"name":"n"})" },                                           // one less
        { R"({"id":9,"name":"n","cost":1})", R"({"id":9,"name":"n","cost":1})" },                        // last differs
        { R"({"id":9,"name":"n","id":7})", R"({"id":7,"name":"n"})" },                                    // repeated after the shared start
        { R"({"id":9,"id":8,"price":1})", R"({"id":8,"price":1})" },
        { R"({"id":{"id":1,"name":"x","price":2},"name":{"id":3},"price":[{"id":4,"name":"y","price":5}]})",
            R"({"id":{"id":1,"name":"x","price":2},"name":{"id":3},"price":[{"id":4,"name":"y","price":5}]})" },
        { R"({"id":9,"name":"n","pricE":1})", R"({"id":9,"name":"n","pricE":1})" },
        // An object inside with the same size and first key but other keys, ending like the row.
        { R"({"id":9,"name":{"id":1,"other":2,"price":3},"price":1})", R"({"id":9,"name":{"id":1,"other":2,"price":3},"price":1})" },
        { R"({"id":9,"name_of_the_goods":"n","price":1})", R"({"id":9,"name_of_the_goods":"n","price":1})" },
    };
    const std::string plain = R"({"id":1,"name":"a","price":2})";
    for (bool lenient : { false, true }) {
        for (const Case& c : cases) {
            // The odd row between, before and after rows of the usual keys, and the usual rows after it.
            std::string text = "[" + plain + "," + c.row + "," + plain + "," + c.row + "," + c.row + "," + plain + "]";
            // Odd rows at 1, 3 and 4 and plain rows at 0, 2 and 5 must each dump exactly as
            // written, so no row takes its keys from a neighbour.
            const Value value = parsedOrFail(text, lenient);
            ASSERT_EQ(value.size(), 6u);
            for (std::size_t i : { 1u, 3u, 4u })
                EXPECT_EQ(value[i].dump(), c.dumped) << c.row;
            for (std::size_t i : { 0u, 2u, 5u })
                EXPECT_EQ(value[i].dump(), plain) << c.row;
            // Dumping and parsing again must give an equal tree.
            EXPECT_EQ(value, *Value::parse(value.dump()));
        }
    }
}

// Changing, adding or erasing members of one parsed row must not change other rows with the same
// keys, and copies of a row or of its members must stay independent of the tree and outlive it.
TEST(ValueArena, ChangingARowLeavesTheRowsItSharesKeysWith)
{
    const char* const text = R"({"list":[{"id":1,"goodsName":"a","price":2},{"id":3,"goodsName":"b","price":4},
        {"id":5,"goodsName":"c","price":6}]})";
    std::optional<Value> tree = parseLenient(text);
    ASSERT_TRUE(tree.has_value());
    Value& list = (*tree)["list"];
    list[1]["goodsName"] = "changed";
    list[1].set("stock", 7);
    list[2].erase("id");
    list[0].set("goodsName", "first");   // a row already changed shares nothing
    EXPECT_EQ(list.dump(), R"([{"id":1,"goodsName":"first","price":2},{"id":3,"goodsName":"changed","price":4,"stock":7},)"
                           R"({"goodsName":"c","price":6}])");

    // A row copied out stands on its own, also once the tree is gone.
    std::optional<Value> again = parseLenient(text);
    // The changes to these copies below must leave the tree's dump unchanged.
    Value row = (*again)["list"][1];
    Object members = (*again)["list"][2].asObject();
    row.set("goodsName", "copy");
    row.erase("id");
    members.erase("price");
    members.set("goodsName", "members");
    EXPECT_EQ((*again)["list"].dump(), R"([{"id":1,"goodsName":"a","price":2},{"id":3,"goodsName":"b","price":4},)"
                                       R"({"id":5,"goodsName":"c","price":6}])");
    again.reset();
    EXPECT_EQ(row.dump(), R"({"goodsName":"copy","price":4})");
    EXPECT_EQ(Value(members).dump(), R"({"id":5,"goodsName":"members"})");
}

TEST(ValueArena, ObjectsIterateKeysAndValuesTogether)
{
    // Iterating a parsed object must give keys and values in order just as for a built one, with
    // random-access iterators supporting end()-1, subtraction and begin()[1].
    const Value read = parsedOrFail(R"([{"a":1,"bbbbbbbbb":2,"c":3},{"a":4,"bbbbbbbbb":5,"c":6}])", true);
    Value built = Value::object({ { "a", 4 }, { "bbbbbbbbb", 5 }, { "c", 6 } });
    for (const Object* object : { &read[1].asObject(), &built.asObject() }) {
        std::string seen;
        for (const auto& [key, value] : *object)
            seen += std::string(key) + "=" + value.dump() + ";";
        EXPECT_EQ(seen, "a=4;bbbbbbbbb=5;c=6;");
        Object::const_iterator last = object->end() - 1;
        EXPECT_EQ(last->first, "c");
        EXPECT_EQ(last - object->begin(), 2);
        EXPECT_EQ(object->begin()[1].second, Value(5));
        EXPECT_EQ(std::find_if(object->begin(), object->end(), [](const auto& member) { return member.second == Value(5); })->first,
            "bbbbbbbbb");
    }
    // Through a changeable object the values can be changed in place.
    Value changed = read;
    // makeObject on the copy gives a changeable object whose iterators let values be assigned in
    // place, while the original tree keeps its values.
    Object& own = changed[1].makeObject();
    for (auto& [key, value] : own) {
        if (key == "c")
            value = "three";
    }
    Object::iterator first = own.begin();
    first->second = 0;
    EXPECT_EQ(changed.dump(), R"([{"a":1,"bbbbbbbbb":2,"c":3},{"a":0,"bbbbbbbbb":5,"c":"three"}])");
    EXPECT_EQ(read.dump(), R"([{"a":1,"bbbbbbbbb":2,"c":3},{"a":4,"bbbbbbbbb":5,"c":6}])");
}

TEST(ValueParse, ReadsAfterALargeReplyStandOnTheirOwn)
{
    // A reply large enough that the reader keeps its buffers for the next reads, then small replies in
    // both modes (which let the buffers go after a few reads), then the large one again.
    std::string large = "[";
    for (int i = 0; i < 30000; ++i)
        large += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"text":"line\n)" + std::to_string(i) + "\"}";
    large += "]";
    auto check = [&](bool lenient) {
        Value value = parsedOrFail(large, lenient);
        ASSERT_EQ(value.size(), 30000u);
        EXPECT_EQ(std::as_const(value)[29999]["text"].asString(), "line\n29999");
        EXPECT_EQ(std::as_const(value)[12345]["id"].asInteger(), 12345);
    };
    check(true);
    check(false);
    // Rounds alternate lenient and strict reads; each small value must dump back byte for byte,
    // and a failing lenient read follows each one.
    for (int round = 0; round < 6; ++round) {
        bool lenient = round % 2 == 0;
        std::string small = R"({"round":)" + std::to_string(round) + R"(,"text":"a\tb"})";
        Value value = parsedOrFail(small, lenient);
        EXPECT_EQ(value.dump(), small);
        EXPECT_FALSE(parseLenient(small + "x").has_value());   // a failed read leaves nothing behind either
    }
    // The large reply must parse correctly again in both modes after the small reads and failures.
    check(false);
    check(true);
}
