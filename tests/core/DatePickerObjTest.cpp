/*
 * Checks DatePickerObj, a panel at the bottom of the page. It shows a date wheel, or, for the
 * formats "yyyy" and "yyyy-mm", a year picker (with months for the second) whose rows the page
 * supplies. The test page is the picker's delegate and also the data source and delegate of that
 * year picker: getBirthday collects each result text and cancelPicker counts cancels. Tests set
 * the format, limits and default before startDatePicker. The device offset is fixed at eight hours
 * and the clock is manual, so the default start is predictable.
 */
#include "core/DatePickerObj.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui_screen_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

// A page that opens the picker: it answers the picker and feeds the year wheels.
class PickerPage final
    : public ViewController
    , public DatePickerObjDelegate
    , public PickerViewDataSource
    , public PickerViewDelegate {
public:
    std::vector<std::string> results;
    int cancels = 0;
    std::shared_ptr<DatePickerObj> picker;

    void getBirthday(const std::string& text) override { results.push_back(text); }
    void cancelPicker() override { ++cancels; }
    // One wheel for a year-only format, two for year and month. 130 year rows match the picker's
    // year list, and 12 rows match the months.
    int numberOfComponents(PickerView&) override { return picker && picker->format == "yyyy" ? 1 : 2; }
    int numberOfRowsInComponent(PickerView&, int component) override { return component == 0 ? 130 : 12; }
};

class DatePickerTest : public test_support::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        TimeZone::setDeviceForTests(8 * 3600);
        // 2026-12-14 01:30 in the device's zone, still the 13th in GMT.
        RunLoop::main().useManualClock(*DateFormat::parse("2026-12-13 17:30", "yyyy-MM-dd HH:mm", TimeZone::gmt()));
        page = std::make_shared<PickerPage>();
        window->setRootViewController(page);
    }
    void TearDown() override
    {
        // Dropping the picker and the zone override before the base teardown keeps one test's
        // picker and offset out of the next.
        page->picker.reset();
        TimeZone::setDeviceForTests(std::nullopt);
        ScreenTest::TearDown();
    }

    // The setters must run before startDatePicker, which reads them to build the wheel, and an
    // empty limit leaves that side unbounded. Each call replaces page->picker, so the page holds
    // only the latest picker.
    std::shared_ptr<DatePickerObj> openPicker(const std::string& format, const std::string& defaultTime,
        const std::string& minimum = "", const std::string& maximum = "")
    {
        page->picker = DatePickerObj::initWithParentVC(page);
        page->picker->setFormat(format);
        page->picker->setKndMinTime(minimum);
        page->picker->setKndMaxTime(maximum);
        page->picker->setDefaultTime(defaultTime);
        page->picker->startDatePicker();
        return page->picker;
    }

    // The wheel works in GMT, so its dates are formatted in GMT to read back the calendar day
    // picked.
    static std::string gmtText(double date, const char* pattern = "yyyy-MM-dd") { return DateFormat::format(date, pattern, TimeZone::gmt()); }

    std::shared_ptr<PickerPage> page;
};

}

