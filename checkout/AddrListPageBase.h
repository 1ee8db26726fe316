#pragma once

// What the address book and the address choice page share: the grey content area under the title bar
// with a clear table of address rows, the list of address records in the server's order (m_AddrListArr),
// fetched again with "StoreServer/Store/GainBook" each time the page is about to appear, and the reply
// conventions of the address pages (1009 renews the session quietly, a refusal shows the server's
// message, a transport failure "您的网络好像不太给力哦～").

#include "checkout/CheckoutPage.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"

#include <memory>
#include <string>

class AddrListPageBase
    : public CheckoutPage
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    static constexpr std::int64_t kGainBookTag = 2514;
    static constexpr const char* kGainBookAction = "StoreServer/Store/GainBook";

    void viewWillAppear(bool animated) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& info, const std::string& text) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }
    const platform::Value& addresses() const { return m_AddrListArr; }

protected:
    // The content area and the table, `bottomSpace` points shorter than the area.
    void buildTable(double bottomSpace);
    // A request of the page with the session token first.
    void sendAddressRequest(const char* action, std::int64_t tag, platform::Value params = platform::Value::object());
    // A GainBook reply whose Data is a list.
    virtual void addressesLoaded(const platform::Value& list) = 0;
    // Other successful replies.
    virtual void replySucceeded(std::int64_t, const platform::Value&) { }

    platform::Value m_AddrListArr { platform::Value::array() };
    std::shared_ptr<platform::TableView> m_tableView;
};
