/*
 * Tests the modal and transient overlays: alerts, action sheets, toasts, the status indicator, the
 * progress HUD and the spinner. The fixture covers the window with a page holding a full-size
 * button that counts taps, so whether an overlay blocks or passes a touch is read from pageTaps.
 * RecordingDelegate logs alert and sheet callbacks as strings, letting tests check both their
 * order and the button index each one reports. Timed dismissals are driven with driver.advance.
 */
#include "ui_screen_fixture.h"

#include "platform/ui/action_sheet.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/status_indicator.h"
#include "platform/ui/toast.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::ScreenTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Serves as both alert and sheet delegate; the using declaration keeps the sheet's
// didDismissWithButtonIndex visible, since the alert overload declared here would otherwise hide
// it.
class RecordingDelegate
    : public AlertViewDelegate
    , public ActionSheetDelegate {
public:
    void clickedButtonAtIndex(AlertView& alert, int index) override
    {
        log.push_back("alert " + std::to_string(alert.tag()) + " clicked " + std::to_string(index));
    }
    void didDismissWithButtonIndex(AlertView& alert, int index) override
    {
        log.push_back("alert " + std::to_string(alert.tag()) + " dismissed " + std::to_string(index));
    }
    void clickedButtonAtIndex(ActionSheet&, int index) override { log.push_back("sheet clicked " + std::to_string(index)); }
    using ActionSheetDelegate::didDismissWithButtonIndex;

    std::vector<std::string> log;
};

class AlertsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        page = std::make_shared<View>(window->bounds());
        window->addSubview(page);
        pageButton = std::make_shared<Button>(window->bounds());
        // Each tap that reaches the page below the overlays adds one here.
        pageButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { ++pageTaps; });
        page->addSubview(pageButton);
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<View> page;
    std::shared_ptr<Button> pageButton;
    int pageTaps { 0 };
};

}

TEST_F(AlertsTest, ButtonIndexesPutCancelFirst)
{
    AlertView withCancel("提示", "消息", {}, "取消", { "确定", "重试" });
    // With a cancel title, cancel takes index 0 and the other titles follow from 1; an added
    // button gets the next index, 3.
    EXPECT_EQ(withCancel.cancelButtonIndex(), 0);
    EXPECT_EQ(withCancel.firstOtherButtonIndex(), 1);
    EXPECT_EQ(withCancel.buttonTitleAtIndex(2), "重试");
    EXPECT_EQ(withCancel.addButtonWithTitle("更多"), 3);

    AlertView withoutCancel("", "消息", {}, std::nullopt, { "好" });
    // Without a cancel title the index is -1, other titles start at 0, and an index past the end
    // yields an empty title.
    EXPECT_EQ(withoutCancel.cancelButtonIndex(), -1);
    EXPECT_EQ(withoutCancel.firstOtherButtonIndex(), 0);
    EXPECT_EQ(withoutCancel.buttonTitleAtIndex(1), "");
}

TEST_F(AlertsTest, TappedButtonTellsTheDelegateThenDismisses)
{
    auto alert = std::make_shared<AlertView>("提示", "网络不太给力,请稍后重试～", delegate, "OK",
        std::vector<std::string> { "再试" });
    alert->setTag(492);
    alert->show();
    // After the test drops its pointer the alert is still listed, so showing it keeps it alive.
    alert.reset();
    ASSERT_EQ(driver.alerts().size(), 1u);
    EXPECT_TRUE(driver.viewWithText("网络不太给力,请稍后重试～"));

    // The alert takes the taps meant for the page below.
    driver.tapPoint({ 5, 5 });
    EXPECT_EQ(pageTaps, 0);

    // Tapping button 1 reports the click at once and removes the alert from the list, but
    // didDismiss comes only after dismissDuration.
    ASSERT_TRUE(driver.tapAlertButton(1));
    EXPECT_THAT(delegate->log, ElementsAre("alert 492 clicked 1"));
    EXPECT_THAT(driver.alerts(), IsEmpty());
    driver.advance(AlertView::dismissDuration);
    EXPECT_THAT(delegate->log, ElementsAre("alert 492 clicked 1", "alert 492 dismissed 1"));

    driver.tapPoint({ 5, 5 });
    EXPECT_EQ(pageTaps, 1);
}

