/*
 * Runs HTTP transfers on libcurl's multi interface from a RunLoop, so all work happens on that
 * loop's thread. onSocket and onTimer turn curl's socket and timer requests into loop watches;
 * those watches call drive, which advances curl and hands finished handles to complete or fail. A
 * State per transfer holds the curl handles, the reply being collected and the caller's callbacks.
 * The body, header and progress callbacks receive that State as a raw pointer, while m_transfers
 * and the returned HttpTransfer hold shared pointers to it. complete and fail release the curl
 * resources at once but deliver the outcome on a later loop turn through a weak pointer, so a
 * transfer that was dropped or cancelled in between receives nothing. start builds each request
 * from an HttpRequest, or hands it to m_transport when that is set.
 */
#include "platform/foundation/http_client.h"

#include "platform/foundation/crypto.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/settings.h"

#include <curl/curl.h>
#include <iconv.h>
#include <poll.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

namespace platform {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Trailing CR and LF are removed as well, because curl passes header lines with their line
    // ending.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::string lower(std::string_view text)
{
    // Only ASCII letters are lowered; every other byte is copied unchanged.
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The charset parameter of a Content-Type value, lower case, without quotes; empty when none.
std::string charsetOf(std::string_view contentType)
{
    // Each ';'-separated parameter is checked in turn. Example: `text/html; Charset="GBK"` yields
    // "gbk".
    size_t start = contentType.find(';');
    while (start != std::string_view::npos) {
        auto rest = contentType.substr(start + 1);
        size_t end = rest.find(';');
        auto parameter = trim(rest.substr(0, end));
        auto equals = parameter.find('=');
        if (equals != std::string_view::npos && equalsIgnoringCase(trim(parameter.substr(0, equals)), "charset")) {
            auto value = trim(parameter.substr(equals + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return lower(value);
        }
        // `end` is relative to `rest`, so the next ';' sits at start + 1 + end in the whole value.
        start = end == std::string_view::npos ? end : start + 1 + end;
    }
    return {};
}

std::optional<std::string> convert(std::string_view bytes, const char* from)
{
    iconv_t converter = iconv_open("UTF-8", from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    // The first guess allows four output bytes per input byte plus 16. On E2BIG the buffer doubles
    // and the conversion resumes where it stopped.
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                // The offset is saved because resize may move the buffer, which would invalidate
                // outPtr.
                size_t used = static_cast<size_t>(outPtr - out.data());
                out.resize(out.size() * 2);
                outPtr = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            ok = false; // EILSEQ or EINVAL: invalid or incomplete sequence
            break;
        }
    }
    // The call with null input flushes any shift state a stateful encoding still holds.
    if (ok && iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
        ok = false;
    iconv_close(converter);
    if (!ok)
        return std::nullopt;
    out.resize(static_cast<size_t>(outPtr - out.data()));
    return out;
}

HttpError errorFor(CURLcode code)
{
    // Time-outs and connection-level failures map to the two specific errors; every other code
    // keeps curl's number and message.
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::timedOut();
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return HttpError::noConnection();
    default:
        return { static_cast<int>(code), curl_easy_strerror(code) };
    }
}

// Replaces the bytes by their text in the given Content-Type's character set; false (bytes untouched) when
// they cannot be decoded. UTF-8 bytes are only checked, not copied.
bool decodeInPlace(std::string& bytes, std::string_view contentType)
{
    auto charset = charsetOf(contentType);
    // A reply without a charset is treated as UTF-8 and only validated.
    if (charset.empty() || charset == "utf-8" || charset == "utf8")
        return isValidUtf8(bytes);
    // GB2312 and GBK are decoded as GB18030, which covers both.
    if (charset == "gb2312" || charset == "gbk" || charset == "x-gbk")
        charset = "GB18030";
    auto text = convert(bytes, charset.c_str());
    if (!text)
        return false;
    bytes = std::move(*text);
    return true;
}

std::string formBody(const HttpTextPairs& fields)
{
    std::string body;
    // Produces "name=value" pairs joined by '&'; no fields gives an empty body.
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        body += percentEscapeUnreserved(name);
        body += '=';
        body += percentEscapeUnreserved(value);
    }
    return body;
}

bool hasHeader(const HttpTextPairs& headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(),
        [&](const auto& header) { return equalsIgnoringCase(header.first, name); });
}

}

