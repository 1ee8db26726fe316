#pragma once

// A date wheel: the user turns wheels to a date, a time of day, or both. The date is a moment (seconds
// since the Unix epoch); the wheels show its calendar values in the picker's time zone, with texts in
// the picker's locale. The date always lies within the minimum and maximum dates, when they are set:
// setting the date or a limit moves it inside them (when the minimum lies after the maximum, the maximum
// wins).
//
// Setting the date in code sends nothing; a user's change (the test driver's userSetDate) sends the
// ValueChanged actions.

#include "platform/ui/control.h"
#include "platform/foundation/date_format.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class DatePickerMode {
    Time,
    Date,
    DateAndTime,
    // Kept as a mode only; the wheels show hours and minutes.
    CountDownTimer,
};

class DatePicker : public Control {
public:
    static constexpr double defaultHeight = 216;

    // A picker given no size takes the screen's width and defaultHeight. The date starts at the app
    // clock's now, the zone at the device's.
    DatePicker();
    explicit DatePicker(const Rect& frame);
    void setFrame(const Rect& frame) override;

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode);

    double date() const { return m_date; }
    void setDate(double date, bool animated = false);
    const std::optional<double>& minimumDate() const { return m_minimumDate; }
    void setMinimumDate(std::optional<double> date);
    const std::optional<double>& maximumDate() const { return m_maximumDate; }
    void setMaximumDate(std::optional<double> date);

    TimeZone timeZone() const { return m_timeZone; }
    void setTimeZone(TimeZone zone);
    // Locale identifier such as "zh_CN"; empty means the device's languages decide.
    const std::string& locale() const { return m_locale; }
    void setLocale(std::string locale);

    // The texts the wheels show in the band, left to right: by mode, for Chinese "1990年" "5月" "17日"
    // (date), "5月17日 周四" "14" "05" (date and time), "14" "05" (time); otherwise "May" "17" "1990",
    // "Thu May 17" "14" "05", "14" "05".
    std::vector<std::string> componentTitles() const;
    int numberOfComponents() const;
    // The text of a wheel `offset` rows below (above, when negative) its selected row: the neighbouring
    // years, months, days, dates, hours or minutes (months, days, hours and minutes turn round).
    std::string titleForRow(int component, int offset) const;

    void drawRect(Graphics& graphics, const Rect& rect) override;

    // Test driving: the user turns the wheels to a date; it is kept within the limits as the wheels
    // bounce back, and the ValueChanged actions run.
    void userSetDate(double date);

private:
    double clamped(double date) const;
    bool isChinese() const;

    DatePickerMode m_mode { DatePickerMode::DateAndTime };
    double m_date { 0 };
    std::optional<double> m_minimumDate;
    std::optional<double> m_maximumDate;
    TimeZone m_timeZone;
    std::string m_locale;
};

}
