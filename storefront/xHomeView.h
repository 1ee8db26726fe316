#pragma once

// The home page, first of the main container's five tab pages. For now a stand-in (see StorefrontTabPage).

#include "storefront/StorefrontTabPage.h"

class xHomeView : public StorefrontTabPage {
public:
    using StorefrontTabPage::StorefrontTabPage;

    std::string className() const override { return "xHomeView"; }

    void setM_parentController(std::weak_ptr<MyShop_1_ViewController> parent) { m_parentController = std::move(parent); }
};
