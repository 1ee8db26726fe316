/*
 * Tests the scripted HTTP transport that the fixture installs as the shared client's network. Each
 * test sets the loop's manual clock to 1000, scripts replies by path key, and sends requests
 * through HttpOutcome, which records the callbacks it receives in order. The loop is then driven
 * with drainPosted or advance so that replies can arrive. The tests check how a reply is chosen,
 * how statuses and failures map to callbacks, delays and timeouts, cancellation, what gets
 * recorded for each request, provider and default replies, and how installs and uninstalls nest.
 */
#include "platform/testing/scripted_transport.h"

#include "http_outcome.h"
#include "platform/foundation/run_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

using Outcome = test_support::HttpOutcome;

// Gives each test a freshly installed transport on a manual clock, and takes it down again
// afterwards.
class ScriptedTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the clock at 1000 and never advanced, a request's sentAt reads 1000, as the first
        // test expects.
        RunLoop::main().useManualClock(1000);
        transport = ScriptedTransport::install();
    }

    void TearDown() override
    {
        transport->uninstall();
        RunLoop::main().resetForTests();
    }

    // Prefixes the path with a fixed host, so every path given here must begin with a slash.
    // Callers keep the returned transfer in a local, because releasing it counts as a cancel (see
    // CancelledOrDroppedTransfersHearNothing).
    std::shared_ptr<HttpTransfer> send(std::string path, Outcome& outcome, HttpTextPairs fields = {})
    {
        HttpRequest request;
        request.url = "http://app.test" + path;
        request.fields = std::move(fields);
        return outcome.start(std::move(request));
    }

    std::shared_ptr<ScriptedTransport> transport;
};

// A whole path. It matches itself as a key, and shorter keys such as "Store/List" or "List" also
// match it, because those are its trailing segments.
const std::string kList = "/api/1.0/StoreServer/Store/List";

TEST_F(ScriptedTransportTest, ReplyArrivesOnTheLoopAfterStartedWithFieldsRecordedInOrder)
{
    // The key is the last three segments of kList, so it matches the request below.
    transport->setReply("StoreServer/Store/List", ScriptedReply::text(R"({"ResultCode":1000})"));
    Outcome outcome;
    // The query is kept apart from the path, and a field with an empty value is still recorded
    // under its name.
    auto transfer = send(kList + "?x=1", outcome, { { "v", "210" }, { "token", "" }, { "pageindex", "2" } });

    EXPECT_TRUE(outcome.events.empty()) << "nothing may be called back inside start()";
    EXPECT_TRUE(transfer->isActive());
    EXPECT_EQ(transport->pendingCount(), 1u);
    // Both callbacks are posted, so neither arrives until the loop turns here.
    RunLoop::main().drainPosted();

    EXPECT_EQ(outcome.events, (std::vector<std::string> { "started", "finished" }));
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_EQ(outcome.response->reason, "OK");
    EXPECT_EQ(outcome.response->text, R"({"ResultCode":1000})");
    EXPECT_FALSE(transfer->isActive());
    auto sent = transport->requestsTo("Store/List");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, kList);
    EXPECT_EQ(sent[0].query, "x=1");
    EXPECT_EQ(sent[0].fieldNames(), (std::vector<std::string> { "v", "token", "pageindex" }));
    EXPECT_EQ(sent[0].field("pageindex"), "2");
    // field gives an empty result for a name that was not sent.
    EXPECT_FALSE(sent[0].field("absent"));
    EXPECT_EQ(sent[0].sentAt, 1000);
    EXPECT_TRUE(sent[0].answered);
    EXPECT_EQ(transport->pendingCount(), 0u);
}

