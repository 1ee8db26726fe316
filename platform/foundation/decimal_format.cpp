#include "platform/foundation/decimal_format.h"

#include <cmath>
#include <cstdio>

namespace platform {

std::string decimalStyleText(double number)
{
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number < 0 ? "-∞" : "∞";

    // printf rounds the binary value correctly; the trailing zeros of the three places go afterwards.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.3f", std::fabs(number));
    std::string digits(buffer);
    size_t point = digits.find('.');
    std::string fraction = digits.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    std::string whole = digits.substr(0, point);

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
