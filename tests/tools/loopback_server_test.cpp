#include "tools/loopback_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

using namespace tools;

namespace {

// Each test gets a fresh server, started before the test body runs, so scripted replies and
// recorded requests never leak from one test into the next.
class LoopbackServerTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp ends the test before its body runs, so no test talks to a server that
    // failed to start. A port above 0 shows it really bound a port.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        ASSERT_GT(server.port(), 0);
    }

    // Each call makes a new client with its own connection. The 10-second read timeout makes a
    // reply that never comes fail the test instead of hanging it.
    httplib::Client client()
    {
        httplib::Client c("127.0.0.1", server.port());
        c.set_read_timeout(10);
        return c;
    }

    LoopbackServer server;
};

// The path the server sees for the action "StoreServer/Store/VerifyAccount" under the prefix
// "/api/1.0/", the form LoopbackServer::path produces below.
const std::string verifyAccount = "/api/1.0/StoreServer/Store/VerifyAccount";

}

// Slashes at the joint are normalised: "/api/1.0/" and "api/1.0" give the same path, a leading
// slash on the action is not doubled, and the query is dropped, so
// "common/QVFileUpload.ashx?action=UpLoadImage" under "/" becomes "/common/QVFileUpload.ashx".
TEST(LoopbackServerPath, JoinsPrefixAndActionPath)
{
    EXPECT_EQ(LoopbackServer::path("/api/1.0/", "StoreServer/Store/VerifyAccount"), verifyAccount);
    EXPECT_EQ(LoopbackServer::path("api/1.0", "StoreServer/Store/VerifyAccount"), verifyAccount);
    EXPECT_EQ(LoopbackServer::path("/", "common/QVFileUpload.ashx?action=UpLoadImage"), "/common/QVFileUpload.ashx");
    EXPECT_EQ(LoopbackServer::path("/", "/pic/upload"), "/pic/upload");
}

// Two scripted replies and three posts: the first gets 1009, the second 1000, and the third
// repeats 1000 because the list is used up. Text replies carry a JSON content type.
TEST_F(LoopbackServerTest, AnswersScriptedRepliesInTurnAndRepeatsTheLast)
{
    server.setReplies(verifyAccount,
        { LoopbackReply::text(R"({"ResultCode":1009})"), LoopbackReply::text(R"({"ResultCode":1000})") });
    auto c = client();
    std::vector<std::string> bodies;
    for (int i = 0; i < 3; ++i) {
        auto result = c.Post(verifyAccount.c_str(), "a=1", "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");
        bodies.push_back(result->body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string> { R"({"ResultCode":1009})", R"({"ResultCode":1000})",
                          R"({"ResultCode":1000})" }));

    // Setting the replies again starts over.
    server.setReplies(verifyAccount, { LoopbackReply::text("first"), LoopbackReply::text("second") });
    // The second list starts from its first reply, and a GET is answered from replies set for a
    // path the test posted to, so the method does not pick the reply.
    EXPECT_EQ(c.Get(verifyAccount.c_str())->body, "first");
}

// Without a reply for the path the answer is 404. After setDefaultReply the same path gets 200,
// and both requests are counted, the unanswered-by-script one included.
TEST_F(LoopbackServerTest, UnknownPathsGetTheDefaultReply)
{
    auto c = client();
    auto result = c.Get("/api/1.0/Nothing/Here");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);

    server.setDefaultReply(LoopbackReply::text("{}"));
    EXPECT_EQ(c.Get("/api/1.0/Nothing/Here")->status, 200);
    EXPECT_EQ(server.requestCount(), 2u);
}

// withStatus with a reason puts that text in the status line. Given only a code, the standard
// reason for it is used, "Internal Server Error" for 500. Extra headers set on the reply are sent
// as given.
TEST_F(LoopbackServerTest, StatusLineCarriesTheScriptedReasonAndHeaders)
{
    auto reply = LoopbackReply::withStatus(500, "Server Exploded", "oops");
    reply.headers = { { "X-Trace", "42" } };
    server.setReply("/fail", reply);
    server.setReply("/plain500", LoopbackReply::withStatus(500));
    auto c = client();

    auto result = c.Get("/fail");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(result->reason, "Server Exploded");
    EXPECT_EQ(result->body, "oops");
    EXPECT_EQ(result->get_header_value("X-Trace"), "42");

    result = c.Get("/plain500");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->reason, "Internal Server Error");
}

