#pragma once

// Numbers written in the decimal style of the app's Chinese locale: groups of three digits separated by
// ",", at most three fraction digits (rounded, trailing zeros dropped), "-" before negative numbers.
// 1234567.8915 -> "1,234,567.892", 12.5 -> "12.5", 20 -> "20", -0.0001 -> "0".

#include <string>

namespace platform {

std::string decimalStyleText(double number);

}
