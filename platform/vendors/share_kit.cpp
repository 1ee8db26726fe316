#include "platform/vendors/share_kit.h"

#include <utility>

namespace platform {

ShareKit& ShareKit::shared()
{
    static ShareKit kit;
    return kit;
}

bool ShareKit::handleOpenURL(const std::string& url, std::weak_ptr<WeChatApiDelegate> weChatDelegate)
{
    m_handledURLs.push_back({ url, {}, Value(), !weChatDelegate.expired() });
    return m_openURLAnswer;
}

bool ShareKit::handleOpenURL(const std::string& url, const std::string& sourceApplication, const Value& annotation,
    std::weak_ptr<WeChatApiDelegate> weChatDelegate)
{
    m_handledURLs.push_back({ url, sourceApplication, annotation, !weChatDelegate.expired() });
    return m_openURLAnswer;
}

void ShareKit::showShareEditView(SharePlatform platform, ShareContent content, std::string editTitle,
    ShareResultHandler result)
{
    record(platform, ShareWay::EditView, std::move(content), std::move(editTitle), std::move(result));
}

void ShareKit::shareContent(SharePlatform platform, ShareContent content, ShareResultHandler result)
{
    record(platform, ShareWay::Direct, std::move(content), {}, std::move(result));
}

void ShareKit::shareByClient(SharePlatform platform, ShareContent content, ShareResultHandler result)
{
    record(platform, ShareWay::Client, std::move(content), {}, std::move(result));
}

void ShareKit::record(SharePlatform platform, ShareWay way, ShareContent content, std::string editTitle,
    ShareResultHandler result)
{
    m_shareRequests.push_back({ platform, way, std::move(content), std::move(editTitle) });
    m_waitingResults.push_back(std::move(result));
}

bool ShareKit::finishShare(ShareState state, int errorCode)
{
    if (m_waitingResults.empty() || m_shareRequests.empty())
        return false;
    auto handler = std::move(m_waitingResults.back());
    m_waitingResults.pop_back();
    if (handler)
        handler(m_shareRequests.back().platform, state, errorCode);
    return true;
}

void ShareKit::resetForTests()
{
    m_connections.clear();
    m_handledURLs.clear();
    m_openURLAnswer = false;
    m_shareRequests.clear();
    m_waitingResults.clear();
    m_qqInstalled = m_qqApiSupported = m_yiXinInstalled = true;
}

}
