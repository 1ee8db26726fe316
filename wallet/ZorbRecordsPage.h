#pragma once

// What the wallet's records lists share: a table from y 64 to the bottom with a pull-up footer,
// records fetched 20 a page and appended, the next page asked for only while the records held fill
// whole pages. The kind of list (`typeDetail`, set before the page loads) chooses title, request and
// columns in the derived page. A list the server always sends whole (pagedOnServer() false) sends no
// page fields and each reply replaces the records. Refusals are silent; a transport failure keeps the
// records, so the next pull asks for the same page.

#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"

#include <vector>

class ZorbRecordsPage
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate {
public:
    static constexpr std::int64_t kRecordsTag = 2018;
    static constexpr int kPageSize = 20;

    ~ZorbRecordsPage() override;

    int typeDetail { 0 };
    void setTypeDetail(int type) { typeDetail = type; }

    void viewDidLoad() override;
    // Sends the page request (the login name does not enter it).
    void sendRechargeRecords(const std::string& loginName, int pageIndex, int pageSize);
    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;
    void clearRequest();

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataArray.size()); }

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::vector<platform::Value>& records() const { return dataArray; }
    const std::shared_ptr<platform::TableView>& table() const { return detailTable; }
    const std::shared_ptr<platform::RefreshFooterView>& refreshFooter() const { return footer; }

protected:
    virtual std::string title() const = 0;
    virtual std::string action() const = 0;
    // The fields between "token" and "pageindex".
    virtual void addKindFields(platform::Value&) const { }
    virtual std::shared_ptr<platform::TableView> makeTable(const platform::Rect& frame) = 0;
    // Asked when the records held fill whole pages: true when the list is known to have ended.
    virtual bool listHasEnded() const { return false; }
    // A 1000 reply's list, before it is appended.
    virtual void willAppend(const platform::Array&) { }
    // False for a list that the server sends whole every time: no "pageindex" and "pagesize" go out
    // and a reply replaces the records held.
    virtual bool pagedOnServer() const { return true; }

    std::vector<platform::Value> dataArray;
    std::shared_ptr<platform::TableView> detailTable;
    std::shared_ptr<platform::RefreshFooterView> footer;

private:
    void endRefreshing();
    std::weak_ptr<platform::RefreshBaseView> refreshBaseView;
};
