/*
 * Tests the share sheet raised by the user-list singleton. shareData lays a dimmed backdrop and a
 * sheet of target pictures over the page's navigation view; a tap on a picture hands the content
 * to the share kit by one of three routes, and the kit's completion decides the alert and whether
 * the sheet closes. The kit, the text-message composer and the system log are checked through
 * their recorded calls and lines, and the singleton's m_blackBG, m_sheetView and m_shareVC fields
 * are read directly. A second share replaces the sheet, and the page is held only weakly.
 */
#include "core/MySheetView.h"
#include "core/PreviewViewController.h"
#include "core/UserSqlList.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/image_view.h"
#include "platform/ui/message_compose_view_controller.h"
#include "platform/ui/screen.h"
#include "platform/vendors/share_kit.h"
#include "support/page_test.h"
#include "web_page_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

// Shorthands for the two singletons the tests drive.
UserSqlList& store() { return UserSqlList::shareUserSqlList(); }
ShareKit& kit() { return ShareKit::shared(); }

// A shop share, not a product: "isProudct" is false, under that key as spelled. It carries text, a
// picture address and a plain link.
Value shopShare()
{
    return Value::object({ { "content", "亲，我的店铺链接为：http://shop.example/s/1" },
        { "defaultcontent", "默认文字" }, { "image", "http://img.example/logo.png" }, { "title", "欢迎光临小贝的店的微店!" },
        { "url", "http://shop.example/s/1" }, { "description", "描述" }, { "isProudct", false }, { "rebates", "0" },
        { "productId", "0" } });
}

class ShareSheetTest : public test_support::PageTest {
protected:
    // Each test starts with a plain page shown inside the fixture's navigation controller, whose
    // view the sheet attaches to.
    void SetUp() override
    {
        PageTest::SetUp();
        page = std::make_shared<xBaseViewController>();
        show(page);
    }

    // Advances 0.2 s, the sheet's slide-in, so the sheet stands in place before any tap.
    void share(const Value& dict)
    {
        store().shareData(dict, page);
        driver.advance(0.2);
    }

    // Pictures are tagged kFirstPictureTag + index, so index 0 to 9 picks one target; the tap must
    // land on a view before the queue is drained.
    void tapTarget(int index)
    {
        auto picture = store().m_sheetView->viewWithTag(MySheetView::kFirstPictureTag + index);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(driver.tap(*picture).hitView);
        driver.drain();
    }

    std::shared_ptr<xBaseViewController> page;
};

}

