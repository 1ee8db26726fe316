/*
 * Puts pull-to-refresh controls on a scroll view: a header above the content and a footer below
 * it, sharing one state machine in RefreshBaseView. The base watches its scroll view through
 * observer callbacks. Offset changes while dragging move it between Normal and Pulling, and
 * releasing while Pulling starts a refresh that grows the inset and calls the delegate, then the
 * callback. The inset it adds is recorded so that endRefreshing or stopWatching can take exactly
 * that amount back. The subclasses supply the geometry: which edge and inset side they use, how
 * the pull is measured, and where they are framed. Footers read one process-wide query for their
 * slim form each time they are placed.
 */
#include "platform/ui/refresh_control.h"

#include "platform/ui/text_measure.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr Color statusColor = Color::rgb255(90, 90, 90);
constexpr Font statusFont = Font::boldSystemFont(13);
constexpr double spinnerRadius = 9;

// A function-local static, so the query exists on first use whatever the static initialisation
// order. All footers share it, and while it is empty slimFormWanted returns false without calling
// it.
std::function<bool()>& slimQuery()
{
    static std::function<bool()> query;
    return query;
}

}

RefreshBaseView::RefreshBaseView()
{
    // The control never takes touches: the slim footer lies over content that must stay tappable.
    setUserInteractionEnabled(false);
}

RefreshBaseView::~RefreshBaseView() = default;

void RefreshBaseView::setScrollView(const std::shared_ptr<ScrollView>& scrollView)
{
    // Setting the same scroll view again returns here; otherwise the control would detach and
    // reattach itself. Passing null only detaches.
    if (scrollView == m_scrollView.lock())
        return;
    // stopWatching clears m_scrollView before removeFromSuperview, so the didMoveToSuperview that
    // removal triggers finds no scroll view left to stop.
    stopWatching();
    removeFromSuperview();
    if (!scrollView)
        return;
    // shared_from_this needs the control to be owned by a shared_ptr, as header() and footer()
    // arrange.
    auto self = std::static_pointer_cast<RefreshBaseView>(shared_from_this());
    m_scrollView = scrollView;
    scrollView->setAlwaysBounceVertical(true);
    scrollView->addSubview(self);
    scrollView->addObserver(std::static_pointer_cast<ScrollViewObserver>(self));
    // The control is framed at once, since no offset or size change may arrive for a while.
    place(*scrollView);
}

void RefreshBaseView::stopWatching()
{
    // The weak pointer is cleared before anything else runs, so any re-entrant call sees the
    // control as detached.
    auto scrollView = m_scrollView.lock();
    m_scrollView.reset();
    if (scrollView) {
        scrollView->removeObserver(this);
        if (m_addedInset != 0)
            addInset(*scrollView, -m_addedInset);
    }
    m_addedInset = 0;
    // The state is reset after the inset is restored, and setState itself never touches the inset.
    if (m_state != RefreshState::Normal)
        setState(RefreshState::Normal);
}

void RefreshBaseView::free()
{
    beginRefreshingCallback = nullptr;
    m_delegate.reset();
    // This strong reference keeps the control alive while it leaves its superview, which may hold
    // the last other reference to it.
    auto keep = weak_from_this().lock();
    stopWatching();
    removeFromSuperview();
}

void RefreshBaseView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    // Taken off its scroll view by someone else: stop watching it.
    auto scrollView = m_scrollView.lock();
    if (scrollView && superview() != scrollView)
        stopWatching();
}

void RefreshBaseView::setState(RefreshState state)
{
    if (m_state == state)
        return;
    m_state = state;
    setNeedsDisplay();
}

void RefreshBaseView::scrollViewOffsetDidChange(ScrollView& scrollView)
{
    // The control is placed on every offset change, so the footer follows the content while the
    // content scrolls.
    place(scrollView);
    if (m_state == RefreshState::Refreshing)
        return;
    // Once the drag ends (a fling or a bounce), or while the control is hidden, it is disarmed.
    if (!scrollView.isDragging() || isHidden()) {
        setState(RefreshState::Normal);
        return;
    }
    // Arming needs strictly more than the threshold. For a header with top inset 0, an offset of
    // -65 gives 65 > 64 and arms it, while -64 does not.
    setState(pulledDistance(scrollView) > threshold() ? RefreshState::Pulling : RefreshState::Normal);
}

void RefreshBaseView::scrollViewWillEndDragging(ScrollView&)
{
    if (m_state == RefreshState::Pulling && !isHidden())
        startRefreshing(true);
}

