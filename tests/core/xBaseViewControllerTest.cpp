#include "core/BackArrow.h"
#include "core/UIHelpers.h"
#include "core/xBaseViewController.h"
#include "platform/ui/button.h"
#include "platform/foundation/files.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"
#include "support/page_test.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

// A page as the app's pages use the base: its own title and, when asked, its own back action; the
// protected helpers are opened up for the tests.
class SamplePage : public xBaseViewController {
public:
    std::string className() const override { return "SamplePage"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("我的页面");
    }

    void clickBackBtnDown() override
    {
        ++backActions;
        if (!replacesBack)
            xBaseViewController::clickBackBtnDown();
    }

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override
    {
        requestEnded(request);
        replies.push_back({ request.tag, text });
    }

    using xBaseViewController::acceptReply;
    using xBaseViewController::endedReply;
    using xBaseViewController::callAfter;
    using xBaseViewController::observe;
    using xBaseViewController::scheduleTimer;
    using xBaseViewController::startRequest;

    int backActions { 0 };
    bool replacesBack { false };
    std::vector<std::pair<std::int64_t, std::string>> replies;
};

// Where the renders go: the build folder (the tests run from <build>/tests).
std::string renderPath(const std::string& name)
{
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / name).string();
}

class BasePageTest : public test_support::PageTest {
protected:
    // A navigation stack with its bar hidden, as the app builds them, showing `pages` bottom first.
    std::shared_ptr<NavigationController> showStack(std::vector<std::shared_ptr<ViewController>> pages)
    {
        auto nav = NavigationController::create(pages.front());
        nav->setNavigationBarHidden(true, false);
        window->setRootViewController(nav);
        for (size_t i = 1; i < pages.size(); ++i)
            nav->pushViewController(pages[i], false);
        return nav;
    }

    static Rect frame(const std::shared_ptr<View>& view) { return TestDriver::frameInWindow(*view); }
};

// The views of the title bar that carry no tag, found by what they are.
struct TitleBarParts {
    std::shared_ptr<View> accentLine;
    std::shared_ptr<ImageView> arrow;
    std::shared_ptr<Button> backButton;
};

TitleBarParts partsOf(xBaseViewController& page)
{
    TitleBarParts parts;
    for (auto& view : page.titleBar()->subviews()) {
        if (auto button = std::dynamic_pointer_cast<Button>(view))
            parts.backButton = button;
        else if (auto image = std::dynamic_pointer_cast<ImageView>(view))
            parts.arrow = image;
        else if (!std::dynamic_pointer_cast<Label>(view))
            parts.accentLine = view;
    }
    return parts;
}

}

TEST_F(BasePageTest, TitleBarFramesFollowTheScreenAndTheSystemVersion)
{
    struct Case {
        Size screen;
        const char* version;
        double barY;
        double stripHeight; // 0: no status strip
    };
    for (auto& c : std::initializer_list<Case> {
             { { 320, 480 }, "7.0", 20, 20 },
             { { 320, 568 }, "8.1", 20, 20 },
             { { 375, 667 }, "7.1", 20, 23.4375 },
             { { 414, 736 }, "9.0", 20, 25.875 },
             { { 320, 480 }, "6.1", 0, 0 },
         }) {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height << " on " << c.version);
        startScreen(c.screen);
        Device::current().setSystemVersion(c.version);
        auto page = std::make_shared<SamplePage>();
        showStack({ page });
        double w = c.screen.width;

        EXPECT_EQ(page->view()->backgroundColor(), colorFromHexString("f4f4f4"));

        auto bar = driver.viewWithTag(300);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar, page->titleBar());
        EXPECT_EQ(frame(bar), (Rect { 0, c.barY, w, 44 }));
        EXPECT_EQ(bar->backgroundColor(), Color::white());
        EXPECT_TRUE(bar->isUserInteractionEnabled());
        EXPECT_EQ(bar->superview(), page->view());

        auto strip = driver.viewWithTag(299);
        if (c.stripHeight == 0) {
            EXPECT_FALSE(strip);
        } else {
            ASSERT_TRUE(strip);
            EXPECT_EQ(frame(strip), (Rect { 0, 0, w, c.stripHeight }));
            EXPECT_EQ(strip->backgroundColor(), Color::white());
        }

        auto title = std::dynamic_pointer_cast<Label>(driver.viewWithTag(298));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->superview(), bar);
        EXPECT_EQ(title->frame(), (Rect { 0, 12, w, 16 }));
        EXPECT_EQ(title->font(), Font::systemFont(15));
        EXPECT_EQ(title->textColor(), Color::black());
        EXPECT_EQ(title->textAlignment(), TextAlignment::Center);
        EXPECT_EQ(title->text(), "我的页面");

        auto parts = partsOf(*page);
        ASSERT_TRUE(parts.accentLine && parts.arrow && parts.backButton);
        EXPECT_EQ(parts.accentLine->frame(), (Rect { 0, 43.5, w, 0.5 }));
        EXPECT_EQ(parts.accentLine->backgroundColor(), colorFromHexString("f02896"));
        EXPECT_EQ(parts.arrow->frame(), (Rect { 15, 11, 22, 22 }));
        ASSERT_TRUE(parts.arrow->image());
        EXPECT_FALSE(parts.arrow->image()->isPlaceholder());
        EXPECT_EQ(parts.arrow->image()->size(), (Size { 22, 22 }));
        EXPECT_EQ(parts.backButton->frame(), (Rect { 0, 0, 100, 44 }));
        // The button lies over the arrow, so a tap on the arrow reaches it.
        EXPECT_EQ(window->hitTest(TestDriver::frameInWindow(*parts.arrow).center()), parts.backButton);
    }
}

