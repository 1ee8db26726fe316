#pragma once

// The e-mail change ("修改邮箱地址"): the new address twice, then the change on the server. The server's
// Message is shown whatever it answers; an accepted address is kept under "change_mail" for the account
// that changed it, and the profile page shows it from then on.

#include "account/AccountForm.h"
#include "core/xBaseViewController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

#include <array>

class ModifyMailViewController : public xBaseViewController {
public:
    static constexpr std::int64_t kChangeEmailTag = 370;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void createBody();
    void saveModify();
    // Sends the e-mail change (the name is the profile page's).
    void sendgetMyProfileRequest();
    void onClick();

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::array<std::shared_ptr<platform::TextField>, 2>& field() const { return m_fields; }

    // The address kept for the current account ("USER"), if any.
    static std::optional<std::string> storedMail();

private:
    RequestHud m_hud;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::array<std::shared_ptr<platform::ImageView>, 2> m_rows;
    std::array<std::shared_ptr<platform::TextField>, 2> m_fields;
    SentValues m_sentMails;
};
