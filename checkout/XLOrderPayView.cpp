/*
 * Presents a rounded white payment sheet. build fills four channel records and adds a five-row
 * table and two buttons, with the sheet itself as the table's data source and delegate. A row tap
 * rewrites selected_type and reloads the table so the tick follows. showView inserts the sheet
 * into a host and animates it upward, and only afterwards lays a dimming view under it; hide
 * removes both. Confirm hands selected_type to the weakly held delegate, while cancel only hides.
 */
#include "checkout/XLOrderPayView.h"

#include "checkout/CheckoutViews.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

// The table covers the top 218 points and the buttons start at y 228, which leaves a 10-point gap.
const Rect kPaymentListFrame { 0, 0, 300, 218 };
// The first row: its caption.
const Rect kCaptionFrame { 20, 0, 200, 40 };
// A payment row: the channel icon (the fourth channel's is wider), its name and the mark of the chosen one.
const Rect kWideIconFrame { 20, 10, 28, 18 };
const Rect kIconFrame { 20, 5, 25, 25 };
const Rect kNameFrame { 55, 0, 200, 40 };
const Rect kMarkFrame { 270, 13, 17, 17 };

}

XLOrderPayView::XLOrderPayView(const Rect& frame)
    : View(frame)
{
}

std::shared_ptr<XLOrderPayView> XLOrderPayView::initWithFrame(const Rect& frame, std::int32_t selectType)
{
    auto sheet = std::make_shared<XLOrderPayView>(frame);
    sheet->selected_type = selectType;
    // build runs here rather than in the constructor because it calls shared_from_this, which
    // works only once make_shared owns the sheet. selected_type is set first so the marks show the
    // caller's choice.
    sheet->build();
    return sheet;
}

void XLOrderPayView::build()
{
    // Record order is the selection index: record i is shown on row i + 1 and reported as
    // selected_type i.
    m_arrPayment = Value::array({
        Value::object({ { "id", "105" }, { "img", "icon_purzopay.png" }, { "pay", "Purzo支付" } }),
        Value::object({ { "id", "16" }, { "img", "icon48_appwx_logo.png" }, { "pay", "微信支付" } }),
        Value::object({ { "id", "97" }, { "img", "bank_pay.png" }, { "pay", "银联支付" } }),
        Value::object({ { "id", "14" }, { "img", "ani_pay.png" }, { "pay", "支付宝支付" } }),
    });
    setBackgroundColor(Color::white());
    setCornerRadius(10);
    setClipsToBounds(true);

    payTable = std::make_shared<TableView>(kPaymentListFrame);
    payTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    payTable->setBounces(false);
    // The sheet registers itself as the table's data source and delegate through its own shared
    // pointer.
    auto self = std::static_pointer_cast<XLOrderPayView>(shared_from_this());
    payTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    payTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    addSubview(payTable);

    // The two 80-point buttons sit 40 points apart around the centre. For a 300-wide sheet half is
    // 150, so cancel spans 50 to 130 and confirm spans 170 to 250.
    double half = frame().width / 2;
    std::weak_ptr<XLOrderPayView> weak = self;
    auto makeButton = [&](double x, const Color& color, const char* title, std::function<void(XLOrderPayView&)> action) {
        auto button = std::make_shared<Button>(Rect { x, 228, 80, 35 });
        button->setBackgroundColor(color);
        button->setCornerRadius(10);
        button->setClipsToBounds(true);
        button->setTitle(title);
        button->setTitleColor(Color::white());
        button->setFont(Font::systemFont(16));
        // The handler holds the sheet weakly and does nothing once the sheet has been destroyed.
        button->addTarget(ControlEvent::TouchUpInside, [weak, action](Control&) {
            if (auto sheet = weak.lock())
                action(*sheet);
        });
        addSubview(button);
    };
    makeButton(half - 100, Color::rgb255(173, 173, 173), "取消", [](XLOrderPayView& sheet) { sheet.clickCancel(); });
    makeButton(half + 20, theme::accent, "确定", [](XLOrderPayView& sheet) { sheet.clickConfirm(); });
}