TEST_F(BasePageTest, LongTitlesStayBetweenTheBarsButtonsAndEndWithAnEllipsis)
{
    startScreen({ 375, 667 });
    auto page = std::make_shared<SamplePage>();
    showStack({ page });
    auto bar = page->titleBar();
    // A page's own button at the right, and a wider clear tap area around it that draws nothing.
    auto button = std::make_shared<Button>(Rect { 290, 5, 70, 26 });
    button->setTitle("运费说明");
    bar->addSubview(button);
    bar->addSubview(std::make_shared<Button>(Rect { 240, 0, 135, 44 }));
    auto title = page->titleLabel();

    struct Case {
        std::string text;
        bool truncated;
    };
    for (const Case& c : { Case { "我的页面", false },
             Case { "双十一全场包邮限时秒杀第二件半价满三百减五十特惠活动专场", true } }) {
        SCOPED_TRACE(c.text);
        page->setTitleName(c.text);
        bar->layoutIfNeeded();
        title->displayIfNeeded();
        // The label keeps its frame across the bar; its text keeps clear of the arrow and the button, the
        // same space off both sides.
        EXPECT_EQ(title->frame(), (Rect { 0, 12, 375, 16 }));
        ASSERT_EQ(title->drawing().count(DrawOp::Kind::Text), 1u);
        const DrawOp& op = title->drawing().ops()[0];
        EXPECT_GE(op.rect.x, 15 + 22);
        EXPECT_LE(op.rect.maxX(), 290);
        EXPECT_NEAR(op.rect.midX(), 375 / 2.0, 1e-9);
        TextLayout shown = TextMeasure::layout(op.text, op.textOptions);
        ASSERT_EQ(shown.lines.size(), 1u);
        EXPECT_EQ(shown.lines[0].truncated, c.truncated);
        EXPECT_LE(shown.size.width, op.rect.width + 1e-6);
    }
}

TEST_F(BasePageTest, TitleIsSetOnTheLabelOnlyAndLoadsTheView)
{
    auto page = std::make_shared<xBaseViewController>();
    EXPECT_FALSE(page->isViewLoaded());
    EXPECT_FALSE(page->titleBar());
    page->setTitleName("修改密码");
    EXPECT_TRUE(page->isViewLoaded());
    EXPECT_EQ(page->titleLabel()->text(), "修改密码");
    // The page's own title (the one a navigation bar would show) is not touched.
    EXPECT_EQ(page->title(), "");
    page->setTitleName("");
    EXPECT_EQ(page->titleLabel()->text(), "");
}