TEST_F(ShareSheetTest, SheetSlidesUpOverADimmedScreenAndASecondShareReplacesIt)
{
    store().shareData(shopShare(), page);
    auto dim = store().m_blackBG;
    auto sheet = store().m_sheetView;
    ASSERT_TRUE(dim && sheet);
    // The backdrop covers the whole 320 by 568 navigation view in black at alpha 0.8.
    EXPECT_EQ(dim->superview(), page->navigationController()->view());
    EXPECT_EQ(dim->frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(dim->backgroundColor(), Color::black());
    EXPECT_DOUBLE_EQ(dim->alpha(), 0.8);
    EXPECT_EQ(sheet->frame(), Rect(0, 0, 320, 568));   // the model value; it slides in over 0.2 s
    // The sheet adds "?isshared=ios" to the link; a link that already has a query gets
    // "&isshared=ios" instead.
    EXPECT_EQ(sheet->m_url, "http://shop.example/s/1?isshared=ios");
    EXPECT_EQ(sheet->m_title, "欢迎光临小贝的店的微店!");
    EXPECT_FALSE(sheet->m_isShareProduct);

    // A second share while the first sheet is up leaves one sheet and takes the old backdrop off
    // the screen.
    auto product = shopShare();
    product.set("url", "http://m.example/p?id=7");
    product.set("isProudct", true);
    share(product);
    EXPECT_EQ(driver.viewsOfType<MySheetView>().size(), 1u);
    EXPECT_FALSE(dim->superview());
    EXPECT_EQ(store().m_sheetView->m_url, "http://m.example/p?id=7&isshared=ios");
    EXPECT_TRUE(store().m_sheetView->m_isShareProduct);
}

TEST_F(ShareSheetTest, EachPlatformGetsItsTextsPictureAndLink)
{
    struct Case {
        int index;
        SharePlatform platform;
        ShareRoute route;
        bool product;
        const char* content;   // also the default content and the description unless "dictionary texts"
        bool dictionaryTexts;
    };
    // Shop-text targets get the title followed by the content; product shares add the tagged link
    // after that; the index-7 target gets the content and tagged link without the title.
    // Dictionary-text targets pass content, default content and description as given.
    const char* link = "http://shop.example/s/1?isshared=ios";
    std::string shopText = "欢迎光临小贝的店的微店!亲，我的店铺链接为：http://shop.example/s/1";
    std::string productText = shopText + link;
    std::string yixinText = std::string("亲，我的店铺链接为：http://shop.example/s/1") + link;
    std::vector<Case> cases {
        { 0, SharePlatform::SinaWeibo, ShareRoute::Client, false, shopText.c_str(), false },
        { 2, SharePlatform::TencentWeibo, ShareRoute::EditView, false, shopText.c_str(), false },
        { 3, SharePlatform::Renren, ShareRoute::EditView, true, productText.c_str(), false },
        { 6, SharePlatform::Douban, ShareRoute::EditView, true, productText.c_str(), false },
        { 7, SharePlatform::YiXin, ShareRoute::Direct, false, yixinText.c_str(), false },
        { 1, SharePlatform::WeChatSession, ShareRoute::Direct, true, "", true },
        { 4, SharePlatform::QQ, ShareRoute::Direct, false, "", true },
        { 5, SharePlatform::QZone, ShareRoute::Direct, false, "", true },
        { 9, SharePlatform::WeChatTimeline, ShareRoute::Direct, false, "", true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto dict = shopShare();
        dict.set("isProudct", c.product);
        share(dict);
        auto before = kit().shareCalls().size();
        tapTarget(c.index);
        // On the edit-view route the kit's call is only recorded once the send button of its
        // compose page is tapped.
        if (c.route == ShareRoute::EditView) {
            // The user sends the kit's edit view as it stands.
            ASSERT_TRUE(driver.tapTag(ComposePage::kSendButtonTag).hitView);
            driver.drain();
            driver.advance(ViewController::transitionDuration);
        }
        ASSERT_EQ(kit().shareCalls().size(), before + 1);
        const auto& call = kit().shareCalls().back();
        EXPECT_EQ(call.platform, c.platform);
        EXPECT_EQ(call.route, c.route);
        if (c.dictionaryTexts) {
            EXPECT_EQ(call.content.content, "亲，我的店铺链接为：http://shop.example/s/1");
            EXPECT_EQ(call.content.defaultContent, "默认文字");
            EXPECT_EQ(call.content.description, "描述");
        } else {
            EXPECT_EQ(call.content.content, c.content);
            EXPECT_EQ(call.content.defaultContent, c.content);
            EXPECT_EQ(call.content.description, c.content);
        }
        EXPECT_EQ(call.content.title, "欢迎光临小贝的店的微店!");
        EXPECT_EQ(call.content.url, link);
        EXPECT_EQ(call.content.mediaType, ShareMediaType::News);
        EXPECT_EQ(call.content.image.url, "http://img.example/logo.png");
        if (c.route == ShareRoute::EditView) {
            EXPECT_EQ(call.options.title, "内容分享");
            // Only the index-3 target asks for the kit's default options.
            EXPECT_EQ(call.options.defaultOptions, c.platform == SharePlatform::Renren);
        }
        // Each share is cancelled so the next row starts with no pending call.
        kit().completeOldestShare(ShareState::Cancel);
        driver.drain();
    }
}

TEST_F(ShareSheetTest, WithoutAPictureAddressTheAppPictureGoes)
{
    // An empty, a bare file name and a non-http picture value all give way to the app picture: no
    // address, and PNG bytes with 'P' at index 1 as in the PNG signature.
    for (const char* image : { "", "icon.png", "javascript:alert(1)" }) {
        SCOPED_TRACE(image);
        auto dict = shopShare();
        if (*image)
            dict.set("image", image);
        else
            dict = Value::object({ { "title", "t" }, { "content", "c" }, { "url", "http://a.example/" } });
        share(dict);
        tapTarget(1);
        const auto& picture = kit().shareCalls().back().content.image;
        EXPECT_TRUE(picture.url.empty());
        ASSERT_GE(picture.pngData.size(), 8u);
        EXPECT_EQ(picture.pngData[1], 'P');
        kit().completeOldestShare(ShareState::Cancel);
    }
}

TEST_F(ShareSheetTest, SuccessClosesTheSheetFailureKeepsItOtherStatesDoNothing)
{
    struct Case {
        int index;
        ShareState state;
        const char* alert;   // "" : none
        bool closes;
    };
    for (auto c : std::initializer_list<Case> {
             { 0, ShareState::Success, "分享到新浪微博成功！", true },
             { 4, ShareState::Success, "分享到QQ成功！", true },
             { 7, ShareState::Success, "分享到易信成功！", true },
             { 1, ShareState::Success, "分享到微信好友成功！", true },
             { 9, ShareState::Success, "分享到微信朋友圈成功！", true },
             { 5, ShareState::Success, "分享到QQ空间成功！", true },
             { 0, ShareState::Fail, "网络不太给力,请稍后重试～", false },
             { 1, ShareState::Fail, "网络不太给力,请稍后重试～", false },
             { 1, ShareState::Cancel, "", false },
             { 4, ShareState::Begin, "", false },
         }) {
        SCOPED_TRACE(testing::Message() << c.index << " " << static_cast<int>(c.state));
        share(shopShare());
        auto sheet = store().m_sheetView;
        auto dim = store().m_blackBG;
        SystemLog::shared().startCapture();
        tapTarget(c.index);
        // The picture takes the tap; the sheet stays up while the share runs.
        driver.advance(0.2);
        // y 0 and a shown backdrop mean the tap itself did not close the sheet.
        EXPECT_EQ(sheet->frame().y, 0);
        EXPECT_FALSE(dim->isHidden());
        // Success shows a target-specific message and closes sheet and backdrop; failure shows the
        // shared retry message and keeps both; cancel and begin show nothing and keep both.
        kit().completeOldestShare(c.state, { 42, "" });
        driver.drain();
        if (*c.alert) {
            ASSERT_EQ(driver.alerts().size(), 1u);
            EXPECT_EQ(driver.topAlert()->message(), c.alert);
        } else {
            EXPECT_TRUE(driver.alerts().empty());
        }
        EXPECT_EQ(sheet->superview() == nullptr, c.closes);
        EXPECT_EQ(dim->superview() == nullptr, c.closes);
        // Only targets 1, 5 and 9 log a line carrying the 42 passed with the completion, whatever
        // the state.
        bool direct = c.index == 1 || c.index == 5 || c.index == 9;
        auto lines = SystemLog::shared().captured();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "aaa---42"), direct ? 1 : 0);
        SystemLog::shared().stopCapture();
        // Clears alerts and cancels every pending share; completeOldestShare returns false once
        // none remain, which ends the loop.
        AlertView::resetForTests();
        while (kit().completeOldestShare(ShareState::Cancel)) { }
    }
}

