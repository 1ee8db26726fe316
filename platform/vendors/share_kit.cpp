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

void ShareKit::resetForTests()
{
    m_connections.clear();
    m_handledURLs.clear();
    m_openURLAnswer = false;
}

}