TEST_F(BasePageTest, BackArrowPopsThePageAndAReplacedActionRunsInstead)
{
    auto root = std::make_shared<SamplePage>();
    auto page = std::make_shared<SamplePage>();
    auto nav = showStack({ root, page });
    ASSERT_EQ(driver.topPage(), page);

    // The back button reaches 100 points into the bar; a tap at its right end still goes back.
    Rect bar = frame(page->titleBar());
    EXPECT_EQ(driver.tapPoint({ 95, bar.y + 40 }).hitView, partsOf(*page).backButton);
    EXPECT_EQ(page->backActions, 1);
    driver.advance(ViewController::transitionDuration);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>> { root }));

    // On the root there is nothing to pop.
    driver.tap(*partsOf(*root).arrow);
    EXPECT_EQ(root->backActions, 1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    auto replacing = std::make_shared<SamplePage>();
    replacing->replacesBack = true;
    nav->pushViewController(replacing, false);
    driver.tap(*partsOf(*replacing).arrow);
    EXPECT_EQ(replacing->backActions, 1);
    EXPECT_EQ(driver.topPage(), replacing);
}

TEST_F(BasePageTest, EscapeRunsTheBackActionOfThePageOnScreen)
{
    auto root = std::make_shared<SamplePage>();
    auto page = std::make_shared<SamplePage>();
    auto nav = showStack({ root, page });

    EXPECT_TRUE(goBackFromTopPage());
    EXPECT_EQ(page->backActions, 1);
    EXPECT_EQ(root->backActions, 0);
    driver.advance(ViewController::transitionDuration);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>> { root }));

    // Whatever the page lays over its title bar, Escape runs the back action itself.
    auto covered = std::make_shared<SamplePage>();
    nav->pushViewController(covered, false);
    covered->view()->addSubview(std::make_shared<View>(covered->view()->bounds()));
    EXPECT_TRUE(goBackFromTopPage());
    EXPECT_EQ(covered->backActions, 1);
    driver.advance(ViewController::transitionDuration);
    EXPECT_EQ(driver.topPage(), root);

    // A base page whose back arrow is hidden offers no way back.
    auto noArrow = std::make_shared<SamplePage>();
    nav->pushViewController(noArrow, false);
    partsOf(*noArrow).arrow->setHidden(true);
    EXPECT_FALSE(goBackFromTopPage());
    EXPECT_EQ(noArrow->backActions, 0);

    // A page with a bar of its own says what its back action is.
    struct OwnBarPage : ViewController, PageBackAction {
        int backs { 0 };
        void backAction() override { ++backs; }
    };
    auto own = std::make_shared<OwnBarPage>();
    nav->pushViewController(own, false);
    driver.drain();
    EXPECT_TRUE(goBackFromTopPage());
    EXPECT_EQ(own->backs, 1);

    // A page without a title bar has no way back.
    window->setRootViewController(std::make_shared<ViewController>());
    EXPECT_FALSE(goBackFromTopPage());
}

TEST_F(BasePageTest, BackActionOfAPageThatIsNotOnTopPopsNothing)
{
    auto root = std::make_shared<SamplePage>();
    auto below = std::make_shared<SamplePage>();
    auto top = std::make_shared<SamplePage>();
    auto nav = showStack({ root, below, top });

    // A late call (a delayed step of a covered page) must not take another page off the stack.
    below->clickBackBtnDown();
    EXPECT_EQ(nav->viewControllers().size(), 3u);

    // Nor does a page already popped, while its transition still runs.
    nav->popViewControllerAnimated(true);
    top->clickBackBtnDown();
    driver.advance(ViewController::transitionDuration);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>> { root, below }));
}

TEST_F(BasePageTest, ReplyConventions)
{
    auto page = std::make_shared<SamplePage>();
    showStack({ page });
    NotificationCenter::defaultCenter().startRecording();

    struct Case {
        const char* reply;
        bool accepted;
        std::vector<std::string> posted;
        const char* alert; // nullptr: no alert
    };
    for (auto& c : std::initializer_list<Case> {
             { R"({"ResultCode":1000,"Data":{}})", true, {}, nullptr },
             { R"({"ResultCode":"1000","Data":"ok"})", true, {}, nullptr },
             { R"({"ResultCode":1009,"Message":"请重新登录"})", false, { "GETSESSION", "HUD_HIDDEN_NOTIFICATION" }, nullptr },
             { R"({"ResultCode":1002,"Message":"参数错误"})", false, {}, "参数错误" },
             // A refusal without a text to show, or a reply that is not JSON, shows the network text.
             { R"({"ResultCode":7001,"Message":null})", false, {}, kNetworkPoorText },
             { "not json", false, {}, kNetworkPoorText },
         }) {
        SCOPED_TRACE(c.reply);
        NotificationCenter::defaultCenter().startRecording();
        AlertView::resetForTests();
        EXPECT_EQ(page->acceptReply(ServerReply::fromText(c.reply)), c.accepted);
        std::vector<std::string> posted;
        for (auto& n : NotificationCenter::defaultCenter().recorded())
            posted.push_back(n.name);
        EXPECT_EQ(posted, c.posted);
        if (c.alert) {
            ASSERT_EQ(driver.alerts().size(), 1u);
            EXPECT_EQ(driver.topAlert()->message(), c.alert);
            EXPECT_EQ(driver.topAlert()->buttonTitleAtIndex(0), "确定");
        } else {
            EXPECT_TRUE(driver.alerts().empty());
        }
    }
    NotificationCenter::defaultCenter().stopRecording();
}

