#pragma once

#include "platform/ui/label.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/text_view.h"

#include <memory>
#include <string>

// A text view with a grey placeholder text shown while it is empty. The placeholder is a label (tag 999)
// made at the first draw with the view's font and placeHoldColor as they are then; it shows (alpha 1) while
// the text is empty and hides (alpha 0) once there is text, following every text view's change notice and
// setText.
class XLPlaceHoldTextView : public platform::TextView {
public:
    static constexpr int placeholderTag = 999;

    // The way pages make one; they set the frame, font and placeHold afterwards.
    static std::shared_ptr<XLPlaceHoldTextView> initTextView();

    XLPlaceHoldTextView();
    ~XLPlaceHoldTextView() override;

    const std::string& placeHold() const { return m_placeHold; }
    void setPlaceHold(std::string text) { m_placeHold = std::move(text); }
    const platform::Color& placeHoldColor() const { return m_placeHoldColor; }
    void setPlaceHoldColor(const platform::Color& color) { m_placeHoldColor = color; }
    const std::shared_ptr<platform::Label>& placeHoldLabel() const { return m_placeHoldLabel; }
    void setPlaceHoldLabel(std::shared_ptr<platform::Label> label) { m_placeHoldLabel = std::move(label); }

    // Shows or hides the placeholder by the text (nothing without a placeholder text).
    void textChanged();
    void setText(std::string text) override;
    void drawRect(platform::Graphics& graphics, const platform::Rect& rect) override;

private:
    std::string m_placeHold;
    platform::Color m_placeHoldColor { platform::Color::lightGray() };
    std::shared_ptr<platform::Label> m_placeHoldLabel;
    platform::NotificationCenter::Token m_observation { 0 };
    bool m_observing { false };
};
