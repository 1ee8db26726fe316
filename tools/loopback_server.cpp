#include "tools/loopback_server.h"

#include "core/SecretFields.h"
#include "platform/foundation/char_codes.h"
#include "platform/foundation/system_log.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <strings.h>

namespace tools {

namespace {

using platform::hexDigitValue;

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The lengths are compared first, so a mere prefix never counts as equal.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // Only the first prefix.size() bytes are compared, so "application/x-www-form-urlencoded;
    // charset=utf-8" matches the bare media type.
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

int portOf(const sockaddr_storage& address)
{
    // Ports are stored in network byte order. Other families give -1, which never equals a real
    // local port.
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// cpp-httplib always writes its own response once a handler returns, with the standard reason phrase. To end
// a connection without an answer, or to answer with another reason phrase, the handler works on the
// connection's socket itself and shuts it down; the socket is found among the process's descriptors by its
// two port numbers. cpp-httplib's own write then fails and it closes the socket as usual.
// Calls `action` with every connected socket of the process whose local port is `localPort` and whose peer
// port is `remotePort` (any peer port when it is -1).
template<typename Action>
void forConnections(int localPort, int remotePort, Action action)
{
    std::error_code error;
    // The error_code overload keeps an unreadable descriptor folder from throwing; the loop then
    // simply finds nothing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (...) {
            // Entries whose names are not numbers are not descriptors and are skipped.
            continue;
        }
        sockaddr_storage local {};
        sockaddr_storage peer {};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        // getsockname fails on descriptors that are not sockets, so files and pipes drop out here.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0)
            continue;
        // getpeername fails on unconnected sockets, so the listening socket is skipped even though
        // it has the same local port.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;
        // With remotePort -1, every accepted connection on the local port matches; stop relies on
        // this to close idle connections.
        if (portOf(local) == localPort && (remotePort < 0 || portOf(peer) == remotePort))
            action(fd);
    }
}

int connectionSocket(int localPort, int remotePort)
{
    int found = -1;
    // The last match wins; returns -1 when no socket has this port pair.
    forConnections(localPort, remotePort, [&](int fd) { found = fd; });
    return found;
}

void sendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. send may write only part of the
        // bytes, so the loop sends the rest.
        auto sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // On an error the rest is dropped silently; every caller shuts the socket down afterwards
        // anyway.
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

}

std::string LoopbackRequest::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        // Returns the first header with a matching name, so an absent header and an empty one look
        // the same.
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return {};
}

std::optional<std::string> LoopbackRequest::field(std::string_view name) const
{
    // Urlencoded fields are searched before multipart parts. File parts are skipped, so a file's
    // part name never yields a value.
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    for (const auto& part : parts) {
        if (part.name == name && !part.isFile())
            return part.content;
    }
    return std::nullopt;
}

std::vector<std::string> LoopbackRequest::fieldNames() const
{
    std::vector<std::string> names;
    for (const auto& field : fields)
        names.push_back(field.first);
    // handle fills fields only for urlencoded bodies and parts only for multipart ones, so at most
    // one list is non-empty. File parts' names are included here.
    if (names.empty()) {
        for (const auto& part : parts)
            names.push_back(part.name);
    }
    return names;
}

std::string percentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both following characters must be hex digits. A '%' at the end, or one followed by
        // non-hex characters, is copied as it is.
        if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
            // High digit times 16 plus low digit: "%2F" gives 2*16+15 = 47, the byte '/'.
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

TextPairs parseFormFields(std::string_view body)
{
    TextPairs fields;
    size_t start = 0;
    // The loop runs while start <= size, so an empty body yields no fields and "a=1&&b" yields
    // "a"="1" and "b"="" with the empty piece skipped.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        auto pair = body.substr(start, end - start);
        if (!pair.empty()) {
            auto equals = pair.find('=');
            // A piece without '=' is a name with an empty value. Only the first '=' splits, so
            // "a=b=c" gives the value "b=c".
            if (equals == std::string_view::npos)
                fields.emplace_back(percentDecode(pair, true), std::string());
            else
                fields.emplace_back(percentDecode(pair.substr(0, equals), true),
                    percentDecode(pair.substr(equals + 1), true));
        }
        start = end + 1;
    }
    return fields;
}

