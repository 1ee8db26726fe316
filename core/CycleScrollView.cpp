/*
 * Runs an endless carousel with three page slots. The scroll view holds the previous, current and
 * next pages and is kept centred on the middle slot. Scrolling into an outer slot steps the index
 * with wrap-around, fetches the three pages again through fetchContentViewAtIndex and recentres,
 * so three slot lengths are always enough. An optional timer animates to the next slot; it starts
 * paused, pauses while the user drags, and runs only once there are two or more pages.
 * CycleScrollView adds page dots that follow the count and index; CycleScrollView_up scrolls
 * vertically without them.
 */
#include "core/CycleScrollView.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"

#include <cmath>
#include <limits>

using namespace platform;

namespace {

// The page control: centred on the screen's width, 10 points above the carousel's bottom.
constexpr double kDotSize = 5;
constexpr double kDotSpacing = 10;
const char* const kDotColor = "ffffff";

double pageControlCentreX()
{
    double height = Screen::main().bounds().height;
    if (height == 667)
        return 187.5;
    if (height == 736)
        return 207;
    return 160;
}

// Tells the carousel's own tap recognisers from any the caller put on a page view.
class CarouselTap final : public TapGestureRecognizer { };

}

namespace TimerAddition {

// Moves the fire date to infinity, so the timer stays scheduled but never fires until a resume
// gives it a finite date; an invalid timer is left alone.
void pauseTimer(Timer& timer)
{
    if (timer.isValid())
        timer.setFireDate(std::numeric_limits<double>::infinity());
}

void resumeTimer(Timer& timer)
{
    if (timer.isValid())
        timer.setFireDate(RunLoop::main().now());
}

void resumeTimerAfterTimeInterval(Timer& timer, double seconds)
{
    if (timer.isValid())
        timer.setFireDate(RunLoop::main().now() + seconds);
}

}

CycleScrollBase::CycleScrollBase(const Rect& frame, bool vertical)
    : View(frame)
    , m_vertical(vertical)
{
}

CycleScrollBase::~CycleScrollBase()
{
    if (m_animationTimer)
        m_animationTimer->invalidate();
}

// Must run once, after the view is owned by a shared_ptr, because it calls shared_from_this and
// weak_from_this; both create functions do this. The content spans three slot lengths with the
// middle slot shown, and paging makes each swipe stop on a slot.
void CycleScrollBase::setUp(double animationDuration)
{
    setAutoresizesSubviews(true);
    Rect area = bounds();
    m_scrollView = std::make_shared<ScrollView>(area);
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setContentSize(m_vertical ? Size { area.width, 3 * area.height } : Size { 3 * area.width, area.height });
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(std::static_pointer_cast<CycleScrollBase>(shared_from_this()));
    m_scrollView->setContentOffset(slotOffset(1));
    m_scrollView->setPagingEnabled(true);
    addSubview(m_scrollView);

    if (animationDuration > 0) {
        m_animationDuration = animationDuration;
        std::weak_ptr<View> weak = weak_from_this();
        // The callback holds only a weak reference, so the timer does not keep the carousel alive,
        // and firings after the carousel is gone do nothing.
        m_animationTimer = RunLoop::main().scheduleTimer(weak, animationDuration, true, [weak](Timer&) {
            if (auto self = std::static_pointer_cast<CycleScrollBase>(weak.lock()))
                self->animationTimerDidFired();
        });
        // The timer starts paused; setTotalPagesCount resumes it once there are at least two
        // pages.
        TimerAddition::pauseTimer(*m_animationTimer);
    }
}

double CycleScrollBase::slotLength() const
{
    Rect area = m_scrollView->frame();
    return m_vertical ? area.height : area.width;
}

// Slot n starts n view lengths along the scroll axis. In a 320-wide horizontal carousel, slot 1 is
// at x 320 and slot 2 at x 640.
Point CycleScrollBase::slotOffset(int slot) const
{
    double length = (m_vertical ? bounds().height : bounds().width) * slot;
    return m_vertical ? Point { 0, length } : Point { length, 0 };
}

