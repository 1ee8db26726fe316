/*
 * Exercises the shared HttpClient against a LoopbackServer on this machine. Tests register canned
 * replies by path, start a request through HttpOutcome, and turn the main RunLoop until the
 * outcome is done. They then check both the reported events and what the server recorded. The
 * cases cover form and multipart encoding, raw bodies, statuses, timeouts, connection failures,
 * cancellation, charset decoding, size limits and reply forms. TearDown checks that no transfer is
 * still active on the shared client, so a test must let its transfers end or release them. Two
 * tests call free helpers directly and use no server.
 */
#include "platform/foundation/http_client.h"

#include "http_outcome.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "tools/loopback_server.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace platform;
using tools::LoopbackReply;
using tools::LoopbackServer;

namespace {

using Outcome = test_support::HttpOutcome;

// Gives each test a started server, plus a helper that runs one request to completion on the main
// loop.
class HttpClientTest : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test before any request is sent if the server cannot start.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    void TearDown() override
    {
        // Checked before server.stop(), so any transfer a test left running is counted while its
        // server still exists.
        EXPECT_EQ(HttpClient::shared().activeCount(), 0u) << "a transfer was left running";
        server.stop();
    }

    // The path is appended verbatim to the base URL, query string included.
    std::string url(std::string_view path) const { return server.baseUrl() + std::string(path); }

    // Returns the handle, which the caller must hold; releasing it ends the transfer silently, as
    // the cancellation test shows.
    std::shared_ptr<HttpTransfer> start(HttpRequest request, Outcome& outcome)
    {
        return outcome.start(std::move(request));
    }

    // Sends the request and turns the main loop until it has finished or failed.
    Outcome run(HttpRequest request)
    {
        Outcome outcome;
        // Held in a local for the whole wait, because dropping the last handle ends the transfer
        // without any report.
        auto transfer = start(std::move(request), outcome);
        // The second argument bounds the wait. On expiry only the EXPECT fails and the unfinished
        // outcome is still returned, so the callers' ASSERTs on response or error then stop the
        // test.
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return outcome.done(); }, 20));
        return outcome;
    }

    LoopbackServer server;
};

// Used by the form tests, and also joined to a stopped server's base URL to form an unreachable
// target.
const std::string action = "/api/1.0/StoreServer/Store/VerifyAccount";

}

// Fields go out as a urlencoded POST body in vector order. Spaces become %20, not +, and '*'
// becomes %2A while -._~ stay as they are. UTF-8 bytes are escaped one by one, so 商 becomes
// %E5%95%86.
TEST_F(HttpClientTest, FormFieldsArePercentEncodedInTheGivenOrder)
{
    server.setReply(action, LoopbackReply::text(R"({"ResultCode":1000,"Message":"成功"})"));
    HttpRequest request;
    request.url = url(action);
    // The key "a b" is escaped like a value, and an empty value still emits "empty=".
    request.fields = {
        { "v", "210" },
        { "name", "商品 & = +" },
        { "a b", "x=y&z" },
        { "tilde", "-._~*" },
        { "empty", "" },
        { "timestamp", "20240101123045" },
    };
    auto outcome = run(request);

    ASSERT_TRUE(outcome.response);
    // A successful transfer reports exactly these two events, with no failure in between.
    EXPECT_EQ(outcome.events, (std::vector<std::string> { "started", "finished" }));
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_EQ(outcome.response->reason, "OK");
    EXPECT_EQ(outcome.response->text, R"({"ResultCode":1000,"Message":"成功"})");

    auto received = server.requestsTo(action);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(received[0].body,
        "v=210&name=%E5%95%86%E5%93%81%20%26%20%3D%20%2B&a%20b=x%3Dy%26z&tilde=-._~%2A&empty="
        "&timestamp=20240101123045");
    // The server decodes the body back into the same ordered pairs, proving the encoding
    // round-trips.
    EXPECT_EQ(received[0].fields, request.fields);
}

