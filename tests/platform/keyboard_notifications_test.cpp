/*
 * Tests how the shared keyboard reacts when a text field gains or loses first responder, using the
 * notifications that the default notification center records. The fixture's last() reads that
 * recording from newest to oldest. Keyboard::info turns a notification's user info into begin and
 * end frames, a duration and a curve. driver.advance moves simulated time, so the did-notices
 * arrive only after the slide's duration has passed. posted, driver and window come from the base
 * TextInputTest.
 */
#include "platform/ui/keyboard.h"
#include "platform/ui/text_field.h"
#include "platform/testing/text_input_driver.h"
#include "text_input_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class KeyboardTest : public test_support::TextInputTest {
protected:
    // Walks the recording backwards, so a name that was posted more than once yields its newest
    // post. With no match it adds a non-fatal failure and still returns something readable.
    const Notification& last(const std::string& name)
    {
        auto& all = NotificationCenter::defaultCenter().recorded();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->name == name)
                return *it;
        }
        ADD_FAILURE() << "not posted: " << name;
        // The function returns a reference, so the fallback must be a static. A local would dangle
        // once the function returns.
        static Notification none;
        return none;
    }
};

}

TEST_F(KeyboardTest, EditingBringsTheKeyboardInAndOut)
{
    auto field = std::make_shared<TextField>(Rect { 10, 100, 300, 40 });
    window->addSubview(field);
    field->becomeFirstResponder();
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_THAT(posted("Keyboard"), ElementsAre(Keyboard::willShowNotification));

    Keyboard::Info info = Keyboard::info(last(Keyboard::willShowNotification));
    // The screen is 568 high and the keyboard 216 high. The shown frame therefore starts at y =
    // 568 - 216 = 352, and the slide begins just below the screen at y = 568.
    EXPECT_EQ(info.frameEnd, (Rect { 0, 568 - 216, 320, 216 }));
    EXPECT_EQ(info.frameBegin, (Rect { 0, 568, 320, 216 }));
    EXPECT_EQ(info.duration, 0.25);
    EXPECT_EQ(info.curve, 0);
    // The raw user info a page reads.
    const Value& raw = last(Keyboard::willShowNotification).userInfo;
    EXPECT_EQ(raw["frameEnd"]["y"].asDouble(), 352);
    EXPECT_EQ(raw["duration"].asDouble(), 0.25);

    // Did-show follows when the slide is over.
    driver.advance(0.2);
    // Only 0.2 of the 0.25-second slide has passed, so did-show is not posted yet. The next 0.05
    // completes the slide.
    EXPECT_THAT(posted("KeyboardDid"), IsEmpty());
    driver.advance(0.05);
    EXPECT_THAT(posted("KeyboardDid"), ElementsAre(Keyboard::didShowNotification));

    // Hiding takes effect at once: visibility turns false and will-hide carries the frames of the
    // show in reverse. Did-hide arrives after another 0.25 seconds.
    field->resignFirstResponder();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    info = Keyboard::info(last(Keyboard::willHideNotification));
    EXPECT_EQ(info.frameBegin, (Rect { 0, 352, 320, 216 }));
    EXPECT_EQ(info.frameEnd, (Rect { 0, 568, 320, 216 }));
    driver.advance(0.25);
    EXPECT_THAT(posted("Keyboard"), ElementsAre(Keyboard::willShowNotification, Keyboard::didShowNotification,
                                        Keyboard::willHideNotification, Keyboard::didHideNotification));
}

TEST_F(KeyboardTest, TurningBackBeforeTheSlideEndsDropsTheFirstDidNotice)
{
    auto field = std::make_shared<TextField>(Rect { 10, 100, 300, 40 });
    window->addSubview(field);
    field->becomeFirstResponder();
    // No time passes between show and hide, so the show never finishes. Even after a full second,
    // did-show is never posted.
    field->resignFirstResponder();
    driver.advance(1);
    EXPECT_THAT(posted("Keyboard"), ElementsAre(Keyboard::willShowNotification, Keyboard::willHideNotification,
                                        Keyboard::didHideNotification));
}

TEST_F(KeyboardTest, FollowsTheScreenSizeAndTestsCanPostNotices)
{
    startScreen({ 375, 667 });
    test_support::resetTextInputState();
    NotificationCenter::defaultCenter().startRecording();
    // After the screen changes to 375 x 667, the frame follows it: y = 667 - 216 = 451, and the
    // width equals the screen width.
    EXPECT_EQ(Keyboard::shownFrame(), (Rect { 0, 451, 375, 216 }));

    // post takes the name, the begin frame, the end frame, the duration and the curve. Info is
    // expected to read the same values back.
    Keyboard::shared().post(Keyboard::willShowNotification, Keyboard::hiddenFrame(), { 0, 400, 375, 267 }, 0.3, 3);
    Keyboard::Info info = Keyboard::info(last(Keyboard::willShowNotification));
    EXPECT_EQ(info.frameEnd, (Rect { 0, 400, 375, 267 }));
    EXPECT_EQ(info.duration, 0.3);
    EXPECT_EQ(info.curve, 3);
    // Posting changes nothing about the keyboard itself.
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardTest, ADestroyedEditingFieldTakesTheKeyboardAway)
{
    // The field is never added to a window.
    auto field = std::make_shared<TextField>(Rect { 10, 100, 300, 40 });
    field->becomeFirstResponder();
    // Dropping the only shared_ptr to the focused field is expected to clear the first responder
    // and post will-hide. No did-hide follows because no time advances.
    field.reset();
    EXPECT_EQ(TextInput::firstResponder(), nullptr);
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_THAT(posted("KeyboardWill"), ElementsAre(Keyboard::willShowNotification, Keyboard::willHideNotification));
}
