// Row editing of tables: swipe-to-delete, animated row height changes and pinned section headers.

#include "platform/ui/table_view.h"

#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/foundation/run_loop.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr Color deleteRed = Color::rgb255(255, 59, 48);
// Space on either side of the delete button's title.
constexpr double deleteTitlePadding = 15;

// t = 0 gives a and t = 1 gives b; for example, lerp(44, 88, 0.25) is 55.
double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

}

// Opens a row to delete on a stroke to the left over it, and closes the open row on a stroke to the right.
// It fails on a stroke mainly up or down, so the table's own pan recogniser scrolls then.
class RowSwipeRecognizer final : public GestureRecognizer {
public:
    // Vertical travel up to `hysteresis` points is tolerated; the stroke must move
    // `minimumDistance` points sideways before it counts.
    static constexpr double hysteresis = 10;
    static constexpr double minimumDistance = 30;

    explicit RowSwipeRecognizer(std::weak_ptr<TableView> table)
        : m_table(std::move(table))
    {
    }

    void touchMoved(const Touch& touch) override
    {
        GestureRecognizer::touchMoved(touch);
        // Decides only once; after ending or failing, later moves are ignored.
        if (state() != GestureState::Possible)
            return;
        auto table = m_table.lock();
        if (!table) {
            fail();
            return;
        }
        double dx = location().x - startLocation().x;
        double dy = location().y - startLocation().y;
        // For example, dx -5 and dy 12 fail here, leaving the stroke to the table's scrolling. dx
        // -40 and dy 8 pass and count as a left stroke.
        if (std::fabs(dy) > hysteresis && std::fabs(dy) >= std::fabs(dx)) {
            fail();
            return;
        }
        // Not far enough yet, or not mainly sideways: waits for more movement.
        if (std::fabs(dx) < minimumDistance || std::fabs(dx) <= std::fabs(dy))
            return;
        if (dx > 0) {
            // A right stroke means something only while a row is open; otherwise the recogniser
            // fails so other recognisers can take the touch.
            if (!table->indexPathForSwipedRow()) {
                fail();
                return;
            }
            setState(GestureState::Ended);
            table->hideDeleteConfirmation();
            return;
        }
        // The row is found where the touch began, converted from window coordinates into the
        // table's coordinates, not where the finger is now.
        auto row = table->indexPathForRowAtPoint(table->convertPointFrom(startLocation(), nullptr));
        if (!row || !table->canSwipeRow(*row)) {
            fail();
            return;
        }
        setState(GestureState::Ended);
        table->showDeleteConfirmation(*row);
    }

    void touchEnded(const Touch& touch) override
    {
        GestureRecognizer::touchEnded(touch);
        // A touch lifted before any decision fails the gesture.
        if (state() == GestureState::Possible)
            fail();
    }

private:
    std::weak_ptr<TableView> m_table;
};

// Holds the section geometry from before endUpdates, the number of timer ticks so far, and the
// timer that advances them.
struct TableView::HeightAnimation {
    // The places the rows move from.
    std::vector<Section> from;
    int step { 0 };
    std::shared_ptr<Timer> timer;
};

// For its lifetime, replaces the table's sections with geometry interpolated at the current step,
// and the destructor restores the final values. With no animation, or a different section count,
// nothing is swapped. Sections whose row counts differ keep their final values. For example, step
// 3 of 10 gives t 0.3, so a row moving from y 100 to 200 shows at 130.
TableView::AnimatedGeometry::AnimatedGeometry(TableView& table)
    : m_table(table)
{
    auto animation = table.m_heightAnimation;
    if (!animation || animation->from.size() != table.m_sections.size())
        return;
    double t = static_cast<double>(animation->step) / ScrollView::animationSteps;
    m_final = table.m_sections;
    for (size_t s = 0; s < m_final.size(); ++s) {
        const Section& a = animation->from[s];
        Section& b = table.m_sections[s];
        if (a.rowYs.size() != b.rowYs.size())
            continue;
        b.headerHeight = lerp(a.headerHeight, b.headerHeight, t);
        b.footerHeight = lerp(a.footerHeight, b.footerHeight, t);
        b.top = lerp(a.top, b.top, t);
        b.headerY = lerp(a.headerY, b.headerY, t);
        b.footerY = lerp(a.footerY, b.footerY, t);
        b.bottom = lerp(a.bottom, b.bottom, t);
        for (size_t r = 0; r < b.rowYs.size(); ++r) {
            b.rowYs[r] = lerp(a.rowYs[r], b.rowYs[r], t);
            b.rowHeights[r] = lerp(a.rowHeights[r], b.rowHeights[r], t);
        }
    }
    // Set only after m_final holds the target geometry, so the destructor restores it only when a
    // swap happened.
    m_swapped = true;
}

