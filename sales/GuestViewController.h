/*
 * Declares the customer row, which shows a name, a phone number and a two-line address, and the
 * customer list page, which is the data source and delegate of its table and the delegate of both
 * pull controls. The list keeps its rows, its next page index and the last tapped customer's id as
 * public fields. The pull awaiting an answer is held only weakly.
 */
#pragma once

// "客户管理": the shop's customers (the buyers of its orders), twenty at a time with pull-down refresh and
// pull-up paging; a row opens the customer's detail. Refusals are not shown; a transport failure is.

#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"

#include <cstdint>
#include <memory>
#include <string>

class ClientCell : public platform::TableViewCell {
public:
    ClientCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    std::shared_ptr<platform::Label> ClientName;
    std::shared_ptr<platform::Label> ClientPhone;
    std::shared_ptr<platform::Label> clientAddress;
};

class GuestViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate {
public:
    static constexpr std::int64_t kListTag = 1129;
    static constexpr const char* kListAction = "StoreServer/Store/GainCustomerList";
    static constexpr int kPageSize = 20;

    ~GuestViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Rows received so far, accumulated across pages in the order they arrived. Each row is read
    // for "consignee", "phoneNumber", "deliveryAddress" and "id".
    platform::Value clientArr { platform::Value::array() };
    // The next page to request, counting from 1. Once a short page has arrived it is 0, and footer
    // pulls then end without a request.
    std::int32_t _pageIndex { 1 };
    // The "id" of the last tapped row, which is also handed to the detail page.
    std::int64_t clientId { 0 };

    void sendClientListRequest();
    void refreshViewBeginRefreshing(platform::RefreshBaseView& refreshView) override;

    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError&) override;

    const std::shared_ptr<platform::TableView>& myTable() const { return m_myTable; }
    const std::shared_ptr<platform::View>& oneView() const { return m_oneView; }
    const std::shared_ptr<platform::RefreshHeaderView>& header() const { return m_header; }
    const std::shared_ptr<platform::RefreshFooterView>& footer() const { return m_footer; }

private:
    void showListOrEmpty();
    void endAnsweredPull();

    std::shared_ptr<platform::TableView> m_myTable;
    std::shared_ptr<platform::View> m_oneView;
    std::shared_ptr<platform::RefreshHeaderView> m_header;
    std::shared_ptr<platform::RefreshFooterView> m_footer;
    // The pull control whose request is in flight. It is held weakly and cleared once a reply or a
    // failure arrives.
    std::weak_ptr<platform::RefreshBaseView> m_refreshBaseView;
};
