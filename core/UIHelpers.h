#pragma once

// Small helpers shared by the app's pages: colours from hexadecimal texts, the screen factors of layouts
// drawn for a 320-point-wide screen, the screening of typed free text and the one-button message alert.

#include "platform/ui/color.h"
#include "platform/ui/view.h"

#include <string>
#include <string_view>

// "#RRGGBB", "0XRRGGBB", "RRGGBB" (any letter case, blanks and line breaks around it ignored) to an opaque
// colour, each channel divided by 255 in single precision. The text is trimmed and upper-cased; shorter
// than 6 characters gives black; then a leading "0X" and after it a leading "#" are dropped (once each, in
// that order); a rest that is not exactly 6 characters gives black. Each pair of the rest is read as a
// hexadecimal number up to its first character that is not a hexadecimal digit ("1G" reads 1, "GG" 0),
// as the platform's hexadecimal scanner does.
platform::Color colorFromHexString(std::string_view text);

// The factor of layouts drawn for a 320-point-wide screen: 1.171875 on a screen exactly 667 points high,
// 1.29375 on one exactly 736 points high, else 1.
double screenFactor();
// Multiplies x, y, width and height of each direct subview's frame (not deeper) by screenFactor(), each
// taken as a single-precision number and multiplied in single precision.
void scaleSubviewsForScreen(platform::View& view);
// The factor of horizontal measures drawn for a 375-point-wide screen: 320/375 on a screen 320 points wide,
// else 1.104 on a screen 736 points high, else 1.
double screenFactor375();
// Multiplies x, y, width and height of each direct subview's frame (not deeper) by screenFactor375().
void scaleSubviewsFor375(platform::View& view);

// The screening of typed free text: a text containing a double quote, ";", "'", "&" or "||" is refused with
// the message alert "您输入了非法字符" (false); anything else passes, the empty text included.
bool checkInput(std::string_view text);

// An alert with an empty title, the message and one button: "确定" when the first preferred language is
// "zh-Hans", else "OK". It is shown at once and has no delegate.
void presentMessageAlert(const std::string& message);
