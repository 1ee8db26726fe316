/*
 * Drives the shop editor through the page-test fixture. Each test opens it over a root page with a
 * preset name, WeChat id, logo URL and theme, scripts the save and upload replies on the
 * transport, and calls the page's handlers directly. It then checks the requests sent, the session
 * store, user defaults, alerts and the delegate. SetUp seeds the session store and the USER
 * default before any editor exists, so the page finds them when it opens. A picked picture is
 * written to a file and uploaded before the save that uses its path.
 */
#include "shop/EditShopViewController.h"

#include "core/UserSqlList.h"
#include "platform/foundation/files.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/image.h"
#include "platform/ui/image_picker_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/photo_library.h"
#include "platform/ui/text_field.h"
#include "shop_fixture.h"

#include <algorithm>

using namespace platform;
using namespace test_support;

namespace {

constexpr const char* kSave = "StoreServer/Store/EditStore";
constexpr const char* kUpload = "common/QVFileUpload.ashx";
// A successful save reply whose Data carries a new name, logo and WeChat id; the save test expects
// the session store to take the name and WeChat id from here rather than from the texts sent.
constexpr const char* kSaved
    = R"({"ResultCode":1000,"Message":"保存成功","Data":{"storeName":"小贝的新店","storeLogo":"http://img.example/new.jpg","weixinNum":"xb2"}})";

// Counts getStore calls; the save test expects the editor to make this call only after its success
// alert is dismissed.
class Listener : public GetStoreDataDelegate {
public:
    void getStore() override { ++calls; }
    int calls { 0 };
};

class ShopEditorTest : public PageTest {
protected:
    // The invitation code is what the copy test expects on the pasteboard, the USER number is what
    // the phone field shows, and the stored logo is what a save without a new picture sends.
    void SetUp() override
    {
        PageTest::SetUp();
        auto& store = UserSqlList::shareUserSqlList();
        store.m_token = "tok-1";
        store.m_storeLogo = "http://img.example/logo.png";
        store.m_isShowPhoneNo = "1";
        store.m_InvitationCode = "1001";
        UserDefaults::standard().setString("USER", "13800138000");
    }

    // Pushes without animation and drains, so the page is loaded and on screen before a test
    // touches its fields; the editor is kept in the fixture so pickPicture and the tests can reach
    // it.
    std::shared_ptr<EditShopViewController> openEditor()
    {
        auto root = std::make_shared<xBaseViewController>();
        auto nav = show(root);
        editor = std::make_shared<EditShopViewController>();
        editor->setStoreName("小贝的店");
        editor->setWeixinHao("xiaobei88");
        editor->setImageUrl("http://img.example/logo.png");
        editor->setStrThemeId("3");
        editor->setDelegate(listener);
        nav->pushViewController(editor, false);
        driver.drain();
        return editor;
    }

    // Feeds the picker callback directly with a 400 by 300 original and a 300 by 300 edited image;
    // afterwards the upload test finds a 72 by 72 picture written to disk.
    void pickPicture()
    {
        auto picker = std::make_shared<ImagePickerController>();
        ImagePickerMediaInfo info;
        info.originalImage = Image::withColor(Color::red(), { 400, 300 });
        info.editedImage = Image::withColor(Color::red(), { 300, 300 });
        editor->didFinishPickingMediaWithInfo(*picker, info);
    }

    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<EditShopViewController> editor;
};

TEST_F(ShopEditorTest, NameAndWeixinLimitsAndIllegalCharacters)
{
    openEditor();
    // Twenty characters, the longest name accepted; one more is refused.
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    struct Case {
        std::string name, weixin;
        const char* message;   // none: the save goes out
    };
    // A single '|' passes while '||' and ';' are refused, and an empty name and WeChat id still
    // send a save, so the page checks length and these characters, not emptiness.
    const Case cases[] = {
        { twenty, "ok", nullptr },
        { twenty + "一", "ok", "店名不能超过20个字哦～" },
        { "ok", std::string(21, 'w'), "微信号不能超过20个字哦～" },
        { "a|b", "ok", nullptr },
        { "a||b", "ok", "您输入了非法字符" },
        { "ok", "x;y", "您输入了非法字符" },
        { "", "", nullptr },
    };
    // The save stalls, so each accepted case leaves one request running until it is failed by hand
    // below.
    transport->setReply(kSave, ScriptedReply::stall());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + "/" + c.weixin);
        // Counting before each case lets a refused case prove that no save went out, and an
        // accepted one that exactly one did.
        const auto sent = transport->requestsTo(kSave).size();
        editor->firstTextField->setText(c.name);
        editor->secondTextField->setText(c.weixin);
        editor->onNext();
        if (c.message) {
            ASSERT_TRUE(driver.topAlert());
            EXPECT_EQ(driver.topAlert()->message(), c.message);
            EXPECT_EQ(transport->requestsTo(kSave).size(), sent);
            driver.tapAlertButton(0);
        } else {
            EXPECT_EQ(transport->requestsTo(kSave).size(), sent + 1);
            // Ends the stalled save as a failure with empty details, so the next case's onNext can
            // send again.
            editor->netRequestFailed(*editor->runningRequest(), {});
        }
    }
}

