#pragma once

// WeChat's client library as the app sees it: whether the WeChat app is installed, pay requests sent to
// it, and the addresses through which WeChat returns to the app carrying a response for the app's
// response delegate.
//
// There is no WeChat here. Every call is recorded for tests, and tests deliver the responses WeChat would
// send back: a response queued with queueResponse() reaches the delegate of the next handleOpenURL()
// (the way WeChat returns to the app), or deliverResponse() hands one to the delegate of the last
// handleOpenURL() at once.
//
// Main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What WeChat answers to a request of the app.
struct WeChatResponse {
    enum class Type {
        Pay,    // the answer to a pay request
        Other,  // any other answer (a share, a login)
    };

    // Error codes WeChat uses.
    static constexpr int Success = 0;
    static constexpr int ErrorCommon = -1;
    static constexpr int ErrorUserCancel = -2;

    Type type { Type::Other };
    int errCode { Success };
    std::string errStr;

    bool isPayResponse() const { return type == Type::Pay; }
    // The response's text form for logs: "<PayResp>" or "<BaseResp>".
    std::string description() const { return isPayResponse() ? "<PayResp>" : "<BaseResp>"; }
};

class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onResp(const WeChatResponse&) { }
};

// The seven fields of a pay request.
struct WeChatPayRequest {
    std::string openID;
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    std::uint32_t timeStamp { 0 };
    std::string package;
    std::string sign;
};

class WeChatApi {
public:
    static WeChatApi& shared();

    // ---- the app's side ----

    bool isInstalled() const;
    // Hands a pay request to WeChat; true when WeChat took it.
    bool sendPayRequest(const WeChatPayRequest& request);
    // Reads an address through which WeChat returned to the app and hands the response it carries to
    // `delegate`; true when the address was WeChat's (here: when a queued response was delivered).
    bool handleOpenURL(const std::string& url, std::weak_ptr<WeChatApiDelegate> delegate);

    // ---- tests ----

    void setInstalled(bool installed) { m_installed = installed; }
    // What sendPayRequest answers (true at first).
    void setSendAnswer(bool accepted) { m_sendAnswer = accepted; }
    const std::vector<WeChatPayRequest>& payRequests() const { return m_payRequests; }
    const std::vector<std::string>& handledURLs() const { return m_handledURLs; }
    // The response the next handleOpenURL() carries to its delegate.
    void queueResponse(WeChatResponse response) { m_queued.push_back(std::move(response)); }
    // Hands a response to the delegate of the last handleOpenURL() now; false when there is none.
    bool deliverResponse(const WeChatResponse& response);

    // Not installed, send answer true, nothing recorded or queued, no delegate.
    void resetForTests();

private:
    WeChatApi() = default;

    bool m_installed { false };
    bool m_sendAnswer { true };
    std::vector<WeChatPayRequest> m_payRequests;
    std::vector<std::string> m_handledURLs;
    std::deque<WeChatResponse> m_queued;
    std::weak_ptr<WeChatApiDelegate> m_delegate;
};

}
