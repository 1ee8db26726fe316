#pragma once

// A line graph of one series. The points stand evenly over the width, each in the middle of its own
// column (width / number of points), at heights scaled between the series' smallest and largest value;
// they are joined by a line in the series colour and marked with dots of the same colour. Beside each dot
// its value is written (a text as it is, a number in the decimal style of decimal_format.h): above it,
// moved aside or under it where the line rises next to it, so that the label keeps clear of the line;
// below the plot each x label is written under its dot with every "-" shown as "/". Drawn by drawRect, so tests read
// the primitives and the renderer paints them.

#include "platform/foundation/value.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/view.h"

#include <string>
#include <vector>

namespace platform {

class LineChartView : public View {
public:
    static constexpr double dotDiameter = 6;
    static constexpr double lineWidth = 1.5;
    static constexpr double labelFontSize = 10;

    LineChartView() = default;
    explicit LineChartView(const Rect& frame);

    // The series: numbers, or texts that read as numbers for the height and are shown as they are.
    const std::vector<Value>& values() const { return m_values; }
    void setValues(std::vector<Value> values);
    const std::vector<std::string>& xLabels() const { return m_xLabels; }
    void setXLabels(std::vector<std::string> labels);
    const Color& color() const { return m_color; }
    void setColor(const Color& color);

    // Where point i stands in the view.
    Point pointForValueAt(size_t index) const;
    // The texts written for a value and under a point.
    static std::string valueText(const Value& value);
    static std::string xLabelText(const std::string& label);

    void drawRect(Graphics& graphics, const Rect& rect) override;

private:
    struct Range {
        double low { 0 };
        double high { 0 };
    };
    size_t columnCount() const;
    Range valueRange() const;
    Point pointForValueAt(size_t index, const Range& range) const;

    std::vector<Value> m_values;
    std::vector<std::string> m_xLabels;
    Color m_color { Color::black() };
};

}
