/*
 * The control keeps the page count, the requested page and the page drawn as current in separate
 * fields, so the drawn page can lag behind setCurrentPage while display is deferred. Each visual
 * setter only asks for a redraw. dotRects does the geometry, and drawRect fills it.
 */
#include "platform/ui/page_control.h"

#include <algorithm>

namespace platform {

PageControl::PageControl() = default;

PageControl::PageControl(const Rect& frame)
    : Control(frame)
{
}

void PageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = std::max(0, pages);
    // With no pages the upper bound is max(0, −1) = 0, so both indices become 0. The displayed
    // page is clamped here too, even while display is deferred.
    m_currentPage = std::clamp(m_currentPage, 0, std::max(0, m_numberOfPages - 1));
    m_displayedPage = std::clamp(m_displayedPage, 0, std::max(0, m_numberOfPages - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    if (!m_defersDisplay)
        updateCurrentPageDisplay();
}

void PageControl::updateCurrentPageDisplay()
{
    // A redraw is asked for only when the dot shown as current actually changes.
    if (m_displayedPage == m_currentPage)
        return;
    m_displayedPage = m_currentPage;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool on)
{
    m_hidesForSinglePage = on;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& color)
{
    m_dotColor = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color)
{
    m_currentDotColor = color;
    setNeedsDisplay();
}

void PageControl::setDotSize(double size)
{
    m_dotSize = size;
    setNeedsDisplay();
}

void PageControl::setDotSpacing(double spacing)
{
    m_dotSpacing = spacing;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const
{
    if (pages <= 0)
        return { 0, 0 };
    // Example: 3 pages with size 5 and spacing 10 take 3·5 + 2·10 = 35 wide by 5 high.
    return { pages * m_dotSize + (pages - 1) * m_dotSpacing, m_dotSize };
}

Size PageControl::sizeThatFits(Size) const
{
    Size dots = sizeForNumberOfPages(m_numberOfPages);
    // The height is never less than 37, however small the dots are.
    return { dots.width, std::max(dots.height, 37.0) };
}

std::vector<Rect> PageControl::dotRects() const
{
    std::vector<Rect> rects;
    // Nothing is drawn when there are no pages, or when there is one page and hidesForSinglePage
    // is on.
    if (m_numberOfPages <= 0 || (m_hidesForSinglePage && m_numberOfPages == 1))
        return rects;
    Rect b = bounds();
    Size all = sizeForNumberOfPages(m_numberOfPages);
    // The row is centred: in bounds 100 wide, 35 points of dots start at x 32.5, then 47.5 and
    // 62.5.
    double x = b.midX() - all.width / 2;
    double y = b.midY() - m_dotSize / 2;
    for (int i = 0; i < m_numberOfPages; ++i)
        rects.push_back({ x + i * (m_dotSize + m_dotSpacing), y, m_dotSize, m_dotSize });
    return rects;
}

void PageControl::drawRect(Graphics& graphics, const Rect&)
{
    auto rects = dotRects();
    for (size_t i = 0; i < rects.size(); ++i)
        graphics.fillEllipse(rects[i], static_cast<int>(i) == m_displayedPage ? m_currentDotColor : m_dotColor);
}

}
