/*
 * Builds the share sheet and routes a tap on one of its ten targets to a share. addView lays the
 * targets out in a paging scroll view as pictures tagged 10 to 19, each with a label. A tap turns
 * the tag back into an index, and goShareByIndex calls the matching onClick method. Those build
 * kit content from the public text fields through contentFor and send it directly, through the
 * kit's edit view, or through sharkMessage after setting m_shareType. Each kit callback ends in
 * reportResult if the sheet still exists. The sheet must be owned by a shared_ptr, since the share
 * paths call shared_from_this.
 */
#include "core/MySheetView.h"

#include "core/UIHelpers.h"
#include "platform/foundation/files.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/tap.h"
#include "core/WebAddress.h"

using namespace platform;

// The order here is the index order goShareByIndex switches on: entry 0 goes to onClickSinaWeiBo
// and entry 9 to onClickFirend. Each entry pairs a bundled picture name with the label shown under
// it.
const std::array<MySheetView::Target, MySheetView::kTargetCount> MySheetView::kTargets { {
    { "新浪.png", "新 浪" },
    { "微信.png", "微 信" },
    { "腾讯微博.png", "腾讯微博" },
    { "人人网.png", "人人网" },
    { "qq.png", "Q Q" },
    { "qq空间.png", "QQ空间" },
    { "豆瓣.png", "豆 瓣" },
    { "易信.png", "易 信" },
    { "短信.png", "短 信" },
    { "朋友圈.png", "朋友圈" },
} };

namespace {

// The grid, in the 320-point design.
constexpr double kPictureSide = 65;
// Targets 0 to 8 fill three rows of three. Column i % 3 steps right by 85 from 42, and row i / 3
// steps down by 95.
constexpr double kGridX = 42, kGridStepX = 85, kGridStepY = 95;
constexpr double kGridY = 217, kGridYShort = 197;
// The tenth target sits apart, at x 127 (the grid's middle column, 42 + 85) and above the first
// grid row.
constexpr double kLastX = 127, kLastY = 122, kLastYShort = 102;
// Screens whose height in points is under this get the short rows, 20 points higher (197 instead
// of 217, 102 instead of 122).
constexpr double kShortScreen = 568;
constexpr double kLabelGap = 3, kLabelHeight = 12, kLabelFont = 11;

constexpr const char* kEditTitle = "内容分享";
constexpr const char* kAppPicture = "icon.png";
constexpr const char* kYiXinMissing = "请先安装易信客户端,伦家在这里等你哦gong~";

// The warning is given an empty delegate, so dismissing it only closes it.
void showQQWarning(const char* message)
{
    auto alert = std::make_shared<AlertView>("warning", message, std::weak_ptr<AlertViewDelegate>(), "ok");
    alert->show();
}

// Names only the three platforms that sharkMessage is given; any other platform gets a generic
// name in the success text.
const char* directPlatformName(SharePlatform platform)
{
    switch (platform) {
    case SharePlatform::WeChatSession:
        return "微信好友";
    case SharePlatform::WeChatTimeline:
        return "微信朋友圈";
    case SharePlatform::QZone:
        return "QQ空间";
    default:
        return "某个平台";
    }
}

}

std::shared_ptr<MySheetView> MySheetView::create(const Rect& frame)
{
    // Built with new because the constructor is private. The shared_ptr has to exist before any
    // tap, since each share path calls shared_from_this.
    std::shared_ptr<MySheetView> sheet(new MySheetView(frame));
    // The view hierarchy is built after construction, from the same frame.
    sheet->addView(frame);
    return sheet;
}

MySheetView::MySheetView(const Rect& frame)
    : View(frame)
{
}

