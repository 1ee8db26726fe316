/*
 * Tests LineChartView through the draw operations recorded in its drawing() and the dot centres
 * returned by pointForValueAt. The helper chart() builds an 80-high view at y 10 and draws it at
 * once. texts() lists drawn strings in drawing order. valueLabelRects() treats the first N text
 * rects as the value labels. strokeTouches and dotTouches check contact against
 * LineChartView::lineWidth and dotDiameter. The tests cover number and date formatting, even
 * spacing, height scaling, redraw after a data change, and where value labels go in steep and flat
 * series.
 */
#include "platform/ui/line_chart_view.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

// Keeps drawing order and skips every op that is not text. The tests can then compare value labels
// followed by dates.
std::vector<std::string> texts(const Graphics& graphics)
{
    std::vector<std::string> found;
    for (auto& op : graphics.ops()) {
        if (op.kind == DrawOp::Kind::Text)
            found.push_back(op.text.string());
    }
    return found;
}

// Calling displayIfNeeded here means every test inspects a drawing that is already complete.
std::shared_ptr<LineChartView> chart(std::vector<Value> values, std::vector<std::string> labels, double width)
{
    auto view = std::make_shared<LineChartView>(Rect { 0, 10, width, 80 });
    view->setValues(std::move(values));
    view->setXLabels(std::move(labels));
    view->setColor(Color::rgb255(222, 87, 101));
    view->displayIfNeeded();
    return view;
}

// The rectangles the value labels were drawn in: the first texts drawn, one per value.
std::vector<Rect> valueLabelRects(const LineChartView& view)
{
    std::vector<Rect> found;
    for (auto& op : view.drawing().ops()) {
        if (op.kind == DrawOp::Kind::Text && found.size() < view.values().size())
            found.push_back(op.rect);
    }
    return found;
}

// The stroke of the segment a-b reaches into the rectangle: points along the line, the rectangle widened by
// half the stroke.
bool strokeTouches(Point a, Point b, const Rect& r)
{
    const double half = LineChartView::lineWidth / 2;
    // Samples 401 evenly spaced points, t = 0, 1/400, ..., 1. A segment from (0,0) to (400,0) is
    // therefore checked at every point, and touching means a sample lies strictly inside the
    // rectangle widened by half the stroke.
    for (int k = 0; k <= 400; ++k) {
        double t = k / 400.0;
        Point q { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
        if (q.x > r.minX() - half && q.x < r.maxX() + half && q.y > r.minY() - half && q.y < r.maxY() + half)
            return true;
    }
    return false;
}

bool dotTouches(Point centre, const Rect& r)
{
    // clamp gives the rectangle's nearest point, so the distance is 0 when the centre lies inside.
    // For example, centre (5,5) against x 10..20, y 0..10 gives dx = -5, dy = 0, distance 5.
    double dx = centre.x - std::clamp(centre.x, r.minX(), r.maxX());
    double dy = centre.y - std::clamp(centre.y, r.minY(), r.maxY());
    return std::hypot(dx, dy) < LineChartView::dotDiameter / 2;
}

}

TEST(LineChart, DrawsJoinedDotsWithValuesAboveAndDatesBelow)
{
    // The width of 270 gives each of the three values a 90-point column.
    auto view = chart({ Value(3), Value(12.5), Value(1234567.8915) }, { "2015-06-01", "2015-06-02", "2015-06-03" }, 3 * 90);
    const Graphics& g = view->drawing();
    // One axis line, two segments joining three points, three dots.
    EXPECT_EQ(g.count(DrawOp::Kind::StrokeLine), 3u);
    EXPECT_EQ(g.count(DrawOp::Kind::FillEllipse), 3u);
    // 1234567.8915 is expected as 1,234,567.892: thousands are grouped and the value is rounded to
    // three decimals. Dates have their dashes shown as slashes.
    EXPECT_THAT(texts(g), ::testing::ElementsAre("3", "12.5", "1,234,567.892", "2015/06/01", "2015/06/02", "2015/06/03"));
    for (auto& op : g.ops()) {
        if (op.kind == DrawOp::Kind::FillEllipse) {
            EXPECT_EQ(op.color, Color::rgb255(222, 87, 101));
        }
    }
}

