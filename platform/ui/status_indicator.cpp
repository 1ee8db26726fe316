/*
 * A single shared instance lazily builds a clear screen-sized layer holding a rounded, translucent
 * dark box with a spinner and a multi-line label. showWithStatus sizes the box to the text,
 * centres it on the overlay window and adds the layer there, or raises it if it is already there.
 * dismiss only detaches the layer, so the views are built once and reused on every later show.
 * Whether touches reach the app below depends only on the layer's user-interaction flag.
 */
#include "platform/ui/status_indicator.h"

#include "platform/ui/overlay_window.h"

#include <algorithm>

namespace platform {

// The clear layer of the status indicator, named for test dumps.
class StatusIndicatorLayer final : public View {
public:
    using View::View;
};

StatusIndicator& StatusIndicator::shared()
{
    static StatusIndicator indicator;
    return indicator;
}

void StatusIndicator::build()
{
    // build runs on every show and every call to layer(), so it must do nothing once the views
    // exist.
    if (m_layer)
        return;
    m_layer = std::make_shared<StatusIndicatorLayer>();
    m_box = std::make_shared<View>();
    m_box->setBackgroundColor(Color::white(0, 0.8));
    m_box->setCornerRadius(14);
    // The box never takes touches, so in pass-through mode touches on it also reach the app.
    m_box->setUserInteractionEnabled(false);
    m_layer->addSubview(m_box);
    m_spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    m_spinner->startAnimating();
    m_box->addSubview(m_spinner);
    m_label = std::make_shared<Label>();
    m_label->setFont(Font::systemFont(16));
    m_label->setTextColor(Color::white());
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setNumberOfLines(0);
    m_box->addSubview(m_label);
}

std::shared_ptr<View> StatusIndicator::layer()
{
    build();
    return m_layer;
}

void StatusIndicator::showWithStatus(std::string status, bool blocksTouches)
{
    build();
    m_status = std::move(status);
    m_blocksTouches = blocksTouches;
    auto overlay = OverlayWindow::shared();
    Rect b = overlay->bounds();
    m_layer->setFrame(b);
    // With blocksTouches false the screen-wide layer ignores touches and they fall through to the
    // views below.
    m_layer->setUserInteractionEnabled(blocksTouches);

    m_label->setText(m_status);
    // The text may wrap within 200 points. For example, with text 150×40 and a spinner side of 37,
    // the box is max(100, 174) = 174 wide and 20+37+8+40+16 = 121 high. An empty status gives a
    // 100×100 box with the spinner centred vertically.
    Size text = m_status.empty() ? Size {} : m_label->sizeThatFits({ 200, 1000 });
    text.width = std::min(text.width, 200.0);
    double side = m_spinner->frame().width;
    double width = std::max(100.0, text.width + 24);
    double height = text.height > 0 ? 20 + side + 8 + text.height + 16 : 100;
    m_box->setFrame({ (b.width - width) / 2, (b.height - height) / 2, width, height });
    double top = text.height > 0 ? 20 : (height - side) / 2;
    m_spinner->setFrame({ (width - side) / 2, top, side, side });
    m_label->setFrame({ (width - text.width) / 2, top + side + 8, text.width, text.height });

    // A second show while the indicator is visible brings the layer to the front instead of adding
    // it twice.
    if (m_layer->superview() != overlay)
        overlay->addSubview(m_layer);
    else
        overlay->bringSubviewToFront(m_layer.get());
}

void StatusIndicator::dismiss()
{
    if (m_layer)
        m_layer->removeFromSuperview();
}

bool StatusIndicator::isVisible() const
{
    return m_layer && m_layer->superview() != nullptr;
}

void StatusIndicator::resetForTests()
{
    dismiss();
    m_status.clear();
    m_blocksTouches = false;
}

}