void MySheetView::addView(const Rect& frame)
{
    // A transparent image view fills the sheet and carries the scroll view. It is made touchable
    // so taps reach the pictures inside.
    oneView = std::make_shared<ImageView>(Rect { 0, 0, frame.width, frame.height });
    oneView->setBackgroundColor(Color::clear());
    oneView->setUserInteractionEnabled(true);
    addSubview(oneView);

    myScroll = std::make_shared<ScrollView>(oneView->bounds());
    myScroll->setBackgroundColor(Color::clear());
    myScroll->setPagingEnabled(true);
    oneView->addSubview(myScroll);

    bool shortScreen = Screen::main().bounds().height < kShortScreen;
    for (int i = 0; i < kTargetCount; ++i) {
        bool last = i == kTargetCount - 1;
        double x = last ? kLastX : kGridX + kGridStepX * (i % 3);
        // Example: i = 5 gives column 2 and row 1, so x = 42 + 170 = 212 and y = 217 + 95 = 312,
        // or 292 on a short screen. i = 9 goes to (127, 122), or (127, 102) on a short screen.
        double y = last ? (shortScreen ? kLastYShort : kLastY) : (shortScreen ? kGridYShort : kGridY) + kGridStepY * (i / 3);
        const auto& target = kTargets[static_cast<std::size_t>(i)];

        auto picture = std::make_shared<ImageView>(Rect { x, y, kPictureSide, kPictureSide });
        picture->setImage(Image::named(target.picture));
        picture->setUserInteractionEnabled(true);
        picture->setTag(kFirstPictureTag + i);
        // The tap hands back the picture's tag, 10 + i, which onClickGesture turns back into i.
        onTap(*picture, this, &MySheetView::onClickGesture, kFirstPictureTag + i);
        myScroll->addSubview(picture);

        // The label sits 3 points under the 65-point picture with the same width, so its centred
        // text lines up with the picture.
        auto label = std::make_shared<Label>(Rect { x, y + kPictureSide + kLabelGap, kPictureSide, kLabelHeight });
        label->setFont(Font::systemFont(kLabelFont));
        label->setTextColor(Color::white());
        label->setTextAlignment(TextAlignment::Center);
        label->setBackgroundColor(Color::clear());
        label->setText(target.label);
        myScroll->addSubview(label);
    }
    // The positions above are in the 320-point design; this helper runs once every picture and
    // label is in the scroll view.
    scaleSubviewsForScreen(*myScroll);
}

void MySheetView::onClickGesture(int pictureTag)
{
    // Tag 14 gives index 4, the QQ target. The index is kept in _indexShared before the share
    // starts.
    _indexShared = pictureTag - kFirstPictureTag;
    goShareByIndex(_indexShared);
}

void MySheetView::goShareByIndex(int index)
{
    switch (index) {
    case 0: onClickSinaWeiBo(); break;
    case 1: onClickWeiXin(); break;
    case 2: onClickQQWeiBo(); break;
    case 3: onClickRenren(); break;
    case 4: onClickQQ(); break;
    case 5: onClickQQZone(); break;
    case 6: onClickDouBan(); break;
    case 7: onClickYiXin(); break;
    case 8: onClickMessage(); break;
    case 9: onClickFirend(); break;
    default: break;
    }
}

// ---- contents ----

ShareContent MySheetView::contentFor(TextForm form) const
{
    // Builds the kit content from the sheet's public fields at call time, so those fields must be
    // set before a target is tapped. The form decides how the texts are put together.
    ShareContent share;
    switch (form) {
    case TextForm::TitleAndContent: {
        // For products the link is appended to the text; otherwise the text is title plus content.
        // All three text fields get the same string.
        auto text = m_isShareProduct ? m_title + m_content + m_url : m_title + m_content;
        share.content = share.defaultContent = share.description = text;
        break;
    }
    // Only this form uses m_defaultContent and m_description. It is what QQ and the sharkMessage
    // path send.
    case TextForm::Dictionary:
        share.content = m_content;
        share.defaultContent = m_defaultContent;
        share.description = m_description;
        break;
    // Used by YiXin: content followed by the link, with no title in the text.
    case TextForm::ContentAndLink:
        share.content = share.defaultContent = share.description = m_content + m_url;
        break;
    }
    share.title = m_title;
    share.url = m_url;
    share.mediaType = ShareMediaType::News;
    // Only a picture address is attached as such; anything else (a resource name, nothing) gives the app's
    // own picture.
    if (isWebAddress(m_imageUrl)) {
        share.image = ShareImage::fromURL(m_imageUrl);
    } else if (auto path = Image::pathForResource(kAppPicture)) {
        // A failed read gives empty picture data. When the resource has no path, the content goes
        // without an image.
        auto bytes = files::readFile(*path).value_or("");
        share.image = ShareImage::fromPngData({ bytes.begin(), bytes.end() });
    }
    return share;
}

// ---- targets ----

void MySheetView::onClickSinaWeiBo()
{
    // The callback holds only a weak reference, so a sheet torn down before the kit answers shows
    // no alert.
    auto weak = std::weak_ptr<MySheetView>(std::static_pointer_cast<MySheetView>(shared_from_this()));
    // Sina Weibo is the only target sent through clientShareContent; the others use shareContent
    // or showShareView.
    ShareKit::shared().clientShareContent(SharePlatform::SinaWeibo, contentFor(TextForm::TitleAndContent),
        [weak](SharePlatform, ShareState state, const ShareError&) {
            if (auto self = weak.lock())
                self->reportResult(state, "分享到新浪微博成功！");
        });
}

