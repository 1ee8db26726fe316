#pragma once

// The bank card that receives rebate payouts: one form (holder's name, bank from a drop-down list, the
// branch's province, city and district from the area picker, branch, card number twice) sent with
// "StoreServer/Store/Bandbankaccount". An owner with a bound card first fetches the stored record
// ("StoreServer/StoreMasterInfo/GainMyProfile") and sees it masked: the holder's name with its first
// character as "*", the card number as its first three and last four characters around stars. A field
// left exactly as its mask is sent as stored; anything else typed over a mask goes through the checks.
//
// The stored record stays in memory with the page; neither the card number nor the holder's name is
// written anywhere or shown in full, and the request layer masks both in its log lines.

#include "checkout/HZAreaPickerView.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class ScrollView;
}

class BindCardViewDelegate {
public:
    virtual ~BindCardViewDelegate() = default;
    virtual void getCard(const std::string& /*card*/) { }
};

class BingCardViewController
    : public xBaseViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::TextFieldDelegate
    , public platform::AlertViewDelegate
    , public HZAreaPickerDelegate {
public:
    static constexpr std::int64_t kProfileTag = 2510;
    static constexpr std::int64_t kBindTag = 1130;
    static constexpr const char* kProfileAction = "StoreServer/StoreMasterInfo/GainMyProfile";
    static constexpr const char* kBindAction = "StoreServer/Store/Bandbankaccount";
    static constexpr int kConfirmAlertTag = 691;
    static constexpr int kBoundAlertTag = 690;
    static const std::array<const char*, 15> bankArr;

    ~BingCardViewController() override;

    // Set by the opener; never called by this page.
    void setDelegate(std::weak_ptr<BindCardViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<BindCardViewDelegate> delegate() const { return m_delegate.lock(); }

    // The stored record, keyed as the profile reply ("masterName", "bankname", "bankaccount",
    // "bank_province", "bank_city", "bank_area"); null when none is held.
    const platform::Value& _dictBankInfo() const { return m_dictBankInfo; }
    void set_dictBankInfo(platform::Value record) { m_dictBankInfo = std::move(record); }

    // Names of the branch's province, city and district, sent with the binding.
    std::string m_state;
    std::string m_city;
    std::string m_district;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void updateBankInfo();
    void onNext();
    // True for 16 to 19 decimal digits; otherwise shows why in an alert and returns false.
    bool checkBankCard(const std::string& card);
    void sendGetBankInfoRequest();
    void sendBindBankCardRequest();

    void changeOpenStatus();
    void closeTbView();
    void tapLocation();
    void cancelLocatePicker();
    void onViewClick();
    void tapTitle();
    void touchesBegan(const platform::Touch& touch) override;

    // The masks the form shows for a stored record.
    static std::string maskedCardNumber(const std::string& number);
    static std::string maskedName(const std::string& name);

    // The bank list.
    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    bool textFieldShouldReturn(platform::TextField& field) override;
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void pickerDidChaneStatus(HZAreaPickerView& picker) override;

    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError&) override;

    // The form's views; the fields are null until the form is built, 0.01 seconds after loading.
    const std::shared_ptr<platform::TextField>& firstTextField() const { return m_fields[0]; }   // holder
    const std::shared_ptr<platform::TextField>& secondTextField() const { return m_fields[1]; }  // bank
    const std::shared_ptr<platform::TextField>& sixthTextField() const { return m_fields[2]; }   // area
    const std::shared_ptr<platform::TextField>& fifthTextField() const { return m_fields[3]; }   // branch
    const std::shared_ptr<platform::TextField>& thirdTextField() const { return m_fields[4]; }   // card
    const std::shared_ptr<platform::TextField>& fourTextField() const { return m_fields[5]; }    // card again
    const std::shared_ptr<platform::TableView>& tb() const { return m_tb; }
    const std::shared_ptr<HZAreaPickerView>& locatePicker() const { return m_locatePicker; }
    const std::vector<std::shared_ptr<platform::View>>& img() const { return m_rows; }
    const std::shared_ptr<platform::Button>& nextButton() const { return m_nextButton; }
    bool isOpened() const { return m_isOpened; }

private:
    void buildFields();
    void endFieldEditing();
    void resizeBankList(double height, bool opened);
    // The text to send for a field that may still show the stored value's mask.
    std::string cardNumberFrom(const std::string& shown) const;
    std::string holderNameFrom(const std::string& shown) const;
    bool holdsRecord() const { return m_dictBankInfo.isObject(); }
    std::string recordText(const char* key) const;

    std::weak_ptr<BindCardViewDelegate> m_delegate;
    platform::Value m_dictBankInfo;
    // In row order: holder, bank, area, branch, card, card again.
    std::array<std::shared_ptr<platform::TextField>, 6> m_fields;
    std::vector<std::shared_ptr<platform::View>> m_rows;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::TableView> m_tb;
    std::shared_ptr<platform::Button> m_nextButton;
    std::shared_ptr<HZAreaPickerView> m_locatePicker;
    bool m_isOpened { false };
};
