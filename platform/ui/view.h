#pragma once

// A rectangular area of the screen with ordered subviews. Views are owned through std::shared_ptr (create
// them with std::make_shared); a view holds its subviews strongly and its superview weakly.
//
// Geometry follows the platform: a view has a centre in its superview's coordinates, a bounds rectangle in
// its own, and a transform about its centre; the frame is read and set through these.

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/graphics.h"
#include "platform/ui/responder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GestureRecognizer;
class Window;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Which parts of a view stretch when its superview's size changes.
namespace Autoresizing {
constexpr unsigned None = 0;
constexpr unsigned FlexibleLeftMargin = 1 << 0;
constexpr unsigned FlexibleWidth = 1 << 1;
constexpr unsigned FlexibleRightMargin = 1 << 2;
constexpr unsigned FlexibleTopMargin = 1 << 3;
constexpr unsigned FlexibleHeight = 1 << 4;
constexpr unsigned FlexibleBottomMargin = 1 << 5;
}

// Where an image or other content of `contentSize` goes inside `bounds` under a content mode.
Rect rectForContentMode(ContentMode mode, Size contentSize, const Rect& bounds);

class View
    : public Responder
    , public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class's name for test dumps ("View", "Label", or the app's own class), without namespace.
    virtual std::string className() const;

    // Geometry.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return m_bounds; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center) { change(m_center, center); }
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform) { change(m_transform, transform); }

    // Appearance.
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha) { change(m_alpha, alpha); }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { change(m_hidden, hidden); }
    // No colour means transparent.
    const std::optional<Color>& backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(std::optional<Color> color) { change(m_backgroundColor, color); }
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips) { change(m_clipsToBounds, clips); }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { change(m_cornerRadius, radius); }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { change(m_borderWidth, width); }
    const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color) { change(m_borderColor, color); }
    ContentMode contentMode() const { return m_contentMode; }
    virtual void setContentMode(ContentMode mode);
    // A soft shadow under what the view shows (background, drawing, border and subviews, by their alpha),
    // moved by the offset and blurred over about the radius. None while the opacity is 0, the default.
    const Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& color) { m_shadowColor = color; }
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset) { m_shadowOffset = offset; }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity) { m_shadowOpacity = opacity; }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius) { m_shadowRadius = radius; }
    bool hasShadow() const { return m_shadowOpacity > 0 && m_shadowColor.a > 0; }

    // Tags.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view or the first view below it (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);

    // The tree.
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // Adds at the top; a view of another superview is moved, one of this view is brought to the front.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    // A sibling that is not a subview of this view puts the view at the top (above) or the bottom (below).
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendantOf(const View* view) const;
    // The topmost ancestor (this view when it has no superview).
    std::shared_ptr<View> rootView();
    // The topmost ancestor when it is a window.
    std::shared_ptr<Window> window();

    // Hooks around tree changes.
    virtual void willMoveToSuperview(View* newSuperview);
    virtual void didMoveToSuperview();
    virtual void didMoveToWindow();
    virtual void didAddSubview(View& subview);
    virtual void willRemoveSubview(View& subview);

    // Layout.
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    // Lays out the subviews; subclasses call the base first.
    virtual void layoutSubviews();
    void setNeedsLayout() { change(m_needsLayout, true); }
    bool needsLayout() const { return m_needsLayout; }
    // Runs due layouts of this view and then of the views below it.
    void layoutIfNeeded();
    // The size the view would like within `size`; the base keeps its current size.
    virtual Size sizeThatFits(Size size) const;
    // Resizes to sizeThatFits(current size), keeping the origin.
    void sizeToFit();

    // Drawing. drawRect draws the view's own content into a recording context; it runs when the
    // display is due (at first, after setNeedsDisplay and after a change of size).
    virtual void drawRect(Graphics& graphics, const Rect& rect);
    void setNeedsDisplay() { change(m_needsDisplay, true); }
    bool needsDisplay() const { return m_needsDisplay; }
    // Runs due drawing of this view and of the views below it.
    void displayIfNeeded();
    // What the last drawRect drew.
    const Graphics& drawing() const { return m_drawing; }

    // Touches.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool on) { m_userInteractionEnabled = on; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool on) { m_exclusiveTouch = on; }
    // The deepest visible, interactive view under a point in this view's coordinates. Hidden views, views
    // with alpha of 0.01 or less and views with interaction off are skipped with everything below them,
    // and so are points outside a view's bounds (a subview sticking out of its superview is not hit there).
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Hidden, transparent or interaction-off views take no touches.
    bool takesTouches() const;

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // Touches go on to this responder instead of the superview when it is set (a page for its root view).
    void setNextResponder(std::weak_ptr<Responder> responder) { m_nextResponder = std::move(responder); }
    Responder* nextResponder() const override;

    // Ends editing in this view and the views below it; `force` makes fields give up editing. The base
    // asks every subview and reports whether all of them ended.
    virtual bool endEditing(bool force);

    // Every change that can alter what a view tree shows (geometry, appearance, the tree, due layout or
    // drawing) counts up one number for all views, so the display pass and the window can tell whether
    // anything changed since they last looked.
    static std::uint64_t changeCount() { return s_changeCount; }
    static void noteChange() { ++s_changeCount; }

    // Coordinate conversion. A null view means the root view's (window's) coordinates.
    Point convertPointTo(Point point, const View* view) const;
    Point convertPointFrom(Point point, const View* view) const;
    Rect convertRectTo(const Rect& rect, const View* view) const;
    Rect convertRectFrom(const Rect& rect, const View* view) const;
    // One step up or down the tree.
    Point pointToSuperview(Point point) const;
    Point pointFromSuperview(Point point) const;

protected:
    // Called after the bounds' size changed; the base resizes subviews by their masks.
    virtual void boundsSizeDidChange(Size oldSize);

private:
    // Sets a member and counts a change when the value is new.
    template<typename T, typename U>
    static void change(T& member, const U& value)
    {
        if (member == value)
            return;
        member = value;
        noteChange();
    }
    void detachFromSuperview();
    void attach(std::shared_ptr<View> view, size_t index);
    void notifyWindowChange();
    void resizeSubviews(Size oldSize);
    void autoresize(Size oldSuperSize, Size newSuperSize);

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    double m_alpha { 1 };
    bool m_hidden { false };
    std::optional<Color> m_backgroundColor;
    bool m_clipsToBounds { false };
    double m_cornerRadius { 0 };
    double m_borderWidth { 0 };
    Color m_borderColor { Color::black() };
    ContentMode m_contentMode { ContentMode::ScaleToFill };
    Color m_shadowColor { Color::black() };
    Size m_shadowOffset { 0, -3 };
    double m_shadowOpacity { 0 };
    double m_shadowRadius { 3 };
    int m_tag { 0 };
    unsigned m_autoresizingMask { Autoresizing::None };
    bool m_autoresizesSubviews { true };
    bool m_userInteractionEnabled { true };
    bool m_exclusiveTouch { false };
    bool m_needsLayout { true };
    bool m_needsDisplay { true };
    Graphics m_drawing;
    static inline std::uint64_t s_changeCount { 0 };

    // The superview, which owns this view. A raw pointer (cleared when the superview goes) rather than a
    // weak one, so that subviews added inside a constructor know their superview too.
    View* m_superview { nullptr };
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    std::weak_ptr<Responder> m_nextResponder;
};

}
