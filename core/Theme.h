#pragma once

// The app's colours and fonts, named by what they are for. A page takes its brand pink, page grey, text
// greys and lines from here; a colour only one page uses stays a named constant at the top of that page.
// Every colour is the one the hexadecimal text beside it gives through colorFromHexString (channels in
// single precision), so a page that moves from the text to the role draws exactly the same pixels.

#include "platform/foundation/char_codes.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"

namespace theme {

namespace detail {

    constexpr float channel(const char* pair)
    {
        return static_cast<float>(platform::hexDigitValue(pair[0]) * 16 + platform::hexDigitValue(pair[1])) / 255.0f;
    }

    // Six hexadecimal digits "RRGGBB" to an opaque colour, as colorFromHexString reads them.
    consteval platform::Color hex(const char (&text)[7])
    {
        for (int i = 0; i < 6; ++i) {
            if (platform::hexDigitValue(text[i]) < 0)
                throw "not a hexadecimal colour";
        }
        return platform::Color::rgb(channel(text), channel(text + 2), channel(text + 4), 1);
    }

}

// The brand pink: the title bar's bottom line, action buttons, prices and rebates, chosen tabs and marks.
inline constexpr platform::Color accent = detail::hex("f02896");
// The grey behind every page and behind the content areas laid over it.
inline constexpr platform::Color pageBackground = detail::hex("f4f4f4");
// Title bars, the status strip, cards and boxes laid on the page grey.
inline constexpr platform::Color surface = detail::hex("ffffff");
// Text on the brand pink and on pictures.
inline constexpr platform::Color textOnAccent = detail::hex("ffffff");

// Titles: the title bar, tab names, plain button titles.
inline constexpr platform::Color titleText = detail::hex("000000");
// Strong text: amounts and the lines a box is about.
inline constexpr platform::Color primaryText = detail::hex("333333");
// Names and descriptions of goods, people and rows.
inline constexpr platform::Color bodyText = detail::hex("4a4a4a");
// Notes and second lines under a name.
inline constexpr platform::Color secondaryText = detail::hex("666666");
// Addresses, telephone numbers and other small details.
inline constexpr platform::Color tertiaryText = detail::hex("999999");
// The words of a list that has nothing to show, and captions under pictures.
inline constexpr platform::Color emptyListText = detail::hex("9f9fa0");
// Typed digits in code and amount entries, and the frames around such entries.
inline constexpr platform::Color entryGrey = detail::hex("979797");
// Texts and areas that cannot be used now (a timer still running), quiet captions.
inline constexpr platform::Color muted = detail::hex("c9c9c9");

// Separator lines between rows and sections.
inline constexpr platform::Color separator = detail::hex("7f7f7f");
// The light lines of record lists and small tables.
inline constexpr platform::Color lightSeparator = detail::hex("d8d8d8");
// Every second row of a striped list, and entry boxes on white.
inline constexpr platform::Color stripeBackground = detail::hex("f2f2f3");
// The cover shown while the start picture loads.
inline constexpr platform::Color startCover = detail::hex("f4f1e6");
// The red of a sum to pay and of a required mark.
inline constexpr platform::Color priceRed = platform::Color::rgb255(220, 0, 28);

// The title of the title bar.
inline constexpr platform::Font titleFont = platform::Font::systemFont(15);
// Names, rows and button titles.
inline constexpr platform::Font bodyFont = platform::Font::systemFont(14);
// Second lines and details.
inline constexpr platform::Font detailFont = platform::Font::systemFont(13);
// Small notes, prices under pictures, captions.
inline constexpr platform::Font captionFont = platform::Font::systemFont(12);

}
