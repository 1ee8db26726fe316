/*
 * Builds a function tile in design units and scales it afterwards. The frame is divided by the
 * screen factor, the parts are placed at fixed design coordinates, and scaleSubviewsForScreen
 * scales them back. A tap on the button goes to onEnterMainView, which passes nFunIndex to the
 * delegate if it still exists.
 */
#include "core/xFunctionCell.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/button.h"

using namespace platform;

namespace {

// In units of the unscaled tile (96 by 99).
constexpr double kCornerRadius = 10;
constexpr double kNameY = 65, kNameHeight = 13, kNameFont = 12;
// An x of 26 centres the 44-point icon in the 96-point tile, since (96 - 44) / 2 = 26.
const Rect kIconFrame { 26, 15, 44, 44 };

}

xFunctionCell::xFunctionCell(const Rect& frame)
    : View(frame)
{
    double s = screenFactor();
    // A frame kTileWidth * s wide gives a width of 96, so the button and name label span the whole
    // tile.
    double width = frame.width / s;
    double height = frame.height / s;

    auto button = std::make_shared<Button>(Rect { 0, 0, width, height });
    button->setBackgroundColor(Color::white());
    button->setClipsToBounds(true);
    button->setCornerRadius(kCornerRadius);
    button->setExclusiveTouch(true);
    button->addTarget(ControlEvent::TouchUpInside, [this](Control&) { onEnterMainView(); });
    addSubview(button);

    m_funName = std::make_shared<Label>(Rect { 0, kNameY, width, kNameHeight });
    m_funName->setUserInteractionEnabled(false);
    m_funName->setFont(Font::systemFont(kNameFont));
    m_funName->setTextColor(theme::bodyText);
    m_funName->setTextAlignment(TextAlignment::Center);
    addSubview(m_funName);

    m_funIcon = std::make_shared<ImageView>(kIconFrame);
    m_funIcon->setBackgroundColor(Color::white());
    m_funIcon->setUserInteractionEnabled(false);
    addSubview(m_funIcon);

    scaleSubviewsForScreen(*this);
}

void xFunctionCell::onEnterMainView()
{
    if (auto target = delegate.lock())
        target->goFunctionByIndex(nFunIndex);
}
