/*
 * Lays out a card row on a clear background: a white card, an accent-coloured amount block and
 * four text labels. Frames are given for a 320-point layout and then rescaled together by
 * scaleSubviewsForScreen. setAmount fills the amount label with larger digits followed by the unit
 * character.
 */
#include "wallet/CardCell.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"

using namespace platform;

namespace {

// The digits are shown at this size, while the unit after them keeps kPriceSize.
constexpr double kPriceDigitsSize = 30;
constexpr double kPriceSize = 16;

// The label background is cleared so the white card or accent block shows through.
std::shared_ptr<Label> makeLabel(const Rect& frame, double fontSize, const Color& colour)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    return label;
}

}

CardCell::CardCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = contentView();
    content->setBackgroundColor(Color::clear());
    const Color grey = colorFromHexString("b9b9b9");

    // The card is inset 10 points on each side of a 320-point row and stands behind the other
    // views.
    bgImageView = std::make_shared<ImageView>(Rect { 10, 10, 300, 75 });
    bgImageView->setBackgroundColor(Color::white());
    content->addSubview(bgImageView);

    amountBlock = std::make_shared<View>(Rect { 18, 14, 80, 66 });
    amountBlock->setBackgroundColor(theme::accent);
    cardPrice = makeLabel({ 0, 0, 80, 66 }, kPriceSize, colorFromHexString("ffffff"));
    cardPrice->setTextAlignment(TextAlignment::Center);
    cardPrice->setAdjustsFontSizeToFitWidth(true);
    // The amount stays centred in its block when the block is rescaled for a larger screen.
    cardPrice->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    amountBlock->addSubview(cardPrice);
    content->addSubview(amountBlock);

    cardNumber = makeLabel({ 114, 22, 100, 15 }, 14, Color::black());
    content->addSubview(cardNumber);
    titleLab = makeLabel({ 216, 22, 90, 13 }, 12, grey);
    titleLab->setTextAlignment(TextAlignment::Left);
    titleLab->setText("立即使用");
    content->addSubview(titleLab);
    cardDate = makeLabel({ 114, 45, 190, 13 }, 12, grey);
    content->addSubview(cardDate);
    lab = makeLabel({ 114, 66, 190, 13 }, 12, grey);
    lab->setTextAlignment(TextAlignment::Left);
    content->addSubview(lab);

    // This is run last, so it reaches every subview added above.
    scaleSubviewsForScreen(*content);
}

void CardCell::setAmount(const std::string& amount)
{
    AttributedString text(amount + "元");
    // The range counts UTF-16 units. "50" gives {0, 2}, so both digits get size 30 and the
    // appended unit stays at 16.
    text.addFont(Font::systemFont(kPriceDigitsSize), { 0, utf16Length(amount) });
    cardPrice->setAttributedText(std::move(text));
}
