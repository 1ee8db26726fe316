#pragma once

// The server's time as the pages receive it and as the app's clock keeps it.

#include <string>

// How replies write the server time, and how the app's clock writes it.
inline constexpr const char* kServerTimeFormat = "yyyy-MM-dd HH:mm:ss";
inline constexpr const char* kServerClockFormat = "yyyyMMddHHmmss";

// "yyyy-MM-dd HH:mm:ss" -> "yyyyMMddHHmmss", announced with "CreateTimerNotification" (the app's clock
// restarts from it); a text without "-" (or one that does not read as such a time) comes back unchanged
// and is not announced.
std::string announceServerTime(const std::string& dateText);
