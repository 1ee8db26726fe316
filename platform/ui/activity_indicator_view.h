#pragma once

// A spinner: a wheel of spokes that turns while it animates. It starts stopped and, like the platform's,
// hides while stopped unless told otherwise. The turning is not drawn; isAnimating() tells it.

#include "platform/ui/color.h"
#include "platform/ui/view.h"

namespace platform {

enum class ActivityIndicatorStyle {
    // 37 points, white.
    WhiteLarge,
    // 20 points, white.
    White,
    // 20 points, grey.
    Gray,
};

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return m_style; }
    const Color& color() const { return m_color; }
    void setColor(const Color& color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    Size sizeThatFits(Size size) const override;
    void drawRect(Graphics& graphics, const Rect& rect) override;

private:
    ActivityIndicatorStyle m_style;
    Color m_color;
    bool m_animating { false };
    bool m_hidesWhenStopped { true };
};

}