TEST_F(ScriptedTransportTest, StatusesAndTransportFailuresReachTheirCallbacks)
{
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::vector<std::string> events;
        int status;    // of a response
        std::string reason;
        int errorCode; // of a failure
    };
    // A failure with code 0 would make the loop below check a response, so every failing case
    // carries a nonzero code. noConnection fails without "started", while connectionLost and drop
    // report "started" first.
    std::vector<Case> cases {
        { "server error", ScriptedReply::withStatus(500), { "started", "finished" }, 500, "Internal Server Error", 0 },
        { "own reason", ScriptedReply::withStatus(599, "Odd"), { "started", "finished" }, 599, "Odd", 0 },
        { "unreachable", ScriptedReply::noConnection(), { "failed" }, 0, "", 1 },
        { "broken off", ScriptedReply::connectionLost(), { "started", "failed" }, 0, "", 1 },
        { "dropped", ScriptedReply::drop(), { "started", "failed" }, 0, "", 1 },
        { "other failure", ScriptedReply::failure({ 60, "SSL peer certificate" }), { "failed" }, 0, "", 60 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting a reply on a key that is already scripted replaces the old reply, so each case
        // sees only its own.
        transport->setReply(kList, c.reply);
        Outcome outcome;
        auto transfer = send(kList, outcome);
        RunLoop::main().drainPosted();
        EXPECT_EQ(outcome.events, c.events);
        if (c.errorCode) {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->code, c.errorCode);
        } else {
            ASSERT_TRUE(outcome.response);
            EXPECT_EQ(outcome.response->status, c.status);
            EXPECT_EQ(outcome.response->reason, c.reason);
        }
    }
    // noConnection carries a fixed description string.
    EXPECT_EQ(ScriptedReply::noConnection().error.description, "未连接网络");
}

// All three clocks start at 1000. After 4.9 + 0.1 seconds the 5-second reply lands. After another
// 24.9 + 0.1 seconds, 30 in all, the stalled request and the 45-second one both fail with code 2,
// because no answer may take longer than that.
TEST_F(ScriptedTransportTest, DelaysAndTimeOutsRunOnTheAppClock)
{
    transport->setReply("Store/Slow", ScriptedReply::text("late").after(5));
    transport->setReply("Store/Stall", ScriptedReply::stall());
    transport->setReply("Store/TooSlow", ScriptedReply::text("too late").after(45));
    Outcome slow, stalled, tooSlow;
    auto a = send("/api/Store/Slow", slow);
    auto b = send("/api/Store/Stall", stalled);
    auto c = send("/api/Store/TooSlow", tooSlow);

    RunLoop::main().advance(4.9);
    EXPECT_EQ(slow.events, (std::vector<std::string> { "started" }));
    RunLoop::main().advance(0.1);
    EXPECT_EQ(slow.response->text, "late");

    RunLoop::main().advance(24.9);
    EXPECT_FALSE(stalled.error);
    RunLoop::main().advance(0.1);
    ASSERT_TRUE(stalled.error);
    EXPECT_EQ(stalled.error->code, 2);
    EXPECT_EQ(stalled.error->description, "网络连接超时");
    ASSERT_TRUE(tooSlow.error) << "an answer slower than the timeout times out";
    EXPECT_EQ(tooSlow.error->code, 2);
    EXPECT_FALSE(tooSlow.response);
}

// a is cancelled after "started" was delivered, and b's last reference is dropped, so neither
// hears the reply that is due at 1 second. c is cancelled before the loop turns, so it does not
// even hear "started". All three are still recorded and marked cancelled.
TEST_F(ScriptedTransportTest, CancelledOrDroppedTransfersHearNothing)
{
    transport->setReply("Store/Slow", ScriptedReply::text("late").after(1));
    Outcome cancelled, dropped, beforeStart;
    auto a = send("/x/Store/Slow", cancelled);
    auto b = send("/x/Store/Slow", dropped);
    RunLoop::main().drainPosted();
    a->cancel();
    b.reset();
    auto c = send("/x/Store/Slow", beforeStart);
    c->cancel();
    RunLoop::main().advance(2);

    EXPECT_EQ(cancelled.events, (std::vector<std::string> { "started" }));
    EXPECT_EQ(dropped.events, (std::vector<std::string> { "started" }));
    EXPECT_TRUE(beforeStart.events.empty());
    EXPECT_FALSE(a->isActive());
    auto sent = transport->requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[0].cancelled && sent[1].cancelled && sent[2].cancelled);
    EXPECT_EQ(transport->pendingCount(), 0u);
}

