#pragma once

// The feedback and contact page ("反馈咨询"): where to turn with questions, a button that calls the
// customer-service hotline (a setting) and one that opens the merchant-join web page.
//
// Devices that cannot place calls get the "对不起" alert instead; the number is dialled as its digits only,
// and a number without digits opens nothing.

#include "core/xBaseViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"

class FeedbackViewController : public xBaseViewController {
public:
    ~FeedbackViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void createBody();
    void btnCallAction();
    void callPayer();
    void btnURLAction();

    const std::shared_ptr<platform::Button>& hotlineButton() const { return m_hotline; }
    const std::shared_ptr<platform::Button>& joinButton() const { return m_join; }

private:
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::Button> m_hotline;
    std::shared_ptr<platform::Button> m_join;
};