// Without fields the method is still POST, with an explicit Content-Length of 0.
TEST_F(HttpClientTest, RequestWithoutFieldsSendsAnEmptyForm)
{
    server.setReply(action, LoopbackReply::text("{}"));
    HttpRequest request;
    request.url = url(action);
    auto outcome = run(request);
    ASSERT_TRUE(outcome.response);
    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, "");
    EXPECT_EQ(received[0].header("Content-Length"), "0");
}

// Files turn the body into multipart/form-data. Text fields come first in their order, then one
// part per file in order. Each file part gets a filename from the path's last component and a type
// from contentTypeForFile.
TEST_F(HttpClientTest, FilesMakeAMultipartBodyAfterTheTextFields)
{
    // The pid keeps concurrent runs of the test binary from sharing one folder.
    auto folder = std::filesystem::temp_directory_path() / ("http_client_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The explicit length 10 keeps the embedded NUL; a binary stream writes every byte unchanged.
    const std::string picture("\x89PNG\r\n\x1a\n\0\xff", 10);
    std::ofstream(folder / "shop.png", std::ios::binary) << picture;
    std::ofstream(folder / "notes", std::ios::binary) << "plain";

    server.setReply("/common/QVFileUpload.ashx", LoopbackReply::text(R"({"ResultCode":1000})"));
    HttpRequest request;
    request.url = url("/common/QVFileUpload.ashx?action=UpLoadImage");
    request.fields = { { "v", "210" }, { "appid", "123456789" }, { "title", "店铺 & 图" } };
    request.files = { { "logo", (folder / "shop.png").string() }, { "extra", (folder / "notes").string() } };
    auto outcome = run(request);
    // Removed straight after run and before any ASSERT, so a failing check cannot leave the folder
    // behind.
    std::filesystem::remove_all(folder);

    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 200);
    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    // The query stays in the URL while the multipart body carries the fields.
    EXPECT_EQ(received[0].query, "action=UpLoadImage");
    // The boundary is generated, so only the prefix can be compared.
    EXPECT_TRUE(received[0].header("Content-Type").starts_with("multipart/form-data; boundary="));
    EXPECT_EQ(received[0].fieldNames(), (std::vector<std::string> { "v", "appid", "title", "logo", "extra" }));
    const auto& parts = received[0].parts;
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(received[0].field("title"), "店铺 & 图");
    EXPECT_EQ(parts[3].filename, "shop.png");
    EXPECT_EQ(parts[3].contentType, "image/png");
    EXPECT_EQ(parts[3].content, picture);
    EXPECT_EQ(parts[4].filename, "notes");
    // "notes" has no extension, so it falls back to octet-stream.
    EXPECT_EQ(parts[4].contentType, "application/octet-stream");
    EXPECT_EQ(parts[4].content, "plain");
}

// contentTypeForFile goes by the extension of the last path component, ignoring case. Unknown
// extensions such as .webp, and a file without one under a directory named like an image, give
// application/octet-stream.
TEST(HttpClientFiles, ContentTypeFollowsTheExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        { "/tmp/a.png", "image/png" },
        { "/tmp/a.PNG", "image/png" },
        { "b.jpg", "image/jpeg" },
        { "b.jpeg", "image/jpeg" },
        { "c.gif", "image/gif" },
        { "d.txt", "text/plain" },
        { "e.json", "application/json" },
        { "f.webp", "application/octet-stream" },
        { "/tmp/dir.png/noext", "application/octet-stream" },
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(contentTypeForFile(path), type) << path;
}

// No reply is registered for /upload; the test only needs the unreadable file to fail the transfer
// with CURLE_READ_ERROR.
TEST_F(HttpClientTest, MissingUploadFileFails)
{
    HttpRequest request;
    request.url = url("/upload");
    request.files = { { "pic", "/nonexistent/pic.png" } };
    auto outcome = run(request);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, CURLE_READ_ERROR);
}