// Fields are kept in body order and percent-decoded, with "+" read as a space and "%2B" as a
// literal plus. "empty=" and "bare" (no "=") both give an empty value. The query is kept raw
// ("y=%20" stays encoded), and header lookup ignores case.
TEST_F(LoopbackServerTest, RecordsFormFieldsInBodyOrderDecoded)
{
    server.setReply(verifyAccount, LoopbackReply::text("{}"));
    auto c = client();
    httplib::Headers headers { { "X-Custom", "yes" } };
    auto result = c.Post((verifyAccount + "?x=1&y=%20").c_str(), headers,
        "v=210&origin=ios&name=%E5%95%86%E5%93%81&amp=a%26b%3Dc&plus=1%2B1&space=a+b&empty=&bare",
        "application/x-www-form-urlencoded; charset=utf-8");
    ASSERT_TRUE(result);

    auto requests = server.requestsTo(verifyAccount);
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, verifyAccount);
    EXPECT_EQ(request.query, "x=1&y=%20");
    EXPECT_EQ(request.header("x-custom"), "yes");
    EXPECT_EQ(request.fields, (TextPairs { { "v", "210" }, { "origin", "ios" }, { "name", "商品" },
                                  { "amp", "a&b=c" }, { "plus", "1+1" }, { "space", "a b" }, { "empty", "" },
                                  { "bare", "" } }));
    EXPECT_EQ(request.field("name"), "商品");
    // field() on a name the body never had yields an empty result, not an empty string.
    EXPECT_FALSE(request.field("missing"));
}

TEST_F(LoopbackServerTest, RecordsMultipartPartsInBodyOrder)
{
    server.setReply("/common/QVFileUpload.ashx", LoopbackReply::text("{}"));
    auto c = client();
    // The length 11 keeps the NUL byte and the bytes after it; built from the literal alone the
    // string would stop at the NUL.
    const std::string png("\x89PNG\r\n\x1a\n\0\1\2", 11);
    httplib::MultipartFormDataItems items {
        { "v", "210", "", "" },
        { "appkey", "123", "", "" },
        { "pic", png, "shop.png", "image/png" },
        { "note", "备注", "", "" },
    };
    auto result = c.Post("/common/QVFileUpload.ashx?action=UpLoadImage", items);
    ASSERT_TRUE(result);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& parts = requests[0].parts;
    ASSERT_EQ(parts.size(), 4u);
    // fieldNames lists file parts too, in body order, while field() only answers text parts, as
    // the last check shows.
    EXPECT_EQ(requests[0].fieldNames(), (std::vector<std::string> { "v", "appkey", "pic", "note" }));
    EXPECT_EQ(requests[0].query, "action=UpLoadImage");
    EXPECT_FALSE(parts[0].isFile());
    EXPECT_EQ(parts[0].content, "210");
    EXPECT_TRUE(parts[2].isFile());
    EXPECT_EQ(parts[2].filename, "shop.png");
    EXPECT_EQ(parts[2].contentType, "image/png");
    EXPECT_EQ(parts[2].content, png);
    EXPECT_EQ(requests[0].field("note"), "备注");
    EXPECT_FALSE(requests[0].field("pic")) << "a file part is not a text field";
}

// drop() and noConnection() both close the connection without an answer, yet each request is still
// recorded and counted.
TEST_F(LoopbackServerTest, DroppedConnectionGetsNoAnswer)
{
    server.setReply("/drop", LoopbackReply::drop());
    server.setReply("/fail", LoopbackReply::noConnection());
    server.setReply("/ok", LoopbackReply::text("fine"));
    auto c = client();
    auto result = c.Get("/drop");
    EXPECT_FALSE(result);
    EXPECT_EQ(server.requestCount(), 1u);
    // A transport failure is what a server can make of it: the connection closes unanswered.
    EXPECT_FALSE(client().Get("/fail"));
    EXPECT_EQ(server.requestCount(), 2u);
    // The server keeps serving.
    auto next = client().Get("/ok");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "fine");
}