void CycleScrollBase::setTotalPagesCount(const std::function<std::int64_t()>& countSource)
{
    // A null count source counts as zero pages. With zero or fewer pages, the current page views
    // and the timer are left as they are.
    m_totalPageCount = countSource ? countSource() : 0;
    pageCountChanged();
    if (m_totalPageCount <= 0)
        return;
    // A shorter list than before keeps the index inside it.
    if (m_currentPageIndex >= m_totalPageCount)
        m_currentPageIndex = m_totalPageCount - 1;
    configContentViews();
    if (m_totalPageCount == 1) {
        m_scrollView->setContentSize(m_scrollView->frame().size());
        if (m_animationTimer)
            TimerAddition::pauseTimer(*m_animationTimer);
    } else {
        Rect area = m_scrollView->frame();
        m_scrollView->setContentSize(m_vertical ? Size { area.width, 3 * area.height } : Size { 3 * area.width, area.height });
        // Two or more pages restore the three-slot content and restart the timer one full interval
        // later; a single page gets content of one frame, so it cannot scroll.
        if (m_animationTimer)
            TimerAddition::resumeTimerAfterTimeInterval(*m_animationTimer, m_animationDuration);
    }
}

// Wraps a step past either end: with 4 pages, -1 becomes 3 and 4 becomes 0; other values pass
// through unchanged.
std::int64_t CycleScrollBase::getValidNextPageIndexWithPageIndex(std::int64_t index) const
{
    if (index == -1)
        return m_totalPageCount - 1;
    if (index == m_totalPageCount)
        return 0;
    return index;
}

void CycleScrollBase::configContentViews()
{
    // Iterates over a copy because removing a subview changes the scroll view's list.
    for (auto subview : std::vector(m_scrollView->subviews()))
        subview->removeFromSuperview();
    setScrollViewContentDataSource();

    std::weak_ptr<View> weak = weak_from_this();
    for (std::size_t slot = 0; slot < m_contentViews.size(); ++slot) {
        auto& page = m_contentViews[slot];
        page->setUserInteractionEnabled(true);
        bool tappable = false;
        // If the source returns a view it returned before, this check stops it from gaining a
        // second carousel tap recogniser; recognisers of other kinds do not count.
        for (auto& recognizer : page->gestureRecognizers())
            tappable = tappable || dynamic_cast<CarouselTap*>(recognizer.get());
        if (!tappable) {
            auto tap = std::make_shared<CarouselTap>();
            tap->onAction = [weak](GestureRecognizer&) {
                if (auto self = std::static_pointer_cast<CycleScrollBase>(weak.lock()))
                    self->contentViewTapAction();
            };
            page->addGestureRecognizer(tap);
        }
        Rect frame = page->frame();
        Point origin = slotOffset(static_cast<int>(slot));
        page->setFrame({ origin.x, origin.y, frame.width, frame.height });
        m_scrollView->addSubview(page);
    }
    // Recentring on the middle slot is what keeps scrollViewDidScroll from stepping again right
    // after a step.
    m_scrollView->setContentOffset(m_totalPageCount == 1 ? Point {} : slotOffset(1));
}

void CycleScrollBase::setScrollViewContentDataSource()
{
    m_contentViews.clear();
    if (!fetchContentViewAtIndex)
        return;
    auto add = [&](std::int64_t index) {
        if (auto page = fetchContentViewAtIndex(index))
            m_contentViews.push_back(std::move(page));
    };
    // One page fills only slot 0. Otherwise the slots get previous, current and next, so index 0
    // of 4 pages fetches 3, 0, 1. A null result is skipped.
    if (m_totalPageCount == 1) {
        add(0);
        return;
    }
    add(getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1));
    add(m_currentPageIndex);
    add(getValidNextPageIndexWithPageIndex(m_currentPageIndex + 1));
}

void CycleScrollBase::contentViewTapAction()
{
    if (TapActionBlock)
        TapActionBlock(m_currentPageIndex);
}

