#include "platform/vendors/share_kit.h"

#include "platform/ui/window.h"
#include "platform/vendors/stand_in_answers.h"

#include <algorithm>
#include <utility>

namespace platform {

std::string sharePlatformName(SharePlatform platform)
{
    // The switch names every enumerator; the text after it is reached only for a value outside the
    // enum.
    switch (platform) {
    case SharePlatform::WeChatSession: return "微信好友";
    case SharePlatform::WeChatTimeline: return "微信朋友圈";
    case SharePlatform::QZone: return "QQ空间";
    case SharePlatform::QQ: return "QQ";
    case SharePlatform::SinaWeibo: return "新浪微博";
    case SharePlatform::TencentWeibo: return "腾讯微博";
    case SharePlatform::Renren: return "人人网";
    case SharePlatform::YiXin: return "易信";
    case SharePlatform::Douban: return "豆瓣";
    }
    return "某个平台";
}

ShareKit& ShareKit::shared()
{
    static ShareKit kit;
    return kit;
}

bool ShareKit::handleOpenURL(const std::string& url, std::weak_ptr<WeChatApiDelegate> weChatDelegate)
{
    // Only whether the WeChat delegate was still alive is recorded. Every address gets the answer
    // a test has scripted.
    m_handledURLs.push_back({ url, {}, Value(), !weChatDelegate.expired() });
    return m_openURLAnswer;
}

bool ShareKit::handleOpenURL(const std::string& url, const std::string& sourceApplication, const Value& annotation,
    std::weak_ptr<WeChatApiDelegate> weChatDelegate)
{
    m_handledURLs.push_back({ url, sourceApplication, annotation, !weChatDelegate.expired() });
    return m_openURLAnswer;
}

ShareContent ShareKit::content(std::string content, std::string defaultContent, ShareImage image, std::string title,
    std::string url, std::string description, ShareMediaType mediaType)
{
    return { std::move(content), std::move(defaultContent), std::move(image), std::move(title), std::move(url),
        std::move(description), mediaType };
}

void ShareKit::showShareView(SharePlatform platform, ShareContent content, ShareEditOptions options,
    ShareResultCallback result)
{
    // With no key window or no root page, or when the top page does not present the edit view, the
    // share fails at once with code -1 and nothing is queued.
    auto window = Window::keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // `result` is copied rather than moved, because the failure path below still needs it.
    auto page = ShareEditViewController::create(platform, std::move(content), std::move(options), result);
    if (!root || !root->topPresentedViewController()->presentViewController(page, true)) {
        if (result)
            result(platform, ShareState::Fail, { -1, "no page to show the edit view over" });
    }
}

void ShareKit::shareContent(SharePlatform platform, ShareContent content, ShareResultCallback result)
{
    send({ ShareRoute::Direct, platform, std::move(content), {} }, std::move(result));
}

void ShareKit::clientShareContent(SharePlatform platform, ShareContent content, ShareResultCallback result)
{
    send({ ShareRoute::Client, platform, std::move(content), {} }, std::move(result));
}

void ShareKit::editViewSent(SharePlatform platform, ShareContent content, ShareEditOptions options,
    ShareResultCallback result)
{
    send({ ShareRoute::EditView, platform, std::move(content), std::move(options) }, std::move(result));
}

void ShareKit::send(ShareCall call, ShareResultCallback result)
{
    auto id = ++m_nextShareId;
    m_pendingShares.push_back({ id, call.platform, std::move(result) });
    m_shareCalls.push_back(std::move(call));
    if (auto answer = stand_ins::answerFor(stand_ins::kShareResult); !answer.empty()) {
        // Any non-empty setting other than "success" ends the share as failed.
        bool success = answer == "success";
        stand_ins::answerLater([id, success] {
            // The task reports by id, so a share a test has already ended, or one dropped by
            // resetForTests, finds no entry and is ignored.
            ShareKit::shared().report(id, success ? ShareState::Success : ShareState::Fail,
                success ? ShareError {} : ShareError { -1, "stand-in" });
        });
    }
}

bool ShareKit::completeOldestShare(ShareState state, ShareError error)
{
    if (m_pendingShares.empty())
        return false;
    // The front is the oldest share, because send appends at the back.
    report(m_pendingShares.front().id, state, error);
    return true;
}

void ShareKit::report(std::uint64_t id, ShareState state, const ShareError& error)
{
    auto share = std::find_if(m_pendingShares.begin(), m_pendingShares.end(),
        [id](const PendingShare& pending) { return pending.id == id; });
    if (share == m_pendingShares.end())
        return;
    auto platform = share->platform;
    // The callback is copied out before the entry may be erased, so it survives the erase, and it
    // may start new shares.
    auto result = share->result;
    // Begin keeps the share queued: reporting Begin and then Success calls the callback twice and
    // ends the share on the second call.
    if (state != ShareState::Begin)
        m_pendingShares.erase(share);
    if (result)
        result(platform, state, error);
}

void ShareKit::resetForTests()
{
    m_connections.clear();
    m_handledURLs.clear();
    m_openURLAnswer = false;
    m_qqInstalled = true;
    m_qqSupportsApi = true;
    m_yiXinInstalled = true;
    m_shareCalls.clear();
    m_pendingShares.clear();
}

// ---- the edit view ----

std::shared_ptr<ShareEditViewController> ShareEditViewController::create(SharePlatform platform,
    ShareContent content, ShareEditOptions options, ShareResultCallback result)
{
    // Uses plain new because the constructor is private and make_shared cannot reach it.
    return std::shared_ptr<ShareEditViewController>(
        new ShareEditViewController(platform, std::move(content), std::move(options), std::move(result)));
}

// The base class is built first, so it reads options.title before m_options takes the moved
// options.
ShareEditViewController::ShareEditViewController(SharePlatform platform, ShareContent content,
    ShareEditOptions options, ShareResultCallback result)
    : ComposePage(options.title)
    , m_platform(platform)
    , m_content(std::move(content))
    , m_options(std::move(options))
    , m_result(std::move(result))
{
}

std::string ShareEditViewController::receiversLine() const
{
    return "分享到：" + sharePlatformName(m_platform);
}

void ShareEditViewController::cancelTapped()
{
    // m_done makes send and cancel one-shot, so the callback is told at most once from this page.
    if (m_done)
        return;
    m_done = true;
    // `self` keeps the page alive through close, in case dismissing drops the last other owner
    // while this method runs.
    auto self = shared_from_this();
    close();
    if (m_result)
        m_result(m_platform, ShareState::Cancel, {});
}

void ShareEditViewController::sendTapped()
{
    if (m_done)
        return;
    m_done = true;
    auto self = shared_from_this();
    // Edits a copy that carries the user's text, so m_content keeps the text the view started
    // with.
    auto content = m_content;
    content.content = text();
    close();
    ShareKit::shared().editViewSent(m_platform, std::move(content), m_options, m_result);
}

void ShareEditViewController::close()
{
    if (presentingViewController())
        dismissViewControllerAnimated(true);
}

}