// Once body is set it is sent byte for byte and fields are dropped. Only the given headers go out,
// so libcurl's usual Accept and Expect headers are absent.
TEST_F(HttpClientTest, RawBodyGoesOutWithExactlyTheGivenHeaders)
{
    server.setReply("/service.asmx", LoopbackReply::text("<ok/>", "text/xml"));
    const std::string message = "<?xml version=\"1.0\"?><soap:Envelope>商品</soap:Envelope>";
    HttpRequest request;
    request.url = url("/service.asmx");
    request.headers = {
        { "Content-Type", "text/xml; charset=utf-8" },
        { "Content-Length", std::to_string(message.size()) },
        { "SOAPAction", "http://example.com/GetItems" },
    };
    request.body = message;
    // Set only to show that a raw body takes precedence over fields.
    request.fields = { { "ignored", "1" } };
    auto outcome = run(request);

    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->text, "<ok/>");
    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, message);
    EXPECT_TRUE(received[0].fields.empty());
    EXPECT_EQ(received[0].header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(received[0].header("SOAPAction"), "http://example.com/GetItems");
    EXPECT_EQ(received[0].header("Content-Length"), std::to_string(message.size()));
    EXPECT_EQ(received[0].header("Accept"), "");
    EXPECT_EQ(received[0].header("Expect"), "");
}

// Every status, including 4xx and 5xx, arrives through finished as a response rather than a
// failure. A reason sent by the server, such as "Server Busy Today", reaches the response as
// given.
TEST_F(HttpClientTest, EveryStatusIsAResponseWithItsReason)
{
    server.setReply("/error", LoopbackReply::withStatus(500, {}, "boom"));
    server.setReply("/busy", LoopbackReply::withStatus(503, "Server Busy Today"));
    auto reply = LoopbackReply::text("{}");
    reply.headers = { { "X-Request-Id", "abc" } };
    server.setReply("/headers", reply);

    struct Case {
        const char* path;
        int status;
        const char* reason;
    };
    // /unknown has no reply registered, so the loopback server answers 404.
    for (const auto& c : { Case { "/error", 500, "Internal Server Error" }, Case { "/busy", 503, "Server Busy Today" },
             Case { "/unknown", 404, "Not Found" }, Case { "/headers", 200, "OK" } }) {
        SCOPED_TRACE(c.path);
        HttpRequest request;
        request.url = url(c.path);
        auto outcome = run(request);
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.events, (std::vector<std::string> { "started", "finished" }));
        EXPECT_EQ(outcome.response->status, c.status);
        EXPECT_EQ(outcome.response->reason, c.reason);
    }

    HttpRequest request;
    request.url = url("/error");
    // The body of an error status is still delivered as text.
    EXPECT_EQ(run(request).response->text, "boom");
    request.url = url("/headers");
    // Header lookup ignores case: the reply set X-Request-Id.
    EXPECT_EQ(run(request).response->header("x-request-id"), "abc");
}

// An idle server past request.timeout fails with the client's own code 2 and message, not
// libcurl's timeout code.
TEST_F(HttpClientTest, SilentServerTimesOutWithCode2)
{
    server.setReply("/stall", LoopbackReply::stall());
    HttpRequest request;
    request.url = url("/stall");
    request.timeout = 1;
    auto outcome = run(request);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.events, (std::vector<std::string> { "started", "failed" }));
    EXPECT_EQ(outcome.error->code, 2);
    EXPECT_EQ(outcome.error->description, "网络连接超时");
}

// A refused connection and a connection the server drops both map to code 1, and neither yields a
// response.
TEST_F(HttpClientTest, NoConnectionFailsWithCode1)
{
    // Starting and then stopping a second server gives a URL whose port was just closed.
    LoopbackServer closed;
    ASSERT_TRUE(closed.start());
    auto closedUrl = closed.baseUrl() + action;
    closed.stop();

    server.setReply("/drop", LoopbackReply::drop());
    for (const auto& target : { closedUrl, url("/drop") }) {
        SCOPED_TRACE(target);
        HttpRequest request;
        request.url = target;
        auto outcome = run(request);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, 1);
        EXPECT_EQ(outcome.error->description, "未连接网络");
        EXPECT_FALSE(outcome.response);
    }
}

// Failures without a mapping of their own keep libcurl's code and curl_easy_strerror text. A
// malformed URL fails before any connection, so "started" never comes.
TEST_F(HttpClientTest, OtherFailuresKeepCurlsCodeAndText)
{
    HttpRequest request;
    request.url = "http://[::1/missing-bracket";
    auto outcome = run(request);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.events, (std::vector<std::string> { "failed" }));
    EXPECT_EQ(outcome.error->code, CURLE_URL_MALFORMAT);
    EXPECT_EQ(outcome.error->description, curl_easy_strerror(CURLE_URL_MALFORMAT));
}

