/*
 * Builds a shop-editing form in a scroll view below the top area: a round avatar, name and WeChat
 * fields, a yes/no choice for showing the phone number, a read-only phone field, the invitation
 * code with a copy tap, and a save button. A save checks the two texts, then either sends the edit
 * request at once or first uploads the picked picture. When the upload succeeds, its returned path
 * goes into stroeLogo and the edit request follows. m_saving blocks a second save until a reply or
 * a failure arrives. A successful edit writes the choices back to the session store and user
 * defaults, then shows an alert whose first button leads to saveConfirmed.
 */
#include "shop/EditShopViewController.h"

#include "shop/ShopLists.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/files.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_drawing.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

using namespace platform;

namespace {

constexpr const char* kTitle = "编辑店铺信息";
constexpr const char* kLabelGrey = "#cecece";
constexpr const char* kShown = "th_editshop_show.png";
constexpr const char* kHidden = "th_editshop_hide.png";

// In the 320-point design; direct subviews of the form are scaled for the screen afterwards.
constexpr double kAvatarX = 125, kAvatarY = 13;
constexpr double kRowX = 30, kRowWidth = 261, kRowHeight = 32;
constexpr double kRowY[] = { 137, 174, 211, 248 };
constexpr double kInviteY = 295;
constexpr double kSaveWidth = 120, kSaveHeight = 45, kSaveBottomGap = 5;

constexpr const char* kNameTooLong = "店名不能超过20个字哦～";
constexpr const char* kWeixinTooLong = "微信号不能超过20个字哦～";
constexpr const char* kCopied = "复制成功!";

// The signed-in phone number kept under "USER" in user defaults. A missing key gives an empty
// string, so the phone field then shows nothing.
std::string phoneUser()
{
    return UserDefaults::standard().stringForKey("USER").value_or("");
}

// Every static caption on the form comes from here: clear background, system font at the given
// size, and the given colour.
std::shared_ptr<Label> makeLabel(const Rect& frame, const std::string& text, double size, const Color& colour)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    return label;
}

}

// "is_save_number" is seeded from the session store: only the exact text "1" counts as showing the
// phone, and any other value, including an empty one, counts as hidden. Reading the flag back sets
// m_bIsSavePhone, so the yes/no marks start from the stored choice.
EditShopViewController::EditShopViewController()
{
    auto& defaults = UserDefaults::standard();
    defaults.setBool("is_save_number", UserSqlList::shareUserSqlList().m_isShowPhoneNo == "1");
    defaults.synchronize();
    m_bIsSavePhone = defaults.boolForKey("is_save_number");
}

EditShopViewController::~EditShopViewController() = default;

void EditShopViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    createBody();
    setTitleName(kTitle);
}

void EditShopViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
}

