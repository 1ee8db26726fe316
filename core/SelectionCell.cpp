/*
 * Builds the row's label and its two grey lines in 320-point coordinates, then scales all three at
 * once for the screen.
 */
#include "core/SelectionCell.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/screen.h"

SelectionCell::SelectionCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    auto content = contentView();

    m_lb = std::make_shared<platform::Label>(platform::Rect { 0, 0, 261, 31 });
    m_lb->setBackgroundColor(platform::Color::clear());
    m_lb->setTextAlignment(platform::TextAlignment::Center);
    m_lb->setTextColor(platform::Color::black());
    m_lb->setFont(platform::Font::systemFont(12));
    content->addSubview(m_lb);

    // As wide as the screen once scaled.
    double width = platform::Screen::main().bounds().width / screenFactor();
    // Dividing by the factor cancels the later scaling: on a 375-point-wide screen 667 points
    // high, 375 / 1.171875 = 320, which scales back to 375.
    m_firstCellGap = std::make_shared<platform::View>(platform::Rect { 0, 0.5, width, 0.5 });
    m_firstCellGap->setBackgroundColor(theme::separator);
    content->addSubview(m_firstCellGap);

    auto bottomLine = std::make_shared<platform::View>(platform::Rect { 0, 30.5, 268, 0.5 });
    bottomLine->setBackgroundColor(theme::separator);
    content->addSubview(bottomLine);

    // Runs last because it scales only the direct subviews present at this point.
    scaleSubviewsForScreen(*content);
}