// A cancelled transfer, or one whose last handle is released, reports nothing further and leaves
// activeCount at once. Cancelling before the loop turns suppresses even "started".
TEST_F(HttpClientTest, CancelledOrDroppedTransfersReportNothing)
{
    server.setReply("/stall", LoopbackReply::stall());
    server.setReply("/quick", LoopbackReply::text("quick"));

    Outcome cancelled;
    Outcome dropped;
    Outcome cancelledBeforeStart;
    HttpRequest request;
    request.url = url("/stall");
    auto first = start(request, cancelled);
    auto second = start(request, dropped);
    request.url = url("/quick");
    auto third = start(request, cancelledBeforeStart);
    // Cancelled before the loop runs, so this request never reaches the server; that is why the
    // wait below counts 2 requests, not 3.
    third->cancel();
    EXPECT_FALSE(third->isActive());

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == 2; }, 10));
    // Both may have reported "started" by now; nothing may follow it.
    RunLoop::main().drainPosted();
    // Snapshots are taken after draining, so any "started" already posted is included and only
    // later events would show as a difference.
    auto cancelledEvents = cancelled.events;
    auto droppedEvents = dropped.events;
    first->cancel();
    // Releasing the only shared_ptr ends the transfer just like cancel.
    second.reset();
    // Checked without turning the loop: neither ending waits for it.
    EXPECT_EQ(HttpClient::shared().activeCount(), 0u);

    // A later transfer runs to its end; nothing of the others arrives meanwhile or afterwards.
    Outcome later;
    auto fourth = start(request, later);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return later.done(); }, 10));
    // The stalled connections are closed before the final drain, giving any stray report from the
    // ended transfers a chance to surface.
    server.stop();
    RunLoop::main().drainPosted();
    EXPECT_EQ(cancelled.events, cancelledEvents);
    EXPECT_EQ(dropped.events, droppedEvents);
    EXPECT_FALSE(cancelled.done());
    EXPECT_FALSE(dropped.done());
    EXPECT_TRUE(cancelledBeforeStart.events.empty());
    EXPECT_EQ(later.response->text, "quick");
}

// Text is decoded with the charset from the reply's Content-Type, quoted or not, while data keeps
// the raw bytes. A body that is not UTF-8 and declares no charset leaves text empty.
TEST_F(HttpClientTest, BodyIsDecodedByItsDeclaredCharset)
{
    const std::string gbk = "{\"Message\":\"\xc9\xcc\xc6\xb7\"}"; // "商品" in GBK
    server.setReply("/gbk", LoopbackReply::text(gbk, "application/json; charset=GBK"));
    server.setReply("/gb2312", LoopbackReply::text(gbk, "text/html; charset=\"gb2312\""));
    server.setReply("/bad", LoopbackReply::text("\xc9\xcc", "application/json"));
    for (const char* path : { "/gbk", "/gb2312" }) {
        HttpRequest request;
        request.url = url(path);
        auto outcome = run(request);
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.response->text, "{\"Message\":\"商品\"}") << path;
        EXPECT_EQ(outcome.response->data, gbk);
    }
    HttpRequest request;
    request.url = url("/bad");
    auto outcome = run(request);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->text, "") << "not UTF-8, the default";
    EXPECT_EQ(outcome.response->data, "\xc9\xcc");
}

