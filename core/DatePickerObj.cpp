/*
 * Builds and animates a bottom panel inside the parent page's view, with a toolbar over either a
 * year or year-month wheel or a date wheel, and sends the chosen text back to the page.
 * startDatePicker() adds the background and toolbar, creatPick() adds the wheel the format asks
 * for, and showPick() selects the starting value and slides everything up. donePick() reads the
 * wheel into text and ndeteTOJS() passes it on. slideTo() moves all four views together in one
 * animation and skips any view not yet made.
 */
#include "core/DatePickerObj.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/screen.h"

#include <algorithm>

using namespace platform;

namespace {

// Panel geometry.
constexpr double kBackgroundStartOffset = 49;
constexpr double kToolbarHeight = 30;
constexpr double kPanelHeight = 246;
constexpr double kWheelHeight = 216;
constexpr double kYearWheelShownOffset = 200;
constexpr double kDateWheelShownOffset = 196;

// Row n of the month wheel is month n+1; donePick() turns the row back into a two-digit month.
const char* const kMonthNames[] = { "一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月",
    "十一月", "十二月" };

// The text up to the first dash, or all of it when there is none: "1990-05-01" gives "1990", and
// "1990" stays "1990".
std::string prefixBeforeDash(const std::string& text)
{
    return text.substr(0, text.find('-'));
}

double currentTime() { return RunLoop::main().now(); }

}

std::shared_ptr<DatePickerObj> DatePickerObj::initWithParentVC(const std::shared_ptr<ViewController>& parent)
{
    // The constructor is private, so std::make_shared cannot reach it. The years fill rows 0 to
    // 129, which is 1950 through 2079.
    std::shared_ptr<DatePickerObj> picker(new DatePickerObj());
    picker->controller = parent;
    for (int year = kFirstYear; year < kFirstYear + kYearCount; ++year)
        picker->yearArray.push_back(std::to_string(year));
    picker->mouthArray.assign(std::begin(kMonthNames), std::end(kMonthNames));
    return picker;
}

DatePickerObj::~DatePickerObj()
{
    // Only the date wheel is taken out of the page's view; the year wheel, background and toolbar
    // stay where they were added.
    if (pick)
        pick->removeFromSuperview();
}

std::shared_ptr<View> DatePickerObj::parentView() const
{
    auto parent = controller.lock();
    // Null once the page is gone; callers then do nothing or fall back to the screen's height.
    return parent ? parent->view() : nullptr;
}

double DatePickerObj::parentHeight() const
{
    auto view = parentView();
    return view ? view->frame().height : Screen::main().bounds().height;
}

DatePickerMode DatePickerObj::modeForFormat() const
{
    // Later matches override earlier ones. "yyyy-mm-dd HH:mm" holds both shorter patterns and
    // would end as Time without the last check. A format that matches none keeps DateAndTime.
    auto mode = DatePickerMode::DateAndTime;
    if (format.find("yyyy-mm-dd") != std::string::npos)
        mode = DatePickerMode::Date;
    if (format.find("HH:mm") != std::string::npos)
        mode = DatePickerMode::Time;
    if (format.find("yyyy-mm-dd HH:mm") != std::string::npos)
        mode = DatePickerMode::DateAndTime;
    return mode;
}

std::string DatePickerObj::resultFormat() const
{
    switch (modeForFormat()) {
    case DatePickerMode::Date:
        return "yyyy-MM-dd";
    case DatePickerMode::Time:
        return "HH:mm";
    default:
        return "yyyy-MM-dd HH:mm";
    }
}

void DatePickerObj::startDatePicker()
{
    auto view = parentView();
    if (!view)
        return;
    Rect screen = Screen::main().bounds();
    // The background starts 49 points above the screen's bottom and is 30 high; showPick() later
    // grows it to the full 246-point panel.
    pickBg = std::make_shared<View>(Rect { 0, screen.height - kBackgroundStartOffset, screen.width, kToolbarHeight });
    pickBg->setBackgroundColor(Color::white());
    view->addSubview(pickBg);

    tool = std::make_shared<Toolbar>(Rect { 0, 0, screen.width, kToolbarHeight });
    tool->setBarStyle(BarStyle::BlackTranslucent);
    // The buttons hold the picker weakly, so a tap after it is destroyed does nothing.
    std::weak_ptr<DatePickerObj> weak = weak_from_this();
    auto cancel = std::make_shared<BarButtonItem>("取消", BarButtonItemStyle::Bordered, [weak](BarButtonItem&) {
        if (auto self = weak.lock())
            self->cancelPick();
    });
    auto done = std::make_shared<BarButtonItem>(platform::bundle::localizedString("完成"), BarButtonItemStyle::Done, [weak](BarButtonItem&) {
        if (auto self = weak.lock())
            self->donePick();
    });
    cancel->setTintColor(Color::white());
    done->setTintColor(Color::white());
    tool->setItems({ cancel, BarButtonItem::flexibleSpace(), BarButtonItem::flexibleSpace(), done });
    pickBg->addSubview(tool);

    creatPick();
}

