#include "platform/ui/line_chart_view.h"

#include <gmock/gmock.h>

using namespace platform;

namespace {

std::vector<std::string> texts(const Graphics& graphics)
{
    std::vector<std::string> found;
    for (auto& op : graphics.ops()) {
        if (op.kind == DrawOp::Kind::Text)
            found.push_back(op.text.string());
    }
    return found;
}

std::shared_ptr<LineChartView> chart(std::vector<Value> values, std::vector<std::string> labels, double width)
{
    auto view = std::make_shared<LineChartView>(Rect { 0, 10, width, 80 });
    view->setValues(std::move(values));
    view->setXLabels(std::move(labels));
    view->setColor(Color::rgb255(222, 87, 101));
    view->displayIfNeeded();
    return view;
}

}

TEST(LineChart, DrawsJoinedDotsWithValuesAboveAndDatesBelow)
{
    auto view = chart({ Value(3), Value(12.5), Value(1234567.8915) }, { "2015-06-01", "2015-06-02", "2015-06-03" }, 3 * 90);
    const Graphics& g = view->drawing();
    // One axis line, two segments joining three points, three dots.
    EXPECT_EQ(g.count(DrawOp::Kind::StrokeLine), 3u);
    EXPECT_EQ(g.count(DrawOp::Kind::FillEllipse), 3u);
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
    EXPECT_LT(high, low);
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
    EXPECT_THAT(texts(view->drawing()), ::testing::ElementsAre("5", "12.50", "abc", "06/01", "06/02", "06/03"));
    // "abc" reads as 0, the lowest; "12.50" the highest.
    EXPECT_LT(view->pointForValueAt(1).y, view->pointForValueAt(0).y);
    EXPECT_GT(view->pointForValueAt(2).y, view->pointForValueAt(0).y);
}

TEST(LineChart, AFlatSeriesRunsThroughTheMiddleAndAnEmptyOneDrawsNothing)
{
    auto flat = chart({ Value(7), Value(7) }, { "x", "y" }, 180);
    EXPECT_DOUBLE_EQ(flat->pointForValueAt(0).y, flat->pointForValueAt(1).y);
    auto single = chart({ Value(4) }, { "2015-01-01" }, 90);
    EXPECT_EQ(single->drawing().count(DrawOp::Kind::FillEllipse), 1u);
    EXPECT_EQ(single->drawing().count(DrawOp::Kind::StrokeLine), 1u);

    auto empty = chart({}, {}, 0);
    EXPECT_TRUE(empty->drawing().ops().empty());
}

TEST(LineChart, ChangingTheSeriesRedraws)
{
    auto view = chart({ Value(1), Value(2) }, { "a", "b" }, 180);
    view->setValues({ Value(1), Value(2), Value(3) });
    view->setXLabels({ "a", "b", "c" });
    EXPECT_TRUE(view->needsDisplay());
    view->displayIfNeeded();
    EXPECT_EQ(view->drawing().count(DrawOp::Kind::FillEllipse), 3u);
}
