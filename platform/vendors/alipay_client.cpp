#include "platform/vendors/alipay_client.h"

#include <utility>

namespace platform {

AlipayClient& AlipayClient::shared()
{
    static AlipayClient client;
    return client;
}

void AlipayClient::payOrder(std::string orderString, std::string scheme, ResultCallback callback)
{
    m_payCalls.push_back({ std::move(orderString), std::move(scheme) });
    m_pending.push_back(std::move(callback));
}

void AlipayClient::processOrderWithPaymentResult(std::string url, ResultCallback callback)
{
    m_processedURLs.push_back(std::move(url));
    m_pending.push_back(std::move(callback));
}

Value AlipayClient::resultDictionary(std::string resultStatus, std::string memo, std::string result)
{
    return Value::object({
        { "resultStatus", std::move(resultStatus) },
        { "memo", std::move(memo) },
        { "result", std::move(result) },
    });
}

bool AlipayClient::completeOldest(const Value& result)
{
    if (m_pending.empty())
        return false;
    auto callback = std::move(m_pending.front());
    m_pending.pop_front();
    if (callback)
        callback(result);
    return true;
}

void AlipayClient::resetForTests()
{
    m_payCalls.clear();
    m_processedURLs.clear();
    m_pending.clear();
}

}
