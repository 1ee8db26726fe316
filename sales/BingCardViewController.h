#pragma once

// The bank-card binding page, opened from the Mine page. For now a stand-in: a base page under its title;
// its own issue fills the form. The delegate (held weakly) may hear of the bound card through getCard().

#include "core/xBaseViewController.h"

#include <memory>
#include <string>

class BindCardViewDelegate {
public:
    virtual ~BindCardViewDelegate() = default;
    virtual void getCard(const std::string& /*card*/) { }
};

class BingCardViewController : public xBaseViewController {
public:
    std::string className() const override { return "BingCardViewController"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("绑定银行卡");
    }

    void setDelegate(std::weak_ptr<BindCardViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<BindCardViewDelegate> delegate() const { return m_delegate.lock(); }

private:
    std::weak_ptr<BindCardViewDelegate> m_delegate;
};
