/*
 * Builds a single tappable row in the account settings. Tapping it pushes the pay-password change
 * page, which is handed the same account-page reference this page holds.
 */
#include "wallet/ZorbAccountViewController.h"

#include "account/AccountForm.h"
#include "core/UIHelpers.h"
#include "wallet/ChangeCodeViewController.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"

using namespace platform;

void ZorbAccountViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("账户设置");
    // Each part of the row frame is multiplied by s. With s = 1.2 the row is 360 wide and starts
    // 12 below the top area.
    const double s = screenFactor();
    m_row = std::make_shared<Label>(Rect { 10 * s, kTopAreaHeight + 10 * s, 300 * s, 44 * s });
    m_row->setText("   修改消费密码");
    m_row->setFont(Font::systemFont(14));
    m_row->setBackgroundColor(Color::white());
    m_row->setBorderWidth(0.5);
    m_row->setBorderColor(Color { 207 / 255.0, 207 / 255.0, 207 / 255.0, 1 });
    m_row->setCornerRadius(10);
    m_row->setClipsToBounds(true);
    m_row->setUserInteractionEnabled(true);
    // The arrow's frame is unscaled and relative to the label, so it does not follow s.
    auto arrow = std::make_shared<ImageView>(Rect { 280, 16, 9, 13 });
    arrow->setImage(Image::named("Path_acc.png"));
    m_row->addSubview(arrow);
    // The tap depends on the user interaction enabled above, because a label takes no touches
    // otherwise.
    addTapAction(*m_row, weakSelf<ZorbAccountViewController>(), &ZorbAccountViewController::tapChangeCode);
    view()->addSubview(m_row);
}

void ZorbAccountViewController::tapChangeCode()
{
    auto change = std::make_shared<ChangeCodeViewController>();
    // This copies the weak reference, so the change page never keeps the account page alive.
    change->zorb = zorb;
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(change, true);
}
