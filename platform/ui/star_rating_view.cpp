/*
 * Builds one button per star, lays the buttons out in equal shares of the width, and gives each a
 * star picture drawn with cairo and cached by size, screen scale and look. The rating decides
 * which buttons are selected and lit; a tap sets the rating through setRating, then tells the
 * delegate and then onRatingChanged.
 */
#include "platform/ui/star_rating_view.h"

#include "platform/ui/image_drawing.h"
#include "platform/ui/screen.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace platform {

namespace {

const Color litColor = Color::rgb255(255, 180, 0);
const Color unlitColor = Color::rgb255(217, 217, 217);

// A five-pointed star filling a square of `side` points, drawn once per size and look.
std::shared_ptr<Image> starImage(double side, bool lit)
{
    // The key includes the screen's scale, so a change of scale draws new pictures; entries are
    // never removed.
    static std::map<std::tuple<double, double, bool>, std::shared_ptr<Image>> cache;
    auto key = std::make_tuple(side, Screen::main().scale(), lit);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    const Color& c = lit ? litColor : unlitColor;
    auto image = imageByDrawing({ side, side }, 0, [&](cairo_t* cr) {
        double cx = side / 2;
        double outer = side / 2;
        // The two lower points reach only about 0.81 of the radius below the centre, so the centre
        // moves down a tenth; for side 20 the star spans y 1 to about 19.1.
        double cy = side / 2 + outer * 0.1;
        double inner = outer * 0.382;
        // Ten corners 36 degrees apart, starting straight up and alternating between the outer and
        // inner radius.
        for (int i = 0; i < 10; ++i) {
            double r = i % 2 == 0 ? outer : inner;
            double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            double x = cx + r * std::cos(angle);
            double y = cy + r * std::sin(angle);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_fill(cr);
    });
    cache.emplace(key, image);
    return image;
}

}

StarRatingView::StarRatingView()
{
    build();
}

StarRatingView::StarRatingView(const Rect& frame)
    : View(frame)
{
    build();
}

void StarRatingView::build()
{
    for (int i = 0; i < numberOfStars; ++i) {
        auto star = std::make_shared<Button>();
        int number = i + 1;
        // The view owns its buttons, so the action never outlives it.
        star->addTarget(ControlEvent::TouchUpInside, [this, number](Control&) { starTapped(number); });
        addSubview(star);
        m_stars[static_cast<size_t>(i)] = star;
    }
    // With an empty frame the side comes out 0, so the buttons get no picture until a later
    // layout.
    layoutSubviews();
}

void StarRatingView::setRating(int rating)
{
    // For example, 7 becomes 5 and -1 becomes 0.
    m_rating = std::clamp(rating, 0, numberOfStars);
    updateStars();
}

void StarRatingView::starTapped(int number)
{
    setRating(number);
    if (auto d = delegate())
        d->starRatingViewDidChangeRating(*this, m_rating);
    if (onRatingChanged)
        onRatingChanged(*this, m_rating);
}

void StarRatingView::layoutSubviews()
{
    View::layoutSubviews();
    Rect b = bounds();
    double share = b.width / numberOfStars;
    // Each star takes the taps of its whole share; its picture sits in the middle.
    for (int i = 0; i < numberOfStars; ++i)
        m_stars[static_cast<size_t>(i)]->setFrame({ share * i, 0, share, b.height });
    updateStars();
}

void StarRatingView::updateStars()
{
    // For bounds 100 by 30 each star is 20 points square.
    double side = std::min(bounds().width / numberOfStars, bounds().height);
    for (int i = 0; i < numberOfStars; ++i) {
        auto& star = m_stars[static_cast<size_t>(i)];
        // Rating 3 lights the stars at indices 0, 1 and 2.
        bool lit = i < m_rating;
        star->setSelected(lit);
        if (side > 0)
            star->setImage(starImage(side, lit));
    }
}

}
