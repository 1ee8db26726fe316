#pragma once

// The activity product list. For now a stand-in holding its inputs under the activity's name; the
// storefront fills the list, which the page loads itself.

#include "core/xBaseViewController.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/value.h"

#include <string>

class HotViewController : public xBaseViewController {
public:
    std::string className() const override { return "HotViewController"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName(platform::stringOrEmpty(m_activityName));
    }

    void setM_activityShareUrl(std::string url) { m_activityShareUrl = std::move(url); }
    void setM_activityName(platform::Value name) { m_activityName = std::move(name); }
    void setM_activityId(std::string id) { m_activityId = std::move(id); }
    void setHeaderUrl(std::string url) { headerUrl = std::move(url); }
    void setM_type(std::string type) { m_type = std::move(type); }

    std::string m_activityShareUrl;
    platform::Value m_activityName;     // as the start picture's reply gave it
    std::string m_activityId;
    std::string headerUrl;
    std::string m_type;
};
