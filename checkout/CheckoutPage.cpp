/*
 * Opens server replies for the checkout pages and turns refusals and transport failures into
 * message alerts.
 */
#include "checkout/CheckoutPage.h"

#include "core/UIHelpers.h"

std::optional<ServerReply> CheckoutPage::acceptedReply(NetWebServiceRequest& request, const std::string& text,
    const char* networkText)
{
    // kOpening hides the progress indicator as the reply is opened.
    auto reply = endedReply(request, text, kOpening);
    if (!reply.succeeded()) {
        // An expired session produces no alert, only the empty result.
        if (!reply.sessionExpired())
            showRefusal(reply, networkText);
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
