#pragma once

#include "core/StrikeLineLabel.h"

// A label with a thin line along the bottom of its text (link-like texts). The line starts at the text's
// left end for right and centred alignment, and at the left edge otherwise.
class UnderlineLabel : public StrikeLineLabel {
public:
    UnderlineLabel()
        : UnderlineLabel(platform::Rect {})
    {
    }
    explicit UnderlineLabel(const platform::Rect& frame)
        : StrikeLineLabel(frame, 0, LinePlacement::UnderText)
    {
    }
};
