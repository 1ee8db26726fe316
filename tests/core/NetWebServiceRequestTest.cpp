/*
 * Exercises NetWebServiceRequest against a loopback HTTP server and against the in-process
 * scripted transport of PageTest. The fixture points every base URL at the server and fixes the
 * app key, the secret, the version, the device time zone and a manual clock, so the signed common
 * fields can be predicted exactly. Each test builds a request, attaches a RecordingDelegate and
 * runs the main loop until the delegate hears a finish or a failure; it then inspects what the
 * server received or what the log captured. The cases cover field order and signing, value
 * conversion, multipart upload, the address each constructor builds, SOAP messages, cancellation,
 * mapping of transport errors and masking of secrets in the log.
 */
#include "core/MyMD5.h"
#include "core/NetWebServiceRequest.h"
#include "core/RequestSlot.h"
#include "core/SecurityUtil.h"
#include "core/UserSqlList.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/network_activity.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "support/page_test.h"
#include "tools/loopback_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

using platform::Settings;
using platform::ScriptedReply;
using platform::Value;
using tools::LoopbackReply;
using tools::LoopbackServer;

namespace {

// Records what a page would hear from its request.
class RecordingDelegate final : public NetWebServiceRequestDelegate {
public:
    int finished { 0 };
    int failed { 0 };
    int started { 0 };
    std::string replyText;
    NetWebServiceError error;
    // Starts at -1 so that a callback that never ran cannot be mistaken for a real tag.
    std::int64_t lastTag { -1 };

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string& data) override
    {
        ++finished;
        replyText = text;
        lastTag = request.tag;
        // Every reply in these tests is text, so the data argument is expected to be empty.
        EXPECT_TRUE(data.empty());
    }
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& e) override
    {
        ++failed;
        error = e;
        lastTag = request.tag;
    }
    void netRequestStarted(NetWebServiceRequest&) override { ++started; }

    // Polled by waitUntilEnded; this is true once either callback has run.
    bool ended() const { return finished + failed > 0; }
};

// Knows only the required message.
class FinishOnlyDelegate final : public NetWebServiceRequestDelegate {
public:
    int finished { 0 };
    // Overrides only the finish message, to show that a failure is not delivered as a finish.
    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override { ++finished; }
};

// The number of seconds runUntil may spin before it gives up and returns false.
constexpr double kBound = 10;
const char* kAction = "SoapApiServer/AppStart/ServerTime";

class NetWebServiceRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // All three base URLs point at the loopback server, so requests from every constructor
        // land in one place.
        Settings::overrideForTests("api_base_url", server.baseUrl());
        Settings::overrideForTests("web_base_url", server.baseUrl());
        Settings::overrideForTests("activity_base_url", server.baseUrl());
        Settings::overrideForTests("app_key", "123456789");
        Settings::overrideForTests("app_secret", "00112233445566FF");
        Settings::overrideForTests("app_version", "2.1.0");
        // The device zone is 8 hours ahead of UTC, and the timestamp field is formatted in this
        // zone.
        platform::TimeZone::setDeviceForTests(8 * 3600);
        // 2026-12-13 06:30:05 UTC, 14:30:05 in the device zone.
        platform::RunLoop::main().useManualClock(1797143405);
        // The default reply is a success envelope; individual tests replace it.
        server.setDefaultReply(LoopbackReply::text(R"({"ResultCode":1000,"Data":"ok"})"));
        delegate = std::make_shared<RecordingDelegate>();
    }

    void TearDown() override
    {
        // Restores the real clock and zone and clears all settings overrides, including those the
        // error cases set.
        platform::RunLoop::main().useSystemClock();
        platform::TimeZone::setDeviceForTests(std::nullopt);
        Settings::resetForTests();
        server.stop();
    }

    // Returns false if kBound seconds pass without a callback, and the callers assert on that.
    bool waitUntilEnded() { return loop().runUntil([&] { return delegate->ended(); }, kBound); }
    static platform::RunLoop& loop() { return platform::RunLoop::main(); }
    // Joins the "/api/1.0/" prefix with the action to form the path expected on the server.
    std::string apiPath(std::string_view action) const { return LoopbackServer::path("/api/1.0/", action); }

    LoopbackServer server;
    std::shared_ptr<RecordingDelegate> delegate;
};

