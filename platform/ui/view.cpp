/*
 * Implements the view tree: geometry kept as a centre, bounds and transform, subview ordering with
 * move callbacks, autoresizing, layout and display passes, hit testing, and point and rect
 * conversion between views. A subview's back pointer to its superview is a raw pointer; it is
 * turned into a shared_ptr through weak_from_this, so tree walks need views owned by shared_ptr.
 * Views whose frame changed inside an animation are kept in a file-wide map keyed by pointer, and
 * they refuse touches until that animation's token expires. The Responder touch handlers, and
 * Touch's locations in a view, are also defined here.
 */
#include "platform/ui/view.h"

#include "platform/ui/animation_changes.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/foundation/type_name.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <typeinfo>
#include <unordered_map>

namespace platform {

namespace {

// The views an animation is moving, each with the token of that animation (see animation_changes.h).
std::unordered_map<const View*, std::weak_ptr<void>>& movingViews()
{
    // Keys are raw pointers, so the destructor removes its entry; otherwise a new view at the same
    // address could inherit a stale entry.
    static std::unordered_map<const View*, std::weak_ptr<void>> views;
    return views;
}

void noteAnimatedMove(const View* view)
{
    // A move is recorded only while an animation is collecting changes; a plain setFrame leaves
    // the map untouched.
    if (auto animation = animation_detail::changesInProgress())
        movingViews()[view] = animation;
}

void forgetAnimatedMove(const View* view)
{
    movingViews().erase(view);
}

// A view moved by an animation that is still running takes no touches until it has settled, as on the
// platform, where an animated view ignores touches: a sheet sliding in does not take the taps meant for
// the page under it.
bool isMovingInAnimation(const View* view)
{
    auto& views = movingViews();
    auto found = views.find(view);
    if (found == views.end())
        return false;
    if (!found->second.expired())
        return true;
    // Expired entries are dropped lazily, the first time they are checked after their animation
    // has ended.
    views.erase(found);
    return false;
}

}

Rect rectForContentMode(ContentMode mode, Size content, const Rect& bounds)
{
    double w = content.width;
    double h = content.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        if (w <= 0 || h <= 0)
            return bounds;
        double sx = bounds.width / w;
        double sy = bounds.height / h;
        // Example: content 200x100 in bounds 100x100 gives sx 0.5 and sy 1. Fit takes 0.5 and
        // returns 100x50 at y 25; Fill takes 1 and returns 200x100 at x -50, overflowing on both
        // sides.
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double fw = w * s;
        double fh = h * s;
        return { bounds.midX() - fw / 2, bounds.midY() - fh / 2, fw, fh };
    }
    case ContentMode::Center:
        return { bounds.midX() - w / 2, bounds.midY() - h / 2, w, h };
    case ContentMode::Top:
        return { bounds.midX() - w / 2, bounds.y, w, h };
    case ContentMode::Bottom:
        return { bounds.midX() - w / 2, bounds.maxY() - h, w, h };
    case ContentMode::Left:
        return { bounds.x, bounds.midY() - h / 2, w, h };
    case ContentMode::Right:
        return { bounds.maxX() - w, bounds.midY() - h / 2, w, h };
    case ContentMode::TopLeft:
        return { bounds.x, bounds.y, w, h };
    case ContentMode::TopRight:
        return { bounds.maxX() - w, bounds.y, w, h };
    case ContentMode::BottomLeft:
        return { bounds.x, bounds.maxY() - h, w, h };
    case ContentMode::BottomRight:
        return { bounds.maxX() - w, bounds.maxY() - h, w, h };
    }
    return bounds;
}

View::View() = default;

View::View(const Rect& frame)
{
    Rect r = frame;
    m_center = r.center();
    // The bounds origin starts at zero; the frame's position lives only in the centre.
    m_bounds = { 0, 0, r.width, r.height };
}

View::~View()
{
    forgetAnimatedMove(this);
    for (auto& sub : m_subviews) {
        // Only back pointers that still point here are cleared, so a subview that has since moved
        // to another view keeps its new parent.
        if (sub->m_superview == this)
            sub->m_superview = nullptr;
    }
    for (auto& recognizer : m_gestureRecognizers)
        recognizer->setView(nullptr);
}