// Shared by the returned HttpTransfer and m_transfers through shared pointers. curl's callbacks
// reach it through the raw pointer set as their user data, and m_transfers maps that easy handle
// back to a shared pointer.
struct HttpTransfer::State {
    HttpClient* client = nullptr;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headerList = nullptr;
    std::string requestBody;
    HttpCallbacks callbacks;
    bool active = true;    // not yet finished, failed or cancelled
    bool cancelled = false;
    bool startedSent = false;

    // Seconds without any activity before the idle check fails the transfer; it also becomes
    // curl's connect time-out.
    double timeout = 30;
    std::size_t maxBody = 0;    // 0: no limit
    bool tooLarge = false;      // the body passed maxBody; the transfer was stopped
    bool bodyStarted = false;
    HttpReplyForm replyForm = HttpReplyForm::Both;
    // Updated by the body, header and progress callbacks and read by armIdleCheck.
    double lastActivity = 0; // steady seconds
    curl_off_t lastUp = 0;
    curl_off_t lastDown = 0;
    RunLoop::WatchId idleCheck = 0;

    HttpResponse response;
};

// ---- HttpResponse ----

std::string HttpResponse::header(std::string_view name) const
{
    // Returns the first match. A missing header and one with an empty value both give "". Only the
    // final response's headers are present, because a status line clears them.
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return {};
}

// ---- HttpTransfer ----

std::shared_ptr<HttpTransfer> HttpTransfer::make(std::function<bool()> isActive, std::function<void()> cancel)
{
    // A transfer without a State: isActive and cancel defer to the given functions.
    std::shared_ptr<HttpTransfer> transfer(new HttpTransfer(nullptr));
    transfer->m_isActive = std::move(isActive);
    transfer->m_cancel = std::move(cancel);
    return transfer;
}

HttpTransfer::~HttpTransfer()
{
    // Dropping the last reference cancels the transfer, so callers must hold it for as long as
    // they want a reply.
    cancel();
}

void HttpTransfer::cancel()
{
    if (m_state && m_state->client)
        m_state->client->cancel(*m_state);
    // The extra cancel function is moved out first, so it runs at most once even when cancel is
    // called again.
    if (auto cancelOther = std::move(m_cancel)) {
        m_cancel = nullptr;
        cancelOther();
    }
}

bool HttpTransfer::isActive() const
{
    if (m_isActive)
        return m_isActive();
    return m_state && m_state->active;
}

// ---- curl callbacks on a transfer ----

