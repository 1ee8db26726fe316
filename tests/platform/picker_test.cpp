/*
 * Exercises PickerView and DatePicker through their public calls and checks the resulting
 * selections, frames, subviews and recorded drawing ops. Wheels serves as both data source and
 * delegate for PickerTest: it holds 130 years (1950 to 2079) and twelve month titles, records each
 * delegate selection, and can hand out reusable Label row views. The PickerView tests cover
 * selection clamping, reloads, component widths, which rows are drawn in the band, row-view reuse,
 * the default frame and touch handling. The UiDatePicker tests cover date limits, ValueChanged
 * events, titles by time zone and locale, and the rows around the selected date.
 */
#include "platform/ui/date_picker.h"
#include "platform/ui/label.h"
#include "platform/ui/picker_view.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Wheels of texts, as the year-month picker of the profile page: years and months.
class Wheels
    : public PickerViewDataSource
    , public PickerViewDelegate {
public:
    int numberOfComponents(PickerView&) override { return static_cast<int>(columns.size()); }
    int numberOfRowsInComponent(PickerView&, int component) override
    {
        // Counts row-count queries; the first test checks it is still zero after SetUp has
        // attached the data source, before anything asks the picker for rows.
        ++rowQueries;
        return static_cast<int>(columns[static_cast<size_t>(component)].size());
    }
    std::string titleForRow(PickerView&, int row, int component) override
    {
        return columns[static_cast<size_t>(component)][static_cast<size_t>(row)];
    }
    void didSelectRow(PickerView& picker, int row, int component) override
    {
        selections.push_back({ row, component });
        // Confirms the picker has already stored the new row by the time the delegate hears of it.
        EXPECT_EQ(picker.selectedRowInComponent(component), row);
    }
    double widthForComponent(PickerView&, int component) override
    {
        // Components past the end of widths report 0; the width test shows such components split
        // the width left over by the fixed ones.
        return static_cast<size_t>(component) < widths.size() ? widths[static_cast<size_t>(component)] : 0;
    }
    std::shared_ptr<View> viewForRow(PickerView&, int row, int component, std::shared_ptr<View> reusing) override
    {
        // Returning null when row views are off makes the picker draw each row's title as text
        // instead.
        if (!rowViews)
            return nullptr;
        // The picker may pass back an earlier view; only a Label can be reused, since its text is
        // simply replaced.
        auto label = std::dynamic_pointer_cast<Label>(reusing);
        if (!label) {
            label = std::make_shared<Label>();
            // Counted only for fresh labels, so the row-view test can prove that scrolling one row
            // reuses views.
            ++viewsMade;
        }
        label->setText(columns[static_cast<size_t>(component)][static_cast<size_t>(row)]);
        return label;
    }

    std::vector<std::vector<std::string>> columns;
    std::vector<double> widths;
    std::vector<std::pair<int, int>> selections;
    int rowQueries { 0 };
    bool rowViews { false };
    int viewsMade { 0 };
};

// Both ends are inclusive, so years(1950, 2079) yields 130 entries and row 40 is "1990".
std::vector<std::string> years(int from, int to)
{
    std::vector<std::string> list;
    for (int y = from; y <= to; ++y)
        list.push_back(std::to_string(y));
    return list;
}

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Restores the default screen so a size set by another test cannot change frames here.
        Screen::main().reset();
        wheels->columns = { years(1950, 2079), { "一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月",
                                                   "十月", "十一月", "十二月" } };
        // 320 by 216 points; the drawing tests rely on this height and on 32-point rows.
        picker = std::make_shared<PickerView>(Rect { 0, 300, 320, 216 });
        picker->setDataSource(wheels);
        picker->setDelegate(wheels);
    }

    std::vector<std::string> drawnTexts()
    {
        picker->layoutIfNeeded();
        // Marks the picker dirty so displayIfNeeded redraws, and the ops reflect the current
        // selection even when nothing else changed.
        picker->setNeedsDisplay();
        picker->displayIfNeeded();
        std::vector<std::string> texts;
        for (auto& op : picker->drawing().ops()) {
            if (op.kind == DrawOp::Kind::Text)
                texts.push_back(op.text.string());
        }
        return texts;
    }

    std::shared_ptr<Wheels> wheels = std::make_shared<Wheels>();
    std::shared_ptr<PickerView> picker;
};

}