// Keeps the field names in the order received, so that comparisons check order as well as
// presence.
std::vector<std::string> names(const tools::TextPairs& fields)
{
    std::vector<std::string> result;
    for (const auto& field : fields)
        result.push_back(field.first);
    return result;
}

}

TEST_F(NetWebServiceRequestTest, EmptyParametersStillCarryTheSignedCommonFieldsInOrder)
{
    auto request = NetWebServiceRequest::requestActionURL(kAction, Value::object());
    request->setTag(7);
    request->setDelegate(delegate);
    ASSERT_TRUE(waitUntilEnded());

    EXPECT_EQ(delegate->finished, 1);
    EXPECT_EQ(delegate->lastTag, 7);
    EXPECT_EQ(delegate->replyText, R"({"ResultCode":1000,"Data":"ok"})");

    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, apiPath(kAction));
    // Even with no parameters, the five common fields go out in this fixed order.
    EXPECT_EQ(names(received[0].fields), (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest" }));
    // The app_version setting "2.1.0" goes out with its dots removed, as "210".
    EXPECT_EQ(received[0].field("v"), "210");
    EXPECT_EQ(received[0].field("origin"), "ios");
    EXPECT_EQ(received[0].field("appkey"), "123456789");
    EXPECT_EQ(received[0].field("timestamp"), "20261213143005");
    // The expected digest is the MD5 of "appkey", the key, "timestamp", the timestamp and the
    // app_secret setting, joined in that order.
    EXPECT_EQ(received[0].field("digest"), MyMD5::md5("appkey123456789timestamp2026121314300500112233445566FF"));
    EXPECT_FALSE(received[0].field("digest")->empty());
    // rfind at position 0 is a prefix check, so a charset suffix after the form type is allowed.
    EXPECT_EQ(received[0].header("Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);
}

TEST_F(NetWebServiceRequestTest, CallerFieldsFollowInOrderAndACommonNameLeavesItsPlace)
{
    // The user name mixes spaces, &, = and + with non-ASCII text, so the form encoding must
    // survive a round trip.
    auto request = NetWebServiceRequest::requestActionURL("StoreServer/Store/VerifyAccount",
        Value::object({
            { "username", "店主 A&B=1+2" },
            { "timestamp", "caller-time" },
            { "pageindex", 3 },
            { "price", 12.5 },
        }));
    request->setDelegate(delegate);
    ASSERT_TRUE(waitUntilEnded());

    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    // Because the caller supplies timestamp, the common timestamp drops out of its place and the
    // caller's value sits in caller order. The digest keeps its common position.
    EXPECT_EQ(names(received[0].fields),
        (std::vector<std::string> { "v", "origin", "appkey", "digest", "username", "timestamp", "pageindex", "price" }));
    EXPECT_EQ(received[0].field("timestamp"), "caller-time");
    EXPECT_EQ(received[0].field("username"), "店主 A&B=1+2");
    // Numbers are sent as text; 12.5 becomes "12.5".
    EXPECT_EQ(received[0].field("pageindex"), "3");
    EXPECT_EQ(received[0].field("price"), "12.5");
    // The digest was made with the device time, not the caller's field.
    EXPECT_EQ(received[0].field("digest"), MyMD5::md5("appkey123456789timestamp2026121314300500112233445566FF"));
}

TEST_F(NetWebServiceRequestTest, MissingValuesGoOutAsTheEmptyText)
{
    // A login reply without "token" leaves the session's token null.
    auto request = NetWebServiceRequest::requestActionURL("SoapApiServer/AppStart/GetStartPicture",
        Value::object({ { "token", Value() }, { "storeName", Value() }, { "pageindex", 1 } }));
    request->setDelegate(delegate);
    ASSERT_TRUE(waitUntilEnded());

    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    // Null values are sent as empty text, and the word null never appears in the body.
    EXPECT_EQ(received[0].field("token"), "");
    EXPECT_EQ(received[0].field("storeName"), "");
    EXPECT_EQ(received[0].field("pageindex"), "1");
    EXPECT_EQ(received[0].body.find("null"), std::string::npos) << received[0].body;
}

TEST(SessionTokenFields, TheTokenGoesFirstAsTextThenTheRequestsOwnFieldsInOrder)
{
    auto& store = UserSqlList::shareUserSqlList();
    // The token store is a shared singleton, so the test saves its token here and puts it back at
    // the end.
    const Value saved = store.m_token;
    struct Case {
        const char* name;
        Value token;
        std::string sent;
    };
    // A null token and the text "(null)" both become the empty string, and a number becomes its
    // decimal text.
    const Case cases[] = {
        { "a token", Value("c2Vzc2lvbg=="), "c2Vzc2lvbg==" },
        { "no login yet", Value(), "" },
        { "the guest entry", Value(""), "" },
        { "a number", Value(1001), "1001" },
        { "a missing object's text", Value("(null)"), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.m_token = c.token;
        EXPECT_EQ(sessionToken(), c.sent);
        // Called without arguments, withSessionToken gives an object holding only the token.
        EXPECT_EQ(withSessionToken(), Value::object({ { "token", c.sent } }));
        Value fields = withSessionToken(Value::object({ { "pageindex", 2 }, { "keyword", "裙" }, { "empty", Value() } }));
        // The result holds the token plus the three caller fields, and the null "empty" passes
        // through as null; only the token itself is converted.
        ASSERT_EQ(fields.asObject().size(), 4u);
        EXPECT_EQ(fields, Value::object({ { "token", c.sent }, { "pageindex", 2 }, { "keyword", "裙" }, { "empty", Value() } }));
        std::vector<std::string> order;
        for (const auto& [name, value] : fields.asObject())
            order.push_back(name.str());
        // The token always comes first, followed by the caller's fields in their order.
        EXPECT_EQ(order, (std::vector<std::string> { "token", "pageindex", "keyword", "empty" }));
    }
    store.m_token = saved;
}

TEST_F(NetWebServiceRequestTest, UploadArrivesAsMultipartWithTheFileUnderItsFieldName)
{
    auto folder = std::filesystem::temp_directory_path() / "pb-upload-test";
    std::filesystem::create_directories(folder);
    auto file = folder / "logo.png";
    {
        std::ofstream out(file, std::ios::binary);
        // The content is written in binary with an explicit length and is later compared byte for
        // byte with the uploaded part.
        out << std::string("\x89PNG\r\n\x1a\n-bytes", 14);
    }
    // The action carries a query string, which the server must see apart from the path.
    auto request = NetWebServiceRequest::requestActionURL("common/QVFileUpload.ashx?action=UpLoadImage",
        Value::object({ { "appid", "123456789" }, { "token", "t-1" } }),
        Value::object({ { "filedata", file.string() } }));
    request->setDelegate(delegate);
    ASSERT_TRUE(waitUntilEnded());
    std::filesystem::remove_all(folder);

    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/common/QVFileUpload.ashx");
    EXPECT_EQ(received[0].query, "action=UpLoadImage");
    // There are eight parts: the five common fields, the two caller fields and the file.
    ASSERT_EQ(received[0].parts.size(), 8u);
    EXPECT_EQ(received[0].fieldNames(),
        (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "appid", "token", "filedata" }));
    // The file part comes last and carries the file's base name, the content type and the exact
    // bytes.
    const auto& filePart = received[0].parts.back();
    EXPECT_TRUE(filePart.isFile());
    EXPECT_EQ(filePart.filename, "logo.png");
    EXPECT_EQ(filePart.contentType, "image/png");
    EXPECT_EQ(filePart.content, std::string("\x89PNG\r\n\x1a\n-bytes", 14));
}

TEST_F(NetWebServiceRequestTest, OtherConstructorsBuildTheirAddresses)
{
    struct Case {
        std::function<NetWebServiceRequest::Pointer()> make;
        std::string expectedPath;
        bool signedFields;
    };
    const Value params = Value::object({ { "phone", "13800138000" } });
    // Each case lists a constructor, the path it should reach and whether the signed common fields
    // are added; the activity constructor sends only the caller's fields.
    std::vector<Case> cases {
        { [&] { return NetWebServiceRequest::requestSmallCostURL("MicroPayment/SendSMS", params); }, "/MicroPayment/SendSMS", true },
        { [&] { return NetWebServiceRequest::requestSearchURL("A/B/C", params); }, "/api/1.0/A/B/C", true },
        { [&] { return NetWebServiceRequest::requestFinanceURL("A/B/D", params); }, "/api/1.0/A/B/D", true },
        { [&] { return NetWebServiceRequest::requestWishActionURL("A/B/E", params); }, "/api/1.0/A/B/E", true },
        { [&] { return NetWebServiceRequest::requestActivityURL("/activity/list", params); }, "/activity/list", false },
    };
    for (const auto& c : cases) {
        // The request log and the delegate are reset for each case, so that counts and paths
        // belong to that case alone.
        server.clearRequests();
        delegate = std::make_shared<RecordingDelegate>();
        auto request = c.make();
        request->setDelegate(delegate);
        ASSERT_TRUE(waitUntilEnded()) << c.expectedPath;
        auto received = server.requests();
        ASSERT_EQ(received.size(), 1u) << c.expectedPath;
        EXPECT_EQ(received[0].path, c.expectedPath);
        auto expectedNames = c.signedFields
            ? std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "phone" }
            : std::vector<std::string> { "phone" };
        EXPECT_EQ(names(received[0].fields), expectedNames) << c.expectedPath;
    }
}

TEST_F(NetWebServiceRequestTest, XmlMessageStartsOnlyWhenAsked)
{
    // The arguments are the full URL, the SOAPAction header value, the method name and the XML
    // body.
    auto request = NetWebServiceRequest::serviceRequestUrl(server.baseUrl() + "/soap/Service.asmx",
        "http://tempuri.org/GetTime", "GetTime", "<soap>时间</soap>");
    request->setDelegate(delegate);
    // Spins for 0.2 seconds on a predicate that never holds, to show that nothing is sent before
    // startAsynchronous.
    loop().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(request->isExecuting());

    request->startAsynchronous();
    EXPECT_TRUE(request->isExecuting());
    ASSERT_TRUE(waitUntilEnded());
    EXPECT_TRUE(request->isFinished());

    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/soap/Service.asmx");
    EXPECT_EQ(received[0].header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(received[0].header("SOAPAction"), "http://tempuri.org/GetTime");
    // Content-Length counts the UTF-8 bytes of the body, not its characters.
    EXPECT_EQ(received[0].header("Content-Length"), std::to_string(std::string("<soap>时间</soap>").size()));
    EXPECT_EQ(received[0].body, "<soap>时间</soap>");
}

TEST_F(NetWebServiceRequestTest, StartAsynchronousOnAFormRequestStartsNoSecondTransfer)
{
    auto request = NetWebServiceRequest::requestActionURL(kAction, Value::object());
    // A form request is sent when it is built, so these two calls must not add transfers.
    // Afterwards none of the state flags is set, not even isFinished.
    request->startAsynchronous();
    request->startAsynchronous();
    // A delegate set after the start still hears the reply.
    request->setDelegate(delegate);
    ASSERT_TRUE(waitUntilEnded());
    loop().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(request->isExecuting());
    EXPECT_FALSE(request->isFinished());
    EXPECT_FALSE(request->isCancelled());
}

TEST_F(NetWebServiceRequestTest, CancelledOrDroppedRequestCallsNothingBack)
{
    // The reply is delayed 0.3 seconds so that both requests are still in flight when they are
    // cancelled or released.
    server.setDefaultReply(LoopbackReply::text(R"({"ResultCode":1000})").after(0.3));

    auto cancelled = NetWebServiceRequest::requestActionURL(kAction, Value::object());
    cancelled->setDelegate(delegate);
    auto dropped = NetWebServiceRequest::requestActionURL(kAction, Value::object());
    dropped->setDelegate(delegate);
    // Waits until the server has received both requests before cancelling them.
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 2; }, kBound));

    cancelled->cancel();
    // Releasing the test's only handle must silence callbacks just as cancel does.
    dropped.reset();
    // The network activity indicator must be hidden at once, not when the delayed replies come in.
    EXPECT_FALSE(platform::NetworkActivityIndicator::isVisible());
    // Waits 0.8 seconds, well past the 0.3-second delay, so that any late callback would have
    // arrived.
    loop().runUntil([] { return false; }, 0.8);
    EXPECT_EQ(delegate->finished + delegate->failed, 0);
    EXPECT_FALSE(platform::NetworkActivityIndicator::isVisible());
}