std::string View::className() const
{
    return typeName(typeid(*this));
}

Rect View::frame() const
{
    // The bounds are centred on the origin so that the transform scales or turns the view about
    // its centre before it is placed at m_center.
    Rect local { -m_bounds.width / 2, -m_bounds.height / 2, m_bounds.width, m_bounds.height };
    Rect r = m_transform.isIdentity() ? local : m_transform.apply(local);
    return r.offsetBy(m_center.x, m_center.y);
}

void View::setFrame(const Rect& frame)
{
    Rect before = this->frame();
    change(m_center, frame.center());
    Size size = frame.size();
    // Only a pure scale with no shear or rotation is undone. Example: a frame width of 200 with a
    // = 2 gives a bounds width of 100. Under other transforms the frame size is used as the bounds
    // size unchanged.
    if (!m_transform.isIdentity() && m_transform.b == 0 && m_transform.c == 0 && m_transform.a != 0
        && m_transform.d != 0) {
        // Under a scale, the frame's size is the scaled bounds.
        size = { size.width / std::fabs(m_transform.a), size.height / std::fabs(m_transform.d) };
    }
    Rect b = m_bounds;
    b.setSize(size);
    setBounds(b);
    // The frame is compared before and after so that a setFrame that moves nothing is not recorded
    // as an animated move.
    if (this->frame() != before)
        noteAnimatedMove(this);
}

void View::setBounds(const Rect& bounds)
{
    Size old = m_bounds.size();
    change(m_bounds, bounds);
    // Only size changes trigger autoresizing and relayout; moving the bounds origin, as scrolling
    // does, does not.
    if (old != bounds.size())
        boundsSizeDidChange(old);
}

void View::boundsSizeDidChange(Size oldSize)
{
    if (m_autoresizesSubviews)
        resizeSubviews(oldSize);
    setNeedsLayout();
    setNeedsDisplay();
}

void View::resizeSubviews(Size oldSize)
{
    // A copy, because an autoresize callback may add or remove subviews.
    auto subviews = m_subviews;
    for (auto& sub : subviews)
        sub->autoresize(oldSize, m_bounds.size());
}

namespace {

// Shares `delta` among the flexible parts in proportion to their current lengths (equally when all are
// zero), as the platform does. Returns the new lengths.
void distribute(double delta, bool flex[3], double len[3])
{
    double total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (flex[i]) {
            total += len[i];
            ++count;
        }
    }
    if (count == 0)
        return;
    for (int i = 0; i < 3; ++i) {
        if (!flex[i])
            continue;
        // Example: delta 30 with flexible left margin 10 and width 50 gives a total of 60, so the
        // margin grows by 5 and the width by 25. With no flexible parts nothing changes.
        len[i] += total > 0 ? delta * len[i] / total : delta / count;
    }
}

}

void View::autoresize(Size oldSuper, Size newSuper)
{
    unsigned mask = m_autoresizingMask;
    if (mask == Autoresizing::None)
        return;
    Rect f = frame();
    double dw = newSuper.width - oldSuper.width;
    double dh = newSuper.height - oldSuper.height;
    {
        bool flex[3] = { (mask & Autoresizing::FlexibleLeftMargin) != 0, (mask & Autoresizing::FlexibleWidth) != 0,
            (mask & Autoresizing::FlexibleRightMargin) != 0 };
        // The third length is the right margin. It is not written back, since it follows from the
        // new superview width, x and width.
        double len[3] = { f.x, f.width, oldSuper.width - f.x - f.width };
        distribute(dw, flex, len);
        f.x = len[0];
        f.width = len[1];
    }
    {
        bool flex[3] = { (mask & Autoresizing::FlexibleTopMargin) != 0, (mask & Autoresizing::FlexibleHeight) != 0,
            (mask & Autoresizing::FlexibleBottomMargin) != 0 };
        double len[3] = { f.y, f.height, oldSuper.height - f.y - f.height };
        distribute(dh, flex, len);
        f.y = len[0];
        f.height = len[1];
    }
    setFrame(f);
}

