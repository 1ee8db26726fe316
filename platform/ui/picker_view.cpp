/*
 * Lays out and draws a wheel picker whose components and row counts come from a weakly held data
 * source. The counts are read lazily into m_components and cached until a reload. Column geometry
 * comes from rectForComponent; row geometry comes from rowHeightForComponent, visibleRows and
 * rowRect, which places each row relative to the selected one in the middle band. layoutSubviews
 * asks the delegate for row views and recycles the previous ones, while drawRect paints the band
 * and titles for rows without a view. Touches and userSelectRow turn a wheel through selectRow and
 * then tell the delegate; selectRow alone never does.
 */
#include "platform/ui/picker_view.h"

#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Only a fully zero size counts as no size: a 0×50 frame is kept, while 0×0 becomes the screen's
// width by defaultHeight at the same origin.
Rect withDefaultSize(const Rect& frame)
{
    if (frame.width != 0 || frame.height != 0)
        return frame;
    return { frame.x, frame.y, Screen::main().bounds().width, PickerView::defaultHeight };
}

}

void drawPickerBand(Graphics& graphics, const Rect& bounds, double rowHeight, bool lines)
{
    // The band is centred vertically: in a 216-high picker with 32-point rows it starts 92 points
    // down, where rowRect puts the selected row.
    double y = bounds.y + (bounds.height - rowHeight) / 2;
    graphics.fillRect({ bounds.x, y, bounds.width, rowHeight }, Color::rgb(0.94, 0.94, 0.96));
    if (lines) {
        Color line = Color::rgb(0.78, 0.78, 0.8);
        graphics.strokeLine({ bounds.x, y }, { bounds.maxX(), y }, line, 0.5);
        graphics.strokeLine({ bounds.x, y + rowHeight }, { bounds.maxX(), y + rowHeight }, line, 0.5);
    }
}

PickerView::PickerView()
    : PickerView(Rect {})
{
}

PickerView::PickerView(const Rect& frame)
    : View(withDefaultSize(frame))
{
    // visibleRows rounds up, so the outermost rows can stick out past the edges; clipping keeps
    // them inside the picker.
    setClipsToBounds(true);
}

void PickerView::setFrame(const Rect& frame) { View::setFrame(withDefaultSize(frame)); }

void PickerView::changed()
{
    setNeedsLayout();
    setNeedsDisplay();
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    // The cached counts are read again on next use; the old selections are kept and clamped to the
    // new row counts.
    m_loaded = false;
    changed();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate)
{
    m_delegate = std::move(delegate);
    changed();
}

void PickerView::setShowsSelectionIndicator(bool on)
{
    m_showsSelectionIndicator = on;
    setNeedsDisplay();
}

int PickerView::queryRows(int component) const
{
    auto source = m_dataSource.lock();
    if (!source)
        return 0;
    // A negative row count from the data source is taken as 0; the const_cast is needed because
    // data source calls take a non-const picker.
    return std::max(0, source->numberOfRowsInComponent(const_cast<PickerView&>(*this), component));
}

void PickerView::loadIfNeeded() const
{
    if (m_loaded)
        return;
    // Set before querying, so a data source that calls back into numberOfComponents during the
    // load gets the components as they stand instead of starting a second load.
    m_loaded = true;
    auto source = m_dataSource.lock();
    int count = source ? std::max(0, source->numberOfComponents(const_cast<PickerView&>(*this))) : 0;
    // resize keeps the entries already there, so each surviving component keeps its selection; new
    // ones start at row 0.
    m_components.resize(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        auto& component = m_components[static_cast<size_t>(c)];
        component.rows = queryRows(c);
        // Clamps into 0..rows-1: selection 7 in a component now 5 rows long becomes 4; with 0 rows
        // it becomes 0, and selectedRowInComponent then reports -1.
        component.selected = std::clamp(component.selected, 0, std::max(0, component.rows - 1));
    }
}

void PickerView::reloadAllComponents()
{
    m_loaded = false;
    loadIfNeeded();
    changed();
}

void PickerView::reloadComponent(int component)
{
    // Before the first load there is no per-component cache to update, so the whole picker is
    // loaded.
    if (!m_loaded) {
        reloadAllComponents();
        return;
    }
    if (component < 0 || component >= numberOfComponents())
        return;
    auto& c = m_components[static_cast<size_t>(component)];
    c.rows = queryRows(component);
    c.selected = std::clamp(c.selected, 0, std::max(0, c.rows - 1));
    changed();
}

int PickerView::numberOfComponents() const
{
    loadIfNeeded();
    return static_cast<int>(m_components.size());
}

int PickerView::numberOfRowsInComponent(int component) const
{
    if (component < 0 || component >= numberOfComponents())
        return 0;
    return m_components[static_cast<size_t>(component)].rows;
}

double PickerView::rowHeightForComponent(int component) const
{
    if (auto delegate = m_delegate.lock()) {
        // Any answer that is not positive falls back to defaultRowHeight.
        double h = delegate->rowHeightForComponent(const_cast<PickerView&>(*this), component);
        if (h > 0)
            return h;
    }
    return defaultRowHeight;
}