TEST_F(BasePageTest, OpeningAReplyForgetsTheRequestAndRenewsAnExpiredSessionOnce)
{
    auto page = std::make_shared<SamplePage>();
    showStack({ page });

    const char* expired = R"({"ResultCode":1009,"Message":"请重新登录"})";
    struct Case {
        const char* name;
        const char* reply;
        ReplyOpening how;
        std::int64_t code;
        std::vector<std::string> posted;
    };
    for (auto& c : std::initializer_list<Case> {
             { "accepted", R"({"ResultCode":"1000","Data":"ok"})", {}, 1000, {} },
             { "refused", R"({"ResultCode":1002,"Message":"参数错误"})", {}, 1002, {} },
             { "not JSON", "oops", {}, 0, {} },
             { "expired", expired, {}, 1009, { "GETSESSION", "HUD_HIDDEN_NOTIFICATION" } },
             { "expired, login only", expired, { .hideHudOnExpiry = false }, 1009, { "GETSESSION" } },
             { "accepted, indicator shown", R"({"ResultCode":1000})", { .hideHud = true }, 1000,
                 { "HUD_HIDDEN_NOTIFICATION" } },
             { "expired, indicator shown", expired, { .hideHud = true }, 1009,
                 { "HUD_HIDDEN_NOTIFICATION", "GETSESSION", "HUD_HIDDEN_NOTIFICATION" } },
             { "expired, indicator shown, login only", expired, { .hideHud = true, .hideHudOnExpiry = false }, 1009,
                 { "HUD_HIDDEN_NOTIFICATION", "GETSESSION" } },
         }) {
        SCOPED_TRACE(c.name);
        auto request = page->startRequest(NetWebServiceRequest::requestActionURL("A/B/C", Value::object()), 7);
        NotificationCenter::defaultCenter().startRecording();
        AlertView::resetForTests();
        auto reply = page->endedReply(*request, c.reply, c.how);
        std::vector<std::string> posted;
        for (auto& n : NotificationCenter::defaultCenter().recorded())
            posted.push_back(n.name);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(reply.code, c.code);
        EXPECT_FALSE(page->runningRequest());
        // Refusals are the handler's to show.
        EXPECT_TRUE(driver.alerts().empty());
    }
    NotificationCenter::defaultCenter().stopRecording();
}

TEST_F(BasePageTest, ObserversAndTimersEndWithThePage)
{
    auto page = std::make_shared<SamplePage>();
    int heard = 0;
    int ticks = 0;
    int delayed = 0;
    page->observe("pay_result", [&](const Notification&) { ++heard; });
    auto timer = page->scheduleTimer(1, true, [&](Timer&) { ++ticks; });
    auto call = page->callAfter(5, [&] { ++delayed; });

    NotificationCenter::defaultCenter().post("pay_result");
    driver.advance(2);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ticks, 2);

    page.reset();
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(call->isValid());
    NotificationCenter::defaultCenter().post("pay_result");
    driver.advance(10);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(delayed, 0);
}