void View::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    setNeedsDisplay();
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // Depth-first search with this view checked first, then subviews in order; the first match
    // wins when tags repeat.
    if (m_tag == tag)
        return shared_from_this();
    for (auto& sub : m_subviews) {
        if (auto found = sub->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

std::shared_ptr<View> View::superview() const
{
    // Null when the parent is not owned by a shared_ptr, even though m_superview is set.
    return m_superview ? m_superview->weak_from_this().lock() : nullptr;
}

void View::detachFromSuperview()
{
    // Unlinks without any callbacks; attach and removeFromSuperview send those around it.
    View* parent = m_superview;
    if (!parent)
        return;
    auto& list = parent->m_subviews;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& v) { return v.get() == this; });
    if (it != list.end())
        list.erase(it);
    m_superview = nullptr;
}

void View::attach(std::shared_ptr<View> view, size_t index)
{
    // Refuses nil, the view itself, and any ancestor of this view, since adding an ancestor would
    // make a cycle.
    if (!view || view.get() == this || isDescendantOf(view.get()))
        return;
    auto oldWindow = view->window();
    bool sameParent = view->superview().get() == this;
    if (!sameParent) {
        view->willMoveToSuperview(this);
        if (auto old = view->superview())
            old->willRemoveSubview(*view);
    }
    // Keep the view alive while it moves.
    auto keep = view;
    // detachFromSuperview erases the parent's shared_ptr, which may be the last owner; `keep`
    // holds the view until it is inserted again.
    view->detachFromSuperview();
    // Clamped, so an index past the end appends.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->m_superview = this;
    setNeedsLayout();
    // Reordering within the same parent is not a move, so no move or window callbacks are sent.
    if (!sameParent) {
        didAddSubview(*view);
        view->didMoveToSuperview();
        if (view->window() != oldWindow)
            view->notifyWindowChange();
    }
}

void View::addSubview(std::shared_ptr<View> view)
{
    attach(std::move(view), m_subviews.size());
}

void View::insertSubview(std::shared_ptr<View> view, size_t index)
{
    attach(std::move(view), index);
}

