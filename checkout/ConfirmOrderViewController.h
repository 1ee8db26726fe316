#pragma once

// The confirm-order page, between choosing goods and paying. The commodity detail page (one commodity,
// bought at once) or the cart (the chosen lines) fills its inputs, calls initCommodityInfo and pushes it.
// It shows the shipping address, the four payment channels, three deductions (a coupon, Kelva coins,
// Tuneo beans), the goods with the total and postage, an invoice choice and a message; "确定" checks the
// entries, sends the order as one JSON text to "OrderServer/Order/CommitOrder" and, on success, starts the
// chosen channel with the reply's pay hand-over. The payment's result opens the pay success or pay-failed
// page.
//
// Amounts are whole fen from reading to sending; the coin and bean entries judge the whole text they would
// become; "确定" does nothing while a commit is under way.

#include "checkout/ShippingAddress.h"
#include "checkout/CheckoutPage.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "core/CouponsSelectedDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
}
class PayDispatcher;
class XLPlaceHoldTextView;

class ConfirmOrderViewController
    : public CheckoutPage
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::TextFieldDelegate
    , public platform::TextViewDelegate
    , public platform::KeyboardManagerDelegate
    , public platform::AlertViewDelegate
    , public ShippingAddrDelegate
    , public CouponsSelectedDelegate {
public:
    static constexpr std::int64_t kCommitOrderTag = 2513;
    static constexpr std::int64_t kGainBookTag = 2514;
    static constexpr std::int64_t kGainSingleBookTag = 2515;
    static constexpr std::int64_t kBalanceTag = 2518;
    static constexpr std::int64_t kBeanSummaryTag = 2519;
    static constexpr int kCommitButtonTag = 1211;
    static constexpr int kNoAddressAlertTag = 1210;
    static constexpr int kOrdinaryInvoiceTag = 3000;
    static constexpr int kOtherInvoiceTag = 4000;
    static constexpr int kNoPayment = 10;

    ConfirmOrderViewController();
    ~ConfirmOrderViewController() override;

    // ---- inputs, set before initCommodityInfo ----
    int m_nType { 0 };                            // 0 one commodity, 1 cart lines
    platform::Value m_commInfo;                   // type 0: one element, the commodity detail dictionary
    int m_numToBuy { 1 };                         // type 0: quantity
    int m_nColorAndSizeId { 0 };                  // type 0: chosen SKU id, 0 when none
    platform::Value m_shoppingcartArr;            // type 1: the chosen cart lines
    std::int64_t m_shoppingcarTotalPrice { 0 };   // type 1: their goods total, in fen

    void setM_nType(int type) { m_nType = type; }
    void setM_commInfo(platform::Value info) { m_commInfo = std::move(info); }
    void setM_numToBuy(int count) { m_numToBuy = count; }
    void setM_nColorAndSizeId(int skuId) { m_nColorAndSizeId = skuId; }
    void setM_shoppingcartArr(platform::Value lines) { m_shoppingcartArr = std::move(lines); }
    void setM_shoppingcarTotalPrice(std::int64_t fen) { m_shoppingcarTotalPrice = fen; }

    // Derives the goods, postage and gifts from the inputs; sends nothing.
    void initCommodityInfo();

    // ---- page ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void IAmSure();
    void btnSelectPayment(int tag);
    void btnSelectOtherPayment(int tag);
    void btnArrowPayment();
    void btnSaveAction();
    void btnSelectOrdinary();
    void btnSelectVAT();
    void callPayer();
    void tapActionAddr();
    void tapAction();
    void clickDoneAction() override;

    // From the address pages and the coupon list.
    void choseReceiveAddr(const std::string& consigneeId) override;
    void selectedCoupons(const std::string& code, const std::string& title, const std::string& amount) override;

    // The result road.
    void payResultAction();
    void jump_successed();
    void jump_failed();

    // The amount entry filter: the refusal text for an edit of `current`, none when it is accepted.
    static std::optional<std::string> amountEntryRefusal(const std::string& current, platform::TextRange range,
        const std::string& replacement);

    // Table.
    int numberOfSectionsInTableView(platform::TableView&) override { return 4; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    double heightForFooterInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView&, int section) override;

    bool shouldChangeCharactersInRange(platform::TextField&, platform::TextRange, const std::string&) override;
    void textViewDidChange(platform::TextView&) override;
    void textViewDidEndEditing(platform::TextView&) override;
    void clickedButtonAtIndex(platform::AlertView&, int) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& info, const std::string& text) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // ---- state (read by tests) ----
    std::string m_commId, m_commName, m_commImageUrl, m_commPrice;
    std::string m_commColorTitle, m_commColorPtitle, m_commSizeTitle, m_commSizePtitle;
    std::int64_t m_postage { 0 };               // fen
    bool m_hasGifts { false };
    int m_useDefaultAddr { 1 };
    platform::Value m_addrDict;
    double m_heightAddr { 85 };
    platform::Value m_arrPayment;
    int m_nPayment { kNoPayment };
    bool m_isCouponsSelected { false }, m_isKelvaBiSelected { false }, m_isTuneoDouSelected { false };
    std::string m_selectedStr, m_couponsStr { "优惠券" }, m_amount;
    std::string m_kelvabiStr { "0" }, m_tuneodouStr { "0" };
    std::string m_customerSay;
    int m_invoiceType { 0 };

    std::shared_ptr<platform::TextField> KelvaField, TuneoField;
    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<platform::Label>& totalLabel() const { return m_totalL; }
    const std::shared_ptr<platform::Label>& amountLabel() const { return m_sumPirceL; }
    const std::shared_ptr<platform::Button>& commitButton() const { return m_commitButton; }
    const std::shared_ptr<platform::View>& invoiceBlock() const { return m_invoiceBlock; }
    std::shared_ptr<XLPlaceHoldTextView> invoiceTitleField() const { return m_invoiceField; }
    PayDispatcher& dispatcher() { return *m_dispatcher; }

    // The goods total with postage, in fen, as the bottom bar shows it.
    std::int64_t goodsTotal() const;
    // Whether the deductions cover the total so that no channel is needed.
    bool neednotChoosePayment() const;
    // The "orderdata" text that a commit sends now.
    std::string orderDataText();

private:
    void sendRequest(const char* action, std::int64_t tag, platform::Value params = platform::Value::object());
    void sendBalanceRequest();
    void updateDefualtAddr();
    void enterNoAddressState();
    void showTotal();
    void updateTotalPriceFrame();
    void reloadSection(int section);
    bool checkBalances();
    std::optional<platform::Value> addressInUse() const;
    platform::Value getDeliveryInfo(const platform::Value& address);
    platform::Value getProductsInfo() const;
    platform::Value updateCard() const;
    void payAction();
    void handleCommitReply(const ServerReply& reply);
    void showInvoiceBlock(bool withTitleField);

    std::shared_ptr<platform::TableView> m_tableView;
    std::shared_ptr<platform::Label> m_totalL, m_sumPirceL;
    std::shared_ptr<platform::Button> m_commitButton;
    std::shared_ptr<platform::View> m_invoiceBlock;
    std::shared_ptr<XLPlaceHoldTextView> m_invoiceField;
    std::shared_ptr<XLPlaceHoldTextView> m_messageView;
    std::shared_ptr<PayDispatcher> m_dispatcher;
    std::shared_ptr<platform::AlertView> m_noAddressAlert;
    bool m_commitOutstanding { false };
};