TableView::AnimatedGeometry::~AnimatedGeometry()
{
    if (m_swapped)
        m_table.m_sections = std::move(m_final);
}

void TableView::didMoveToSuperview()
{
    ScrollView::didMoveToSuperview();
    // The recogniser holds the table weakly, so it can be added only once a shared_ptr owns the
    // table.
    auto self = std::static_pointer_cast<TableView>(weak_from_this().lock());
    if (!self)
        return;
    // Prevents a second swipe recogniser when the table moves between superviews.
    for (auto& recognizer : gestureRecognizers()) {
        if (dynamic_cast<RowSwipeRecognizer*>(recognizer.get()))
            return;
    }
    addGestureRecognizer(std::make_shared<RowSwipeRecognizer>(self));
}

void TableView::resetRowEditing()
{
    // Stops any height animation, forgets the open row and removes the delete button. The button
    // is moved out first so the member is already null.
    if (m_heightAnimation && m_heightAnimation->timer)
        m_heightAnimation->timer->invalidate();
    m_heightAnimation = nullptr;
    m_swipedRow.reset();
    if (auto button = std::move(m_deleteButton))
        button->removeFromSuperview();
}

// Swipe-to-delete.

bool TableView::canSwipeRow(const IndexPath& ip)
{
    auto source = dataSource();
    // The row must exist and the data source must allow editing it. Without a delegate any such
    // row can be swiped; with one, only rows whose editing style is Delete.
    if (!isValid(ip) || !source || !source->canEditRowAtIndexPath(*this, ip))
        return false;
    auto del = delegate();
    return !del || del->editingStyleForRowAtIndexPath(*this, ip) == TableViewCellEditingStyle::Delete;
}

void TableView::showDeleteConfirmation(const IndexPath& ip)
{
    // Swiping the open row again does nothing. Any other open row is closed first, so at most one
    // delete button exists.
    if (m_swipedRow == ip)
        return;
    hideDeleteConfirmation();
    m_touchedRow.clear(m_visibleCells);
    auto del = delegate();
    // The delegate supplies the title; without a delegate a fixed title is used.
    std::string title = del ? del->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip) : "删除";
    auto button = std::make_shared<Button>();
    button->setBackgroundColor(deleteRed);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->setFont(Font::systemFont(17));
    double height = rectForRowAtIndexPath(ip).height;
    // The width is the title rounded up plus 15 on each side: a title measuring 34.2 gives 65. The
    // y of 0 is replaced by placeDeleteButton with the row's y.
    double width = std::ceil(button->sizeThatFits({ bounds().width, height }).width) + 2 * deleteTitlePadding;
    button->setFrame({ bounds().width - width, 0, width, height });
    // Weak capture, because the table owns the button as a subview and a strong capture would keep
    // both alive.
    std::weak_ptr<TableView> weakSelf = std::static_pointer_cast<TableView>(shared_from_this());
    button->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control&) {
        if (auto self = weakSelf.lock())
            self->commitDelete();
    });
    // Set before tile() so that swipeShift returns the button's width for this row.
    m_swipedRow = ip;
    m_deleteButton = button;
    addSubview(button);
    tile();
}

void TableView::hideDeleteConfirmation()
{
    if (!m_swipedRow)
        return;
    m_swipedRow.reset();
    if (auto button = std::move(m_deleteButton))
        button->removeFromSuperview();
    tile();
}

void TableView::commitDelete()
{
    if (!m_swipedRow)
        return;
    // commitDelete runs from the button's own action, and hideDeleteConfirmation drops the table's
    // reference to the button. These locals keep both the button and the table alive through the
    // data source callback.
    auto keep = shared_from_this();
    auto button = m_deleteButton;
    // Copied before hideDeleteConfirmation resets m_swipedRow.
    IndexPath ip = *m_swipedRow;
    hideDeleteConfirmation();
    if (auto source = dataSource())
        source->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, ip);
}

double TableView::swipeShift(const IndexPath& ip) const
{
    // The open row's content is shifted by the button's width; every other row is shifted by 0.
    return m_swipedRow == ip && m_deleteButton ? m_deleteButton->frame().width : 0;
}

void TableView::placeDeleteButton()
{
    // Does nothing when the open row no longer exists in the current sections.
    if (!m_swipedRow || !m_deleteButton || !isValid(*m_swipedRow))
        return;
    const Section& section = m_sections[static_cast<size_t>(m_swipedRow->section)];
    double width = m_deleteButton->frame().width;
    m_deleteButton->setFrame({ bounds().width - width, section.rowYs[static_cast<size_t>(m_swipedRow->row)], width,
        section.rowHeights[static_cast<size_t>(m_swipedRow->row)] });
}

