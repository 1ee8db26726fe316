#pragma once

// The owner's store page, third of the main container's tab pages. For now a stand-in: an empty table of
// goods. It is made with a reload pending, which requestMyStore() starts once; the seller-shop issue
// fills the page, its header (logo and name, refreshed by updateHeadIcon()) and its own progress
// indicator (hidden by hideHUD()). It calls the container's editMyStore() and getShareData().

#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <memory>

class MyShop_1_ViewController;

class xStoreView : public platform::View {
public:
    explicit xStoreView(const platform::Rect& frame)
        : View(frame)
        , myTable(std::make_shared<platform::TableView>(bounds()))
    {
        setBackgroundColor(platform::Color::clear());
        myTable->setBackgroundColor(platform::Color::clear());
        addSubview(myTable);
    }

    std::string className() const override { return "xStoreView"; }

    void setParentController(std::weak_ptr<MyShop_1_ViewController> parent) { m_parentController = std::move(parent); }
    std::shared_ptr<MyShop_1_ViewController> parentController() const { return m_parentController.lock(); }

    // Requests the first page of the shop's goods when a reload is pending; otherwise nothing.
    void requestMyStore()
    {
        if (!m_reloadPending)
            return;
        m_reloadPending = false;
        m_pageIndex = 1;
        ++m_loadsStarted;
    }
    int loadsStarted() const { return m_loadsStarted; }

    // Hides the page's own progress indicator; nothing when none is shown.
    void hideHUD() { ++m_hideHUDCalls; }
    int hideHUDCalls() const { return m_hideHUDCalls; }

    // Refreshes the header's logo and shop name from the session store.
    void updateHeadIcon() { ++m_headIconUpdates; }
    int headIconUpdates() const { return m_headIconUpdates; }

    std::shared_ptr<platform::TableView> myTable;
    std::shared_ptr<platform::RefreshBaseView> refreshBaseView;

private:
    std::weak_ptr<MyShop_1_ViewController> m_parentController;
    bool m_reloadPending { true };
    int m_pageIndex { 1 };
    int m_loadsStarted { 0 };
    int m_hideHUDCalls { 0 };
    int m_headIconUpdates { 0 };
};