// The 0.05-second delay stays far below the client's 10-second read timeout, so the reply must
// still arrive.
TEST_F(LoopbackServerTest, DelayedReplyStillArrives)
{
    server.setReply("/slow", LoopbackReply::text("late").after(0.05));
    auto result = client().Get("/slow");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "late");
}

// A stalled request is answered only when the server stops. The client runs on another thread so
// this thread can wait for the record and then stop the server.
TEST_F(LoopbackServerTest, StalledRequestIsRecordedAndEndsWithoutAnswerOnStop)
{
    server.setReply("/stall", LoopbackReply::stall());
    auto pending = std::async(std::launch::async, [port = server.port()] {
        httplib::Client c("127.0.0.1", port);
        // 30 seconds is longer than the test should take, so the request ends because of stop(),
        // not because the client gave up.
        c.set_read_timeout(30);
        return static_cast<bool>(c.Get("/stall"));
    });
    // Stopping only after the request is recorded makes sure the stall, not a refused connection,
    // is what the client meets.
    ASSERT_TRUE(server.waitForRequests(1, 10));
    server.stop();
    EXPECT_FALSE(pending.get());
    EXPECT_FALSE(server.isRunning());
    // requests() is still readable after stop().
    EXPECT_EQ(server.requests().at(0).path, "/stall") << "the record outlives the server";
}

// waitForRequests(count, seconds) returns false once its bound passes without enough requests, and
// true at once when the count is already reached.
TEST_F(LoopbackServerTest, WaitForRequestsGivesUpAfterItsBound)
{
    EXPECT_FALSE(server.waitForRequests(1, 0.01));
    // The reply does not matter: "/x" has no script and gets 404, but the request is recorded all
    // the same.
    client().Get("/x");
    EXPECT_TRUE(server.waitForRequests(1, 0.01));
    server.clearRequests();
    EXPECT_EQ(server.requestCount(), 0u);
}

// A reply file is named after the action path with "/" turned into "." and ".json" added. The same
// provider finds the file for a path under "/api/1.0/" and for one without that prefix; an action
// without a file gets 404.
TEST(LoopbackServerFiles, ServesReplyFilesNamedAfterTheActionPath)
{
    // The process id in the name keeps test programs running at once from sharing a folder.
    auto folder = std::filesystem::temp_directory_path() / ("loopback_replies_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "SoapApiServer.AppStart.ServerTime.json") << R"({"ResultCode":1000,"Data":"x"})";
    std::ofstream(folder / "MicroPayment.SendSMS.json") << R"({"ResultCode":9001})";
    EXPECT_EQ(replyFileName("SoapApiServer/AppStart/ServerTime"), "SoapApiServer.AppStart.ServerTime.json");

    LoopbackServer server;
    server.setReplyProvider(replyFilesProvider(folder));
    ASSERT_TRUE(server.start());
    httplib::Client c("127.0.0.1", server.port());

    auto result = c.Post("/api/1.0/SoapApiServer/AppStart/ServerTime", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"ResultCode":1000,"Data":"x"})");

    result = c.Post("/MicroPayment/SendSMS", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, R"({"ResultCode":9001})");

    result = c.Post("/api/1.0/Missing/Action/Here", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);

    server.stop();
    std::filesystem::remove_all(folder);
}

