#pragma once

// A daily series drawn into a container: a horizontally scrolling view 20 points higher than the container,
// holding a line graph 90 points wide per date at (0, 10), as high as the container.

#include "platform/foundation/value.h"
#include "platform/ui/line_chart_view.h"
#include "platform/ui/scroll_view.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Label;
}

// A black label centred in its frame, as the statistics tables write their cells and headers.
std::shared_ptr<platform::Label> centredBlackLabel(const platform::Rect& frame, const std::string& text, double size);

struct SalesGraph {
    std::shared_ptr<platform::ScrollView> scroll;
    std::shared_ptr<platform::LineChartView> chart;
};

SalesGraph addSalesGraph(platform::View& container, const std::vector<platform::Value>& values,
    const std::vector<platform::Value>& keys, const platform::Color& colour);
