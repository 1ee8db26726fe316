/*
 * Supplies the page-specific parts of a paged record list: its title, its server action, a table
 * headed by a bar naming three columns, and striped three-column cells. typeDetail picks the
 * action, the column titles and the record keys together: 3 chooses the rebate details and every
 * other value the exchange records. Cells are built once with their labels and dividers and scaled
 * to the screen, then refilled from dataArray each time they are reused.
 */
#include "wallet/ExchangeRecordVC.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/screen.h"

#include <array>

using namespace platform;

namespace {

constexpr const char* kExchangeRecordsAction = "PayServer/ZorbPay/GainRebateToZorbRecord";
constexpr const char* kRebateDetailsAction = "PayServer/ZorbPay/GrainTransRecord";
constexpr double kRowHeight = 25;
constexpr double kHeaderHeight = 24;
// Cell columns are laid out on a 320-point base, about 106.7 points each, and scaled with the
// cell's content later; the header bar instead divides the real screen width by three.
constexpr double kColumn = 320.0 / 3;

constexpr std::array<const char*, 3> kRebateDetailTitles { "入帐时间", "订单编号", "金额（元）" };
constexpr std::array<const char*, 3> kExchangeTitles { "申请兑换时间", "金额（元）", "状态" };
constexpr std::array<const char*, 3> kRebateDetailKeys { "Trans_Time", "Business_Orderno", "Trans_Amount" };
constexpr std::array<const char*, 3> kExchangeKeys { "Add_time", "TransMoney", "IsSuccess" };

std::shared_ptr<Label> makeColumnLabel(const Rect& frame, const Color& colour)
{
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(colour);
    label->setFont(Font::systemFont(10));
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

}

// The labels and dividers are only created here; cellForRowAtIndexPath adds them to the content
// view when it makes a new cell.
ExchangeRecordCell::ExchangeRecordCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    const auto grey = colorFromHexString("9f9f9f");
    firstLabel = makeColumnLabel({ 0, 0, kColumn, kRowHeight }, grey);
    secondLabel = makeColumnLabel({ kColumn, 0, kColumn, kRowHeight }, grey);
    thirdLabel = makeColumnLabel({ 2 * kColumn, 0, kColumn, kRowHeight }, grey);
    // Two half-point dividers, at the first and second column boundaries (about 106.7 and 213.3
    // before scaling).
    for (double x : { kColumn, 2 * kColumn }) {
        auto line = std::make_shared<View>(Rect { x, 0, 0.5, kRowHeight });
        line->setBackgroundColor(theme::lightSeparator);
        lines.push_back(line);
    }
}

std::string ExchangeRecordVC::title() const
{
    // typeDetail 1 only changes the title; its action, titles and keys are the exchange ones, as
    // for 2.
    if (typeDetail == 1)
        return "交易明细";
    if (typeDetail == 2)
        return "兑换Kelva币记录";
    return "可用返利明细";
}

std::string ExchangeRecordVC::action() const
{
    return typeDetail == 3 ? kRebateDetailsAction : kExchangeRecordsAction;
}

std::shared_ptr<TableView> ExchangeRecordVC::makeTable(const Rect& frame)
{
    auto table = std::make_shared<TableView>(frame, TableViewStyle::Plain);
    table->setSeparatorColor(Color::clear());
    const double width = Screen::main().bounds().width;
    auto bar = std::make_shared<View>(Rect { 0, 0, width, kHeaderHeight });
    bar->setBackgroundColor(theme::accent);
    const auto& titles = typeDetail == 3 ? kRebateDetailTitles : kExchangeTitles;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto label = makeColumnLabel({ width / 3 * static_cast<double>(i), 0, width / 3, kHeaderHeight }, Color::white());
        label->setText(titles[i]);
        bar->addSubview(label);
    }
    table->setTableHeaderView(bar);
    return table;
}

// An empty page sets the flag that listHasEnded reports and tells the user that everything is
// shown; a non-empty page changes nothing here.
void ExchangeRecordVC::willAppend(const Array& list)
{
    if (list.empty()) {
        m_dataFinished_store = true;
        presentMessageAlert("已显示所有数据");
    }
}

double ExchangeRecordVC::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    // Scaled by the same factor as the cell's subviews, so a 25-point row matches its labels on
    // every screen.
    return kRowHeight * screenFactor();
}

std::shared_ptr<TableViewCell> ExchangeRecordVC::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ExchangeRecordCell>(tableView.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) {
        cell = std::make_shared<ExchangeRecordCell>(TableViewCellStyle::Default, "cell");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto content = cell->contentView();
        content->addSubview(cell->firstLabel);
        content->addSubview(cell->secondLabel);
        content->addSubview(cell->thirdLabel);
        for (auto& line : cell->lines)
            content->addSubview(line);
        // Scaling happens only when a cell is first built, because a reused cell already has
        // scaled subviews.
        scaleSubviewsForScreen(*content);
    }
    // Striping is set before the bounds check, so even a row past the data alternates: row 0 is
    // white, row 1 striped, row 2 white.
    cell->contentView()->setBackgroundColor(indexPath.row % 2 == 0 ? Color::white() : theme::stripeBackground);
    // A row beyond the held records returns the cell without touching its text.
    if (static_cast<std::size_t>(indexPath.row) >= dataArray.size())
        return cell;
    const auto& record = dataArray[static_cast<std::size_t>(indexPath.row)];
    const auto& keys = typeDetail == 3 ? kRebateDetailKeys : kExchangeKeys;
    // Each column shows the value stored under the matching key of the chosen triple, for example
    // Trans_Time, Business_Orderno and Trans_Amount for typeDetail 3.
    cell->firstLabel->setText(stringOrEmpty(record[keys[0]]));
    cell->secondLabel->setText(stringOrEmpty(record[keys[1]]));
    cell->thirdLabel->setText(stringOrEmpty(record[keys[2]]));
    return cell;
}