void EditShopViewController::createBody()
{
    const double w = Screen::main().bounds().width;
    // The form fills the view below the top area. The save button's position is measured in this
    // height.
    const double h = view()->bounds().height - kTopAreaHeight;
    // Every closure captures this weak reference and locks it first, so gestures and buttons never
    // keep the page alive.
    auto self = weakSelf<EditShopViewController>();

    auto content = std::make_shared<View>(Rect { 0, kTopAreaHeight, w, h });
    content->setBackgroundColor(theme::pageBackground);
    view()->addSubview(content);
    myScroll = std::make_shared<ScrollView>(content->bounds());
    myScroll->setBackgroundColor(Color::clear());
    myScroll->setShowsVerticalScrollIndicator(false);
    content->addSubview(myScroll);
    auto tapAway = std::make_shared<TapGestureRecognizer>();
    // A tap anywhere on the scroll dismisses the keyboard through onClick. Because touches are not
    // cancelled, the same tap still reaches the field or button beneath it.
    tapAway->setCancelsTouchesInView(false);
    tapAway->onAction = [self](GestureRecognizer&) {
        if (auto page = self.lock())
            page->onClick();
    };
    myScroll->addGestureRecognizer(tapAway);

    // Avatar with its ring; a tap chooses a new picture.
    shopImageView = std::make_shared<ImageView>(Rect { kAvatarX, kAvatarY, kLogoSide, kLogoSide });
    shopImageView->setBackgroundColor(Color::clear());
    shopImageView->setClipsToBounds(true);
    ImageCache::shared().setImage(shopImageView, imageUrl, Image::named("icon.png"));
    myScroll->addSubview(shopImageView);
    // The ring has the avatar's frame and carries the border, the shadow and the tap that opens
    // the picture-source sheet. It is a separate view because the avatar clips to its bounds,
    // which would cut off a shadow.
    auto ring = std::make_shared<View>(shopImageView->frame());
    ring->setBorderColor(Color::white());
    ring->setBorderWidth(0.5);
    ring->setShadowColor(Color::black());
    ring->setShadowOffset({ 0, 0 });
    ring->setShadowOpacity(1);
    ring->setShadowRadius(1);
    auto choose = std::make_shared<TapGestureRecognizer>();
    choose->onAction = [self](GestureRecognizer&) {
        if (auto page = self.lock())
            page->changeImageView();
    };
    ring->addGestureRecognizer(choose);
    myScroll->addSubview(ring);
    myScroll->addSubview(makeLabel({ 132, 94, 60, 14 }, "更改头像", 13, theme::muted));

    // Each row is the input background image at the given design y. Its interaction is enabled so
    // a text field added inside it can take touches.
    auto makeRow = [&](double y) {
        auto row = std::make_shared<ImageView>(Rect { kRowX, y, kRowWidth, kRowHeight });
        row->setImage(Image::named("th_login_input.png"));
        row->setUserInteractionEnabled(true);
        myScroll->addSubview(row);
        return row;
    };
    auto makeField = [&](const char* placeholder, const std::string& text) {
        // The field starts 10 points into the 261-point row and is 251 wide, so it fills the rest
        // of the row.
        auto field = std::make_shared<TextField>(Rect { 10, 0, 251, kRowHeight });
        field->setPlaceholder(placeholder);
        field->setFont(Font::systemFont(15));
        field->setText(text);
        field->setBackgroundColor(Color::clear());
        return field;
    };
    firstTextField = makeField("店 名", storeName);
    makeRow(kRowY[0])->addSubview(firstTextField);
    secondTextField = makeField("微信号", weixinHao);
    makeRow(kRowY[1])->addSubview(secondTextField);

    // The third row has no field; its caption and the two choice marks are laid over it.
    makeRow(kRowY[2]);
    myScroll->addSubview(makeLabel({ 40, kRowY[2], 261, 32 }, "是否显示手机号码", 15, colorFromHexString(kLabelGrey)));
    struct Choice {
        double x;
        int tag, areaTag;
        const char* title;
    };
    for (const Choice& choice : { Choice { 183, kShowPhoneYesTag, kShowPhoneYesAreaTag, "是" },
             Choice { 248, kShowPhoneNoTag, kShowPhoneNoAreaTag, "否" } }) {
        auto mark = std::make_shared<Button>(Rect { choice.x, 219, 16, 16 });
        mark->setTag(choice.tag);
        myScroll->addSubview(mark);
        // The touch area is 56 points square at x - 20 and y 199, so its centre (x + 8, 227) is
        // the 16-point mark's centre. The larger target makes the small mark easier to hit.
        auto area = std::make_shared<Button>(Rect { choice.x - 20, 199, 56, 56 });
        area->setTag(choice.areaTag);
        // The area tag goes to btnIsShowNum, which treats only the yes-area tag as "show" and any
        // other tag as "hide".
        const int tag = choice.areaTag;
        area->addTarget(ControlEvent::TouchUpInside, [self, tag](Control&) {
            if (auto page = self.lock())
                page->btnIsShowNum(tag);
        });
        myScroll->addSubview(area);
        myScroll->addSubview(makeLabel({ choice.x + 20, 211, 20, 32 }, choice.title, 15, colorFromHexString(kLabelGrey)));
    }

    fourTextField = makeField("手机号码", "");
    // The phone field is display-only; showPhoneChoice fills it or empties it.
    fourTextField->setUserInteractionEnabled(false);
    makeRow(kRowY[3])->addSubview(fourTextField);
    // This must come after the marks and fourTextField exist, because it finds the marks by tag
    // and writes into the field.
    showPhoneChoice();

    const auto code = UserSqlList::shareUserSqlList().m_InvitationCode;
    myScroll->addSubview(
        makeLabel({ 35, kInviteY, 200, 16 }, format("我的邀请码:  %@", code), 16, theme::accent));
    auto copy = makeLabel({ 225, kInviteY, 100, 16 }, "(点击复制)", 14, Color::black());
    copy->setUserInteractionEnabled(true);
    auto copyTap = std::make_shared<TapGestureRecognizer>();
    copyTap->onAction = [self](GestureRecognizer&) {
        if (auto page = self.lock())
            page->openCopyInfo();
    };
    copy->addGestureRecognizer(copyTap);
    myScroll->addSubview(copy);

    // This scales the direct subviews of myScroll from the 320-point design. The corner radius is
    // then derived from the scaled side, so the avatar stays round; for example, a factor of 1.5
    // gives 72 / 2 * 1.5 = 54.
    scaleSubviewsForScreen(*myScroll);
    const double radius = kLogoSide / 2 * screenFactor();
    shopImageView->setCornerRadius(radius);
    ring->setCornerRadius(radius);

    // The save button keeps its size on every screen.
    auto save = std::make_shared<Button>(
        Rect { (w - kSaveWidth) / 2, h - kSaveBottomGap - kSaveHeight, kSaveWidth, kSaveHeight });
    save->setBackgroundColor(theme::accent);
    save->setTitle("保  存");
    save->setTitleColor(Color::white());
    save->setFont(Font::systemFont(17));
    save->setCornerRadius(10);
    save->addTarget(ControlEvent::TouchUpInside, [self](Control&) {
        if (auto page = self.lock())
            page->onNext();
    });
    myScroll->addSubview(save);
}

