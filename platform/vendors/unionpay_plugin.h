#pragma once

// UnionPay's payment plug-in as the app sees it: a page starts it with the transaction number fetched
// from the server, the mode ("00" for the live system) and itself as the presenting page and the receiver
// of the result; the plug-in later hands the receiver one result text ("success" when paid, "fail" or
// "cancel" otherwise).
//
// There is no UnionPay here. Every start is recorded and waits until a test finishes it (finishOldest);
// in the running app the setting "stand_in_unionpay_result" answers by itself, or the setting
// "stand_in_unionpay_page" names a web page that the plug-in shows over the presenting page, and the
// page's return address (or its "取消") gives the result (see stand_in_answers.h). A receiver that has gone
// by then hears nothing.
//
// Main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ViewController;

class UPPayPluginDelegate {
public:
    virtual ~UPPayPluginDelegate() = default;
    virtual void UPPayPluginResult(const std::string& result) = 0;
};

class UPPayPlugin {
public:
    struct StartCall {
        std::string transactionNumber;
        std::string mode;
        std::weak_ptr<ViewController> presentingPage;
        std::weak_ptr<UPPayPluginDelegate> delegate;
    };

    // False (and nothing starts) for an empty transaction number or a missing presenting page.
    static bool startPay(const std::string& transactionNumber, const std::string& mode,
        const std::shared_ptr<ViewController>& viewController, std::weak_ptr<UPPayPluginDelegate> delegate);

    // ---- tests ----

    static const std::vector<StartCall>& startCalls() { return state().calls; }
    static std::size_t pendingCount() { return state().pending.size(); }
    // Hands `result` to the receiver of the oldest unfinished start; false when none waits.
    static bool finishOldest(const std::string& result);
    static void resetForTests() { state() = {}; }

    // The result a payment page's return address gives: "success" for "respCode=00", "cancel" for
    // "respCode=cancel", "fail" for another code; none when the address has no "respCode".
    static std::optional<std::string> resultOfReturnAddress(const std::string& url);

private:
    struct State {
        std::vector<StartCall> calls;
        std::deque<std::pair<std::uint64_t, std::weak_ptr<UPPayPluginDelegate>>> pending;
        std::uint64_t nextId { 0 };
    };
    static State& state();
    static void finish(std::uint64_t id, const std::string& result);
};

}
