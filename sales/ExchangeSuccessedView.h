#pragma once

// The pop-up of a successful rebate exchange: a dimmed backdrop over the whole window (taps on it do
// nothing) and a white box with "兑换成功！", a picture, two close controls and "查看Kelva币余额".

#include "platform/ui/view.h"

#include <memory>

class ExchangeSuccessedViewDelegate {
public:
    virtual ~ExchangeSuccessedViewDelegate() = default;
    virtual void ExchangeSuccessedCancel() { }
    virtual void ExchangeSuccessedConfirm() { }
};

class ExchangeSuccessedView : public platform::View {
public:
    // Builds the pop-up with its content; the delegate is not kept alive by it.
    static std::shared_ptr<ExchangeSuccessedView> create(const platform::Rect& frame,
        std::weak_ptr<ExchangeSuccessedViewDelegate> delegate);
    ExchangeSuccessedView(const platform::Rect& frame, std::weak_ptr<ExchangeSuccessedViewDelegate> delegate);

    std::weak_ptr<ExchangeSuccessedViewDelegate> delegate;

    void clickConfirm();
    void clickCancel();

private:
    void initUI();
};
