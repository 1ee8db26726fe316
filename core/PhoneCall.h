#pragma once

// Placing a call from a page (customer service, a brand's line, a buyer). The number may come from the
// server or from what the user typed, so it is cleaned first: blanks and "-" go, and only a run of digits
// with an optional leading "+" is dialled. Devices that cannot place calls are known by their model name,
// listed in the setting "models_without_phone" (names separated by ","); on those the page shows its own
// notice instead.

#include <optional>
#include <string>
#include <string_view>

enum class PhoneCallResult {
    Opened,           // the platform asks the user to confirm and dials
    DeviceCannotCall, // the page tells the user "您的设备不支持电话功能" in its own way
    NotANumber,       // nothing opens
};

// False on a model named in "models_without_phone".
bool deviceCanPlaceCalls();
// "telprompt://<number>" for a usable number, none otherwise.
std::optional<std::string> telephoneURL(std::string_view number);
// The device check first, then the number.
PhoneCallResult placePhoneCall(std::string_view number);
