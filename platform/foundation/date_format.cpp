/*
 * Converts between epoch seconds and calendar text under a fixed UTC offset, without the C
 * library's time zone rules. tokenize cuts a pattern into field and literal pieces; format shifts
 * the date by the offset, splits it into a day number and a second of the day and turns the day
 * into a civil date, while parse reads fixed-width digits per field, checks their ranges and goes
 * the other way. TimeZone::device picks the offset, and a test override is kept in a file-scope
 * optional.
 */
#include "platform/foundation/date_format.h"

#include "platform/foundation/settings.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

namespace platform {

namespace {

// Set only through setDeviceForTests; while set it wins over both the setting and the machine's
// zone.
std::optional<int> g_deviceOverride;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil calendar algorithms).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Counting years from March puts February, and so any leap day, at the end of the year, so the
    // day-of-year formula needs no leap case. Trace: 1970-01-01 becomes year 1969, era 4,
    // yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4*146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    // Subtracting 399 first makes the division round down rather than toward zero for years before
    // 0.
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    auto yearOfEra = static_cast<unsigned>(year - era * 400);
    unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(std::int64_t days)
{
    // Trace for day 0: days 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306, mp 10,
    // day 1, month 1, year 369 + 1600 + 1 = 1970.
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned mp = (5 * dayOfYear + 2) / 153;
    unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return { static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day };
}

bool isLeap(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned daysInMonth(std::int64_t year, unsigned month)
{
    static constexpr unsigned days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The month must be 1 to 12 to index the table; parse checks that before calling.
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

enum class Field { Literal, Year, Month, Day, Hour, Minute, Second };

struct Piece {
    Field field;
    std::string_view literal;   // for Literal
    std::size_t width;          // digits for fields
};

std::vector<Piece> tokenize(std::string_view pattern)
{
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        // A piece is a whole run of one character, so only exact run lengths make fields:
        // "yyyy-MM" gives Year, "-", Month, while "yy", "yyyyy" or "MMM" stay literal text.
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        Field field = Field::Literal;
        std::size_t width = 0;
        if (c == 'y' && run == 4)
            field = Field::Year, width = 4;
        else if (run == 2 && c == 'M')
            field = Field::Month, width = 2;
        else if (run == 2 && c == 'd')
            field = Field::Day, width = 2;
        else if (run == 2 && c == 'H')
            field = Field::Hour, width = 2;
        else if (run == 2 && c == 'm')
            field = Field::Minute, width = 2;
        else if (run == 2 && c == 's')
            field = Field::Second, width = 2;
        pieces.push_back({ field, pattern.substr(i, run), width });
        i += run;
    }
    return pieces;
}

void appendNumber(std::string& out, std::int64_t value, std::size_t width)
{
    // The sign goes before the zero padding: year -5 at width 4 gives "-0005", and a year of 12345
    // is written in full.
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0)
        out += '-';
    if (digits.size() < width)
        out.append(width - digits.size(), '0');
    out += digits;
}

}

TimeZone TimeZone::device()
{
    if (g_deviceOverride)
        return TimeZone { *g_deviceOverride };
    if (auto offset = Settings::current().number("time_zone_offset"))
        return TimeZone { static_cast<int>(*offset) };
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_gmtoff is the offset in force now, summer time included, and it is then applied to every
    // date whatever its season.
    return TimeZone { static_cast<int>(local.tm_gmtoff) };
}

void TimeZone::setDeviceForTests(std::optional<int> offsetSeconds)
{
    g_deviceOverride = offsetSeconds;
}

std::string DateFormat::format(double date, std::string_view pattern, TimeZone zone)
{
    // floor rather than truncation, so -0.5 becomes -1 and not 0.
    auto seconds = static_cast<std::int64_t>(std::floor(date)) + zone.offsetSeconds;
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    // C++ division truncates toward zero, so a negative count borrows one day: date -1 at GMT
    // gives days 0 and secondOfDay -1, corrected to day -1 and 86399, written as 1969-12-31
    // 23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    Civil civil = civilFromDays(days);

    std::string out;
    for (const auto& piece : tokenize(pattern)) {
        switch (piece.field) {
        case Field::Literal: out.append(piece.literal); break;
        case Field::Year: appendNumber(out, civil.year, 4); break;
        case Field::Month: appendNumber(out, civil.month, 2); break;
        case Field::Day: appendNumber(out, civil.day, 2); break;
        case Field::Hour: appendNumber(out, secondOfDay / 3600, 2); break;
        case Field::Minute: appendNumber(out, secondOfDay / 60 % 60, 2); break;
        case Field::Second: appendNumber(out, secondOfDay % 60, 2); break;
        }
    }
    return out;
}

std::optional<double> DateFormat::parse(std::string_view text, std::string_view pattern, TimeZone zone)
{
    std::int64_t year = 1970;
    unsigned month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::size_t position = 0;
    for (const auto& piece : tokenize(pattern)) {
        if (piece.field == Field::Literal) {
            // Near the end substr returns a shorter view, so a literal running past the text
            // simply fails to match.
            if (text.substr(position, piece.literal.size()) != piece.literal)
                return std::nullopt;
            position += piece.literal.size();
            continue;
        }
        // Fields are fixed width, so "2024-1-05" fails against "yyyy-MM-dd"; the width also bounds
        // the digit loop.
        if (position + piece.width > text.size())
            return std::nullopt;
        unsigned value = 0;
        for (std::size_t k = 0; k < piece.width; ++k) {
            char c = text[position + k];
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        position += piece.width;
        switch (piece.field) {
        case Field::Year: year = value; break;
        case Field::Month: month = value; break;
        case Field::Day: day = value; break;
        case Field::Hour: hour = value; break;
        case Field::Minute: minute = value; break;
        case Field::Second: second = value; break;
        case Field::Literal: break;
        }
    }
    // Leftover characters fail the match, so "2024-01-05x" is rejected.
    if (position != text.size())
        return std::nullopt;
    // The month is checked before daysInMonth indexes its table, and the day is checked against
    // the parsed year: "2023-02-29" fails while "2024-02-29" passes.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59)
        return std::nullopt;
    std::int64_t seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // The offset is subtracted: "1970-01-01" with "yyyy-MM-dd" at offset 28800 gives -28800.
    return static_cast<double>(seconds - zone.offsetSeconds);
}

}
