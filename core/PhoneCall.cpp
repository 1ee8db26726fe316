/*
 * Decides whether and how to dial a number. The device model is first checked against a
 * comma-separated model list, the number is then reduced to an optional "+" and digits, and only
 * then is a telprompt URL handed to the application to open.
 */
#include "core/PhoneCall.h"

#include "platform/foundation/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"

#include <algorithm>

bool deviceCanPlaceCalls()
{
    const auto& model = platform::Device::current().model();
    auto setting = platform::Settings::current().text("models_without_phone");
    std::string_view list = setting;
    // Each entry is trimmed of spaces at both ends and empty entries are skipped, so the setting
    // "A, B" matches model "B".
    while (!list.empty()) {
        auto comma = list.find(',');
        auto name = list.substr(0, comma);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (!name.empty() && name == model)
            return false;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return true;
}

std::optional<std::string> telephoneURL(std::string_view number)
{
    std::string cleaned;
    for (char c : number) {
        if (c != ' ' && c != '-')
            cleaned += c;
    }
    std::string_view digits = cleaned;
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return "telprompt://" + cleaned;
}

PhoneCallResult placePhoneCall(std::string_view number)
{
    if (!deviceCanPlaceCalls())
        return PhoneCallResult::DeviceCannotCall;
    auto url = telephoneURL(number);
    // When the application refuses to open the URL, the result is also NotANumber.
    if (!url || !platform::Application::shared().openURL(*url))
        return PhoneCallResult::NotANumber;
    return PhoneCallResult::Opened;
}
