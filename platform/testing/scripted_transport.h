#pragma once

// An HTTP transport inside the test process: it takes the network's place in HttpClient::shared(), records
// every request (address, fields in order, files, headers, body) and answers it from a script, on the main
// loop and on the app clock. Page tests thus open no socket and never wait in real time: a reply without a
// delay arrives when the test drains the loop, a delayed one or a time-out when it advances the clock.
//
//     auto transport = ScriptedTransport::install();          // until uninstall() or destruction
//     transport->setReply("StoreServer/Store/List", ScriptedReply::text(R"({"ResultCode":1000})"));
//     transport->setReply("StoreServer/Store/Save", ScriptedReply::noConnection());
//     ... the page sends ...
//     driver.drain();                                          // replies arrive
//     transport->requestsTo("StoreServer/Store/List").at(0).field("pageindex");
//
// A script key starting with "/" names a whole request path ("/api/1.0/StoreServer/Store/List"); any
// other key names its last segments ("StoreServer/Store/List" or "Store/List"). A key's replies are used
// one per request, the last one again and again; paths without a script get the default reply (404).

#include "platform/foundation/http_client.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/canned_reply.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the transport does with one request.
using ScriptedReply = CannedReply;

// One request as the transport received it.
struct ScriptedRequest {
    HttpRequest request;
    std::string path;  // percent-encoded path of the address, without the query
    std::string query; // raw text after "?", empty when none
    std::vector<std::string> fileContents; // the bytes of each file in `request.files`, read when sent
    double sentAt = 0; // app clock
    bool cancelled = false;
    bool answered = false; // the answer or failure was delivered

    const std::string& url() const { return request.url; }
    const HttpTextPairs& fields() const { return request.fields; }
    std::optional<std::string> field(std::string_view name) const; // the first field of that name
    std::vector<std::string> fieldNames() const;
};

class ScriptedTransport final : public HttpTransport, public std::enable_shared_from_this<ScriptedTransport> {
public:
    // A new transport in the network's place (a previously installed one is replaced).
    static std::shared_ptr<ScriptedTransport> install();
    // Back to the network if this transport is still in place. Requests already sent stay answerable.
    void uninstall();
    ~ScriptedTransport() override;

    void setReply(const std::string& key, ScriptedReply reply);
    // Setting replies for a key starts its queue afresh.
    void setReplies(const std::string& key, std::vector<ScriptedReply> replies);
    void setDefaultReply(ScriptedReply reply);
    // Asked before the script, for replies that depend on what was sent; no value: the script answers.
    void setReplyProvider(std::function<std::optional<ScriptedReply>(const ScriptedRequest&)> provider);

    std::vector<ScriptedRequest> requests() const;
    std::vector<ScriptedRequest> requestsTo(std::string_view key) const;
    std::size_t requestCount() const { return m_requests.size(); }
    // Sent and neither answered nor cancelled.
    std::size_t pendingCount() const;
    void clearRequests();

    std::shared_ptr<HttpTransfer> start(HttpRequest request, HttpCallbacks callbacks) override;

    static bool keyMatches(std::string_view key, std::string_view path);

private:
    struct Exchange;

    ScriptedTransport() = default;
    // Replies are shared, never copied, between the script and the requests they answer: a reply of
    // many megabytes costs one copy per request (its decoding), as on the network.
    using SharedReply = std::shared_ptr<const ScriptedReply>;
    SharedReply replyFor(const ScriptedRequest& request);

    std::map<std::string, std::vector<SharedReply>> m_replies;
    std::map<std::string, std::size_t> m_nextReply;
    SharedReply m_defaultReply = std::make_shared<const ScriptedReply>(ScriptedReply::withStatus(404));
    std::function<std::optional<ScriptedReply>(const ScriptedRequest&)> m_provider;
    std::vector<std::shared_ptr<Exchange>> m_requests;
};

}
