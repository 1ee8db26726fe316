#pragma once

// The share sheet: a full-screen sheet of ten share targets over a dimmed screen. Nine social platforms go
// through the share kit (QQ and YiXin only after a check of their client app); text messages go through
// the delegate's composer. Each platform gets its content built from the sheet's texts in one of three
// forms; the result is told in a one-button alert, and a success asks the delegate to take the sheet away.
// A failure leaves the sheet up for another try.

#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"
#include "platform/vendors/share_kit.h"

#include <array>
#include <memory>
#include <string>

class MySheetViewDelegate {
public:
    virtual ~MySheetViewDelegate() = default;
    virtual void shareSuccessed() { }
    virtual void openMessageView() { }
};

class MySheetView : public platform::View {
public:
    static constexpr int kTargetCount = 10;
    static constexpr int kFirstPictureTag = 10;

    struct Target {
        const char* picture;
        const char* label;
    };
    static const std::array<Target, kTargetCount> kTargets;

    // Made through create(), which builds the sheet for the frame.
    static std::shared_ptr<MySheetView> create(const platform::Rect& frame);

    std::weak_ptr<MySheetViewDelegate> delegate;
    std::string m_content;
    std::string m_defaultContent;
    std::string m_title;
    std::string m_url;            // with "isshared=ios"
    std::string m_description;
    std::string m_imageUrl;
    std::string m_productId;
    bool m_isShareProduct { false };
    platform::SharePlatform m_shareType { platform::SharePlatform::WeChatSession };

    std::shared_ptr<platform::ImageView> oneView;
    std::shared_ptr<platform::ScrollView> myScroll;
    int _indexShared { -1 };

    void onClickGesture(int pictureTag);
    // Runs the target of the index (0 to 9); other values do nothing.
    void goShareByIndex(int index);

    void onClickSinaWeiBo();
    void onClickWeiXin();
    void onClickQQWeiBo();
    void onClickRenren();
    void onClickQQ();
    void onClickQQZone();
    void onClickDouBan();
    void onClickYiXin();
    void onClickMessage();
    void onClickFirend();

    void sharePageSuccessed();

private:
    explicit MySheetView(const platform::Rect& frame);
    void addView(const platform::Rect& frame);

    enum class TextForm { TitleAndContent, Dictionary, ContentAndLink };
    platform::ShareContent contentFor(TextForm form) const;
    void sharkMessage();
    void shareThroughEditView(platform::SharePlatform platform, TextForm form, const char* successText);
    bool checkQQ();
    void reportResult(platform::ShareState state, const std::string& successText);
};
