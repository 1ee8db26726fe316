#pragma once

// A view that shows a part of a larger content: its bounds' origin is the content offset, so its subviews
// move as it scrolls, and hit testing and drawing follow on their own.
//
// Offsets
//  - setContentOffset(p) moves at once, stops an animated change or a deceleration in progress, and
//    reports did-scroll when the offset changed (setting the same offset again reports nothing, so a
//    delegate may set the offset from inside did-scroll).
//  - setContentOffset(p, true) moves over animationDuration on the app clock: did-scroll at
//    animationSteps − 1 steps on the way, then at the end (the offset is the target by then) did-scroll
//    once more and did-end-scrolling-animation. A change that has no distance to go still reports both, on
//    the loop's next turn; under Animation::setInstant(true) everything is reported inside the call, and
//    Animation::finishAll() ends a running change. A plain set during the change cancels it: no end is
//    reported. The offset may be set, plainly or animated, from inside any of these did-scrolls.
//
// Dragging (what the pan recogniser and the test driver do)
//  - beginDragging, dragBy, endDragging: the content follows the finger point for point. Along an axis
//    the view scrolls only when the content (with its insets) is larger than the view or the axis always
//    bounces. With bounces on, a drag can take the content past its ends; with bounces off it stops there.
//  - On release the content settles: back inside the ends (the bounce), on the nearest page when paging,
//    or velocity × decelerationTime further along when flung (paging: one page on in the fling's
//    direction). Settling plays out at once, inside endDragging: did-end-dragging(willDecelerate =
//    it has to move), then did-scroll at animationSteps steps, then did-end-decelerating. A plain set from
//    inside one of those did-scrolls stops the rest of the way; did-end-decelerating still comes.
//
// Indicators are flags only: nothing is drawn for them (they show only while scrolling on a phone).

#include "platform/ui/view.h"

#include <memory>
#include <vector>

namespace platform {

class GestureRecognizer;
class ScrollView;
class Timer;

// Told what a scroll view does. The scroll view holds its delegate weakly; every method does nothing by
// default.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView&) { }
    virtual void scrollViewWillBeginDragging(ScrollView&) { }
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) { }
    virtual void scrollViewDidEndDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) { }
};

// For parts that ride on a scroll view (the pull-to-refresh controls); held weakly, told before the
// delegate.
class ScrollViewObserver {
public:
    virtual ~ScrollViewObserver() = default;

    virtual void scrollViewOffsetDidChange(ScrollView&) { }
    // The finger lifts; the scroll view settles afterwards, under the insets as they are then.
    virtual void scrollViewWillEndDragging(ScrollView&) { }
    virtual void scrollViewContentSizeDidChange(ScrollView&) { }
};

class ScrollView : public View {
public:
    static constexpr double animationDuration = 0.3;
    static constexpr int animationSteps = 5;
    // A fling goes on for as far as its velocity (points per second) carries in this many seconds.
    static constexpr double decelerationTime = 0.5;
    // Paging flings slower than this (points per second) settle on the nearest page.
    static constexpr double pagingFlingVelocity = 200;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin(); }
    void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    // Space around the content; changing it does not move the content.
    const EdgeInsets& contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& insets);

    // The offsets between which the content rests: -inset at the top left, and the content's far edge
    // plus inset at the view's far edge (never less than the first).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Moves the content the least it takes (within the resting offsets) so that a rectangle of the
    // content is in sight; its top left wins when it is larger than the view.
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool on) { m_pagingEnabled = on; }
    // Off: drags do nothing (offsets set by code still apply).
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool on) { m_showsHorizontalIndicator = on; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool on) { m_showsVerticalIndicator = on; }
    // Kept for pages that switch the system's inset adjustment off; no inset is ever adjusted here.
    bool automaticallyAdjustsInsets() const { return m_automaticallyAdjustsInsets; }
    void setAutomaticallyAdjustsInsets(bool on) { m_automaticallyAdjustsInsets = on; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void addObserver(std::weak_ptr<ScrollViewObserver> observer);
    void removeObserver(const ScrollViewObserver* observer);

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isAnimatingOffset() const { return m_animation != nullptr; }

    // Dragging, as described above. Nothing happens while scrolling is off. The velocity is in content
    // offset terms: positive y moves the content up (the finger went up).
    void beginDragging();
    void dragBy(Point fingerTranslation);
    void endDragging(Point velocity = {});
    // Whether a drag mainly along the axis moves the content (the content is larger, or the axis always
    // bounces).
    bool canDragAlong(bool horizontal) const;

    // The recogniser that turns touches on the view into drags: it recognises once the finger has moved
    // more than 10 points along an axis the view scrolls on (then the touch in the view beneath is
    // cancelled), and fails otherwise. It is installed when first asked for or when the view is added to a
    // superview.
    std::shared_ptr<GestureRecognizer> panGestureRecognizer();

    void didMoveToSuperview() override;

protected:
    // Called after each change of the offset, before the observers and the delegate hear of it.
    virtual void contentOffsetDidChange() { }

private:
    struct OffsetAnimation;

    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    Point clampedOffset(Point offset) const;
    // Where the content comes to rest after a release with this velocity.
    Point restingOffset(Point velocity) const;
    // Moves the bounds' origin; reports when it changed, or always with `force`.
    void moveTo(Point offset, bool force = false);
    void reportDidScroll();
    void cancelMotion();
    void animationStep();
    void finishAnimation(const std::shared_ptr<OffsetAnimation>& animation);
    template<typename F>
    void eachObserver(F f);

    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_pagingEnabled { false };
    bool m_scrollEnabled { true };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_alwaysBounceHorizontal { false };
    bool m_showsHorizontalIndicator { true };
    bool m_showsVerticalIndicator { true };
    bool m_automaticallyAdjustsInsets { true };

    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::vector<std::weak_ptr<ScrollViewObserver>> m_observers;
    std::shared_ptr<GestureRecognizer> m_pan;

    bool m_dragging { false };
    bool m_decelerating { false };
    // Bumped by every plain set and every new movement, so older movements know they were overtaken.
    unsigned m_motion { 0 };
    std::shared_ptr<OffsetAnimation> m_animation;
};

}
