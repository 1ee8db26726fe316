/*
 * Supplies the table, cells and taps of the bean-record page to ZorbRecordsPage, which holds the
 * rows in dataArray. kColumns gives each column its title, x position, width and the reply key
 * whose text fills it. Cell labels are filled by index, so the order in kColumns is the order on
 * screen. Header and cells are laid out in 320-point design units and then scaled by
 * scaleSubviewsForScreen, while row and strip heights use screenFactor. A tap on a row that has an
 * order number pushes that order's detail.
 */
#include "wallet/TuneoDouRecordVC.h"

#include "core/OrderBaseModel.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "orders/OrderDetailVC.h"
#include "platform/foundation/readings.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

#include <utility>

using namespace platform;

namespace {

// Rows and the title strip, in the 320-point design; both grow with the screen factor.
constexpr double kRowHeight = 25;
constexpr double kColumnFontSize = 10;
constexpr const char* kRowTextColour = "9f9f9f";

struct Column {
    const char* title;
    const char* key;
    double x;
    double width;
};
// The widths 84 + 41 + 125 + 70 add up to the 320-point design width, and each x is the sum of the
// widths before it.
constexpr std::array<Column, 4> kColumns { {
    { "时间", "CreatedDateTime", 0, 84 },
    { "类型", "Type", 84, 41 },
    { "订单编号", "OrderNo", 125, 125 },
    { "状态", "TuneoDouQuantity", 250, 70 },
} };

std::shared_ptr<Label> columnLabel(const Column& column, const Color& colour)
{
    // Frames are in design points; callers scale the finished view.
    auto label = std::make_shared<Label>(Rect { column.x, 0, column.width, kRowHeight });
    label->setBackgroundColor(Color::clear());
    label->setTextColor(colour);
    label->setFont(Font::systemFont(kColumnFontSize));
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

}

TuneoDouRecordCell::TuneoDouRecordCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    const auto grey = colorFromHexString(kRowTextColour);
    firstLabel = columnLabel(kColumns[0], grey);
    secondLabel = columnLabel(kColumns[1], grey);
    thirdLabel = columnLabel(kColumns[2], grey);
    fourthLabel = columnLabel(kColumns[3], grey);
    auto content = contentView();
    for (auto& label : { firstLabel, secondLabel, thirdLabel, fourthLabel })
        content->addSubview(label);
    // The three lines sit at the left edges of columns 1 to 3 (x 84, 125 and 250), each half a
    // point wide.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = std::make_shared<View>(Rect { kColumns[i + 1].x, 0, 0.5, kRowHeight });
        lines[i]->setBackgroundColor(theme::lightSeparator);
        content->addSubview(lines[i]);
    }
    // Scaling runs once, here in the constructor, after the labels and lines are added. A reused
    // cell is therefore never scaled twice.
    scaleSubviewsForScreen(*content);
}

std::shared_ptr<TableView> TuneoDouRecordVC::makeTable(const Rect& frame)
{
    auto table = std::make_shared<TableView>(frame, TableViewStyle::Plain);
    table->setSeparatorColor(Color::clear());
    table->setTableHeaderView(createHeader());
    return table;
}

std::shared_ptr<View> TuneoDouRecordVC::createHeader()
{
    // The strip's height is already scaled here, while its labels, in design points, are scaled by
    // the call below.
    auto strip = std::make_shared<View>(Rect { 0, 0, Screen::main().bounds().width, kRowHeight * screenFactor() });
    strip->setBackgroundColor(theme::accent);
    for (const auto& column : kColumns) {
        auto title = columnLabel(column, Color::white());
        title->setText(column.title);
        strip->addSubview(title);
    }
    scaleSubviewsForScreen(*strip);
    return strip;
}

double TuneoDouRecordVC::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    // This matches the header strip's scaled height.
    return kRowHeight * screenFactor();
}

std::shared_ptr<TableViewCell> TuneoDouRecordVC::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // A dequeued cell that is not a TuneoDouRecordCell is replaced by a new one.
    auto cell = std::dynamic_pointer_cast<TuneoDouRecordCell>(tableView.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) {
        cell = std::make_shared<TuneoDouRecordCell>(TableViewCellStyle::Default, "cell");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    // Set on every use, so a reused cell never keeps its previous stripe.
    cell->contentView()->setBackgroundColor(indexPath.row % 2 == 0 ? Color::white() : theme::stripeBackground);
    const auto row = static_cast<std::size_t>(indexPath.row);
    static const Value none;
    // A row past the end of dataArray reads from an empty value, so no index goes out of range.
    const Value& movement = row < dataArray.size() ? dataArray[row] : none;
    std::array labels { cell->firstLabel, cell->secondLabel, cell->thirdLabel, cell->fourthLabel };
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setText(stringOrEmpty(movement[kColumns[i].key]));
    return cell;
}

void TuneoDouRecordVC::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= dataArray.size())
        return;
    // The row is read through a const reference, so only the const operator[] is used, as in
    // cellForRowAtIndexPath.
    auto orderNo = stringOrEmpty(std::as_const(dataArray[row])["OrderNo"]);
    // A movement without an order (a gift of beans, say) has no detail to show.
    if (orderNo.empty())
        return;
    // No push happens unless a navigation controller is returned with this page on top.
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto detail = std::make_shared<OrderDetailVC>();
    // The detail page gets a model built from the order number alone.
    detail->orderModel = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", orderNo } }));
    nav->pushViewController(detail, true);
}