void DatePickerObj::creatPick()
{
    auto view = parentView();
    if (!view)
        return;
    double width = Screen::main().bounds().width;
    double height = parentHeight();
    if (isYearKind()) {
        if (!TimesPickerView) {
            // Made once, at the parent's bottom edge so it can slide up. The page serves as its
            // delegate and data source, or null where the page is neither.
            TimesPickerView = std::make_shared<PickerView>(Rect { 0, height, width, kWheelHeight });
            TimesPickerView->setShowsSelectionIndicator(true);
            TimesPickerView->setAutoresizingMask(Autoresizing::FlexibleWidth);
            auto parent = controller.lock();
            TimesPickerView->setDelegate(std::dynamic_pointer_cast<PickerViewDelegate>(parent));
            TimesPickerView->setDataSource(std::dynamic_pointer_cast<PickerViewDataSource>(parent));
        }
        view->addSubview(TimesPickerView);
    } else {
        if (!pick) {
            // The wheel's drawn size is the year wheel's: the screen's width, 216 high.
            pick = std::make_shared<DatePicker>(Rect { 0, height + kToolbarHeight, width, kWheelHeight });
            // The wheel runs in GMT, as do the parsing and formatting of its texts, so "08:30"
            // shows and returns as 08:30.
            pick->setTimeZone(TimeZone::gmt());
            pick->setLocale("zh_CN");
        }
        view->addSubview(pick);
    }
    showPick();
}

void DatePickerObj::showPick()
{
    double width = Screen::main().bounds().width;
    double height = parentHeight();
    auto device = TimeZone::device();

    if (isYearKind()) {
        TimesPickerView->reloadAllComponents();
        // Clamps the year into the wheel's range before turning it into a row: "1990" gives row
        // 40, "2100" row 129 and "1900" row 0.
        auto yearRow = [&](const std::string& yearText) {
            int year = intValue(yearText);
            return std::clamp(year, kFirstYear, kFirstYear + kYearCount - 1) - kFirstYear;
        };
        if (format == "yyyy") {
            auto yearText = defaultTime.empty() ? DateFormat::format(currentTime(), "yyyy", device) : prefixBeforeDash(defaultTime);
            TimesPickerView->selectRow(yearRow(yearText), 0, false);
        } else {
            // For "2020-07" the year row is 70 and the month row 6. A default like "2020" has no
            // dash, so month 0 sends it to the current month.
            auto text = defaultTime.empty() ? DateFormat::format(currentTime(), "yyyy-MM", device) : defaultTime;
            auto dash = text.find('-');
            int month = dash == std::string::npos ? 0 : intValue(std::string_view(text).substr(dash + 1));
            // A default without a month starts on the current month.
            if (month < 1 || month > 12)
                month = intValue(DateFormat::format(currentTime(), "MM", device));
            TimesPickerView->selectRow(yearRow(prefixBeforeDash(text)), 0, false);
            TimesPickerView->selectRow(month - 1, 1, false);
        }
    } else {
        pick->setDatePickerMode(modeForFormat());
        auto pattern = resultFormat();
        auto gmt = TimeZone::gmt();
        if (!kndMinTime.empty() || !kndMaxTime.empty()) {
            // A bound shorter than two characters is skipped and leaves any earlier limit on the
            // wheel in place.
            if (kndMinTime.size() >= 2)
                pick->setMinimumDate(DateFormat::parse(kndMinTime, pattern, gmt));
            if (kndMaxTime.size() >= 2)
                pick->setMaximumDate(DateFormat::parse(kndMaxTime, pattern, gmt));
        }
        // A default that does not fit the mode's pattern, an empty one included, falls back to the
        // current time.
        auto start = DateFormat::parse(defaultTime, pattern, gmt);
        if (!start) {
            // The device's local date and time, shown as such on the GMT wheel.
            start = DateFormat::parse(DateFormat::format(currentTime(), pattern, device), pattern, gmt);
        }
        // If even the current time fails to parse, the wheel keeps whatever date it had.
        if (start)
            pick->setDate(*start);
    }

    // Frames are measured from the parent's bottom. With a height of 667 the background spans 421
    // to 667 with the toolbar in its top 30 points, the year wheel starts at 467 and the date
    // wheel at 471.
    slideTo({ 0, height - kPanelHeight, width, kPanelHeight }, { 0, 0, width, kToolbarHeight },
        { 0, height - kYearWheelShownOffset, width, kWheelHeight }, { 0, height - kDateWheelShownOffset, width, kWheelHeight });
}