TEST_F(AlertsTest, DismissByTheAppSkipsTheClick)
{
    auto alert = std::make_shared<AlertView>("", "请稍候", delegate);
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    spinner->startAnimating();
    alert->setAccessoryView(spinner);
    alert->show();
    EXPECT_TRUE(spinner->isDescendantOf(alert.get()));
    EXPECT_TRUE(TestDriver::isVisible(*spinner));
    // This alert has no buttons, so there is nothing to tap.
    EXPECT_FALSE(driver.tapAlertButton(0));

    // Dismissing from code reports only the dismissal, with no click, and immediately since
    // animation is off; the tag was never set, so the log shows 0.
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_THAT(delegate->log, ElementsAre("alert 0 dismissed 0"));
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(AlertsTest, AlertShowsWithoutAnyWindow)
{
    // Even with the screen stopped, the alert is shown and can be tapped away.
    stopScreen();
    auto alert = std::make_shared<AlertView>("", "您输入了非法字符", std::weak_ptr<AlertViewDelegate> {}, "确定");
    alert->show();
    EXPECT_EQ(driver.alerts().size(), 1u);
    EXPECT_TRUE(driver.tapAlertButton(0));
    EXPECT_THAT(driver.alerts(), IsEmpty());
}

TEST_F(AlertsTest, ActionSheetPutsDestructiveFirstAndCancelLast)
{
    auto sheet = std::make_shared<ActionSheet>("退出后不会删除任何历史数据，下次登录依然可以使用本账号。", delegate,
        "取消", "退出登录", std::vector<std::string> { "拍照" });
    // The destructive button comes first, other titles follow, and cancel is last.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    int called = -1;
    sheet->onClickedButtonAtIndex = [&](ActionSheet&, int index) { called = index; };
    sheet->showInView(page);
    EXPECT_EQ(sheet->shownInView(), page);
    ASSERT_EQ(driver.sheets().size(), 1u);

    // The cancel button sits at the bottom of the screen.
    Rect cancel = TestDriver::frameInWindow(*sheet->buttonViewAtIndex(2));
    // The cancel button's bottom sits 8 points above the bottom of the window.
    EXPECT_EQ(cancel.maxY(), window->bounds().height - 8);

    // One tap reaches both the delegate and the onClickedButtonAtIndex closure, then removes the
    // sheet.
    ASSERT_TRUE(driver.tapSheetButton(0));
    EXPECT_THAT(delegate->log, ElementsAre("sheet clicked 0"));
    EXPECT_EQ(called, 0);
    EXPECT_THAT(driver.sheets(), IsEmpty());

    // With no destructive title the others start at 0, and cancel follows them at 2.
    ActionSheet plain("", {}, "取消", std::nullopt, { "拍照", "从相册选择" });
    EXPECT_EQ(plain.destructiveButtonIndex(), -1);
    EXPECT_EQ(plain.firstOtherButtonIndex(), 0);
    EXPECT_EQ(plain.cancelButtonIndex(), 2);
}

TEST_F(AlertsTest, ToastShowsAtHalfHeightAndGoesAwayByItself)
{
    auto toast = Toast::show(page, "亲，请绑定银行卡～");
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->backgroundColor(), Color::black());
    EXPECT_DOUBLE_EQ(toast->frame().midY(), page->bounds().height / 2);
    EXPECT_DOUBLE_EQ(toast->frame().midX(), page->bounds().width / 2);
    EXPECT_EQ(driver.toasts().size(), 1u);
    // It lets touches through.
    driver.tap(*toast);
    EXPECT_EQ(pageTaps, 1);

    // Still shown half a second before defaultDuration and removed from its superview exactly at
    // it.
    driver.advance(Toast::defaultDuration - 0.5);
    EXPECT_EQ(driver.toasts().size(), 1u);
    driver.advance(0.5);
    EXPECT_THAT(driver.toasts(), IsEmpty());
    EXPECT_EQ(toast->superview(), nullptr);
}

TEST_F(AlertsTest, StatusIndicatorPassesOrBlocksTouches)
{
    auto& indicator = StatusIndicator::shared();
    indicator.showWithStatus("加载中...", false);
    EXPECT_TRUE(indicator.isVisible());
    EXPECT_TRUE(driver.viewWithText("加载中..."));
    // With the second argument false the indicator lets the tap through; the call below with true
    // blocks taps.
    driver.tapPoint(window->bounds().center());
    EXPECT_EQ(pageTaps, 1);

    indicator.showWithStatus("提交中...", true);
    driver.tapPoint({ 5, 5 });
    EXPECT_EQ(pageTaps, 1);
    // Showing again replaces the status text.
    EXPECT_EQ(indicator.status(), "提交中...");

    indicator.dismiss();
    EXPECT_FALSE(indicator.isVisible());
    driver.tapPoint({ 5, 5 });
    EXPECT_EQ(pageTaps, 2);
}

TEST_F(AlertsTest, ProgressHudBlocksTouchesOnlyWhileShown)
{
    auto hud = ProgressHUD::forView(*page);
    page->addSubview(hud);
    hud->setLabelText("登录中...");
    // A HUD added but not shown lets taps through.
    EXPECT_FALSE(hud->isShowing());
    driver.tapPoint({ 5, 5 });
    EXPECT_EQ(pageTaps, 1);

    hud->show(true);
    EXPECT_TRUE(hud->isShowing());
    driver.tapPoint({ 5, 5 });
    EXPECT_EQ(pageTaps, 1);
    EXPECT_TRUE(hud->spinner()->isAnimating());

    bool hidden = false;
    hud->onHidden = [&] { hidden = true; };
    hud->setRemoveFromSuperViewOnHide(true);
    // Hiding stops blocking taps at once, but onHidden and the removal from the page wait for
    // animationDuration.
    hud->hide(true);
    driver.tapPoint({ 5, 5 });
    EXPECT_EQ(pageTaps, 2);
    EXPECT_FALSE(hidden);
    driver.advance(ProgressHUD::animationDuration);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(hud->superview(), nullptr);

    auto shown = ProgressHUD::showAddedTo(page, false);
    // hideFor returns true when it finds a HUD on the page and removes it; the second call finds
    // none and returns false.
    EXPECT_TRUE(ProgressHUD::hideFor(*page, false));
    EXPECT_EQ(shown->superview(), nullptr);
    EXPECT_FALSE(ProgressHUD::hideFor(*page, false));
}

TEST_F(AlertsTest, SpinnerHidesWhileStopped)
{
    ActivityIndicatorView spinner(ActivityIndicatorStyle::WhiteLarge);
    // The large white style is 37 by 37, hidden until it starts animating.
    EXPECT_EQ(spinner.frame().size(), (Size { 37, 37 }));
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_FALSE(spinner.isHidden());
    // With hidesWhenStopped off, stopping leaves the spinner visible.
    spinner.setHidesWhenStopped(false);
    spinner.stopAnimating();
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_FALSE(spinner.isHidden());
}
