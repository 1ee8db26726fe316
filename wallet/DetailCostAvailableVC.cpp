/*
 * Builds a fixed page from m_phone and m_available, which must be set before the view loads
 * because only viewDidLoad reads them. It lays out two 50-point caption-and-value rows at y 64 and
 * 114, half-point separators at 64, 114 and 164, and a pink recharge button 30 points below the
 * balance row. The button pushes SmallRechargeViewController with the same phone number.
 */
#include "wallet/DetailCostAvailableVC.h"

#include "account/AccountForm.h"
#include "core/NSStringToString.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "wallet/PinkButton.h"
#include "wallet/SmallRechargeViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

constexpr double kRowHeight = 50;

// A caption as wide as its text plus one point, and the value 5 points to its right.
std::shared_ptr<Label> addRow(View& parent, double top, const std::string& caption, const std::string& value, const char* valueColour)
{
    const auto font = Font::systemFont(14);
    // The font is measured within the 50-point row height. The extra point keeps the caption from
    // truncating, and the value starts at caption width + 1 + 15 + 5.
    auto left = std::make_shared<Label>(Rect { 15, top, getWidthOfFont(caption, font, kRowHeight) + 1, kRowHeight });
    left->setText(caption);
    left->setFont(font);
    left->setTextColor(theme::bodyText);
    parent.addSubview(left);
    auto right = std::make_shared<Label>(Rect { left->frame().maxX() + 5, top, 100, kRowHeight });
    right->setText(value);
    right->setFont(font);
    // The value colour is given as a hex string without "#", as in "333333".
    right->setTextColor(colorFromHexString(valueColour));
    parent.addSubview(right);
    return right;
}

}

void DetailCostAvailableVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setTitleName("查询话费余额");
    const double width = Screen::main().bounds().width;
    addRow(*view(), 64, "您的手机号：", m_phone, "4A4A4A");
    auto balance = addRow(*view(), 114, "小额支付可用余额为：", m_available, "333333");
    // The lines mark the top of each row and the bottom of the second.
    for (double y : { 64.0, 114.0, 164.0 }) {
        auto line = std::make_shared<View>(Rect { 0, y, width, 0.5 });
        auto colour = theme::lightSeparator;
        // The separator colour is copied and its alpha halved, so the theme colour itself is
        // unchanged.
        colour.a = 0.5;
        line->setBackgroundColor(colour);
        view()->addSubview(line);
    }
    // Centred on the screen: on a 320-point screen x = (320 − 210) / 2 = 55, and y = 114 + 50 + 30
    // = 194.
    auto button = makePinkButton({ (width - 210) / 2, balance->frame().maxY() + 30, 210, 35 }, "立即充值Kelva币", 14);
    onTouchUpInside(*button, weakSelf<DetailCostAvailableVC>(), &DetailCostAvailableVC::goRechargeAction);
    view()->addSubview(button);
}

void DetailCostAvailableVC::goRechargeAction()
{
    auto recharge = std::make_shared<SmallRechargeViewController>();
    recharge->m_phoneNum = m_phone;
    // The recharge page is pushed only while this page is on top of a navigation stack.
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(recharge, true);
}
