/*
 * Decodes UTF-8 by hand so colour texts are trimmed and upper-cased per character, and reads the
 * screen's size to pick the layout factors that the scaling helpers apply to direct subviews; it
 * also screens typed text and shows the one-button alert.
 */
#include "core/UIHelpers.h"

#include "platform/ui/alert_view.h"
#include "platform/ui/screen.h"

#include <cstdint>

namespace {

// The text's code points; bytes that are not valid UTF-8 count as one character each.
std::u32string codePoints(std::string_view text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the count of continuation bytes: 0xC3 gives 1, 0xE4 gives 2, and
        // anything below 0xC0 gives none.
        size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        bool whole = i + extra < text.size();
        for (size_t k = 1; whole && k <= extra; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // A sequence cut off by the text's end or broken by a byte outside 0x80–0xBF keeps only
        // its lead byte as one character; the bytes after it are then read on their own.
        if (!whole) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte keeps only its low bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85
        || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
        || c == 0x205F || c == 0x3000;
}

int hexDigit(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    return -1;
}

// The leading hexadecimal digits of a pair (upper case).
float channel(char32_t first, char32_t second)
{
    int value = 0;
    for (char32_t c : { first, second }) {
        int d = hexDigit(c);
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return static_cast<float>(value) / 255.0f;
}

bool startsWith(const std::u32string& text, std::u32string_view prefix)
{
    return text.size() >= prefix.size() && std::u32string_view(text).substr(0, prefix.size()) == prefix;
}

}

platform::Color colorFromHexString(std::string_view text)
{
    std::u32string s = codePoints(text);
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    s = s.substr(begin, end - begin);
    for (auto& c : s) {
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
    }
    // Checked before the prefixes are dropped, so "#ABC" gives black here.
    if (s.size() < 6)
        return platform::Color::black();
    if (startsWith(s, U"0X"))
        s.erase(0, 2);
    if (startsWith(s, U"#"))
        s.erase(0, 1);
    // After "0X" or "#" is dropped, "#F02896" leaves six characters; "#F028961" leaves seven and
    // gives black.
    if (s.size() != 6)
        return platform::Color::black();
    // The pairs F0, 28 and 96 give 240/255, 40/255 and 150/255.
    return platform::Color::rgb(channel(s[0], s[1]), channel(s[2], s[3]), channel(s[4], s[5]), 1);
}

double screenFactor()
{
    double height = platform::Screen::main().bounds().height;
    // 1.171875 equals 375/320 and 1.29375 equals 414/320.
    if (height == 667)
        return 1.171875;
    if (height == 736)
        return 1.29375;
    return 1;
}

void scaleSubviewsForScreen(platform::View& view)
{
    float factor = static_cast<float>(screenFactor());
    for (auto& sub : view.subviews()) {
        platform::Rect f = sub->frame();
        // Each value passes through float before and after the multiply, so a 261-point width
        // becomes 305.859375 on a 667-point-high screen.
        auto scaled = [factor](double v) { return static_cast<double>(static_cast<float>(v) * factor); };
        sub->setFrame({ scaled(f.x), scaled(f.y), scaled(f.width), scaled(f.height) });
    }
}

double screenFactor375()
{
    platform::Rect screen = platform::Screen::main().bounds();
    // Width is tested first, so a 320-point-wide screen gets 320/375 whatever its height.
    if (screen.width == 320)
        return 320.0 / 375.0;
    if (screen.height == 736)
        return 1.104;
    return 1;
}

void scaleSubviewsFor375(platform::View& view)
{
    double factor = screenFactor375();
    for (auto& sub : view.subviews()) {
        platform::Rect f = sub->frame();
        sub->setFrame({ f.x * factor, f.y * factor, f.width * factor, f.height * factor });
    }
}

bool checkInput(std::string_view text)
{
    // A single "|" passes; only two in a row are refused, as is any one of the four listed
    // characters.
    bool refused = text.find_first_of("\";'&") != std::string_view::npos || text.find("||") != std::string_view::npos;
    if (refused)
        presentMessageAlert("您输入了非法字符");
    return !refused;
}

void presentMessageAlert(const std::string& message)
{
    // Only an exact "zh-Hans" picks the Chinese button; any other language tag gets "OK".
    bool chinese = platform::Device::current().firstPreferredLanguage() == "zh-Hans";
    auto alert = std::make_shared<platform::AlertView>("", message, std::weak_ptr<platform::AlertViewDelegate> {},
        chinese ? "确定" : "OK");
    alert->show();
}
