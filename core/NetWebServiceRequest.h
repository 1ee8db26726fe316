#pragma once

#include "core/NetWebServiceRequestDelegate.h"
#include "platform/foundation/http_client.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One exchange with the application server. A class constructor builds the signed form POST and
// sends it at once; the reply text or a transport error reaches the delegate on the main loop.
// Destroying or cancelling the request ends it silently: no callback arrives afterwards.
//
// Parameter dictionaries are objects whose members become form fields in their order; every value
// is sent as its text ("%@"), a null value as the empty text.
//
// A reply with status 200 whose body cannot be decoded in its declared character set, a reply body past
// the size limit and a request past its overall deadline fail like transport failures (the HTTP client's
// codes and texts), so the page shows its network text.
class NetWebServiceRequest : public std::enable_shared_from_this<NetWebServiceRequest> {
public:
    using Pointer = std::shared_ptr<NetWebServiceRequest>;

    // API base + "api/1.0/" + action path ("StoreServer/Store/VerifyAccount"), signed.
    static Pointer requestActionURL(std::string_view actionPath, const platform::Value& parameters);
    // Web base + path, signed, with files: `picInfo` maps form field names to local file paths.
    static Pointer requestActionURL(std::string_view path, const platform::Value& parameters,
        const platform::Value& picInfo);
    // API base + path (without "api/1.0/"), signed: the phone-bill recharge actions.
    static Pointer requestSmallCostURL(std::string_view path, const platform::Value& parameters);
    static Pointer requestSearchURL(std::string_view actionPath, const platform::Value& parameters);
    static Pointer requestFinanceURL(std::string_view actionPath, const platform::Value& parameters);
    // As requestActionURL, on a connection that is not kept for reuse.
    static Pointer requestWishActionURL(std::string_view actionPath, const platform::Value& parameters);
    // Activity base + path joined without a slash; only the caller's fields, unsigned.
    static Pointer requestActivityURL(std::string_view path, const platform::Value& parameters);
    // An XML message POST to `url`; starts only with startAsynchronous(). The method name is unused.
    static Pointer serviceRequestUrl(std::string_view url, std::string_view soapActionURL,
        std::string_view serviceMethodName, std::string_view soapMessage);

    ~NetWebServiceRequest();
    NetWebServiceRequest(const NetWebServiceRequest&) = delete;
    NetWebServiceRequest& operator=(const NetWebServiceRequest&) = delete;

    // Starts the XML-message request; form requests have started already and ignore it.
    void startAsynchronous();
    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;

    // Switches the network-activity indicator off, forgets the delegate and stops the transfer.
    void cancel();

    void setDelegate(std::weak_ptr<NetWebServiceRequestDelegate> delegate) { m_delegate = std::move(delegate); }
    std::weak_ptr<NetWebServiceRequestDelegate> delegate() const { return m_delegate; }

    std::int64_t tag { 0 };
    void setTag(std::int64_t value) { tag = value; }

    // What went on the wire (for logs and tests).
    const std::string& url() const { return m_url; }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return m_fields; }

    // The common fields of a signed request, in their order.
    static std::vector<std::pair<std::string, std::string>> signedCommonFields();
    // The device-local time as "yyyyMMddHHmmss".
    static std::string currentTimestamp();

    // Replies up to this size (every reply of everyday use) are logged whole; a longer one by its first
    // bytes (up to this many, whole characters) and a line naming its length.
    static constexpr std::size_t kLoggedReplyBytes = 1024 * 1024;

private:
    enum class Kind { Form, Xml };
    enum class State { Idle, Running, Finished, Cancelled };

    NetWebServiceRequest() = default;

    static Pointer makeForm(std::string url, bool sign, const platform::Value& parameters,
        const platform::Value* picInfo, bool forbidReuse);

    static void setField(std::vector<std::pair<std::string, std::string>>& fields, std::string name, std::string value);
    void logRequest() const;
    static void logReplyText(std::string_view text);
    void start(platform::HttpRequest request);

    void requestStarted();
    void requestFinished(const platform::HttpResponse& response);
    void requestFailed(const platform::HttpError& error);

    Kind m_kind { Kind::Form };
    State m_state { State::Idle };
    std::string m_url;
    std::vector<std::pair<std::string, std::string>> m_fields;
    platform::HttpRequest m_pendingXml;
    std::shared_ptr<platform::HttpTransfer> m_transfer;
    std::weak_ptr<NetWebServiceRequestDelegate> m_delegate;
};

// The session token as requests send it: the logged-in owner's token as text, empty when there is none.
std::string sessionToken();

// The fields of a request made on behalf of the logged-in owner: "token" (sessionToken()) first, then
// `fields` in their order. Requests that do not carry the token build their fields without it.
platform::Value withSessionToken(const platform::Value& fields = platform::Value::object());