namespace {

// A private folder of reply files or served files, removed afterwards.
class LoopbackFolderTest : public ::testing::Test {
protected:
    // The process id and the test's name make each test's folder its own, so files written by one
    // case cannot answer another.
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
            / ("loopback_folder_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    // The server is stopped first, so no request is being served from the folder while it is
    // removed.
    void TearDown() override
    {
        server.stop();
        std::filesystem::remove_all(folder);
    }

    // Parent folders are created as needed, and binary mode writes the bytes exactly, NULs
    // included.
    void write(const std::filesystem::path& file, const std::string& content)
    {
        std::filesystem::create_directories((folder / file).parent_path());
        std::ofstream(folder / file, std::ios::binary) << content;
    }

    // Gives "status body", or "no answer" when the request failed; a 404 with an empty body reads
    // "404 " with its trailing space.
    std::string post(const std::string& path, const std::string& form)
    {
        httplib::Client c("127.0.0.1", server.port());
        auto result = c.Post(path.c_str(), form, "application/x-www-form-urlencoded");
        return result ? std::to_string(result->status) + " " + result->body : "no answer";
    }

    std::filesystem::path folder;
    LoopbackServer server;
};

// The server-side sockets of the process that are connected to a peer on the server's port.
std::vector<int> acceptedSockets(int serverPort)
{
    // Walks the process's open descriptors under /proc/self/fd. Descriptors that are not IPv4
    // sockets fail the getsockname check, and the listening socket has no peer, so getpeername
    // drops it.
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in local {};
        sockaddr_in peer {};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 || local.sin_family != AF_INET)
            continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;
        // sin_port is in network byte order. Matching the local port keeps only the server's side:
        // the client's socket has an ephemeral local port.
        if (ntohs(local.sin_port) == serverPort)
            found.push_back(fd);
    }
    return found;
}

}

// Keep-alive leaves the connection open after the reply, so its server-side socket still exists to
// be inspected.
TEST_F(LoopbackServerTest, AcceptedConnectionsSendWithoutDelay)
{
    server.setReply("/ok", LoopbackReply::text("fine"));
    auto c = client();
    c.set_keep_alive(true);
    ASSERT_TRUE(c.Get("/ok"));
    // The kept-alive connection is still open on the server's side.
    auto sockets = acceptedSockets(server.port());
    ASSERT_FALSE(sockets.empty());
    for (int fd : sockets) {
        int noDelay = 0;
        socklen_t length = sizeof noDelay;
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
        EXPECT_NE(noDelay, 0) << "Nagle's algorithm would hold small replies back";
    }
}

// A file name may add conditions after "@": "name=value" needs that field to equal the value,
// "name~value" needs it to contain the value, and both sides are percent-decoded. Among the files
// whose conditions all hold, the one with the most conditions wins, and fields without a
// condition, like token, are ignored.
TEST_F(LoopbackFolderTest, RepliesArePickedByRequestFields)
{
    const std::string list = "/api/1.0/OrderServer/Order/GainMyOrder";
    write("OrderServer.Order.GainMyOrder.json", "plain");
    write("OrderServer.Order.GainMyOrder@pageindex=2.json", "page 2");
    write("OrderServer.Order.GainMyOrder@pageindex=2@orderStatus=3.json", "page 2 shipped");
    write("OrderServer.Order.GainMyOrder@orderStatus=3.json", "shipped");
    // "%E5%95%86%2F1" decodes to the word followed by "/1", so a value holding a slash can still
    // name a file.
    write("OrderServer.Order.GainMyOrder@keyword=%E5%95%86%2F1.json", "keyword");
    // "@broken" has neither "=" nor "~" and matches no request, as every case below shows.
    write("OrderServer.Order.GainMyOrder@broken.json", "never");
    // Decoded, the condition is that filter contains "payment": "16" with its closing quote, so a
    // filter of "160" does not match.
    write("OrderServer.Order.GainMyOrder@filter~%22payment%22%3A %2216%22.json", "holds payment 16");
    server.setReplyProvider(replyFilesProvider(folder));
    ASSERT_TRUE(server.start());

    struct Case {
        const char* form;
        const char* expected;
    };
    for (Case c : {
             Case { "token=t&pageindex=1", "200 plain" },
             Case { "token=t&pageindex=2", "200 page 2" },
             Case { "pageindex=2&orderStatus=3", "200 page 2 shipped" }, // most conditions win
             Case { "orderStatus=3&pageindex=1", "200 shipped" },
             Case { "keyword=%E5%95%86%2F1", "200 keyword" }, // percent-decoded on both sides
             Case { "pageindex=", "200 plain" },
             Case { "filter=%7B%22payment%22%3A+%2216%22%7D", "200 holds payment 16" }, // "~": contains
             Case { "filter=%7B%22payment%22%3A+%22160%22%7D", "200 plain" },
             Case { "", "200 plain" },
         }) {
        EXPECT_EQ(post(list, c.form), c.expected) << c.form;
    }

    // Variants alone, without a plain file: requests that match none get no reply file.
    std::filesystem::remove(folder / "OrderServer.Order.GainMyOrder.json");
    // With no plain file, a request matching no variant gets 404 with an empty body.
    EXPECT_EQ(post(list, "pageindex=9"), "404 ");
    EXPECT_EQ(post(list, "pageindex=2"), "200 page 2");
}

