/*
 * Shows the shop ranking held in rankArr as a one-section table with a two-column header ("排名",
 * "店铺") and up to kMaxRows rows of rank and shop name. rankArr is filled from outside; the count,
 * the rows and the tap handler all read it again on each call. A tap opens the entry's "storeurl"
 * in the system browser only when isWebAddress accepts it. The rows draw their own hairlines, so
 * the table's separators are turned off.
 */
#include "sales/RankViewController.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/WebAddress.h"
#include "platform/foundation/readings.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "sales/SalesGraph.h"

#include <algorithm>

using namespace platform;

namespace {

// A separator-coloured view at the given frame, used for the rows' hairlines.
std::shared_ptr<View> greyLine(const Rect& frame)
{
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(theme::separator);
    return line;
}

}

RankViewCell::RankViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // The columns take the main screen's width, not the cell's, and split at x 80: the rank sits
    // in 1..81 and the shop name from 85 to the right edge.
    double W = Screen::main().bounds().width;
    rankNum = centredBlackLabel({ 1, 6, 80, 21 }, "", 17);
    storeName = centredBlackLabel({ 85, 6, W - 85, 21 }, "", 13);
    // In a 32-high row, each row draws its own bottom line (y 31.5) and the column divider (x 80).
    // This top line is shown only on row 0, so adjacent rows share a single line.
    firstCellGap = greyLine({ 0, 0.5, W, 0.5 });
    contentView()->addSubview(rankNum);
    contentView()->addSubview(storeName);
    contentView()->addSubview(greyLine({ 0, 31.5, W, 0.5 }));
    contentView()->addSubview(greyLine({ 80, 0, 0.5, 32 }));
    contentView()->addSubview(firstCellGap);
}

void RankViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("Top 100");
    Rect screen = Screen::main().bounds();
    // Fills the screen below the top area.
    m_tableView = std::make_shared<TableView>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight },
        TableViewStyle::Plain);
    m_tableView->setSeparatorColor(Color::clear());
    m_tableView->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(m_tableView);
}

void RankViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
}

int RankViewController::numberOfRowsInSection(TableView&, int)
{
    // Zero rows when rankArr is not an array; otherwise its size capped at kMaxRows, e.g. 150
    // entries give 100 rows and 40 give 40.
    return static_cast<int>(std::min<std::size_t>(rankArr.isArray() ? rankArr.size() : 0, kMaxRows));
}

std::shared_ptr<TableViewCell> RankViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell<RankViewCell>("RankViewCell");
    if (!cell)
        cell = std::make_shared<RankViewCell>(TableViewCellStyle::Default, "RankViewCell");
    // The row is below the count, so the index lies inside rankArr.
    const Value& entry = rankArr[static_cast<std::size_t>(indexPath.row)];
    cell->rankNum->setText(stringOrEmpty(entry["salesorder"]));
    cell->storeName->setText(stringOrEmpty(entry["storeName"]));
    // Set on every use, because a reused cell may last have shown row 0.
    cell->firstCellGap->setHidden(indexPath.row != 0);
    return cell;
}

std::shared_ptr<View> RankViewController::viewForHeaderInSection(TableView& table, int)
{
    // The header takes the table's width and keeps the rows' split at x 80; its 32-point height
    // matches heightForHeaderInSection.
    double W = table.bounds().width;
    auto header = std::make_shared<View>(Rect { 0, 0, W, 32 });
    header->setBackgroundColor(theme::pageBackground);
    header->addSubview(centredBlackLabel({ 0, 0, 80, 32 }, "排名", 13));
    header->addSubview(centredBlackLabel({ 80, 0, W - 80, 32 }, "店铺", 13));
    return header;
}

void RankViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // The same cap as the row count, so an index past 100 or a non-array rankArr does nothing.
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(*m_tableView, 0))
        return;
    // The address comes from the server: only a web address goes to the browser.
    std::string address = stringOrEmpty(rankArr[static_cast<std::size_t>(indexPath.row)]["storeurl"]);
    if (isWebAddress(address))
        Application::shared().openURL(address);
}
