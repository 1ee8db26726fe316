#pragma once

// The home page, first of the main container's five tab pages. For now a stand-in: an empty table under
// the container's bar. It is made with a first load pending; requestAds() starts that load once (and again
// after a pull-to-refresh asks for one). The storefront fills the page and its request chain.

#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <memory>

class MyShop_1_ViewController;

class xHomeView : public platform::View {
public:
    explicit xHomeView(const platform::Rect& frame)
        : View(frame)
        , m_tableView(std::make_shared<platform::TableView>(bounds()))
    {
        setBackgroundColor(platform::Color::clear());
        m_tableView->setBackgroundColor(platform::Color::clear());
        addSubview(m_tableView);
    }

    std::string className() const override { return "xHomeView"; }

    // The container the page pushes its screens on; held weakly.
    void setM_parentController(std::weak_ptr<MyShop_1_ViewController> parent) { m_parentController = std::move(parent); }
    std::shared_ptr<MyShop_1_ViewController> parentController() const { return m_parentController.lock(); }

    // Starts the pending load, if one is pending; otherwise nothing.
    void requestAds()
    {
        if (!m_loadPending)
            return;
        m_loadPending = false;
        ++m_loadsStarted;
    }
    // Loads started so far (the storefront's request chain begins here).
    int loadsStarted() const { return m_loadsStarted; }

    std::shared_ptr<platform::TableView> m_tableView;
    // The pull-to-refresh view of the current load, or none.
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;

private:
    std::weak_ptr<MyShop_1_ViewController> m_parentController;
    bool m_loadPending { true };
    int m_loadsStarted { 0 };
};
