/*
 * Moves a scroll view's content offset along three paths: plain sets, timer-driven animated sets,
 * and drags. Drags come from a private pan recogniser and settle synchronously on release. Every
 * path ends in moveTo, which shifts the bounds' origin and, through reportDidScroll, tells the
 * subclass hook, then the observers, then the delegate. The shared state is the counter m_motion
 * and the current OffsetAnimation. cancelMotion bumps the counter and stops the timer, and
 * settling loops and animation completions check they are still current before moving, so a newer
 * movement overtakes an older one.
 */
#include "platform/ui/scroll_view.h"

#include "platform/ui/animation.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/foundation/run_loop.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Turns a finger's path over a scroll view into a drag; see panGestureRecognizer().
class ScrollPanRecognizer final : public GestureRecognizer {
public:
    // Points the finger must travel from where it began, along either axis, before the recogniser
    // decides.
    static constexpr double hysteresis = 10;

    explicit ScrollPanRecognizer(std::weak_ptr<ScrollView> scrollView)
        : m_scrollView(std::move(scrollView))
    {
    }

    void touchBegan(const Touch& touch) override
    {
        GestureRecognizer::touchBegan(touch);
        // Later moves drag by the difference from this window location.
        m_last = touch.windowLocation();
    }

    void touchMoved(const Touch& touch) override
    {
        GestureRecognizer::touchMoved(touch);
        auto scrollView = m_scrollView.lock();
        if (!scrollView) {
            fail();
            return;
        }
        Point now = location();
        if (state() == GestureState::Possible) {
            // Measured from the start, so the first drag covers the whole distance: a finger 12
            // across and 3 down from the start drags 12, 3 at once.
            double dx = now.x - startLocation().x;
            double dy = now.y - startLocation().y;
            if (std::fabs(dx) <= hysteresis && std::fabs(dy) <= hysteresis)
                return;
            // The dominant axis decides, and ties count as horizontal: a move of 12 across and 15
            // down asks whether the view scrolls vertically.
            if (!scrollView->isScrollEnabled() || !scrollView->canDragAlong(std::fabs(dx) >= std::fabs(dy))) {
                fail();
                return;
            }
            // Dragging begins before the first dragBy, which does nothing unless a drag is live.
            scrollView->beginDragging();
            setState(GestureState::Began);
            scrollView->dragBy({ dx, dy });
            m_last = now;
            return;
        }
        if (state() == GestureState::Began || state() == GestureState::Changed) {
            setState(GestureState::Changed);
            // Once recognised, each move drags by the change since the previous one.
            scrollView->dragBy(now - m_last);
            m_last = now;
        }
    }

    void touchEnded(const Touch& touch) override
    {
        GestureRecognizer::touchEnded(touch);
        if (state() == GestureState::Began || state() == GestureState::Changed) {
            // A last move delivered with the end is applied before the drag ends; endDragging gets
            // no velocity here, so release only bounces back or snaps to the nearest page.
            if (location() != m_last) {
                if (auto scrollView = m_scrollView.lock())
                    scrollView->dragBy(location() - m_last);
            }
            setState(GestureState::Ended);
            if (auto scrollView = m_scrollView.lock())
                scrollView->endDragging();
            return;
        }
        if (state() == GestureState::Possible)
            fail();
    }

    void touchCancelled(const Touch& touch) override
    {
        // Read before the base class handles the cancel, so a drag in progress is still seen as
        // one.
        bool dragging = state() == GestureState::Began || state() == GestureState::Changed;
        GestureRecognizer::touchCancelled(touch);
        if (dragging) {
            if (auto scrollView = m_scrollView.lock())
                scrollView->endDragging();
        }
    }

private:
    // Weak because the view holds this recogniser in m_pan; a strong pointer here would make a
    // cycle.
    std::weak_ptr<ScrollView> m_scrollView;
    Point m_last;
};

// t = 0 gives a and t = 1 gives b; from (0, 0) to (100, 50) at t = 0.4 gives (40, 20).
Point lerp(Point a, Point b, double t)
{
    return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
}

}