TEST_F(BasePageTest, ThePageHearsItsRequestAndDestroyingItCancelsTheRequestSilently)
{
    transport->setReply("StoreServer/Store/GetA", ScriptedReply::text(R"({"ResultCode":1000,"Data":"a"})"));
    transport->setReply("StoreServer/Store/GetB", ScriptedReply::stall());

    auto page = std::make_shared<SamplePage>();
    page->startRequest(NetWebServiceRequest::requestActionURL("StoreServer/Store/GetA", Value::object()), 11);
    driver.drain();
    ASSERT_EQ(page->replies.size(), 1u);
    EXPECT_EQ(page->replies.front().first, 11);
    EXPECT_FALSE(page->runningRequest());

    page->startRequest(NetWebServiceRequest::requestActionURL("StoreServer/Store/GetB", Value::object()), 12);
    auto kept = page->runningRequest();
    ASSERT_TRUE(kept);
    // Under way: sent, and the indicator is on.
    driver.drain();
    EXPECT_EQ(transport->requestCount(), 2u);
    EXPECT_TRUE(Application::shared().isNetworkActivityIndicatorVisible());
    // Cancelling stops the transfer and switches the indicator off; its time-out never arrives.
    page.reset();
    EXPECT_FALSE(Application::shared().isNetworkActivityIndicatorVisible());
    EXPECT_TRUE(kept->delegate().expired());
    EXPECT_TRUE(transport->requests().back().cancelled);
    driver.advance(60);
    EXPECT_FALSE(Application::shared().isNetworkActivityIndicatorVisible());
}

TEST_F(BasePageTest, RendersShowTheTitleBarAccentLineAndBackArrow)
{
    for (Size screen : { Size { 320, 480 }, Size { 414, 736 } }) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        startScreen(screen);
        auto page = std::make_shared<SamplePage>();
        showStack({ page });

        std::string path = renderPath("xBaseViewController-" + std::to_string(static_cast<int>(screen.width)) + "x"
            + std::to_string(static_cast<int>(screen.height)) + ".png");
        ASSERT_TRUE(driver.writePng(path)) << path;
        auto bytes = files::readFile(path);
        ASSERT_TRUE(bytes);
        auto shot = Image::fromPngData(std::vector<uint8_t>(bytes->begin(), bytes->end()), 2);
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->pixelWidth(), static_cast<int>(screen.width * 2));
        ASSERT_EQ(shot->pixelHeight(), static_cast<int>(screen.height * 2));

        auto at = [&](double x, double y) { return shot->pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2)); };
        Color grey = colorFromHexString("f4f4f4");
        Color accent = colorFromHexString("f02896");
        double right = screen.width - 1;
        // White from the top of the screen (status strip) down through the bar.
        EXPECT_TRUE(at(right, 1).nearlyEquals(Color::white(), 0.01));
        EXPECT_TRUE(at(right, 40).nearlyEquals(Color::white(), 0.01));
        // The accent line is the bar's last half point, y 63.5 to 64, across the whole width.
        EXPECT_TRUE(shot->pixelColor(0, 127).nearlyEquals(accent, 0.01));
        EXPECT_TRUE(shot->pixelColor(shot->pixelWidth() - 1, 127).nearlyEquals(accent, 0.01));
        EXPECT_TRUE(shot->pixelColor(10, 126).nearlyEquals(Color::white(), 0.01));
        EXPECT_TRUE(shot->pixelColor(10, 128).nearlyEquals(grey, 0.01));
        EXPECT_TRUE(at(screen.width / 2, screen.height - 2).nearlyEquals(grey, 0.01));
        // The arrow's box starts at x 15, y 31 (11 into the bar): its tip and strokes are dark, the rest
        // of the box is the bar's white.
        EXPECT_LT(at(15 + 6.5, 31 + 11).r, 0.4);
        EXPECT_LT(at(15 + 14, 31 + 4.5).r, 0.6);
        EXPECT_LT(at(15 + 14, 31 + 17.5).r, 0.6);
        EXPECT_TRUE(at(15 + 18, 31 + 11).nearlyEquals(Color::white(), 0.01));
        EXPECT_TRUE(at(15 + 3, 31 + 11).nearlyEquals(Color::white(), 0.01));
        // The title is drawn around the middle of the bar, and nothing of it at the bar's left.
        bool titleInk = false;
        for (double x = screen.width / 2 - 30; x < screen.width / 2 + 30; x += 0.5) {
            for (double y = 33; y < 47; y += 0.5)
                titleInk = titleInk || at(x, y).r < 0.5;
        }
        EXPECT_TRUE(titleInk);
        EXPECT_TRUE(at(60, 40).nearlyEquals(Color::white(), 0.01));
    }
}
