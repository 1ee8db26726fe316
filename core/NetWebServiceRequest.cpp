/*
 * Sends the app's HTTP requests and reports how they end to a delegate. makeForm builds form
 * requests: it signs them when asked, sets the caller's parameters over the signed fields, logs
 * them and starts the transfer at once. serviceRequestUrl prepares XML messages and holds them
 * until startAsynchronous. Both kinds go through start, whose callbacks reach requestStarted,
 * requestFinished or requestFailed only while the request object is alive. Those callbacks update
 * the network indicator, the state and the delegate; cancel, also run by the destructor, drops the
 * delegate and the transfer.
 */
#include "core/NetWebServiceRequest.h"

#include "core/MyMD5.h"
#include "core/SecretFields.h"
#include "core/UserSqlList.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/network_activity.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"

#include <algorithm>

using platform::Settings;
using platform::SystemLog;
using platform::Value;

namespace {

std::string dashes(int count)
{
    return std::string(static_cast<std::size_t>(count), '-');
}

std::string trimmedBase(std::string base)
{
    // Strips every trailing slash so that joining with a path that starts with '/' gives one
    // slash; an empty setting stays empty and the address then starts with the path.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

std::string apiBase()
{
    return trimmedBase(Settings::current().text("api_base_url"));
}

std::string webBase()
{
    return trimmedBase(Settings::current().text("web_base_url"));
}

std::string versionWithoutDots()
{
    auto version = Settings::current().text("app_version");
    std::erase(version, '.');
    return version;
}

// The host (with port) of an address, for the Host header of XML messages.
std::string hostOfUrl(std::string_view url)
{
    auto start = url.find("://");
    // Without "://" the text from its start is the host; the host ends before the first '/', '?'
    // or '#', so a port after ':' stays part of it.
    start = start == std::string_view::npos ? 0 : start + 3;
    auto end = url.find_first_of("/?#", start);
    return std::string(url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// The head of `text` of at most `limit` bytes, ending on a whole UTF-8 character (a character has at most
// three bytes after its first).
std::string_view headOf(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) at most three times. With limit 4 and
    // "ab" followed by a three-byte character in bytes 2 to 4, bytes 4 and 3 are continuations and
    // byte 2 is not, so the head is "ab".
    while (end > 0 && limit - end < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

double requestTimeout()
{
    double timeout = Settings::current().requestTimeout();
    // A setting of zero or less falls back to 30.
    return timeout > 0 ? timeout : 30;
}

}

std::string NetWebServiceRequest::currentTimestamp()
{
    return platform::DateFormat::format(platform::RunLoop::main().now(), "yyyyMMddHHmmss", platform::TimeZone::device());
}

std::vector<std::pair<std::string, std::string>> NetWebServiceRequest::signedCommonFields()
{
    auto& settings = Settings::current();
    auto appKey = settings.text("app_key");
    auto timestamp = currentTimestamp();
    // The digest is the MD5 of the literal names and their values in a fixed order, with the app
    // secret appended; the timestamp is read once, so the sent value and the digested one match.
    auto digest = MyMD5::md5("appkey" + appKey + "timestamp" + timestamp + settings.text("app_secret"));
    return {
        { "v", versionWithoutDots() },
        { "origin", "ios" },
        { "appkey", appKey },
        { "timestamp", timestamp },
        { "digest", digest },
    };
}

void NetWebServiceRequest::setField(std::vector<std::pair<std::string, std::string>>& fields, std::string name,
    std::string value)
{
    // A field set twice keeps only its last value, at the end.
    std::erase_if(fields, [&](const auto& field) { return field.first == name; });
    fields.emplace_back(std::move(name), std::move(value));
}

NetWebServiceRequest::Pointer NetWebServiceRequest::makeForm(std::string url, bool sign,
    const Value& parameters, const Value* picInfo, bool forbidReuse)
{
    installSecretFieldMasking();
    Pointer request(new NetWebServiceRequest());
    request->m_kind = Kind::Form;
    request->m_url = std::move(url);
    // Unsigned requests start with no fields. The caller's parameters are set after these, so a
    // parameter named like a signed field, such as timestamp, replaces that field and moves it to
    // the end.
    if (sign)
        request->m_fields = signedCommonFields();
    // A missing value goes out as the empty text, never as "<null>".
    for (const auto& [name, value] : parameters.asObject())
        setField(request->m_fields, name.str(), value.isNull() ? std::string() : platform::describe(value));

    platform::HttpRequest http;
    http.url = request->m_url;
    http.fields = request->m_fields;
    http.timeout = requestTimeout();
    http.replyForm = platform::HttpReplyForm::Text;
    http.forbidReuse = forbidReuse;
    // Each picInfo member adds a file part, with the member's name as the form field and its value
    // read as the file's path.
    if (picInfo) {
        for (const auto& [field, path] : picInfo->asObject())
            http.files.push_back({ field.str(), platform::stringOrEmpty(path) });
    }
    request->logRequest();
    request->start(std::move(http));
    return request;
}

NetWebServiceRequest::Pointer NetWebServiceRequest::requestActionURL(std::string_view actionPath,
    const Value& parameters)
{
    return makeForm(apiBase() + "/api/1.0/" + std::string(actionPath), true, parameters, nullptr, false);
}

NetWebServiceRequest::Pointer NetWebServiceRequest::requestActionURL(std::string_view path,
    const Value& parameters, const Value& picInfo)
{
    // Signed and joined to the web base instead, and the only form request that carries files.
    return makeForm(webBase() + "/" + std::string(path), true, parameters, &picInfo, false);
}

NetWebServiceRequest::Pointer NetWebServiceRequest::requestSmallCostURL(std::string_view path,
    const Value& parameters)
{
    return makeForm(apiBase() + "/" + std::string(path), true, parameters, nullptr, false);
}

NetWebServiceRequest::Pointer NetWebServiceRequest::requestSearchURL(std::string_view actionPath,
    const Value& parameters)
{
    // This and requestFinanceURL send exactly what requestActionURL sends.
    return requestActionURL(actionPath, parameters);
}

NetWebServiceRequest::Pointer NetWebServiceRequest::requestFinanceURL(std::string_view actionPath,
    const Value& parameters)
{
    return requestActionURL(actionPath, parameters);
}

NetWebServiceRequest::Pointer NetWebServiceRequest::requestWishActionURL(std::string_view actionPath,
    const Value& parameters)
{
    // The same as requestActionURL, except that forbidReuse is set on the transfer.
    return makeForm(apiBase() + "/api/1.0/" + std::string(actionPath), true, parameters, nullptr, true);
}

NetWebServiceRequest::Pointer NetWebServiceRequest::requestActivityURL(std::string_view path,
    const Value& parameters)
{
    // Unsigned, and the path is appended with no slash added, so it must bring its own leading
    // one.
    return makeForm(trimmedBase(Settings::current().text("activity_base_url")) + std::string(path), false,
        parameters, nullptr, false);
}

NetWebServiceRequest::Pointer NetWebServiceRequest::serviceRequestUrl(std::string_view url,
    std::string_view soapActionURL, std::string_view /*serviceMethodName*/, std::string_view soapMessage)
{
    Pointer request(new NetWebServiceRequest());
    request->m_kind = Kind::Xml;
    request->m_url = std::string(url);

    platform::HttpRequest http;
    http.url = request->m_url;
    http.headers = {
        { "Host", hostOfUrl(url) },
        { "Content-Type", "text/xml; charset=utf-8" },
        { "Content-Length", std::to_string(soapMessage.size()) },
        { "SOAPAction", std::string(soapActionURL) },
    };
    http.body = std::string(soapMessage);
    http.timeout = requestTimeout();
    http.replyForm = platform::HttpReplyForm::Text;
    // Held until startAsynchronous; nothing goes out before that call.
    request->m_pendingXml = std::move(http);
    return request;
}

NetWebServiceRequest::~NetWebServiceRequest()
{
    cancel();
}

void NetWebServiceRequest::startAsynchronous()
{
    // Only an idle XML request starts, so a second call, or a call after cancel, does nothing.
    if (m_kind != Kind::Xml || m_state != State::Idle)
        return;
    start(std::move(m_pendingXml));
}

bool NetWebServiceRequest::isCancelled() const
{
    // These three report only on XML requests; a form request answers false to all of them.
    return m_kind == Kind::Xml && m_state == State::Cancelled;
}

bool NetWebServiceRequest::isExecuting() const
{
    return m_kind == Kind::Xml && m_state == State::Running;
}

bool NetWebServiceRequest::isFinished() const
{
    return m_kind == Kind::Xml && m_state == State::Finished;
}

void NetWebServiceRequest::cancel()
{
    platform::NetworkActivityIndicator::setVisible(false);
    m_delegate.reset();
    if (m_transfer) {
        m_transfer->cancel();
        m_transfer.reset();
    }
    // A finished request stays Finished; cancel on one then only hides the indicator and drops the
    // delegate.
    if (m_state == State::Running || m_state == State::Idle)
        m_state = State::Cancelled;
}

void NetWebServiceRequest::start(platform::HttpRequest request)
{
    // The callbacks hold the request weakly, so the transfer does not keep it alive. Once the last
    // owner lets go, the destructor cancels, and any later callback finds nothing to call.
    std::weak_ptr<NetWebServiceRequest> weakSelf = weak_from_this();
    platform::HttpCallbacks callbacks;
    callbacks.started = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->requestStarted();
    };
    callbacks.finished = [weakSelf](platform::HttpResponse response) {
        if (auto self = weakSelf.lock())
            self->requestFinished(response);
    };
    callbacks.failed = [weakSelf](platform::HttpError error) {
        if (auto self = weakSelf.lock())
            self->requestFailed(error);
    };
    m_state = State::Running;
    m_transfer = platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

void NetWebServiceRequest::logRequest() const
{
    SystemLog::shared().write(dashes(45) + "url Start" + dashes(44));
    SystemLog::shared().write(m_url);
    SystemLog::shared().write(dashes(47) + "url end" + dashes(44));
    SystemLog::shared().write(dashes(40) + "请求参数 Start" + dashes(45));
    // A field whose name isSecretField accepts is logged as *** instead of its value.
    for (const auto& [name, value] : m_fields)
        SystemLog::shared().write(name + ":" + (isSecretField(name) ? std::string("***") : value));
    SystemLog::shared().write(dashes(42) + "请求参数 End" + dashes(48));
}

void NetWebServiceRequest::logReplyText(std::string_view text)
{
    // A long reply (a list of many thousand rows) is logged by its head and its length: nobody reads
    // megabytes of it in a log, and copying it for the log would cost as much as the reply itself. The
    // head is masked like any line; the length goes on a line of its own, where a secret value cut off at
    // the head's end cannot swallow it.
    auto head = headOf(text, kLoggedReplyBytes);
    SystemLog::shared().write(head);
    if (head.size() < text.size())
        SystemLog::shared().write("……（返回数据共 " + std::to_string(text.size()) + " 字节，以上只记前 "
            + std::to_string(head.size()) + " 字节）");
}

void NetWebServiceRequest::requestStarted()
{
    platform::NetworkActivityIndicator::setVisible(true);
    // Keep ourselves alive through the callback: the delegate may drop its reference.
    auto self = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->netRequestStarted(*this);
}

void NetWebServiceRequest::requestFinished(const platform::HttpResponse& response)
{
    platform::NetworkActivityIndicator::setVisible(false);
    auto self = shared_from_this();
    // The transfer is done; dropping it first means a cancel called from the delegate has no
    // transfer left to cancel.
    m_transfer.reset();
    m_state = State::Finished;
    auto delegate = m_delegate.lock();
    // Only status 200 counts as success; any other status, 204 included, becomes a
    // NetWebServiceError carrying the status and its reason phrase.
    if (response.status == 200) {
        SystemLog::shared().write(dashes(36) + "返回数据 Start" + dashes(40));
        logReplyText(response.text);
        SystemLog::shared().write(dashes(36) + "返回数据 End" + dashes(43));
        if (delegate)
            delegate->netRequestFinished(*this, response.text, std::string());
        return;
    }
    NetWebServiceError error;
    error.code = response.status;
    error.localizedDescription = response.reason;
    SystemLog::shared().write(dashes(20) + "返回错误 Start" + dashes(29));
    SystemLog::shared().write(error.domain + " " + std::to_string(error.code) + " " + error.localizedDescription);
    SystemLog::shared().write(dashes(20) + "返回错误 End" + dashes(29));
    if (delegate)
        delegate->netRequestFailed(*this, error);
}

void NetWebServiceRequest::requestFailed(const platform::HttpError& httpError)
{
    platform::NetworkActivityIndicator::setVisible(false);
    auto self = shared_from_this();
    m_transfer.reset();
    // A transport failure is reported with the client's code and description and, unlike a non-200
    // reply, is not written to the log.
    m_state = State::Finished;
    NetWebServiceError error;
    error.code = httpError.code;
    error.localizedDescription = httpError.description;
    if (auto delegate = m_delegate.lock())
        delegate->netRequestFailed(*this, error);
}

std::string sessionToken()
{
    return platform::stringOrEmpty(UserSqlList::shareUserSqlList().m_token);
}

Value withSessionToken(const Value& fields)
{
    // The token goes in first and the caller's fields are set after it, so a caller's own token
    // field is the one that stays.
    Value withToken = Value::object({ { "token", sessionToken() } });
    for (const auto& [name, value] : fields.asObject())
        withToken.set(name.view(), value);
    return withToken;
}
