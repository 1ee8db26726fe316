#pragma once

// The confirm-order page, which the commodity detail page (one commodity, type 0) and the shopping cart
// (the chosen cart lines, type 1) fill and push. For now a stand-in: a base page titled "确认订单" that
// keeps its inputs and shows the goods total it was given; the checkout fills in addresses, deductions,
// payment and the order itself.
//
// Amounts are whole fen: m_shoppingcarTotalPrice is the cart's goods total without postage.

#include "core/Money.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/value.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

class ConfirmOrderViewController : public xBaseViewController {
public:
    std::string className() const override { return "ConfirmOrderViewController"; }

    // 0: the single commodity of m_commInfo; 1: the cart lines of m_shoppingcartArr.
    int m_nType { 0 };
    void setM_nType(int type) { m_nType = type; }
    // The chosen option id of the single commodity, 0 without options.
    int m_nColorAndSizeId { 0 };
    void setM_nColorAndSizeId(int skuId) { m_nColorAndSizeId = skuId; }
    int m_numToBuy { 1 };
    void setM_numToBuy(int count) { m_numToBuy = count; }
    // A list whose first element is the commodity detail reply's `Data`.
    platform::Value m_commInfo;
    void setM_commInfo(platform::Value info) { m_commInfo = std::move(info); }
    std::int64_t m_shoppingcarTotalPrice { 0 };
    void setM_shoppingcarTotalPrice(std::int64_t fen) { m_shoppingcarTotalPrice = fen; }
    // The cart row dictionaries to order, each with its "Gifts".
    platform::Value m_shoppingcartArr;
    void setM_shoppingcartArr(platform::Value rows) { m_shoppingcartArr = std::move(rows); }

    // Takes the goods from the inputs and works out the total shown (goods and postage).
    void initCommodityInfo()
    {
        m_total = 0;
        if (m_nType == 0) {
            if (!m_commInfo.isArray() || m_commInfo.size() == 0)
                return;
            const auto& info = m_commInfo[0];
            std::int64_t unitPrice = unitPriceOf(info);
            m_total = unitPrice * m_numToBuy + money::fenFromValue(info["Postage"]);
            return;
        }
        // The postage of each warehouse is the largest among its lines.
        std::map<std::string, std::int64_t> postage;
        if (m_shoppingcartArr.isArray()) {
            for (const auto& line : m_shoppingcartArr.asArray()) {
                auto& most = postage[platform::stringOrEmpty(line["warehouse_id"])];
                most = std::max(most, money::fenFromValue(line["postage"]));
            }
        }
        m_total = m_shoppingcarTotalPrice;
        for (const auto& [warehouse, amount] : postage)
            m_total += amount;
    }

    std::int64_t shownTotal() const { return m_total; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("确认订单");
        double width = platform::Screen::main().bounds().width;
        auto total = std::make_shared<platform::Label>(platform::Rect { 15, 80, width - 30, 30 });
        total->setText("实付款: ¥" + money::yuanText(m_total));
        total->setFont(platform::Font::systemFont(15));
        view()->addSubview(total);
        auto lines = std::make_shared<platform::Label>(platform::Rect { 15, 112, width - 30, 20 });
        std::size_t count = m_nType == 0 ? 1 : (m_shoppingcartArr.isArray() ? m_shoppingcartArr.size() : 0);
        lines->setText(platform::format("共%d种商品", static_cast<int>(count)));
        lines->setFont(platform::Font::systemFont(13));
        view()->addSubview(lines);
    }

private:
    // The chosen option's "Price", or "SellPrice" without an option.
    std::int64_t unitPriceOf(const platform::Value& info) const
    {
        if (m_nColorAndSizeId == 0)
            return money::fenFromValue(info["SellPrice"]);
        const auto& skus = info["Skus"];
        if (skus.isArray()) {
            for (const auto& sku : skus.asArray()) {
                if (platform::stringOrEmpty(sku["Id"]) == std::to_string(m_nColorAndSizeId))
                    return money::fenFromValue(sku["Price"]);
            }
        }
        return 0;
    }

    std::int64_t m_total { 0 };
};
