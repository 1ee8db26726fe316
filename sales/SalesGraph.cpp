/*
 * Draws a line chart of values over key labels inside a horizontal scroll view, giving each key a
 * 90-point column, and builds the centred black labels that the ranking screen uses.
 */
#include "sales/SalesGraph.h"

#include "platform/foundation/readings.h"
#include "platform/ui/label.h"

using namespace platform;

namespace {
constexpr double kColumnWidth = 90;
}

SalesGraph addSalesGraph(View& container, const std::vector<Value>& values, const std::vector<Value>& keys,
    const Color& colour)
{
    // A redraw replaces the graph drawn before.
    for (auto subview : std::vector<std::shared_ptr<View>>(container.subviews()))
        subview->removeFromSuperview();
    Rect box = container.bounds();
    // Example: 7 keys give a 630-point chart; the scroll view keeps the container's width, so the
    // chart scrolls whenever 630 exceeds it.
    double width = kColumnWidth * static_cast<double>(keys.size());
    // The scroll view is 20 points taller than the container, and the chart sits at y 10, which
    // leaves 10 points above and below it.
    auto scroll = std::make_shared<ScrollView>(Rect { 0, 0, box.width, box.height + 20 });
    scroll->setBackgroundColor(Color::clear());
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setContentSize({ width, box.height + 20 });
    auto chart = std::make_shared<LineChartView>(Rect { 0, 10, width, box.height });
    chart->setBackgroundColor(Color::clear());
    chart->setValues(values);
    std::vector<std::string> labels;
    for (const auto& key : keys)
        labels.push_back(stringOrEmpty(key));
    chart->setXLabels(std::move(labels));
    chart->setColor(colour);
    scroll->addSubview(chart);
    container.addSubview(scroll);
    // Both views are returned so the caller can reach them after drawing.
    return { scroll, chart };
}

std::shared_ptr<Label> centredBlackLabel(const Rect& frame, const std::string& text, double size)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextColor(Color::black());
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    return label;
}