TEST(LineChart, SpreadsPointsEvenlyAndScalesHeightsBetweenTheExtremes)
{
    auto view = chart({ Value(10), Value(30), Value(20), Value(10) }, { "a", "b", "c", "d" }, 4 * 90);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(view->pointForValueAt(i).x, 45 + 90.0 * i);
    double low = view->pointForValueAt(0).y;
    double high = view->pointForValueAt(1).y;
    // y grows downwards, so the largest value, 30, has the smaller y.
    EXPECT_LT(high, low);
    // 20 lies halfway between the minimum 10 and the maximum 30. Its y is the midpoint, which
    // shows that heights scale linearly between the extremes.
    EXPECT_DOUBLE_EQ(view->pointForValueAt(2).y, (low + high) / 2);
    EXPECT_DOUBLE_EQ(view->pointForValueAt(3).y, low);
    // The value label above the highest dot stays inside the view, and so do the dates below the lowest.
    for (auto& op : view->drawing().ops()) {
        if (op.kind == DrawOp::Kind::Text) {
            EXPECT_GE(op.rect.y, 0);
            EXPECT_LE(op.rect.y + op.rect.height, 80);
        }
    }
}

TEST(LineChart, TextValuesShowAsTheyCameAndStillPlaceTheirPoints)
{
    auto view = chart({ Value("5"), Value("12.50"), Value("abc") }, { "06-01", "06-02", "06-03" }, 270);
    // Text values are shown exactly as given, so "12.50" keeps its trailing zero.
    EXPECT_THAT(texts(view->drawing()), ::testing::ElementsAre("5", "12.50", "abc", "06/01", "06/02", "06/03"));
    // "abc" reads as 0, the lowest; "12.50" the highest.
    EXPECT_LT(view->pointForValueAt(1).y, view->pointForValueAt(0).y);
    EXPECT_GT(view->pointForValueAt(2).y, view->pointForValueAt(0).y);
}

TEST(LineChart, AFlatSeriesRunsThroughTheMiddleAndAnEmptyOneDrawsNothing)
{
    auto flat = chart({ Value(7), Value(7) }, { "x", "y" }, 180);
    // With min equal to max, both points share one y.
    EXPECT_DOUBLE_EQ(flat->pointForValueAt(0).y, flat->pointForValueAt(1).y);
    auto single = chart({ Value(4) }, { "2015-01-01" }, 90);
    EXPECT_EQ(single->drawing().count(DrawOp::Kind::FillEllipse), 1u);
    // One value gives no segment, so the single stroke is the axis line.
    EXPECT_EQ(single->drawing().count(DrawOp::Kind::StrokeLine), 1u);

    auto empty = chart({}, {}, 0);
    // An empty series with width 0 draws nothing at all, not even the axis.
    EXPECT_TRUE(empty->drawing().ops().empty());
}

TEST(LineChart, ChangingTheSeriesRedraws)
{
    auto view = chart({ Value(1), Value(2) }, { "a", "b" }, 180);
    // The setters only mark the view as needing display. The drawing stays stale until
    // displayIfNeeded runs.
    view->setValues({ Value(1), Value(2), Value(3) });
    view->setXLabels({ "a", "b", "c" });
    EXPECT_TRUE(view->needsDisplay());
    view->displayIfNeeded();
    EXPECT_EQ(view->drawing().count(DrawOp::Kind::FillEllipse), 3u);
}