namespace {

// The index of `sibling` among `subviews` once `moving` is taken out; `missing` when it is not there.
size_t siblingIndex(const std::vector<std::shared_ptr<View>>& subviews, const View* moving, const View* sibling,
    size_t& count)
{
    // SIZE_MAX marks a missing sibling. `count` is the number of subviews other than `moving`.
    size_t index = SIZE_MAX;
    count = 0;
    for (auto& v : subviews) {
        // The moving view is left out because attach detaches it before inserting. Example: with
        // [A, B, C], putting B above A finds A at 0 in [A, C] and inserts at 1, giving [A, B, C].
        if (v.get() == moving)
            continue;
        if (v.get() == sibling)
            index = count;
        ++count;
    }
    return index;
}

}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling)
{
    if (!view)
        return;
    size_t count = 0;
    size_t index = siblingIndex(m_subviews, view.get(), sibling, count);
    // A missing sibling sends the view to the back.
    attach(std::move(view), index == SIZE_MAX ? 0 : index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling)
{
    if (!view)
        return;
    size_t count = 0;
    size_t index = siblingIndex(m_subviews, view.get(), sibling, count);
    // A missing sibling puts the view at the front.
    attach(std::move(view), index == SIZE_MAX ? count : index + 1);
}

void View::removeFromSuperview()
{
    auto parent = superview();
    if (!parent)
        return;
    // Keeps the view alive after the parent's reference is erased.
    auto self = shared_from_this();
    auto oldWindow = window();
    willMoveToSuperview(nullptr);
    parent->willRemoveSubview(*this);
    detachFromSuperview();
    parent->setNeedsLayout();
    didMoveToSuperview();
    // Window notifications are sent only if the view was in a window before it was removed.
    if (oldWindow)
        notifyWindowChange();
}

void View::bringSubviewToFront(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // The last subview is drawn last and hit-tested first, so rotating the view to the end brings
    // it to the front.
    std::rotate(it, it + 1, m_subviews.end());
    noteChange();
}

void View::sendSubviewToBack(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    std::rotate(m_subviews.begin(), it, it + 1);
    noteChange();
}

bool View::isDescendantOf(const View* view) const
{
    if (!view)
        return false;
    for (const View* v = this; v;) {
        // A view counts as a descendant of itself.
        if (v == view)
            return true;
        v = v->m_superview;
    }
    return false;
}

std::shared_ptr<View> View::rootView()
{
    std::shared_ptr<View> v = shared_from_this();
    while (auto parent = v->superview())
        v = parent;
    return v;
}

std::shared_ptr<Window> View::window()
{
    // shared_from_this in rootView needs an owning shared_ptr, so a view without one returns null
    // here instead.
    if (weak_from_this().expired())
        return nullptr;
    // Null unless the root of the tree is a Window.
    return std::dynamic_pointer_cast<Window>(rootView());
}

void View::notifyWindowChange()
{
    didMoveToWindow();
    // A copy, because didMoveToWindow may change the subviews.
    auto subviews = m_subviews;
    for (auto& sub : subviews)
        sub->notifyWindowChange();
}

void View::willMoveToSuperview(View*) { }
void View::didMoveToSuperview() { }
void View::didMoveToWindow() { }
void View::didAddSubview(View&) { }
void View::willRemoveSubview(View&) { }

void View::layoutSubviews() { }

void View::layoutIfNeeded()
{
    auto keep = weak_from_this().lock();
    if (m_needsLayout) {
        // The flag is cleared before layoutSubviews, so a setNeedsLayout made during layout stays
        // pending for the next pass instead of being lost.
        m_needsLayout = false;
        layoutSubviews();
    }
    // Subviews are visited whether or not this view needed layout.
    auto subviews = m_subviews;
    for (auto& sub : subviews)
        sub->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const
{
    return m_bounds.size();
}

void View::sizeToFit()
{
    // Keeps the frame's origin and changes only its size.
    Size size = sizeThatFits(m_bounds.size());
    Rect f = frame();
    setFrame({ f.x, f.y, size.width, size.height });
}

void View::drawRect(Graphics&, const Rect&) { }

void View::displayIfNeeded()
{
    if (m_needsDisplay) {
        m_needsDisplay = false;
        // The recorded drawing is replaced completely, not added to.
        m_drawing.clear();
        drawRect(m_drawing, m_bounds);
    }
    auto subviews = m_subviews;
    for (auto& sub : subviews)
        sub->displayIfNeeded();
}

bool View::takesTouches() const
{
    // A view that is hidden, nearly transparent, non-interactive or being moved by an animation
    // takes no touches, and neither do any of its subviews, because hitTest stops here.
    return !m_hidden && m_alpha > 0.01 && m_userInteractionEnabled && !isMovingInAnimation(this);
}

bool View::pointInside(Point point) const
{
    return m_bounds.contains(point);
}

std::shared_ptr<View> View::hitTest(Point point)
{
    if (!takesTouches() || !pointInside(point))
        return nullptr;
    auto subviews = m_subviews;
    // The front-most subview is tried first. A subview reaching outside this view's bounds cannot
    // be hit there, because pointInside has already failed.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hit = (*it)->hitTest((*it)->pointFromSuperview(point)))
            return hit;
    }
    return shared_from_this();
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recogniser belongs to one view: it is first taken from its old view.
    if (auto old = recognizer->view(); old && old.get() != this)
        old->removeGestureRecognizer(recognizer.get());
    // Adding the same recogniser twice does nothing.
    if (std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer) != m_gestureRecognizers.end())
        return;
    recognizer->setView(this);
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
        [&](auto& r) { return r.get() == recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    (*it)->setView(nullptr);
    m_gestureRecognizers.erase(it);
}

Responder* View::nextResponder() const
{
    // An explicitly set next responder takes precedence over the superview.
    if (auto next = m_nextResponder.lock())
        return next.get();
    return m_superview;
}

bool View::endEditing(bool force)
{
    bool all = true;
    auto subviews = m_subviews;
    // The call comes before && so every subview ends editing even after one refuses; the result is
    // true only if all of them agreed.
    for (auto& sub : subviews)
        all = sub->endEditing(force) && all;
    return all;
}

Point View::pointToSuperview(Point p) const
{
    // Example: bounds (0,0,100,50), centre (60,40) and no transform: point (0,0) gives local
    // (-50,-25) and then (10,15) in the superview.
    Point local { p.x - m_bounds.x - m_bounds.width / 2, p.y - m_bounds.y - m_bounds.height / 2 };
    Point moved = m_transform.apply(local);
    return { moved.x + m_center.x, moved.y + m_center.y };
}

Point View::pointFromSuperview(Point p) const
{
    Point rel { p.x - m_center.x, p.y - m_center.y };
    Point local = m_transform.isIdentity() ? rel : m_transform.inverted().apply(rel);
    return { local.x + m_bounds.width / 2 + m_bounds.x, local.y + m_bounds.height / 2 + m_bounds.y };
}

namespace {

Point toRoot(const View* view, Point p)
{
    for (const View* v = view; v;) {
        auto parent = v->superview();
        if (!parent)
            break;
        p = v->pointToSuperview(p);
        v = parent.get();
    }
    return p;
}

Point fromRoot(const View* view, Point p)
{
    // The chain leaves out the root, whose coordinates are the starting point; it is then applied
    // from the root downwards.
    std::vector<const View*> chain;
    for (const View* v = view; v;) {
        auto parent = v->superview();
        if (!parent)
            break;
        chain.push_back(v);
        v = parent.get();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->pointFromSuperview(p);
    return p;
}

}

Point View::convertPointTo(Point point, const View* view) const
{
    Point root = toRoot(this, point);
    // A null target means the root's coordinates.
    return view ? fromRoot(view, root) : root;
}

Point View::convertPointFrom(Point point, const View* view) const
{
    Point root = view ? toRoot(view, point) : point;
    return fromRoot(this, root);
}

namespace {

template<typename F>
Rect convertCorners(const Rect& rect, F convert)
{
    // All four corners are converted and their bounding box is returned, since a transform may
    // rotate or flip the rect.
    Rect r = rect.standardized();
    Point p[4] = { convert(Point { r.minX(), r.minY() }), convert(Point { r.maxX(), r.minY() }),
        convert(Point { r.minX(), r.maxY() }), convert(Point { r.maxX(), r.maxY() }) };
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}

}

Rect View::convertRectTo(const Rect& rect, const View* view) const
{
    return convertCorners(rect, [&](Point p) { return convertPointTo(p, view); });
}

Rect View::convertRectFrom(const Rect& rect, const View* view) const
{
    return convertCorners(rect, [&](Point p) { return convertPointFrom(p, view); });
}

void Responder::touchesBegan(const Touch& touch)
{
    // By default a touch goes up the responder chain until some responder overrides the handler.
    if (auto* next = nextResponder())
        next->touchesBegan(touch);
}

void Responder::touchesMoved(const Touch& touch)
{
    if (auto* next = nextResponder())
        next->touchesMoved(touch);
}

void Responder::touchesEnded(const Touch& touch)
{
    if (auto* next = nextResponder())
        next->touchesEnded(touch);
}

void Responder::touchesCancelled(const Touch& touch)
{
    if (auto* next = nextResponder())
        next->touchesCancelled(touch);
}

Point Touch::locationIn(const View* view) const
{
    // The touch's location is kept in root coordinates and converted into the view when asked; a
    // null view gets it unconverted.
    return view ? view->convertPointFrom(m_windowLocation, nullptr) : m_windowLocation;
}

Point Touch::previousLocationIn(const View* view) const
{
    return view ? view->convertPointFrom(m_previousWindowLocation, nullptr) : m_previousWindowLocation;
}

}