TEST_F(NetWebServiceRequestTest, TransportFailuresAreMapped)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::int64_t code;
        std::string description;
    };
    // Settings overrides persist from case to case within this test. The closed-port case comes
    // last because it moves api_base_url, and later cases run under the earlier limits and
    // timeouts.
    std::vector<Case> cases {
        { "status 500", [&] { server.setDefaultReply(LoopbackReply::withStatus(500, "Server Broke")); }, 500, "Server Broke" },
        { "status 404", [&] { server.setDefaultReply(LoopbackReply::withStatus(404)); }, 404, "Not Found" },
        // A body that cannot be read as text fails instead of arriving as an empty success.
        { "invalid UTF-8", [&] { server.setDefaultReply(LoopbackReply::text("{\"Message\":\"\xc9\xcc\"}", "application/json")); },
            platform::HttpError::kUndecodableReply, "返回数据无法解码" },
        { "unknown charset", [&] { server.setDefaultReply(LoopbackReply::text("{}", "application/json; charset=x-none")); },
            platform::HttpError::kUndecodableReply, "返回数据无法解码" },
        // The size limit counts the unpacked body.
        { "body past the limit", [&] {
             Settings::overrideForTests("max_reply_bytes", 1000);
             // The unpacked body is 5002 bytes against a 1000-byte limit, even though the gzipped
             // transfer is small.
             server.setDefaultReply(LoopbackReply::text(std::string(5000, ' ') + "{}").gzipped());
         }, platform::HttpError::kReplyTooLarge, "返回数据过大" },
        // Bytes keep moving, so only the overall deadline ends it.
        { "trickle past the deadline", [&] {
             // Each read may wait 5 seconds, but the whole request has only 1. A byte every 0.1
             // seconds keeps the reads alive until the deadline ends the request.
             Settings::overrideForTests("request_timeout", 5);
             Settings::overrideForTests("request_deadline", 1);
             server.setDefaultReply(LoopbackReply::text(R"({"ResultCode":1000,"Data":"a slow reply"})").trickled(0.1));
         }, 2, "网络连接超时" },
        { "stall", [&] {
             Settings::overrideForTests("request_timeout", 1);
             // The server sends nothing, so the 1-second read timeout fires and gives the same
             // code 2 as the deadline case.
             server.setDefaultReply(LoopbackReply::stall());
         }, 2, "网络连接超时" },
        { "closed port", [&] {
             // The server is started and stopped at once to get a port with nothing listening; the
             // resulting refused connection maps to code 1.
             LoopbackServer probe;
             ASSERT_TRUE(probe.start());
             auto base = probe.baseUrl();
             probe.stop();
             Settings::overrideForTests("api_base_url", base);
         }, 1, "未连接网络" },
    };
    for (const auto& c : cases) {
        delegate = std::make_shared<RecordingDelegate>();
        c.arrange();
        auto request = NetWebServiceRequest::requestActionURL(kAction, Value::object());
        request->setDelegate(delegate);
        ASSERT_TRUE(waitUntilEnded()) << c.name;
        EXPECT_EQ(delegate->finished, 0) << c.name;
        EXPECT_EQ(delegate->failed, 1) << c.name;
        // Every transport failure shares one error domain; only the code and the text differ.
        EXPECT_EQ(delegate->error.domain, "NetWebServiceRequestErrorDomain") << c.name;
        EXPECT_EQ(delegate->error.code, c.code) << c.name;
        EXPECT_EQ(delegate->error.localizedDescription, c.description) << c.name;
        // The activity indicator must be hidden after each failure as well.
        EXPECT_FALSE(platform::NetworkActivityIndicator::isVisible()) << c.name;
    }
}