LoopbackServer::LoopbackServer()
{
    m_defaultReply = LoopbackReply::withStatus(404);
    // With no content type, handle stores the body as it is and sends no Content-Type header.
    m_defaultReply.contentType.clear();
}

LoopbackServer::~LoopbackServer()
{
    stop();
}

bool LoopbackServer::start(int port)
{
    // A second start while a server exists fails and leaves that server untouched.
    if (m_server)
        return false;

    // Writing to a connection that the client has closed must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    // A fresh server each time, because stop destroys the previous one.
    m_server = std::make_unique<httplib::Server>();
    // Set on the listening socket; accepted connections inherit it.
    m_server->set_tcp_nodelay(true);
    // Stalled requests hold a worker each.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(32); };

    // For GET, DELETE and OPTIONS, httplib has already read the body into request.body.
    auto plain = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, request.body, {});
    };
    // For POST, PUT and PATCH the body is streamed. Each multipart header opens a new part and
    // later data chunks go to the last part opened, so data arriving before any header is dropped.
    auto withReader = [this](const httplib::Request& request, httplib::Response& response,
                          const httplib::ContentReader& reader) {
        std::string body;
        std::vector<LoopbackPart> parts;
        if (request.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& header) {
                    parts.push_back({ header.name, header.filename, header.content_type, {} });
                    return true;
                },
                [&](const char* data, size_t length) {
                    if (!parts.empty())
                        parts.back().content.append(data, length);
                    return true;
                });
        } else {
            reader([&](const char* data, size_t length) {
                body.append(data, length);
                return true;
            });
        }
        handle(request, response, std::move(body), std::move(parts));
    };
    // A pattern matching every path, so every request reaches handle and the reply is chosen
    // there.
    const std::string any = ".*";
    m_server->Get(any, plain);
    m_server->Delete(any, plain);
    m_server->Options(any, plain);
    m_server->Post(any, withReader);
    m_server->Put(any, withReader);
    m_server->Patch(any, withReader);

    {
        std::lock_guard lock(m_mutex);
        // The flag is cleared so a restarted server's delays and stalls wait again.
        m_stopping = false;
    }
    if (port == 0) {
        // bind_to_any_port returns the chosen port; a value of zero or less means binding failed.
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0) {
            m_server.reset();
            return false;
        }
    } else {
        if (!m_server->bind_to_port("127.0.0.1", port)) {
            m_server.reset();
            return false;
        }
        m_port = port;
    }
    // The thread gets a raw pointer. This holds because stop joins the thread before it resets
    // m_server.
    m_thread = std::thread([server = m_server.get()] { server->listen_after_bind(); });
    // stop() only reaches a server that is running; the socket already accepts connections meanwhile.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void LoopbackServer::stop()
{
    if (!m_server)
        return;
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the lock before the notify, so a thread about to wait in
        // waitUnlessStopping sees it and cannot miss the wakeup.
        m_stopping = true;
    }
    m_changed.notify_all();
    // Idle kept-alive connections would hold the server's workers until their keep-alive time runs out.
    forConnections(m_port, -1, [](int fd) { ::shutdown(fd, SHUT_RDWR); });
    // This closes the listening socket, which forConnections skips because it has no peer.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    // Resetting lets start run again and makes isRunning report false.
    m_server.reset();
}

bool LoopbackServer::isRunning() const
{
    // False before start and after stop.
    return m_server && m_server->is_running();
}