TEST_F(DatePickerTest, TheProfileSettingsOpenADateWheelWithLimitsAndStartValue)
{
    // Limits and the default are read as GMT dates. The year list holds 130 entries, 1950 through
    // 2079.
    auto picker = openPicker("yyyy-mm-dd", "1990-05-17", "1914-01-01", "2026-12-13");
    ASSERT_TRUE(picker->pick);
    EXPECT_EQ(picker->pick->datePickerMode(), DatePickerMode::Date);
    EXPECT_EQ(picker->pick->timeZone(), TimeZone::gmt());
    EXPECT_EQ(picker->pick->locale(), "zh_CN");
    EXPECT_EQ(gmtText(*picker->pick->minimumDate()), "1914-01-01");
    EXPECT_EQ(gmtText(*picker->pick->maximumDate()), "2026-12-13");
    EXPECT_EQ(gmtText(picker->pick->date()), "1990-05-17");
    EXPECT_EQ(picker->yearArray.size(), 130u);
    EXPECT_EQ(picker->yearArray.front(), "1950");
    EXPECT_EQ(picker->yearArray.back(), "2079");
    EXPECT_EQ(picker->mouthArray[10], "十一月");

    // Done hands the text over and leaves the panel open.
    picker->donePick();
    EXPECT_THAT(page->results, ElementsAre("1990-05-17"));
    // pickBg is still in the page's view, showing that donePick reports the result without closing
    // the panel.
    EXPECT_EQ(picker->pickBg->superview(), page->view());

    // A slashed default, or none, starts on the device's date (already the 14th there, not GMT's 13th).
    for (const char* text : { "1990/05/17", "" }) {
        auto again = openPicker("yyyy-mm-dd", text, "1914-01-01", "2026-12-14");
        EXPECT_EQ(gmtText(again->pick->date()), "2026-12-14") << text;
    }
}

TEST_F(DatePickerTest, PanelAndToolbarSlideInFromTheBottom)
{
    auto picker = openPicker("yyyy-mm-dd", "");
    // After the 0.3-second slide, the panel is 246 high at the bottom of the page, the toolbar
    // fills its top 30 points, and the wheel sits 50 below the panel's top, at h - 196.
    double h = page->view()->frame().height;
    driver.advance(0.31);
    EXPECT_EQ(picker->pickBg->frame(), (Rect { 0, h - 246, 320, 246 }));
    EXPECT_EQ(picker->tool->frame(), (Rect { 0, 0, 320, 30 }));
    EXPECT_EQ(picker->pick->frame().origin(), (Point { 0, h - 196 }));
    EXPECT_EQ(picker->tool->barStyle(), BarStyle::BlackTranslucent);
    // The four items are cancel, two spacers, and done tinted white.
    auto& items = picker->tool->items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->title(), "取消");
    EXPECT_EQ(items[0]->style(), BarButtonItemStyle::Bordered);
    EXPECT_TRUE(items[1]->isSpace());
    EXPECT_TRUE(items[2]->isSpace());
    EXPECT_EQ(items[3]->title(), "完成");
    EXPECT_EQ(items[3]->style(), BarButtonItemStyle::Done);
    EXPECT_EQ(items[3]->tintColor(), Color::white());
}

TEST_F(DatePickerTest, TheFormatChoosesTheModeAndTheResultText)
{
    struct Case {
        const char* format;
        DatePickerMode mode;
        const char* defaultTime;
        const char* result;
    };
    // Lower-case hh:MM is not read as a time, so that format stays on the date wheel. An unknown
    // format gets date and time, and with no default it reports the device clock, 01:30 on the
    // 14th.
    for (auto& c : std::initializer_list<Case> {
             { "HH:mm", DatePickerMode::Time, "14:05", "14:05" },
             { "yyyy-mm-dd HH:mm", DatePickerMode::DateAndTime, "2001-03-04 08:09", "2001-03-04 08:09" },
             { "yyyy-mm-dd hh:MM", DatePickerMode::Date, "2001-03-04", "2001-03-04" },
             { "anything", DatePickerMode::DateAndTime, "", "2026-12-14 01:30" },
         }) {
        SCOPED_TRACE(c.format);
        page->results.clear();
        auto picker = openPicker(c.format, c.defaultTime);
        EXPECT_EQ(picker->pick->datePickerMode(), c.mode);
        picker->donePick();
        EXPECT_THAT(page->results, ElementsAre(c.result));
    }
}

TEST_F(DatePickerTest, LimitsThatAreTooShortOrUnreadableStayOpen)
{
    // A one-character minimum and an unreadable maximum both leave the limits unset, as empty ones
    // do.
    auto picker = openPicker("yyyy-mm-dd", "", "1", "not a date");
    EXPECT_FALSE(picker->pick->minimumDate());
    EXPECT_FALSE(picker->pick->maximumDate());
    auto open = openPicker("yyyy-mm-dd", "", "", "");
    EXPECT_FALSE(open->pick->minimumDate());
    EXPECT_FALSE(open->pick->maximumDate());
}