TEST_F(NetWebServiceRequestTest, LogShowsBannersAndMasksSecrets)
{
    auto& log = platform::SystemLog::shared();
    log.startCapture();
    auto request = NetWebServiceRequest::requestActionURL("StoreServer/Store/VerifyAccount",
        Value::object({ { "username", "13800138000" }, { "password", "secret-pw" }, { "token", "tok-9" } }));
    server.setDefaultReply(LoopbackReply::text(R"({"ResultCode":1000,"Data":{"token":"new-token"}})"));
    request->setDelegate(delegate);
    ASSERT_TRUE(waitUntilEnded());
    auto lines = log.captured();
    log.stopCapture();

    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    // The exact dash counts around each banner are part of the logged format.
    EXPECT_NE(all.find(std::string(45, '-') + "url Start" + std::string(44, '-')), std::string::npos);
    EXPECT_NE(all.find(std::string(40, '-') + "请求参数 Start" + std::string(45, '-')), std::string::npos);
    EXPECT_NE(all.find("username:13800138000\n"), std::string::npos);
    // Values under password and token are replaced by ***, while username is logged as given.
    EXPECT_NE(all.find("password:***\n"), std::string::npos);
    EXPECT_NE(all.find("token:***\n"), std::string::npos);
    EXPECT_NE(all.find(std::string(36, '-') + "返回数据 Start" + std::string(40, '-')), std::string::npos);
    EXPECT_EQ(all.find("secret-pw"), std::string::npos);
    EXPECT_EQ(all.find("tok-9"), std::string::npos);
    // The token inside the reply is masked too, and the app secret never appears anywhere in the
    // log.
    EXPECT_EQ(all.find("new-token"), std::string::npos);
    EXPECT_EQ(all.find("00112233445566FF"), std::string::npos);
}

