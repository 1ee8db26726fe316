#pragma once

// What the storefront's list views share (the home tab, the category tab, the search overlay): a view that
// feeds and steers its own table, answers its pull controls and keeps one server request. A view cannot
// hand out weak references to itself while it is being made, so it becomes the delegate of its table and
// controls once it is placed in a view (or first sends). Going away frees the controls and cancels the
// request without a callback.

#include "core/NetWebServiceRequestDelegate.h"
#include "core/RequestSlot.h"

#include "platform/foundation/value.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <memory>
#include <vector>

class StorefrontListView
    : public platform::View
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate
    , public NetWebServiceRequestDelegate {
public:
    ~StorefrontListView() override;

    const NetWebServiceRequest::Pointer& runningRequest() const { return m_requests.runningRequest(); }

    void didMoveToSuperview() override;

protected:
    explicit StorefrontListView(const platform::Rect& frame);

    // Gives the view the storefront's grey ground and adds a grouped table without separators, as wide as
    // the screen and as high as the view.
    std::shared_ptr<platform::TableView> addGroupedTable();
    // The table and the pull controls this view answers.
    void attach(std::shared_ptr<platform::TableView> table, std::vector<std::shared_ptr<platform::RefreshBaseView>> controls);
    // Becomes their delegate (once).
    virtual void wire();
    // Cancels the running request and sends this one with the tag and this view as its delegate.
    void sendRequest(const char* path, const platform::Value& parameters, std::int64_t tag);

    RequestSlot m_requests;

private:
    std::weak_ptr<platform::TableView> m_table;
    std::vector<std::shared_ptr<platform::RefreshBaseView>> m_controls;
    bool m_wired { false };
};
