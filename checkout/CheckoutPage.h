#pragma once

// The base of the checkout pages that talk to the server: the steps every reply handler of these pages
// starts with, and their two ways of telling the user that something went wrong.

#include "core/xBaseViewController.h"

#include <optional>
#include <string>

class CheckoutPage : public xBaseViewController {
protected:
    // How these pages open a reply: the request showed the progress indicator, which goes with the reply.
    static constexpr ReplyOpening kOpening { .hideHud = true };
    // The reply opened, then a refusal shows as showRefusal does: only an accepted reply is handed back
    // (nothing on an expired session, which has been renewed quietly).
    std::optional<ServerReply> acceptedReply(NetWebServiceRequest& request, const std::string& text,
        const char* networkText);
    // A refusal's message in the message alert, or the page's network text when it has none (a reply that
    // is not JSON, or an empty message).
    static void showRefusal(const ServerReply& reply, const char* networkText);
    // A transport failure: the request has ended, its indicator goes and the network text shows.
    void requestFailedWithText(NetWebServiceRequest& request, const char* networkText);
};
