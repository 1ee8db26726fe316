#pragma once

#include "platform/ui/button.h"

// A button that follows the finger: it keeps the offset between its centre and the finger where the touch
// began, in its superview's coordinates. It sends no tap actions.
class CanMoveButton : public platform::Button {
public:
    using Button::Button;

    double xDistance() const { return m_xDistance; }
    void setXDistance(double distance) { m_xDistance = distance; }
    double yDistance() const { return m_yDistance; }
    void setYDistance(double distance) { m_yDistance = distance; }

    void touchesBegan(const platform::Touch& touch) override;
    void touchesMoved(const platform::Touch& touch) override;
    void touchesEnded(const platform::Touch& touch) override;

private:
    double m_xDistance { 0 };
    double m_yDistance { 0 };
};
