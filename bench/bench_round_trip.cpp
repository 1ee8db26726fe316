// A large reply's whole round trip against the loopback server, side by side with the bare minimum:
//  - BM_RoundTripCurlAndParse: one libcurl handle (kept alive) posting a form and reading the reply, then
//    the reply parsed;
//  - BM_RoundTripRequest: the app's request (signed form, request and reply logged with masking, the
//    run loop, the delegate) with the reply parsed in the delegate.
// The log goes to /dev/null meanwhile, as the app's does when nobody reads it (the log skips masking and
// writing a whole reply); BM_RoundTripRequestLogRead has a reader at the other end of a pipe instead, as
// a console or the system log would be, so the reply is masked and written.
// BM_MaskReplyLog is the masking of the logged reply alone.

#include "bench/reply_fixture.h"
#include "core/NetWebServiceRequest.h"
#include "core/SecretFields.h"
#include "core/ServerReply.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "tools/loopback_server.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const std::string& productReply()
{
    static const std::string reply = makeProductReply(200);
    return reply;
}

// Serves the product reply at one action path for as long as it lives; the log (sent nowhere by the
// benchmarks' main) goes to /dev/null meanwhile, or with `readLog` into a pipe that a thread reads and
// throws away.
class ReplyServer {
public:
    explicit ReplyServer(bool readLog = false)
    {
        m_server.start();
        m_server.setReply("/api/1.0/Bench/ProductList", tools::LoopbackReply::text(productReply()));
        platform::Settings::overrideForTests("api_base_url", m_server.baseUrl());
        int target = -1;
        if (readLog) {
            int fds[2];
            if (pipe(fds) == 0) {
                target = fds[1];
                m_reader = std::thread([in = fds[0]] {
                    char buffer[65536];
                    while (read(in, buffer, sizeof buffer) > 0) {
                    }
                    close(in);
                });
            }
        }
        if (target < 0)
            target = open("/dev/null", O_WRONLY);
        m_log = fdopen(target, "w");
        if (m_log)
            std::setvbuf(m_log, nullptr, _IONBF, 0);   // unbuffered, as stderr is
        else if (target >= 0)
            close(target);
        m_savedLog = platform::SystemLog::shared().output();
        platform::SystemLog::shared().setOutput(m_log);
    }
    ~ReplyServer()
    {
        platform::SystemLog::shared().setOutput(m_savedLog);   // once every line is out
        if (m_log)
            std::fclose(m_log);   // the pipe's last writing end: the reader ends
        if (m_reader.joinable())
            m_reader.join();
    }
    std::string url() const { return m_server.baseUrl() + "/api/1.0/Bench/ProductList"; }

private:
    tools::LoopbackServer m_server;
    std::FILE* m_log { nullptr };
    std::FILE* m_savedLog { nullptr };
    std::thread m_reader;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

void BM_RoundTripCurlAndParse(benchmark::State& state)
{
    ReplyServer server;
    CURL* curl = curl_easy_init();
    std::string body;
    std::string url = server.url();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "v=210&origin=ios&page=1&token=abc");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("transfer failed");
            break;
        }
        auto reply = ServerReply::fromText(body);
        benchmark::DoNotOptimize(reply.code);
        bytes += static_cast<std::int64_t>(body.size());
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_RoundTripCurlAndParse)->UseRealTime();

class ParsingDelegate : public NetWebServiceRequestDelegate {
public:
    void netRequestFinished(NetWebServiceRequest&, const std::string& text, const std::string&) override
    {
        code = ServerReply::fromText(text).code;
        bytes = text.size();
        done = true;
    }
    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError&) override { done = true; }

    bool done { false };
    std::int64_t code { 0 };
    std::size_t bytes { 0 };
};

void runRequests(benchmark::State& state, bool readLog)
{
    ReplyServer server(readLog);
    auto delegate = std::make_shared<ParsingDelegate>();
    platform::Value params = platform::Value::object({ { "page", 1 }, { "token", "abc" } });
    std::int64_t bytes = 0;
    for (auto _ : state) {
        delegate->done = false;
        delegate->code = 0;
        auto request = NetWebServiceRequest::requestActionURL("Bench/ProductList", params);
        request->setDelegate(delegate);
        platform::RunLoop::main().runUntil([&] { return delegate->done; }, 10);
        if (delegate->code != 1000) {
            state.SkipWithError("request failed");
            break;
        }
        bytes += static_cast<std::int64_t>(delegate->bytes);
    }
    state.SetBytesProcessed(bytes);
}

void BM_RoundTripRequest(benchmark::State& state)
{
    runRequests(state, false);
}
BENCHMARK(BM_RoundTripRequest)->UseRealTime();

void BM_RoundTripRequestLogRead(benchmark::State& state)
{
    runRequests(state, true);
}
BENCHMARK(BM_RoundTripRequestLogRead)->UseRealTime();

void BM_MaskReplyLog(benchmark::State& state)
{
    installSecretFieldMasking();
    const std::string& reply = productReply();
    for (auto _ : state) {
        std::string masked = platform::SystemLog::shared().mask(reply);
        benchmark::DoNotOptimize(masked);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(reply.size()));
}
BENCHMARK(BM_MaskReplyLog);

}