// One animated set: where it started, where it goes, the steps taken so far and the timer that
// takes them.
struct ScrollView::OffsetAnimation {
    Point from;
    Point to;
    int step { 0 };
    std::shared_ptr<Timer> timer;
};

ScrollView::ScrollView()
{
    setClipsToBounds(true);
}

ScrollView::ScrollView(const Rect& frame)
    : View(frame)
{
    setClipsToBounds(true);
}

ScrollView::~ScrollView()
{
    // Stops a running animation's timer so it does not keep firing for a view that is gone.
    if (m_animation && m_animation->timer)
        m_animation->timer->invalidate();
}

void ScrollView::setContentSize(Size size)
{
    // Equal sizes return early, so observers hear only of real changes.
    if (m_contentSize == size)
        return;
    m_contentSize = size;
    eachObserver([&](ScrollViewObserver& o) { o.scrollViewContentSizeDidChange(*this); });
}

void ScrollView::setContentInset(const EdgeInsets& insets)
{
    // Neither moves nor reports; the new insets only apply at the next clamp or settle.
    m_contentInset = insets;
}

Point ScrollView::minimumContentOffset() const
{
    return { -m_contentInset.left, -m_contentInset.top };
}

Point ScrollView::maximumContentOffset() const
{
    Point min = minimumContentOffset();
    Rect b = bounds();
    // Example: content 320×1000 in bounds 320×568 with top inset 64 gives minimum (0, −64) and
    // maximum (0, 432); content shorter than the view gives maximum = minimum.
    return { std::max(min.x, m_contentSize.width + m_contentInset.right - b.width),
        std::max(min.y, m_contentSize.height + m_contentInset.bottom - b.height) };
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Rect b = bounds();
    // Scrolls forward when the rectangle's far edge is past the view, then back when its near edge
    // is before it; the second test wins, so an oversized rectangle shows its start. Offset 0,
    // size 568, rect 600 long 100 gives 132.
    auto axis = [](double offset, double size, double from, double length, double low, double high) {
        if (from + length > offset + size)
            offset = from + length - size;
        if (from < offset)
            offset = from;
        return std::clamp(offset, low, high);
    };
    Point low = minimumContentOffset();
    Point high = maximumContentOffset();
    Point offset { axis(b.x, b.width, rect.x, rect.width, low.x, high.x),
        axis(b.y, b.height, rect.y, rect.height, low.y, high.y) };
    // Skipped when nothing moves, since an animated set with no distance would still report an
    // end.
    if (offset != contentOffset())
        setContentOffset(offset, animated);
}

bool ScrollView::scrollsHorizontally() const
{
    // Content plus both insets against the view: content 320 wide with no insets in a 320-wide
    // view does not scroll horizontally unless it always bounces.
    return m_alwaysBounceHorizontal
        || m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().width;
}

bool ScrollView::scrollsVertically() const
{
    return m_alwaysBounceVertical || m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().height;
}

bool ScrollView::canDragAlong(bool horizontal) const
{
    return horizontal ? scrollsHorizontally() : scrollsVertically();
}

Point ScrollView::clampedOffset(Point p) const
{
    Point min = minimumContentOffset();
    Point max = maximumContentOffset();
    return { std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y) };
}

template<typename F>
void ScrollView::eachObserver(F f)
{
    // Expired entries go first; a copy is then walked so an observer may add or remove observers
    // while being told.
    std::erase_if(m_observers, [](auto& o) { return o.expired(); });
    auto list = m_observers;
    for (auto& weak : list) {
        if (auto observer = weak.lock())
            f(*observer);
    }
}

void ScrollView::addObserver(std::weak_ptr<ScrollViewObserver> observer)
{
    auto locked = observer.lock();
    if (!locked)
        return;
    // Duplicates are found by the object pointed at; an already expired observer is never added.
    for (auto& o : m_observers) {
        if (o.lock() == locked)
            return;
    }
    m_observers.push_back(std::move(observer));
}