TEST_F(PickerTest, SelectionIsKeptInsideTheRows)
{
    EXPECT_EQ(wheels->rowQueries, 0);
    EXPECT_EQ(picker->numberOfComponents(), 2);
    // 130 rows, one for each year from 1950 to 2079.
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 130);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);

    picker->selectRow(38, 0, false);
    picker->selectRow(2, 1, true);
    EXPECT_EQ(picker->selectedRowInComponent(0), 38);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    // An index past the end clamps to the last row, 129.
    picker->selectRow(500, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), 129);
    // A negative row clamps to the first row.
    picker->selectRow(-4, 1, false);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    // There are only two components, so selecting in component 2 is ignored and reading it gives
    // -1.
    picker->selectRow(1, 2, false);
    EXPECT_EQ(picker->selectedRowInComponent(2), -1);
    EXPECT_EQ(picker->selectedRowInComponent(-1), -1);
    // Selecting in code tells nobody.
    EXPECT_TRUE(wheels->selections.empty());

    // The user's choice is told once, with the row it settled on.
    EXPECT_TRUE(picker->userSelectRow(51, 0));
    // 99 is past the twelve months, so the delegate is told the clamped row 11, not 99.
    EXPECT_TRUE(picker->userSelectRow(99, 1));
    // An unknown component returns false and reaches no delegate, which is why selections has just
    // two entries.
    EXPECT_FALSE(picker->userSelectRow(0, 5));
    EXPECT_EQ(wheels->selections, (std::vector<std::pair<int, int>> { { 51, 0 }, { 11, 1 } }));
}

TEST_F(PickerTest, ReloadReadsTheDataAgainAndKeepsSelections)
{
    picker->selectRow(100, 0, false);
    picker->selectRow(10, 1, false);
    wheels->columns[0] = years(2000, 2009);
    wheels->columns[1] = { "上半年", "下半年" };
    // Only the component reloaded sees its new rows.
    picker->reloadComponent(1);
    // Component 0 still reports the 130 rows it read before, because only component 1 was
    // reloaded.
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 130);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 2);
    // Row 10 no longer exists among two rows, so the selection clamps to the last one, row 1.
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    EXPECT_EQ(picker->selectedRowInComponent(0), 100);

    picker->reloadAllComponents();
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 10);
    // Row 100 clamps to row 9, the last of the ten years 2000 to 2009.
    EXPECT_EQ(picker->selectedRowInComponent(0), 9);

    // A component that lost every row has no selection; a new component starts at its first row.
    wheels->columns = { {}, { "a", "b" }, { "x", "y", "z" } };
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    picker->selectRow(0, 0, false);
    // Selecting in a component with no rows still leaves -1.
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    // Component 1 keeps row 1, which is still valid among its two rows.
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    EXPECT_EQ(picker->selectedRowInComponent(2), 0);

    // A data source that has gone leaves an empty picker.
    picker->setDataSource(std::make_shared<Wheels>());
    // The fresh Wheels has no columns, so the picker reports no components.
    EXPECT_EQ(picker->numberOfComponents(), 0);
}

TEST_F(PickerTest, ComponentsShareTheWidthLeft)
{
    wheels->columns.push_back({ "日" });
    wheels->widths = { 100 };
    // Of 320 points, component 0 fixes 100; the other two report width 0 and split the remaining
    // 220 into 110 each.
    EXPECT_EQ(picker->rectForComponent(0), (Rect { 0, 0, 100, 216 }));
    EXPECT_EQ(picker->rectForComponent(1), (Rect { 100, 0, 110, 216 }));
    EXPECT_EQ(picker->rectForComponent(2), (Rect { 210, 0, 110, 216 }));
    // Components that are narrower together sit in the middle.
    wheels->widths = { 60, 60, 80 };
    // The widths sum to 200, so the 120 points left over are split evenly, 60 on each side.
    EXPECT_EQ(picker->rectForComponent(0).x, 60);
    // x = 60 + 60 + 60 = 180, after the centring margin and the first two components.
    EXPECT_EQ(picker->rectForComponent(2), (Rect { 180, 0, 80, 216 }));
    // A component past the last one gets an empty rect.
    EXPECT_EQ(picker->rectForComponent(3), Rect {});
}

