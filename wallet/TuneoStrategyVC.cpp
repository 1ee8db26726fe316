/*
 * Shows the partner-beans guide as a full-screen picture with two image buttons. The buttons are
 * placed in 568-point design coordinates, raised on 480-high screens, then scaled. Close pops the
 * guide. Go copies the activity stored in m_tuneoDict into the shared purchase fields and pushes a
 * HotViewController for it. Both buttons act only while the guide is the top of its navigation
 * stack.
 */
#include "wallet/TuneoStrategyVC.h"

#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tap.h"
#include "storefront/HotViewController.h"

using namespace platform;

namespace {

// Button frames of the 568-point design; on a 480-point-high screen they sit 80 points higher.
constexpr double kShortScreenHeight = 480;
// On a 480-point screen, close goes from y 465 to 385 and go from 450 to 370.
constexpr double kShortScreenLift = 80;
constexpr double kCloseX = 190, kCloseY = 465, kCloseSide = 100;
constexpr double kGoX = 30, kGoY = 450, kGoSide = 126;

std::shared_ptr<Button> imageButton(const Rect& frame, const char* image)
{
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundColor(Color::clear());
    button->setImage(Image::named(image));
    return button;
}

}

void TuneoStrategyVC::viewDidLoad()
{
    ViewController::viewDidLoad();
    pictureView = std::make_shared<ImageView>(view()->bounds());
    pictureView->setBackgroundColor(Color::black());
    pictureView->setImage(Image::named("tuneogonglue.png"));
    // Without interaction on the picture, the buttons inside it would get no taps.
    pictureView->setUserInteractionEnabled(true);
    view()->addSubview(pictureView);

    // Only an exact height of 480 lifts the buttons.
    const double lift = Screen::main().bounds().height == kShortScreenHeight ? kShortScreenLift : 0;
    closeButton = imageButton({ kCloseX, kCloseY - lift, kCloseSide, kCloseSide }, "guanbi.png");
    onTap(*closeButton, this, &TuneoStrategyVC::exitBtnAction);
    pictureView->addSubview(closeButton);
    goButton = imageButton({ kGoX, kGoY - lift, kGoSide, kGoSide }, "qianwang.png");
    onTap(*goButton, this, &TuneoStrategyVC::goCategoryBtnAction);
    pictureView->addSubview(goButton);
    // Scaling runs after the lift, so the lifted frames are the ones that get scaled.
    scaleSubviewsForScreen(*pictureView);
}

void TuneoStrategyVC::exitBtnAction()
{
    auto nav = navigationController();
    // The top-of-stack check keeps a late tap from popping a page pushed above the guide.
    if (nav && nav->topViewController().get() == this)
        nav->popViewControllerAnimated(true);
}

void TuneoStrategyVC::goCategoryBtnAction()
{
    auto nav = navigationController();
    if (!nav || nav->topViewController().get() != this)
        return;
    auto& store = UserSqlList::shareUserSqlList();
    const Value& activity = store.m_tuneoDict;
    // No activity found by the home page (or one without an id): nothing to open.
    auto activityId = stringOrEmpty(activity["Id"]);
    // Non-object values and activities without an Id both stop here, before any shared field is
    // written.
    if (!activity.isObject() || activityId.empty())
        return;
    auto activityType = stringOrEmpty(activity["ActivityType"]);
    // The shared purchase fields are set before the list is pushed, so the list opens with the
    // activity context already in place.
    store.m_commitActivityid = activityId;
    store.m_commitOrderStyleid = activityType;
    store.m_bIsActivityCommodity = true;

    auto list = std::make_shared<HotViewController>();
    list->setM_activityShareUrl(stringOrEmpty(activity["ActivityUrl"]));
    // Unlike the other fields, the name is passed as the raw value, not as text.
    list->setM_activityName(activity["ActivityName"]);
    list->setM_activityId(activityId);
    list->setHeaderUrl(stringOrEmpty(activity["CoverImage"]));
    list->setM_type(activityType);
    nav->pushViewController(list, true);
}
