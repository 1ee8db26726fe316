#pragma once

// The owner's profile ("我的资料"): e-mail (changed on its own page, "修 改"), nickname, identity-card
// number, birthday (picked on the date picker), gender and income range. The page fetches the profile
// once when it is built; "保 存" sends the editable values back and shows the server's Message.
// Fetch and save may both be outstanding; the page cancels what it started when it goes.

#include "account/AccountForm.h"
#include "core/DatePickerObj.h"
#include "core/xBaseViewController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

#include <array>

class MyProfileViewController
    : public xBaseViewController
    , public DatePickerObjDelegate {
public:
    static constexpr std::int64_t kGainProfileTag = 2510;
    static constexpr std::int64_t kModifyProfileTag = 2511;
    static constexpr int kMaleButtonTag = 211;
    static constexpr std::size_t kRowCount = 7;
    // Rows of the form.
    enum Row : std::size_t { Phone, Email, Nickname, Passport, Birthday, Gender, Income };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void createBody();
    void sendgetMyProfileRequest();
    void sendModifyProfileRequest();
    void choseGender(int buttonTag);
    void saveModify();
    void DatePickerTap();
    void gotoModifyMailPage();
    void gotoModifyPhonePage();
    void onClick();

    void getBirthday(const std::string& text) override;
    void cancelPicker() override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::array<std::shared_ptr<platform::TextField>, kRowCount>& field() const { return m_fields; }
    const std::array<std::shared_ptr<platform::ImageView>, kRowCount>& img() const { return m_rows; }
    const std::array<std::shared_ptr<platform::ImageView>, 2>& gender() const { return m_genderBoxes; }
    int m_gender { 0 };
    std::shared_ptr<DatePickerObj> mDatePickerObj;

private:
    RequestHud m_hud;
    void showGender();

    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::array<std::shared_ptr<platform::ImageView>, kRowCount> m_rows;
    std::array<std::shared_ptr<platform::TextField>, kRowCount> m_fields;
    std::array<std::shared_ptr<platform::ImageView>, 2> m_genderBoxes;
};