void ScrollView::removeObserver(const ScrollViewObserver* observer)
{
    std::erase_if(m_observers, [&](auto& o) {
        auto locked = o.lock();
        // Removing also drops any entries that have expired.
        return !locked || locked.get() == observer;
    });
}

void ScrollView::reportDidScroll()
{
    // Keeps the view alive while the hook, observers and delegate run, should one of them release
    // it.
    auto keep = weak_from_this().lock();
    contentOffsetDidChange();
    eachObserver([&](ScrollViewObserver& o) { o.scrollViewOffsetDidChange(*this); });
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
}

void ScrollView::moveTo(Point offset, bool force)
{
    Rect b = bounds();
    // Only the bounds' origin changes; their size stays.
    bool changed = b.origin() != offset;
    if (changed) {
        b.setOrigin(offset);
        View::setBounds(b);
    }
    // `force` lets an animation's end report even when the last step already sat on the target.
    if (changed || force)
        reportDidScroll();
}

void ScrollView::cancelMotion()
{
    // A settling loop in endDragging sees the new number and stops.
    ++m_motion;
    if (m_animation) {
        if (m_animation->timer)
            m_animation->timer->invalidate();
        m_animation = nullptr;
    }
}

void ScrollView::setContentOffset(Point offset)
{
    cancelMotion();
    moveTo(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    cancelMotion();
    auto animation = std::make_shared<OffsetAnimation>();
    animation->from = contentOffset();
    animation->to = offset;
    m_animation = animation;

    // shared_from_this requires the view to be owned by a shared_ptr at this point.
    std::weak_ptr<ScrollView> weakSelf = std::static_pointer_cast<ScrollView>(shared_from_this());
    std::weak_ptr<OffsetAnimation> weakAnimation = animation;
    // Weak captures: a destroyed view or a dropped animation turns the completion into nothing,
    // and finishAnimation also ignores a replaced one.
    auto finish = [weakSelf, weakAnimation](bool) {
        auto self = weakSelf.lock();
        auto animation = weakAnimation.lock();
        if (self && animation)
            self->finishAnimation(animation);
    };
    // No timer when there is no distance or in instant mode; only the completion delivers the end.
    if (animation->from == animation->to || Animation::isInstant()) {
        Animation::animate(0, {}, finish, weakSelf);
        return;
    }
    Animation::animate(animationDuration, {}, finish, weakSelf);
    // 0.3 / 5 = 0.06 seconds a tick, repeating.
    animation->timer = RunLoop::main().scheduleTimer(weakSelf, animationDuration / animationSteps, true, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock())
            self->animationStep();
    });
}

void ScrollView::animationStep()
{
    auto animation = m_animation;
    if (!animation)
        return;
    ++animation->step;
    // With 5 steps the timer stops after step 4, so ticks move to 20%, 40%, 60% and 80%, and the
    // completion moves to 100%.
    if (animation->step >= animationSteps - 1 && animation->timer) {
        // The last step is the end, which the animation's completion delivers.
        animation->timer->invalidate();
        animation->timer = nullptr;
    }
    if (animation->step < animationSteps)
        moveTo(lerp(animation->from, animation->to, static_cast<double>(animation->step) / animationSteps));
}

void ScrollView::finishAnimation(const std::shared_ptr<OffsetAnimation>& animation)
{
    // Completions of overtaken animations are ignored.
    if (m_animation != animation)
        return;
    if (animation->timer)
        animation->timer->invalidate();
    m_animation = nullptr;
    auto keep = shared_from_this();
    // Forced, so did-scroll comes once more even when the offset is already the target.
    moveTo(animation->to, true);
    if (auto d = delegate())
        d->scrollViewDidEndScrollingAnimation(*this);
}

