// The display cycle and what drives the screen from outside: the pass after a loop turn, the view
// inspector's looks, live touches, the keyboard keys and scripted tours.

#include "platform/foundation/run_loop.h"
#include "platform/testing/test_driver.h"
#include "platform/ui/button.h"
#include "platform/ui/display_pass.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/keyboard_keys.h"
#include "platform/ui/keyboard_panel.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/touch.h"
#include "platform/ui/tour.h"
#include "platform/ui/view_inspector.h"
#include "table_test_support.h"
#include "text_input_fixture.h"
#include "support/user_umask.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

namespace {

// A table of 100 rows 44 high filling the key window.
class DisplayPassTest : public scroll_test::ScreenFixture {
protected:
    // The 320 × 568 table is not yet on the window, so each test chooses when to attach it. 100
    // rows of 44 give 4400 points of content.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        list = std::make_shared<scroll_test::ListPage>();
        list->heights = { std::vector<double>(100, 44) };
        table = std::make_shared<TableView>(Rect { 0, 0, 320, 568 });
        table->setDataSource(list);
        table->setDelegate(list);
    }

    // Counts only the table's direct TableViewCell subviews, so other subviews are not included.
    size_t cellCount() const
    {
        size_t cells = 0;
        for (auto& v : table->subviews())
            cells += std::dynamic_pointer_cast<TableViewCell>(v) != nullptr;
        return cells;
    }

    std::shared_ptr<scroll_test::ListPage> list;
    std::shared_ptr<TableView> table;
    TestDriver driver;
};

TEST_F(DisplayPassTest, TableOnTheWindowShowsItsCellsAndTapTextFindsARow)
{
    window->addSubview(table);

    auto row = driver.viewWithText("row 0.3");
    ASSERT_TRUE(row);
    // The table sits at the window's origin, so row 3 is at 3 × 44 = 132 in window coordinates.
    EXPECT_EQ(driver.frameInWindow(*row).y, 3 * 44);
    EXPECT_TRUE(driver.tapText("row 0.3").hitView);
    ASSERT_EQ(list->selected.size(), 1u);
    EXPECT_EQ(list->selected.front().row, 3);
    // 568 / 44 ≈ 12.9, so row 12 is partly on the screen and still appears in the dump.
    EXPECT_NE(driver.dump().find("\"row 0.12\""), std::string::npos);
}

TEST_F(DisplayPassTest, LoopTurnThatChangedTheScreenLaysItOut)
{
    // After install, each turn of the main run loop is followed by a layout and display pass.
    // runOnce(0) runs the posted block and then that pass.
    DisplayPass::install();
    auto label = std::make_shared<Label>(Rect { 0, 0, 100, 20 });
    RunLoop::main().post([&] {
        window->addSubview(table);
        window->addSubview(label);
        label->setText("已付款");
    });
    RunLoop::main().runOnce(0);

    // Nobody asked for layout or drawing: the pass after the turn did both.
    EXPECT_EQ(cellCount(), 13u);
    EXPECT_FALSE(label->needsDisplay());
    EXPECT_EQ(label->drawing().count(DrawOp::Kind::Text), 1u);
}

TEST_F(DisplayPassTest, SettledScreenStaysUnchangedByAnotherPass)
{
    window->addSubview(table);
    auto field = std::make_shared<TextField>(Rect { 10, 10, 200, 30 });
    field->setPlaceholder("手机号");
    window->addSubview(field);
    DisplayPass::run();
    // changeCount is a single counter across all views. A second pass over a screen that has
    // settled must leave it unchanged.
    auto settled = View::changeCount();

    DisplayPass::run();
    EXPECT_EQ(View::changeCount(), settled);
    // The same values set again are no change either.
    table->setFrame(table->frame());
    field->setHidden(false);
    EXPECT_EQ(View::changeCount(), settled);

    table->setContentOffset({ 0, 44 });
    EXPECT_NE(View::changeCount(), settled);
}

TEST_F(DisplayPassTest, DragScrollsWhileTheFingerIsDown)
{
    window->addSubview(table);
    DisplayPass::run();
    LiveTouch finger;
    ASSERT_TRUE(finger.begin(*window, { 160, 400 }));
    // The finger travels 100 points from 400 to 300, and the offset moves by all 100. The 20
    // points before the drag began are not lost.
    finger.move({ 160, 380 });
    finger.move({ 160, 300 });
    EXPECT_TRUE(table->isDragging());
    EXPECT_EQ(table->contentOffset().y, 100);
    finger.move({ 160, 250 });
    EXPECT_EQ(table->contentOffset().y, 150);
    finger.end({ 160, 250 });
    auto result = finger.finish();
    EXPECT_FALSE(table->isDragging());
    // One gesture was recognized, and since it was a drag, no row was selected.
    EXPECT_EQ(result.recognized.size(), 1u);
    EXPECT_TRUE(list->selected.empty());
}

