#pragma once

// The UnionPay front page of the sample server shows the amount of the payment it belongs to. The plug-in
// opens the page with the transaction number alone ("/unionpay/front.html?tn=…"); the amount is in the
// hand-over reply the server sent before it, a reply whose "Data" has a "frontUrl" on that page with "tn"
// and "amount" (the confirm-order and pay-info replies of payment 97). The server remembers those pairs, and
// a front page asked for without an amount is sent on (302) to the same address with the amount of its
// transaction number. Safe to use from the server's threads.

#include "tools/loopback_server.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tools {

class SampleUnionPay {
public:
    // Remembers the transaction number and amount of a hand-over reply; other replies are left alone.
    void noteReply(const LoopbackReply& reply);
    // The way on to the page with its amount, for a front page without one whose number is known; no reply
    // otherwise (the page is then served as it is).
    std::optional<LoopbackReply> handle(const LoopbackRequest& request);

    static constexpr const char* kFrontPage = "/unionpay/front.html";

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_amounts;   // transaction number -> amount in yuan ("92.80")
};

}