TEST_F(ShopEditorTest, SaveWithoutPictureSendsTheStoredLogoAndUpdatesTheSession)
{
    transport->setReply(kSave, ScriptedReply::text(kSaved));
    openEditor();
    // Choosing not to show the phone empties the number field; the save then sends isShowPhoneNo 0
    // and the session store keeps 0.
    editor->btnIsShowNum(EditShopViewController::kShowPhoneNoAreaTag);
    EXPECT_EQ(editor->fourTextField->text(), "");
    editor->onNext();
    driver.drain();
    ASSERT_EQ(transport->requestsTo(kSave).size(), 1u);
    EXPECT_TRUE(transport->requestsTo(kUpload).empty());
    auto save = transport->requestsTo(kSave).at(0);
    // The five common fields come first, then the token and the store's fields, with storeLogo
    // last.
    EXPECT_EQ(save.fieldNames(),
        (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token", "storeName", "weixinNum",
            "otherContacts", "isShowPhoneNo", "themeId", "storeLogo" }));
    EXPECT_EQ(save.field("storeName"), "小贝的店");
    EXPECT_EQ(save.field("isShowPhoneNo"), "0");
    EXPECT_EQ(save.field("themeId"), "");
    // No picture was picked and no upload went out, so storeLogo is the logo already held in the
    // session store.
    EXPECT_EQ(save.field("storeLogo"), "http://img.example/logo.png");

    auto& store = UserSqlList::shareUserSqlList();
    EXPECT_EQ(store.m_isShowPhoneNo, "0");
    EXPECT_EQ(store.m_storeName, Value("小贝的新店"));
    EXPECT_EQ(store.m_weNumber, Value("xb2"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("is_save_successed"), "1");
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->title(), "提示");
    EXPECT_EQ(driver.topAlert()->message(), "保存成功");
    // getStore runs only after the alert's button is tapped and the queue drained.
    EXPECT_EQ(listener->calls, 0);
    driver.tapAlertButton(0);
    driver.drain();
    EXPECT_EQ(listener->calls, 1);
}

TEST_F(ShopEditorTest, APictureIsUploadedAs72PixelJpegFirstAndOnlyOnce)
{
    openEditor();
    pickPicture();
    // Picking writes the scaled picture to a file at once, before any save.
    const auto path = editor->m_filePath;
    ASSERT_FALSE(path.empty());
    auto bytes = files::readFile(path);
    ASSERT_TRUE(bytes);
    auto logo = Image::fromData(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->pixelWidth(), 72);
    EXPECT_EQ(logo->pixelHeight(), 72);

    // A refused upload says why and keeps the picture waiting.
    transport->setReply(kUpload, ScriptedReply::text(R"({"status":0,"Message":"文件太大"})"));
    editor->onNext();
    driver.drain();
    EXPECT_EQ(driver.topAlert()->message(), "文件太大");
    driver.tapAlertButton(0);
    // A refused upload keeps the file path, so the next onNext uploads the same file again.
    EXPECT_EQ(editor->m_filePath, path);
    EXPECT_TRUE(transport->requestsTo(kSave).empty());

    // Now the upload is accepted but the save is refused, which shows that the uploaded path
    // outlasts a failed save.
    transport->setReply(kUpload, ScriptedReply::text(R"({"status":1,"path":"/upload/201512/a1.jpg"})"));
    transport->setReply(kSave, ScriptedReply::text(R"({"ResultCode":2001,"Message":"店名已存在"})"));
    editor->onNext();
    driver.drain();
    auto upload = transport->requestsTo(kUpload).back();
    EXPECT_EQ(upload.field("category"), "avatar");
    EXPECT_EQ(upload.field("from"), "IOS");
    ASSERT_EQ(upload.request.files.size(), 1u);
    EXPECT_EQ(upload.request.files[0].fieldName, "filedata");
    // The save sends the path from the upload reply as storeLogo.
    EXPECT_EQ(transport->requestsTo(kSave).back().field("storeLogo"), "/upload/201512/a1.jpg");
    // The local file is gone after the accepted upload, although the save that followed was
    // refused.
    EXPECT_FALSE(files::exists(path));
    EXPECT_EQ(driver.topAlert()->message(), "店名已存在");
    driver.tapAlertButton(0);

    // The next save sends the uploaded path without uploading again.
    editor->onNext();
    driver.drain();
    // Two uploads in all, the refused one and the accepted one; this third onNext sent only a
    // save.
    EXPECT_EQ(transport->requestsTo(kUpload).size(), 2u);
    EXPECT_EQ(transport->requestsTo(kSave).size(), 2u);
    EXPECT_EQ(transport->requestsTo(kSave).back().field("storeLogo"), "/upload/201512/a1.jpg");
}

