#pragma once

// A scripted HTTP server on 127.0.0.1 for tests and local runs. It answers each request path with scripted
// replies, records every request it receives, and runs on threads of its own. Its connections send at once
// (TCP_NODELAY): small replies do not wait for the peer's acknowledgement.

#include "platform/testing/canned_reply.h"

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace tools {

using TextPairs = std::vector<std::pair<std::string, std::string>>;

// What the server does with one request.
using LoopbackReply = platform::CannedReply;

// One part of a multipart/form-data body.
struct LoopbackPart {
    std::string name;
    std::string filename; // empty for a text field
    std::string contentType;
    std::string content;

    bool isFile() const { return !filename.empty(); }
};

struct LoopbackRequest {
    std::string method;
    std::string path;  // percent-decoded path without the query
    std::string query; // raw query text after "?", empty when none
    TextPairs headers; // names as sent
    std::string body;  // raw body (empty for multipart bodies, whose parts are in `parts`)
    TextPairs fields;  // application/x-www-form-urlencoded fields in body order, decoded
    std::vector<LoopbackPart> parts; // multipart parts in body order

    std::string header(std::string_view name) const; // case-insensitive; empty when absent
    std::optional<std::string> field(std::string_view name) const; // first form field or text part of that name
    std::vector<std::string> fieldNames() const; // form fields, or else multipart part names, in order
};

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Listens on 127.0.0.1 at `port` (0: any free port). False when the port cannot be bound.
    bool start(int port = 0);
    // Releases stalled and delayed requests (their connections close without an answer) and stops listening.
    void stop();
    bool isRunning() const;
    int port() const { return m_port; }
    std::string baseUrl() const; // "http://127.0.0.1:<port>"

    // The request path of an action below a base path: path("/api/1.0/", "StoreServer/Store/VerifyAccount")
    // is "/api/1.0/StoreServer/Store/VerifyAccount". A query in the action path is cut off.
    static std::string path(std::string_view prefix, std::string_view actionPath);

    // Replies are chosen by the request path (without the query). A queue gives one reply per request and
    // repeats its last reply. Setting replies for a path starts its queue afresh.
    void setReply(const std::string& path, LoopbackReply reply);
    void setReplies(const std::string& path, std::vector<LoopbackReply> replies);
    void setDefaultReply(LoopbackReply reply); // for paths without replies; initially 404
    // Consulted for paths without scripted replies before the default reply (used by the program).
    void setReplyProvider(std::function<std::optional<LoopbackReply>(const LoopbackRequest&)> provider);
    // Called on a server thread for every request, after it is recorded.
    void setRequestObserver(std::function<void(const LoopbackRequest&)> observer);

    std::vector<LoopbackRequest> requests() const;
    std::size_t requestCount() const;
    std::vector<LoopbackRequest> requestsTo(std::string_view path) const;
    // Waits until at least `count` requests have arrived; false when `boundSeconds` pass first.
    bool waitForRequests(std::size_t count, double boundSeconds) const;
    void clearRequests();

private:
    void handle(const httplib::Request& request, httplib::Response& response, std::string body,
        std::vector<LoopbackPart> parts);
    LoopbackReply replyFor(const LoopbackRequest& request);
    bool waitUnlessStopping(double seconds); // false when the server stops meanwhile

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::map<std::string, std::vector<LoopbackReply>> m_replies;
    std::map<std::string, std::size_t> m_nextReply;
    LoopbackReply m_defaultReply;
    std::function<std::optional<LoopbackReply>(const LoopbackRequest&)> m_provider;
    std::function<void(const LoopbackRequest&)> m_observer;
    std::vector<LoopbackRequest> m_requests;
};

// A reply provider serving reply files from a folder: the request path "<prefix>Store/Shop/List" is answered
// with "<folder>/Store.Shop.List.json" (read for every request); a path outside the prefix is looked up the
// same way from its first segment. No reply when there is no such file.
//
// A reply may depend on the request's fields: "Store.Shop.List@pageindex=2.json" answers only requests whose
// field "pageindex" is "2", and "Store.Shop.List@pageindex=2@status=1.json" only those that also send
// "status" "1". Values are percent-decoded ("%2F" for "/"). The file with the most matching conditions wins
// (ties: the first name in byte order); the plain file answers the rest.
//
// When `base` is given, every "${BASE}" in a reply becomes it (the server's own address), so replies can
// point at pictures and pages the same server answers.
std::function<std::optional<LoopbackReply>(const LoopbackRequest&)> replyFilesProvider(
    std::filesystem::path folder, std::string prefix = "/api/1.0/", std::string base = {});
// The text with every `from` replaced by `to`, in one pass (linear in the text's length).
std::string replacingAll(std::string_view text, std::string_view from, std::string_view to);
// The reply file name of an action path: "SoapApiServer/AppStart/ServerTime" gives
// "SoapApiServer.AppStart.ServerTime.json".
std::string replyFileName(std::string_view actionPath);

// A reply provider answering GET (and HEAD) requests with the file at the request path below `folder`
// ("/pic/start.jpg" gives "<folder>/pic/start.jpg"), with a content type by extension; a path without an
// extension and without such a file is the page "<path>.html" ("/Vexpay/Index" gives "Vexpay/Index.html"),
// so pages on addresses of that form can be served. Paths that leave the
// folder (through "..", or a link pointing outside it) and missing files get no reply.
std::function<std::optional<LoopbackReply>(const LoopbackRequest&)> staticFilesProvider(std::filesystem::path folder);
// "image/png", "image/jpeg", "text/html; charset=utf-8" and so on by the file's extension.
std::string contentTypeOfFile(const std::filesystem::path& file);

// What the program prints for a request: the method and target, then one line "  name: value" for each
// form field or multipart part (files by name, type and size). Secret values (passwords, the token, codes,
// card numbers: the fields the app masks in its own log) print as "***", also in the query.
std::string describeRequest(const LoopbackRequest& request);

// Decodes an application/x-www-form-urlencoded text into its fields in order ("+" is a space).
TextPairs parseFormFields(std::string_view body);
std::string percentDecode(std::string_view text, bool plusIsSpace);

}
