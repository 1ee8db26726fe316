#include "platform/foundation/decimal_format.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

constexpr size_t kFractionDigits = 3;

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string& digits)
{
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}

std::string decimalStyleText(double number)
{
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number < 0 ? "-∞" : "∞";

    // Round the shortest decimal form of the number (what it reads as), half to even, as the
    // locale's formatter does: 1234567.8915 gives .892 although its binary value lies just below.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::fixed);
    std::string digits(buffer, result.ptr);
    size_t point = digits.find('.');
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    if (fraction.size() > kFractionDigits) {
        char next = fraction[kFractionDigits];
        bool beyond = fraction.find_first_not_of('0', kFractionDigits + 1) != std::string::npos;
        std::string kept = whole + fraction.substr(0, kFractionDigits);
        bool odd = (kept.back() - '0') % 2 == 1;
        bool up = next > '5' || (next == '5' && (beyond || odd));
        if (up)
            incrementDigits(kept);
        whole = kept.substr(0, kept.size() - kFractionDigits);
        fraction = kept.substr(kept.size() - kFractionDigits);
    }
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += ',';
        grouped += whole[i];
    }
    bool zero = whole == "0" && fraction.empty();
    std::string text = (number < 0 && !zero) ? "-" + grouped : grouped;
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

}