TEST_F(LoopbackFolderTest, RepliesNameTheServersOwnAddress)
{
    write("SoapApiServer.AppStart.GetStartPicture.json",
        R"({"Data":{"pic_url":"${BASE}/pic/start.jpg","target_url":"${BASE}/html/a.html"},"Note":"${BASE"})");
    ASSERT_TRUE(server.start());
    // baseUrl holds the bound port only after start(), so the provider is set on the running
    // server.
    server.setReplyProvider(replyFilesProvider(folder, "/api/1.0/", server.baseUrl()));
    std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(post("/api/1.0/SoapApiServer/AppStart/GetStartPicture", ""),
        "200 " R"({"Data":{"pic_url":")" + base + R"(/pic/start.jpg","target_url":")" + base
            + R"(/html/a.html"},"Note":"${BASE"})");

    // Without a base the text stays as written.
    server.setReplyProvider(replyFilesProvider(folder));
    EXPECT_NE(post("/api/1.0/SoapApiServer/AppStart/GetStartPicture", "").find("${BASE}/pic"), std::string::npos);
}

// Static files are served under their path in the folder, percent-decoded (spaces and UTF-8
// names), with the content type taken from the extension regardless of case.
TEST_F(LoopbackFolderTest, PicturesAndPagesAreServedFromTheFolder)
{
    // The explicit length 10 keeps the NUL bytes inside the JPEG header.
    const std::string jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
    auto files = folder / "files";
    write("files/pic/start_640x1136.jpg", jpeg);
    write("files/pic/商品 1.PNG", "png bytes");
    write("files/html/activity.html", "<p>hi</p>");
    write("secret.json", "outside");
    // A link inside the served folder that points outside it; its address must get 404 like the
    // other escapes below.
    std::filesystem::create_symlink(folder / "secret.json", files / "pic" / "link.json");
    server.setReplyProvider(staticFilesProvider(files));
    ASSERT_TRUE(server.start());
    httplib::Client c("127.0.0.1", server.port());

    auto result = c.Get("/pic/start_640x1136.jpg");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, jpeg);
    EXPECT_EQ(result->get_header_value("Content-Type"), "image/jpeg");

    result = c.Get("/pic/%E5%95%86%E5%93%81%201.PNG");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "png bytes");
    EXPECT_EQ(result->get_header_value("Content-Type"), "image/png");

    result = c.Get("/html/activity.html");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");

    // An address without an extension is served by its page, with its query.
    result = c.Get("/html/activity?from=app");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "<p>hi</p>");
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");

    // Nothing outside the folder, nothing that is no file, and only for reading requests.
    for (const char* path : { "/../secret.json", "/pic/..%2F..%2Fsecret.json", "/pic/link.json", "/pic", "/", "/pic/none.jpg",
             "/pic/..%2F..%2Fsecret" }) {
        result = c.Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
    }
    result = c.Post("/pic/start_640x1136.jpg", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
    // An extension without a known type gets the generic binary type.
    EXPECT_EQ(contentTypeOfFile("a.bin"), "application/octet-stream");
}

