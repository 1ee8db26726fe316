#include "platform/vendors/alipay_client.h"

#include "platform/vendors/stand_in_answers.h"

#include <algorithm>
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
    // Ids start at 1 and never repeat. The deferred task looks its call up by id, so a call a test
    // has already answered is skipped.
    auto id = ++m_nextId;
    m_pending.push_back({ id, std::move(callback) });
    if (auto status = stand_ins::answerFor(stand_ins::kAlipayResult); !status.empty()) {
        stand_ins::answerLater([this, id, status] {
            auto call = std::find_if(m_pending.begin(), m_pending.end(), [id](const Pending& p) { return p.id == id; });
            if (call != m_pending.end())
                complete(call, resultDictionary(status, "stand-in", ""));
        });
    }
}

void AlipayClient::processOrderWithPaymentResult(std::string url, ResultCallback callback)
{
    m_processedURLs.push_back(std::move(url));
    m_pending.push_back({ ++m_nextId, std::move(callback) });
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
    return !m_pending.empty() && complete(m_pending.begin(), result);
}

bool AlipayClient::complete(std::deque<Pending>::iterator call, const Value& result)
{
    // The callback is moved out and its entry erased before it runs, so a callback that starts or
    // completes calls sees a queue without itself.
    auto callback = std::move(call->callback);
    m_pending.erase(call);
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
