/*
 * Draws a spinner as a fixed wheel of twelve spokes that fade round the circle, and keeps its
 * visibility in step with whether it is animating. The constructor sizes the view from the style
 * and hides it, because it starts stopped. startAnimating shows it; stopping hides it only while
 * hidesWhenStopped is set.
 */
#include "platform/ui/activity_indicator_view.h"

#include <cmath>

namespace platform {

namespace {

double sideFor(ActivityIndicatorStyle style)
{
    // WhiteLarge is 37 points square; White and Gray are both 20.
    return style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}

}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(Rect { 0, 0, sideFor(style), sideFor(style) })
    , m_style(style)
    , m_color(style == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white())
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::setColor(const Color& color)
{
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Turning hiding off never unhides a stopped spinner; only startAnimating shows it.
    if (hides && !m_animating)
        setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    return { sideFor(m_style), sideFor(m_style) };
}

void ActivityIndicatorView::drawRect(Graphics& graphics, const Rect&)
{
    // Twelve spokes, fading round the wheel.
    Rect b = bounds();
    double side = std::min(b.width, b.height);
    Point c = b.center();
    double outer = side / 2;
    double inner = outer * 0.45;
    // For a 20-point view: outer radius 10, spokes start 4.5 out, and the stroke is max(1.5,
    // 20/11), about 1.82, wide.
    double width = std::max(1.5, side / 11);
    constexpr double pi = 3.14159265358979323846;
    for (int i = 0; i < 12; ++i) {
        // Spoke 0 points straight up and each next one is 30 degrees further round; its alpha
        // falls by 0.07 a step, to 0.23 at spoke 11, times the colour's own alpha.
        double angle = -pi / 2 + i * pi / 6;
        double alpha = 1 - i * 0.07;
        Point from { c.x + inner * std::cos(angle), c.y + inner * std::sin(angle) };
        Point to { c.x + (outer - width / 2) * std::cos(angle), c.y + (outer - width / 2) * std::sin(angle) };
        graphics.strokeLine(from, to, m_color.withAlpha(m_color.a * alpha), width);
    }
}

}