std::string LoopbackServer::baseUrl() const
{
    // m_port keeps the last bound port after stop.
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string LoopbackServer::path(std::string_view prefix, std::string_view actionPath)
{
    auto query = actionPath.find('?');
    if (query != std::string_view::npos)
        actionPath = actionPath.substr(0, query);
    std::string result(prefix);
    // A leading slash is ensured; an empty prefix becomes "/".
    if (result.empty() || result.front() != '/')
        result.insert(result.begin(), '/');
    // Exactly one slash goes at the join: "/api/" with "/X" drops one, "/api" with "X" adds one,
    // giving "/api/X" either way.
    if (result.back() == '/' && !actionPath.empty() && actionPath.front() == '/')
        actionPath.remove_prefix(1);
    else if (result.back() != '/' && !actionPath.empty() && actionPath.front() != '/')
        result += '/';
    result += actionPath;
    return result;
}

void LoopbackServer::setReply(const std::string& path, LoopbackReply reply)
{
    setReplies(path, { std::move(reply) });
}

void LoopbackServer::setReplies(const std::string& path, std::vector<LoopbackReply> replies)
{
    std::lock_guard lock(m_mutex);
    // Replacing a path's replies also resets its index, so the new queue starts at its first
    // reply.
    m_replies[path] = std::move(replies);
    m_nextReply[path] = 0;
}

void LoopbackServer::setDefaultReply(LoopbackReply reply)
{
    std::lock_guard lock(m_mutex);
    m_defaultReply = std::move(reply);
}

void LoopbackServer::setReplyProvider(std::function<std::optional<LoopbackReply>(const LoopbackRequest&)> provider)
{
    std::lock_guard lock(m_mutex);
    m_provider = std::move(provider);
}

void LoopbackServer::setRequestObserver(std::function<void(const LoopbackRequest&)> observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

std::vector<LoopbackRequest> LoopbackServer::requests() const
{
    std::lock_guard lock(m_mutex);
    // A copy made under the lock, so callers get a snapshot while server threads keep appending.
    return m_requests;
}

std::size_t LoopbackServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

std::vector<LoopbackRequest> LoopbackServer::requestsTo(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    std::vector<LoopbackRequest> result;
    for (const auto& request : m_requests) {
        // Exact match on the path alone; requests that differ only in their query all match.
        if (request.path == path)
            result.push_back(request);
    }
    return result;
}

bool LoopbackServer::waitForRequests(std::size_t count, double boundSeconds) const
{
    std::unique_lock lock(m_mutex);
    // The predicate is checked before waiting, so requests that have already arrived return true
    // at once. clearRequests does not notify; waiting resumes on the next request.
    return m_changed.wait_for(lock, std::chrono::duration<double>(boundSeconds),
        [&] { return m_requests.size() >= count; });
}

void LoopbackServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    // Reply queue positions are kept, so cleared requests still count toward which queued reply
    // comes next.
    m_requests.clear();
}

LoopbackReply LoopbackServer::replyFor(const LoopbackRequest& request)
{
    std::function<std::optional<LoopbackReply>(const LoopbackRequest&)> provider;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_replies.find(request.path);
        if (found != m_replies.end() && !found->second.empty()) {
            auto& next = m_nextReply[request.path];
            // The index is clamped to the last reply, so a queue of two answers successive
            // requests with replies 0, 1, 1, 1 while next keeps growing.
            auto reply = found->second[std::min(next, found->second.size() - 1)];
            ++next;
            return reply;
        }
        // The provider is copied and called outside the lock, so slow file reads do not block
        // other requests, and the provider may call setters on this server without deadlock.
        provider = m_provider;
    }
    if (provider) {
        if (auto reply = provider(request))
            return *reply;
    }
    std::lock_guard lock(m_mutex);
    // Read under the lock because setDefaultReply may replace it at the same time.
    return m_defaultReply;
}

bool LoopbackServer::waitUnlessStopping(double seconds)
{
    std::unique_lock lock(m_mutex);
    auto stopping = [&] { return m_stopping; };
    // An infinite bound waits on the flag alone. Only stop ends that wait, so the result is always
    // false.
    if (seconds == std::numeric_limits<double>::infinity()) {
        m_changed.wait(lock, stopping);
        return false;
    }
    // wait_for returns the predicate's value, so a true result means stop came first. It is
    // negated so that true means the full time passed.
    return !m_changed.wait_for(lock, std::chrono::duration<double>(seconds), stopping);
}