TEST_F(NetWebServiceRequestTest, LogMasksSecretValuesThatSpanSeveralLines)
{
    // A login key of a long user name is base64 broken into 64-character lines.
    auto key = SecurityUtil::encryptAESData("a.rather.long.owner.name@example.com" "20261213143005", "1029384756102938");
    // The encrypted key contains CRLF breaks. tail is the text after the first break, so the mask
    // must cover continuation lines and not only the first.
    ASSERT_NE(key.find("\r\n"), std::string::npos);
    auto tail = key.substr(key.find("\r\n") + 2);

    auto& log = platform::SystemLog::shared();
    log.startCapture();
    auto request = NetWebServiceRequest::requestActionURL("StoreServer/Store/VerifyAccount",
        Value::object({ { "key", key }, { "username", "shop" } }));
    request->setDelegate(delegate);
    ASSERT_TRUE(waitUntilEnded());
    auto lines = log.captured();
    log.stopCapture();

    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    EXPECT_NE(all.find("key:***\n"), std::string::npos);
    // Not even the second line of the key may leak into the log.
    EXPECT_EQ(all.find(tail), std::string::npos);
    EXPECT_NE(all.find("username:shop\n"), std::string::npos);
    // What goes on the wire is the key itself.
    EXPECT_EQ(server.requests().at(0).field("key"), key);
}

