/*
 * Declares the single-address page. It is a two-section table over m_dictInfo, which its opener
 * sets before the page loads. The page acts as ShippingAddrDelegate so that the editor it pushes
 * can return the changed record. Two request tags tell the delete reply from the set-default
 * reply, and sendRequest builds both requests from the same record.
 */
#pragma once

// One address: its receiver, phone, postcode, region and street, with "修改" (the editor), "设成默认收货地址"
// and "删除收货地址" (deleted at once). The page shows the record it was given and never fetches it.

#include "checkout/ShippingAddress.h"
#include "checkout/CheckoutPage.h"
#include "platform/ui/table_view.h"

class DetailShippingAddrVC
    : public CheckoutPage
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public ShippingAddrDelegate {
public:
    // netRequestFinished compares a reply's tag against these two values; only kCancelBookTag also
    // reports the address as deleted.
    static constexpr std::int64_t kCancelBookTag = 2514;
    static constexpr std::int64_t kSettingDefaultBookTag = 2515;

    platform::Value m_dictInfo;

    void viewDidLoad() override;

    void ModityReceiveAddr(const platform::Value& record) override;
    void editAddress();
    void deleteAddress();
    void setDefault();

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    // Five field rows come first, then the single delete row. The 20-point header is the gap
    // before that row.
    int numberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 5 : 1; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int section) override { return section == 1 ? 20 : 0; }

    void netRequestFinished(NetWebServiceRequest& request, const std::string& info, const std::string& text) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }

private:
    void sendRequest(const char* action, std::int64_t tag);
    std::shared_ptr<platform::TableView> m_tableView;
};