TEST_F(ShareSheetTest, MissingClientAppsShareNothing)
{
    share(shopShare());
    // Switching the QQ installed check off after the sheet is up is enough: the tap shows an alert
    // instead of sharing.
    kit().setQQInstalled(false);
    tapTarget(4);
    EXPECT_EQ(driver.topAlert()->title(), "warning");
    EXPECT_EQ(driver.topAlert()->message(), "QQ is not installed");
    EXPECT_EQ(driver.topAlert()->buttonTitleAtIndex(0), "ok");
    AlertView::resetForTests();

    kit().setQQInstalled(true);
    // Installed but without API support gives a different message.
    kit().setQQSupportApi(false);
    tapTarget(4);
    EXPECT_EQ(driver.topAlert()->message(), "Open API is not supported by current QQ");
    AlertView::resetForTests();

    kit().setYiXinInstalled(false);
    tapTarget(7);
    EXPECT_EQ(driver.topAlert()->message(), "请先安装易信客户端,伦家在这里等你哦gong~");
    // No share call was recorded across all three refused taps.
    EXPECT_TRUE(kit().shareCalls().empty());
}

TEST_F(ShareSheetTest, TextMessageCarriesTheAddressAsGivenAndClosesOnlyWhenSent)
{
    // Only Sent closes the sheet; each result logs exactly one matching line.
    for (auto [result, closes, line] : { std::tuple { MessageComposeResult::Sent, true, "Message sent" },
             std::tuple { MessageComposeResult::Cancelled, false, "Message cancelled" },
             std::tuple { MessageComposeResult::Failed, false, "Message failed" } }) {
        SCOPED_TRACE(line);
        share(shopShare());
        auto sheet = store().m_sheetView;
        SystemLog::shared().startCapture();
        tapTarget(8);
        driver.advance(ViewController::transitionDuration);
        auto composer = std::dynamic_pointer_cast<MessageComposeViewController>(driver.presentedPage());
        ASSERT_TRUE(composer);
        // The composer is presented from the navigation controller, not from the page.
        EXPECT_EQ(composer->presentingViewController(), page->navigationController());
        // The body is the title, the content and the link as given, without the isshared tag.
        EXPECT_EQ(composer->body, "欢迎光临小贝的店的微店!亲，我的店铺链接为：http://shop.example/s/1http://shop.example/s/1");
        composer->finish(result);
        driver.drain();
        driver.advance(ViewController::transitionDuration);
        EXPECT_FALSE(driver.presentedPage());
        EXPECT_EQ(sheet->superview() == nullptr, closes);
        auto lines = SystemLog::shared().captured();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
        SystemLog::shared().stopCapture();
    }

    // When text messages cannot be sent, tapping target 8 presents nothing.
    MessageComposeViewController::setCanSendText(false);
    share(shopShare());
    tapTarget(8);
    driver.advance(ViewController::transitionDuration);
    EXPECT_FALSE(driver.presentedPage());
}

