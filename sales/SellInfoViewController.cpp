/*
 * Shows one series handed over by the sales page: a graph in a white box near the top and, below
 * it, a table of the series' dates and values. viewDidLoad draws the graph and makes this page the
 * table's data source and delegate; the table then asks it for rows, cells and one header whose
 * second column name comes from the page title. The title also chooses the number format, so
 * sellInfoTitle must be set before the page loads.
 */
#include "sales/SellInfoViewController.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "sales/SalesGraph.h"

#include <cstdio>

using namespace platform;

namespace {

constexpr const char* kMoneyTitle = "全部成交金额";

}

SellInfoCell::SellInfoCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Color::white());
    // Uses the header's label positions in fixed points, while the header scales the same
    // positions by the screen factor.
    dateLabel = centredBlackLabel({ 20, 11, 134, 21 }, "", 17);
    numberLabel = centredBlackLabel({ 177, 11, 91, 21 }, "", 17);
    auto line = std::make_shared<View>(Rect { 0, 39.5, Screen::main().bounds().width, 0.5 });
    line->setBackgroundColor(theme::separator);
    contentView()->addSubview(dateLabel);
    contentView()->addSubview(numberLabel);
    contentView()->addSubview(line);
}

void SellInfoViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName(sellInfoTitle);
    double f = screenFactor();
    Rect screen = Screen::main().bounds();
    auto box = std::make_shared<View>(Rect { 10 * f, 72 * f, 300 * f, 130 * f });
    box->setBackgroundColor(Color::white());
    view()->addSubview(box);
    // The graph colour is the same whichever series is shown.
    addSalesGraph(*box, dataArr, datKeyArr, colorFromHexString("#de5765"));

    double top = 230 * f;
    // The table starts at 230*f and stops 10 points above the bottom of the screen.
    m_tableView = std::make_shared<TableView>(Rect { 10 * f, top, 300 * f, screen.height - 10 - top }, TableViewStyle::Plain);
    m_tableView->setSeparatorColor(Color::clear());
    m_tableView->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(m_tableView);
}

void SellInfoViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
}

std::string SellInfoViewController::valueText(const Value& value) const
{
    char text[64];
    // Only the exact turnover title gives two decimals, so 1234.5 shows as 1234.50; other titles
    // show integerValue's result as a whole number.
    if (sellInfoTitle == kMoneyTitle)
        std::snprintf(text, sizeof text, "%0.2f", doubleValue(value));
    else
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(integerValue(value)));
    return text;
}

int SellInfoViewController::numberOfRowsInSection(TableView&, int)
{
    // The shorter of the two lists sets the row count, so cellForRowAtIndexPath never indexes past
    // the end of either list.
    return static_cast<int>(std::min(dataArr.size(), datKeyArr.size()));
}

std::shared_ptr<TableViewCell> SellInfoViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell<SellInfoCell>("SellInfoCell");
    if (!cell)
        cell = std::make_shared<SellInfoCell>(TableViewCellStyle::Default, "SellInfoCell");
    auto row = static_cast<std::size_t>(indexPath.row);
    cell->dateLabel->setText(stringOrEmpty(datKeyArr[row]));
    cell->numberLabel->setText(valueText(dataArr[row]));
    return cell;
}

double SellInfoViewController::heightForHeaderInSection(TableView&, int)
{
    return 32 * screenFactor();
}

std::shared_ptr<View> SellInfoViewController::viewForHeaderInSection(TableView& table, int)
{
    double f = screenFactor();
    auto header = std::make_shared<View>(Rect { 0, 0, table.bounds().width, 32 * f });
    header->setBackgroundColor(Color::white());
    header->addSubview(centredBlackLabel({ 20 * f, 11 * f, 134 * f, 21 * f }, "日期", 13));
    std::string column = sellInfoTitle;
    // Replaces the first "全部" with "每日", so "全部成交金额" becomes "每日成交金额"; a title without "全部" is
    // used unchanged.
    if (auto at = column.find("全部"); at != std::string::npos)
        column.replace(at, std::string("全部").size(), "每日");
    header->addSubview(centredBlackLabel({ 177 * f, 11 * f, 91 * f, 21 * f }, column, 13));
    return header;
}
