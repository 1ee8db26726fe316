#pragma once

// The base of the checkout pages that talk to the server: the steps every reply handler of these pages
// starts with, and their two ways of telling the user that something went wrong.

#include "core/xBaseViewController.h"

#include <optional>
#include <string>

class CheckoutPage : public xBaseViewController {
protected:
    // The request has ended and its indicator goes; an expired session is renewed quietly, and then there
    // is no reply to handle.
    std::optional<ServerReply> openReply(NetWebServiceRequest& request, const std::string& text);
    // openReply, then a refusal shows as showRefusal does: only an accepted reply is handed back.
    std::optional<ServerReply> acceptedReply(NetWebServiceRequest& request, const std::string& text,
        const char* networkText);
    // A refusal's message in the message alert, or the page's network text when it has none (a reply that
    // is not JSON, or an empty message).
    static void showRefusal(const ServerReply& reply, const char* networkText);
    // A transport failure: the request has ended, its indicator goes and the network text shows.
    void requestFailedWithText(NetWebServiceRequest& request, const char* networkText);
};