void DatePickerObj::donePick()
{
    std::string text;
    if (format == "yyyy") {
        // The row is clamped to 0..129, so at() gets an index inside yearArray even with no wheel
        // (row 0) or an out-of-range row.
        int row = TimesPickerView ? TimesPickerView->selectedRowInComponent(0) : 0;
        text = yearArray.at(static_cast<std::size_t>(std::clamp(row, 0, kYearCount - 1)));
    } else if (format == "yyyy-mm") {
        int row = TimesPickerView ? TimesPickerView->selectedRowInComponent(0) : 0;
        int month = (TimesPickerView ? TimesPickerView->selectedRowInComponent(1) : 0) + 1;
        const auto& year = yearArray.at(static_cast<std::size_t>(std::clamp(row, 0, kYearCount - 1)));
        // Months below 10 get a leading zero: year row 70 with month row 6 gives "2020-07", and
        // month row 11 gives "2020-12".
        text = month < 10 ? platform::format("%@-0%d", year, month) : platform::format("%@-%d", year, month);
    } else if (pick) {
        text = DateFormat::format(pick->date(), resultFormat(), TimeZone::gmt());
    }
    // The text goes to the page even when empty, as it is for a date kind whose wheel was never
    // made.
    ndeteTOJS(text);
}

void DatePickerObj::ndeteTOJS(const std::string& text)
{
    // A page that is gone or is not a DatePickerObjDelegate receives nothing.
    if (auto parent = std::dynamic_pointer_cast<DatePickerObjDelegate>(controller.lock()))
        parent->getBirthday(text);
}

void DatePickerObj::slideOut()
{
    double width = Screen::main().bounds().width;
    double height = parentHeight();
    // Every view moves to y = parent height, at the parent's bottom edge; none is removed from the
    // view tree.
    slideTo({ 0, height, width, kWheelHeight }, { 0, height, width, kToolbarHeight }, { 0, height, width, kWheelHeight },
        { 0, height, width, kWheelHeight });
}

void DatePickerObj::slideTo(const Rect& background, const Rect& toolbar, const Rect& yearWheel, const Rect& dateWheel)
{
    std::weak_ptr<DatePickerObj> weak = weak_from_this();
    Animation::animate(
        kSlideDuration, [weak, background, toolbar, yearWheel, dateWheel] {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->pickBg)
                self->pickBg->setFrame(background);
            if (self->tool)
                self->tool->setFrame(toolbar);
            if (self->TimesPickerView)
                self->TimesPickerView->setFrame(yearWheel);
            if (self->pick)
                self->pick->setFrame(dateWheel);
        },
        {}, weak);
}

void DatePickerObj::cancelPick()
{
    // Keeps the picker alive to the end of this call even if the page drops its last reference in
    // cancelPicker().
    auto keep = shared_from_this();
    slideOut();
    if (!isYearKind()) {
        if (auto parent = std::dynamic_pointer_cast<DatePickerObjDelegate>(controller.lock()))
            parent->cancelPicker();
    }
}

void DatePickerObj::cancelPickWithNO()
{
    if (isYearKind()) {
        // The year kinds only slide out and keep their views.
        slideOut();
        return;
    }
    // The date kind's views leave at once, without animation, and are released; the year wheel is
    // left as it is.
    if (pick)
        pick->removeFromSuperview();
    if (tool)
        tool->removeFromSuperview();
    if (pickBg)
        pickBg->removeFromSuperview();
    pick.reset();
    tool.reset();
    pickBg.reset();
}
