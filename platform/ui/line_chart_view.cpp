#include "platform/ui/line_chart_view.h"

#include "platform/foundation/decimal_format.h"
#include "platform/foundation/readings.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Room above the plot for the value labels and below it for the x labels.
constexpr double valueLabelHeight = 14;
constexpr double xLabelHeight = 14;
constexpr double plotGap = 3;
const Color axisColor = Color::rgb255(210, 210, 210);
const Color xLabelColor = Color::rgb255(102, 102, 102);

double heightReading(const Value& value)
{
    double reading = doubleValue(value);
    return std::isfinite(reading) ? reading : 0;
}

}

LineChartView::LineChartView(const Rect& frame)
    : View(frame)
{
}

void LineChartView::setValues(std::vector<Value> values)
{
    m_values = std::move(values);
    setNeedsDisplay();
}

void LineChartView::setXLabels(std::vector<std::string> labels)
{
    m_xLabels = std::move(labels);
    setNeedsDisplay();
}

void LineChartView::setColor(const Color& color)
{
    m_color = color;
    setNeedsDisplay();
}

size_t LineChartView::columnCount() const
{
    return std::max(m_values.size(), m_xLabels.size());
}

LineChartView::Range LineChartView::valueRange() const
{
    Range range;
    for (size_t i = 0; i < m_values.size(); ++i) {
        double v = heightReading(m_values[i]);
        range.low = i == 0 ? v : std::min(range.low, v);
        range.high = i == 0 ? v : std::max(range.high, v);
    }
    return range;
}

Point LineChartView::pointForValueAt(size_t index) const
{
    return pointForValueAt(index, valueRange());
}

Point LineChartView::pointForValueAt(size_t index, const Range& range) const
{
    Rect b = bounds();
    size_t columns = std::max<size_t>(columnCount(), 1);
    double column = b.width / static_cast<double>(columns);
    double x = column * (static_cast<double>(index) + 0.5);

    double top = valueLabelHeight + dotDiameter / 2;
    double bottom = b.height - xLabelHeight - plotGap - dotDiameter / 2;
    if (bottom < top)
        bottom = top;
    if (index >= m_values.size())
        return { x, bottom };
    double v = heightReading(m_values[index]);
    // A flat series runs through the middle of the plot.
    double share = range.high > range.low ? (v - range.low) / (range.high - range.low) : 0.5;
    return { x, bottom - share * (bottom - top) };
}

std::string LineChartView::valueText(const Value& value)
{
    if (value.isNumber())
        return decimalStyleText(value.asDouble());
    if (value.isString())
        return value.asString();
    return describe(value);
}

std::string LineChartView::xLabelText(const std::string& label)
{
    std::string text = label;
    std::replace(text.begin(), text.end(), '-', '/');
    return text;
}

void LineChartView::drawRect(Graphics& graphics, const Rect&)
{
    Rect b = bounds();
    size_t columns = columnCount();
    if (columns == 0)
        return;
    double column = b.width / static_cast<double>(columns);
    double axisY = b.height - xLabelHeight - plotGap / 2;
    graphics.strokeLine({ 0, axisY }, { b.width, axisY }, axisColor, 0.5);

    TextLayoutOptions options;
    options.defaultFont = Font::systemFont(labelFontSize);
    options.alignment = TextAlignment::Center;
    options.lineBreakMode = LineBreakMode::Clip;
    options.maximumLines = 1;

    // The points once, over the series' range read once.
    Range range = valueRange();
    std::vector<Point> points;
    points.reserve(m_values.size());
    for (size_t i = 0; i < m_values.size(); ++i)
        points.push_back(pointForValueAt(i, range));
    for (size_t i = 1; i < points.size(); ++i)
        graphics.strokeLine(points[i - 1], points[i], m_color, lineWidth);
    for (size_t i = 0; i < m_values.size(); ++i) {
        Point p = points[i];
        double r = dotDiameter / 2;
        graphics.fillEllipse({ p.x - r, p.y - r, dotDiameter, dotDiameter }, m_color);
        options.width = column;
        options.defaultColor = m_color;
        graphics.drawText(AttributedString(valueText(m_values[i])), { p.x - column / 2, p.y - r - valueLabelHeight, column, valueLabelHeight }, options);
    }
    for (size_t i = 0; i < m_xLabels.size(); ++i) {
        options.width = column;
        options.defaultColor = xLabelColor;
        double x = column * static_cast<double>(i);
        graphics.drawText(AttributedString(xLabelText(m_xLabels[i])), { x, b.height - xLabelHeight, column, xLabelHeight }, options);
    }
}

}
