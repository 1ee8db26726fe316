#pragma once

// The address editor: one form for a new address or a change to an existing one (receiver, phone,
// postcode, region from the area picker, street), saved with "StoreServer/Store/EditBook". The first
// address saved while no default is cached becomes the cached default; saving the cached default replaces
// the cache. "保存" does nothing while a save is under way.

#include "checkout/HZAreaPickerView.h"
#include "checkout/ShippingAddress.h"
#include "checkout/CheckoutPage.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_view.h"

#include <memory>
#include <string>

namespace platform {
class Label;
class ScrollView;
class TextField;
}

class NewOrEditShippingAddrVC
    : public CheckoutPage
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public platform::TextViewDelegate
    , public HZAreaPickerDelegate {
public:
    static constexpr std::int64_t kEditBookTag = 2514;
    static constexpr const char* kEditBookAction = "StoreServer/Store/EditBook";
    static constexpr int kNameTag = 1200;
    static constexpr int kPhoneTag = 1201;
    static constexpr int kZipTag = 1202;
    static constexpr int kRegionTag = 1209;
    static constexpr const char* kRegionPrompt = "省、市、区";

    // Creating the page tells the confirm-order page to refresh its address when it shows again.
    NewOrEditShippingAddrVC();
    ~NewOrEditShippingAddrVC() override;

    // Inputs: 0 for a new address, else an edit of m_dictInfo.
    int m_nType { 0 };
    platform::Value m_dictInfo;
    std::weak_ptr<ShippingAddrDelegate> delegate;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void btnSaveAction();
    void openAreaPicker();
    void cancelLocatePicker();
    void keyboardWillHide();

    int numberOfRowsInSection(platform::TableView&, int) override { return 5; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void textViewDidBeginEditing(platform::TextView&) override;
    void textViewDidEndEditing(platform::TextView&) override;
    void textViewDidChange(platform::TextView&) override;

    void pickerDidChaneStatus(HZAreaPickerView& picker) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& info, const std::string& text) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // Tests.
    std::shared_ptr<platform::TextField> field(int tag) const;
    std::shared_ptr<platform::Label> regionLabel() const { return m_regionLabel; }
    std::shared_ptr<platform::TextView> streetView() const { return m_textView; }
    const std::shared_ptr<HZAreaPickerView>& picker() const { return m_locatePicker; }
    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }
    bool promptShown() const;

    std::string m_state, m_stateCode, m_city, m_cityCode, m_district, m_districtCode;

private:
    void endAllEditing();
    void updatePrompt();

    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::TableView> m_tableView;
    std::shared_ptr<platform::TextField> m_fields[3];
    std::shared_ptr<platform::Label> m_regionLabel;
    std::shared_ptr<platform::TextView> m_textView;
    std::shared_ptr<platform::Label> m_prompt;
    std::shared_ptr<HZAreaPickerView> m_locatePicker;
};