TEST_F(DatePickerTest, YearWheelsStartOnTheirRowAndClampTheRest)
{
    struct Case {
        const char* format;
        const char* defaultTime;
        int yearRow;
        int monthRow; // -1: no month wheel
    };
    // The year row is the year minus 1950, so 1988 gives row 38 and 2001 gives row 51. Years
    // outside the list clamp to row 0 or 129. An empty default takes the current device year,
    // 2026, at row 76, and a missing month takes December, row 11.
    for (auto& c : std::initializer_list<Case> {
             { "yyyy", "1988", 38, -1 },
             { "yyyy", "1988-05", 38, -1 },
             { "yyyy", "", 76, -1 },
             { "yyyy", "1900", 0, -1 },
             { "yyyy", "2100", 129, -1 },
             { "yyyy-mm", "2001-03", 51, 2 },
             { "yyyy-mm", "2001", 51, 11 }, // no month: the current one (December)
         }) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.defaultTime);
        auto picker = openPicker(c.format, c.defaultTime);
        ASSERT_TRUE(picker->TimesPickerView);
        EXPECT_EQ(picker->TimesPickerView->selectedRowInComponent(0), c.yearRow);
        if (c.monthRow >= 0) {
            EXPECT_EQ(picker->TimesPickerView->selectedRowInComponent(1), c.monthRow);
        }
    }
    // donePick reads the selected rows, so choosing row 9 of the month wheel turns the second
    // result into 2001-10, with a zero-padded month.
    page->results.clear();
    auto picker = openPicker("yyyy-mm", "2001-03");
    picker->donePick();
    picker->TimesPickerView->selectRow(9, 1, false);
    picker->donePick();
    auto year = openPicker("yyyy", "1988");
    year->donePick();
    EXPECT_THAT(page->results, ElementsAre("2001-03", "2001-10", "1988"));
}

TEST_F(DatePickerTest, CancelTellsThePageForDateKindsOnlyAndClosingWithoutResultRemovesTheViews)
{
    auto picker = openPicker("yyyy-mm-dd", "");
    double h = page->view()->frame().height;
    // For a date wheel, cancelPick tells the page and slides the wheel down to the bottom edge (y
    // = h). cancelPickWithNO then drops the wheel and the panel without reporting a result.
    picker->cancelPick();
    EXPECT_EQ(page->cancels, 1);
    driver.advance(0.31);
    EXPECT_EQ(picker->pick->frame().origin(), (Point { 0, h }));
    picker->cancelPickWithNO();
    EXPECT_FALSE(picker->pick);
    EXPECT_FALSE(picker->pickBg);
    EXPECT_TRUE(page->results.empty());

    auto year = openPicker("yyyy", "");
    // For the year picker, cancelPick does not tell the page, so cancels stays 1. cancelPickWithNO
    // slides the picker below the page but leaves it in the page's view.
    year->cancelPick();
    EXPECT_EQ(page->cancels, 1);
    year->cancelPickWithNO();
    driver.advance(0.31);
    EXPECT_EQ(year->TimesPickerView->superview(), page->view());
    EXPECT_EQ(year->TimesPickerView->frame().y, h);
}

TEST_F(DatePickerTest, APickerThatGoesTakesItsWheelAndHoldsNoPage)
{
    auto picker = openPicker("yyyy-mm-dd", "");
    std::weak_ptr<DatePicker> wheel = picker->pick;
    std::weak_ptr<PickerPage> weakPage = page;
    page->picker.reset();
    picker.reset();
    // Dropping both references to the picker frees its wheel, and with the picker gone, clearing
    // the window's root frees the page.
    EXPECT_TRUE(wheel.expired());
    window->setRootViewController(nullptr);
    page.reset();
    EXPECT_TRUE(weakPage.expired());
    // A fresh page is put back because TearDown resets page->picker.
    page = std::make_shared<PickerPage>();
}
