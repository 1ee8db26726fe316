#pragma once

// Asynchronous HTTP on libcurl's multi-socket interface, driven by the main run loop. Every callback arrives
// on the main loop as a posted task; requests run side by side and finish in any order.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/run_loop.h"

namespace platform {

using HttpTextPairs = std::vector<std::pair<std::string, std::string>>;

struct HttpFile {
    std::string fieldName;
    std::string path; // local file; the part carries its base name and a content type by its extension
};

// The body is chosen in this order:
//  - `body` set: a POST of exactly these bytes; of the headers only those in `headers` are sent, apart from the
//    ones HTTP itself needs (Host, Content-Length) and Accept-Encoding;
//  - `files` not empty: multipart/form-data, every text field in order, then every file, one part each;
//  - otherwise: application/x-www-form-urlencoded (UTF-8), names and values percent-encoded (all but ASCII
//    letters, digits and "-._~"), joined by "&" in the given order.
// `method` "GET" sends no body at all (fields, files and body are then not used).
//
// What the reply is wanted as (HttpRequest::replyForm):
//  - Both: `data` holds the bytes and `text` their decoding (empty when they cannot be decoded);
//  - Text: only `text`; `data` stays empty, which saves a copy of large replies. A reply with a 2xx status
//    whose body cannot be decoded fails with HttpError::kUndecodableReply; other statuses keep their
//    response with an empty text;
//  - Data: only `data`; no text is decoded.
enum class HttpReplyForm { Both, Text, Data };

struct HttpRequest {
    std::string url; // http or https; https certificates are always verified
    std::string method = "POST";
    HttpTextPairs fields;
    std::vector<HttpFile> files;
    HttpTextPairs headers;
    std::optional<std::string> body;
    // Seconds without any byte sent or received (connecting included) before the transfer fails with code 2.
    // Zero or less: no limit.
    double timeout = 30;
    // Seconds from the start until the whole transfer must be done, however steadily bytes move; past it the
    // transfer fails with code 2. Unset: the setting "request_deadline" (60 when absent). Zero or less: none.
    std::optional<double> deadline;
    // Most bytes of the body once content encodings (gzip) are undone; a longer body fails the transfer with
    // HttpError::kReplyTooLarge as soon as it passes the limit. Unset: the setting "max_reply_bytes"
    // (32 MiB when absent). Zero: no limit.
    std::optional<std::size_t> maxBodyBytes;
    HttpReplyForm replyForm = HttpReplyForm::Both;
    bool forbidReuse = false; // close the connection afterwards instead of keeping it for the next request
};

struct HttpResponse {
    int status = 0;
    std::string reason;   // the status line's message; empty when the server sent none (HTTP/2)
    std::string text;     // the body decoded by its declared character set, see decodeResponseText()
    std::string data;     // the body's bytes (content encodings such as gzip already undone)
    HttpTextPairs headers; // of the final response, in arrival order

    std::string header(std::string_view name) const; // case-insensitive; empty when absent
};

// Failure without a usable response:
//  - code 2 "网络连接超时": no byte moved for the request's timeout (CURLE_OPERATION_TIMEDOUT included);
//  - code 1 "未连接网络": the connection could not be made or broke before the reply was complete: host or
//    proxy not resolved, connection refused or unreachable, nothing received, send or receive failure
//    (reset), reply cut short (curl codes 5, 6, 7, 18, 52, 55, 56);
//  - kReplyTooLarge "返回数据过大": the body passed the request's size limit;
//  - kUndecodableReply "返回数据无法解码": a reply wanted as text could not be decoded (see HttpReplyForm);
//  - otherwise curl's code with its text (TLS and certificate failures among them).
// Any HTTP status is a response, not an error.
struct HttpError {
    // The client's own failures; curl's codes are all positive.
    static constexpr int kReplyTooLarge = -1103;
    static constexpr int kUndecodableReply = -1016;

    int code = 0;
    std::string description;

