/*
 * Builds the rebated-goods page: a table with a grey 10-point header, above a button bar of fixed
 * height. The table must exist before addFooterView runs, because the bar is placed at the table's
 * bottom edge.
 */
#include "sales/SellerHaveRebateVC.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/button.h"
#include "sales/SellerHaveRebateCell.h"

using namespace platform;

namespace {

constexpr Color kGrey234 = Color::rgb255(234, 234, 234);
// The bars above the page (64) and the button bar below the list (55).
constexpr double kTopBars = 64;
constexpr double kFooterHeight = 55;

}

void SellerHaveRebateVC::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setTitle("已返利");
    loadData();
    // Must run before addFooterView, which reads the table's frame.
    creatTableView();
    addFooterView();
}

void SellerHaveRebateVC::creatTableView()
{
    Rect bounds = view()->bounds();
    // Leaves room for the bars above the page and the 55-point bar below the list, so the bar fits
    // inside the view.
    tableView = std::make_shared<TableView>(Rect { 0, 0, bounds.width, bounds.height - kFooterHeight - kTopBars },
        TableViewStyle::Plain);
    tableView->setBackgroundColor(kGrey234);
    tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto header = std::make_shared<View>(Rect { 0, 0, bounds.width, 10 });
    header->setBackgroundColor(kGrey234);
    tableView->setTableHeaderView(header);
    // 93 points, the height the cell's own layout fills.
    tableView->setRowHeight(SellerHaveRebateCell::cellHeight);
    tableView->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    tableView->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(tableView);
}

void SellerHaveRebateVC::addFooterView()
{
    double width = view()->bounds().width;
    auto bar = std::make_shared<View>(Rect { 0, tableView->frame().maxY(), width, kFooterHeight });
    bar->setBackgroundColor(kGrey234);
    // Inset 20 points from each side, with 10 points above and 10 below it inside the 55-point
    // bar.
    bankCardButton = std::make_shared<Button>(Rect { 20, 10, width - 40, 35 });
    bankCardButton->setBackgroundColor(theme::accent);
    bankCardButton->setTitle("银行卡信息");
    bar->addSubview(bankCardButton);
    view()->addSubview(bar);
}

std::shared_ptr<TableViewCell> SellerHaveRebateVC::cellForRowAtIndexPath(TableView& table, const IndexPath&)
{
    // The index is unused, so every row shows the same sample content; two sections of one row
    // each give two rows.
    return SellerHaveRebateCell::sellerHaveRebateCellWithTableView(table);
}
