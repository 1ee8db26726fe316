/*
 * Holds the one process-wide navigator in a function-local static that starts as a NoNavigator, so
 * shared() returns a working object even before the shell calls setShared.
 */
#include "core/Navigator.h"

namespace {

// Stands in until the shell sets its own: opens nothing.
class NoNavigator final : public Navigator {
public:
    Page commodityDetail(const CommodityOpening&) override { return nullptr; }
    Page categoryCommodities(const std::shared_ptr<CategoryModel>&) override { return nullptr; }
    Page confirmOrderForCommodity(int, int, platform::Value) override { return nullptr; }
    Page confirmOrderForCart(std::int64_t, platform::Value) override { return nullptr; }
    Page couponsForProducts(std::weak_ptr<CouponsSelectedDelegate>, std::string) override { return nullptr; }
    Page orderDetail(std::shared_ptr<OrderBaseModel>) override { return nullptr; }
    Page exchangeRecords(int) override { return nullptr; }
    Page zorbAccount() override { return nullptr; }
    Page guestStorefront() override { return nullptr; }
    Page mainContainer() override { return nullptr; }
    Page lowest(const platform::NavigationController&, Landmark) override { return nullptr; }
    void reLogin() override { }
    std::optional<std::string> serverTime() override { return std::nullopt; }
};

std::shared_ptr<Navigator>& current()
{
    // Created on first use, so it is ready however early another file's static code asks for it.
    static std::shared_ptr<Navigator> navigator = std::make_shared<NoNavigator>();
    return navigator;
}

}

Navigator& Navigator::shared()
{
    return *current();
}

void Navigator::setShared(std::shared_ptr<Navigator> navigator)
{
    // Passing null puts a fresh NoNavigator back, so the held pointer is never null and shared()
    // can always dereference it.
    current() = navigator ? std::move(navigator) : std::make_shared<NoNavigator>();
}