TEST_F(PickerTest, DrawsTheSelectedRowsInTheBand)
{
    picker->selectRow(40, 0, false);
    picker->selectRow(2, 1, false);
    auto texts = drawnTexts();
    // Three rows above and below the selected one are in sight (216 high, rows of 32), as far as there are
    // rows: 7 years and the first 6 months.
    EXPECT_EQ(texts.size(), 13u);
    // Row 40 is 1990, so three rows either side span 1987 (row 37) to 1993 (row 43); 1994 is out
    // of sight.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1987"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1993"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "1994"), texts.end());

    const auto& ops = picker->drawing().ops();
    ASSERT_FALSE(ops.empty());
    // The band is filled before any text, so it is the first op.
    EXPECT_EQ(ops[0].kind, DrawOp::Kind::FillRect);
    Rect band = ops[0].rect;
    // The band sits in the vertical middle: y = (216 - 32) / 2 = 92.
    EXPECT_EQ(band, (Rect { 0, 92, 320, 32 }));
    std::vector<std::string> inBand;
    for (auto& op : ops) {
        // A text op counts as in the band when its centre lies inside the band rect.
        if (op.kind == DrawOp::Kind::Text && band.contains(op.rect.center())) {
            inBand.push_back(op.text.string());
            EXPECT_EQ(op.textOptions.defaultColor, Color::black());
        } else if (op.kind == DrawOp::Kind::Text) {
            EXPECT_EQ(op.textOptions.defaultColor, Color::gray());
        }
    }
    EXPECT_EQ(inBand, (std::vector<std::string> { "1990", "三月" }));
    EXPECT_EQ(picker->drawing().count(DrawOp::Kind::StrokeLine), 0u);
    picker->setShowsSelectionIndicator(true);
    // No setNeedsDisplay here: turning the indicator on is expected to mark the picker for
    // redisplay by itself.
    picker->displayIfNeeded();
    // The indicator adds two lines, presumably the band's top and bottom edges.
    EXPECT_EQ(picker->drawing().count(DrawOp::Kind::StrokeLine), 2u);

    // At the first row nothing is drawn above it.
    picker->selectRow(0, 0, false);
    picker->selectRow(0, 1, false);
    // With both wheels at row 0 no rows exist above, so each wheel shows four rows, 4 + 4 = 8.
    EXPECT_EQ(drawnTexts().size(), 8u);
}

TEST_F(PickerTest, RowViewsReplaceTitlesAndAreReused)
{
    wheels->rowViews = true;
    picker->selectRow(40, 0, false);
    EXPECT_EQ(drawnTexts().size(), 0u);
    // Eleven views are built: years 37 to 43 (seven) and months 0 to 3 (four, as month row 0 has
    // nothing above it).
    ASSERT_EQ(picker->subviews().size(), 11u);
    auto selected = std::dynamic_pointer_cast<Label>(picker->viewForRow(40, 0));
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->text(), "1990");
    // Component 0 gets half of 320 because neither component reports a width; the row sits in the
    // band at y 92.
    EXPECT_EQ(selected->frame(), (Rect { 0, 92, 160, 32 }));
    // Row 50 is out of sight, so it has no view.
    EXPECT_EQ(picker->viewForRow(50, 0), nullptr);

    int made = wheels->viewsMade;
    picker->selectRow(41, 0, false);
    picker->layoutIfNeeded();
    // Moving by one row builds no new label; views handed back through the reusing argument are
    // refilled.
    EXPECT_EQ(wheels->viewsMade, made);
    EXPECT_EQ(picker->subviews().size(), 11u);
    EXPECT_EQ(picker->viewForRow(41, 0)->frame().y, 92);
    // Row 40 is now one row above the band: 92 - 32 = 60.
    EXPECT_EQ(picker->viewForRow(40, 0)->frame().y, 60);

    // Back to titles: the views leave.
    wheels->rowViews = false;
    picker->setNeedsLayout();
    picker->layoutIfNeeded();
    EXPECT_TRUE(picker->subviews().empty());
    // Same rows as before, years 38 to 44 and months 0 to 3, now drawn as text.
    EXPECT_EQ(drawnTexts().size(), 11u);
}

