#pragma once

// What the storefront's two tab pages (home and categories) share while they are stand-ins: an empty table
// under the main container's bar, made with a first load pending that requestAds() starts once (and again
// after a pull-to-refresh asks for one). The storefront fills the pages and their request chains.

#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <memory>

class MyShop_1_ViewController;

class StorefrontTabPage : public platform::View {
public:
    explicit StorefrontTabPage(const platform::Rect& frame)
        : View(frame)
        , m_tableView(std::make_shared<platform::TableView>(bounds()))
    {
        setBackgroundColor(platform::Color::clear());
        m_tableView->setBackgroundColor(platform::Color::clear());
        addSubview(m_tableView);
    }

    std::shared_ptr<MyShop_1_ViewController> parentController() const { return m_parentController.lock(); }

    // Starts the pending load, if one is pending; otherwise nothing.
    void requestAds()
    {
        if (!m_loadPending)
            return;
        m_loadPending = false;
        ++m_loadsStarted;
    }
    // Loads started so far (the request chain begins here).
    int loadsStarted() const { return m_loadsStarted; }

    std::shared_ptr<platform::TableView> m_tableView;
    // The pull-to-refresh view of the current load, or none.
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;

protected:
    // The container the page pushes its screens on; held weakly.
    std::weak_ptr<MyShop_1_ViewController> m_parentController;

private:
    bool m_loadPending { true };
    int m_loadsStarted { 0 };
};
