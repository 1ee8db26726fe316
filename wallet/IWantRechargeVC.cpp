/*
 * Builds the phone-bill entry page as one centred column of an icon, a pink button and an
 * underlined link, each placed 16 points below the previous one. The button pushes the recharge
 * page set up with the stored login number, and the link pushes the balance query page. Both
 * pushes happen only while this page is on top of the navigation stack.
 */
#include "wallet/IWantRechargeVC.h"

#include "account/AccountForm.h"
#include "core/UIHelpers.h"
#include "wallet/PinkButton.h"
#include "core/UnderlineLabel.h"
#include "wallet/QueryCostAvailableVC.h"
#include "wallet/SmallRechargeViewController.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tap.h"

using namespace platform;

void IWantRechargeVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("我要充值");
    const double width = Screen::main().bounds().width;
    // Every element is centred by offsetting half of the difference between the screen width and
    // its own width, for example (320 − 64) / 2 = 128 for the icon on a 320-point screen.
    auto icon = std::make_shared<ImageView>(Rect { (width - 64) / 2, 128, 64, 64 });
    icon->setImage(Image::named("small_recharge_icon@3x.png"));
    view()->addSubview(icon);
    auto button = makePinkButton({ (width - 133) / 2, icon->frame().maxY() + 16, 133, 35 }, "充值Kelva币", 15);
    onTap(*button, this, &IWantRechargeVC::goRechargeKelvaAction);
    view()->addSubview(button);
    auto link = std::make_shared<UnderlineLabel>(Rect { (width - 99) / 2, button->frame().maxY() + 16, 99, 22 });
    link->setText("查看可用话费余额");
    link->setFont(Font::systemFont(12));
    link->setTextAlignment(TextAlignment::Center);
    link->setTextColor(colorFromHexString("1F62B1"));
    link->setUserInteractionEnabled(true);
    // The tap recogniser lets touches still reach the label, because it does not cancel them.
    onTap(*link, this, &IWantRechargeVC::tapAction)->setCancelsTouchesInView(false);
    view()->addSubview(link);
}

void IWantRechargeVC::goRechargeKelvaAction()
{
    auto recharge = std::make_shared<SmallRechargeViewController>();
    // The phone number is the string saved under "USER" in the standard defaults, or empty if
    // nothing is saved there.
    recharge->m_phoneNum = UserDefaults::standard().stringForKey("USER").value_or("");
    // Nothing is pushed unless this page is on top, so a second tap during a push opens nothing
    // more.
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(recharge, true);
}

void IWantRechargeVC::tapAction()
{
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(std::make_shared<QueryCostAvailableVC>(), true);
}
