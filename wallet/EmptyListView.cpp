/*
 * Builds the placeholder a card list shows in its table's place while it is empty: a page-grey
 * view covering `area`, hidden until the caller shows it, holding one centred 18-point line of
 * light grey text at height `textY`.
 */
#include "wallet/EmptyListView.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/label.h"

using namespace platform;

std::shared_ptr<View> makeEmptyListView(const Rect& area, const std::string& text, double textY)
{
    constexpr double kTextHeight = 19;
    constexpr double kTextSize = 18;
    auto empty = std::make_shared<View>(area);
    empty->setBackgroundColor(theme::pageBackground);
    empty->setHidden(true);
    auto line = std::make_shared<Label>(Rect { 0, textY, area.width, kTextHeight });
    line->setText(text);
    line->setFont(Font::systemFont(kTextSize));
    line->setTextColor(Color::rgb255(202, 200, 205));
    line->setTextAlignment(TextAlignment::Center);
    empty->addSubview(line);
    return empty;
}