TEST_F(ShareSheetTest, TargetsStandInAGridScaledForTheScreen)
{
    // s is the screen width over 320 (375 / 320 = 1.171875) and top is 197 on a 480-high screen,
    // 217 otherwise. Picture i sits at x = (42 + 85 * (i % 3)) * s, y = (top + 95 * (i / 3)) * s;
    // for i = 4 on 375 by 667 that is 148.828125, 365.625.
    for (auto [screen, s, top] : { std::tuple { Size { 320, 480 }, 1.0, 197.0 }, std::tuple { Size { 320, 568 }, 1.0, 217.0 },
             std::tuple { Size { 375, 667 }, 1.171875, 217.0 } }) {
        SCOPED_TRACE(screen.height);
        startScreen(screen);
        page = std::make_shared<xBaseViewController>();
        show(page);
        share(shopShare());
        auto sheet = store().m_sheetView;
        for (int i = 0; i < 9; ++i) {
            auto picture = sheet->viewWithTag(MySheetView::kFirstPictureTag + i);
            EXPECT_NEAR(picture->frame().x, (42 + 85 * (i % 3)) * s, 1e-4);
            EXPECT_NEAR(picture->frame().y, (top + 95 * (i / 3)) * s, 1e-4);
            EXPECT_NEAR(picture->frame().width, 65 * s, 1e-4);
        }
        // The tenth picture stands alone in the centre column at x 127 * s, above the grid at 102
        // or 122 * s.
        auto last = sheet->viewWithTag(MySheetView::kFirstPictureTag + 9);
        EXPECT_NEAR(last->frame().x, 127 * s, 1e-4);
        EXPECT_NEAR(last->frame().y, (screen.height < 568 ? 102 : 122) * s, 1e-4);
        EXPECT_EQ(driver.viewsWithText("朋友圈").size(), 1u);
    }
}