// The queued replies are handed out in order and the last one repeats. kList matches both its own
// whole-path key and "Store/List", and it gets the whole-path reply because that key is longer.
// "/web/Store/List" matches only "Store/List", and "Other/List" matches neither request.
TEST_F(ScriptedTransportTest, QueuesRepeatTheirLastReplyAndTheLongestKeyWins)
{
    transport->setReplies("Store/List", { ScriptedReply::text("one"), ScriptedReply::text("two") });
    transport->setReply(kList, ScriptedReply::text("whole path"));
    transport->setReply("Other/List", ScriptedReply::text("other"));
    Outcome first, second;
    auto a = send(kList, first);
    auto b = send("/web/Store/List", second);
    RunLoop::main().drainPosted();
    EXPECT_EQ(first.response->text, "whole path");
    EXPECT_EQ(second.response->text, "one");

    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
        Outcome outcome;
        auto transfer = send("/web/Store/List", outcome);
        RunLoop::main().drainPosted();
        texts.push_back(outcome.response->text);
    }
    EXPECT_EQ(texts, (std::vector<std::string> { "two", "two", "two" }));

    Outcome unscripted;
    auto c = send("/web/Unknown", unscripted);
    RunLoop::main().drainPosted();
    // A path that no key, provider or default answers gets a 404 response.
    EXPECT_EQ(unscripted.response->status, 404);
}

// A key with a leading slash must equal the whole path. Any other key must equal the path's
// trailing whole segments, so "MyStore" and "ListAll" do not match. An empty key matches nothing.
TEST_F(ScriptedTransportTest, KeysMatchWholePathsOrWholeLastSegments)
{
    struct Case {
        const char* key;
        const char* path;
        bool matches;
    } cases[] = {
        { "/api/1.0/Store/List", "/api/1.0/Store/List", true },
        { "/api/1.0/Store/List", "/v2/api/1.0/Store/List", false },
        { "Store/List", "/api/1.0/Store/List", true },
        { "List", "/api/1.0/Store/List", true },
        { "Store/List", "/api/1.0/MyStore/List", false },
        { "Store/List", "/api/1.0/Store/ListAll", false },
        { "", "/api", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptedTransport::keyMatches(c.key, c.path), c.matches) << c.key << " ~ " << c.path;
}

TEST_F(ScriptedTransportTest, ProviderAnswersByWhatWasSentAndFilesAreKeptAsSent)
{
    // The provider sees the recorded request. Returning nullopt passes the request on, and here
    // the default reply answers it.
    transport->setReplyProvider([](const ScriptedRequest& request) -> std::optional<ScriptedReply> {
        if (request.field("page") == "2")
            return ScriptedReply::text("page two");
        return std::nullopt;
    });
    transport->setDefaultReply(ScriptedReply::text("default"));
    Outcome two, one;
    auto a = send("/p", two, { { "page", "2" } });
    auto b = send("/p", one, { { "page", "1" } });
    RunLoop::main().drainPosted();
    EXPECT_EQ(two.response->text, "page two");
    EXPECT_EQ(one.response->text, "default");

    auto file = std::filesystem::temp_directory_path() / "scripted-transport-upload.jpg";
    std::ofstream(file, std::ios::binary) << "JPEGDATA";
    HttpRequest upload;
    upload.url = "http://app.test/upload";
    upload.files.push_back({ "pic", file.string() });
    // Starts with no callbacks and without turning the loop. The request is still recorded, along
    // with its file contents, before the file is removed on the next line, so the file is read
    // during start.
    auto c = HttpClient::shared().start(upload, {});
    std::filesystem::remove(file); // the app deletes uploads once sent
    auto sent = transport->requestsTo("upload");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request.files.at(0).fieldName, "pic");
    EXPECT_EQ(sent[0].fileContents.at(0), "JPEGDATA");
}

// A later install takes over the network. Uninstalling the earlier transport leaves the later one
// in place. Uninstalling the later one then leaves no transport, because the earlier one had
// already gone.
TEST_F(ScriptedTransportTest, UninstallGivesTheNetworkBackOnlyToItsOwnTransport)
{
    auto later = ScriptedTransport::install();
    transport->uninstall();
    EXPECT_EQ(HttpClient::shared().transport(), later);
    later->uninstall();
    EXPECT_EQ(HttpClient::shared().transport(), nullptr);
}

}
