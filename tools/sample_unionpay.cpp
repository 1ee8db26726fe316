/*
 * Remembers the amount of each UnionPay transaction from the replies the server sends. Front-page
 * requests that lack an amount are then redirected to carry it. noteReply() takes the "tn" and
 * "amount" from a reply's Data.frontUrl and stores them in a map under the mutex. handle() reads
 * that map for GET requests of the front page. Because the redirect target already has an amount,
 * the follow-up request is not redirected again.
 */
#include "tools/sample_unionpay.h"

#include "platform/foundation/crypto.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/value.h"

#include <algorithm>

namespace tools {

namespace {

// The first field with the name wins when a name repeats.
std::optional<std::string> fieldOf(const TextPairs& fields, std::string_view name)
{
    auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& field) { return field.first == name; });
    if (found == fields.end())
        return std::nullopt;
    return found->second;
}

}

void SampleUnionPay::noteReply(const LoopbackReply& reply)
{
    auto body = platform::Value::parse(reply.body);
    if (!body)
        return;
    const platform::Value& value = *body;
    auto front = platform::stringOrEmpty(value["Data"]["frontUrl"]);
    auto question = front.find('?');
    // Only the path part before '?' is checked, and only for its ending, so a full URL with a host
    // still counts.
    if (question == std::string::npos || !std::string_view(front).substr(0, question).ends_with(kFrontPage))
        return;
    auto fields = parseFormFields(std::string_view(front).substr(question + 1));
    auto tn = fieldOf(fields, "tn");
    auto amount = fieldOf(fields, "amount");
    // Both values must be present and non-empty; a later reply with the same number replaces the
    // stored amount.
    if (!tn || tn->empty() || !amount || amount->empty())
        return;
    std::lock_guard lock(m_mutex);
    m_amounts[*tn] = *amount;
}

std::optional<LoopbackReply> SampleUnionPay::handle(const LoopbackRequest& request)
{
    if (request.method != "GET" || request.path != kFrontPage)
        return std::nullopt;
    auto fields = parseFormFields(request.query);
    auto tn = fieldOf(fields, "tn");
    // A request that already carries an amount is left alone, which stops the redirect from
    // repeating.
    if (!tn || fieldOf(fields, "amount"))
        return std::nullopt;
    std::string amount;
    {
        std::lock_guard lock(m_mutex);
        auto known = m_amounts.find(*tn);
        if (known == m_amounts.end())
            return std::nullopt;
        amount = known->second;
    }
    auto reply = LoopbackReply::withStatus(302);
    reply.headers.emplace_back("Location",
        std::string(kFrontPage) + "?" + request.query + "&amount=" + platform::percentEscapeUnreserved(amount));
    return reply;
}

}