void LoopbackServer::handle(const httplib::Request& request, httplib::Response& response, std::string body,
    std::vector<LoopbackPart> parts)
{
    LoopbackRequest record;
    record.method = request.method;
    record.path = request.path;
    // request.path holds only the decoded path; the query is taken raw from the target.
    auto question = request.target.find('?');
    if (question != std::string::npos)
        record.query = request.target.substr(question + 1);
    for (const auto& [name, value] : request.headers)
        record.headers.emplace_back(name, value);
    // A prefix match, so a charset parameter after the media type still gets the body parsed into
    // fields.
    if (startsWithIgnoringCase(record.header("Content-Type"), "application/x-www-form-urlencoded"))
        record.fields = parseFormFields(body);
    record.body = std::move(body);
    record.parts = std::move(parts);

    std::function<void(const LoopbackRequest&)> observer;
    {
        std::lock_guard lock(m_mutex);
        // The record is stored and the observer copied in one locked step. The notify after
        // releasing the lock wakes waitForRequests.
        m_requests.push_back(record);
        observer = m_observer;
    }
    m_changed.notify_all();
    if (observer)
        observer(record);

    auto reply = replyFor(record);
    bool answer = reply.kind == LoopbackReply::Kind::Answer;
    // A delay cut short by stop turns the answer into a dropped connection.
    if (reply.delay > 0 && !waitUnlessStopping(reply.delay))
        answer = false;
    if (reply.kind == LoopbackReply::Kind::Stall) {
        // A stall keeps its worker until stop. The pool's 32 threads limit how many stalls the
        // server can hold at once.
        waitUnlessStopping(std::numeric_limits<double>::infinity());
        answer = false;
    }
    // The connection closes with no bytes sent: for a reply kind other than Answer, for a stall,
    // or after an interrupted delay.
    if (!answer) {
        int fd = connectionSocket(request.local_port, request.remote_port);
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
        return;
    }
    // A custom reason phrase, a raw reply or a trickled body is written straight to the socket. If
    // the socket is not found, httplib writes the reply normally instead.
    if (!reply.reason.empty() || reply.raw || reply.trickle > 0) {
        int fd = connectionSocket(request.local_port, request.remote_port);
        if (fd >= 0) {
            // The reason is the given one, else "OK" for 200, else "Status": status 503 with no
            // reason gives "HTTP/1.1 503 Status".
            std::string reason = !reply.reason.empty() ? reply.reason : reply.status == 200 ? "OK" : "Status";
            std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason + "\r\n";
            if (!reply.contentType.empty())
                head += "Content-Type: " + reply.contentType + "\r\n";
            for (const auto& [name, value] : reply.headers)
                head += name + ": " + value + "\r\n";
            // Content-Length counts the whole body even when it is trickled. Connection: close
            // matches the shutdown that follows.
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
            if (reply.trickle > 0) {
                sendAll(fd, head);
                for (char byte : reply.body) {
                    // Each byte waits `trickle` seconds before it is sent. Stop ends the loop
                    // early, leaving the body shorter than Content-Length.
                    if (!waitUnlessStopping(reply.trickle))
                        break;
                    sendAll(fd, std::string_view(&byte, 1));
                }
            } else {
                sendAll(fd, head + reply.body);
            }
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }

    // The normal path: httplib writes this response with the standard reason phrase.
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.set_header(name, value);
    // Without a content type the body is set directly, so set_content adds no Content-Type header.
    if (reply.contentType.empty())
        response.body = std::move(reply.body);
    else
        response.set_content(std::move(reply.body), reply.contentType);
}

std::string describeRequest(const LoopbackRequest& request)
{
    installSecretFieldMasking();
    auto shown = [](const std::string& name, const std::string& value) {
        // Masked whole here: the log's own masker goes line by line, and a value may hold line breaks.
        return isSecretField(name) ? std::string("***") : value;
    };
    std::string target = request.path;
    if (!request.query.empty())
        target += '?' + request.query;
    // The target goes through the log's masker. Form fields and text parts use `shown`, and the
    // raw body is never printed.
    std::string out = request.method + ' ' + platform::SystemLog::shared().mask(target) + '\n';
    for (const auto& [name, value] : request.fields)
        out += "  " + name + ": " + shown(name, value) + '\n';
    for (const auto& part : request.parts) {
        // File parts print only their name, file name, type and size, never their content.
        if (part.isFile())
            out += "  " + part.name + ": <file " + part.filename + ", " + part.contentType + ", "
                + std::to_string(part.content.size()) + " bytes>\n";
        else
            out += "  " + part.name + ": " + shown(part.name, part.content) + '\n';
    }
    return out;
}

std::string replacingAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty `from` would match at every position and never advance, so the text is returned
    // unchanged.
    if (from.empty())
        return std::string(text);
    // One pass: the result is built from the pieces between the matches, so a large text with many
    // matches costs time in proportion to its length.
    std::string out;
    size_t matches = 0;
    // The first pass counts matches that do not overlap: "aaa" with "aa" has one match at 0, and
    // the next search starts at 2.
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, at + from.size()))
        ++matches;
    // The exact result length: a 10-byte text with 2 matches of 3 bytes replaced by 5 bytes
    // reserves 10 - 6 + 10 = 14.
    out.reserve(text.size() - matches * from.size() + matches * to.size());
    size_t start = 0;
    // Searching from the end of the previous match finds the same matches the first pass counted.
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start));
        out.append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string replyFileName(std::string_view actionPath)
{
    std::string name(actionPath);
    // Every slash becomes a dot, so "Store/Shop/List" gives "Store.Shop.List.json"; a leading
    // slash would give a leading dot.
    for (auto& c : name) {
        if (c == '/')
            c = '.';
    }
    return name + ".json";
}

