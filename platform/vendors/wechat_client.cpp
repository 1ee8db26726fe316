/*
 * Holds the one WeChatApi instance, which records pay requests and returned addresses and hands
 * queued or direct responses to the last delegate it was given. When the WeChat pay answer setting
 * is set, a pay request plays out the return by itself. After the pause it queues a pay response
 * and opens a return address through the application delegate.
 */
#include "platform/vendors/wechat_client.h"

#include "platform/foundation/readings.h"
#include "platform/foundation/settings.h"
#include "platform/ui/application.h"
#include "platform/vendors/stand_in_answers.h"

namespace platform {

WeChatApi& WeChatApi::shared()
{
    static WeChatApi api;
    return api;
}

bool WeChatApi::isInstalled() const
{
    // A set answer makes WeChat count as installed even when no test has set it.
    return m_installed || !stand_ins::answerFor(stand_ins::kWeChatPayResult).empty();
}

bool WeChatApi::sendPayRequest(const WeChatPayRequest& request)
{
    m_payRequests.push_back(request);
    auto code = stand_ins::answerFor(stand_ins::kWeChatPayResult);
    // A refused send schedules nothing.
    if (m_sendAnswer && !code.empty()) {
        stand_ins::answerLater([code] {
            auto& app = Application::shared();
            auto delegate = app.delegate();
            if (!delegate)
                return;
            // For example, "-2" gives ErrorUserCancel, and only a zero code leaves errStr empty.
            auto errCode = intValue(code);
            WeChatApi::shared().queueResponse({ WeChatResponse::Type::Pay, errCode, errCode == 0 ? "" : "stand-in" });
            // The return address is built from the app id setting. For example, code "0" gives
            // "<app id>://pay/?returnKey=&ret=0".
            auto url = Settings::current().text("share_wechat_app_id") + "://pay/?returnKey=&ret=" + code;
            delegate->openURL(app, url, "com.tencent.xin", Value());
        });
    }
    return m_sendAnswer;
}

bool WeChatApi::handleOpenURL(const std::string& url, std::weak_ptr<WeChatApiDelegate> delegate)
{
    m_handledURLs.push_back(url);
    // The delegate is kept even when nothing is queued, so a later deliverResponse can still reach
    // it.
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
