/*
 * Draws the code picture. Each drawing removes the labels left by the previous one and asks the
 * data source for the text. It splits the text into UTF-16 units and places one label per unit in
 * equal-width columns, each at a random offset, colour and tilt. Random lines and dots are then
 * stroked straight onto the graphics. Without a data source only the base view draws. A tap, wired
 * in initWithType, is passed on to the data source.
 */
#include "account/AuthCodeView.h"

#include "platform/foundation/random.h"
#include "platform/foundation/readings.h"
#include "platform/ui/label.h"
#include "platform/ui/tap.h"
#include "platform/ui/text_measure.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

// A random number below `bound`, as "random % bound" with the bound held at least 1.
std::uint32_t randomBelow(double bound)
{
    // A bound below 1 becomes 1, so the modulo never divides by zero. For example, a bound of 0.7
    // gives limit 0, the divisor becomes 1, and the result is 0.
    auto limit = static_cast<std::int64_t>(bound);
    return platform::RandomSource::shared().next() % static_cast<std::uint32_t>(std::max<std::int64_t>(1, limit));
}

// Shades in steps of 0.01, from 0 to 0.99.
double randomShade() { return static_cast<double>(platform::RandomSource::shared().next() % 100) / 100.0; }

// The code's characters, each UTF-16 unit a character as the platform counts them.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> result;
    // A character outside the basic plane counts as two units and becomes two entries.
    auto length = utf16Length(text);
    for (std::size_t i = 0; i < length; ++i)
        result.push_back(utf16Substring(text, i, 1));
    return result;
}

}

std::shared_ptr<AuthCodeView> AuthCodeView::initWithType(int)
{
    auto view = std::make_shared<AuthCodeView>();
    onTap(*view, view, &AuthCodeView::TapAction);
    return view;
}

void AuthCodeView::TapAction()
{
    if (auto source = dataSource())
        source->getCodeByRequest();
}

void AuthCodeView::drawRect(Graphics& graphics, const Rect& rect)
{
    View::drawRect(graphics, rect);
    // Works on a copy, since removing a subview changes the list being walked. Every Label subview
    // is removed, not only those of this view's last drawing.
    for (auto& subview : std::vector(subviews())) {
        if (std::dynamic_pointer_cast<Label>(subview))
            subview->removeFromSuperview();
    }
    auto source = dataSource();
    if (!source)
        return;
    auto chars = characters(source->authCodeView(*this, 0));

    Size w = TextMeasure::lineSize("W", Font::systemFont(12));
    double width = bounds().width;
    double height = bounds().height;
    auto n = static_cast<double>(chars.size());
    // With no characters only the noise is drawn; a view too small for its text keeps a slack of 1.
    if (!chars.empty()) {
        // For a width of 100, four characters and a "W" 10 wide: 100/4 − 10 = 15, so each label
        // moves 0 to 14 points into its 25-point column.
        double horizontalSlack = std::max(1.0, std::floor(width / n - w.width));
        double verticalSlack = std::max(1.0, std::floor(height - w.height));
        for (std::size_t i = 0; i < chars.size(); ++i) {
            auto x = static_cast<float>(randomBelow(horizontalSlack) + static_cast<double>(i) * width / n);
            // Integer halving: a vertical slack of 13 gives 0 to 12, then 0 to 6.
            auto y = static_cast<float>(randomBelow(verticalSlack) / 2);
            auto label = std::make_shared<Label>(Rect { x, y, width / n, height });
            label->setBackgroundColor(Color::clear());
            label->setTextAlignment(TextAlignment::Center);
            label->setAdjustsFontSizeToFitWidth(true);
            label->setText(chars[i]);
            double red = randomShade();
            double green = randomShade();
            double blue = randomShade();
            label->setTextColor(Color { red, green, blue, 0.8 });
            // One label in three tilts left, one in three right, and the rest stay upright.
            switch (platform::RandomSource::shared().next() % 3) {
            case 0:
                label->setTransform(AffineTransform::makeRotation(-kTilt));
                break;
            case 1:
                label->setTransform(AffineTransform::makeRotation(kTilt));
                break;
            default:
                break;
            }
            addSubview(label);
        }
    }

    for (int line = 0; line < kLineCount; ++line) {
        double red = randomShade();
        double green = randomShade();
        double blue = randomShade();
        // Both end points fall anywhere within the bounds, rounded down to whole points.
        Point from { static_cast<double>(randomBelow(std::floor(width))), static_cast<double>(randomBelow(std::floor(height))) };
        Point to { static_cast<double>(randomBelow(std::floor(width))), static_cast<double>(randomBelow(std::floor(height))) };
        graphics.strokeLine(from, to, Color { red, green, blue, 0.5 }, 1);
    }
    for (int dot = 0; dot < kDotCount; ++dot) {
        // Dots stay 5 points clear of the right and bottom edges. A view 5 wide or less gets bound
        // 1, so every dot sits at x 0.
        double x = randomBelow(std::floor(width - 5));
        double y = randomBelow(std::floor(height - 5));
        graphics.fillEllipse({ x, y, 1, 1 }, Color::black());
    }
}
