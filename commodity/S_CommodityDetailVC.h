#pragma once

// The commodity detail page. For now it only holds its inputs, set before it is shown.

#include "platform/ui/view_controller.h"

#include <string>

class S_CommodityDetailVC : public platform::ViewController {
public:
    // The id of the commodity the page shows.
    std::string m_commodityId;
    void setM_commodityId(std::string commodityId) { m_commodityId = std::move(commodityId); }

    // True when the page was presented in a navigation stack of its own: its back button dismisses it
    // instead of popping it.
    bool isDismiss { false };
};