class KeyboardKeysTest : public test_support::TextInputTest {
protected:
    void SetUp() override
    {
        TextInputTest::SetUp();
        for (auto* slot : { &first, &second }) {
            *slot = std::make_shared<TextField>(Rect { 10, slot == &first ? 10.0 : 50.0, 200, 30 });
            window->addSubview(*slot);
        }
    }

    std::shared_ptr<TextField> first;
    std::shared_ptr<TextField> second;
};

TEST_F(KeyboardKeysTest, KeysEditAtTheCaretAndTabMovesOn)
{
    ASSERT_TRUE(first->becomeFirstResponder());
    // "a", a character outside the basic plane (two UTF-16 units), "c".
    EXPECT_EQ(KeyboardKeys::type(*first, "a\xF0\x9F\x98\x80" "c"), 3u);
    KeyboardKeys::moveCaret(*first, -1);
    KeyboardKeys::moveCaret(*first, -1);
    // Each step crosses a whole character. From the end at UTF-16 unit 4, the caret moves past "c"
    // to 3, then past the two-unit character to 1.
    EXPECT_EQ(first->selectedRange().location, 1u);
    KeyboardKeys::type(*first, "中");
    EXPECT_EQ(first->text(), "a中\xF0\x9F\x98\x80" "c");
    // deleteForward removes both UTF-16 units of the character after the caret.
    EXPECT_TRUE(KeyboardKeys::deleteForward(*first));
    EXPECT_EQ(first->text(), "a中c");
    EXPECT_TRUE(KeyboardKeys::deleteBackward(*first));
    EXPECT_TRUE(KeyboardKeys::deleteBackward(*first));
    // The caret is now at location 0 with nothing behind it, so the delete does nothing and
    // returns false.
    EXPECT_FALSE(KeyboardKeys::deleteBackward(*first));
    EXPECT_EQ(first->text(), "c");

    EXPECT_TRUE(KeyboardKeys::focusNextInput());
    EXPECT_TRUE(second->isFirstResponder());
    // From the second field, focus wraps back to the first.
    EXPECT_TRUE(KeyboardKeys::focusNextInput());
    EXPECT_TRUE(first->isFirstResponder());
}

TEST_F(KeyboardKeysTest, KeyboardPanelIsOnTheScreenOnlyWhileAnInputEdits)
{
    auto layers = [] { return DisplayPass::screenLayers().size(); };
    // While a field edits, the panel is added as the middle of three layers; it is removed when
    // editing ends.
    EXPECT_EQ(layers(), 2u);
    first->becomeFirstResponder();
    ASSERT_EQ(layers(), 3u);
    EXPECT_EQ(DisplayPass::screenLayers()[1], KeyboardPanel::shared());
    EXPECT_EQ(KeyboardPanel::shared()->frame(), Keyboard::shownFrame());
    first->resignFirstResponder();
    EXPECT_EQ(layers(), 2u);
}

