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

void DatePicker::setDate(double date, bool)
{
    m_date = clamped(date);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<double> date)
{
    m_minimumDate = date;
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
    return language.rfind("zh", 0) == 0;
}

std::vector<std::string> DatePicker::componentTitles() const
{
    static const char* const englishMonths[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
        "Oct", "Nov", "Dec" };
    static const char* const englishDays[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const chineseDays[] = { "周日", "周一", "周二", "周三", "周四", "周五", "周六" };

    CalendarValues v = calendarValues(m_date, m_timeZone);
    bool chinese = isChinese();
    std::string year = std::to_string(v.year);
    std::string month = std::to_string(v.month);
    std::string day = std::to_string(v.day);
    std::string monthName = englishMonths[std::clamp(v.month, 1, 12) - 1];
    switch (m_mode) {
    case DatePickerMode::Date:
        if (chinese)
            return { year + "年", month + "月", day + "日" };
        return { monthName, day, year };
    case DatePickerMode::DateAndTime:
        if (chinese)
            return { month + "月" + day + "日 " + chineseDays[v.weekday], twoDigits(v.hour), twoDigits(v.minute) };
        return { std::string(englishDays[v.weekday]) + " " + monthName + " " + day, twoDigits(v.hour),
            twoDigits(v.minute) };
    case DatePickerMode::Time:
    case DatePickerMode::CountDownTimer:
        break;
    }
    return { twoDigits(v.hour), twoDigits(v.minute) };
}

void DatePicker::drawRect(Graphics& graphics, const Rect& rect)
{
    drawPickerBand(graphics, rect, PickerView::defaultRowHeight, false);
    auto titles = componentTitles();
    // Date and time: the date wheel takes half the width, the hour and minute wheels a quarter each.
    std::vector<double> shares(titles.size(), 1.0 / static_cast<double>(titles.size()));
    if (m_mode == DatePickerMode::DateAndTime)
        shares = { 0.5, 0.25, 0.25 };
    double x = rect.x;
    double y = rect.y + (rect.height - PickerView::defaultRowHeight) / 2;
    for (size_t i = 0; i < titles.size(); ++i) {
        double width = rect.width * shares[i];
        TextLayoutOptions options;
        options.width = std::max(0.0, width - 8);
        options.maximumLines = 1;
        options.lineBreakMode = LineBreakMode::TruncatingTail;
        options.alignment = TextAlignment::Center;
        options.defaultFont = Font::systemFont(20);
        options.defaultColor = Color::black();
        AttributedString text(titles[i]);
        double height = TextMeasure::layout(text, options).size.height;
        graphics.drawText(text, { x + 4, y + (PickerView::defaultRowHeight - height) / 2, options.width, height },
            options);
        x += width;
    }
}

void DatePicker::userSetDate(double date)
{
    setDate(date, true);
    sendActions(ControlEvent::ValueChanged);
}

}
