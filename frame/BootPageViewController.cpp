/*
 * Builds a sideways pager of full-screen guide pictures and sends the user on to the root page,
 * once, from either of two gestures. viewDidLoad lays out one image view per page inside a paging
 * scroll view and registers itself as the scroll delegate. It then posts the picture loading to
 * the run loop and, when the "boot_animation" default is "1", lays a launch cover over the guide.
 * A tap on the last picture, or a scroll past the last page, reaches startUse, whose flag lets
 * only the first of them push.
 */
#include "frame/BootPageViewController.h"

#include "account/RootViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tap.h"

using namespace platform;

namespace {

constexpr double kTabBarSpace = 49;

}

std::string BootPageViewController::fullScreenImageName(const std::string& base)
{
    double height = Screen::main().bounds().height;
    // Picks a size suffix by exact screen height; for example a 667-point screen turns "guide2"
    // into "guide2_6.jpg", and any height other than 480, 568 or 667 gets "_6p".
    const char* ending = height == 480 ? "_4" : height == 568 ? "_5" : height == 667 ? "_6" : "_6p";
    return base + ending + ".jpg";
}

void BootPageViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto screen = Screen::main().bounds();
    // The delegate is held weakly, so a shared pointer to this controller is needed;
    // shared_from_this requires the controller to be owned by a shared_ptr already.
    auto self = std::static_pointer_cast<BootPageViewController>(shared_from_this());

    myScroll = std::make_shared<ScrollView>(view()->bounds());
    if (Device::current().systemVersionNumber() >= 7)
        myScroll->setAutomaticallyAdjustsInsets(false);
    // Four pages on a 320x568 screen give a content size of 1280 by 519, the height being 49
    // points short of the screen.
    myScroll->setContentSize({ kPageCount * screen.width, screen.height - kTabBarSpace });
    myScroll->setDelegate(std::weak_ptr<ScrollViewDelegate>(self));
    myScroll->setPagingEnabled(true);
    view()->addSubview(myScroll);

    std::vector<std::weak_ptr<ImageView>> pictures;
    for (int i = 0; i < kPageCount; ++i) {
        auto picture = std::make_shared<ImageView>(Rect { i * screen.width, 0, screen.width, screen.height });
        pictures.push_back(picture);
        // Only the last page takes taps, and its tap leads to the same startUse as pulling past
        // the end.
        if (i == kPageCount - 1) {
            picture->setUserInteractionEnabled(true);
            onTap(*picture, this, &BootPageViewController::startUse);
        }
        myScroll->addSubview(picture);
    }

    // The guide's full-screen pictures are decoded on the loop's next turn, after the first frame: the
    // launch cover stands over them on a first run, and the first screen comes sooner without them.
    RunLoop::main().post([pictures = std::move(pictures)] {
        for (size_t i = 0; i < pictures.size(); ++i) {
            if (auto picture = pictures[i].lock())
                picture->setImage(Image::named(fullScreenImageName("guide" + std::to_string(i))));
        }
    });
    // A missing key reads as an empty string, so the cover is shown only when the value is exactly
    // "1".
    if (UserDefaults::standard().stringForKey("boot_animation").value_or("") == "1")
        BootAnimation();
}

void BootPageViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    // On a 320-point-wide screen the threshold is 3 * 320 + 10 = 970, so the push fires only once
    // the last page is dragged more than 10 points further.
    if (scrollView.contentOffset().x > (kPageCount - 1) * Screen::main().bounds().width + kPullPastEnd)
        startUse();
}

void BootPageViewController::startUse()
{
    // Scrolling reports many offsets past the threshold and a tap may follow; the flag makes only
    // the first call push.
    if (m_bPushed)
        return;
    // The flag is set before the lookup, so without a navigation controller nothing is pushed and
    // later calls do nothing as well.
    m_bPushed = true;
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<RootViewController>(), true);
}

void BootPageViewController::BootAnimation()
{
    // Written on the loop's next turn, after the first screen.
    UserDefaults::standard().setString("boot_animation", "0");

    auto cover = std::make_shared<ImageView>(Rect { 0, 0, Screen::main().bounds().width, Screen::main().bounds().height });
    cover->setTag(kCoverTag);
    cover->setImage(Image::namedForScreen("launch.png"));
    cover->setBackgroundColor(theme::startCover);
    view()->addSubview(cover);

    double width = view()->bounds().width;
    animate(kCoverSlideDuration, [&] {
        auto frame = cover->frame();
        // The cover ends at x = -width, wholly off the left edge, with its size unchanged.
        cover->setFrame({ -width, frame.y, frame.width, frame.height });
    }, [weak = std::weak_ptr<ImageView>(cover)](bool) {
        if (auto gone = weak.lock())
            gone->removeFromSuperview();
    }, cover);
}