void MySheetView::onClickWeiXin()
{
    // sharkMessage reads m_shareType when it builds the request, so it is set first. The same
    // holds in onClickQQZone and onClickFirend.
    m_shareType = SharePlatform::WeChatSession;
    sharkMessage();
}

void MySheetView::onClickQQWeiBo()
{
    shareThroughEditView(SharePlatform::TencentWeibo, TextForm::TitleAndContent, "分享到腾讯微博成功！");
}

void MySheetView::onClickRenren()
{
    shareThroughEditView(SharePlatform::Renren, TextForm::TitleAndContent, "分享到人人网成功！");
}

void MySheetView::onClickQQ()
{
    // A missing client, or one without the open API, gets a warning alert and no share.
    if (!checkQQ())
        return;
    auto weak = std::weak_ptr<MySheetView>(std::static_pointer_cast<MySheetView>(shared_from_this()));
    ShareKit::shared().shareContent(SharePlatform::QQ, contentFor(TextForm::Dictionary),
        [weak](SharePlatform, ShareState state, const ShareError&) {
            if (auto self = weak.lock())
                self->reportResult(state, "分享到QQ成功！");
        });
}

void MySheetView::onClickQQZone()
{
    m_shareType = SharePlatform::QZone;
    sharkMessage();
}

void MySheetView::onClickDouBan()
{
    shareThroughEditView(SharePlatform::Douban, TextForm::TitleAndContent, "分享到豆瓣成功！");
}

void MySheetView::onClickYiXin()
{
    // Without the YiXin client, the sheet shows a hint and stops there.
    if (!ShareKit::shared().isYiXinInstalled()) {
        presentMessageAlert(kYiXinMissing);
        return;
    }
    auto weak = std::weak_ptr<MySheetView>(std::static_pointer_cast<MySheetView>(shared_from_this()));
    ShareKit::shared().shareContent(SharePlatform::YiXin, contentFor(TextForm::ContentAndLink),
        [weak](SharePlatform, ShareState state, const ShareError&) {
            if (auto self = weak.lock())
                self->reportResult(state, "分享到易信成功！");
        });
}

void MySheetView::onClickMessage()
{
    // Text messages are left to the delegate; with no live delegate, the tap does nothing.
    if (auto target = delegate.lock())
        target->openMessageView();
}

void MySheetView::onClickFirend()
{
    m_shareType = SharePlatform::WeChatTimeline;
    sharkMessage();
}

bool MySheetView::checkQQ()
{
    auto& kit = ShareKit::shared();
    if (!kit.isQQInstalled()) {
        showQQWarning("QQ is not installed");
        return false;
    }
    if (!kit.isQQSupportApi()) {
        showQQWarning("Open API is not supported by current QQ");
        return false;
    }
    return true;
}

void MySheetView::sharkMessage()
{
    auto weak = std::weak_ptr<MySheetView>(std::static_pointer_cast<MySheetView>(shared_from_this()));
    ShareKit::shared().shareContent(m_shareType, contentFor(TextForm::Dictionary),
        [weak](SharePlatform platform, ShareState state, const ShareError& error) {
            // The kit's error code is written to the system log on every answer, success included,
            // before the sheet is checked.
            SystemLog::shared().write("aaa---" + std::to_string(error.code));
            // The platform comes from the callback, not from m_shareType, so a later tap that
            // changes the field does not change this text.
            if (auto self = weak.lock())
                self->reportResult(state, std::string("分享到") + directPlatformName(platform) + "成功！");
        });
}

void MySheetView::shareThroughEditView(SharePlatform platform, TextForm form, const char* successText)
{
    auto weak = std::weak_ptr<MySheetView>(std::static_pointer_cast<MySheetView>(shared_from_this()));
    // Renren takes the kit's own options besides the title.
    ShareEditOptions options { kEditTitle, platform == SharePlatform::Renren };
    // The kit shows its own edit view, titled kEditTitle, before sending.
    ShareKit::shared().showShareView(platform, contentFor(form), options,
        [weak, text = std::string(successText)](SharePlatform, ShareState state, const ShareError&) {
            if (auto self = weak.lock())
                self->reportResult(state, text);
        });
}

void MySheetView::reportResult(ShareState state, const std::string& successText)
{
    // Only success and failure are reported; any other state from the kit ends without an alert.
    if (state == ShareState::Success) {
        // The delegate hears of the success before the alert is shown.
        sharePageSuccessed();
        presentMessageAlert(successText);
    } else if (state == ShareState::Fail) {
        presentMessageAlert("网络不太给力,请稍后重试～");
    }
}

void MySheetView::sharePageSuccessed()
{
    if (auto target = delegate.lock())
        target->shareSuccessed();
}