// decodeResponseText returns nullopt on any failure: invalid UTF-8 without a charset (surrogates
// and overlong forms included), a truncated multibyte sequence, or an unknown charset. The charset
// parameter is matched ignoring case and may follow other parameters. Empty input decodes to
// empty.
TEST(HttpClientText, DecodesByCharsetParameter)
{
    struct Case {
        std::string bytes;
        const char* contentType;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        { "商品", "", "商品" },
        { "商品", "application/json", "商品" },
        { "商品", "application/json;charset=UTF-8", "商品" },
        { "\xc9\xcc\xc6\xb7", "text/plain; charset=gbk", "商品" },
        { "\xc9\xcc\xc6\xb7", "text/plain; format=flowed; Charset=\"GB2312\"", "商品" },
        { "caf\xe9", "text/plain; charset=ISO-8859-1", "café" },
        { "caf\xe9", "text/plain", std::nullopt },
        { "\xed\xa0\x80", "text/plain", std::nullopt }, // encoded surrogate
        { "\xc0\xaf", "text/plain", std::nullopt },     // overlong "/"
        { "\xc9", "text/plain; charset=gbk", std::nullopt },
        { "abc", "text/plain; charset=no-such-charset", std::nullopt },
        { "", "text/plain; charset=gbk", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeResponseText(c.bytes, c.contentType), c.text) << c.contentType;
}

TEST_F(HttpClientTest, SeveralTransfersRunSideBySide)
{
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        // Earlier requests answer later.
        server.setReply("/item/" + std::to_string(i),
            LoopbackReply::text("reply " + std::to_string(i)).after(0.05 * (count - i)));
    }
    std::vector<Outcome> outcomes(count);
    std::vector<std::shared_ptr<HttpTransfer>> transfers;
    for (int i = 0; i < count; ++i) {
        HttpRequest request;
        request.url = url("/item/" + std::to_string(i));
        request.fields = { { "index", std::to_string(i) } };
        transfers.push_back(start(request, outcomes[i]));
    }
    // Every request reaches the server; the answers come back in the reverse order.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == count; }, 10));
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o.done(); }); }, 20));
    // Replies carry their index, so any mix-up between transfers shows as a wrong number.
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(outcomes[i].response) << i;
        EXPECT_EQ(outcomes[i].response->text, "reply " + std::to_string(i));
    }
}

// Setting method to GET replaces the POST default; the query stays in the URL.
TEST_F(HttpClientTest, GetSendsNoBody)
{
    server.setReply("/pay/query", LoopbackReply::text("paid"));
    HttpRequest request;
    request.method = "GET";
    request.url = url("/pay/query?order=1");
    auto outcome = run(request);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->text, "paid");
    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].query, "order=1");
}

// maxBodyBytes bounds the body after decompression. Exactly the limit passes and one byte over
// fails. A gzip reply that unpacks to 8 MiB fails although only a few kilobytes cross the wire.
TEST_F(HttpClientTest, BodyPastTheSizeLimitFailsAlsoWhenGzipUnpacksIt)
{
    // 65536 bytes, so exact is 65536 long and over is 65537.
    const std::size_t limit = 64 * 1024;
    const std::string exact(limit, 'x');
    const std::string over(limit + 1, 'x');
    // 8 MiB of spaces pack into a few kilobytes.
    const std::string bomb(8u << 20, ' ');
    server.setReply("/exact", LoopbackReply::text(exact));
    server.setReply("/over", LoopbackReply::text(over, "application/octet-stream"));
    // The packed form is far smaller, yet it must pass at exactly the limit, which shows the check
    // counts unpacked bytes.
    server.setReply("/gzip-exact", LoopbackReply::text(exact).gzipped());
    server.setReply("/gzip-bomb", LoopbackReply::text(bomb).gzipped());

    struct Case {
        const char* path;
        bool fits;
    };
    for (auto c : { Case { "/exact", true }, Case { "/over", false }, Case { "/gzip-exact", true },
             Case { "/gzip-bomb", false } }) {
        SCOPED_TRACE(c.path);
        HttpRequest request;
        request.url = url(c.path);
        request.maxBodyBytes = limit;
        auto outcome = run(request);
        if (c.fits) {
            ASSERT_TRUE(outcome.response);
            EXPECT_EQ(outcome.response->data, exact);
            EXPECT_EQ(outcome.response->text, exact);
        } else {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->code, HttpError::kReplyTooLarge);
            EXPECT_EQ(outcome.error->description, "返回数据过大");
        }
    }

    // Without a limit of its own a request takes the setting's.
    Settings::overrideForTests("max_reply_bytes", 1024);
    HttpRequest request;
    request.url = url("/gzip-exact");
    auto outcome = run(request);
    Settings::clearOverrideForTests("max_reply_bytes");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, HttpError::kReplyTooLarge);
    // Confirms the override was cleared: the default is 32 << 20 = 33554432 bytes.
    EXPECT_EQ(Settings::current().maxReplyBytes(), 32u << 20);
}

