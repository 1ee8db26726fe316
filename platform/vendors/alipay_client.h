#pragma once

// Alipay's client library as the app sees it: paying a signed order string (the Alipay app returns to the
// app through its URL scheme) and reading the payment result from the address the Alipay app opened.
// Both report a result dictionary {"resultStatus", "memo", "result"} to a callback ("9000" is success).
//
// There is no Alipay here. Every call is recorded and waits until a test answers it with a result
// (completeOldest), which runs its callback there and then. In the running app the setting
// "stand_in_alipay_result" answers a payment by itself (see stand_in_answers.h).
//
// Main thread only.

#include "platform/foundation/value.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class AlipayClient {
public:
    using ResultCallback = std::function<void(const Value& resultDic)>;

    struct PayCall {
        std::string orderString;
        std::string scheme;
    };

    static AlipayClient& shared();

    // ---- the app's side ----

    void payOrder(std::string orderString, std::string scheme, ResultCallback callback);
    void processOrderWithPaymentResult(std::string url, ResultCallback callback);

    // ---- tests ----

    static Value resultDictionary(std::string resultStatus, std::string memo = {}, std::string result = {});

    const std::vector<PayCall>& payCalls() const { return m_payCalls; }
    const std::vector<std::string>& processedURLs() const { return m_processedURLs; }
    std::size_t pendingCount() const { return m_pending.size(); }
    // Answers the oldest waiting call (payment or result address) with `result`; false when none waits.
    bool completeOldest(const Value& result);

    void resetForTests();

private:
    AlipayClient() = default;

    std::vector<PayCall> m_payCalls;
    std::vector<std::string> m_processedURLs;
    struct Pending {
        std::uint64_t id;
        ResultCallback callback;
    };
    bool complete(std::deque<Pending>::iterator call, const Value& result);

    std::uint64_t m_nextId { 0 };
    std::deque<Pending> m_pending;
};

}
