#pragma once

#include "core/StrikeLineLabel.h"

// A label with a thin line through the middle of its text (old prices). The line starts at the text's left
// end for right and centred alignment, and 1 point from the left otherwise.
class LPLabel : public StrikeLineLabel {
public:
    LPLabel()
        : LPLabel(platform::Rect {})
    {
    }
    explicit LPLabel(const platform::Rect& frame)
        : StrikeLineLabel(frame, 1, LinePlacement::ThroughMiddle)
    {
    }
};