Rect PickerView::rectForComponent(int component) const
{
    int count = numberOfComponents();
    if (component < 0 || component >= count)
        return {};
    Rect b = bounds();
    auto delegate = m_delegate.lock();
    std::vector<double> widths(static_cast<size_t>(count), 0);
    double given = 0;
    int open = 0;
    // Negative widths count as 0, and each component without a positive width is open and waits
    // for a share of the space left over.
    for (int c = 0; c < count; ++c) {
        double w = delegate ? delegate->widthForComponent(const_cast<PickerView&>(*this), c) : 0;
        widths[static_cast<size_t>(c)] = std::max(0.0, w);
        given += widths[static_cast<size_t>(c)];
        open += w > 0 ? 0 : 1;
    }
    // In a 320-wide picker, component 0 given 100 and component 1 given 0: share is 220, so
    // component 1 spans x 100 to 320. Given widths that fill or overflow the picker leave open
    // components 0 wide.
    double share = open ? std::max(0.0, b.width - given) / open : 0;
    double total = 0;
    for (auto& w : widths) {
        if (w == 0)
            w = share;
        total += w;
    }
    // Components narrower than the picker together sit in its middle.
    double x = b.x + std::max(0.0, (b.width - total) / 2);
    // Widths 100 and 80 in 320 points: total 180, so component 0 starts at x 70 and component 1 at
    // 170.
    for (int c = 0; c < component; ++c)
        x += widths[static_cast<size_t>(c)];
    return { x, b.y, widths[static_cast<size_t>(component)], b.height };
}

// The animated flag is ignored; the selection changes at once and the delegate is not told.
void PickerView::selectRow(int row, int component, bool)
{
    if (component < 0 || component >= numberOfComponents())
        return;
    auto& c = m_components[static_cast<size_t>(component)];
    if (c.rows == 0)
        return;
    c.selected = std::clamp(row, 0, c.rows - 1);
    changed();
}

int PickerView::selectedRowInComponent(int component) const
{
    if (component < 0 || component >= numberOfComponents())
        return -1;
    auto& c = m_components[static_cast<size_t>(component)];
    return c.rows == 0 ? -1 : c.selected;
}

void PickerView::touchesBegan(const Touch& touch)
{
    // Only the start point is kept; touchesEnded uses it to find the column hit and to tell a tap
    // from a drag.
    m_touchStart = touch.locationIn(this);
}

void PickerView::touchesEnded(const Touch& touch)
{
    Point end = touch.locationIn(this);
    for (int component = 0; component < numberOfComponents(); ++component) {
        Rect column = rectForComponent(component);
        // The column is chosen by where the touch began, not where it ended.
        if (m_touchStart.x < column.x || m_touchStart.x >= column.x + column.width)
            continue;
        int selected = selectedRowInComponent(component);
        double rowHeight = rowHeightForComponent(component);
        // A wheel without rows takes no touch; the loop also stops as soon as the touched column
        // is found.
        if (selected < 0 || rowHeight <= 0)
            return;
        double moved = end.y - m_touchStart.y;
        // A move under a third of a row is a tap, counted from the middle: height 216, row 32,
        // end.y 150 gives lround(42/32) = 1, the row below the selection. Otherwise it is a drag
        // that moves against the finger: moved -70 gives lround(-2.19) = -2, so selected + 2.
        int target = std::abs(moved) < rowHeight / 3
            ? selected + static_cast<int>(std::lround((end.y - bounds().height / 2) / rowHeight))
            : selected - static_cast<int>(std::lround(moved / rowHeight));
        userSelectRow(std::max(0, target), component);
        return;
    }
}

bool PickerView::userSelectRow(int row, int component)
{
    if (selectedRowInComponent(component) < 0)
        return false;
    selectRow(row, component, true);
    // Keeps the picker alive while the delegate runs; the delegate gets the clamped row, not the
    // requested one.
    auto keep = weak_from_this().lock();
    if (auto delegate = m_delegate.lock())
        delegate->didSelectRow(*this, selectedRowInComponent(component), component);
    return true;
}

std::pair<int, int> PickerView::visibleRows(int component) const
{
    int rows = numberOfRowsInComponent(component);
    if (rows == 0)
        return { 0, -1 };
    double h = rowHeightForComponent(component);
    int selected = m_components[static_cast<size_t>(component)].selected;
    // Counts the rows that fit, even in part, between the band and each edge: (216-32)/2 = 92,
    // 92/32 = 2.875, rounded up to 3. The 1e-9 keeps a quotient that is whole up to floating-point
    // error, such as 3.0000000001, at 3.
    int around = static_cast<int>(std::ceil(std::max(0.0, (bounds().height - h) / 2) / h - 1e-9));
    // The range is then cut to the component's rows: selection 1 of 10 rows with 3 around gives
    // rows 0 to 4.
    return { std::max(0, selected - around), std::min(rows - 1, selected + around) };
}

