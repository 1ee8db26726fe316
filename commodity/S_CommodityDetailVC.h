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

    // Where the page was opened from: an activity's goods are bought with the activity's terms; the
    // from-id and the origin ("bkactive", "ztactive", "qgactive") travel with the order.
    bool isComeFromActivity { false };
    void setIsComeFromActivity(bool on) { isComeFromActivity = on; }
    std::string m_fromid;
    void setM_fromid(std::string fromId) { m_fromid = std::move(fromId); }
    std::string m_productfrom;
    void setM_productfrom(std::string origin) { m_productfrom = std::move(origin); }
    // A flash sale that is not running (or is over) cannot be bought; one with no stock left is finished.
    bool canNotBuy { false };
    void setCanNotBuy(bool on) { canNotBuy = on; }
    bool hasFinished { false };
    void setHasFinished(bool on) { hasFinished = on; }
};
