#pragma once

// "编辑店铺信息": the shop owner changes the shop's logo (a round avatar), name and WeChat id, chooses
// whether the shop shows the owner's phone number, and copies the invitation code. A new logo is cropped
// square, redrawn at 72 x 72, written as a JPEG into the caches folder and uploaded first; the save
// follows with the uploaded path. After a successful save the page updates the session store, tells its
// delegate (getStore) once the owner confirms, and goes back. A picture whose upload failed stays waiting
// for the next save; one that was uploaded is not uploaded again.

#include "core/xBaseViewController.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image_picker_controller.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class ScrollView;
class TextField;
}

class GetStoreDataDelegate {
public:
    virtual ~GetStoreDataDelegate() = default;
    virtual void getStore() { }
};

class EditShopViewController
    : public xBaseViewController
    , public platform::AlertViewDelegate
    , public platform::ActionSheetDelegate
    , public platform::ImagePickerControllerDelegate {
public:
    static constexpr std::int64_t kSaveTag = 350;
    static constexpr std::int64_t kUploadTag = 351;
    static constexpr int kShowPhoneYesTag = 810;
    static constexpr int kShowPhoneNoTag = 811;
    static constexpr int kShowPhoneYesAreaTag = 910;
    static constexpr int kShowPhoneNoAreaTag = 911;
    static constexpr int kNameLimit = 20;
    static constexpr double kLogoSide = 72;

    EditShopViewController();
    ~EditShopViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setStoreName(std::string name) { storeName = std::move(name); }
    void setWeixinHao(std::string id) { weixinHao = std::move(id); }
    void setImageUrl(std::string url) { imageUrl = std::move(url); }
    void setStrThemeId(std::string theme) { strThemeId = std::move(theme); }
    void setDelegate(std::weak_ptr<GetStoreDataDelegate> delegate) { m_delegate = std::move(delegate); }

    // ---- actions ----
    void changeImageView();
    void btnIsShowNum(int tag);
    void openCopyInfo();
    void onNext();
    void onClick();
    // The owner confirmed the saved alert: the delegate hears getStore, then the page goes back.
    void saveConfirmed();

    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void clickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void didFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
        const platform::ImagePickerMediaInfo& info) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // ---- inputs and state ----
    std::string storeName;
    std::string weixinHao;
    std::string imageUrl;
    std::string strThemeId;

    std::shared_ptr<platform::ScrollView> myScroll;
    std::shared_ptr<platform::TextField> firstTextField;
    std::shared_ptr<platform::TextField> secondTextField;
    std::shared_ptr<platform::TextField> fourTextField;
    std::string stroeLogo;
    std::shared_ptr<platform::ImageView> shopImageView;
    std::string m_filePath;
    bool m_bIsSavePhone { false };
    bool isShaking { false };

private:
    void createBody();
    void sendRequest();
    void sendImageRequest();
    void openPicker(platform::ImagePickerSourceType source);
    void showPhoneChoice();

    std::weak_ptr<GetStoreDataDelegate> m_delegate;
    bool m_saving { false };
};
