/*
 * Turns a reply text into a parsed value and reads its envelope fields; fromText parses and looks
 * up the code once, so handlers only compare codes.
 */
#include "core/ServerReply.h"

#include "platform/foundation/readings.h"

#include <cstring>

platform::Value parseReplyText(std::string_view replyText)
{
    // The text ends at its first zero character, as a C string would.
    if (auto zero = replyText.find('\0'); zero != std::string_view::npos)
        replyText = replyText.substr(0, zero);
    auto parsed = platform::parseLenient(replyText);
    // A text that is not JSON yields a null value, whose ResultCode reads 0, so the reply is
    // neither a success nor an expired session.
    if (!parsed)
        return {};
    return std::move(*parsed);
}

std::int64_t resultCode(const platform::Value& reply)
{
    return platform::integerValue(reply["ResultCode"]);
}

ServerReply ServerReply::fromText(std::string_view replyText)
{
    ServerReply reply;
    reply.root = parseReplyText(replyText);
    reply.code = resultCode(reply.root);
    return reply;
}

std::int64_t ServerReply::totalCount() const
{
    return platform::integerValue(root["TotalCount"]);
}

std::string ServerReply::message() const
{
    return platform::stringOrEmpty(root["Message"]);
}

std::string ServerReply::messageOr(std::string_view fallback) const
{
    auto text = message();
    return text.empty() ? std::string(fallback) : text;
}