// ---- what a page hears, on the in-process transport and the app clock ----

namespace {

// Uses the transport and driver of PageTest. drain runs the pending work, and advance moves the
// app clock, so no real sockets or waits are involved.
class RequestDelegateTest : public test_support::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        transport->setDefaultReply(ScriptedReply::text(R"({"ResultCode":1000,"Data":"ok"})"));
        delegate = std::make_shared<RecordingDelegate>();
    }

    std::shared_ptr<RecordingDelegate> delegate;
};

}

TEST_F(RequestDelegateTest, DelegateWithoutTheFailureMessageHearsNothingOnFailure)
{
    transport->setDefaultReply(ScriptedReply::withStatus(500));
    auto quiet = std::make_shared<FinishOnlyDelegate>();
    auto request = NetWebServiceRequest::requestActionURL(kAction, Value::object());
    request->setDelegate(quiet);
    driver.drain();
    // The request was sent and completed with nothing left pending, yet the finish count stays 0:
    // a failure is never delivered as a finish.
    EXPECT_EQ(transport->requestCount(), 1u);
    EXPECT_EQ(transport->pendingCount(), 0u);
    EXPECT_EQ(quiet->finished, 0);
}

TEST_F(RequestDelegateTest, RequestSlotCancelsTheKeptRequestBeforeTheNext)
{
    // The slow action replies only after 0.4 seconds.
    transport->setReply("A/B/Slow", ScriptedReply::text(R"({"ResultCode":1000})").after(0.4));
    RequestSlot slot;
    slot.keep(NetWebServiceRequest::requestActionURL("A/B/Slow", Value::object()), 1, delegate);
    // Keeping a second request in the slot cancels the first, so after the clock moves 0.6
    // seconds, past the slow delay, only tag 2 finishes.
    slot.keep(NetWebServiceRequest::requestActionURL(kAction, Value::object()), 2, delegate);
    driver.drain();
    driver.advance(0.6);
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_EQ(delegate->lastTag, 2);
    EXPECT_EQ(slot.runningRequest()->tag, 2);
    // The transport records that the slow request was cancelled, not merely ignored.
    EXPECT_TRUE(transport->requestsTo("A/B/Slow").at(0).cancelled);
}

