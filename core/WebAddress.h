#pragma once

#include <string_view>

// Whether an address that came from outside (a reply, a push message, a caller's input) may be loaded,
// fetched or handed on: an absolute "http" or "https" address (scheme in any letter case) with a host,
// made only of printable ASCII characters without blanks. An optional user part ("name@") and a port of
// digits may stand before the path; an IPv6 host goes in brackets.
bool isWebAddress(std::string_view address);