TEST_F(PickerTest, WithoutASizePickersTakeTheScreenWidth)
{
    Screen::main().setSize({ 375, 667 });
    PickerView wheel;
    // A picker made without a rect takes the screen width and the 216-point height.
    EXPECT_EQ(wheel.frame(), (Rect { 0, 0, 375, 216 }));
    wheel.setFrame({ 0, 451, 0, 0 });
    // A zero size keeps the given origin but falls back to screen width by 216.
    EXPECT_EQ(wheel.frame(), (Rect { 0, 451, 375, 216 }));
    DatePicker date;
    date.setFrame({ 0, 481, 0, 0 });
    EXPECT_EQ(date.frame(), (Rect { 0, 481, 375, 216 }));
    // Put the screen back so later tests see the default size.
    Screen::main().reset();
}

namespace {

// Dereferences the parsed optional directly, so the test strings must match the "yyyy-MM-dd HH:mm"
// pattern.
double gmt(const char* text) { return *DateFormat::parse(text, "yyyy-MM-dd HH:mm", TimeZone::gmt()); }

}

TEST(UiDatePicker, DateStaysWithinTheLimits)
{
    struct Case {
        const char* name;
        std::optional<double> minimum;
        std::optional<double> maximum;
        double date;
        double shown;
    };
    double low = gmt("1914-01-01 00:00");
    double high = gmt("2015-06-30 00:00");
    const Case cases[] = {
        { "inside", low, high, gmt("1990-05-17 00:00"), gmt("1990-05-17 00:00") },
        { "before the minimum", low, high, gmt("1900-01-01 00:00"), low },
        { "after the maximum", low, high, gmt("2020-01-01 00:00"), high },
        { "no limits", std::nullopt, std::nullopt, gmt("1800-01-01 00:00"), gmt("1800-01-01 00:00") },
        { "only a minimum", low, std::nullopt, gmt("2999-01-01 00:00"), gmt("2999-01-01 00:00") },
        { "limits crossed: the maximum wins", high, low, gmt("1990-05-17 00:00"), low },
    };
    for (const auto& c : cases) {
        DatePicker picker;
        picker.setMinimumDate(c.minimum);
        picker.setMaximumDate(c.maximum);
        // Limits are set before the date here; the block after the loop covers the opposite order.
        picker.setDate(c.date);
        EXPECT_EQ(picker.date(), c.shown) << c.name;
    }

    // Limits set after the date move it.
    DatePicker picker;
    picker.setDate(gmt("2020-01-01 00:00"));
    picker.setMaximumDate(high);
    EXPECT_EQ(picker.date(), high);
    // The minimum is now past the maximum, and with the maximum winning the date stays at high.
    picker.setMinimumDate(gmt("2016-01-01 00:00"));
    picker.setMaximumDate(std::nullopt);
    // Clearing the maximum leaves only the minimum, which moves the date from high up to
    // 2016-01-01.
    EXPECT_EQ(picker.date(), gmt("2016-01-01 00:00"));
}

TEST(UiDatePicker, UserChangesAreSentAndBounceBackToTheLimits)
{
    // With a manual clock a new DatePicker starts at exactly this time, as the next line checks.
    RunLoop::main().useManualClock(gmt("2015-06-30 10:00"));
    DatePicker picker;
    EXPECT_EQ(picker.date(), gmt("2015-06-30 10:00"));
    EXPECT_EQ(picker.datePickerMode(), DatePickerMode::DateAndTime);
    // The start time 10:00 is past this maximum, so the date clamps, with no event, since no
    // target is added yet.
    picker.setMaximumDate(gmt("2015-06-30 00:00"));
    std::vector<double> sent;
    picker.addTarget(ControlEvent::ValueChanged, [&](Control& sender) {
        sent.push_back(static_cast<DatePicker&>(sender).date());
    });
    // Setting the date in code sends no ValueChanged.
    picker.setDate(gmt("2000-01-01 00:00"));
    EXPECT_TRUE(sent.empty());
    picker.userSetDate(gmt("1990-05-17 00:00"));
    picker.userSetDate(gmt("2016-01-01 00:00"));
    // The second user date, 2016, is past the maximum, and the event carries the clamped date, not
    // the one chosen.
    EXPECT_EQ(sent, (std::vector<double> { gmt("1990-05-17 00:00"), gmt("2015-06-30 00:00") }));
    // Restores the run loop clock so later tests do not see the manual time.
    RunLoop::main().resetForTests();
}