Rect PickerView::rowRect(int row, int component) const
{
    Rect column = rectForComponent(component);
    double h = rowHeightForComponent(component);
    int selected = m_components[static_cast<size_t>(component)].selected;
    // Rows sit one row height apart from the selected row's place in the band: with selection 5,
    // row 3 is 64 points above it.
    double y = bounds().y + (bounds().height - h) / 2 + (row - selected) * h;
    return { column.x, y, column.width, h };
}

std::shared_ptr<View> PickerView::viewForRow(int row, int component) const
{
    if (component < 0 || static_cast<size_t>(component) >= m_rowViews.size())
        return nullptr;
    for (auto& shown : m_rowViews[static_cast<size_t>(component)]) {
        if (shown.row == row)
            return shown.view;
    }
    return nullptr;
}

void PickerView::layoutSubviews()
{
    View::layoutSubviews();
    // Keeps the picker alive through the delegate calls below.
    auto keep = weak_from_this().lock();
    auto delegate = m_delegate.lock();
    int count = numberOfComponents();
    // The previous views are moved out so the new set can be built beside them. old is grown to
    // the current component count so old[c] exists for components added since the last layout.
    std::vector<std::vector<RowView>> old = std::move(m_rowViews);
    old.resize(std::max(old.size(), static_cast<size_t>(count)));
    std::vector<std::vector<RowView>> shown(static_cast<size_t>(count));
    // Without a delegate no row views are made, so every old view is removed below.
    for (int c = 0; c < count && delegate; ++c) {
        auto& previous = old[static_cast<size_t>(c)];
        auto [first, last] = visibleRows(c);
        // Each row gets back the view that showed it before; the rows new in sight take the views left over.
        std::vector<std::shared_ptr<View>> reusing(static_cast<size_t>(std::max(0, last - first + 1)));
        for (auto& shownBefore : previous) {
            if (shownBefore.row >= first && shownBefore.row <= last) {
                reusing[static_cast<size_t>(shownBefore.row - first)] = std::exchange(shownBefore.view, nullptr);
            }
        }
        // Views of rows now out of sight fill the empty slots in row order. Entries already
        // emptied by the first pass are skipped.
        auto spare = previous.begin();
        for (auto& slot : reusing) {
            while (!slot && spare != previous.end()) {
                slot = std::exchange(spare->view, nullptr);
                ++spare;
            }
        }
        for (int row = first; row <= last; ++row) {
            auto& reused = reusing[static_cast<size_t>(row - first)];
            auto view = delegate->viewForRow(*this, row, c, reused);
            if (reused && reused != view) {
                // Not taken again: it leaves with the others below.
                previous.push_back({ -1, reused });
            }
            // A null view leaves the row to drawRect, which draws its title.
            if (!view)
                continue;
            view->setFrame(rowRect(row, c));
            // A reused view is already a subview and only gets its new frame; a new one is added.
            if (view->superview().get() != this)
                addSubview(view);
            shown[static_cast<size_t>(c)].push_back({ row, view });
        }
    }
    // The delegate may hand the same view to another row or component, so a leftover is removed
    // only when no new entry holds it.
    auto stillShown = [&shown](const View* view) {
        for (auto& component : shown) {
            for (auto& row : component) {
                if (row.view.get() == view)
                    return true;
            }
        }
        return false;
    };
    for (auto& component : old) {
        for (auto& left : component) {
            // Only views still inside this picker are removed; one the delegate put elsewhere is
            // left there.
            if (left.view && left.view->superview().get() == this && !stillShown(left.view.get()))
                left.view->removeFromSuperview();
        }
    }
    m_rowViews = std::move(shown);
}

void PickerView::drawRect(Graphics& graphics, const Rect& rect)
{
    int count = numberOfComponents();
    // The band uses component 0's row height across the whole width, or defaultRowHeight when
    // there are no components.
    drawPickerBand(graphics, rect, count > 0 ? rowHeightForComponent(0) : defaultRowHeight, m_showsSelectionIndicator);
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    for (int c = 0; c < count; ++c) {
        auto [first, last] = visibleRows(c);
        int selected = selectedRowInComponent(c);
        for (int row = first; row <= last; ++row) {
            // Rows with a delegate view were laid out as subviews and get no title; an empty title
            // draws nothing.
            if (viewForRow(row, c))
                continue;
            std::string title = delegate->titleForRow(*this, row, c);
            if (title.empty())
                continue;
            Rect r = rowRect(row, c).insetBy(4, 0);
            TextLayoutOptions options;
            options.width = r.width;
            options.maximumLines = 1;
            options.lineBreakMode = LineBreakMode::TruncatingTail;
            options.alignment = TextAlignment::Center;
            options.defaultFont = Font::systemFont(20);
            // The selected row's title is black and the others grey.
            options.defaultColor = row == selected ? Color::black() : Color::gray();
            AttributedString text(title);
            double height = TextMeasure::layout(text, options).size.height;
            // The single truncated line is centred vertically in the row by its measured height.
            graphics.drawText(text, { r.x, r.y + (r.height - height) / 2, r.width, height }, options);
        }
    }
}

}
