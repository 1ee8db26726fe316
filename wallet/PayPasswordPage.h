#pragma once

// What the pages that open the currency account and look after its pay password share: white boxes
// holding entries under small captions, the pink action button, one request at a time (the button does
// nothing while it runs) and one reply convention: an expired login posts "GETSESSION" and hides the
// indicator; any other reply shows its Message (an unreadable one the network text), and the derived
// page acts on an accepted one. Nothing typed is stored; the login password is compared with the one in
// the secure store.

#include "core/xBaseViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"

#include <string>

class PayPasswordPage
    : public xBaseViewController
    , public platform::TextFieldDelegate {
public:
    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

    // The page's action button.
    virtual void comfirmAction() { }

    bool isSending() const { return static_cast<bool>(runningRequest()); }
    void clearRequest() { cancelRequest(); }

    // True when `typed` is the login password stored on the phone (none stored never matches).
    static bool matchesStoredLoginPassword(const std::string& typed);
    // The stored login name.
    static std::string storedUser();

protected:
    // A reply with ResultCode 1000, after its Message has been shown.
    virtual void replyAccepted(std::int64_t /*tag*/) { }
    // Sends `parameters` to `action` under `tag`, unless a request of the page is still running.
    void send(const char* action, platform::Value parameters, std::int64_t tag);

    // A caption in black system font 14.
    void addCaption(platform::View& parent, const platform::Rect& frame, const std::string& text);
    // A white box (corner radius 5) with an entry inside, x 6 points in; "979797", system font 15.
    std::shared_ptr<platform::TextField> addEntry(platform::View& parent, const platform::Rect& box, double entryWidth,
        bool secure);
    // The pink action button, centred at x 102, 116 by 45.
    std::shared_ptr<platform::Button> addActionButton(platform::View& parent, double y, const std::string& title,
        void (PayPasswordPage::*action)());
};