TEST_F(ShareSheetTest, TapOutsideThePicturesSlidesTheSheetAway)
{
    share(shopShare());
    auto sheet = store().m_sheetView;
    // The point 160,40 is outside every picture; the sheet slides to y 568, the screen's bottom,
    // and the backdrop hides, but the sheet stays attached and nothing is shared.
    ASSERT_TRUE(driver.tapPoint({ 160, 40 }).hitView);
    driver.advance(0.2);
    EXPECT_EQ(sheet->frame().y, 568);
    EXPECT_TRUE(store().m_blackBG->isHidden());
    EXPECT_EQ(sheet->superview(), page->navigationController()->view());
    EXPECT_TRUE(kit().shareCalls().empty());
}

TEST_F(ShareSheetTest, SheetHoldsItsPageWeakly)
{
    share(shopShare());
    // Replacing the root and dropping the test's own reference must free the page, showing that
    // neither the sheet nor the singleton keeps it alive.
    std::weak_ptr<xBaseViewController> weak = page;
    window->setRootViewController(std::make_shared<xBaseViewController>());
    page.reset();
    driver.drain();
    EXPECT_TRUE(weak.expired());
    // With the page gone the text message has no one to present it.
    store().openMessageView();
    EXPECT_FALSE(driver.presentedPage());
}

// Uses the web-page fixture so the preview page can be opened as a web page.
class WebPageShareTest : public test_support::WebPageTest {};

TEST_F(WebPageShareTest, ShareButtonOfTheWebPageOpensTheSheet)
{
    auto web = std::make_shared<PreviewViewController>();
    web->discountUrl = "https://m.example.com/act/1";
    web->m_shareUrl = "https://m.example.com/act/1";
    web->m_activityName = "年货节";
    open(web);
    // onShare records the page in m_shareVC and raises the sheet with the share link tagged.
    web->onShare();
    EXPECT_EQ(store().m_shareVC.lock(), web);
    ASSERT_TRUE(store().m_sheetView);
    EXPECT_EQ(store().m_sheetView->m_url, "https://m.example.com/act/1?isshared=ios");
    // Its picture is a resource name, not an address: the app picture goes.
    store().m_sheetView->goShareByIndex(1);
    // The app picture's PNG bytes are sent instead of a picture address.
    EXPECT_FALSE(ShareKit::shared().shareCalls().back().content.image.pngData.empty());
}

TEST_F(ShareSheetTest, RendersTheTargetsOverTheDimmedPage)
{
    startScreen({ 375, 667 });
    page = std::make_shared<xBaseViewController>();
    show(page);
    page->setTitleName("分享测试");
    share(shopShare());
    // The image is written two directories above the running executable, found through
    // /proc/self/exe.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    auto path = (exe.parent_path().parent_path() / "share-sheet-375x667.png").string();
    ASSERT_TRUE(driver.writePng(path)) << path;
    // Every label is on screen, under its picture.
    for (auto& target : MySheetView::kTargets) {
        auto label = driver.viewWithText(target.label);
        ASSERT_TRUE(label) << target.label;
        EXPECT_TRUE(TestDriver::isVisible(*label));
    }
}
