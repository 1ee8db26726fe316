#pragma once

// The profit page, fourth of the main container's tab pages: the total rebate, the available rebate and
// the block that exchanges available rebate into Kelva coins. The two amounts are read from the session
// store when the page is built; the available one changes after each successful exchange, which lays a
// pop-up over the whole window.
//
// The container creates the page, sets itself as parent and adds it to its pager; pushes go onto the
// container's navigation controller. The page owns its one exchange request: while it runs, "确认兑换"
// does nothing, and it is cancelled silently when the page goes.

#include "core/NetWebServiceRequest.h"
#include "core/NetWebServiceRequestDelegate.h"
#include "core/RequestSlot.h"
#include "sales/ExchangeSuccessedView.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

#include <memory>

class xProfitView
    : public platform::View
    , public ExchangeSuccessedViewDelegate
    , public NetWebServiceRequestDelegate {
public:
    static constexpr int kSummaryTag = 766;
    static constexpr int kAvailableTag = 767;
    static constexpr int kAmountFieldTag = 1009;
    static constexpr std::int64_t kExchangeTag = 2513;

    explicit xProfitView(const platform::Rect& frame);
    ~xProfitView() override;

    void setParentController(std::weak_ptr<platform::ViewController> parent) { m_parentController = std::move(parent); }
    std::shared_ptr<platform::ViewController> parentController() const { return m_parentController.lock(); }

    // The amount blocks' covering buttons: the sender's tag chooses the page.
    void btnMyProfit(int tag);
    void btnSureAction();
    void btnRuleAction();
    void btnRecordAction();
    void sendExchangeRebateToZorbRequest(const std::string& amountText);
    void clearRequest();

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;
    void ExchangeSuccessedCancel() override;
    void ExchangeSuccessedConfirm() override;

    const NetWebServiceRequest::Pointer& runningRequest() const { return m_requests.runningRequest(); }
    const std::shared_ptr<platform::Label>& totalProfitLabel() const { return m_totalProfitLabel; }
    const std::shared_ptr<platform::Label>& restProfitLable() const { return m_restProfitLable; }
    const std::shared_ptr<platform::TextField>& amountField() const { return m_amountField; }
    const std::shared_ptr<ExchangeSuccessedView>& successedView() const { return m_successedView; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return m_scroll; }

private:
    void build();
    void createTotalProfitUI();
    void createRestProfitUI();
    void createKelvaUI();
    void push(const std::shared_ptr<platform::ViewController>& page);

    std::weak_ptr<platform::ViewController> m_parentController;
    RequestSlot m_requests;
    bool m_built { false };
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::View> m_totalBG;
    std::shared_ptr<platform::View> m_restBG;
    std::shared_ptr<platform::View> m_KelvaBG;
    std::shared_ptr<platform::Label> m_totalProfitLabel;
    std::shared_ptr<platform::Label> m_restProfitLable;
    std::shared_ptr<platform::TextField> m_amountField;
    std::shared_ptr<ExchangeSuccessedView> m_successedView;
};