void CycleScrollBase::animationTimerDidFired()
{
    // Without pages (a list that went empty) a firing asks the page source for nothing.
    if (hasOneOrNoPages())
        return;
    // Animates toward slot 2; when the scroll reaches it, scrollViewDidScroll steps the index
    // forward.
    m_scrollView->setContentOffset(slotOffset(2), true);
}

void CycleScrollBase::scrollViewWillBeginDragging(ScrollView&)
{
    if (hasOneOrNoPages() || !m_animationTimer)
        return;
    TimerAddition::pauseTimer(*m_animationTimer);
}

void CycleScrollBase::scrollViewDidEndDragging(ScrollView&, bool)
{
    if (hasOneOrNoPages() || !m_animationTimer)
        return;
    TimerAddition::resumeTimerAfterTimeInterval(*m_animationTimer, m_animationDuration);
}

void CycleScrollBase::stepTo(std::int64_t index)
{
    m_currentPageIndex = index;
    pageIndexChanged();
    configContentViews();
}

void CycleScrollBase::scrollViewDidScroll(ScrollView& scrollView)
{
    if (hasOneOrNoPages())
        return;
    Point offset = scrollView.contentOffset();
    // Truncation drops the fractional part, so an offset of 639.6 with 320-point slots counts as
    // 639 and does not yet step forward.
    double position = std::trunc(m_vertical ? offset.y : offset.x);
    double length = slotLength();
    // Reaching slot 2 (x 640 for 320-point slots) steps forward; reaching or passing x 0 steps
    // back.
    if (position >= 2 * length)
        stepTo(getValidNextPageIndexWithPageIndex(m_currentPageIndex + 1));
    if (position <= 0)
        stepTo(getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1));
}

void CycleScrollBase::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    if (hasOneOrNoPages())
        return;
    // Once a swipe settles, the view animates back to the middle slot, which keeps a free slot on
    // each side.
    scrollView.setContentOffset(slotOffset(1), true);
}

// ---- the horizontal carousel ----

CycleScrollView::CycleScrollView(const Rect& frame)
    : CycleScrollBase(frame, false)
{
}

// Adds the page dots on top of the carousel; setTotalPagesCount later sizes them through
// pageCountChanged.
std::shared_ptr<CycleScrollView> CycleScrollView::create(const Rect& frame, double animationDuration)
{
    auto carousel = std::make_shared<CycleScrollView>(frame);
    carousel->setUp(animationDuration);

    auto dots = std::make_shared<PageControl>();
    dots->setBackgroundColor(Color::clear());
    dots->setCurrentPage(0);
    dots->setUserInteractionEnabled(false);
    // With deferred display, the dots change only when pageIndexChanged calls
    // updateCurrentPageDisplay.
    dots->setDefersCurrentPageDisplay(true);
    dots->setDotSize(kDotSize);
    dots->setDotSpacing(kDotSpacing);
    dots->setCurrentPageIndicatorTintColor(theme::accent);
    dots->setPageIndicatorTintColor(colorFromHexString(kDotColor));
    dots->setCenter({ pageControlCentreX(), frame.height - 10 });
    carousel->m_pageControl = dots;
    carousel->addSubview(dots);
    return carousel;
}

void CycleScrollView::pageCountChanged()
{
    // A negative count shows no dots. The control is resized to fit the count while keeping its
    // centre.
    auto count = static_cast<int>(std::max<std::int64_t>(0, totalPageCount()));
    m_pageControl->setNumberOfPages(count);
    Point centre = m_pageControl->center();
    Size size = m_pageControl->sizeForNumberOfPages(count);
    m_pageControl->setFrame({ centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height });
}

void CycleScrollView::pageIndexChanged()
{
    m_pageControl->setCurrentPage(static_cast<int>(currentPageIndex()));
    m_pageControl->updateCurrentPageDisplay();
}

// ---- the vertical ticker ----

CycleScrollView_up::CycleScrollView_up(const Rect& frame)
    : CycleScrollBase(frame, true)
{
}

std::shared_ptr<CycleScrollView_up> CycleScrollView_up::create(const Rect& frame, double animationDuration)
{
    auto ticker = std::make_shared<CycleScrollView_up>(frame);
    ticker->setUp(animationDuration);
    return ticker;
}
