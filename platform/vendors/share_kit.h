#pragma once

// The social-share kit as the app sees it: the share platforms connected at launch, each with the ids and
// secrets its client library needs; one share content built from texts, a picture and a link; three ways
// to share it (the kit's edit view, where the user edits and sends; directly, without a view; through the
// platform's own app); one result callback per share; the checks whether the QQ and YiXin apps are
// installed; and the handler of addresses through which a platform's app returns to this app.
//
// There are no share platforms here. Connections, shares and handled addresses are recorded for tests. A
// share that went out waits until a test ends it (completeOldestShare); in the running app the setting
// "stand_in_share_result" ends it by itself (see stand_in_answers.h). The edit view is a page presented
// over the key window's top page; its "取消" ends the share as cancelled at once. The address handler
// answers what a test has scripted (false at first). The QQ and YiXin apps count as installed until a test
// says otherwise.
//
// Main thread only.

#include "platform/foundation/value.h"
#include "platform/ui/compose_page.h"
#include "platform/vendors/wechat_client.h"

#include <cstddef>
#include <cstdint>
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

// The name a user knows a platform by ("新浪微博").
std::string sharePlatformName(SharePlatform platform);

enum class ShareMediaType {
    Text,
    News, // a link with title, text and picture
};

// A picture to attach: from an address, or the bytes of a PNG of the app.
struct ShareImage {
    std::string url;
    std::vector<std::uint8_t> pngData;

    static ShareImage fromURL(std::string url) { return { std::move(url), {} }; }
    static ShareImage fromPngData(std::vector<std::uint8_t> data) { return { {}, std::move(data) }; }
    bool isEmpty() const { return url.empty() && pngData.empty(); }
};

struct ShareContent {
    std::string content;
    std::string defaultContent;
    ShareImage image;
    std::string title;
    std::string url;
    std::string description;
    ShareMediaType mediaType { ShareMediaType::News };
};

enum class ShareState {
    Begin,
    Success,
    Fail,
    Cancel,
};

struct ShareError {
    int code { 0 };
    std::string description;
};

// Told once when a share ends (and on Begin, if a test reports it).
using ShareResultCallback = std::function<void(SharePlatform, ShareState, const ShareError&)>;

struct ShareEditOptions {
    std::string title;          // the edit view's title ("内容分享")
    bool defaultOptions { false }; // the kit's own options besides the title (Renren)
};

enum class ShareRoute {
    EditView,
    Direct,
    Client,
};

// One share as the kit received it; `content` holds what the user sent from the edit view.
struct ShareCall {
    ShareRoute route;
    SharePlatform platform;
    ShareContent content;
    ShareEditOptions options;
};

struct SharePlatformConnection {
    SharePlatform platform;
    std::string appId;
    std::string appKey;
    std::string appSecret;
    std::string redirectUri;

    bool operator==(const SharePlatformConnection&) const = default;
};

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

    static ShareContent content(std::string content, std::string defaultContent, ShareImage image,
        std::string title, std::string url, std::string description, ShareMediaType mediaType);

    // Presents the edit view for the platform over the key window's top page; the user edits the content
    // and sends or cancels.
    void showShareView(SharePlatform platform, ShareContent content, ShareEditOptions options,
        ShareResultCallback result);
    // Shares without a view.
    void shareContent(SharePlatform platform, ShareContent content, ShareResultCallback result);
    // Shares through the platform's own app (Sina Weibo).
    void clientShareContent(SharePlatform platform, ShareContent content, ShareResultCallback result);

    bool isQQInstalled() const { return m_qqInstalled; }
    bool isQQSupportApi() const { return m_qqSupportsApi; }
    bool isYiXinInstalled() const { return m_yiXinInstalled; }

    // ---- tests ----

    void setQQInstalled(bool installed) { m_qqInstalled = installed; }
    void setQQSupportApi(bool supports) { m_qqSupportsApi = supports; }
    void setYiXinInstalled(bool installed) { m_yiXinInstalled = installed; }

    // Shares that went out, in order (an edit view counts once the user sends).
    const std::vector<ShareCall>& shareCalls() const { return m_shareCalls; }
    std::size_t pendingShareCount() const { return m_pendingShares.size(); }
    // Reports `state` for the oldest share still out; Begin leaves it out, any other state ends it.
    // False when none is out.
    bool completeOldestShare(ShareState state, ShareError error = {});

    const std::vector<SharePlatformConnection>& connections() const { return m_connections; }
    const std::vector<HandledURL>& handledURLs() const { return m_handledURLs; }
    void setOpenURLAnswer(bool answer) { m_openURLAnswer = answer; }

    void resetForTests();

    // The edit view's send and cancel (ShareEditViewController).
    void editViewSent(SharePlatform platform, ShareContent content, ShareEditOptions options,
        ShareResultCallback result);

private:
    struct PendingShare {
        std::uint64_t id;
        SharePlatform platform;
        ShareResultCallback result;
    };

    ShareKit() = default;
    void connect(SharePlatformConnection connection) { m_connections.push_back(std::move(connection)); }
    void send(ShareCall call, ShareResultCallback result);
    void report(std::uint64_t id, ShareState state, const ShareError& error);

    std::vector<SharePlatformConnection> m_connections;
    std::vector<HandledURL> m_handledURLs;
    bool m_openURLAnswer { false };
    bool m_qqInstalled { true };
    bool m_qqSupportsApi { true };
    bool m_yiXinInstalled { true };
    std::vector<ShareCall> m_shareCalls;
    std::vector<PendingShare> m_pendingShares;
    std::uint64_t m_nextShareId { 0 };
};

// The kit's edit view: the share's text under a bar with the options' title, "取消" and "发送".
class ShareEditViewController final : public ComposePage {
public:
    static std::shared_ptr<ShareEditViewController> create(SharePlatform platform, ShareContent content,
        ShareEditOptions options, ShareResultCallback result);

    SharePlatform platform() const { return m_platform; }

private:
    ShareEditViewController(SharePlatform platform, ShareContent content, ShareEditOptions options,
        ShareResultCallback result);
    std::string initialText() const override { return m_content.content; }
    std::string receiversLine() const override;
    void cancelTapped() override;
    void sendTapped() override;
    void close();

    SharePlatform m_platform;
    ShareContent m_content;
    ShareEditOptions m_options;
    ShareResultCallback m_result;
    bool m_done { false };
};

}
