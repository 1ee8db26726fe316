#pragma once

// What a page asks of the app's shell: the pages of folders above its own, built with the inputs it
// hands over (the caller pushes them as before), the landmarks a back button returns to, and the shell's
// login root and server clock. The shell sets one navigator at start; a folder never includes a page of a
// folder above it, it asks here.
//
// Before the shell has set one (a tool, a test that runs no shell) every page comes back empty and nothing
// is opened.

#include "core/CouponsSelectedDelegate.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class NavigationController;
class ViewController;
}
class CategoryModel;
class OrderBaseModel;

class Navigator {
public:
    using Page = std::shared_ptr<platform::ViewController>;

    // How a commodity's detail page is opened; the activity fields only when it is opened from an activity.
    struct CommodityOpening {
        std::string commodityId;
        bool fromActivity { false };
        std::optional<std::string> fromId {};
        std::optional<std::string> productFrom {};
        bool canNotBuy { false };
        bool hasFinished { false };
    };

    // Pages a back button goes back to: the lowest of its kind on the stack.
    enum class Landmark { MainContainer, CommodityDetail, ZorbAccount };

    virtual ~Navigator() = default;

    // The navigator the shell set (one that opens nothing before that).
    static Navigator& shared();
    static void setShared(std::shared_ptr<Navigator> navigator);

    // ---- pages ----

    virtual Page commodityDetail(const CommodityOpening& opening) = 0;
    // The goods of one category, to pick into the shop.
    virtual Page categoryCommodities(const std::shared_ptr<CategoryModel>& category) = 0;
    // The order confirmation of one commodity (chosen SKU id, 0 when none; quantity; its detail dictionary).
    virtual Page confirmOrderForCommodity(int skuId, int count, platform::Value commodity) = 0;
    // The order confirmation of chosen cart lines and their goods total in fen.
    virtual Page confirmOrderForCart(std::int64_t totalFen, platform::Value lines) = 0;
    // The coupons usable for the products (ids joined by ","), telling `delegate` which one was picked.
    virtual Page couponsForProducts(std::weak_ptr<CouponsSelectedDelegate> delegate, std::string productIds) = 0;
    virtual Page orderDetail(std::shared_ptr<OrderBaseModel> order) = 0;
    // The rebate records of a kind (2 the exchanges, 3 the available rebates).
    virtual Page exchangeRecords(int typeDetail) = 0;
    virtual Page zorbAccount() = 0;
    // The storefront shown to a visitor who is not logged in.
    virtual Page guestStorefront() = 0;
    // The main container, shown after a login or registration.
    virtual Page mainContainer() = 0;

    // The lowest page of the kind on `nav`'s stack, if one is there.
    virtual Page lowest(const platform::NavigationController& nav, Landmark landmark) = 0;

    // ---- the shell ----

    // Makes a new login page the window's first screen (after the account's password or phone changed).
    virtual void reLogin() = 0;
    // The shell's server clock as "yyyyMMddHHmmss"; none before its first tick.
    virtual std::optional<std::string> serverTime() = 0;
};
