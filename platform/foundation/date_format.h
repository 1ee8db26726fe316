#pragma once

// Dates as text. A date is seconds since the Unix epoch; a time zone is a fixed offset from UTC.
//
// Patterns are made of the fields yyyy (year, 4 digits), MM (month), dd (day), HH (hour 0-23), mm (minute)
// and ss (second), each 2 digits, and literal characters; any other letter run is literal text too.
// Examples: "yyyyMMddHHmmss", "yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd HH:mm:ss", "yyyy-MM-dd",
// "yyyy-MM-dd  HH:mm:ss".

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct TimeZone {
    int offsetSeconds { 0 };   // seconds east of UTC (Beijing: 28800)

    static TimeZone gmt() { return TimeZone { 0 }; }
    static TimeZone fixed(int offsetSeconds) { return TimeZone { offsetSeconds }; }
    // The device zone: the test override when set, else the setting "time_zone_offset" when present, else the
    // machine's current local offset.
    static TimeZone device();
    // Tests: set or clear (nullopt) the device zone.
    static void setDeviceForTests(std::optional<int> offsetSeconds);

    bool operator==(const TimeZone&) const = default;
};

class DateFormat {
public:
    // Fractions of a second are dropped (rounded down).
    static std::string format(double date, std::string_view pattern, TimeZone zone);
    // Strict: the text must match the pattern exactly (same length, digits where the fields are, the same
    // literal characters) and every field must be in range (month 1-12, day within the month, hour 0-23,
    // minute and second 0-59); otherwise nullopt. Fields missing from the pattern read as 1970-01-01 00:00:00.
    static std::optional<double> parse(std::string_view text, std::string_view pattern, TimeZone zone);
};

}