TEST_F(RequestDelegateTest, LongReplyIsLoggedByItsMaskedHeadAndItsLength)
{
    constexpr std::size_t limit = NetWebServiceRequest::kLoggedReplyBytes;
    const std::string envelope = R"({"ResultCode":1000,"Data":{"token":"tok-9","list":")";
    // The envelope, `a`s up to `headEnd`, then `tail` and the closing, as one reply text.
    auto reply = [&](std::size_t headEnd, const std::string& tail) {
        // Pads with 'a' so that the envelope plus padding is headEnd bytes long, then appends tail
        // and the 3-byte closing; for example, reply(limit - 3, "") is exactly limit bytes.
        return envelope + std::string(headEnd - envelope.size(), 'a') + tail + R"("}})";
    };
    const std::string closing = R"("}})";
    struct Case {
        const char* name;
        std::string text;
        std::size_t loggedHead;   // bytes of the reply the log shows (masked); all of them: not shortened
        std::string hidden;       // never in the log
    };
    const std::vector<Case> cases = {
        { "exactly at the limit: whole", reply(limit - closing.size(), ""), limit, "tok-9" },
        { "one byte over: shortened", reply(limit - closing.size() + 1, ""), limit, "tok-9" },
        { "far over: shortened", reply(limit, std::string(3 * limit, 'b')), limit, "bbb" },
        // A three-byte character over the cut is left out whole.
        { "character across the cut", reply(limit - 1, "家纺" + std::string(100, 'c')), limit - 1, "家" },
        // A secret value cut off at the head's end is still masked, and the length line stays readable.
        { "secret across the cut", reply(limit - 20, R"(","token":"SECRET-)" + std::string(200, 'S')), limit, "SECRET" },
    };
    for (const auto& c : cases) {
        transport->setDefaultReply(ScriptedReply::text(c.text));
        auto& log = platform::SystemLog::shared();
        log.startCapture();
        delegate = std::make_shared<RecordingDelegate>();
        auto request = NetWebServiceRequest::requestActionURL(kAction, Value::object());
        request->setDelegate(delegate);
        driver.drain();
        auto lines = log.captured();
        log.stopCapture();

        EXPECT_EQ(delegate->replyText, c.text) << c.name;   // the page hears the whole reply
        // Locates the exact banner lines and takes the lines between them as the logged reply.
        auto start = std::find(lines.begin(), lines.end(), std::string(36, '-') + "返回数据 Start" + std::string(40, '-'));
        auto end = std::find(lines.begin(), lines.end(), std::string(36, '-') + "返回数据 End" + std::string(43, '-'));
        ASSERT_TRUE(start != lines.end() && end != lines.end()) << c.name;
        std::vector<std::string> logged(start + 1, end);
        const bool shortened = c.loggedHead < c.text.size();
        // A shortened reply logs two lines, the masked head and a length note; a whole reply logs
        // one.
        ASSERT_EQ(logged.size(), shortened ? 2u : 1u) << c.name;
        // The head is cut first and then masked, so the logged line equals the mask applied to the
        // cut text.
        EXPECT_EQ(logged[0], log.mask(c.text.substr(0, c.loggedHead))) << c.name;
        EXPECT_TRUE(logged[0].starts_with(R"({"ResultCode":1000,"Data":{"token":"***","list":"aaa)")) << c.name;
        if (shortened) {
            // The note gives the full reply size and the head size in bytes.
            EXPECT_EQ(logged[1], "……（返回数据共 " + std::to_string(c.text.size()) + " 字节，以上只记前 "
                    + std::to_string(c.loggedHead) + " 字节）") << c.name;
        }
        // The hidden text must not appear in any captured line, banners and note included.
        for (const auto& line : lines)
            EXPECT_EQ(line.find(c.hidden), std::string::npos) << c.name << ": " << line.substr(0, 80);
    }
}
