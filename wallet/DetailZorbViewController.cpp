/*
 * Supplies the kind-specific parts of a ZorbRecordsPage: the title, the action, the changetype
 * field, the table and the row cell. typeDetail picks both the field and the sign: 2 sends
 * changetype "1" and shows "+ ", and any other value sends "2" and shows "- ". Only 1 and 2 get a
 * title. Each cell makes its three labels in its constructor; cellForRowAtIndexPath adds and
 * scales them once, when the cell is new.
 */
#include "wallet/DetailZorbViewController.h"

#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"

using namespace platform;

namespace {

constexpr const char* kRecordsAction = "PayServer/ZorbPay/GainRechargeOrConsumptionRecords";
constexpr double kRowHeight = 60;

std::shared_ptr<Label> makeLabel(const Rect& frame, const char* colour, double size)
{
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(colorFromHexString(colour));
    label->setFont(Font::systemFont(size));
    label->setTextAlignment(TextAlignment::Left);
    return label;
}

}

DetailZorbTableViewCell::DetailZorbTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    // The two lines sit a few points higher than the design's 12 and 37, so that the time stays inside the
    // 60-point row instead of running into the separator.
    orderLabel = makeLabel({ 12, 8, 150, 25 }, "4a4a4a", 14);
    timelabel = makeLabel({ 12, 32, 150, 25 }, "979797", 14);
    // The price label spans the whole 60-point row at x 245, before scaling, and its font is
    // larger than the two left lines.
    priceLabel = makeLabel({ 245, 0, 100, 60 }, "fe4055", 18);
}

std::string DetailZorbViewController::title() const
{
    if (typeDetail == 1)
        return "交易明细";
    if (typeDetail == 2)
        return "充值记录";
    // Any typeDetail other than 1 or 2 gets an empty title.
    return {};
}

std::string DetailZorbViewController::action() const
{
    return kRecordsAction;
}

void DetailZorbViewController::addKindFields(Value& fields) const
{
    // The server's codes are the reverse of typeDetail: recharge records (2) ask for changetype
    // "1".
    fields.set("changetype", typeDetail == 2 ? "1" : "2");
}

std::shared_ptr<TableView> DetailZorbViewController::makeTable(const Rect& frame)
{
    return std::make_shared<TableView>(frame, TableViewStyle::Plain);
}

double DetailZorbViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight * screenFactor();
}

std::shared_ptr<TableViewCell> DetailZorbViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<DetailZorbTableViewCell>(tableView.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) {
        cell = std::make_shared<DetailZorbTableViewCell>(TableViewCellStyle::Default, "cell");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto content = cell->contentView();
        content->addSubview(cell->orderLabel);
        content->addSubview(cell->timelabel);
        content->addSubview(cell->priceLabel);
        // Scaling happens only for new cells, so reused cells are never scaled twice.
        scaleSubviewsForScreen(*content);
    }
    // A row past the list returns the cell with whatever texts it last held.
    if (static_cast<std::size_t>(indexPath.row) >= dataArray.size())
        return cell;
    const auto& record = dataArray[static_cast<std::size_t>(indexPath.row)];
    // A reused row must not keep the time of the record it showed before.
    cell->timelabel->setText(stringOrEmpty(record["Create_time"]));
    // A recharge record with Trans_Money "50" shows "+ 50"; the amount text is not reformatted.
    cell->priceLabel->setText((typeDetail == 2 ? "+ " : "- ") + stringOrEmpty(record["Trans_Money"]));
    cell->orderLabel->setText(stringOrEmpty(record["Title"]));
    return cell;
}
