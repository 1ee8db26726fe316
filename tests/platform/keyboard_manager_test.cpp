/*
 * Drives the shared KeyboardManager through a TextField in the fixture's window. Making the field
 * first responder shows a Done toolbar, and resigning removes it. Done ends editing before calling
 * the current delegate. The enable switches hide the bar and disable Done.
 */
#include "platform/ui/keyboard_manager.h"
#include "platform/ui/text_field.h"
#include "platform/testing/text_input_driver.h"
#include "text_input_fixture.h"

#include <gtest/gtest.h>

using namespace platform;
namespace Keys = platform::TextInputDriver;

namespace {

// Records whether any input was still first responder when Done arrived, showing that editing ends
// before the delegate is told.
struct DoneTarget : KeyboardManagerDelegate {
    int clicks = 0;
    bool editingWhenClicked = true;
    void clickDoneAction() override
    {
        ++clicks;
        editingWhenClicked = TextInput::firstResponder() != nullptr;
    }
};

class KeyboardManagerTest : public test_support::TextInputTest {
protected:
    void SetUp() override
    {
        TextInputTest::SetUp();
        field = std::make_shared<TextField>(Rect { 10, 100, 300, 40 });
        window->addSubview(field);
    }

    // The same instance serves every test, and this fixture resets neither its delegate nor its
    // switches.
    KeyboardManager& manager = KeyboardManager::shared();
    std::shared_ptr<TextField> field;
};

}

TEST_F(KeyboardManagerTest, DoneBarSitsOverTheKeyboardWhileAFieldEdits)
{
    EXPECT_FALSE(manager.isToolbarShown());
    field->becomeFirstResponder();
    ASSERT_TRUE(manager.isToolbarShown());
    auto bar = manager.toolbar();
    EXPECT_EQ(bar->superview(), window);
    // y works out to 308; the bar spans the full width of 320 and is 44 high.
    EXPECT_EQ(bar->frame(), (Rect { 0, 568 - 216 - 44, 320, 44 }));
    EXPECT_EQ(TestDriver::text(*manager.doneButton()), "完成");

    field->resignFirstResponder();
    EXPECT_FALSE(manager.isToolbarShown());
    // The test still holds the bar, so detachment is checked on the very object that was shown.
    EXPECT_EQ(bar->superview(), nullptr);
}

TEST_F(KeyboardManagerTest, DoneEndsEditingThenTellsTheOneDelegate)
{
    auto target = std::make_shared<DoneTarget>();
    manager.setDelegate(target);
    field->becomeFirstResponder();
    // Through the bar's button, as a finger would.
    driver.tap(*manager.doneButton());
    EXPECT_EQ(target->clicks, 1);
    EXPECT_FALSE(target->editingWhenClicked);
    EXPECT_FALSE(field->isFirstResponder());
    // No bar, no Done.
    EXPECT_FALSE(Keys::pressDone());
    EXPECT_EQ(target->clicks, 1);

    // A newer delegate replaces the old one; a delegate that has gone is not called.
    auto other = std::make_shared<DoneTarget>();
    manager.setDelegate(other);
    field->becomeFirstResponder();
    EXPECT_TRUE(Keys::pressDone());
    EXPECT_EQ(target->clicks, 1);
    EXPECT_EQ(other->clicks, 1);
    other.reset();
    field->becomeFirstResponder();
    // With no delegate left, Done still ends editing.
    EXPECT_TRUE(Keys::pressDone());
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(KeyboardManagerTest, SwitchesTurnTheBarOff)
{
    auto target = std::make_shared<DoneTarget>();
    manager.setDelegate(target);
    // Disabled before editing starts: no bar appears, and pressDone fails and leaves the field
    // editing.
    manager.setEnabled(false);
    field->becomeFirstResponder();
    EXPECT_FALSE(manager.isToolbarShown());
    EXPECT_FALSE(Keys::pressDone());
    EXPECT_TRUE(field->isFirstResponder());

    // Switching on while editing brings the bar at once.
    manager.setEnabled(true);
    EXPECT_TRUE(manager.isToolbarShown());
    EXPECT_EQ(manager.toolbar()->superview(), window);
    // The auto-toolbar switch alone removes the bar even while setEnabled stays true.
    manager.setEnableAutoToolbar(false);
    EXPECT_FALSE(manager.isToolbarShown());
    EXPECT_EQ(manager.toolbar()->superview(), nullptr);
    // None of the switch changes call the delegate.
    EXPECT_EQ(target->clicks, 0);
}
