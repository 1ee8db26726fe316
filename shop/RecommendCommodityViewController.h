#pragma once

// The seller shop's product list of one catalogue category. For now a stand-in: a base page titled with the
// category's name that keeps the category it was given; the seller shop fills it with the category's goods
// and filters.

#include "core/xBaseViewController.h"
#include "storefront/CategoryModel.h"

#include "platform/foundation/readings.h"

#include <cmath>

class RecommendCommodityViewController : public xBaseViewController {
public:
    std::string className() const override { return "RecommendCommodityViewController"; }

    // Keeps the category; the page lists its goods under its name.
    void setM_categoryodel(CategoryModel::Pointer model)
    {
        m_categoryodel = std::move(model);
        m_categoryId = m_categoryodel ? static_cast<int>(std::trunc(m_categoryodel->internalBaseClassIdentifier)) : 0;
        setTitleName(m_categoryodel ? platform::stringOrEmpty(m_categoryodel->name) : std::string());
    }

    CategoryModel::Pointer m_categoryodel;
    int m_categoryId { 0 };
};
