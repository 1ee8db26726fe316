#include "core/TitleBar.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"

#include <algorithm>

using namespace platform;

namespace {

// Whether a view draws something the title must not run into: a picture, a text, a border or a
// background. Tap areas (clear buttons without title or picture) draw nothing.
bool drawsSomething(View& view)
{
    if (view.borderWidth() > 0 || (view.backgroundColor() && view.backgroundColor()->a > 0))
        return true;
    if (auto* button = dynamic_cast<Button*>(&view))
        return !button->currentTitle().empty() || button->currentImage();
    if (auto* image = dynamic_cast<ImageView*>(&view))
        return static_cast<bool>(image->image());
    if (auto* label = dynamic_cast<Label*>(&view))
        return !label->text().empty();
    return false;
}

}

void TitleBar::setTitleLabel(const std::shared_ptr<Label>& title)
{
    m_title = title;
    setNeedsLayout();
}

void TitleBar::layoutSubviews()
{
    ImageView::layoutSubviews();
    auto title = m_title.lock();
    if (!title || title->superview().get() != this)
        return;
    Rect t = title->frame();
    double middle = t.midX();
    double left = t.x;
    double right = t.maxX();
    for (auto& view : subviews()) {
        if (view == title || !drawsSomething(*view))
            continue;
        Rect f = view->frame();
        // Only what lies beside the title's line counts (not the accent line below it).
        if (f.maxY() <= t.y || f.y >= t.maxY() || f.width <= 0)
            continue;
        if (f.midX() < middle)
            left = std::max(left, f.maxX() + kTitleGap);
        else
            right = std::min(right, f.x - kTitleGap);
    }
    double inset = std::clamp(std::max(left - t.x, t.maxX() - right), 0.0, t.width / 2);
    title->setTextInsets({ 0, inset, 0, inset });
}
