/*
 * Builds a page of a centred caption and a tappable picture. Tapping the picture pushes a
 * CodeViewController.
 */
#include "wallet/AddZorbViewController.h"

#include "account/AccountForm.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "wallet/CodeViewController.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using namespace platform;

void AddZorbViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("我的Kelva币");
    const double s = screenFactor();
    // The caption spans the full screen width at a fixed y of 89; only the picture's x and size
    // follow the screen factor.
    auto caption = std::make_shared<Label>(Rect { 0, 89, Screen::main().bounds().width, 20 });
    caption->setText("创建Kelva币账户");
    caption->setTextColor(theme::muted);
    caption->setTextAlignment(TextAlignment::Center);
    caption->setFont(Font::systemFont(15));
    view()->addSubview(caption);
    // With a factor of 1 the 120-wide picture sits from x 100 to 220, centred on a 320-point
    // width, 34 points below the caption.
    m_picture = std::make_shared<ImageView>(Rect { 100 * s, caption->frame().maxY() + 34, 120 * s, 120 * s });
    m_picture->setImage(Image::named("addzorb.png"));
    m_picture->setUserInteractionEnabled(true);
    addTapAction(*m_picture, weakSelf<AddZorbViewController>(), &AddZorbViewController::pushToCode);
    view()->addSubview(m_picture);
}

void AddZorbViewController::pushToCode()
{
    // When this page is not on top of a navigation controller the tap does nothing.
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(std::make_shared<CodeViewController>(), true);
}
