/*
 * Implements a date picker control that draws its wheels itself rather than holding picker
 * subviews. The date is kept in seconds and clamped to the optional minimum and maximum. drawRect
 * asks titleForRow for each wheel's selected row and its neighbours, and titleForRow derives the
 * calendar fields from the date in the picker's time zone. Which wheels appear, and in what order,
 * depends on the mode and on whether the language starts with zh. Only userSetDate sends
 * ValueChanged.
 */
#include "platform/ui/date_picker.h"

#include "platform/ui/picker_view.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

Rect withDefaultSize(const Rect& frame)
{
    // Only a frame of zero width and zero height gets the screen's width and the default height.
    // Any other frame is kept as it is.
    if (frame.width != 0 || frame.height != 0)
        return frame;
    return { frame.x, frame.y, Screen::main().bounds().width, DatePicker::defaultHeight };
}

struct CalendarValues {
    int year { 1970 };
    int month { 1 };
    int day { 1 };
    int hour { 0 };
    int minute { 0 };
    // 0 is Sunday.
    int weekday { 4 };
};

CalendarValues calendarValues(double date, TimeZone zone)
{
    CalendarValues v;
    std::string text = DateFormat::format(date, "yyyy MM dd HH mm", zone);
    // Fields that fail to parse keep their defaults from CalendarValues.
    std::sscanf(text.c_str(), "%d %d %d %d %d", &v.year, &v.month, &v.day, &v.hour, &v.minute);
    // 1 January 1970 was a Thursday.
    auto days = static_cast<long long>(std::floor((std::floor(date) + zone.offsetSeconds) / 86400));
    v.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);
    return v;
}

std::string twoDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

}

DatePicker::DatePicker()
    : DatePicker(Rect {})
{
}

DatePicker::DatePicker(const Rect& frame)
    : Control(withDefaultSize(frame))
    , m_date(RunLoop::main().now())
    , m_timeZone(TimeZone::device())
{
    // Clipping cuts off the neighbouring rows that drawRect places past the picker's bounds.
    setClipsToBounds(true);
}

void DatePicker::setFrame(const Rect& frame) { Control::setFrame(withDefaultSize(frame)); }

void DatePicker::setDatePickerMode(DatePickerMode mode)
{
    m_mode = mode;
    setNeedsDisplay();
}

double DatePicker::clamped(double date) const
{
    if (m_minimumDate)
        date = std::max(date, *m_minimumDate);
    if (m_maximumDate)
        date = std::min(date, *m_maximumDate);
    return date;
}

// The animated flag is ignored. The date is clamped and redrawn either way.
void DatePicker::setDate(double date, bool)
{
    m_date = clamped(date);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<double> date)
{
    m_minimumDate = date;
    // Re-clamps the current date against the new bound.
    setDate(m_date);
}

void DatePicker::setMaximumDate(std::optional<double> date)
{
    m_maximumDate = date;
    setDate(m_date);
}

void DatePicker::setTimeZone(TimeZone zone)
{
    m_timeZone = zone;
    setNeedsDisplay();
}

void DatePicker::setLocale(std::string locale)
{
    m_locale = std::move(locale);
    setNeedsDisplay();
}

bool DatePicker::isChinese() const
{
    std::string language = m_locale.empty() ? Device::current().firstPreferredLanguage() : m_locale;
    // An rfind at position 0 is a prefix test, so both "zh" and "zh-Hans" count as Chinese.
    return language.rfind("zh", 0) == 0;
}

namespace {

// What a wheel turns through.
enum class Wheel {
    Year,
    Month,
    Day,
    // Month, day and weekday together, a day a row.
    Date,
    Hour,
    Minute,
};

int wrapped(int value, int first, int count)
{
    // Wraps into [first, first + count). Example: wrapped(13, 1, 12) gives 1 and wrapped(0, 1, 12)
    // gives 12.
    return ((value - first) % count + count) % count + first;
}

int daysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // Gregorian leap rule: 2000 is a leap year and 1900 is not. Out-of-range months are clamped
    // for the lookup.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[std::clamp(month, 1, 12) - 1];
}

}

std::vector<std::string> DatePicker::componentTitles() const
{
    std::vector<std::string> titles;
    for (int c = 0; c < numberOfComponents(); ++c)
        titles.push_back(titleForRow(c, 0));
    return titles;
}

int DatePicker::numberOfComponents() const
{
    // Date and date-and-time modes show three wheels. The remaining mode shows two, hour and
    // minute.
    return m_mode == DatePickerMode::Date || m_mode == DatePickerMode::DateAndTime ? 3 : 2;
}

