/*
 * Supplies the app's concrete pages to the shared Navigator, so callers can ask for a page by
 * purpose without including its controller. install replaces the shared navigator with an instance
 * of this class. Each factory method creates a fresh controller and copies its inputs into it, and
 * the order builders call initCommodityInfo only after all inputs are set. lowest looks up
 * existing pages in a navigation stack by landmark. reLogin and serverTime pass through to the
 * application delegate when one exists.
 */
#include "frame/ShellNavigator.h"

#include "checkout/ConfirmOrderViewController.h"
#include "commodity/S_CommodityDetailVC.h"
#include "frame/AppDelegate.h"
#include "frame/MyShop_1_ViewController.h"
#include "orders/OrderDetailVC.h"
#include "platform/ui/navigation_controller.h"
#include "shop/RecommendCommodityViewController.h"
#include "storefront/SeeViewController.h"
#include "wallet/CouponsViewController.h"
#include "wallet/ExchangeRecordVC.h"
#include "wallet/ZorbViewController.h"

void ShellNavigator::install()
{
    Navigator::setShared(std::make_shared<ShellNavigator>());
}

Navigator::Page ShellNavigator::commodityDetail(const CommodityOpening& opening)
{
    auto page = std::make_shared<S_CommodityDetailVC>();
    page->setM_commodityId(opening.commodityId);
    page->setIsComeFromActivity(opening.fromActivity);
    // Optional inputs are set only when present; otherwise the page keeps its own values for them.
    if (opening.fromId)
        page->setM_fromid(*opening.fromId);
    if (opening.productFrom)
        page->setM_productfrom(*opening.productFrom);
    page->setCanNotBuy(opening.canNotBuy);
    page->setHasFinished(opening.hasFinished);
    return page;
}

Navigator::Page ShellNavigator::categoryCommodities(const std::shared_ptr<CategoryModel>& category)
{
    auto page = std::make_shared<RecommendCommodityViewController>();
    page->setM_categoryodel(category);
    return page;
}

Navigator::Page ShellNavigator::confirmOrderForCommodity(int skuId, int count, platform::Value commodity)
{
    auto order = std::make_shared<ConfirmOrderViewController>();
    // Type 0 marks a single-commodity order built from the SKU id, count and commodity value, set
    // before initCommodityInfo runs.
    order->setM_nType(0);
    order->setM_nColorAndSizeId(skuId);
    order->setM_numToBuy(count);
    order->setM_commInfo(std::move(commodity));
    order->initCommodityInfo();
    return order;
}

Navigator::Page ShellNavigator::confirmOrderForCart(std::int64_t totalFen, platform::Value lines)
{
    auto order = std::make_shared<ConfirmOrderViewController>();
    order->setM_nType(1);
    order->setM_shoppingcarTotalPrice(totalFen);
    order->setM_shoppingcartArr(std::move(lines));
    order->initCommodityInfo();
    return order;
}

Navigator::Page ShellNavigator::couponsForProducts(std::weak_ptr<CouponsSelectedDelegate> delegate, std::string productIds)
{
    auto coupons = std::make_shared<CouponsViewController>();
    coupons->delegate = std::move(delegate);
    // Limits the coupon list to the given product ids.
    coupons->m_isAccordingToProducts = true;
    coupons->m_strProductsId = std::move(productIds);
    return coupons;
}

Navigator::Page ShellNavigator::orderDetail(std::shared_ptr<OrderBaseModel> order)
{
    auto detail = std::make_shared<OrderDetailVC>();
    detail->orderModel = std::move(order);
    return detail;
}

Navigator::Page ShellNavigator::exchangeRecords(int typeDetail)
{
    auto records = std::make_shared<ExchangeRecordVC>();
    records->setTypeDetail(typeDetail);
    return records;
}

Navigator::Page ShellNavigator::zorbAccount()
{
    return std::make_shared<ZorbViewController>();
}

Navigator::Page ShellNavigator::guestStorefront()
{
    return std::make_shared<SeeViewController>();
}

Navigator::Page ShellNavigator::mainContainer()
{
    return std::make_shared<MyShop_1_ViewController>();
}

Navigator::Page ShellNavigator::lowest(const platform::NavigationController& nav, Landmark landmark)
{
    // Each landmark maps to one controller type; the first page of that type in the stack is
    // returned, or null when there is none.
    switch (landmark) {
    case Landmark::MainContainer:
        return nav.firstOfType<MyShop_1_ViewController>();
    case Landmark::CommodityDetail:
        return nav.firstOfType<S_CommodityDetailVC>();
    case Landmark::ZorbAccount:
        return nav.firstOfType<ZorbViewController>();
    }
    // Reached only for a Landmark value outside the three cases above.
    return nullptr;
}

void ShellNavigator::reLogin()
{
    // With no application delegate this does nothing.
    if (auto app = AppDelegate::sharedDelegate())
        app->reLogin();
}

std::optional<std::string> ShellNavigator::serverTime()
{
    // Without an application delegate there is no server time, and callers get nullopt.
    if (auto app = AppDelegate::sharedDelegate())
        return app->getDateFromServertime();
    return std::nullopt;
}
