#include "platform/ui/keyboard_panel.h"

#include "platform/ui/keyboard.h"

namespace platform {

namespace {

const Color kPanelColor = Color::rgb255(210, 213, 219);
const Color kKeyColor = Color::white();
const Color kWideKeyColor = Color::rgb255(172, 179, 188);

// Four rows of keys: letters 10, 9 and 7 wide (the last between two wide keys), then the space bar row.
constexpr int kLetterRows[] = { 10, 9, 7 };
constexpr double kGap = 6;
constexpr double kRowGap = 12;
constexpr double kTopMargin = 10;

}

std::shared_ptr<KeyboardPanel> KeyboardPanel::shared()
{
    static std::shared_ptr<KeyboardPanel> panel = [] {
        auto made = std::make_shared<KeyboardPanel>();
        made->setBackgroundColor(kPanelColor);
        return made;
    }();
    Rect frame = Keyboard::shownFrame();
    if (panel->frame() != frame)
        panel->setFrame(frame);
    return panel;
}

void KeyboardPanel::drawRect(Graphics& graphics, const Rect& rect)
{
    double keyWidth = (rect.width - kGap * 11) / 10;
    double keyHeight = (rect.height - kTopMargin * 2 - kRowGap * 3) / 4;
    double y = kTopMargin;
    for (int row = 0; row < 3; ++row) {
        int keys = kLetterRows[row];
        double x = (rect.width - keys * keyWidth - (keys - 1) * kGap) / 2;
        if (row == 2) {
            graphics.fillRect({ kGap, y, x - kGap * 2, keyHeight }, kWideKeyColor);
            graphics.fillRect({ rect.width - x + kGap, y, x - kGap * 2, keyHeight }, kWideKeyColor);
        }
        for (int key = 0; key < keys; ++key)
            graphics.fillRect({ x + key * (keyWidth + kGap), y, keyWidth, keyHeight }, kKeyColor);
        y += keyHeight + kRowGap;
    }
    double side = keyWidth * 2.5;
    graphics.fillRect({ kGap, y, side, keyHeight }, kWideKeyColor);
    graphics.fillRect({ kGap * 2 + side, y, rect.width - side * 2 - kGap * 4, keyHeight }, kKeyColor);
    graphics.fillRect({ rect.width - kGap - side, y, side, keyHeight }, kWideKeyColor);
}

}