// replacingAll replaces every match in order, adjacent ones included, and leaves near-misses such
// as "${BASE" or "$BASE" untouched.
TEST(LoopbackServerText, ReplacesEveryMatchInOnePass)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    for (Case c : {
             Case { "", "" },
             Case { "${BASE}", "http://h:1" },
             Case { "a${BASE}/b ${BASE}${BASE}", "ahttp://h:1/b http://h:1http://h:1" },
             Case { "${BASE ${BAS}E} $BASE", "${BASE ${BAS}E} $BASE" },
         }) {
        EXPECT_EQ(replacingAll(c.text, "${BASE}", "http://h:1"), c.expected) << c.text;
    }
    // A replacement that holds the searched text is not searched again.
    EXPECT_EQ(replacingAll("x${BASE}y", "${BASE}", "${BASE}${BASE}"), "x${BASE}${BASE}y");
}

// The 60-second read timeout allows for building and sending about 18 MB of reply.
TEST_F(LoopbackFolderTest, LargeReplyWithManyAddressesIsAnswered)
{
    // About 18 MB with an address every 40 bytes: replacing in place moved the rest of the text at every
    // match, and such a reply was never answered.
    std::string item = R"({"pic":"${BASE}/pic/goods/mug.jpg","n":1},)";
    std::string body = "[";
    while (body.size() < 18 * 1024 * 1024)
        body += item;
    body += "{}]";
    write("ProductServer.Product.GetProductByList.json", body);
    ASSERT_TRUE(server.start());
    server.setReplyProvider(replyFilesProvider(folder, "/api/1.0/", server.baseUrl()));

    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(60);
    auto result = c.Post("/api/1.0/ProductServer/Product/GetProductByList", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    std::string expectedItem = replacingAll(item, "${BASE}", server.baseUrl());
    // "[", the items, "{}]".
    size_t items = (body.size() - 4) / item.size();
    // The body is "[" plus the items plus "{}]", so its size is 4 plus items times item size; each
    // replaced item grows by the length of baseUrl minus the 7 bytes of "${BASE}".
    ASSERT_EQ(result->body.size(), 4 + items * expectedItem.size());
    EXPECT_EQ(result->body.find("${BASE}"), std::string::npos);
    EXPECT_EQ(result->body.substr(1, expectedItem.size()), expectedItem);
    EXPECT_EQ(result->body.substr(result->body.size() - 3 - expectedItem.size()), expectedItem + "{}]");
}

// describeRequest prints method, path and query, then one "name: value" line per field. Values of
// token, password, strPayPass, smscode and bankaccount become "***", in the query as well as in
// fields, and "Token" shows the name is matched without regard to case.
TEST(LoopbackServerLog, SecretValuesAreMasked)
{
    LoopbackRequest request;
    request.method = "POST";
    request.path = "/api/1.0/StoreServer/Store/VerifyAccount";
    request.query = "a=1&token=abc123";
    request.fields = { { "username", "13800000000" }, { "password", "s3cret" }, { "Token", "tok-42" },
        { "strPayPass", "123456" }, { "smscode", "8888" }, { "bankaccount", "6222020200112233445" },
        { "remark", "line one\nline two" } };
    std::string log = describeRequest(request);
    for (const char* secret : { "abc123", "s3cret", "tok-42", "123456", "8888", "6222020200112233445" })
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
    EXPECT_EQ(log,
        "POST /api/1.0/StoreServer/Store/VerifyAccount?a=1&token=***\n"
        "  username: 13800000000\n  password: ***\n  Token: ***\n  strPayPass: ***\n  smscode: ***\n"
        "  bankaccount: ***\n  remark: line one\nline two\n");

    // Multipart: text parts are masked the same way, and a value over several lines is masked whole.
    LoopbackRequest upload;
    upload.method = "POST";
    upload.path = "/common/QVFileUpload.ashx";
    // Parts are given as name, file name, content type and content. A text part has an empty file
    // name, and a file part is printed as its name, type and byte count, never its content.
    upload.parts = { { "token", "", "", "tok\nen-on-two-lines" }, { "action", "", "", "UpLoadImage" },
        { "file", "a.jpg", "image/jpeg", std::string(10, 'x') } };
    EXPECT_EQ(describeRequest(upload),
        "POST /common/QVFileUpload.ashx\n  token: ***\n  action: UpLoadImage\n  file: <file a.jpg, image/jpeg, 10 bytes>\n");
}