void EditShopViewController::onClick()
{
    for (auto& field : { firstTextField, secondTextField, fourTextField })
        field->resignFirstResponder();
}

// ---- phone display ----

void EditShopViewController::showPhoneChoice()
{
    // Each mark is found by tag, and the cast skips anything that is not a Button. The chosen side
    // gets the "show" image and the other side gets the "hide" image.
    if (auto yes = std::dynamic_pointer_cast<Button>(myScroll->viewWithTag(kShowPhoneYesTag)))
        yes->setImage(Image::named(m_bIsSavePhone ? kShown : kHidden));
    if (auto no = std::dynamic_pointer_cast<Button>(myScroll->viewWithTag(kShowPhoneNoTag)))
        no->setImage(Image::named(m_bIsSavePhone ? kHidden : kShown));
    fourTextField->setText(m_bIsSavePhone ? phoneUser() : "");
}

void EditShopViewController::btnIsShowNum(int tag)
{
    m_bIsSavePhone = tag == kShowPhoneYesAreaTag;
    showPhoneChoice();
}

// ---- picture ----

void EditShopViewController::changeImageView()
{
    // The page is the sheet's delegate; the choice comes back through
    // clickedButtonAtIndex(ActionSheet&).
    auto sheet = std::make_shared<ActionSheet>("请选择图片来源", weakSelf<EditShopViewController>(), "取消",
        std::nullopt, std::vector<std::string> { "本地相册", "相机" });
    sheet->showInView(view());
}

void EditShopViewController::clickedButtonAtIndex(ActionSheet& sheet, int index)
{
    // Cancel and a negative index both leave the picture unchanged.
    if (index == sheet.cancelButtonIndex() || index < 0)
        return;
    const auto title = sheet.buttonTitleAtIndex(index);
    // On a device without a camera, either choice opens the saved photos album. Otherwise "相机"
    // opens the camera and the other title opens the photo library.
    if (!ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera)) {
        openPicker(ImagePickerSourceType::SavedPhotosAlbum);
        return;
    }
    openPicker(title == "相机" ? ImagePickerSourceType::Camera : ImagePickerSourceType::PhotoLibrary);
}

void EditShopViewController::openPicker(ImagePickerSourceType source)
{
    auto picker = std::make_shared<ImagePickerController>();
    picker->sourceType = source;
    // Editing is allowed, so the reply may carry an editedImage; the picture handler prefers that
    // image over the original.
    picker->allowsEditing = true;
    picker->delegate = weakSelf<EditShopViewController>();
    presentViewController(picker, true);
}