void ScrollView::beginDragging()
{
    // Once per drag: a repeated begin does not tell the delegate again.
    if (!m_scrollEnabled || m_dragging)
        return;
    // A new drag stops any animated set or settling in progress.
    cancelMotion();
    m_dragging = true;
    m_decelerating = false;
    auto keep = weak_from_this().lock();
    if (auto d = delegate())
        d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragBy(Point finger)
{
    if (!m_dragging)
        return;
    Point offset = contentOffset();
    // The content follows the finger: a finger moving 30 down lowers offset y by 30. Axes the view
    // does not scroll on keep their offset.
    if (scrollsHorizontally())
        offset.x -= finger.x;
    if (scrollsVertically())
        offset.y -= finger.y;
    if (!m_bounces)
        offset = clampedOffset(offset);
    moveTo(offset);
}

Point ScrollView::restingOffset(Point velocity) const
{
    // Without paging: offset 100 with velocity 400 rests at 100 + 400 × 0.5 = 300, clamped to the
    // resting offsets.
    Point offset = contentOffset();
    if (!m_pagingEnabled) {
        offset.x += velocity.x * decelerationTime;
        offset.y += velocity.y * decelerationTime;
        return clampedOffset(offset);
    }
    Rect b = bounds();
    // Pages are view-sized. Width 320 at 500 (position 1.5625): velocity 300 goes to page 2, −300
    // to page 1, slower rounds to 2. Content 1000 gives last page ceil(3.125) − 1 = 3.
    auto page = [](double at, double size, double content, double v) {
        // A zero-sized view keeps its offset instead of dividing by zero.
        if (size <= 0)
            return at;
        double position = at / size;
        double target;
        if (v > pagingFlingVelocity)
            target = std::floor(position) + 1;
        else if (v < -pagingFlingVelocity)
            target = std::ceil(position) - 1;
        else
            target = std::round(position);
        // The tiny subtraction keeps an exact multiple such as 960 at last page 2 despite rounding
        // error.
        double last = std::max(0.0, std::ceil(content / size - 1e-9) - 1);
        return std::clamp(target, 0.0, last) * size;
    };
    Point paged = offset;
    if (scrollsHorizontally())
        paged.x = page(offset.x, b.width, m_contentSize.width, velocity.x);
    if (scrollsVertically())
        paged.y = page(offset.y, b.height, m_contentSize.height, velocity.y);
    return clampedOffset(paged);
}

void ScrollView::endDragging(Point velocity)
{
    // Only a drag in progress ends, so a second call does nothing.
    if (!m_dragging)
        return;
    auto keep = shared_from_this();
    m_dragging = false;
    eachObserver([&](ScrollViewObserver& o) { o.scrollViewWillEndDragging(*this); });

    Point start = contentOffset();
    Point target = restingOffset(velocity);
    // Content already at rest means willDecelerate is false and nothing settles.
    bool decelerate = target != start;
    // This movement's number; a set from a delegate or did-scroll bumps m_motion and ends it.
    unsigned motion = ++m_motion;
    m_decelerating = decelerate;
    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate)
        return;
    if (m_motion != motion) {
        // The delegate moved the content or started something else.
        if (!m_dragging)
            m_decelerating = false;
        return;
    }
    // Taken again so the steps start from wherever the content is after the delegate's call.
    start = contentOffset();
    // Five steps at 20% each, the last landing exactly on the target.
    for (int step = 1; step <= animationSteps && m_motion == motion; ++step)
        moveTo(step == animationSteps ? target : lerp(start, target, static_cast<double>(step) / animationSteps));
    m_decelerating = false;
    // No end is reported when a did-scroll started a new drag or an animated set.
    if (m_dragging || m_animation)
        return;
    if (auto d = delegate())
        d->scrollViewDidEndDecelerating(*this);
}

std::shared_ptr<GestureRecognizer> ScrollView::panGestureRecognizer()
{
    // Made lazily, once; a view not owned by a shared_ptr gets null and no recogniser.
    if (!m_pan) {
        auto self = std::static_pointer_cast<ScrollView>(weak_from_this().lock());
        if (!self)
            return nullptr;
        m_pan = std::make_shared<ScrollPanRecognizer>(self);
        addGestureRecognizer(m_pan);
    }
    return m_pan;
}

void ScrollView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    // A view gets its recogniser as soon as it is placed under a superview.
    panGestureRecognizer();
}

}
