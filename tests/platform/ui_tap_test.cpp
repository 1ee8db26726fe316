/*
 * Checks `onTap` and `onControlEvent` bindings. An owner, given as a raw pointer, weak_ptr or
 * shared_ptr, is bound with a member function or callable and optional extra arguments. `tapAt` on
 * the window hits the view under the point. Each tap must call every binding once in the order it
 * was bound, and pass the sender when the action asks for it. Bindings must not keep their owner
 * alive, and once it is gone taps call nothing. Banner shows a view binding itself inside its own
 * constructor.
 */
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/tap.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// An owner that is not a view, as a page's controller is: it records what its actions were called with.
struct Recorder : std::enable_shared_from_this<Recorder> {
    explicit Recorder(std::vector<std::string>& log)
        : calls(log)
    {
    }
    void plain() { calls.push_back("plain"); }
    void index(int i) { calls.push_back("index " + std::to_string(i)); }
    // The control's tag shows which sender was passed. The fixture's button has tag 7.
    void sender(Control& control, int i) { calls.push_back("sender " + std::to_string(control.tag()) + " " + std::to_string(i)); }
    std::vector<std::string>& calls;
};

// A view that binds its own button, its picture and itself while it is being built, before anyone shares it.
class Banner : public View {
public:
    explicit Banner(std::vector<std::string>& log)
        : View(Rect { 0, 200, 320, 150 })
        , m_log(log)
    {
        // A view may bind a raw `this` before any shared_ptr owns it. A non-view owner in that
        // state throws instead, as the last test shows.
        onTap(*this, this, &Banner::bannerTapped);
        button = std::make_shared<Button>(Rect { 0, 0, 160, 100 });
        onTap(*button, this, &Banner::buttonTapped);
        addSubview(button);
        picture = std::make_shared<ImageView>(Rect { 160, 0, 160, 100 });
        picture->setUserInteractionEnabled(true);
        onTap(*picture, this, &Banner::pictureTapped);
        addSubview(picture);
    }

    std::shared_ptr<Button> button;
    std::shared_ptr<ImageView> picture;

private:
    void buttonTapped() { m_log.push_back("banner button"); }
    void pictureTapped() { m_log.push_back("banner picture"); }
    void bannerTapped() { m_log.push_back("banner"); }
    std::vector<std::string>& m_log;
};

class TapFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>(Rect { 0, 0, 320, 480 });
        window->makeKeyAndVisible();
        button = std::make_shared<Button>(Rect { 0, 0, 160, 100 });
        button->setTag(7);
        window->addSubview(button);
        picture = std::make_shared<ImageView>(Rect { 160, 0, 160, 100 });
        picture->setUserInteractionEnabled(true);
        window->addSubview(picture);
        // The owner shares the test's `calls` vector, so every action lands there.
        owner = std::make_shared<Recorder>(calls);
    }

    void tapButton() { tapAt(*window, { 80, 50 }); }
    void tapPicture() { tapAt(*window, { 240, 50 }); }

    std::shared_ptr<Window> window;
    std::shared_ptr<Button> button;
    std::shared_ptr<ImageView> picture;
    std::vector<std::string> calls;
    std::shared_ptr<Recorder> owner;
};

}

TEST_F(TapFixture, EachTapCallsTheOwnerOnceWithWhatWasBound)
{
    onTap(*button, owner.get(), &Recorder::plain);
    // The same owner is bound here as a weak_ptr, and on the next line as a shared_ptr, each with
    // an extra argument that is passed through to the method.
    onTap(*button, std::weak_ptr<Recorder>(owner), &Recorder::index, 3);
    onTap(*button, owner, &Recorder::sender, 4);
    onTap(*picture, owner.get(), &Recorder::index, 5);

    tapButton();
    tapPicture();
    tapButton();
    // The button's three bindings run in the order they were bound, and the picture's single
    // binding runs between the two button taps.
    const std::vector<std::string> once { "plain", "index 3", "sender 7 4" };
    std::vector<std::string> expected = once;
    expected.push_back("index 5");
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(calls, expected);
}

TEST_F(TapFixture, TapsAfterTheOwnerIsGoneDoNothing)
{
    onTap(*button, owner.get(), &Recorder::plain);
    onTap(*picture, owner.get(), &Recorder::plain);
    onControlEvent(*button, ControlEvent::TouchDown, owner.get(), &Recorder::index, 1);
    std::weak_ptr<Recorder> watch = owner;
    // Only raw-pointer bindings hold this owner, and the expired weak pointer shows they did not
    // keep it alive.
    owner.reset();
    // The bindings did not keep it alive.
    EXPECT_TRUE(watch.expired());
    tapButton();
    tapPicture();
    EXPECT_TRUE(calls.empty());
}

TEST_F(TapFixture, OtherControlEventsAndCallablesBindTheSameWay)
{
    onControlEvent(*button, ControlEvent::TouchDown, owner.get(), &Recorder::index, 1);
    // A callable can take the owner and the sender: tag 7 × 10 gives "index 70".
    onTap(*button, owner.get(), [](Recorder& r, Control& sender) { r.index(sender.tag() * 10); });
    // `onTap` returns the tap it installed, whose `view()` is the bound picture.
    auto tap = onTap(*picture, owner.get(), [](Recorder& r) { r.plain(); });
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->view(), picture);
    tapButton();
    tapPicture();
    EXPECT_EQ(calls, (std::vector<std::string> { "index 1", "index 70", "plain" }));
}

TEST_F(TapFixture, AViewBoundWhileBeingBuiltIsFoundWhileItLives)
{
    std::vector<std::string> log;
    auto banner = std::make_shared<Banner>(log);
    window->addSubview(banner);
    // The banner starts at y 200, so (80, 250) hits its button and (240, 250) its picture. (160,
    // 330) lies below both subviews, which end at y 300, so it reaches the banner itself.
    tapAt(*window, { 80, 250 });
    tapAt(*window, { 240, 250 });
    tapAt(*window, { 160, 330 });
    EXPECT_EQ(log, (std::vector<std::string> { "banner button", "banner picture", "banner" }));

    // Kept by someone else after the banner is gone, its button calls nothing.
    auto kept = banner->button;
    banner->removeFromSuperview();
    banner.reset();
    // The kept button is moved to where it was before. The tap reaches it, but its owner, the
    // banner, is gone, so the log stays at three entries.
    window->addSubview(kept);
    kept->setFrame({ 0, 200, 160, 100 });
    tapAt(*window, { 80, 250 });
    EXPECT_EQ(log.size(), 3u);
}

TEST(Tap, AnUnsharedOwnerThatIsNoViewCannotBind)
{
    Button button;
    std::vector<std::string> calls;
    Recorder unshared(calls);
    // No shared_ptr owns `unshared`, so no weak pointer can be made to it and binding throws
    // `std::bad_weak_ptr`.
    EXPECT_THROW(onTap(button, &unshared, &Recorder::plain), std::bad_weak_ptr);
}
