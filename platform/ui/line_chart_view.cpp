#include "platform/ui/line_chart_view.h"

#include "platform/foundation/decimal_format.h"
#include "platform/foundation/readings.h"
#include "platform/ui/text_measure.h"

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

// Where the value label of point i goes, `label` being its size, inside `room` (the view above the axis).
// Centred above the dot unless a segment to a higher neighbour rises into that place. Then, with one
// neighbour higher, the label moves over the other side, its edge clear of the dot; with both higher (a
// valley), or without room at the side, it goes under the dot where the plot has room; else it stays
// centred above, lifted over the rising segments where they pass its edges.
Rect valueLabelRect(const std::vector<Point>& points, size_t i, Size label, const Rect& room)
{
    const Point p = points[i];
    const double r = LineChartView::dotDiameter / 2;
    const double stroke = LineChartView::lineWidth;
    const Point* left = i > 0 ? &points[i - 1] : nullptr;
    const Point* right = i + 1 < points.size() ? &points[i + 1] : nullptr;
    const bool leftHigher = left && left->y < p.y;
    const bool rightHigher = right && right->y < p.y;

    double bottom = p.y - r;
    for (const Point* q : { left, right }) {
        if (!q || q->y >= p.y)
            continue;
        // The segment's height a stroke's width beyond the label's edge, less a stroke's width.
        double apart = std::fabs(q->x - p.x);
        double share = apart > 0 ? std::min(1.0, (label.width / 2 + stroke) / apart) : 1;
        bottom = std::min(bottom, p.y + (q->y - p.y) * share - stroke);
    }
    Rect above { p.x - label.width / 2, std::max(room.y, bottom - label.height), label.width, label.height };
    if (bottom >= p.y - r)
        return above;
    if (leftHigher != rightHigher) {
        Rect side { rightHigher ? p.x - r - label.width : p.x + r, p.y - r - label.height, label.width, label.height };
        if (room.contains(side))
            return side;
    }
    Rect below { p.x - label.width / 2, p.y + r, label.width, label.height };
    return room.contains(below) ? below : above;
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
        return std::string(value.asString());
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
    const Rect labelRoom { 0, 0, b.width, axisY };
    for (size_t i = 0; i < m_values.size(); ++i) {
        Point p = points[i];
        double r = dotDiameter / 2;
        graphics.fillEllipse({ p.x - r, p.y - r, dotDiameter, dotDiameter }, m_color);
        std::string text = valueText(m_values[i]);
        // A label as wide as its text (at most its column), so that it can keep clear of the line.
        double width = std::min(column, std::ceil(TextMeasure::lineSize(text, options.defaultFont).width));
        options.width = width;
        options.defaultColor = m_color;
        graphics.drawText(AttributedString(text), valueLabelRect(points, i, { width, valueLabelHeight }, labelRoom), options);
    }
    for (size_t i = 0; i < m_xLabels.size(); ++i) {
        options.width = column;
        options.defaultColor = xLabelColor;
        double x = column * static_cast<double>(i);
        graphics.drawText(AttributedString(xLabelText(m_xLabels[i])), { x, b.height - xLabelHeight, column, xLabelHeight }, options);
    }
}

}
