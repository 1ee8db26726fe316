#include "platform/vendors/unionpay_plugin.h"

#include "platform/ui/view_controller.h"
#include "platform/vendors/stand_in_answers.h"

#include <algorithm>

namespace platform {

UPPayPlugin::State& UPPayPlugin::state()
{
    static State state;
    return state;
}

bool UPPayPlugin::startPay(const std::string& transactionNumber, const std::string& mode,
    const std::shared_ptr<ViewController>& viewController, std::weak_ptr<UPPayPluginDelegate> delegate)
{
    if (transactionNumber.empty() || !viewController)
        return false;
    auto& current = state();
    current.calls.push_back({ transactionNumber, mode, viewController, delegate });
    auto id = ++current.nextId;
    current.pending.emplace_back(id, std::move(delegate));
    if (auto result = stand_ins::answerFor(stand_ins::kUnionPayResult); !result.empty())
        stand_ins::answerLater([id, result] { finish(id, result); });
    return true;
}

bool UPPayPlugin::finishOldest(const std::string& result)
{
    if (state().pending.empty())
        return false;
    finish(state().pending.front().first, result);
    return true;
}

void UPPayPlugin::finish(std::uint64_t id, const std::string& result)
{
    auto& pending = state().pending;
    auto call = std::find_if(pending.begin(), pending.end(), [id](const auto& entry) { return entry.first == id; });
    if (call == pending.end())
        return;
    auto receiver = call->second.lock();
    pending.erase(call);
    if (receiver)
        receiver->UPPayPluginResult(result);
}

}
