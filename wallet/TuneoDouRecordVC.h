#pragma once

// "Tuneo豆明细": every movement of the owner's partner beans (time, kind, order number, quantity) in four
// columns under a pink column-title strip, rows striped white and "f2f2f3". The server sends the whole
// list at once: it is fetched when the page loads and again by a pull-up while the rows held fill whole
// pages of 20 (otherwise the pull-up only says that everything is shown). A tap on a row opens the order
// detail of its order; a row without an order number opens nothing. Refusals are silent; a transport
// failure says so and keeps the rows. The page's request and footer end with it.

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "wallet/ZorbRecordsPage.h"

#include <array>
#include <memory>

// One movement in the four columns, with the thin column lines between them.
class TuneoDouRecordCell : public platform::TableViewCell {
public:
    TuneoDouRecordCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<platform::Label> firstLabel;
    std::shared_ptr<platform::Label> secondLabel;
    std::shared_ptr<platform::Label> thirdLabel;
    std::shared_ptr<platform::Label> fourthLabel;
    std::array<std::shared_ptr<platform::View>, 3> lines;
};

class TuneoDouRecordVC : public ZorbRecordsPage {
public:
    static constexpr const char* kRecordsAction = "TuneoDouServer/TuneoDou/GetDetail";

    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

protected:
    std::string title() const override { return "Tuneo豆明细"; }
    std::string action() const override { return kRecordsAction; }
    std::shared_ptr<platform::TableView> makeTable(const platform::Rect& frame) override;
    bool pagedOnServer() const override { return false; }

private:
    // The column-title strip over the rows.
    static std::shared_ptr<platform::View> createHeader();
};