void RefreshBaseView::scrollViewContentSizeDidChange(ScrollView& scrollView)
{
    place(scrollView);
}

void RefreshBaseView::beginRefreshing()
{
    if (m_state == RefreshState::Refreshing)
        return;
    startRefreshing(false);
}

void RefreshBaseView::startRefreshing(bool fromRelease)
{
    // The delegate or the callback may call free() on the control, and this reference keeps it
    // alive until the method returns.
    auto keep = weak_from_this().lock();
    setState(RefreshState::Refreshing);
    if (auto scrollView = m_scrollView.lock()) {
        // The amount is recorded, not recomputed later, because the footer's refreshingInset
        // changes with its slim form.
        m_addedInset = refreshingInset();
        addInset(*scrollView, m_addedInset);
        place(*scrollView);
        // After a release the scroll view settles on the new inset by itself.
        if (!fromRelease && !scrollView->isDragging())
            scrollView->setContentOffset({ scrollView->contentOffset().x, showingOffsetY(*scrollView) }, true);
    }
    if (auto d = delegate())
        d->refreshViewBeginRefreshing(*this);
    // If the delegate already ended the refresh or freed the control, the callback is skipped.
    if (m_state != RefreshState::Refreshing)
        return;
    // The callback is copied, so it survives being reassigned during its own call.
    if (auto callback = beginRefreshingCallback)
        callback(*this);
}

void RefreshBaseView::endRefreshing()
{
    if (m_state != RefreshState::Refreshing)
        return;
    setState(RefreshState::Normal);
    auto scrollView = m_scrollView.lock();
    if (!scrollView)
        return;
    // The inset shrinks first, so the clamp below uses the reduced offset range. Example: a footer
    // resting at the old maximum offset now sits 64 past the new maximum and slides back.
    addInset(*scrollView, -m_addedInset);
    m_addedInset = 0;
    place(*scrollView);
    if (scrollView->isDragging())
        return;
    // Slide back when the control was in view.
    Point offset = scrollView->contentOffset();
    double rest = std::clamp(offset.y, scrollView->minimumContentOffset().y, scrollView->maximumContentOffset().y);
    if (rest != offset.y)
        scrollView->setContentOffset({ offset.x, rest }, true);
}

std::string RefreshBaseView::statusText() const
{
    return textFor(m_state);
}

Rect RefreshBaseView::statusRect() const
{
    Rect b = bounds();
    double line = TextMeasure::lineSize(textFor(m_state), statusFont).height;
    // Centres one line vertically. For a height of 64 and a line height of 16, the line starts at
    // y 24.
    return { 0, (b.height - line) / 2, b.width, line };
}

Point RefreshBaseView::spinnerCenter() const
{
    Rect b = bounds();
    return { b.midX() - 100, b.midY() };
}

void RefreshBaseView::drawRect(Graphics& graphics, const Rect&)
{
    TextLayoutOptions options;
    Rect status = statusRect();
    options.width = status.width;
    options.alignment = TextAlignment::Center;
    options.defaultFont = statusFont;
    options.defaultColor = statusColor;
    options.maximumLines = 1;
    graphics.drawText(AttributedString(statusText()), status, options);

    Point c = spinnerCenter();
    if (m_state == RefreshState::Refreshing) {
        // A spinner: twelve spokes, fading round the circle.
        constexpr double pi = 3.14159265358979323846;
        for (int i = 0; i < 12; ++i) {
            // The spokes are 30 degrees apart and run from 4.5 to 9 points out from the centre.
            // Their alpha rises from 0.25 at i 0 to 1.0 at i 11.
            double a = i * pi / 6;
            double dx = std::cos(a), dy = std::sin(a);
            Color color = statusColor.withAlpha(0.25 + 0.75 * i / 11.0);
            graphics.strokeLine({ c.x + dx * spinnerRadius * 0.5, c.y + dy * spinnerRadius * 0.5 },
                { c.x + dx * spinnerRadius, c.y + dy * spinnerRadius }, color, 2);
        }
        return;
    }
    if (!m_hasArrow)
        return;
    // The shaft is 24 points long through the centre, and the head is two strokes going 6 back and
    // 6 across from the tip.
    double dir = arrowPointsDown() ? 1 : -1;
    Point tip { c.x, c.y + dir * 12 };
    graphics.strokeLine({ c.x, c.y - dir * 12 }, tip, statusColor, 2);
    graphics.strokeLine({ c.x - 6, tip.y - dir * 6 }, tip, statusColor, 2);
    graphics.strokeLine({ c.x + 6, tip.y - dir * 6 }, tip, statusColor, 2);
}