void EditShopViewController::didFinishPickingMediaWithInfo(ImagePickerController& picker,
    const ImagePickerMediaInfo& info)
{
    picker.dismissViewControllerAnimated(true);
    // A pick that carries no image leaves the avatar and m_filePath unchanged.
    auto picture = info.editedImage ? info.editedImage : info.originalImage;
    if (!picture)
        return;
    shopImageView->setImage(picture);
    // The avatar shows the picked picture as it is. The stored logo is redrawn at 72 x 72 with
    // scale 1 and written as a JPEG at quality 1.0, with a timestamp in its file name, into the
    // caches folder.
    auto logo = imageScaledToSize(*picture, { kLogoSide, kLogoSide }, 1);
    const auto stamp = DateFormat::format(RunLoop::main().now(), "yyyyMMddHHmmss", TimeZone::device());
    const auto path = files::join(files::cachesFolder(), format("iphone%@.jpg", stamp));
    const auto bytes = jpegData(*logo, 1.0);
    // m_filePath changes only when the write succeeds; a failed write leaves any earlier path in
    // place.
    if (files::atomicWrite(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        m_filePath = path;
}

// ---- invitation code ----

void EditShopViewController::openCopyInfo()
{
    // isShaking is set by the first copy, and nothing in this file clears it, so later taps do
    // nothing.
    if (isShaking)
        return;
    isShaking = true;
    Pasteboard::general().setString(UserSqlList::shareUserSqlList().m_InvitationCode);
    presentMessageAlert(kCopied);
}

// ---- save ----

void EditShopViewController::onNext()
{
    // One save at a time.
    if (m_saving)
        return;
    const auto name = firstTextField->text();
    const auto weixin = secondTextField->text();
    // If checkInput rejects either text, the save stops here.
    if (!checkInput(name) || !checkInput(weixin))
        return;
    // Lengths are counted in UTF-16 units against kNameLimit, so a 21-character name is refused
    // with its own message.
    if (utf16Length(name) > kNameLimit) {
        presentMessageAlert(kNameTooLong);
        return;
    }
    if (utf16Length(weixin) > kNameLimit) {
        presentMessageAlert(kWeixinTooLong);
        return;
    }
    // Without a waiting picture the edit goes out at once; otherwise the upload goes first and its
    // reply starts the edit.
    if (m_filePath.empty())
        sendRequest();
    else
        sendImageRequest();
}

void EditShopViewController::sendImageRequest()
{
    // m_saving is set before the request starts, and both reply handlers clear it.
    m_saving = true;
    auto params = withSessionToken(Value::object({
        { "from", "IOS" },
        { "appid", Settings::current().text("app_key") },
        { "category", "avatar" },
    }));
    startRequest(NetWebServiceRequest::requestActionURL("common/QVFileUpload.ashx?action=UpLoadImage", params,
                     Value::object({ { "filedata", m_filePath } })),
        kUploadTag);
}

void EditShopViewController::sendRequest()
{
    m_saving = true;
    // The logo sent is the uploaded path when one exists; otherwise it is the logo already held in
    // the session store.
    const auto& store = UserSqlList::shareUserSqlList();
    auto params = withSessionToken(Value::object({
        { "storeName", firstTextField->text() },
        { "weixinNum", secondTextField->text() },
        { "otherContacts", "" },
        { "isShowPhoneNo", m_bIsSavePhone ? "1" : "0" },
        { "themeId", "" },
        { "storeLogo", stroeLogo.empty() ? stringOrEmpty(store.m_storeLogo) : stroeLogo },
    }));
    startRequest(NetWebServiceRequest::requestActionURL("StoreServer/Store/EditStore", params), kSaveTag);
}

void EditShopViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text,
    const std::string&)
{
    // Every reply ends the request and clears m_saving first, so an expired session or a failure
    // still allows the next save.
    requestEnded(request);
    m_saving = false;
    auto reply = ServerReply::fromText(text);
    if (reply.sessionExpired()) {
        sessionExpired();
        return;
    }
    if (request.tag == kUploadTag) {
        // When the upload status is not 1, m_filePath is kept, so the next save tries the upload
        // again.
        if (integerValue(reply.root["status"]) != 1) {
            // The picture stays waiting; the owner learns why nothing was saved.
            presentMessageAlert(reply.messageOr(kNetworkPoorText));
            return;
        }
        // The cached file is deleted and its path cleared, so the picture is not uploaded again.
        // stroeLogo keeps the uploaded path for this edit and for any later one.
        files::removeFile(m_filePath);
        m_filePath.clear();
        stroeLogo = stringOrEmpty(reply.root["path"]);
        sendRequest();
        return;
    }
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        return;
    }
    // The session store and defaults change only after the edit succeeds; "is_save_successed" is
    // set to "1" alongside the phone choice.
    auto& store = UserSqlList::shareUserSqlList();
    store.m_isShowPhoneNo = m_bIsSavePhone ? "1" : "0";
    auto& defaults = UserDefaults::standard();
    defaults.setBool("is_save_number", m_bIsSavePhone);
    defaults.synchronize();
    defaults.setString("is_save_successed", "1");
    defaults.synchronize();
    const auto& data = reply.data();
    // The store's name, logo and WeChat id are replaced only when the reply's data is an object.
    if (data.isObject()) {
        store.m_storeName = stringOrEmpty(data["storeName"]);
        store.m_storeLogo = stringOrEmpty(data["storeLogo"]);
        store.m_weNumber = stringOrEmpty(data["weixinNum"]);
    }
    // The page is the alert's delegate; button index 0 ("确定") leads to saveConfirmed.
    auto alert = std::make_shared<AlertView>("提示", reply.message(),
        std::weak_ptr<AlertViewDelegate>(self<EditShopViewController>()), "确定");
    alert->show();
}

void EditShopViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // A network failure shows no message: the request ends, m_saving is cleared and the HUD is
    // hidden.
    requestEnded(request);
    m_saving = false;
    postHudHidden();
}

void EditShopViewController::clickedButtonAtIndex(AlertView&, int index)
{
    if (index == 0)
        saveConfirmed();
}

void EditShopViewController::saveConfirmed()
{
    // The delegate is told only if it still exists, and the page pops only when
    // navigationControllerIfOnTop gives a controller.
    if (auto delegate = m_delegate.lock())
        delegate->getStore();
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}