TEST(LineChart, ValueLabelsKeepClearOfTheLineTheDotsTheDatesAndEachOther)
{
    // The expected position of the checked label relative to its dot.
    enum class Place { Above, AboveLeft, AboveRight, Below };
    struct Case {
        const char* shape;
        std::vector<double> values;
        size_t index; // the point whose label's place is checked
        Place place;
    };
    // Steep shapes in narrow columns: a label centred above a dot would meet a rising segment.
    const Case cases[] = {
        { "peak", { 0, 1000.5, 0 }, 1, Place::Above },
        { "valley with room under it", { 0, 1000.5, 400.5, 1000.5 }, 2, Place::Below },
        { "valley at the bottom, lifted over the line", { 1000.5, 0.5, 1000.5 }, 1, Place::Above },
        { "rising", { 0.5, 500.5, 1000.5 }, 1, Place::AboveLeft },
        { "gently rising, nothing in the way", { 0, 1, 2, 100 }, 1, Place::Above },
        { "falling", { 1000.5, 500.5, 0.5 }, 1, Place::AboveRight },
        { "rising from the first column, too wide for its left", { 1000000.5, 3000000.5, 2000000.5 }, 0, Place::Above },
        { "flat", { 500.5, 500.5, 500.5 }, 1, Place::Above },
        { "single point", { 500.5 }, 0, Place::Above },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        std::vector<Value> values;
        std::vector<std::string> dates;
        for (double v : c.values) {
            values.emplace_back(v);
            // The date number is the count before this push plus one, giving "06-01", "06-02", and
            // so on.
            dates.push_back("06-0" + std::to_string(dates.size() + 1));
        }
        // Each case uses 60-point columns, narrower than the 90 used above, in a view 160 high.
        auto view = std::make_shared<LineChartView>(Rect { 0, 0, 60.0 * values.size(), 160 });
        view->setValues(values);
        view->setXLabels(dates);
        view->displayIfNeeded();
        auto labels = valueLabelRects(*view);
        ASSERT_EQ(labels.size(), values.size());
        // Dates are the texts containing '/'. datesTop becomes their highest top edge, starting
        // from the view height so that no date means no limit.
        double datesTop = view->bounds().height;
        for (auto& op : view->drawing().ops()) {
            if (op.kind == DrawOp::Kind::Text && op.text.string().find('/') != std::string::npos)
                datesTop = std::min(datesTop, op.rect.y);
        }
        for (size_t i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(i);
            const Rect& label = labels[i];
            // Every label must lie inside the bounds and end above the dates. It must also miss
            // every dot, every segment from j-1 to j, and every other label.
            EXPECT_TRUE(view->bounds().contains(label));
            EXPECT_LT(label.maxY(), datesTop);
            for (size_t j = 0; j < labels.size(); ++j) {
                EXPECT_FALSE(dotTouches(view->pointForValueAt(j), label)) << "dot " << j;
                if (j > 0) {
                    EXPECT_FALSE(strokeTouches(view->pointForValueAt(j - 1), view->pointForValueAt(j), label)) << "segment to " << j;
                }
                if (j != i) {
                    EXPECT_FALSE(label.intersects(labels[j])) << "label " << j;
                }
            }
        }
        const Rect& label = labels[c.index];
        const Point dot = view->pointForValueAt(c.index);
        switch (c.place) {
        case Place::Above:
            // Above means centred on the dot within 0.01 and ending above it. Since y grows
            // downwards, maxY must be less than the dot's y.
            EXPECT_NEAR(label.midX(), dot.x, 0.01);
            EXPECT_LT(label.maxY(), dot.y);
            break;
        case Place::AboveLeft:
            // AboveLeft and AboveRight require the label to lie wholly to one side of the dot, as
            // well as above it.
            EXPECT_LT(label.maxX(), dot.x);
            EXPECT_LT(label.maxY(), dot.y);
            break;
        case Place::AboveRight:
            EXPECT_GT(label.minX(), dot.x);
            EXPECT_LT(label.maxY(), dot.y);
            break;
        case Place::Below:
            EXPECT_NEAR(label.midX(), dot.x, 0.01);
            EXPECT_GT(label.minY(), dot.y);
            break;
        }
    }
}