TEST_F(KeyboardKeysTest, KeyboardPanelDrawsLabelledKeysForTheEditingField)
{
    // The labels the panel draws, left to right and top to bottom.
    auto drawnLabels = [] {
        auto panel = KeyboardPanel::shared();
        panel->displayIfNeeded();
        std::vector<std::string> labels;
        for (auto& op : panel->drawing().ops()) {
            if (op.kind == DrawOp::Kind::Text)
                labels.push_back(op.text.string());
        }
        return labels;
    };
    struct Case {
        KeyboardType type;
        ReturnKeyType returnKey;
        std::vector<std::string> labels;
    };
    // The three pads share keys 1–9 and differ only in their bottom row.
    const std::vector<std::string> pad { "1", "2", "3", "4", "5", "6", "7", "8", "9" };
    auto padWith = [&](std::vector<std::string> last) {
        auto labels = pad;
        labels.insert(labels.end(), last.begin(), last.end());
        return labels;
    };
    const Case cases[] = {
        { KeyboardType::NumberPad, ReturnKeyType::Default, padWith({ "0", "删除" }) },
        { KeyboardType::PhonePad, ReturnKeyType::Default, padWith({ "+*#", "0", "删除" }) },
        { KeyboardType::DecimalPad, ReturnKeyType::Done, padWith({ ".", "0", "删除" }) },
        { KeyboardType::Default, ReturnKeyType::Search, {} },
        { KeyboardType::EmailAddress, ReturnKeyType::Default, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type));
        second->setKeyboardType(c.type);
        second->setReturnKeyType(c.returnKey);
        ASSERT_TRUE(second->becomeFirstResponder());
        auto labels = drawnLabels();
        if (!c.labels.empty()) {
            EXPECT_EQ(labels, c.labels);
            continue;
        }
        // The letter keyboard: 26 letters, shift, delete, the number switch, space and the return key.
        ASSERT_EQ(labels.size(), 31u);
        EXPECT_EQ(labels[0], "q");
        EXPECT_EQ(labels[19], "⇧");
        EXPECT_EQ(labels[28], "123");
        EXPECT_EQ(labels[29], "空格");
        EXPECT_EQ(labels[30], c.returnKey == ReturnKeyType::Search ? "搜索" : "换行");
    }
    // Every key lies inside the panel, none over another.
    Size size = KeyboardPanel::shared()->bounds().size();
    // Every pair of keys is compared once, for the letter keyboard and the phone pad.
    for (auto type : { KeyboardType::Default, KeyboardType::PhonePad }) {
        auto keys = KeyboardPanel::keys(size, type, ReturnKeyType::Default);
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(Rect({ 0, 0, size.width, size.height }).contains(keys[i].frame)) << keys[i].label;
            for (size_t j = i + 1; j < keys.size(); ++j)
                EXPECT_FALSE(keys[i].frame.intersects(keys[j].frame)) << keys[i].label << " " << keys[j].label;
        }
    }
}

TEST(TourTest, ReadsEveryKindOfStep)
{
    std::string error;
    auto tour = Tour::parse("# start\n\ntap \"登录\"\ntap 12,300\ntype \"13800000000\"\ndrag 10,400 10.5,100\n"
                            "wait idle\nwait 2.5\nshot guide\nexpect \"say \\\"hi\\\"\"\nnow shot cover\n"
                            "wait \"跳过>>\"\nwait \"确定\" 4.5\n",
        error);
    ASSERT_TRUE(tour) << error;
    using Kind = Tour::Step::Kind;
    const auto& steps = tour->steps();
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_EQ(steps[0].kind, Kind::TapText);
    EXPECT_EQ(steps[0].text, "登录");
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].kind, Kind::TapPoint);
    EXPECT_EQ(steps[1].from, (Point { 12, 300 }));
    EXPECT_EQ(steps[2].kind, Kind::Type);
    EXPECT_EQ(steps[3].kind, Kind::Drag);
    EXPECT_EQ(steps[3].to, (Point { 10.5, 100 }));
    EXPECT_EQ(steps[4].kind, Kind::WaitIdle);
    EXPECT_EQ(steps[5].seconds, 2.5);
    EXPECT_EQ(steps[6].kind, Kind::Shot);
    EXPECT_EQ(steps[7].text, "say \"hi\"");
    EXPECT_TRUE(steps[8].now);
    EXPECT_FALSE(steps[6].now);
    EXPECT_EQ(steps[9].kind, Kind::WaitText);
    EXPECT_EQ(steps[9].text, "跳过>>");
    // A text wait without a limit defaults to 30 seconds.
    EXPECT_EQ(steps[9].seconds, 30);
    EXPECT_EQ(steps[10].text, "确定");
    EXPECT_EQ(steps[10].seconds, 4.5);
}

TEST(TourTest, RefusesLinesThatAreNoSteps)
{
    for (const char* line : { "tap", "tap 登录", "tap 12", "type 138", "drag 1,2", "wait soon", "wait -1",
             "wait \"a\" soon", "wait \"a\" 0", "wait \"a",
             "shot ../x", "shot", "swipe 1,2", "expect \"a\"b\"" }) {
        std::string error;
        EXPECT_FALSE(Tour::parse(std::string("wait idle\n") + line, error)) << line;
        EXPECT_EQ(error.rfind("line 2: not a step: ", 0), 0u) << error;
    }
}

TEST_F(DisplayPassTest, TourStopsAtTheStepThatFindsNothing)
{
    window->addSubview(table);
    // The process id keeps concurrent runs out of each other's folders; the folder is removed at
    // the end.
    auto shots = std::filesystem::temp_directory_path() / ("pockabell-tour-" + std::to_string(getpid()));
    std::string error;
    auto tour = Tour::parse("tap \"row 0.2\"\nshot rows\nexpect \"row 0.4\"\ntap \"登录\"\nshot never\n", error);
    ASSERT_TRUE(tour);

    // Steps 1 to 3 run before step 4 fails. The error lists the texts on the screen, which begin
    // with a row label.
    EXPECT_FALSE(tour->run(shots.string(), error));
    EXPECT_EQ(error.rfind("line 4: tap \"登录\": no view shows this text; on screen: \"row 0.", 0), 0u) << error;
    ASSERT_EQ(list->selected.size(), 1u);
    EXPECT_EQ(list->selected.front().row, 2);
    // Pictures are named by the shot's order, as two digits, followed by its name. The shot after
    // the failing step is never written.
    EXPECT_TRUE(std::filesystem::exists(shots / "01-rows.png"));
    EXPECT_FALSE(std::filesystem::exists(shots / "02-never.png"));
    std::filesystem::remove_all(shots);
}

