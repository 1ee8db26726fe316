/*
 * Draws the on-screen keyboard panel: either a letter layout or a three-by-four digit pad, chosen
 * from the editing input's keyboard type and return key. Key frames are computed fresh from the
 * panel size on each draw by padKeys or letterKeys; nothing is cached. shared() makes the one
 * panel lazily and, on each call, re-frames it to the keyboard's shown frame and syncs its
 * keyboard with the current first responder. setKeyboard redraws only when the type or return key
 * actually changes.
 */
#include "platform/ui/keyboard_panel.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/text_measure.h"

namespace platform {

namespace {

// The panel color matches the keyboard manager's Done bar.
const Color kPanelColor = Color::rgb255(210, 213, 219);
const Color kKeyColor = Color::white();
const Color kFunctionKeyColor = Color::rgb255(172, 179, 188);
const Color kKeyShadowColor = Color::rgb255(136, 138, 142);
const Color kLabelColor = Color::black();

// The letter keyboard: rows of 10, 9 and 7 letters (the last between shift and delete), then the row of
// the number switch, the space bar and the return key.
const std::vector<std::string> kLetterRows[] = {
    { "q", "w", "e", "r", "t", "y", "u", "i", "o", "p" },
    { "a", "s", "d", "f", "g", "h", "j", "k", "l" },
    { "z", "x", "c", "v", "b", "n", "m" },
};
constexpr double kGap = 6;
constexpr double kRowGap = 12;
constexpr double kTopMargin = 10;
constexpr double kLetterFontSize = 22;
constexpr double kFunctionFontSize = 15;

// The pad: four rows of three keys with thin gaps.
constexpr double kPadGap = 6;
constexpr double kDigitFontSize = 25;

const char* const kShift = "⇧";
// The font has no erase-to-the-left sign: the delete key is named.
const char* const kDelete = "删除";

std::string returnKeyTitle(ReturnKeyType type)
{
    // Every return key type except Default gets its own label; Default falls through to the
    // line-break label.
    switch (type) {
    case ReturnKeyType::Go:
        return "前往";
    case ReturnKeyType::Next:
        return "下一项";
    case ReturnKeyType::Search:
        return "搜索";
    case ReturnKeyType::Send:
        return "发送";
    case ReturnKeyType::Done:
        return "完成";
    case ReturnKeyType::Default:
        break;
    }
    return "换行";
}

std::vector<KeyboardPanel::Key> padKeys(Size size, KeyboardType type)
{
    // The bottom-left key depends on the pad type; the number pad gets none.
    std::string corner = type == KeyboardType::DecimalPad ? "." : type == KeyboardType::PhonePad ? "+*#" : "";
    const std::string labels[4][3] = {
        { "1", "2", "3" },
        { "4", "5", "6" },
        { "7", "8", "9" },
        { corner, "0", kDelete },
    };
    // On a 320×216 panel the keys come out 98.67 wide and 46.5 high, with 6-point gaps on every
    // side.
    double width = (size.width - kPadGap * 4) / 3;
    double height = (size.height - kPadGap * 5) / 4;
    std::vector<KeyboardPanel::Key> keys;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const std::string& label = labels[row][column];
            // The number pad leaves its corner empty.
            if (label.empty())
                continue;
            Rect frame { kPadGap + column * (width + kPadGap), kPadGap + row * (height + kPadGap), width, height };
            // The corner and delete keys are function keys; 0 in the middle of the last row is a
            // plain key.
            keys.push_back({ frame, label, row == 3 && column != 1 });
        }
    }
    return keys;
}

