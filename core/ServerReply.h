#pragma once

#include "platform/foundation/value.h"

#include <cstdint>
#include <string>
#include <string_view>

// Result codes every reply handler knows.
namespace ResultCodes {
inline constexpr std::int64_t Success = 1000;
inline constexpr std::int64_t SessionExpired = 1009;
}

// Texts shown when a request fails in transport; each page uses one of the two.
inline constexpr const char* kNetworkPoorText = "网络不太给力,请稍后重试～";
inline constexpr const char* kNetworkPoorTextAlt = "您的网络好像不太给力哦～";

// Reads a reply text the way every handler does: the text up to a zero character, parsed leniently
// (raw line breaks and tabs inside strings are kept, JSON null becomes the empty text, text values are
// never altered). A text that is not JSON gives a null value.
platform::Value parseReplyText(std::string_view replyText);

// `ResultCode` of a parsed reply as an integer (number or numeric text); absent or unreadable gives 0.
std::int64_t resultCode(const platform::Value& reply);

// A parsed reply with its envelope read once.
struct ServerReply {
    platform::Value root;
    std::int64_t code { 0 };

    static ServerReply fromText(std::string_view replyText);

    bool succeeded() const { return code == ResultCodes::Success; }
    bool sessionExpired() const { return code == ResultCodes::SessionExpired; }

    // The payload: object, list or text according to the action.
    const platform::Value& data() const { return root["Data"]; }
    // `TotalCount` of list replies (number or text); 0 when absent.
    std::int64_t totalCount() const;
    // `Message` as text (empty when absent).
    std::string message() const;
    // `Message` as it is shown to the user: a reply that is unreadable or carries no text shows
    // `fallback` instead of an empty alert.
    std::string messageOr(std::string_view fallback) const;
};
