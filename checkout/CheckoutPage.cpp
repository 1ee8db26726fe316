#include "checkout/CheckoutPage.h"

#include "core/UIHelpers.h"

std::optional<ServerReply> CheckoutPage::openReply(NetWebServiceRequest& request, const std::string& text)
{
    requestEnded(request);
    postHudHidden();
    ServerReply reply = ServerReply::fromText(text);
    if (reply.sessionExpired()) {
        sessionExpired();
        return std::nullopt;
    }
    return reply;
}

std::optional<ServerReply> CheckoutPage::acceptedReply(NetWebServiceRequest& request, const std::string& text,
    const char* networkText)
{
    auto reply = openReply(request, text);
    if (reply && !reply->succeeded()) {
        showRefusal(*reply, networkText);
        return std::nullopt;
    }
    return reply;
}

void CheckoutPage::showRefusal(const ServerReply& reply, const char* networkText)
{
    std::string message = reply.message();
    presentMessageAlert(message.empty() ? networkText : message);
}

void CheckoutPage::requestFailedWithText(NetWebServiceRequest& request, const char* networkText)
{
    requestEnded(request);
    postHudHidden();
    presentMessageAlert(networkText);
}