std::string DatePicker::titleForRow(int component, int offset) const
{
    static const char* const englishMonths[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
        "Oct", "Nov", "Dec" };
    static const char* const englishDays[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const chineseDays[] = { "周日", "周一", "周二", "周三", "周四", "周五", "周六" };

    bool chinese = isChinese();
    std::vector<Wheel> wheels { Wheel::Hour, Wheel::Minute };
    // Date mode lists year, month, day in Chinese and month, day, year otherwise.
    if (m_mode == DatePickerMode::Date)
        wheels = chinese ? std::vector { Wheel::Year, Wheel::Month, Wheel::Day } : std::vector { Wheel::Month, Wheel::Day, Wheel::Year };
    else if (m_mode == DatePickerMode::DateAndTime)
        wheels = { Wheel::Date, Wheel::Hour, Wheel::Minute };
    if (component < 0 || static_cast<size_t>(component) >= wheels.size())
        return {};

    CalendarValues v = calendarValues(m_date, m_timeZone);
    switch (wheels[static_cast<size_t>(component)]) {
    case Wheel::Year:
        return std::to_string(v.year + offset) + (chinese ? "年" : "");
    case Wheel::Month: {
        int month = wrapped(v.month + offset, 1, 12);
        return chinese ? std::to_string(month) + "月" : englishMonths[month - 1];
    }
    case Wheel::Day: {
        // The day wheel wraps within the current month, so it never moves into the next month.
        // Example: 31 January with offset 1 shows 1.
        int day = wrapped(v.day + offset, 1, daysInMonth(v.year, v.month));
        return std::to_string(day) + (chinese ? "日" : "");
    }
    case Wheel::Date: {
        // The date wheel steps whole days of 86400 seconds from the date itself, so its rows cross
        // months and years. The fields are recomputed only for neighbouring rows.
        CalendarValues d = offset == 0 ? v : calendarValues(m_date + offset * 86400.0, m_timeZone);
        if (chinese)
            return std::to_string(d.month) + "月" + std::to_string(d.day) + "日 " + chineseDays[d.weekday];
        // The month is clamped so that a field that failed to parse cannot index outside the
        // table.
        return std::string(englishDays[d.weekday]) + " " + englishMonths[std::clamp(d.month, 1, 12) - 1] + " "
            + std::to_string(d.day);
    }
    case Wheel::Hour:
        return twoDigits(wrapped(v.hour + offset, 0, 24));
    case Wheel::Minute:
        return twoDigits(wrapped(v.minute + offset, 0, 60));
    }
    return {};
}

void DatePicker::drawRect(Graphics& graphics, const Rect& rect)
{
    const double rowHeight = PickerView::defaultRowHeight;
    drawPickerBand(graphics, rect, rowHeight, false);
    int count = numberOfComponents();
    // Date and time: the date wheel takes half the width, the hour and minute wheels a quarter each.
    std::vector<double> shares(static_cast<size_t>(count), 1.0 / count);
    if (m_mode == DatePickerMode::DateAndTime)
        shares = { 0.5, 0.25, 0.25 };
    // The selected row in the band, and the neighbouring rows above and below as far as the wheel shows.
    double bandY = rect.y + (rect.height - rowHeight) / 2;
    // Rows that fit above the band, rounded up. Example: a 200-high rect with 40-high rows puts
    // the band 80 down, so 2 rows are drawn on each side.
    int around = static_cast<int>(std::ceil(std::max(0.0, bandY - rect.y) / rowHeight));
    double x = rect.x;
    for (int c = 0; c < count; ++c) {
        double width = rect.width * shares[static_cast<size_t>(c)];
        for (int offset = -around; offset <= around; ++offset) {
            TextLayoutOptions options;
            // Each title leaves 4 points on either side within its wheel's share of the width.
            options.width = std::max(0.0, width - 8);
            options.maximumLines = 1;
            options.lineBreakMode = LineBreakMode::TruncatingTail;
            options.alignment = TextAlignment::Center;
            options.defaultFont = Font::systemFont(20);
            options.defaultColor = offset == 0 ? Color::black() : Color::gray();
            AttributedString text(titleForRow(c, offset));
            double height = TextMeasure::layout(text, options).size.height;
            double rowY = bandY + offset * rowHeight;
            // Each title is centred vertically within its row.
            graphics.drawText(text, { x + 4, rowY + (rowHeight - height) / 2, options.width, height }, options);
        }
        x += width;
    }
}

void DatePicker::userSetDate(double date)
{
    setDate(date, true);
    // Unlike setDate, this is the path that tells the control's targets that the value changed.
    sendActions(ControlEvent::ValueChanged);
}

}