TEST_F(ShopEditorTest, PictureSourcesFollowTheCamera)
{
    struct Case {
        bool camera;
        int button;   // 0 album, 1 camera, 2 cancel
        std::optional<ImagePickerSourceType> opened;
    };
    const Case cases[] = {
        { true, 0, ImagePickerSourceType::PhotoLibrary },
        { true, 1, ImagePickerSourceType::Camera },
        { false, 0, ImagePickerSourceType::SavedPhotosAlbum },
        { false, 1, ImagePickerSourceType::SavedPhotosAlbum },
        { false, 2, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        PhotoLibrary::shared().setCameraAvailable(c.camera);
        openEditor();
        editor->changeImageView();
        auto sheet = driver.sheets().back();
        EXPECT_EQ(sheet->title(), "请选择图片来源");
        // Buttons 0 and 1 count from the sheet's first other button; case 2 taps its cancel button
        // instead.
        int index = c.button == 2 ? sheet->cancelButtonIndex() : sheet->firstOtherButtonIndex() + c.button;
        driver.tapSheetButton(index);
        driver.drain();
        // The presented picker is looked for only after a drain and one second of driver time.
        driver.advance(1);
        auto picker = std::dynamic_pointer_cast<ImagePickerController>(driver.presentedPage());
        if (c.opened) {
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->sourceType, *c.opened);
            EXPECT_TRUE(picker->allowsEditing);
        } else {
            EXPECT_FALSE(picker);
        }
        // Each case drops the window's root and the editor, so the next case opens a new page with
        // its own camera setting.
        window->setRootViewController(nullptr);
        editor.reset();
        driver.drain();
    }
}

TEST_F(ShopEditorTest, InvitationCodeIsCopiedOnlyOnTheFirstTap)
{
    openEditor();
    editor->openCopyInfo();
    EXPECT_EQ(Pasteboard::general().string(), "1001");
    EXPECT_EQ(driver.topAlert()->message(), "复制成功!");
    driver.tapAlertButton(0);
    // Putting other text on the pasteboard shows that the second tap neither copies nor alerts.
    Pasteboard::general().setString("other");
    editor->openCopyInfo();
    EXPECT_EQ(Pasteboard::general().string(), "other");
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(ShopEditorTest, ShowPhoneChoiceFillsOrEmptiesTheNumber)
{
    openEditor();
    // The number shown is the USER default set in SetUp.
    EXPECT_EQ(editor->fourTextField->text(), "13800138000");
    editor->btnIsShowNum(EditShopViewController::kShowPhoneNoAreaTag);
    EXPECT_EQ(editor->fourTextField->text(), "");
    // Choosing to show it again refills the field from the USER default.
    editor->btnIsShowNum(EditShopViewController::kShowPhoneYesAreaTag);
    EXPECT_EQ(editor->fourTextField->text(), "13800138000");
}

TEST_F(ShopEditorTest, AcceptedSaveWithoutDictionaryKeepsTheStoreTexts)
{
    // Data is an empty string rather than a dictionary, so the reply holds no store texts to copy.
    transport->setReply(kSave, ScriptedReply::text(R"({"ResultCode":1000,"Message":"保存成功","Data":""})"));
    UserSqlList::shareUserSqlList().m_storeName = "旧名字";
    openEditor();
    editor->onNext();
    driver.drain();
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_storeName, Value("旧名字"));
    // The name keeps its old value and m_isShowPhoneNo stays at the seeded 1, yet the success
    // alert still shows.
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_isShowPhoneNo, "1");
    EXPECT_EQ(driver.topAlert()->message(), "保存成功");
}

TEST_F(ShopEditorTest, BadSaveRepliesLeaveThePageReadyForAnotherSave)
{
    // Each case from badReplies opens a fresh editor, sends a failing save, then checks that the
    // same page can still save.
    for (auto& bad : badReplies()) {
        SCOPED_TRACE(bad.name);
        openEditor();
        listener->calls = 0;
        // Records notifications before the save, so postedNotificationNames can be checked for
        // GETSESSION afterwards.
        driver.recordNotifications();
        transport->setReply(kSave, bad.reply);
        editor->onNext();
        driver.drain();
        // Thirty-one seconds of driver time lets any stalled reply in the list run past its wait
        // before the checks.
        driver.advance(31);
        driver.drain();
        const auto posted = driver.postedNotificationNames();
        // Only session-expiry replies are required to post GETSESSION; the others are not checked
        // for it.
        if (bad.sessionExpired) {
            EXPECT_NE(std::find(posted.begin(), posted.end(), "GETSESSION"), posted.end());
        }
        EXPECT_EQ(listener->calls, 0);
        while (driver.topAlert())
            driver.tapAlertButton(0);
        // The same editor then saves with the good reply and shows success, so the failure did not
        // leave it unable to save.
        transport->setReply(kSave, ScriptedReply::text(kSaved));
        editor->onNext();
        driver.drain();
        EXPECT_EQ(driver.topAlert()->message(), "保存成功");
        driver.tapAlertButton(0);
        window->setRootViewController(nullptr);
        editor.reset();
        driver.drain();
    }
}

}