namespace {

using State = HttpTransfer::State;

size_t onBody(char* data, size_t size, size_t count, void* userData)
{
    auto& state = *static_cast<State*>(userData);
    size_t bytes = size * count;
    auto& body = state.response.data;
    state.lastActivity = steadySeconds();
    // Written as a subtraction so the sum cannot overflow; body.size() never passes maxBody.
    // Example: maxBody 100, 90 bytes kept and a 20-byte chunk: 20 > 10, so the transfer stops.
    if (state.maxBody && bytes > state.maxBody - body.size()) {
        state.tooLarge = true;
        // curl aborts with a write error, which complete reports through tooLarge.
        return bytes == 0 ? 1 : 0; // anything but `bytes` stops the transfer
    }
    if (!state.bodyStarted) {
        state.bodyStarted = true;
        // A body of announced length that arrives as it is can be kept in one allocation, without the
        // copies a growing string makes.
        curl_off_t length = -1;
        // An encoded reply's length is the compressed size, and one above maxBody will be refused,
        // so neither reserves space.
        if (curl_easy_getinfo(state.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0
            && state.response.header("Content-Encoding").empty()
            && (!state.maxBody || static_cast<std::size_t>(length) <= state.maxBody))
            body.reserve(static_cast<std::size_t>(length));
    }
    body.append(data, bytes);
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* userData)
{
    auto& state = *static_cast<State*>(userData);
    state.lastActivity = steadySeconds();
    std::string_view line(data, size * count);
    line = trim(line);
    // "HTTP/1.1 404 Not Found" gives the reason "Not Found"; "HTTP/2 200" has no reason text and
    // leaves it empty.
    if (line.starts_with("HTTP/")) {
        // A new status line: an interim (100 Continue) or the final response starts.
        state.response.headers.clear();
        state.response.reason.clear();
        auto space = line.find(' ');
        if (space != std::string_view::npos) {
            auto rest = line.substr(space + 1);
            auto reasonStart = rest.find(' ');
            if (reasonStart != std::string_view::npos)
                state.response.reason = std::string(trim(rest.substr(reasonStart + 1)));
        }
        return size * count;
    }
    auto colon = line.find(':');
    // Lines without a name before a colon, such as the blank line that ends the headers, are
    // skipped. A repeated header is kept as separate entries.
    if (colon != std::string_view::npos && colon > 0)
        state.response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
            std::string(trim(line.substr(colon + 1))));
    return size * count;
}

int onProgress(void* userData, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto& state = *static_cast<State*>(userData);
    // curl calls this periodically even while nothing moves, so only changed counts refresh
    // lastActivity.
    if (downloaded != state.lastDown || uploaded != state.lastUp) {
        state.lastDown = downloaded;
        state.lastUp = uploaded;
        state.lastActivity = steadySeconds();
    }
    return 0;
}

}

// ---- HttpClient ----

HttpClient& HttpClient::shared()
{
    // Never destroyed: transfers and loop watches may outlive static destruction order.
    static HttpClient* client = new HttpClient(RunLoop::main());
    return *client;
}

HttpClient::HttpClient(RunLoop& loop)
    : m_loop(loop)
{
    // The socket and timer callbacks receive this client as their data, so the client must outlive
    // its multi handle.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &HttpClient::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &HttpClient::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

int HttpClient::onSocket(void*, int socket, int what, void* clientData, void*)
{
    auto& client = *static_cast<HttpClient*>(clientData);
    auto found = client.m_sockets.find(socket);
    if (what == CURL_POLL_REMOVE) {
        if (found != client.m_sockets.end()) {
            client.m_loop.unwatch(found->second);
            client.m_sockets.erase(found);
        }
        return 0;
    }
    short events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
        events |= POLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
        events |= POLLOUT;
    if (found != client.m_sockets.end()) {
        client.m_loop.changeWatch(found->second, events);
        return 0;
    }
    // The watch is keyed by descriptor in m_sockets, so later calls for the same socket change or
    // remove it.
    client.m_sockets[socket] = client.m_loop.watchFd(socket, events, [&client, socket](short revents) {
        int flags = 0;
        if (revents & POLLIN)
            flags |= CURL_CSELECT_IN;
        if (revents & POLLOUT)
            flags |= CURL_CSELECT_OUT;
        // Errors and hang-ups are passed on so curl notices a closed or broken socket.
        if (revents & (POLLERR | POLLHUP | POLLNVAL))
            flags |= CURL_CSELECT_ERR;
        client.drive(socket, flags);
    });
    return 0;
}

int HttpClient::onTimer(void*, long milliseconds, void* clientData)
{
    // curl must not be re-entered from here: the timeout is handled on a later turn of the loop.
    auto& client = *static_cast<HttpClient*>(clientData);
    // curl keeps a single timer, so each call replaces the previous one. A negative value only
    // deletes it, and 0 fires on the next loop turn.
    if (client.m_timer) {
        client.m_loop.cancelRealtime(client.m_timer);
        client.m_timer = 0;
    }
    if (milliseconds >= 0) {
        client.m_timer = client.m_loop.armRealtime(static_cast<double>(milliseconds) / 1000.0, [&client] {
            client.m_timer = 0;
            client.drive(CURL_SOCKET_TIMEOUT, 0);
        });
    }
    return 0;
}

void HttpClient::drive(int socket, int events)
{
    int running = 0;
    // The running count is not used; finished transfers are found through curl_multi_info_read.
    curl_multi_socket_action(m_multi, socket, events, &running);
    collectDone();
}

void HttpClient::collectDone()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        auto found = m_transfers.find(message->easy_handle);
        // Handles already released have been erased from m_transfers and are skipped.
        if (found == m_transfers.end())
            continue;
        // A local copy keeps the State alive while complete erases its map entry.
        auto state = found->second;
        complete(state, message->data.result);
    }
}

