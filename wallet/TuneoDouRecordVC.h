#pragma once

// "Tuneo豆明细": every movement of the owner's partner beans (time, kind, order number, quantity) in four
// columns under a pink column-title strip, rows striped white and "f2f2f3". The server sends the whole
// list at once: it is fetched when the page loads and again by a pull-up while the rows held fill whole
// pages of 20 (otherwise the pull-up only says that everything is shown). A tap on a row opens the order
// detail of its order; a row without an order number opens nothing. Refusals are silent; a transport
// failure says so and keeps the rows. The page's request and footer end with it.

#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

#include <array>
#include <memory>
#include <vector>

// One movement in the four columns, with the thin column lines between them.
class TuneoDouRecordCell : public platform::TableViewCell {
public:
    TuneoDouRecordCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "TuneoDouRecordCell"; }

    std::shared_ptr<platform::Label> firstLabel;
    std::shared_ptr<platform::Label> secondLabel;
    std::shared_ptr<platform::Label> thirdLabel;
    std::shared_ptr<platform::Label> fourthLabel;
    std::array<std::shared_ptr<platform::View>, 3> lines;
};

class TuneoDouRecordVC
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::RefreshBaseViewDelegate {
public:
    static constexpr std::int64_t kRecordsTag = 2018;
    static constexpr const char* kRecordsAction = "TuneoDouServer/TuneoDou/GetDetail";
    static constexpr std::size_t kPageSize = 20;

    ~TuneoDouRecordVC() override;
    std::string className() const override { return "TuneoDouRecordVC"; }

    void viewDidLoad() override;
    void createBody();
    void createHeader();

    // Asks for the whole list; the server takes neither page index nor size.
    void sendRechargeRecords(const std::string& loginName, int pageIndex, int pageSize);
    void refreshViewBeginRefreshing(platform::RefreshBaseView& control) override;
    void clearRequest() { cancelRequest(); }

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // The movements as the last list reply gave them.
    std::vector<platform::Value> dataArray;
    std::shared_ptr<platform::TableView> detailTable;
    std::shared_ptr<platform::RefreshFooterView> footer;

private:
    void endRefreshing();
    // The control that started the load under way, if any.
    std::weak_ptr<platform::RefreshBaseView> refreshBaseView;
};