RefreshHeaderView::RefreshHeaderView()
    : RefreshBaseView()
{
    setFrame({ 0, -height, 320, height });
}

double RefreshHeaderView::pulledDistance(const ScrollView& scrollView) const
{
    // Example: with top inset 0 and offset -80, the content is pulled 80 points past the top.
    return -(scrollView.contentOffset().y + scrollView.contentInset().top);
}

void RefreshHeaderView::place(ScrollView& scrollView)
{
    setFrame({ 0, -height, scrollView.bounds().width, height });
}

void RefreshHeaderView::addInset(ScrollView& scrollView, double amount)
{
    EdgeInsets inset = scrollView.contentInset();
    inset.top += amount;
    scrollView.setContentInset(inset);
}

double RefreshHeaderView::showingOffsetY(const ScrollView& scrollView) const
{
    return scrollView.minimumContentOffset().y;
}

std::string RefreshHeaderView::textFor(RefreshState state) const
{
    switch (state) {
    case RefreshState::Normal:
        return "下拉刷新";
    case RefreshState::Pulling:
        return "松开刷新";
    case RefreshState::Refreshing:
        return "正在刷新…";
    }
    return {};
}

RefreshFooterView::RefreshFooterView()
    : RefreshBaseView()
{
    // The form at creation decides the arrow for good. Later changes of form in place() only
    // trigger a redraw.
    m_slim = slimFormWanted();
    setHasArrow(!m_slim);
    setFrame({ 0, 0, 320, m_slim ? slimHeight : height });
}

void RefreshFooterView::setSlimFormQuery(std::function<bool()> query)
{
    slimQuery() = std::move(query);
}

bool RefreshFooterView::slimFormWanted()
{
    auto& query = slimQuery();
    return query && query();
}

double RefreshFooterView::pulledDistance(const ScrollView& scrollView) const
{
    // Example: with a maximum offset of 500 and an offset of 570, the pull is 70. That arms a full
    // footer (over 64) and a slim one (over 30).
    return scrollView.contentOffset().y - scrollView.maximumContentOffset().y;
}

double RefreshFooterView::threshold() const
{
    return m_slim ? slimHeight : height;
}

double RefreshFooterView::refreshingInset() const
{
    return m_slim ? slimRefreshingInset : height;
}

void RefreshFooterView::place(ScrollView& scrollView)
{
    bool slim = slimFormWanted();
    if (slim != m_slim) {
        m_slim = slim;
        // A redraw is needed because statusRect and spinnerCenter depend on m_slim.
        setNeedsDisplay();
    }
    Rect b = scrollView.bounds();
    double content = scrollView.contentSize().height;
    if (m_slim) {
        setFrame({ 0, content - slimHeight, b.width, slimHeight });
        return;
    }
    const EdgeInsets& inset = scrollView.contentInset();
    // The visible height leaves out the inset this control added, so the footer does not jump when
    // refreshing starts. With bounds 600 high, no other insets and 400 of content, it sits at y
    // 600.
    double visible = b.height - inset.top - (inset.bottom - addedInset());
    setFrame({ 0, std::max(content, visible), b.width, height });
}

void RefreshFooterView::layoutSubviews()
{
    RefreshBaseView::layoutSubviews();
    // Layout passes (bounds changes, say) re-place the control, but only while it is attached.
    if (auto scrollView = this->scrollView())
        place(*scrollView);
}

void RefreshFooterView::addInset(ScrollView& scrollView, double amount)
{
    EdgeInsets inset = scrollView.contentInset();
    inset.bottom += amount;
    scrollView.setContentInset(inset);
}

double RefreshFooterView::showingOffsetY(const ScrollView& scrollView) const
{
    return scrollView.maximumContentOffset().y;
}

std::string RefreshFooterView::textFor(RefreshState state) const
{
    switch (state) {
    case RefreshState::Normal:
        return "上拉加载更多";
    case RefreshState::Pulling:
        return "松开加载更多";
    case RefreshState::Refreshing:
        return "正在加载…";
    }
    return {};
}

Rect RefreshFooterView::statusRect() const
{
    if (!m_slim)
        return RefreshBaseView::statusRect();
    return { 0, 5, bounds().width, 20 };
}

Point RefreshFooterView::spinnerCenter() const
{
    if (!m_slim)
        return RefreshBaseView::spinnerCenter();
    // This puts the spinner at x 104, y 15, the vertical middle of the slim status line, which
    // runs from 5 to 25.
    return { 95 + spinnerRadius, 5 + 10 };
}

}
