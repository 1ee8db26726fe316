/*
 * Answers HTTP requests from a script instead of the network. start() records each request as an
 * Exchange, chooses a reply with replyFor(), and schedules delivery on the main run loop: either
 * posted for the next drain, or on a timer on the app clock. An Exchange holds the record, the
 * caller's callbacks and any timer. It delivers at most one answer or failure and is then closed;
 * cancel() drops the callbacks and stops the timer. Scheduled work holds only a weak pointer to
 * the exchange, while m_requests and the returned HttpTransfer hold strong ones. Each key's reply
 * queue advances with a cursor that stops at its last reply.
 */
#include "platform/testing/scripted_transport.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace platform {

namespace {

std::string usualReason(int status)
{
    // Supplies the standard reason phrase when the script gave none; codes not listed get an empty
    // reason.
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return {};
    }
}

// The path and query of an absolute address ("http://host:1/a/b?c=d" gives "/a/b" and "c=d").
std::pair<std::string, std::string> pathAndQuery(std::string_view url)
{
    auto scheme = url.find("://");
    // Without a scheme, the search for the path's slash starts at the beginning; after "://" it
    // skips the host. An address with no slash after the host gets the path "/".
    auto start = url.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    if (start == std::string_view::npos)
        return { "/", {} };
    auto rest = url.substr(start);
    // The fragment is cut before '?' is looked for, so "/a#b?c" gives the path "/a" and an empty
    // query.
    rest = rest.substr(0, rest.find('#'));
    auto question = rest.find('?');
    if (question == std::string_view::npos)
        return { std::string(rest), {} };
    return { std::string(rest.substr(0, question)), std::string(rest.substr(question + 1)) };
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string rather than an error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}

// ---- ScriptedRequest ----