void HttpClient::complete(const std::shared_ptr<State>& state, int curlCode)
{
    // tooLarge is checked first because a body stopped by onBody ends in a write error.
    // CURLE_FILESIZE_EXCEEDED means an announced length was above the limit.
    if (state->tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
        fail(state, HttpError::replyTooLarge());
        return;
    }
    if (curlCode != CURLE_OK) {
        fail(state, errorFor(static_cast<CURLcode>(curlCode)));
        return;
    }
    long status = 0;
    curl_easy_getinfo(state->easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResponse response = std::move(state->response);
    response.status = static_cast<int>(status);
    auto contentType = response.header("Content-Type");
    switch (state->replyForm) {
    case HttpReplyForm::Both:
        // Both keeps the raw data; the text stays empty when the bytes cannot be decoded.
        response.text = decodeResponseText(response.data, contentType).value_or(std::string());
        break;
    case HttpReplyForm::Text:
        if (decodeInPlace(response.data, contentType)) {
            response.text = std::move(response.data);
        } else if (status >= 200 && status < 300) {
            fail(state, HttpError::undecodableReply());
            return;
        }
        response.data = std::string();
        break;
    case HttpReplyForm::Data:
        break;
    }
    // The curl handle is freed now; the callback runs on a later loop turn.
    release(*state);
    post(state, [response = std::move(response)](State& target) mutable {
        // Moving the callback out and clearing all callbacks makes each outcome fire at most once
        // and releases what the callbacks capture.
        auto finished = std::move(target.callbacks.finished);
        target.callbacks = {};
        if (finished)
            finished(std::move(response));
    });
}

void HttpClient::fail(const std::shared_ptr<State>& state, HttpError error)
{
    release(*state);
    post(state, [error = std::move(error)](State& target) mutable {
        auto failed = std::move(target.callbacks.failed);
        target.callbacks = {};
        if (failed)
            failed(std::move(error));
    });
}

void HttpClient::post(const std::shared_ptr<State>& state, std::function<void(State&)> deliver)
{
    std::weak_ptr<State> weak = state;
    // The weak pointer lets a pending delivery not keep its transfer alive.
    m_loop.post([weak, deliver = std::move(deliver)] {
        // The transfer's owner may have let it go or cancelled it meanwhile.
        auto target = weak.lock();
        if (!target || target->cancelled)
            return;
        deliver(*target);
    });
}

void HttpClient::release(State& state)
{
    // From here on isActive reports false, even before the callback is delivered.
    state.active = false;
    if (state.idleCheck) {
        m_loop.cancelRealtime(state.idleCheck);
        state.idleCheck = 0;
    }
    if (state.easy) {
        // The handle leaves the multi before cleanup, as curl requires, and leaves the map so
        // collectDone ignores any message left for it.
        curl_multi_remove_handle(m_multi, state.easy);
        m_transfers.erase(state.easy);
        curl_easy_cleanup(state.easy);
        state.easy = nullptr;
    }
    if (state.mime) {
        curl_mime_free(state.mime);
        state.mime = nullptr;
    }
    if (state.headerList) {
        curl_slist_free_all(state.headerList);
        state.headerList = nullptr;
    }
}

void HttpClient::cancel(State& state)
{
    // Repeated calls do nothing.
    if (state.cancelled)
        return;
    state.cancelled = true;
    release(state);
    // Clearing the callbacks, together with the check in post, keeps an already queued delivery
    // from reaching the caller.
    state.callbacks = {};
}

void HttpClient::armIdleCheck(const std::shared_ptr<State>& state, double seconds)
{
    std::weak_ptr<State> weak = state;
    state->idleCheck = m_loop.armRealtime(seconds, [this, weak] {
        auto state = weak.lock();
        if (!state || !state->active)
            return;
        state->idleCheck = 0;
        // The deadline counts from the last activity, not from the start. Example: timeout 30 with
        // the last activity 12 s ago re-arms the check for 18 s.
        double idle = steadySeconds() - state->lastActivity;
        if (idle >= state->timeout)
            fail(state, errorFor(CURLE_OPERATION_TIMEDOUT));
        else
            armIdleCheck(state, state->timeout - idle);
    });
}

std::shared_ptr<HttpTransfer> HttpClient::start(HttpRequest request, HttpCallbacks callbacks)
{
    // With m_transport set, curl is not used at all.
    if (m_transport)
        return m_transport->start(std::move(request), std::move(callbacks));
    auto state = std::make_shared<State>();
    state->client = this;
    state->callbacks = std::move(callbacks);
    state->timeout = request.timeout;
    // 0 from either source means no limit.
    state->maxBody = request.maxBodyBytes.value_or(Settings::current().maxReplyBytes());
    state->replyForm = request.replyForm;
    state->lastActivity = steadySeconds();
    // The transfer exists before any setup step, so even a failed setup returns a handle whose
    // failure is delivered later.
    std::shared_ptr<HttpTransfer> transfer(new HttpTransfer(state));

    CURL* easy = curl_easy_init();
    state->easy = easy;
    CURLcode setup = CURLE_OK;
    // After the first failing option the rest are skipped, and the first error is reported through
    // fail.
    auto set = [&](CURLoption option, auto value) {
        if (setup == CURLE_OK)
            setup = curl_easy_setopt(easy, option, value);
    };

    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_PRIVATE, state.get());
    set(CURLOPT_WRITEFUNCTION, &onBody);
    set(CURLOPT_WRITEDATA, state.get());
    set(CURLOPT_HEADERFUNCTION, &onHeader);
    set(CURLOPT_HEADERDATA, state.get());
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &onProgress);
    set(CURLOPT_XFERINFODATA, state.get());
    set(CURLOPT_PREREQFUNCTION, +[](void* userData, char*, char*, int, int) -> int {
        // curl runs this once a connection is ready and before the request goes out; startedSent
        // keeps `started` to a single delivery.
        auto* state = static_cast<State*>(userData);
        if (!state->startedSent) {
            state->startedSent = true;
            // The map turns the raw pointer back into the shared pointer post needs.
            auto found = state->client->m_transfers.find(state->easy);
            if (found != state->client->m_transfers.end())
                state->client->post(found->second, [](State& target) {
                    if (target.callbacks.started)
                        target.callbacks.started();
                });
        }
        return CURL_PREREQFUNC_OK;
    });
    set(CURLOPT_PREREQDATA, state.get());
    if (request.forbidReuse)
        set(CURLOPT_FORBID_REUSE, 1L);
    if (request.timeout > 0)
        set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(request.timeout * 1000)));
    // curl's whole-transfer time-out ends in CURLE_OPERATION_TIMEDOUT, reported as code 2.
    if (double deadline = request.deadline.value_or(Settings::current().requestDeadline()); deadline > 0)
        set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(std::min(deadline, 1e6) * 1000)));
    // A body announced as too long is refused before any of it is kept.
    if (state->maxBody)
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(state->maxBody));

    const auto& headers = request.headers;
    // Headers curl would add by itself that must not go out. Its 100-continue handshake would also hold
    // large uploads back for a second.
    std::vector<std::string> suppressed { "Expect" };
    // A GET sends no body, fields or files.
    if (request.method == "GET") {
        set(CURLOPT_HTTPGET, 1L);
    } else if (request.body) {
        // The body is moved into the State because curl reads POSTFIELDS from that pointer during
        // the transfer instead of copying it.
        state->requestBody = std::move(*request.body);
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state->requestBody.size()));
        set(CURLOPT_POSTFIELDS, state->requestBody.c_str());
        // Only the caller's headers: no default content type or Accept.
        for (const char* name : { "Content-Type", "Accept" }) {
            if (!hasHeader(headers, name))
                suppressed.emplace_back(name);
        }
    } else if (!request.files.empty()) {
        // Each field becomes a multipart part, and each file is read from its path. Only the file
        // step's error is checked.
        state->mime = curl_mime_init(easy);
        for (const auto& [name, value] : request.fields) {
            curl_mimepart* part = curl_mime_addpart(state->mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.data(), value.size());
        }
        for (const auto& file : request.files) {
            curl_mimepart* part = curl_mime_addpart(state->mime);
            curl_mime_name(part, file.fieldName.c_str());
            if (setup == CURLE_OK)
                setup = curl_mime_filedata(part, file.path.c_str());
            curl_mime_type(part, contentTypeForFile(file.path).c_str());
        }
        set(CURLOPT_MIMEPOST, state->mime);
    } else {
        // Fields are sent URL-encoded.
        state->requestBody = formBody(request.fields);
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state->requestBody.size()));
        set(CURLOPT_POSTFIELDS, state->requestBody.c_str());
        if (!hasHeader(headers, "Content-Type"))
            state->headerList = curl_slist_append(state->headerList,
                "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
    }
    for (const auto& name : suppressed)
        state->headerList = curl_slist_append(state->headerList, (name + ":").c_str());
    // The caller's headers follow the suppressed ones in the same list.
    for (const auto& [name, value] : headers) {
        // curl's form for a header with an empty value is "Name;".
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        state->headerList = curl_slist_append(state->headerList, line.c_str());
    }
    set(CURLOPT_HTTPHEADER, state->headerList);

    // Registered before any failure path, so release removes it the same way for every outcome.
    m_transfers[easy] = state;
    // A setup failure still returns the transfer; the failed callback comes on a later loop turn.
    if (setup != CURLE_OK) {
        fail(state, errorFor(setup));
        return transfer;
    }
    if (CURLMcode added = curl_multi_add_handle(m_multi, easy); added != CURLM_OK) {
        fail(state, { static_cast<int>(CURLE_FAILED_INIT), curl_multi_strerror(added) });
        return transfer;
    }
    // With a timeout of 0 or less, no idle check is armed.
    if (state->timeout > 0)
        armIdleCheck(state, state->timeout);
    return transfer;
}

// ---- text helpers ----

std::optional<std::string> decodeResponseText(std::string_view bytes, std::string_view contentType)
{
    // Decodes a copy, so the caller's bytes stay unchanged.
    std::string text(bytes);
    if (!decodeInPlace(text, contentType))
        return std::nullopt;
    return text;
}

std::string contentTypeForFile(std::string_view path)
{
    // Only the last path component's final extension counts: "a.tar.gz" gives octet-stream, and
    // ".png" gives image/png.
    auto slash = path.rfind('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return "application/octet-stream";
    auto extension = lower(name.substr(dot + 1));
    if (extension == "png")
        return "image/png";
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "gif")
        return "image/gif";
    if (extension == "txt")
        return "text/plain";
    if (extension == "json")
        return "application/json";
    return "application/octet-stream";
}

}
