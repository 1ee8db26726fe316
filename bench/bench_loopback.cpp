// Round trips of small form posts to the loopback server over one kept-alive connection, as the app's
// requests to the sample server make them: with Nagle's algorithm on the server's sockets each one would
// wait for the client's delayed acknowledgement (tens of milliseconds).

#include "tools/loopback_server.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

namespace {

size_t keepBody(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}

static void BM_LoopbackFormPostRoundTrip(benchmark::State& state)
{
    tools::LoopbackServer server;
    server.setReply("/api/1.0/SoapApiServer/AppStart/ServerTime",
        tools::LoopbackReply::text(R"({"ResultCode":1000,"Message":"","Data":"7QvF4uf0bembvbRThjp66tHGumtlNdczvPULnY4THLM="})"));
    if (!server.start()) {
        state.SkipWithError("cannot listen");
        return;
    }
    std::string url = server.baseUrl() + "/api/1.0/SoapApiServer/AppStart/ServerTime";
    const std::string form = "v=210&origin=ios&token=c2FtcGxlLXNlc3Npb24&sign=0123456789ABCDEF0123456789ABCDEF";
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(body.data());
    }
    curl_easy_cleanup(curl);
    server.stop();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_LoopbackFormPostRoundTrip)->UseRealTime();