TEST(UiDatePicker, WheelsShowTheDateInItsZoneAndLocale)
{
    DatePicker picker;
    picker.setTimeZone(TimeZone::gmt());
    picker.setLocale("zh_CN");
    picker.setDatePickerMode(DatePickerMode::Date);
    // 20:00 on the 16th in GMT is 04:00 on the 17th in Beijing, a Thursday.
    picker.setDate(gmt("1990-05-16 20:00"));
    EXPECT_EQ(picker.componentTitles(), (std::vector<std::string> { "1990年", "5月", "16日" }));
    picker.setTimeZone(TimeZone::fixed(8 * 3600));
    EXPECT_EQ(picker.componentTitles(), (std::vector<std::string> { "1990年", "5月", "17日" }));
    picker.setDatePickerMode(DatePickerMode::DateAndTime);
    // Date-and-time mode merges month, day and weekday into one wheel, then shows two-digit hour
    // and minute wheels.
    EXPECT_EQ(picker.componentTitles(), (std::vector<std::string> { "5月17日 周四", "04", "00" }));
    picker.setDatePickerMode(DatePickerMode::Time);
    EXPECT_EQ(picker.componentTitles(), (std::vector<std::string> { "04", "00" }));
    // Zones west of GMT, before 1970.
    picker.setTimeZone(TimeZone::fixed(-5 * 3600));
    // 02:30 GMT on 31 December 1969 is 21:30 on the 30th at five hours west, a Tuesday.
    picker.setDate(gmt("1969-12-31 02:30"));
    picker.setDatePickerMode(DatePickerMode::DateAndTime);
    picker.setLocale("en_US");
    EXPECT_EQ(picker.componentTitles(), (std::vector<std::string> { "Tue Dec 30", "21", "30" }));
    picker.setDatePickerMode(DatePickerMode::Date);
    // In en_US the date wheels run month, day, year, unlike year, month, day in zh_CN.
    EXPECT_EQ(picker.componentTitles(), (std::vector<std::string> { "Dec", "30", "1969" }));

    // The band shows the titles in black; the rows around it are grey.
    picker.displayIfNeeded();
    std::vector<std::string> drawn;
    for (auto& op : picker.drawing().ops()) {
        if (op.kind == DrawOp::Kind::Text && op.textOptions.defaultColor == Color::black())
            drawn.push_back(op.text.string());
    }
    // Exactly one title per wheel is black, drawn in component order, so the band texts equal
    // componentTitles().
    EXPECT_EQ(drawn, picker.componentTitles());
}