bool TableView::closeSwipeForTouch()
{
    // Returns true only when a row was open and has now been closed.
    if (!m_swipedRow)
        return false;
    hideDeleteConfirmation();
    return true;
}

// Pinned headers.

double TableView::displayedHeaderY(int s) const
{
    const Section& section = m_sections[static_cast<size_t>(s)];
    // Grouped styles keep headers in place. In the plain style a header pins to the visible top
    // (bounds.y plus the top inset) but never goes above its own position nor past the section's
    // bottom. With headerY 100, height 22 and bottom 400, a top of 250 gives 250, a top of 390
    // gives 378, and a top of 50 gives 100.
    if (m_style != TableViewStyle::Plain)
        return section.headerY;
    double top = bounds().y + contentInset().top;
    return std::max(section.headerY, std::min(top, section.bottom - section.headerHeight));
}

bool TableView::isOnSectionHeader(const Touch& touch) const
{
    Point p = touch.locationIn(this);
    // Only header views currently held in m_headerViews are tested.
    for (auto& [section, header] : m_headerViews) {
        if (header->frame().contains(p))
            return true;
    }
    return false;
}

// Animated row heights.

void TableView::beginUpdates()
{
    // Nested pairs are counted; only the outermost endUpdates does any work.
    ++m_updateDepth;
}

void TableView::endUpdates()
{
    // An endUpdates with no matching beginUpdates is treated as the outermost one.
    if (m_updateDepth > 0 && --m_updateDepth > 0)
        return;
    if (!m_loaded)
        return;
    // While m_busy is set, the update only marks a reload pending.
    if (m_busy) {
        m_reloadPending = true;
        return;
    }
    auto keep = weak_from_this().lock();
    std::vector<Section> before;
    {
        // Captures the geometry as currently shown, interpolated mid-animation. A new animation
        // then starts from where rows appear, and leaving the scope restores the final values.
        AnimatedGeometry shown(*this);
        before = m_sections;
    }
    if (m_heightAnimation && m_heightAnimation->timer)
        m_heightAnimation->timer->invalidate();
    m_heightAnimation = nullptr;

    load();
    // Interpolation needs matching section and row counts; otherwise the table does a full reload
    // instead.
    bool sameRows = before.size() == m_sections.size();
    for (size_t s = 0; sameRows && s < before.size(); ++s)
        sameRows = before[s].rowHeights.size() == m_sections[s].rowHeights.size();
    if (!sameRows) {
        reloadData();
        return;
    }
    place();

    auto animation = std::make_shared<HeightAnimation>();
    animation->from = std::move(before);
    m_heightAnimation = animation;
    std::weak_ptr<TableView> weakSelf = std::static_pointer_cast<TableView>(shared_from_this());
    std::weak_ptr<HeightAnimation> weakAnimation = animation;
    Animation::animate(ScrollView::animationDuration, {}, [weakSelf, weakAnimation](bool) {
        auto self = weakSelf.lock();
        auto animation = weakAnimation.lock();
        if (self && animation)
            self->finishHeightAnimation(animation);
    }, weakSelf);
    // A timer starts only if this animation is still current after animate returns, that is, not
    // already finished or replaced.
    if (m_heightAnimation == animation) {
        // The timer repeats at duration / steps; for example, 0.3 seconds over 10 steps ticks
        // every 0.03 seconds.
        animation->timer = RunLoop::main().scheduleTimer(weakSelf, ScrollView::animationDuration / ScrollView::animationSteps,
            true, [weakSelf](Timer&) {
                if (auto self = weakSelf.lock())
                    self->heightAnimationStep();
            });
    }
    tile();
}

void TableView::heightAnimationStep()
{
    auto animation = m_heightAnimation;
    if (!animation)
        return;
    ++animation->step;
    // With 10 steps, ticks advance step from 1 to 9 and stop there.
    if (animation->step >= ScrollView::animationSteps - 1 && animation->timer) {
        // The last step is the end, which the animation's completion delivers.
        animation->timer->invalidate();
        animation->timer = nullptr;
    }
    tile();
}

void TableView::finishHeightAnimation(const std::shared_ptr<HeightAnimation>& animation)
{
    // A completion from an animation that has since been replaced is ignored.
    if (m_heightAnimation != animation)
        return;
    if (animation->timer)
        animation->timer->invalidate();
    m_heightAnimation = nullptr;
    tile();
}

}
