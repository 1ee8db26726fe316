#pragma once

// "退款": the refund form for one order the owner bought. A reason and a bank (drop-down lists), the bank
// account, the branch's province, city and district (area picker), the branch, the account holder, a
// telephone number and up to three photos as proof. On submit each photo becomes a 300 x 300 JPEG file,
// the files are uploaded one request at a time, and then the application goes out with the server paths
// of the photos. When the server accepts it the opener is told once (RefoundBlock) and the page closes
// after the user has read "退款成功". Nothing the user typed is lost when a step fails.

#include "checkout/HZAreaPickerView.h"
#include "orders/PhotoSubmitPage.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
class TextField;
}

class selectDifferentItemDelegate {
public:
    virtual ~selectDifferentItemDelegate() = default;
    virtual void selectRefoundResonClicked(const std::shared_ptr<platform::Label>& label) = 0;
    virtual void selectBankClicked(const std::shared_ptr<platform::Label>& label) = 0;
    virtual void selectLocationDelegate(const std::shared_ptr<platform::Label>& label) = 0;
};

// One 45-point row of the form: a text row, or a selector row (reason, bank, area) that reports taps.
class ReFoundView : public platform::View {
public:
    static constexpr double kHeight = 45;
    static constexpr int kReasonTag = 1;
    static constexpr int kBankTag = 4;
    static constexpr int kAreaTag = 5;

    explicit ReFoundView(const platform::Rect& frame);

    // Builds the row: tag 1 the reason selector, 4 the bank selector, 5 the area selector, any other a text
    // row.
    void addSubviews(const std::string& title, int tag);

    std::shared_ptr<platform::TextField> textField;
    std::shared_ptr<platform::Label> selectLable;
    std::shared_ptr<platform::ImageView> allowImageview;
    std::shared_ptr<platform::Label> selectRefoundResonLable;
    std::shared_ptr<platform::Label> selectBankLable;
    std::shared_ptr<platform::Label> locationLable;
    std::weak_ptr<selectDifferentItemDelegate> delegate;
};

class RefoundViewController
    : public PhotoSubmitPage
    , public selectDifferentItemDelegate
    , public HZAreaPickerDelegate
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::AlertViewDelegate {
public:
    static constexpr std::int64_t kApplyTag = 1001;
    static constexpr int kSuccessAlertTag = 1001;
    static constexpr const char* kApplyAction = "/OrderServer/OrderFlow/ApplyDrawback";
    static constexpr const char* kIncompleteText = "输入信息不完整，请重新输入";
    static constexpr const char* kAlreadyAppliedText = "退款申请已提交,请勿重复申请";
    static constexpr const char* kDefaultBank = "中国建设银行";
    static constexpr const char* kDefaultReason = "协商一致退款";

    static const std::array<const char*, 15> bankArr;
    static const std::array<const char*, 9> refoundReason;

    RefoundViewController() = default;
    ~RefoundViewController() override;

    // Inputs.
    std::string m_OrderNO;
    std::function<void()> RefoundBlock;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    bool refoundIsCommit { false };
    std::shared_ptr<platform::Label> selectBankLable;
    std::shared_ptr<platform::Label> selectRefoundReasonLable;
    std::shared_ptr<platform::Label> locationLable;
    std::optional<std::string> province;
    std::optional<std::string> city;
    std::optional<std::string> dictrict;
    std::shared_ptr<platform::TextField> phoneNumTextField;
    std::shared_ptr<platform::TextField> bankcardNumTextField;
    std::shared_ptr<platform::TextField> subBranchTextField;
    std::shared_ptr<platform::TextField> userNameTextfield;
    std::shared_ptr<platform::TextField> commodityNum;
    std::shared_ptr<platform::TableView> tableview_refound;
    std::shared_ptr<platform::TableView> tableview_bank;
    bool tableView_refound_isOpen { false };
    bool tableView_bank_isopen { false };
    std::shared_ptr<platform::Button> maskView;
    std::shared_ptr<HZAreaPickerView> locatePicker;
    std::shared_ptr<platform::Label> stateLable;

    const std::vector<std::shared_ptr<ReFoundView>>& rows() const { return m_rows; }
    const std::shared_ptr<platform::Button>& submitButton() const { return m_submit; }

    // Actions.
    void selectRefoundResonClicked(const std::shared_ptr<platform::Label>& label) override;
    void selectBankClicked(const std::shared_ptr<platform::Label>& label) override;
    void selectLocationDelegate(const std::shared_ptr<platform::Label>& label) override;
    void pickerDidChaneStatus(HZAreaPickerView& picker) override;
    void cancelLocatePicker();
    void maskViewClicked();
    void refoundAskBtnClicked();

    int numberOfRowsInSection(platform::TableView& tableView, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 30; }
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void clickedButtonAtIndex(platform::AlertView&, int) override;

    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override;

    // The application object sent as "data", for the given joined photo paths.
    platform::Value applicationObject(const std::string& goodsPic) const;

private:
    void initView();
    void tableviewAnimation(const std::shared_ptr<platform::TableView>& list);
    void sendForm(const std::vector<std::string>& imageUrls) override;
    void showFailure(const std::string& message);

    std::vector<std::shared_ptr<ReFoundView>> m_rows;
    std::shared_ptr<platform::Button> m_submit;
    std::shared_ptr<platform::AlertView> m_alert;
};