namespace {

std::optional<std::string> readWholeFile(const std::filesystem::path& path)
{
    // Binary mode returns the file's bytes unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// How many of the "@field=value" and "@field~part" conditions in a reply file name's middle part the request meets; -1 when
// one fails or the part is malformed.
int matchedConditions(std::string_view conditions, const LoopbackRequest& request)
{
    // Each condition starts with '@' and runs to the next '@', so "@pageindex=2@status=1" is two
    // conditions. A literal '@' in a value must be written "%40".
    int count = 0;
    while (!conditions.empty()) {
        if (conditions.front() != '@')
            return -1;
        conditions.remove_prefix(1);
        auto end = conditions.find('@');
        auto condition = conditions.substr(0, end);
        conditions = end == std::string_view::npos ? std::string_view() : conditions.substr(end);
        // "field=value": the field is the value; "field~part": the field holds the part somewhere.
        auto equals = condition.find_first_of("=~");
        if (equals == std::string_view::npos || equals == 0)
            return -1;
        // '+' stays literal here (plusIsSpace is false); only %XX escapes are decoded in file
        // names.
        auto value = request.field(percentDecode(condition.substr(0, equals), false));
        std::string wanted = percentDecode(condition.substr(equals + 1), false);
        if (!value)
            return -1;
        // '=' needs the whole value to equal `wanted`; '~' needs `wanted` anywhere in the value.
        if (condition[equals] == '=' ? *value != wanted : value->find(wanted) == std::string::npos)
            return -1;
        ++count;
    }
    return count;
}

// The reply file for an action: the best matching field variant, else the plain file.
std::optional<std::filesystem::path> replyFileFor(
    const std::filesystem::path& folder, std::string_view actionPath, const LoopbackRequest& request)
{
    std::string plain = replyFileName(actionPath);
    // The stem is the plain name without its 5-byte ".json".
    std::string stem = plain.substr(0, plain.size() - 5);
    std::optional<std::filesystem::path> best;
    std::string bestName;
    int bestCount = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.size() <= plain.size() || !name.starts_with(stem + "@") || !name.ends_with(".json"))
            continue;
        // The middle part lies between the stem and ".json" and starts with the '@'.
        int count = matchedConditions(std::string_view(name).substr(stem.size(), name.size() - stem.size() - 5), request);
        // A variant must meet at least one condition to be chosen; failed or malformed ones (-1)
        // never win. Equal counts go to the smaller name, so the choice does not depend on
        // directory order. For pageindex=2 and status=1, "@pageindex=2@status=1" (2) beats
        // "@pageindex=2" (1).
        if (count > bestCount || (count == bestCount && count > 0 && name < bestName)) {
            best = entry.path();
            bestName = name;
            bestCount = count;
        }
    }
    if (best)
        return best;
    // The plain file is used only when no variant matched.
    if (std::filesystem::is_regular_file(folder / plain, error))
        return folder / plain;
    return std::nullopt;
}

}

