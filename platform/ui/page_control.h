#pragma once

// A row of dots, one per page, with the current page's dot in its own colour, centred in the view. Taps
// do not change the page here: the control only shows what it is told. With defersCurrentPageDisplay on,
// a new current page shows only once updateCurrentPageDisplay() is called.

#include "platform/ui/control.h"

#include <vector>

namespace platform {

class PageControl : public Control {
public:
    PageControl();
    explicit PageControl(const Rect& frame);

    int numberOfPages() const { return m_numberOfPages; }
    // Negative counts are taken as 0; the current page is kept within the pages.
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    // Kept within 0 and numberOfPages − 1.
    void setCurrentPage(int page);
    // The page whose dot is drawn as current.
    int displayedPage() const { return m_displayedPage; }

    bool defersCurrentPageDisplay() const { return m_defersDisplay; }
    void setDefersCurrentPageDisplay(bool on) { m_defersDisplay = on; }
    void updateCurrentPageDisplay();

    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool on);

    const Color& pageIndicatorTintColor() const { return m_dotColor; }
    void setPageIndicatorTintColor(const Color& color);
    const Color& currentPageIndicatorTintColor() const { return m_currentDotColor; }
    void setCurrentPageIndicatorTintColor(const Color& color);
    // The dots' diameter (5) and the gap between neighbouring dots (10).
    double dotSize() const { return m_dotSize; }
    void setDotSize(double size);
    double dotSpacing() const { return m_dotSpacing; }
    void setDotSpacing(double spacing);

    // The size the dots of `pages` pages take.
    Size sizeForNumberOfPages(int pages) const;
    // Where each dot is drawn, in the view's coordinates.
    std::vector<Rect> dotRects() const;

    Size sizeThatFits(Size size) const override;
    void drawRect(Graphics& graphics, const Rect& rect) override;

private:
    int m_numberOfPages { 0 };
    int m_currentPage { 0 };
    int m_displayedPage { 0 };
    bool m_defersDisplay { false };
    bool m_hidesForSinglePage { false };
    Color m_dotColor { Color::white(1, 0.3) };
    Color m_currentDotColor { Color::white() };
    double m_dotSize { 5 };
    double m_dotSpacing { 10 };
};

}