std::shared_ptr<TableViewCell> XLOrderPayView::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "OrderPayCell");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::white());
    auto content = cell->contentView();
    // Row 0 is the caption and has no record. Rows 1 to 4 map to records 0 to 3, which is why
    // numberOfRowsInSection returns 5.
    if (indexPath.row == 0) {
        content->addSubview(checkout::makeLabel(kCaptionFrame, "支付方式:", 14, Color::black()));
        return cell;
    }
    const Value& record = m_arrPayment[static_cast<std::size_t>(indexPath.row - 1)];
    // Row 3, the record at index 2, is the one that takes the wider, shorter icon frame.
    auto icon = std::make_shared<ImageView>(indexPath.row == 3 ? kWideIconFrame : kIconFrame);
    icon->setImage(Image::named(stringOrEmpty(record["img"])));
    content->addSubview(icon);
    content->addSubview(checkout::makeLabel(kNameFrame, stringOrEmpty(record["pay"]), 14, Color::black()));
    auto mark = std::make_shared<ImageView>(kMarkFrame);
    // The tick compares the record index with selected_type, so selected_type 1 ticks row 2.
    mark->setImage(Image::named(indexPath.row - 1 == selected_type ? "select_pay.png" : "unselect_pay.png"));
    content->addSubview(mark);
    return cell;
}

void XLOrderPayView::didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // A tap on the caption row leaves the choice as it is.
    if (indexPath.row == 0)
        return;
    selected_type = indexPath.row - 1;
    // Reloading rebuilds every cell, which moves the tick to the new row.
    table.reloadData();
}

void XLOrderPayView::clickConfirm()
{
    // With no live delegate the confirmation is dropped and the sheet stays shown.
    if (auto delegate = m_delegate.lock())
        delegate->confirmButtonAction(selected_type);
}

// The slide moves the sheet up by half the screen height plus half its own height. A 273-high
// sheet starting at y 568 on a 568-point screen ends at y 147.5, with its centre at 284.
void XLOrderPayView::showView(View& host)
{
    host.addSubview(shared_from_this());
    std::weak_ptr<View> weakSheet = shared_from_this();
    std::weak_ptr<View> weakHost = host.shared_from_this();
    double screenHeight = Screen::main().bounds().height;
    Rect start = frame();
    // Alpha is set to 1 inside the animation, so a sheet added transparent fades in while it
    // rises.
    Animation::animate(kSlideDuration, [weakSheet, start, screenHeight] {
        if (auto sheet = weakSheet.lock()) {
            sheet->setAlpha(1);
            sheet->setFrame(Rect { start.x, start.y - (screenHeight / 2 + start.height / 2), start.width, start.height });
        }
    }, [weakSheet, weakHost](bool) {
        auto sheet = weakSheet.lock();
        auto hostView = weakHost.lock();
        // If the sheet was hidden, or moved to another parent, before the slide ended, no dimming
        // layer is added.
        if (!sheet || !hostView || sheet->superview() != hostView)
            return;
        auto dimming = std::make_shared<View>(hostView->bounds());
        dimming->setBackgroundColor(Color::black().withAlpha(0.3));
        dimming->setTag(kDimmingTag);
        hostView->addSubview(dimming);
        // The dimming view is added on top of everything, so the sheet is brought back above it.
        hostView->bringSubviewToFront(sheet.get());
    });
}

void XLOrderPayView::hide()
{
    // The dimming view is looked up through the host before the sheet leaves it, because
    // afterwards superview no longer leads to the host.
    if (auto host = superview()) {
        if (auto dimming = host->viewWithTag(kDimmingTag))
            dimming->removeFromSuperview();
    }
    removeFromSuperview();
}