std::function<std::optional<LoopbackReply>(const LoopbackRequest&)> replyFilesProvider(
    std::filesystem::path folder, std::string prefix, std::string base)
{
    return [folder = std::move(folder), prefix = std::move(prefix), base = std::move(base)](
               const LoopbackRequest& request) -> std::optional<LoopbackReply> {
        std::vector<std::string_view> candidates;
        std::string_view path = request.path;
        // The path below the prefix is tried first, then the whole path without its slash:
        // "/api/1.0/Store/Shop/List" tries "Store/Shop/List", then "api/1.0/Store/Shop/List".
        if (!prefix.empty() && path.starts_with(prefix))
            candidates.push_back(path.substr(prefix.size()));
        if (path.starts_with("/"))
            candidates.push_back(path.substr(1));
        for (auto candidate : candidates) {
            auto file = replyFileFor(folder, candidate, request);
            if (!file)
                continue;
            auto content = readWholeFile(*file);
            // A file that cannot be read falls through to the next candidate.
            if (!content)
                continue;
            // "${BASE}" is replaced only when a base is given; otherwise it stays in the reply as
            // written.
            if (!base.empty())
                *content = replacingAll(*content, "${BASE}", base);
            return LoopbackReply::text(std::move(*content));
        }
        return std::nullopt;
    };
}

std::string contentTypeOfFile(const std::filesystem::path& file)
{
    static const std::pair<const char*, const char*> types[] = {
        { ".png", "image/png" },
        { ".jpg", "image/jpeg" },
        { ".jpeg", "image/jpeg" },
        { ".gif", "image/gif" },
        { ".webp", "image/webp" },
        { ".html", "text/html; charset=utf-8" },
        { ".htm", "text/html; charset=utf-8" },
        { ".aspx", "text/html; charset=utf-8" },
        { ".css", "text/css; charset=utf-8" },
        { ".js", "text/javascript; charset=utf-8" },
        { ".json", "application/json; charset=utf-8" },
        { ".txt", "text/plain; charset=utf-8" },
    };
    std::string extension = file.extension().string();
    for (auto& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The extension was lower-cased first, so ".PNG" matches ".png".
    for (auto [known, type] : types) {
        if (extension == known)
            return type;
    }
    // Used for unknown extensions and for files without one.
    return "application/octet-stream";
}

std::function<std::optional<LoopbackReply>(const LoopbackRequest&)> staticFilesProvider(std::filesystem::path folder)
{
    return [folder = std::move(folder)](const LoopbackRequest& request) -> std::optional<LoopbackReply> {
        // Other methods get no reply here, so the server falls back to its default reply.
        if (request.method != "GET" && request.method != "HEAD")
            return std::nullopt;
        // The path is already percent-decoded; no segment may climb out of the folder.
        std::filesystem::path relative;
        std::string_view rest = request.path;
        // The path is split at '/', and empty and "." segments are skipped, so "//a/./b" becomes
        // "a/b".
        while (!rest.empty()) {
            auto slash = rest.find('/');
            auto segment = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            if (segment.empty() || segment == ".")
                continue;
            // ".." is rejected outright, not resolved. An embedded NUL would cut the path short in
            // system calls.
            if (segment == ".." || segment.find('\0') != std::string_view::npos)
                return std::nullopt;
            relative /= std::string(segment);
        }
        // A bare "/" gives an empty path and no reply; no index page is looked up.
        if (relative.empty())
            return std::nullopt;
        std::error_code error;
        // canonical needs the folder to exist; if it does not, nothing is served.
        auto root = std::filesystem::canonical(folder, error);
        if (error)
            return std::nullopt;
        // An address without an extension ("/postage/message") may be a page: "postage/message.html".
        if (!relative.has_extension() && !std::filesystem::exists(root / relative, error))
            relative += ".html";
        // Links may point anywhere; only files whose real place is inside the folder are served.
        auto file = std::filesystem::canonical(root / relative, error);
        if (error || !std::filesystem::is_regular_file(file, error))
            return std::nullopt;
        // Paths are compared component by component, so a root of "/srv/site" does not admit
        // "/srv/site2/x". Using up all of the root's components means the file lies inside it.
        auto [end, unused] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
        if (end != root.end())
            return std::nullopt;
        auto content = readWholeFile(file);
        if (!content)
            return std::nullopt;
        // The content type comes from the resolved file, so for a link it is the target's
        // extension that counts.
        return LoopbackReply::text(std::move(*content), contentTypeOfFile(file));
    };
}

}
