/*
 * Shows toasts and keeps weak references to every toast shown, so that openToasts can report the
 * ones still on screen without keeping any of them alive. show sizes the label, frames the box,
 * adds it to the view and schedules the toast's own removal on the main run loop.
 */
#include "platform/ui/toast.h"

#include "platform/foundation/run_loop.h"

#include <algorithm>

namespace platform {

namespace {

std::vector<std::weak_ptr<Toast>>& registry()
{
    static std::vector<std::weak_ptr<Toast>> list;
    return list;
}

constexpr double paddingX = 12;
constexpr double paddingY = 8;

}

Toast::Toast()
{
    setUserInteractionEnabled(false);
    setBackgroundColor(Color::black());
    setCornerRadius(5);
    setClipsToBounds(true);
    m_label = std::make_shared<Label>();
    m_label->setFont(Font::systemFont(14));
    m_label->setTextColor(Color::white());
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setNumberOfLines(0);
    addSubview(m_label);
}

std::shared_ptr<Toast> Toast::show(const std::shared_ptr<View>& view, std::string text, double duration)
{
    if (!view)
        return nullptr;
    auto toast = std::make_shared<Toast>();
    toast->m_duration = duration;
    toast->m_label->setText(std::move(text));
    Rect b = view->bounds();
    // A 320-wide view gives at most 320 - 40 - 24 = 256 points of text; the box is then 24 wider
    // and 16 higher than the label.
    double maxWidth = std::max(0.0, b.width - 40 - 2 * paddingX);
    Size size = toast->m_label->sizeThatFits({ maxWidth, 10000 });
    size.width = std::min(size.width, maxWidth);
    Size box { size.width + 2 * paddingX, size.height + 2 * paddingY };
    toast->setFrame({ b.x + (b.width - box.width) / 2, b.y + b.height / 2 - box.height / 2, box.width, box.height });
    toast->m_label->setFrame({ paddingX, paddingY, size.width, size.height });
    view->addSubview(toast);

    auto& list = registry();
    // Expired entries are pruned only here, once for each show.
    std::erase_if(list, [](auto& w) { return w.expired(); });
    list.push_back(toast);
    std::weak_ptr<Toast> weak = toast;
    // The weak capture lets the toast be freed before its time, and the removal then does nothing.
    RunLoop::main().callAfter(toast, duration, [weak] {
        if (auto t = weak.lock())
            t->removeFromSuperview();
    });
    return toast;
}

std::vector<std::shared_ptr<Toast>> Toast::openToasts()
{
    std::vector<std::shared_ptr<Toast>> open;
    for (auto& w : registry()) {
        if (auto t = w.lock(); t && t->superview())
            open.push_back(t);
    }
    return open;
}

}
