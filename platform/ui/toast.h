#pragma once

// A short message over a view: white text on a black rounded box, centred across the view at half its
// height. It takes no touches and goes away by itself after its duration on the app clock.

#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Toast : public View {
public:
    static constexpr double defaultDuration = 2.0;

    Toast();

    // Puts a toast on the view; it removes itself `duration` seconds later.
    static std::shared_ptr<Toast> show(const std::shared_ptr<View>& view, std::string text,
        double duration = defaultDuration);

    const std::string& text() const { return m_label->text(); }
    double duration() const { return m_duration; }

    // Toasts on screen, oldest first.
    static std::vector<std::shared_ptr<Toast>> openToasts();

private:
    std::shared_ptr<Label> m_label;
    double m_duration { defaultDuration };
};

}
