#pragma once

// The social-share kit as the app sees it so far: the share platforms connected at launch, each with the
// ids and secrets its client library needs, and the handler of addresses through which a platform's app
// returns to this app.
//
// There are no share platforms here: connections and handled addresses are recorded for tests, and the
// handler answers what a test has scripted (false at first).
//
// Main thread only.

#include "platform/foundation/value.h"
#include "platform/vendors/wechat_client.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class SharePlatform {
    WeChatSession,
    WeChatTimeline,
    QZone,
    QQ,
    SinaWeibo,
    TencentWeibo,
    Renren,
    YiXin,
    Douban,
};

struct SharePlatformConnection {
    SharePlatform platform;
    std::string appId;
    std::string appKey;
    std::string appSecret;
    std::string redirectUri;

    bool operator==(const SharePlatformConnection&) const = default;
};

// What one share carries; the picture is either an address or PNG bytes of a picture of the app.
enum class ShareMediaType {
    News,   // a link with title, text and picture
};

struct ShareContent {
    std::string content;
    std::string defaultContent;
    std::string imageUrl;
    std::string imagePng;
    std::string title;
    std::string url;
    std::string description;
    ShareMediaType mediaType { ShareMediaType::News };

    bool operator==(const ShareContent&) const = default;
};

enum class ShareState {
    Begin,
    Success,
    Fail,
    Cancel,
};

enum class ShareWay {
    EditView,   // the kit's edit view, the user edits and sends
    Direct,     // straight to the platform
    Client,     // through the platform's own app
};

// Called once when a share ends (or begins), on the main thread.
using ShareResultHandler = std::function<void(SharePlatform platform, ShareState state, int errorCode)>;

class ShareKit {
public:
    struct HandledURL {
        std::string url;
        std::string sourceApplication;   // empty for the older call
        Value annotation;
        bool withWeChatDelegate { false };
    };

    static ShareKit& shared();

    // ---- the app's side ----

    void connectWeChatSession(std::string appId) { connect({ SharePlatform::WeChatSession, std::move(appId), {}, {}, {} }); }
    void connectWeChatTimeline(std::string appId) { connect({ SharePlatform::WeChatTimeline, std::move(appId), {}, {}, {} }); }
    void connectQZone(std::string appKey, std::string appSecret)
    {
        connect({ SharePlatform::QZone, {}, std::move(appKey), std::move(appSecret), {} });
    }
    void connectQQ(std::string appId) { connect({ SharePlatform::QQ, std::move(appId), {}, {}, {} }); }
    void connectSinaWeibo(std::string appKey, std::string appSecret, std::string redirectUri)
    {
        connect({ SharePlatform::SinaWeibo, {}, std::move(appKey), std::move(appSecret), std::move(redirectUri) });
    }
    void connectTencentWeibo(std::string appKey, std::string appSecret, std::string redirectUri)
    {
        connect({ SharePlatform::TencentWeibo, {}, std::move(appKey), std::move(appSecret), std::move(redirectUri) });
    }
    void connectRenren(std::string appId, std::string appKey, std::string appSecret)
    {
        connect({ SharePlatform::Renren, std::move(appId), std::move(appKey), std::move(appSecret), {} });
    }
    void connectYiXin(std::string appId) { connect({ SharePlatform::YiXin, std::move(appId), {}, {}, {} }); }
    void connectDouban(std::string appKey, std::string appSecret, std::string redirectUri)
    {
        connect({ SharePlatform::Douban, {}, std::move(appKey), std::move(appSecret), std::move(redirectUri) });
    }

    // The address handler: the older call and the one with the source application. WeChat's responses
    // go to `weChatDelegate`. True when the address belonged to a share platform.
    bool handleOpenURL(const std::string& url, std::weak_ptr<WeChatApiDelegate> weChatDelegate);
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication, const Value& annotation,
        std::weak_ptr<WeChatApiDelegate> weChatDelegate);

    // Shares: status-bar notices of the kit are off and no authorisation options are passed.
    void showShareEditView(SharePlatform platform, ShareContent content, std::string editTitle, ShareResultHandler result);
    void shareContent(SharePlatform platform, ShareContent content, ShareResultHandler result);
    void shareByClient(SharePlatform platform, ShareContent content, ShareResultHandler result);

    // The client apps of QQ and YiXin.
    bool isQQInstalled() const { return m_qqInstalled; }
    bool isQQApiSupported() const { return m_qqApiSupported; }
    bool isYiXinInstalled() const { return m_yiXinInstalled; }

    // ---- tests ----

    struct ShareRequest {
        SharePlatform platform;
        ShareWay way;
        ShareContent content;
        std::string editTitle;
    };
    const std::vector<ShareRequest>& shareRequests() const { return m_shareRequests; }
    // Ends the last share with the state (and error code); false when none waits.
    bool finishShare(ShareState state, int errorCode = 0);
    void setClientApps(bool qqInstalled, bool qqApiSupported, bool yiXinInstalled)
    {
        m_qqInstalled = qqInstalled;
        m_qqApiSupported = qqApiSupported;
        m_yiXinInstalled = yiXinInstalled;
    }

    const std::vector<SharePlatformConnection>& connections() const { return m_connections; }
    const std::vector<HandledURL>& handledURLs() const { return m_handledURLs; }
    void setOpenURLAnswer(bool answer) { m_openURLAnswer = answer; }

    void resetForTests();

private:
    ShareKit() = default;
    void connect(SharePlatformConnection connection) { m_connections.push_back(std::move(connection)); }

    std::vector<SharePlatformConnection> m_connections;
    std::vector<HandledURL> m_handledURLs;
    bool m_openURLAnswer { false };
    std::vector<ShareRequest> m_shareRequests;
    std::vector<ShareResultHandler> m_waitingResults;
    bool m_qqInstalled { true };
    bool m_qqApiSupported { true };
    bool m_yiXinInstalled { true };

    void record(SharePlatform platform, ShareWay way, ShareContent content, std::string editTitle, ShareResultHandler result);
};

}
