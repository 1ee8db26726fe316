#include "platform/vendors/wechat_client.h"

namespace platform {

WeChatApi& WeChatApi::shared()
{
    static WeChatApi api;
    return api;
}

bool WeChatApi::sendPayRequest(const WeChatPayRequest& request)
{
    m_payRequests.push_back(request);
    return m_sendAnswer;
}

bool WeChatApi::handleOpenURL(const std::string& url, std::weak_ptr<WeChatApiDelegate> delegate)
{
    m_handledURLs.push_back(url);
    m_delegate = std::move(delegate);
    if (m_queued.empty())
        return false;
    auto response = std::move(m_queued.front());
    m_queued.pop_front();
    if (auto target = m_delegate.lock())
        target->onResp(response);
    return true;
}

bool WeChatApi::deliverResponse(const WeChatResponse& response)
{
    auto target = m_delegate.lock();
    if (!target)
        return false;
    target->onResp(response);
    return true;
}

void WeChatApi::resetForTests()
{
    m_installed = false;
    m_sendAnswer = true;
    m_payRequests.clear();
    m_handledURLs.clear();
    m_queued.clear();
    m_delegate.reset();
}

}
