/*
 * Builds the table row for one shipping address, with the receiver's name, phone and address line.
 * The constructor lays out labels in fixed frames and then scales the whole content view once.
 * showRecord fills those labels from a record each time the row is shown.
 */
#include "checkout/AddrListCell.h"

#include "checkout/CheckoutViews.h"
#include "checkout/ShippingAddress.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

// Drawn for a 320-point-wide row.
const Rect kNameFrame { 10, 15, 110, 17 };
const Rect kPhoneFrame { 140, 15, 170, 17 };
const Rect kAddressFrame { 10, 38, 300, 30 };

}

AddrListCell::AddrListCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = contentView();
    // The width is in the same unscaled units as the fixed frames, so it is scaled along with them
    // at the end.
    double width = Screen::main().bounds().width / screenFactor();

    auto background = std::make_shared<View>(Rect { 0, 0, width, kHeight });
    background->setBackgroundColor(Color::white());
    content->addSubview(background);
    content->addSubview(checkout::makeLine({ 0, 0, width, 0.5 }, Color::lightGray()));

    m_receiveUserName = checkout::makeLabel(kNameFrame, "", 16, Color::black());
    m_receiveUserName->setBackgroundColor(Color::white().withAlpha(0.5));
    content->addSubview(m_receiveUserName);

    m_receiveUserTel = checkout::makeLabel(kPhoneFrame, "", 16, theme::tertiaryText, TextAlignment::Right);
    // A long phone number shrinks to fit its frame.
    m_receiveUserTel->setAdjustsFontSizeToFitWidth(true);
    content->addSubview(m_receiveUserTel);

    m_addr = checkout::makeLabel(kAddressFrame, "", 12, theme::tertiaryText);
    m_addr->setNumberOfLines(2);
    content->addSubview(m_addr);

    // This runs last so every subview added above is scaled.
    scaleSubviewsForScreen(*content);
}

void AddrListCell::showRecord(const Value& record, bool isDefault, bool chosen)
{
    m_receiveUserName->setText(stringOrEmpty(record["receiveUserName"]));
    // Both branches set a color, so a reused row never keeps the previous record's name or address
    // color.
    m_receiveUserName->setTextColor(chosen ? theme::accent : Color::black());
    m_receiveUserTel->setText(stringOrEmpty(record["receiveUserTel"]));
    std::string line = shipping_address::lineOf(record);
    if (isDefault) {
        m_addr->setText("[默认]" + line);
        m_addr->setTextColor(theme::accent);
    } else {
        m_addr->setText(line);
        m_addr->setTextColor(theme::tertiaryText);
    }
}