std::optional<std::string> ScriptedRequest::field(std::string_view name) const
{
    // Fields keep their order, so a repeated name gives its first value.
    for (const auto& [key, value] : request.fields) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::vector<std::string> ScriptedRequest::fieldNames() const
{
    std::vector<std::string> names;
    for (const auto& field : request.fields)
        names.push_back(field.first);
    return names;
}

// ---- ScriptedTransport ----

struct ScriptedTransport::Exchange {
    ScriptedRequest record;
    HttpCallbacks callbacks;
    std::shared_ptr<Timer> timer;

    // An exchange stays open until its answer is delivered or it is cancelled. Every delivery path
    // checks this first.
    bool open() const { return !record.cancelled && !record.answered; }

    void started()
    {
        if (open() && callbacks.started)
            callbacks.started();
    }

    void answer(const ScriptedReply& reply)
    {
        if (!open())
            return;
        // The exchange is marked answered and its callbacks are moved out before any callback
        // runs. A callback that cancels or re-enters therefore finds the exchange already closed.
        record.answered = true;
        auto callbacks = std::move(this->callbacks);
        this->callbacks = {};
        // Any reply other than Answer ends in failure: Stall becomes a time-out, Drop becomes no
        // connection, and any other kind passes on the reply's own error.
        if (reply.kind != ScriptedReply::Kind::Answer) {
            if (callbacks.failed)
                callbacks.failed(reply.kind == ScriptedReply::Kind::Stall ? HttpError::timedOut()
                        : reply.kind == ScriptedReply::Kind::Drop ? HttpError::noConnection()
                                                                  : reply.error);
            return;
        }
        HttpResponse response;
        response.status = reply.status;
        // An explicit reason in the reply wins over the usual phrase for its status.
        response.reason = reply.reason.empty() ? usualReason(reply.status) : reply.reason;
        // The reply's content type is placed ahead of its extra headers.
        if (!reply.contentType.empty())
            response.headers.emplace_back("Content-Type", reply.contentType);
        response.headers.insert(response.headers.end(), reply.headers.begin(), reply.headers.end());
        // Decoding is tried for every reply, and its result decides between text and failure
        // below.
        auto text = decodeResponseText(reply.body, response.header("Content-Type"));
        // As the network client: a reply wanted as text keeps no copy of its bytes.
        if (record.request.replyForm != HttpReplyForm::Text)
            response.data = reply.body;
        // As the network client: a successful reply wanted as text that cannot be decoded is a failure.
        if (!text && record.request.replyForm == HttpReplyForm::Text && reply.status >= 200 && reply.status < 300) {
            if (callbacks.failed)
                callbacks.failed(HttpError::undecodableReply());
            return;
        }
        // A reply outside 2xx that could not be decoded still finishes, only without text; for
        // example, an undecodable 404 reaches finished.
        if (text)
            response.text = std::move(*text);
        if (callbacks.finished)
            callbacks.finished(std::move(response));
    }

    void cancel()
    {
        if (!open())
            return;
        // Dropping the callbacks means nothing is delivered afterwards, and invalidating the timer
        // stops a delayed reply from firing.
        record.cancelled = true;
        callbacks = {};
        if (timer)
            timer->invalidate();
        timer.reset();
    }
};

std::shared_ptr<ScriptedTransport> ScriptedTransport::install()
{
    // Built with new because the constructor is private, which rules out make_shared.
    std::shared_ptr<ScriptedTransport> transport(new ScriptedTransport());
    HttpClient::shared().setTransport(transport);
    return transport;
}

void ScriptedTransport::uninstall()
{
    // The client's transport is cleared only while it is still this one, so a transport installed
    // later stays in place.
    if (HttpClient::shared().transport().get() == this)
        HttpClient::shared().setTransport(nullptr);
}

ScriptedTransport::~ScriptedTransport() = default;

void ScriptedTransport::setReply(const std::string& key, ScriptedReply reply)
{
    setReplies(key, { std::move(reply) });
}

void ScriptedTransport::setReplies(const std::string& key, std::vector<ScriptedReply> replies)
{
    // operator[] creates the queue for a new key. The cursor is reset to 0 so the first reply is
    // used next.
    auto& queue = m_replies[key];
    queue.clear();
    for (auto& reply : replies)
        queue.push_back(std::make_shared<const ScriptedReply>(std::move(reply)));
    m_nextReply[key] = 0;
}

void ScriptedTransport::setDefaultReply(ScriptedReply reply)
{
    m_defaultReply = std::make_shared<const ScriptedReply>(std::move(reply));
}

void ScriptedTransport::setReplyProvider(std::function<std::optional<ScriptedReply>(const ScriptedRequest&)> provider)
{
    m_provider = std::move(provider);
}

bool ScriptedTransport::keyMatches(std::string_view key, std::string_view path)
{
    // A key starting with '/' must equal the whole path. Any other key must end the path and begin
    // right after a slash: "Store/List" matches "/a/Store/List" but not "/a/MyStore/List", and not
    // a bare "Store/List".
    if (key.starts_with('/'))
        return key == path;
    if (key.empty() || path.size() < key.size() + 1 || !path.ends_with(key))
        return false;
    return path[path.size() - key.size() - 1] == '/';
}

std::vector<ScriptedRequest> ScriptedTransport::requests() const
{
    std::vector<ScriptedRequest> all;
    for (const auto& exchange : m_requests)
        all.push_back(exchange->record);
    return all;
}

std::vector<ScriptedRequest> ScriptedTransport::requestsTo(std::string_view key) const
{
    std::vector<ScriptedRequest> found;
    for (const auto& exchange : m_requests) {
        if (keyMatches(key, exchange->record.path))
            found.push_back(exchange->record);
    }
    return found;
}

std::size_t ScriptedTransport::pendingCount() const
{
    std::size_t count = 0;
    for (const auto& exchange : m_requests)
        count += exchange->open() ? 1 : 0;
    return count;
}

void ScriptedTransport::clearRequests()
{
    // After clearing, an exchange still in flight lives on only through the HttpTransfer returned
    // for it. Once that is released, its scheduled reply finds nothing to answer.
    m_requests.clear();
}

ScriptedTransport::SharedReply ScriptedTransport::replyFor(const ScriptedRequest& request)
{
    if (m_provider) {
        // When the provider gives a reply, it wins over every script key and is wrapped fresh for
        // this request.
        if (auto reply = m_provider(request))
            return std::make_shared<const ScriptedReply>(std::move(*reply));
    }
    // The longest matching key wins, so a whole path outranks the last segments of it.
    const std::string* best = nullptr;
    for (const auto& entry : m_replies) {
        // Empty queues are skipped. For example, for "/api/Store/List" both "Store/List" and
        // "List" match, and "Store/List" is chosen.
        if (!entry.second.empty() && keyMatches(entry.first, request.path)
            && (!best || entry.first.size() > best->size()))
            best = &entry.first;
    }
    if (!best)
        return m_defaultReply;
    auto& queue = m_replies[*best];
    auto& next = m_nextReply[*best];
    // The queue here is never empty. With three replies, the cursor goes 0, 1, 2, 3 and then stays
    // at 3; min(next, size - 1) therefore gives the third reply to every later request.
    auto reply = queue[std::min(next, queue.size() - 1)];
    if (next < queue.size())
        ++next;
    return reply;
}

std::shared_ptr<HttpTransfer> ScriptedTransport::start(HttpRequest request, HttpCallbacks callbacks)
{
    auto exchange = std::make_shared<Exchange>();
    auto& record = exchange->record;
    // Path and query are read from the address before the request is moved into the record.
    std::tie(record.path, record.query) = pathAndQuery(request.url);
    // File bytes are read at send time, so later changes to the files do not alter the record.
    for (const auto& file : request.files)
        record.fileContents.push_back(fileBytes(file.path));
    record.request = std::move(request);
    record.sentAt = RunLoop::main().now();
    exchange->callbacks = std::move(callbacks);
    m_requests.push_back(exchange);

    auto reply = replyFor(record);
    auto& loop = RunLoop::main();
    std::weak_ptr<Exchange> weak = exchange;
    // The started callback is posted unless the reply is a failure that never connects.
    if (reply->kind != ScriptedReply::Kind::Failure || reply->connects) {
        loop.post([weak] {
            if (auto target = weak.lock())
                target->started();
        });
    }
    // Silence as long as the request's timeout, or longer, ends in a time-out as on the network.
    double timeout = record.request.timeout;
    // A Stall, or a delay that reaches the request's timeout, becomes a time-out after timeout
    // seconds. With timeout 10, a delay of 12 fails at 10 while a delay of 8 answers at 8. A Stall
    // with no positive timeout is never answered.
    if (reply->kind == ScriptedReply::Kind::Stall || (timeout > 0 && reply->delay >= timeout)) {
        if (timeout > 0) {
            exchange->timer = loop.callAfter(weak, timeout, [weak] {
                if (auto target = weak.lock())
                    target->answer(ScriptedReply::stall());
            });
        }
    } else if (reply->delay > 0) {
        exchange->timer = loop.callAfter(weak, reply->delay, [weak, reply] {
            if (auto target = weak.lock())
                target->answer(*reply);
        });
    } else {
        // An immediate reply is posted rather than delivered inside start(). started was posted
        // before it, so the caller gets its callbacks only when the loop is drained.
        loop.post([weak, reply = std::move(reply)] {
            if (auto target = weak.lock())
                target->answer(*reply);
        });
    }
    // The transfer holds the exchange strongly: its first function reports whether the exchange is
    // still open, and its second cancels it.
    return HttpTransfer::make([exchange] { return exchange->open(); }, [exchange] { exchange->cancel(); });
}

}