    static HttpError noConnection() { return { 1, "未连接网络" }; }
    static HttpError timedOut() { return { 2, "网络连接超时" }; }
    static HttpError replyTooLarge() { return { kReplyTooLarge, "返回数据过大" }; }
    static HttpError undecodableReply() { return { kUndecodableReply, "返回数据无法解码" }; }
};

struct HttpCallbacks {
    // The connection is made (or an open one reused) and the request is about to be sent. At most once, and
    // before `finished`; a request that fails before connecting gets no `started`.
    std::function<void()> started;
    std::function<void(HttpResponse)> finished;
    std::function<void(HttpError)> failed;
};

class HttpClient;

// A running transfer. cancel() or destruction stops it: no callback arrives afterwards.
class HttpTransfer {
public:
    // A transfer of another transport (see HttpTransport): isActive() asks `isActive`, and cancel() or
    // destruction runs `cancel` (the transport must then call nothing back).
    static std::shared_ptr<HttpTransfer> make(std::function<bool()> isActive, std::function<void()> cancel);

    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    void cancel();
    // True until it has finished, failed or been cancelled (a finished transfer whose callback is still
    // queued is no longer active).
    bool isActive() const;

    struct State;

private:
    friend class HttpClient;
    explicit HttpTransfer(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
    std::function<bool()> m_isActive; // other transports only
    std::function<void()> m_cancel;
};

// Where requests go instead of the network: page tests answer them inside the process. A transport keeps
// the client's promises: callbacks arrive on the main loop, never inside start(), and none after cancel.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual std::shared_ptr<HttpTransfer> start(HttpRequest request, HttpCallbacks callbacks) = 0;
};

class HttpClient {
public:
    // The client of the main loop; lives for the whole process.
    static HttpClient& shared();

    std::shared_ptr<HttpTransfer> start(HttpRequest request, HttpCallbacks callbacks);
    // Network transfers running (those of a replacing transport are not counted).
    std::size_t activeCount() const { return m_transfers.size(); }

    // Replaces the network for every later start(); null goes back to the network. Transfers already
    // running stay where they are.
    void setTransport(std::shared_ptr<HttpTransport> transport) { m_transport = std::move(transport); }
    const std::shared_ptr<HttpTransport>& transport() const { return m_transport; }

private:
    friend class HttpTransfer;
    explicit HttpClient(RunLoop& loop);
    ~HttpClient() = default;

    static int onSocket(void* easy, int socket, int what, void* client, void* socketData);
    static int onTimer(void* multi, long milliseconds, void* client);
    void drive(int socket, int events);
    void collectDone();
    void complete(const std::shared_ptr<HttpTransfer::State>& state, int curlCode);
    void fail(const std::shared_ptr<HttpTransfer::State>& state, HttpError error);
    void release(HttpTransfer::State& state);
    void cancel(HttpTransfer::State& state);
    void armIdleCheck(const std::shared_ptr<HttpTransfer::State>& state, double seconds);
    void post(const std::shared_ptr<HttpTransfer::State>& state,
        std::function<void(HttpTransfer::State&)> deliver);

    RunLoop& m_loop;
    void* m_multi = nullptr;
    std::map<int, RunLoop::WatchId> m_sockets;
    RunLoop::WatchId m_timer = 0;
    std::map<void*, std::shared_ptr<HttpTransfer::State>> m_transfers; // by curl easy handle
    std::shared_ptr<HttpTransport> m_transport;
};

// Decodes a body by the charset of a Content-Type value: UTF-8 when none is given; "gb2312" and "gbk" are
// read as GB18030 (their superset, as browsers do); any other name goes to iconv. No value when the bytes
// are not valid in that character set or the character set is unknown.
std::optional<std::string> decodeResponseText(std::string_view bytes, std::string_view contentType);

// The content type sent for an uploaded file, by its extension.
std::string contentTypeForFile(std::string_view path);

}