TEST_F(DisplayPassTest, TourWaitsForATextUntilATapReachesIt)
{
    // A button under a cover that a timer takes away, as the launch cover lies over the start picture.
    auto skip = std::make_shared<Button>(Rect { 200, 30, 80, 30 });
    skip->setTitle("跳过>>");
    int taps = 0;
    skip->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    window->addSubview(skip);
    auto cover = std::make_shared<View>(Rect { 0, 0, 320, 568 });
    // With interaction on, the cover takes taps over the whole window. The button's text is on the
    // screen, but no tap reaches it until the cover goes.
    cover->setUserInteractionEnabled(true);
    window->addSubview(cover);
    // The timer fires after 0.3 real seconds, well inside the wait's 20-second limit.
    auto removal = RunLoop::main().armRealtime(0.3, [&] { cover->removeFromSuperview(); });

    auto shots = std::filesystem::temp_directory_path() / ("pockabell-tour-wait-" + std::to_string(getpid()));
    std::string error;
    auto tour = Tour::parse("now wait \"跳过>>\" 20\nnow tap \"跳过>>\"\n", error);
    ASSERT_TRUE(tour) << error;
    EXPECT_TRUE(tour->run(shots.string(), error)) << error;
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(taps, 1);

    // A text that never comes ends the tour at its limit, naming the line.
    tour = Tour::parse("tap \"跳过>>\"\nwait \"确定\" 0.2\ntap \"跳过>>\"\n", error);
    ASSERT_TRUE(tour);
    // The first tap reaches the button (taps becomes 2). The wait fails after 0.2 seconds, so the
    // third step never runs and taps stays at 2.
    EXPECT_FALSE(tour->run(shots.string(), error));
    EXPECT_EQ(error.rfind("line 2: wait \"确定\": no view showed this text where a tap reaches it within 0.2 seconds", 0),
        0u) << error;
    EXPECT_EQ(taps, 2);
    RunLoop::main().cancelRealtime(removal);
    std::filesystem::remove_all(shots);
}

TEST_F(DisplayPassTest, TourPicturesAndTheirNewFoldersGetTheUsersModesNotTheApps)
{
    window->addSubview(table);
    auto root = std::filesystem::temp_directory_path() / ("pockabell-tour-modes-" + std::to_string(getpid()));
    // Masking with 07777 keeps the permission and special bits and drops the file-type bits.
    auto modeOf = [](const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    std::string error;
    auto tour = Tour::parse("shot rows\n", error);
    ASSERT_TRUE(tour) << error;
    struct Case {
        const char* name;
        mode_t userUmask;
        mode_t file;
        mode_t folder;
    };
    // Files get 0666 and folders 0777 minus the umask: 022 gives 0644 and 0755, 027 gives 0640 and
    // 0750. Both new folders, the case folder and shots, must get the folder mode.
    for (auto [name, userUmask, file, folder] :
        std::initializer_list<Case> { { "umask-022", 022, 0644, 0755 }, { "umask-027", 027, 0640, 0750 } }) {
        test_support::AppUmask masks(userUmask);
        auto shots = root / name / "shots";
        EXPECT_TRUE(tour->run(shots.string(), error)) << error;
        EXPECT_EQ(modeOf(shots.parent_path()), folder) << name;
        EXPECT_EQ(modeOf(shots), folder) << name;
        EXPECT_EQ(modeOf(shots / "01-rows.png"), file) << name;
    }
    // A picture written over one that is there keeps that one's mode.
    auto again = root / "umask-022" / "shots" / "01-rows.png";
    // The existing picture is set to 0600 first, so keeping its mode can be told apart from the
    // 0644 that umask 022 would give a new file.
    ASSERT_EQ(chmod(again.c_str(), 0600), 0);
    {
        test_support::AppUmask masks(022);
        EXPECT_TRUE(tour->run(again.parent_path().string(), error)) << error;
    }
    EXPECT_EQ(modeOf(again), 0600u);
    std::filesystem::remove_all(root);
}

}
