#pragma once

// The categories page, second of the main container's five tab pages. For now a stand-in (see
// StorefrontTabPage).

#include "storefront/StorefrontTabPage.h"

class xCategoryView : public StorefrontTabPage {
public:
    using StorefrontTabPage::StorefrontTabPage;

    std::string className() const override { return "xCategoryView"; }

    void setParentController(std::weak_ptr<MyShop_1_ViewController> parent) { m_parentController = std::move(parent); }
};