TEST(UiDatePicker, WheelsShowTheRowsAroundTheSelectedOne)
{
    DatePicker picker(Rect { 0, 0, 320, 216 });
    picker.setTimeZone(TimeZone::gmt());
    picker.setLocale("zh_CN");
    struct Case {
        DatePickerMode mode;
        const char* date;
        int offset;
        std::vector<std::string> titles;
    };
    // Months, days, hours and minutes turn round; days within their month (29 in a leap February); the
    // date wheel of date and time moves a day a row.
    const Case cases[] = {
        { DatePickerMode::Date, "2016-02-28 10:00", 1, { "2017年", "3月", "29日" } },
        { DatePickerMode::Date, "2016-02-28 10:00", 2, { "2018年", "4月", "1日" } },
        { DatePickerMode::Date, "2015-01-01 10:00", -1, { "2014年", "12月", "31日" } },
        { DatePickerMode::DateAndTime, "2016-02-28 23:59", 1, { "2月29日 周一", "00", "00" } },
        { DatePickerMode::DateAndTime, "2016-02-28 00:00", -3, { "2月25日 周四", "21", "57" } },
        { DatePickerMode::Time, "2016-02-28 00:00", 0, { "00", "00" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date << " " << c.offset);
        picker.setDatePickerMode(c.mode);
        // Offset rows count from the selected row; each wheel moves alone with no carry, as the
        // cases show: 23:59 + 1 gives "00" and "00" but day 29 in the same February.
        picker.setDate(gmt(c.date));
        std::vector<std::string> titles;
        for (int component = 0; component < picker.numberOfComponents(); ++component)
            titles.push_back(picker.titleForRow(component, c.offset));
        EXPECT_EQ(titles, c.titles);
    }

    // 216 points of 32-point rows: the band and the three rows in sight above and below it, in grey.
    picker.setDatePickerMode(DatePickerMode::Date);
    picker.setDate(gmt("2016-02-28 10:00"));
    picker.displayIfNeeded();
    std::vector<std::string> firstWheel;
    for (auto& op : picker.drawing().ops()) {
        // Three wheels share 320 points equally, so the year wheel's text lies left of 320 / 3.
        if (op.kind == DrawOp::Kind::Text && op.rect.x < 320 / 3.0) {
            firstWheel.push_back(op.text.string());
            // The band is centred at 108 with rows of 32, spanning y 92 to 124; text drawn
            // strictly inside it is the selected row.
            bool inBand = op.rect.y > 108 - 16 && op.rect.maxY() < 108 + 16;
            EXPECT_EQ(op.textOptions.defaultColor, inBand ? Color::black() : Color::gray()) << op.text.string();
        }
    }
    // 2016 in the middle with three years either side.
    EXPECT_EQ(firstWheel,
        (std::vector<std::string> { "2013年", "2014年", "2015年", "2016年", "2017年", "2018年", "2019年" }));
}

TEST_F(PickerTest, TapsAndDragsTurnTheWheelUnderTheFinger)
{
    // The picker fills a root view from its top; the band is across its middle (y 108).
    auto root = std::make_shared<View>(Rect { 0, 0, 320, 216 });
    picker->setFrame({ 0, 0, 320, 216 });
    root->addSubview(picker);
    picker->selectRow(10, 0, false);
    double rowHeight = picker->rowHeightForComponent(0);
    Rect months = picker->rectForComponent(1);
    // Drags are aimed at the centre of the month wheel so they never land on the year wheel.
    double monthX = months.x + months.width / 2;

    // A tap two rows below the band turns the first wheel two rows on; one above the band, one back.
    dispatchTouch(*root, TouchPath::tap({ 20, 108 + 2 * rowHeight }));
    EXPECT_EQ(picker->selectedRowInComponent(0), 12);
    // From row 12, a tap one row above the band moves back to 11.
    dispatchTouch(*root, TouchPath::tap({ 20, 108 - rowHeight }));
    EXPECT_EQ(picker->selectedRowInComponent(0), 11);
    // A drag up by three rows on the second wheel moves it three rows on; the first stays.
    dispatchTouch(*root, TouchPath { { monthX, 180 }, { { monthX, 150 } }, { monthX, 180 - 3 * rowHeight }, 0, 1, false });
    // Month 0 plus a three-row upward drag gives row 3.
    EXPECT_EQ(picker->selectedRowInComponent(1), 3);
    EXPECT_EQ(picker->selectedRowInComponent(0), 11);
    // A drag past the first row stops there.
    dispatchTouch(*root, TouchPath { { monthX, 20 }, { { monthX, 100 } }, { monthX, 200 }, 0, 1, false });
    // The downward drag of 180 points is over five rows, more than the three rows above, so it
    // stops at row 0.
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    // Each gesture is reported once with the row it settled on, four gestures in all.
    EXPECT_EQ(wheels->selections, (std::vector<std::pair<int, int>> { { 12, 0 }, { 11, 0 }, { 3, 1 }, { 0, 1 } }));
}