// replyForm chooses what the response keeps. Text decodes and fails with kUndecodableReply when it
// cannot. Data keeps the raw bytes with empty text. Both keeps the bytes and decodes when possible
// without failing.
TEST_F(HttpClientTest, ReplyFormsKeepTextOrBytesAndTextOnlyFailsWhenUndecodable)
{
    const std::string gbk = "{\"Message\":\"\xc9\xcc\xc6\xb7\"}"; // "商品" in GBK
    server.setReply("/utf8", LoopbackReply::text("{\"Message\":\"商品\"}"));
    server.setReply("/gbk", LoopbackReply::text(gbk, "application/json; charset=GBK"));
    server.setReply("/bad", LoopbackReply::text(gbk, "application/json"));
    server.setReply("/unknown", LoopbackReply::text("{}", "application/json; charset=no-such-charset"));
    // An undecodable body on a non-200 status still finishes in Text form, with empty text.
    server.setReply("/bad-error", LoopbackReply::withStatus(500, {}, gbk));

    struct Case {
        const char* path;
        HttpReplyForm form;
        std::optional<std::string> text; // nullopt: the transfer fails as undecodable
        std::string data;
        int status = 200;
    };
    const Case cases[] = {
        { "/utf8", HttpReplyForm::Text, "{\"Message\":\"商品\"}", "" },
        { "/gbk", HttpReplyForm::Text, "{\"Message\":\"商品\"}", "" },
        { "/bad", HttpReplyForm::Text, std::nullopt, "" },
        { "/unknown", HttpReplyForm::Text, std::nullopt, "" },
        { "/bad-error", HttpReplyForm::Text, "", "", 500 },   // the status is what counts
        { "/gbk", HttpReplyForm::Data, "", gbk },
        { "/bad", HttpReplyForm::Both, "", gbk },
        { "/utf8", HttpReplyForm::Both, "{\"Message\":\"商品\"}", "{\"Message\":\"商品\"}" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " as " + std::to_string(static_cast<int>(c.form)));
        HttpRequest request;
        request.url = url(c.path);
        request.replyForm = c.form;
        auto outcome = run(request);
        if (!c.text) {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.events, (std::vector<std::string> { "started", "failed" }));
            EXPECT_EQ(outcome.error->code, HttpError::kUndecodableReply);
            EXPECT_EQ(outcome.error->description, "返回数据无法解码");
            continue;
        }
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.response->status, c.status);
        EXPECT_EQ(outcome.response->text, *c.text);
        EXPECT_EQ(outcome.response->data, c.data);
    }
}

// The idle timeout restarts with each byte, so only the deadline bounds the total. The 33-byte
// body at 0.1 s per byte needs about 3.3 s, past the 1.5 s deadline.
TEST_F(HttpClientTest, TricklingServerMeetsTheOverallDeadline)
{
    // One byte every 0.1 s never lets the 1 s idle check fire.
    const std::string body = "{\"ResultCode\":1000,\"Data\":\"slow\"}";
    server.setReply("/trickle", LoopbackReply::text(body).trickled(0.1));

    HttpRequest request;
    request.url = url("/trickle");
    request.timeout = 1;
    request.deadline = 1.5;
    auto outcome = run(request);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.events, (std::vector<std::string> { "started", "failed" }));
    EXPECT_EQ(outcome.error->code, 2);
    EXPECT_EQ(outcome.error->description, "网络连接超时");

    // Without a deadline the same trickle arrives whole.
    request.deadline = 0;
    outcome = run(request);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->text, body);

    // The setting is the default deadline.
    Settings::overrideForTests("request_deadline", 0.5);
    // reset leaves the deadline unset, so the request_deadline setting applies; this differs from
    // the explicit 0 above.
    request.deadline.reset();
    outcome = run(request);
    Settings::clearOverrideForTests("request_deadline");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 2);
}
