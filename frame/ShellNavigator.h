#pragma once

// The shell's navigator: builds the pages the features ask for, as they built them themselves before.

#include "core/Navigator.h"

class ShellNavigator final : public Navigator {
public:
    // Sets a shell navigator as the shared one.
    static void install();

    Page commodityDetail(const CommodityOpening& opening) override;
    Page categoryCommodities(const std::shared_ptr<CategoryModel>& category) override;
    Page confirmOrderForCommodity(int skuId, int count, platform::Value commodity) override;
    Page confirmOrderForCart(std::int64_t totalFen, platform::Value lines) override;
    Page couponsForProducts(std::weak_ptr<CouponsSelectedDelegate> delegate, std::string productIds) override;
    Page orderDetail(std::shared_ptr<OrderBaseModel> order) override;
    Page exchangeRecords(int typeDetail) override;
    Page zorbAccount() override;
    Page guestStorefront() override;
    Page mainContainer() override;
    Page lowest(const platform::NavigationController& nav, Landmark landmark) override;
    void reLogin() override;
    std::optional<std::string> serverTime() override;
};
