#include "tools/loopback_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <unistd.h>

using namespace tools;

namespace {

class LoopbackServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        ASSERT_GT(server.port(), 0);
    }

    httplib::Client client()
    {
        httplib::Client c("127.0.0.1", server.port());
        c.set_read_timeout(10);
        return c;
    }

    LoopbackServer server;
};

const std::string verifyAccount = "/api/1.0/StoreServer/Store/VerifyAccount";

}

TEST(LoopbackServerPath, JoinsPrefixAndActionPath)
{
    EXPECT_EQ(LoopbackServer::path("/api/1.0/", "StoreServer/Store/VerifyAccount"), verifyAccount);
    EXPECT_EQ(LoopbackServer::path("api/1.0", "StoreServer/Store/VerifyAccount"), verifyAccount);
    EXPECT_EQ(LoopbackServer::path("/", "common/QVFileUpload.ashx?action=UpLoadImage"), "/common/QVFileUpload.ashx");
    EXPECT_EQ(LoopbackServer::path("/", "/pic/upload"), "/pic/upload");
}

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
    EXPECT_EQ(c.Get(verifyAccount.c_str())->body, "first");
}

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
    EXPECT_FALSE(request.field("missing"));
}

TEST_F(LoopbackServerTest, RecordsMultipartPartsInBodyOrder)
{
    server.setReply("/common/QVFileUpload.ashx", LoopbackReply::text("{}"));
    auto c = client();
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

TEST_F(LoopbackServerTest, DroppedConnectionGetsNoAnswer)
{
    server.setReply("/drop", LoopbackReply::drop());
    server.setReply("/ok", LoopbackReply::text("fine"));
    auto c = client();
    auto result = c.Get("/drop");
    EXPECT_FALSE(result);
    EXPECT_EQ(server.requestCount(), 1u);
    // The server keeps serving.
    auto next = client().Get("/ok");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "fine");
}

TEST_F(LoopbackServerTest, DelayedReplyStillArrives)
{
    server.setReply("/slow", LoopbackReply::text("late").after(0.05));
    auto result = client().Get("/slow");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "late");
}

TEST_F(LoopbackServerTest, StalledRequestIsRecordedAndEndsWithoutAnswerOnStop)
{
    server.setReply("/stall", LoopbackReply::stall());
    auto pending = std::async(std::launch::async, [port = server.port()] {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(30);
        return static_cast<bool>(c.Get("/stall"));
    });
    ASSERT_TRUE(server.waitForRequests(1, 10));
    server.stop();
    EXPECT_FALSE(pending.get());
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.requests().at(0).path, "/stall") << "the record outlives the server";
}

TEST_F(LoopbackServerTest, WaitForRequestsGivesUpAfterItsBound)
{
    EXPECT_FALSE(server.waitForRequests(1, 0.01));
    client().Get("/x");
    EXPECT_TRUE(server.waitForRequests(1, 0.01));
    server.clearRequests();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(LoopbackServerFiles, ServesReplyFilesNamedAfterTheActionPath)
{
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
