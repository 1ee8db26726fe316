#pragma once

// The pay-channel sheet: a small white card that rises into the middle of a page, lists the four payment
// channels with one of them ticked, and reports the row the user confirmed (0 the operator wallet,
// 1 WeChat Pay, 2 UnionPay, 3 Alipay). "取消" removes it and tells nobody.

#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <cstdint>
#include <memory>

class XLOrderPayViewDelegate {
public:
    virtual ~XLOrderPayViewDelegate() = default;
    virtual void confirmButtonAction(std::int32_t selectedType) = 0;
};

class XLOrderPayView
    : public platform::View
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    static constexpr int kDimmingTag = 120401;
    static constexpr double kSlideDuration = 0.3;

    static std::shared_ptr<XLOrderPayView> initWithFrame(const platform::Rect& frame, std::int32_t selectType);
    explicit XLOrderPayView(const platform::Rect& frame);

    void setDelegate(std::weak_ptr<XLOrderPayViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Adds the sheet to the host, slides it to the middle, then dims the host behind it.
    void showView(platform::View& host);
    // Removes the dimming layer and the sheet at once.
    void hide();

    void clickCancel() { hide(); }
    void clickConfirm();

    std::int32_t selected_type { 0 };
    std::shared_ptr<platform::TableView> payTable;
    platform::Value m_arrPayment;

    int numberOfRowsInSection(platform::TableView&, int) override { return 5; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 40; }
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

private:
    void build();
    std::weak_ptr<XLOrderPayViewDelegate> m_delegate;
};