std::vector<KeyboardPanel::Key> letterKeys(Size size, ReturnKeyType returnKey)
{
    // On a 320×216 panel: key width (320 − 66) / 10 = 25.4 and key height (216 − 20 − 36) / 4 =
    // 40.
    double keyWidth = (size.width - kGap * 11) / 10;
    double keyHeight = (size.height - kTopMargin * 2 - kRowGap * 3) / 4;
    std::vector<KeyboardPanel::Key> keys;
    double y = kTopMargin;
    for (int row = 0; row < 3; ++row) {
        const auto& letters = kLetterRows[row];
        auto count = static_cast<double>(letters.size());
        // Each row is centred; the ten-letter row starts at 6 (one gap), the nine-letter row at
        // about 21.7 and the seven-letter row at about 53.1.
        double x = (size.width - count * keyWidth - (count - 1) * kGap) / 2;
        if (row == 2) {
            // Shift and delete fill the side margins of the third row, minus a gap on each side;
            // at width 320 each is about 41.1 wide.
            keys.push_back({ { kGap, y, x - kGap * 2, keyHeight }, kShift, true });
            keys.push_back({ { size.width - x + kGap, y, x - kGap * 2, keyHeight }, kDelete, true });
        }
        for (size_t i = 0; i < letters.size(); ++i)
            keys.push_back({ { x + static_cast<double>(i) * (keyWidth + kGap), y, keyWidth, keyHeight }, letters[i], false });
        y += keyHeight + kRowGap;
    }
    // The bottom keys are 2.5 letter widths (63.5 at width 320); the space bar takes what is left
    // between them, 169 points with 6-point gaps.
    double side = keyWidth * 2.5;
    keys.push_back({ { kGap, y, side, keyHeight }, "123", true });
    keys.push_back({ { kGap * 2 + side, y, size.width - side * 2 - kGap * 4, keyHeight }, "空格", false });
    keys.push_back({ { size.width - kGap - side, y, side, keyHeight }, returnKeyTitle(returnKey), true });
    return keys;
}

}

std::shared_ptr<KeyboardPanel> KeyboardPanel::shared()
{
    // The panel is made once and lives for the whole program; only its frame and keyboard change
    // afterwards.
    static std::shared_ptr<KeyboardPanel> panel = [] {
        auto made = std::make_shared<KeyboardPanel>();
        made->setBackgroundColor(kPanelColor);
        return made;
    }();
    Rect frame = Keyboard::shownFrame();
    // The frame is reset only when it differs, so a steady screen size causes no layout work.
    if (panel->frame() != frame)
        panel->setFrame(frame);
    // Text views and other inputs take the letters.
    if (auto* field = dynamic_cast<TextField*>(TextInput::firstResponder()))
        panel->setKeyboard(field->keyboardType(), field->returnKeyType());
    else if (TextInput::firstResponder())
        panel->setKeyboard(KeyboardType::Default, ReturnKeyType::Default);
    return panel;
}

bool KeyboardPanel::isPad(KeyboardType type)
{
    return type == KeyboardType::NumberPad || type == KeyboardType::DecimalPad || type == KeyboardType::PhonePad;
}

std::vector<KeyboardPanel::Key> KeyboardPanel::keys(Size size, KeyboardType type, ReturnKeyType returnKey)
{
    return isPad(type) ? padKeys(size, type) : letterKeys(size, returnKey);
}

void KeyboardPanel::setKeyboard(KeyboardType type, ReturnKeyType returnKey)
{
    // An unchanged type and return key skip the redraw.
    if (m_type == type && m_returnKey == returnKey)
        return;
    m_type = type;
    m_returnKey = returnKey;
    setNeedsDisplay();
}

void KeyboardPanel::drawRect(Graphics& graphics, const Rect& rect)
{
    bool pad = isPad(m_type);
    for (const Key& key : keys(rect.size(), m_type, m_returnKey)) {
        // Key frames are relative to the panel, so they are moved by the drawn rect's origin.
        Rect frame = key.frame.offsetBy(rect.x, rect.y);
        // A key cap with its shadow along the bottom edge.
        graphics.fillRect(frame.offsetBy(0, 1), kKeyShadowColor);
        graphics.fillRect(frame, key.function ? kFunctionKeyColor : kKeyColor);
        bool letter = !key.function && key.label.size() == 1;
        // Digits on a pad use the largest font and single-byte plain keys use the letter size;
        // everything else uses the function size, including the multi-byte space label.
        double fontSize = pad && !key.function ? kDigitFontSize : letter ? kLetterFontSize : kFunctionFontSize;
        TextLayoutOptions options;
        options.width = frame.width;
        options.maximumLines = 1;
        options.lineBreakMode = LineBreakMode::TruncatingTail;
        options.alignment = TextAlignment::Center;
        options.defaultFont = Font::systemFont(fontSize);
        options.defaultColor = kLabelColor;
        AttributedString label(key.label);
        // The label is measured first so its line can be centred vertically in the key.
        double height = TextMeasure::layout(label, options).size.height;
        graphics.drawText(label, { frame.x, frame.midY() - height / 2, frame.width, height }, options);
    }
}

}
