/*
 * Converts a server time text to the clock's compact form and broadcasts it.
 */
#include "core/ServerTime.h"

#include "platform/foundation/date_format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"

std::string announceServerTime(const std::string& dateText)
{
    if (dateText.find('-') == std::string::npos)
        return dateText;
    // Parsing and formatting in the same zone keep the clock digits equal to the server's, with
    // only the separators removed.
    auto zone = platform::TimeZone::device();
    auto date = platform::DateFormat::parse(dateText, kServerTimeFormat, zone);
    if (!date)
        return dateText;
    auto clockText = platform::DateFormat::format(*date, kServerClockFormat, zone);
    platform::NotificationCenter::defaultCenter().post("CreateTimerNotification", {}, platform::Value(clockText));
    return clockText;
}
