// make_pictures: draws the app's resource pictures from the catalogue in picture_list.h.
//
//   make_pictures [--out DIR]            writes every picture into DIR (default: the repository's resources/)
//   make_pictures --samples DIR          writes the sample server's pictures into DIR (the sample replies'
//                                        tools/sample-replies/files)
//   make_pictures --sheet FILE [--out DIR]  draws all pictures of DIR, looked up by name as the app does,
//                                        on contact sheets (FILE-1.png, FILE-2.png ...) for a person to
//                                        look over
//
// Pictures are flat: line-drawn symbols, short texts and plain shapes in the app's palette, drawn with cairo
// and the app's own text service, so the output is the same on every run on the same system.

#include "tools/pictures/picture_list.h"

#include "platform/ui/attributed_string.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <qrencode.h>

using namespace pictures;
using platform::Rect;

namespace {

// Pi written out to double precision, because the arc helpers below work in radians and the
// standard library offers no portable constant before C++20's numbers header.
constexpr double kPi = 3.14159265358979323846;
// Quality handed to libjpeg's jpeg_set_quality on its 0 to 100 scale; every JPEG picture uses it.
constexpr int kJpegQuality = 75;

// Splits a 0xRRGGBB value into cairo's 0 to 1 channels; for example 0xFF8000 gives red 1, green
// 128/255 (about 0.502), blue 0. The top byte is ignored, so transparency only comes through
// `alpha`.
void setColor(cairo_t* cr, uint32_t rgb, double alpha = 1)
{
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// Same 0xRRGGBB unpacking as setColor, but into the platform colour that the text service takes,
// always fully opaque.
platform::Color toColor(uint32_t rgb)
{
    return platform::Color::rgb255((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Adds a closed rounded-rectangle sub-path without filling or stroking it, so callers can fill,
// stroke, clip or fill_preserve it.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // The radius is capped at half the width and half the height so opposite corner arcs never
    // overlap; for example w 20, h 10, r 8 gives r 5, a pill shape.
    r = std::min({ r, w / 2, h / 2 });
    // A new sub-path keeps cairo from joining the first arc to whatever current point an earlier
    // path left.
    cairo_new_sub_path(cr);
    // Corners are traced clockwise in cairo's y-down space: top right, bottom right, bottom left,
    // top left, each a quarter arc.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// --- Symbols -----------------------------------------------------------------------------------------------
// Each symbol is drawn on a 24 by 24 grid with the pen already set (colour, width, round ends).

void poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, bool close = false)
{
    // The first point only moves the pen, and every later point adds a segment. An empty list
    // strokes an empty path and draws nothing.
    bool first = true;
    for (auto [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    // Closing adds the segment back to the first point, so the line join at the start is mitered
    // or rounded like every other corner.
    if (close)
        cairo_close_path(cr);
    // Each call strokes at once with the current pen, so the pieces of one symbol are separate
    // strokes and never join each other.
    cairo_stroke(cr);
}

void line(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    // A two-point polyline, open and stroked right away.
    poly(cr, { { x1, y1 }, { x2, y2 } });
}

void circle(cairo_t* cr, double x, double y, double r, bool fill = false)
{
    // A fresh sub-path stops cairo from drawing a line from the previous current point to the
    // start of the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    // A full turn from angle 0; with `fill` the disc is painted in the current colour instead of
    // its outline.
    fill ? cairo_fill(cr) : cairo_stroke(cr);
}

void box(cairo_t* cr, double x, double y, double w, double h, double r, bool fill = false)
{
    // Builds the rounded outline, then strokes it or, with `fill`, fills it; corners follow
    // roundedRect's clamp.
    roundedRect(cr, x, y, w, h, r);
    fill ? cairo_fill(cr) : cairo_stroke(cr);
}

void heartPath(cairo_t* cr)
{
    // Starts at the heart's lower point (12, 20); two curve pairs meet at the dip (12, 7.5) and
    // come back down the other side. Only the path is built, so "heart" strokes it and
    // "heart_filled" fills it.
    cairo_move_to(cr, 12, 20);
    cairo_curve_to(cr, 4, 14.5, 2.5, 11, 3.5, 7.5);
    cairo_curve_to(cr, 4.8, 3.8, 10, 3, 12, 7.5);
    cairo_curve_to(cr, 14, 3, 19.2, 3.8, 20.5, 7.5);
    cairo_curve_to(cr, 21.5, 11, 20, 14.5, 12, 20);
    cairo_close_path(cr);
}

void person(cairo_t* cr, double cx, double top, double size)
{
    // The head is a circle a fifth of `size` across in radius, centred 22 percent of `size` below
    // `top`.
    circle(cr, cx, top + size * 0.22, size * 0.2);
    cairo_new_sub_path(cr);
    // The shoulders are a half circle from angle pi to 2 pi. With y pointing down that runs over
    // the top, centred at `top + size`, so the figure ends on that line.
    cairo_arc(cr, cx, top + size, size * 0.42, kPi, 2 * kPi);
    cairo_stroke(cr);
}

// The background colour of the symbol, for symbols with cut-outs.
struct Pen {
    // The colour the pen already carries when a symbol is drawn; drawSymbol passes the picture's
    // foreground.
    uint32_t ink;
    // The colour of the ground under the symbol; drawSymbol puts white here when the picture has
    // no background, so cut-outs drawn in it show as white.
    uint32_t paper;
};

// Symbols are looked up by name in a table that is built once, on the first call, and shared after
// that. Each entry draws on the 24 by 24 grid with the pen that drawSymbol set up, and may change
// colour or line settings because drawSymbol restores the cairo state afterwards.
const std::map<std::string, std::function<void(cairo_t*, const Pen&)>>& symbols()
{
    static const std::map<std::string, std::function<void(cairo_t*, const Pen&)>> table = {
        { "back", [](cairo_t* cr, const Pen&) { poly(cr, { { 16, 3.5 }, { 7.5, 12 }, { 16, 20.5 } }); } },
        { "forward", [](cairo_t* cr, const Pen&) { poly(cr, { { 9, 4 }, { 17, 12 }, { 9, 20 } }); } },
        // The same arrow, small in the middle of its picture (for pictures laid inside a rounded button).
        { "forward-small", [](cairo_t* cr, const Pen&) { poly(cr, { { 10.5, 7.5 }, { 15, 12 }, { 10.5, 16.5 } }); } },
        { "down", [](cairo_t* cr, const Pen&) { poly(cr, { { 5, 9 }, { 12, 16 }, { 19, 9 } }); } },
        { "gotop",
            [](cairo_t* cr, const Pen&) {
                // A bar across the top, then an up arrow whose shaft starts at the arrow's point
                // (12, 8).
                line(cr, 5, 4, 19, 4);
                poly(cr, { { 6, 14 }, { 12, 8 }, { 18, 14 } });
                line(cr, 12, 8, 12, 21);
            } },
        { "share",
            [](cairo_t* cr, const Pen&) {
                // An open tray whose sides stop short of the arrow's shaft at x 8 and 16, with an
                // up arrow rising out of it.
                poly(cr, { { 8, 10 }, { 5, 10 }, { 5, 21 }, { 19, 21 }, { 19, 10 }, { 16, 10 } });
                line(cr, 12, 3, 12, 15);
                poly(cr, { { 8, 7 }, { 12, 3 }, { 16, 7 } });
            } },
        { "cart",
            [](cairo_t* cr, const Pen&) {
                // The basket outline runs from the handle at the top left around to (6, 7), and
                // two filled wheels sit below it.
                poly(cr, { { 2, 4 }, { 5, 4 }, { 8, 15 }, { 19, 15 }, { 21, 7 }, { 6, 7 } });
                circle(cr, 9, 19.5, 1.6, true);
                circle(cr, 18, 19.5, 1.6, true);
            } },
        { "search",
            [](cairo_t* cr, const Pen&) {
                circle(cr, 10, 10, 6);
                line(cr, 14.5, 14.5, 20, 20);
            } },
        { "menu",
            [](cairo_t* cr, const Pen&) {
                // Three full-width bars six grid units apart.
                for (double y : { 6.0, 12.0, 18.0 })
                    line(cr, 4, y, 20, y);
            } },
        { "home",
            [](cairo_t* cr, const Pen&) {
                poly(cr, { { 3, 12 }, { 12, 4 }, { 21, 12 } });
                poly(cr, { { 6, 10 }, { 6, 20 }, { 18, 20 }, { 18, 10 } });
                poly(cr, { { 10, 20 }, { 10, 15 }, { 14, 15 }, { 14, 20 } });
            } },
        { "grid",
            [](cairo_t* cr, const Pen&) {
                // Four 6.5-unit squares in a two by two grid, with 3 units between them.
                for (double x : { 4.0, 13.5 })
                    for (double y : { 4.0, 13.5 })
                        box(cr, x, y, 6.5, 6.5, 1.5);
            } },
        { "shop",
            [](cairo_t* cr, const Pen&) {
                // The awning is a closed trapezoid. The walls and door below it are open polylines
                // that reach up to the awning's bottom edge at y 10.
                poly(cr, { { 3, 10 }, { 5, 4 }, { 19, 4 }, { 21, 10 } }, true);
                poly(cr, { { 5, 10 }, { 5, 20 }, { 19, 20 }, { 19, 10 } });
                poly(cr, { { 10, 20 }, { 10, 14 }, { 14, 14 }, { 14, 20 } });
            } },
        { "yen",
            [](cairo_t* cr, const Pen&) {
                // A V meets the stem at (12, 11), and two cross bars at y 13 and 17 cross the
                // stem.
                poly(cr, { { 6, 3 }, { 12, 11 }, { 18, 3 } });
                line(cr, 12, 11, 12, 21);
                line(cr, 7, 13, 17, 13);
                line(cr, 7, 17, 17, 17);
            } },
        { "person", [](cairo_t* cr, const Pen&) { person(cr, 12, 3, 18); } },
        { "people",
            [](cairo_t* cr, const Pen&) {
                // A smaller person on the left. The second figure's head and shoulder are partial
                // arcs, so it looks as if it stands behind the first.
                person(cr, 9, 4, 15);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 17, 8, 3, -kPi * 0.7, kPi * 0.6);
                cairo_stroke(cr);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 16, 20, 6.5, -kPi * 0.45, 0);
                cairo_stroke(cr);
            } },
        { "card",
            [](cairo_t* cr, const Pen&) {
                // A card outline, a stripe at y 10 across the full width, and a short line for a
                // number.
                box(cr, 3, 5, 18, 14, 2);
                line(cr, 3, 10, 21, 10);
                line(cr, 6, 15, 10, 15);
            } },
        { "coin",
            [](cairo_t* cr, const Pen&) {
                // A yen sign like "yen", scaled down to fit inside a 9.5 ring.
                circle(cr, 12, 12, 9.5);
                poly(cr, { { 8.5, 6.5 }, { 12, 11 }, { 15.5, 6.5 } });
                line(cr, 12, 11, 12, 17.5);
                line(cr, 9, 12.5, 15, 12.5);
                line(cr, 9, 15, 15, 15);
            } },
        { "chart",
            [](cairo_t* cr, const Pen&) {
                // A base line with three filled bars of heights 6, 12 and 9 standing on y 18.
                line(cr, 3, 21, 21, 21);
                box(cr, 5, 12, 3, 6, 0.5, true);
                box(cr, 10.5, 6, 3, 12, 0.5, true);
                box(cr, 16, 9, 3, 9, 0.5, true);
            } },
        { "help",
            [](cairo_t* cr, const Pen&) {
                // A ring. The question mark's hook is an arc from pi to 2.3 pi with a line down to
                // y 14 in the same stroke, then a filled dot.
                circle(cr, 12, 12, 9.5);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 12, 9.5, 3, kPi, kPi * 2.3);
                cairo_line_to(cr, 12, 14);
                cairo_stroke(cr);
                circle(cr, 12, 17.5, 1.2, true);
            } },
        { "bubble",
            [](cairo_t* cr, const Pen&) {
                // Only the body is stroked here; the tail is a separate open stroke whose ends
                // touch the body's bottom edge at y 17.
                roundedRect(cr, 3, 4, 18, 13, 3);
                cairo_stroke(cr);
                poly(cr, { { 8, 17 }, { 7, 21 }, { 12, 17 } });
                for (double x : { 8.0, 12.0, 16.0 })
                    circle(cr, x, 10.5, 1.1, true);
            } },
        { "lock",
            [](cairo_t* cr, const Pen&) {
                // The body. The shackle arc and its two legs are one path, built with move_to so
                // the legs don't connect, and stroked once. Then comes the keyhole line.
                box(cr, 5, 11, 14, 10, 2);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 12, 8.5, 4.5, kPi, 2 * kPi);
                cairo_move_to(cr, 7.5, 8.5);
                cairo_line_to(cr, 7.5, 11);
                cairo_move_to(cr, 16.5, 8.5);
                cairo_line_to(cr, 16.5, 11);
                cairo_stroke(cr);
                line(cr, 12, 15, 12, 17);
            } },
        { "upgrade",
            [](cairo_t* cr, const Pen&) {
                // A ring with an up arrow inside it.
                circle(cr, 12, 12, 9.5);
                poly(cr, { { 8, 12 }, { 12, 8 }, { 16, 12 } });
                line(cr, 12, 8, 12, 17);
            } },
        { "trash",
            [](cairo_t* cr, const Pen&) {
                // A lid line, a handle on top of it, a tapering bin from the lid down, and two
                // inner ribs.
                line(cr, 4, 6.5, 20, 6.5);
                poly(cr, { { 9.5, 6.5 }, { 9.5, 3.5 }, { 14.5, 3.5 }, { 14.5, 6.5 } });
                poly(cr, { { 6.5, 6.5 }, { 7.5, 21 }, { 16.5, 21 }, { 17.5, 6.5 } });
                line(cr, 10.5, 10, 10.5, 17.5);
                line(cr, 13.5, 10, 13.5, 17.5);
            } },
        { "power",
            [](cairo_t* cr, const Pen&) {
                // The arc leaves a 0.6 radian gap on each side of the top, and the vertical line
                // runs down into that gap.
                cairo_new_sub_path(cr);
                cairo_arc(cr, 12, 13, 8, -kPi / 2 + 0.6, 3 * kPi / 2 - 0.6);
                cairo_stroke(cr);
                line(cr, 12, 3, 12, 12);
            } },
        { "mail",
            [](cairo_t* cr, const Pen&) {
                // An envelope outline and its flap drawn as a V.
                box(cr, 2.5, 5, 19, 14, 1.5);
                poly(cr, { { 3, 6 }, { 12, 13 }, { 21, 6 } });
            } },
        { "phone",
            [](cairo_t* cr, const Pen&) {
                // A tall rounded body, an earpiece line and a filled button dot.
                box(cr, 7, 2.5, 10, 19, 2);
                line(cr, 10.5, 5.5, 13.5, 5.5);
                circle(cr, 12, 18, 1.1, true);
            } },
        { "heart",
            [](cairo_t* cr, const Pen&) {
                heartPath(cr);
                cairo_stroke(cr);
            } },
        { "heart_filled",
            [](cairo_t* cr, const Pen&) {
                // The same path as "heart", filled instead of stroked.
                heartPath(cr);
                cairo_fill(cr);
            } },
        { "check", [](cairo_t* cr, const Pen&) { poly(cr, { { 5, 12.5 }, { 10, 17.5 }, { 19, 7 } }); } },
        { "check_circle",
            [](cairo_t* cr, const Pen&) {
                // A ring with a tick inside it.
                circle(cr, 12, 12, 9.5);
                poly(cr, { { 7.5, 12.5 }, { 10.5, 15.5 }, { 16.5, 9 } });
            } },
        { "box_empty", [](cairo_t* cr, const Pen&) { box(cr, 3.5, 3.5, 17, 17, 3); } },
        { "box_checked",
            [](cairo_t* cr, const Pen& pen) {
                // A filled square, then the tick in the paper colour, so the tick looks cut out of
                // the fill. Changing colour is allowed because drawSymbol restores it afterwards.
                box(cr, 2.5, 2.5, 19, 19, 3.5, true);
                setColor(cr, pen.paper);
                poly(cr, { { 7, 12.5 }, { 10.5, 16 }, { 17, 8.5 } });
            } },
        { "radio_empty", [](cairo_t* cr, const Pen&) { circle(cr, 12, 12, 9.5); } },
        { "radio_checked",
            [](cairo_t* cr, const Pen& pen) {
                // The filled disc has radius 11, a little wider than radio_empty's 9.5 ring, and
                // the tick is drawn in paper colour as in box_checked.
                circle(cr, 12, 12, 11, true);
                setColor(cr, pen.paper);
                poly(cr, { { 7, 12.5 }, { 10.5, 16 }, { 17, 8.5 } });
            } },
        { "close",
            [](cairo_t* cr, const Pen&) {
                // Two crossing diagonals make an X.
                line(cr, 6, 6, 18, 18);
                line(cr, 18, 6, 6, 18);
            } },
        { "plus",
            [](cairo_t* cr, const Pen&) {
                // A vertical and a horizontal line, each 14 units long, crossing at the centre.
                line(cr, 12, 5, 12, 19);
                line(cr, 5, 12, 19, 12);
            } },
        { "plus_box",
            [](cairo_t* cr, const Pen&) {
                // plus_box and down_box share box_empty's outline and add a plus or a down arrow
                // inside it.
                box(cr, 3.5, 3.5, 17, 17, 3);
                line(cr, 12, 8, 12, 16);
                line(cr, 8, 12, 16, 12);
            } },
        { "down_box",
            [](cairo_t* cr, const Pen&) {
                box(cr, 3.5, 3.5, 17, 17, 3);
                poly(cr, { { 8, 11 }, { 12, 15 }, { 16, 11 } });
                line(cr, 12, 7, 12, 15);
            } },
        { "filter", [](cairo_t* cr, const Pen&) { poly(cr, { { 3, 4 }, { 21, 4 }, { 14, 12 }, { 14, 20 }, { 10, 18 }, { 10, 12 } }, true); } },
        { "sort_up",
            [](cairo_t* cr, const Pen&) {
                // A closed triangle pointing up. fill_preserve keeps the path so the stroke after
                // it, with round joins, softens the corners and widens the shape by half a line
                // width.
                cairo_move_to(cr, 12, 4);
                cairo_line_to(cr, 20, 18);
                cairo_line_to(cr, 4, 18);
                cairo_close_path(cr);
                cairo_fill_preserve(cr);
                cairo_stroke(cr);
            } },
        { "sort_down",
            [](cairo_t* cr, const Pen&) {
                // The same fill-then-stroke triangle as sort_up, pointing down.
                cairo_move_to(cr, 4, 6);
                cairo_line_to(cr, 20, 6);
                cairo_line_to(cr, 12, 20);
                cairo_close_path(cr);
                cairo_fill_preserve(cr);
                cairo_stroke(cr);
            } },
        { "sort",
            [](cairo_t* cr, const Pen&) {
                // An up arrow on the left shaft and a down arrow on the right shaft.
                poly(cr, { { 4, 8 }, { 8, 4 }, { 12, 8 } });
                line(cr, 8, 4, 8, 20);
                poly(cr, { { 12, 16 }, { 16, 20 }, { 20, 16 } });
                line(cr, 16, 4, 16, 20);
            } },
        { "crown",
            [](cairo_t* cr, const Pen&) {
                // A closed crown outline with three points, and a base line below it.
                poly(cr, { { 3, 18 }, { 3.5, 7 }, { 8.5, 12 }, { 12, 5 }, { 15.5, 12 }, { 20.5, 7 }, { 21, 18 } }, true);
                line(cr, 3, 21, 21, 21);
            } },
        { "gift",
            [](cairo_t* cr, const Pen&) {
                // The box and the lid, a ribbon line down the middle, and two loops for the bow.
                box(cr, 4, 11, 16, 10, 1);
                box(cr, 3, 7, 18, 4, 1);
                line(cr, 12, 7, 12, 21);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 9.5, 5, 2.5, 0, 2 * kPi);
                cairo_stroke(cr);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 14.5, 5, 2.5, 0, 2 * kPi);
                cairo_stroke(cr);
            } },
        { "ticket",
            [](cairo_t* cr, const Pen&) {
                // A ticket outline, a short dashed cut line, and two text lines.
                box(cr, 2.5, 6, 19, 12, 2);
                double dashes[] = { 1.5, 1.5 };
                // The dash pattern is set between save and restore so the two text lines after it
                // are drawn solid.
                cairo_save(cr);
                cairo_set_dash(cr, dashes, 2, 0);
                line(cr, 15.5, 7, 15.5, 17);
                cairo_restore(cr);
                line(cr, 6, 10.5, 12, 10.5);
                line(cr, 6, 13.5, 10, 13.5);
            } },
        { "horn",
            [](cairo_t* cr, const Pen&) {
                // A closed horn shape, then two arcs of radius 4 and 8 for sound. Each arc covers
                // 60 degrees either side of the horizontal.
                poly(cr, { { 3, 9 }, { 7, 9 }, { 13, 4 }, { 13, 20 }, { 7, 15 }, { 3, 15 } }, true);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 13, 12, 4, -kPi / 3, kPi / 3);
                cairo_stroke(cr);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 13, 12, 8, -kPi / 3, kPi / 3);
                cairo_stroke(cr);
            } },
        { "pin",
            [](cairo_t* cr, const Pen&) {
                // The head arc runs from 0.8 pi to 2.2 pi, which is over the top. Lines to the
                // point at (12, 21.5) and back close it, and a hollow dot sits inside.
                cairo_new_sub_path(cr);
                cairo_arc(cr, 12, 9.5, 6.5, kPi * 0.8, kPi * 2.2);
                cairo_line_to(cr, 12, 21.5);
                cairo_close_path(cr);
                cairo_stroke(cr);
                circle(cr, 12, 9.5, 2.2);
            } },
        { "truck",
            [](cairo_t* cr, const Pen&) {
                // A cargo box, a cab outline joined to it, and two wheels.
                box(cr, 2, 6, 12, 10, 1);
                poly(cr, { { 14, 9 }, { 18, 9 }, { 21.5, 12.5 }, { 21.5, 16 }, { 14, 16 } });
                circle(cr, 7, 18.5, 2);
                circle(cr, 17, 18.5, 2);
            } },
        { "package",
            [](cairo_t* cr, const Pen&) {
                // A box body, a lid that widens outward, and a tape tab.
                box(cr, 3.5, 7, 17, 13.5, 1.5);
                poly(cr, { { 3.5, 7 }, { 6, 3.5 }, { 18, 3.5 }, { 20.5, 7 } });
                poly(cr, { { 10, 7 }, { 10, 12 }, { 14, 12 }, { 14, 7 } });
            } },
        { "return",
            [](cairo_t* cr, const Pen&) {
                // An arc open at the upper left, with an arrow head at its start.
                cairo_new_sub_path(cr);
                cairo_arc(cr, 12, 12.5, 7.5, -kPi * 0.75, kPi * 0.9);
                cairo_stroke(cr);
                poly(cr, { { 3.5, 4.5 }, { 6.8, 7.2 }, { 10, 4.5 } });
            } },
        { "wallet",
            [](cairo_t* cr, const Pen&) {
                // A body, a strap line rising to the right, and a clasp tab on the right edge.
                box(cr, 3, 6, 18, 14, 2.5);
                line(cr, 5, 6, 16, 3);
                box(cr, 14, 11, 7, 4.5, 1.5);
            } },
        { "bag",
            [](cairo_t* cr, const Pen&) {
                // A bag body with a handle arc over it, drawn the same way as the lock's shackle.
                box(cr, 4, 8, 16, 13, 2);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 12, 9, 4, kPi, 2 * kPi);
                cairo_stroke(cr);
            } },
        { "doc",
            [](cairo_t* cr, const Pen&) {
                // A page outline with three text lines, the last one shorter.
                box(cr, 5, 2.5, 14, 19, 2);
                line(cr, 8.5, 8, 15.5, 8);
                line(cr, 8.5, 12, 15.5, 12);
                line(cr, 8.5, 16, 13, 16);
            } },
        { "list",
            [](cairo_t* cr, const Pen&) {
                // Three rows, each a filled bullet at x 5 and a line from x 9 to 20.
                for (double y : { 6.0, 12.0, 18.0 }) {
                    circle(cr, 5, y, 1.3, true);
                    line(cr, 9, y, 20, y);
                }
            } },
        { "gear",
            [](cairo_t* cr, const Pen&) {
                // A rim ring and a hub ring. The teeth are eight thick, flat-ended spokes from
                // radius 7 to 10 every 45 degrees. save and restore put the round caps and the
                // normal width back afterwards.
                circle(cr, 12, 12, 6.5);
                circle(cr, 12, 12, 2.5);
                cairo_save(cr);
                cairo_set_line_width(cr, 3.5);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
                for (int i = 0; i < 8; ++i) {
                    double a = i * kPi / 4;
                    line(cr, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 10 * std::cos(a), 12 + 10 * std::sin(a));
                }
                cairo_restore(cr);
            } },
        { "photo",
            [](cairo_t* cr, const Pen&) {
                box(cr, 2.5, 4.5, 19, 15, 2);
                poly(cr, { { 3, 17 }, { 9, 11 }, { 13, 15 }, { 16, 12.5 }, { 21, 17 } });
                circle(cr, 16.5, 8.5, 1.5, true);
            } },
        { "aperture",
            [](cairo_t* cr, const Pen&) {
                // Each of six blades runs from radius 4 at its angle out to the rim 0.9 radians
                // further round, which gives the iris swirl.
                circle(cr, 12, 12, 9);
                for (int i = 0; i < 6; ++i) {
                    double a = i * kPi / 3;
                    line(cr, 12 + 4 * std::cos(a), 12 + 4 * std::sin(a), 12 + 9 * std::cos(a + 0.9), 12 + 9 * std::sin(a + 0.9));
                }
            } },
        { "trophy",
            [](cairo_t* cr, const Pen&) {
                // The cup is one closed path of two straight sides and a rounded bowl; the
                // handles, stem and base are separate strokes.
                cairo_move_to(cr, 7, 3.5);
                cairo_line_to(cr, 17, 3.5);
                cairo_line_to(cr, 17, 9);
                cairo_curve_to(cr, 17, 13, 14.5, 14.5, 12, 14.5);
                cairo_curve_to(cr, 9.5, 14.5, 7, 13, 7, 9);
                cairo_close_path(cr);
                cairo_stroke(cr);
                poly(cr, { { 7, 5.5 }, { 3.5, 5.5 }, { 3.5, 8 }, { 7.2, 11 } });
                poly(cr, { { 17, 5.5 }, { 20.5, 5.5 }, { 20.5, 8 }, { 16.8, 11 } });
                line(cr, 12, 14.5, 12, 18.5);
                line(cr, 8, 20.5, 16, 20.5);
            } },
        // A ring round a solid disc of the paper's colour (white when the picture has no background),
        // for pictures that carry text of their own on a coloured ground.
        { "plate",
            [](cairo_t* cr, const Pen& pen) {
                // The ring is stroked in ink, then a disc just inside it is filled in paper
                // colour, covering the ring's inner half-width.
                circle(cr, 12, 12, 10.5);
                setColor(cr, pen.paper);
                circle(cr, 12, 12, 9.6, true);
            } },
        { "ring",
            [](cairo_t* cr, const Pen&) {
                // A thin ring with a 1-unit line and a quarter-white disc inside it. save and
                // restore return the line width and the ink colour.
                cairo_save(cr);
                cairo_set_line_width(cr, 1);
                circle(cr, 12, 12, 10.5);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
                circle(cr, 12, 12, 9, true);
                cairo_restore(cr);
            } },
    };
    return table;
}

// Draws a symbol into the largest square of `area`, centred.
void drawSymbol(cairo_t* cr, const std::string& name, const Rect& area, uint32_t ink, uint32_t paper)
{
    // An unknown name ends the whole run with status 1, so a misspelt glyph in the catalogue never
    // produces a picture without its symbol.
    auto found = symbols().find(name);
    if (found == symbols().end()) {
        std::cerr << "make_pictures: no symbol \"" << name << "\"\n";
        std::exit(1);
    }
    // One grid unit is a 24th of the largest square that fits. For example, a 40 by 24 area gives
    // side 24 and unit 1, and the square is shifted 8 to the right to centre it.
    double side = std::min(area.width, area.height);
    double unit = side / 24;
    cairo_save(cr);
    cairo_translate(cr, area.x + (area.width - side) / 2, area.y + (area.height - side) / 2);
    cairo_scale(cr, unit, unit);
    // Lines of about 2 points on small icons, no heavier than 4 points on large pictures.
    cairo_set_line_width(cr, std::clamp(2.0, 0.6 / unit, 4.0 / unit));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, ink);
    // The pen carries the ink and a paper colour; a clear background is handed over as white so
    // cut-outs still show.
    found->second(cr, Pen { ink, paper == kClear ? kWhite : paper });
    cairo_restore(cr);
}

// Draws one line of text centred in `area`, as large as `maxSize` allows and small enough to fit.
void drawText(cairo_t* cr, const std::string& text, const Rect& area, uint32_t color, double maxSize, bool bold = false)
{
    // An empty text draws nothing, so callers can pass a picture's missing subtitle without
    // checking it.
    if (text.empty())
        return;
    double size = maxSize;
    platform::Size used;
    // The size shrinks by 8 percent per step until the measured line fits the width and is no more
    // than 15 percent taller than the area. Below 3 points the loop stops anyway, so very long
    // texts end small and are cut by the one-line limit.
    for (;; size *= 0.92) {
        used = platform::TextMeasure::lineSize(text, platform::Font { size, bold });
        if ((used.width <= area.width && used.height <= area.height * 1.15) || size < 3)
            break;
    }
    platform::TextLayoutOptions options;
    options.defaultFont = platform::Font { size, bold };
    options.defaultColor = toColor(color);
    options.alignment = platform::TextAlignment::Center;
    options.maximumLines = 1;
    // The line box is as tall as the measured text and moved down by half the spare height; for
    // example, an area 40 high holding text 30 high starts 5 below the area's top.
    platform::TextMeasure::draw(cr, platform::AttributedString(text),
        { area.x, area.y + (area.height - used.height) / 2, area.width, used.height }, options);
}

// A text from the top left of `area`, wrapped in its width; a text taller than the area stops the run.
void drawParagraph(cairo_t* cr, const std::string& text, const Rect& area, uint32_t color, double size, bool bold = false)
{
    // Left-aligned, wrapped to the area's width, and limited in height to the area. The paragraph
    // style is built from 0.3 of the font size.
    platform::TextLayoutOptions options;
    options.defaultFont = platform::Font { size, bold };
    options.defaultColor = toColor(color);
    options.alignment = platform::TextAlignment::Left;
    // Line breaking by the language's rules: no comma or full stop starts a line.
    options.lineBreakMode = platform::LineBreakMode::WordWrap;
    options.maxHeight = area.height;
    platform::AttributedString paragraph(text, platform::TextAttributes::withParagraphStyle({ size * 0.3 }));
    options.width = area.width;
    // Laying out first reports whether the height limit cut the text. A cut ends the run with
    // status 1 instead of writing a picture with missing words.
    if (platform::TextMeasure::layout(paragraph, options).cut) {
        std::cerr << "make_pictures: \"" << text << "\" does not fit its place\n";
        std::exit(1);
    }
    platform::TextMeasure::draw(cr, paragraph, area, options);
}

// A QR code of `p.text`: dark modules of whole pixels on the light ground, with the four-module quiet zone,
// centred.
void drawCode(cairo_t* cr, const Picture& p)
{
    // The current matrix's x scale is the number of device pixels per point. writePicture applies
    // only one uniform scale, so this value alone sizes the modules in whole pixels.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    double scale = matrix.xx;
    // The whole picture is painted in the background colour first, so the quiet zone and the light
    // modules share the ground.
    setColor(cr, p.bg);
    cairo_paint(cr);
    // libqrencode picks the smallest version that fits the text, uses medium error correction,
    // encodes the bytes as 8-bit data, and keeps case.
    QRcode* code = QRcode_encodeString(p.text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) {
        std::cerr << "make_pictures: no QR code for " << p.name << "\n";
        std::exit(1);
    }
    // The code's width plus four quiet modules on each side. For example, a 100-point picture at
    // scale 2 with a 21-module code gives 29 modules and floor(200 / 29) = 6 pixels each, so each
    // module is 3 points.
    int modules = code->width + 8;
    double pixels = std::floor(std::min(p.width, p.height) * scale / modules);
    double module = pixels / scale;
    // The start of the code is rounded to a whole device pixel before the quiet zone is added. In
    // the example, round(13) / 2 + 12 = 18.5 points, which is pixel 37, so every module edge lands
    // on a pixel boundary.
    double left = std::round((p.width - module * modules) / 2 * scale) / scale + 4 * module;
    double top = std::round((p.height - module * modules) / 2 * scale) / scale + 4 * module;
    cairo_save(cr);
    // Antialiasing is off so the pixel-aligned modules come out as hard-edged squares without grey
    // seams between them.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    setColor(cr, p.fg);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each libqrencode data byte marks a dark module. All dark modules are added
            // as rectangles and then filled in one go.
            if (code->data[y * code->width + x] & 1)
                cairo_rectangle(cr, left + x * module, top + y * module, module, module);
        }
    }
    cairo_fill(cr);
    cairo_restore(cr);
    QRcode_free(code);
}

// The part of a TopBar picture's height that the bar takes.
constexpr double kTopBarShare = 0.55;

// Fills the picture's shape in `color`, or does nothing for kClear. `inset` shrinks the shape
// equally on every side.
void fillShape(cairo_t* cr, const Picture& p, uint32_t color, double inset = 0)
{
    if (color == kClear)
        return;
    setColor(cr, color);
    double w = p.width - 2 * inset;
    double h = p.height - 2 * inset;
    switch (p.shape) {
    case Shape::None:
        cairo_rectangle(cr, inset, inset, w, h);
        break;
    case Shape::Circle:
        cairo_new_sub_path(cr);
        // The circle is always centred on the picture, and its diameter is the smaller of the
        // inset width and height.
        cairo_arc(cr, p.width / 2, p.height / 2, std::min(w, h) / 2, 0, 2 * kPi);
        break;
    case Shape::Rounded:
        // The corner radius is 22 percent of the shorter side, which roundedRect may still reduce.
        roundedRect(cr, inset, inset, w, h, std::min(w, h) * 0.22);
        break;
    case Shape::TopBar:
        // Only the top 55 percent of the height is filled, with a radius of half the bar's height,
        // so the bar has fully round ends.
        roundedRect(cr, inset, inset, w, h * kTopBarShare, h * kTopBarShare / 2);
        break;
    }
    cairo_fill(cr);
}

void drawIcon(cairo_t* cr, const Picture& p)
{
    // The background shape goes down first; the symbol is drawn over it.
    fillShape(cr, p, p.bg);
    // On a background the symbol sits well inside it; alone it fills nearly the whole picture.
    double inset = p.bg == kClear ? 0.02 : (p.shape == Shape::Circle ? 0.24 : 0.2);
    // The symbol gets the middle of the picture after the inset on each side. For example, a
    // 40-point picture on a circle leaves a 40 * 0.52 = 20.8 point square.
    Rect area { p.width * inset, p.height * inset, p.width * (1 - 2 * inset), p.height * (1 - 2 * inset) };
    drawSymbol(cr, p.glyph, area, p.fg, p.bg);
}

void drawTextPicture(cairo_t* cr, const Picture& p)
{
    fillShape(cr, p, p.bg);
    // Text keeps 20 percent clear of each side on a circle but only 8 percent elsewhere, because a
    // circle's corners cannot hold text.
    double inset = p.shape == Shape::Circle ? 0.2 : 0.08;
    Rect area { p.width * inset, p.height * inset, p.width * (1 - 2 * inset), p.height * (1 - 2 * inset) };
    if (p.shape == Shape::TopBar)
        area = { p.width * 0.1, p.height * kTopBarShare * 0.15, p.width * 0.8, p.height * kTopBarShare * 0.7 };
    // The text is bold and starts at 60 percent of the picture's height, never above 40 points,
    // before drawText shrinks it to fit.
    drawText(cr, p.text, area, p.fg, std::min(p.height * 0.6, 40.0), true);
}

void drawPanel(cairo_t* cr, const Picture& p)
{
    // The corner radius is a fifth of the height, capped at 6 points. The outline sits half a
    // point inside the edge so the 1-point border stroke falls on whole pixels.
    double radius = std::min(p.height * 0.2, 6.0);
    roundedRect(cr, 0.5, 0.5, p.width - 1, p.height - 1, radius);
    setColor(cr, p.fg);
    // fill_preserve keeps the outline so the band can clip to it.
    cairo_fill_preserve(cr);
    // Clipping consumes the path, and restore does not bring the path back, so the outline is
    // built again for the border stroke.
    if (p.band > 0 && p.bg != kClear) {
        cairo_save(cr);
        cairo_clip(cr);
        setColor(cr, p.bg);
        cairo_rectangle(cr, 0, 0, p.band, p.height);
        cairo_fill(cr);
        cairo_restore(cr);
        roundedRect(cr, 0.5, 0.5, p.width - 1, p.height - 1, radius);
    }
    // The border is stroked in the background colour only when there is one. Otherwise the
    // preserved outline stays unstroked, and new_path drops it before the text.
    if (p.bg != kClear) {
        setColor(cr, p.bg);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    // Wide coloured cards get a lighter band on their left, where the card's label sits.
    if (p.width > 4 * p.height && p.fg != kWhite && p.height >= 60) {
        cairo_save(cr);
        roundedRect(cr, 0.5, 0.5, p.width - 1, p.height - 1, radius);
        cairo_clip(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
        cairo_rectangle(cr, 0, 0, p.height * 1.1, p.height);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        circle(cr, p.width - p.height * 0.3, p.height * 0.2, p.height * 0.6, true);
        cairo_restore(cr);
    }
    // The label has a 4-point margin on each side and starts at 45 percent of the height. It is
    // grey on white panels and white on coloured ones.
    drawText(cr, p.text, { 4, 0, p.width - 8, p.height }, p.fg == kWhite ? kGrey : kWhite, p.height * 0.45);
}

// A gift card: white, with a coloured stub over the left 76/300 of its width (where the card's word sits),
// a dashed perforation and a notch top and bottom where the stub ends.
void drawTicket(cairo_t* cr, const Picture& p)
{
    // The corner radius is a tenth of the height, capped at 5. For example, a 300 by 100 ticket
    // has a 76-point stub and notches of radius 8.
    double radius = std::min(p.height * 0.1, 5.0);
    double stub = p.width * 76 / 300;
    // The white card, the coloured stub and the faint circle on the stub are clipped to the
    // rounded outline. restore removes the clip again.
    cairo_save(cr);
    roundedRect(cr, 0.5, 0.5, p.width - 1, p.height - 1, radius);
    cairo_clip(cr);
    setColor(cr, kWhite);
    cairo_paint(cr);
    setColor(cr, p.fg);
    cairo_rectangle(cr, 0, 0, stub, p.height);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    circle(cr, stub * 0.15, p.height * 0.9, p.height * 0.45, true);
    cairo_restore(cr);
    double notch = p.height * 0.08;
    // The CLEAR operator erases to transparent. Each notch is a circle centred on the top or
    // bottom edge where the stub ends, so half of it is cut out of the card.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    circle(cr, stub, 0, notch, true);
    circle(cr, stub, p.height, notch, true);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    const double dash[] = { 3, 3 };
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1);
    setColor(cr, kLightGrey);
    // The perforation is offset half a point so the 1-point dashes fill whole pixels. It stops 2
    // points short of each notch.
    cairo_move_to(cr, stub + 0.5, notch + 2);
    cairo_line_to(cr, stub + 0.5, p.height - notch - 2);
    cairo_stroke(cr);
    // The dash is switched off again because nothing restores it after this picture.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Soft circles of the ground's own colour, lighter and darker, so large pictures are not one flat field.
void drawGroundShapes(cairo_t* cr, const Picture& p)
{
    // Positions are fractions of the width and height, and radii are fractions of the shorter
    // side, so the blobs scale with the picture.
    double w = p.width;
    double h = p.height;
    double m = std::min(w, h);
    struct Blob {
        double x, y, r, alpha;
        bool light;
    };
    for (Blob b : { Blob { 0.92, 0.08, 0.45, 0.16, true }, Blob { 0.05, 0.95, 0.55, 0.10, true },
             Blob { 0.15, 0.12, 0.18, 0.10, false }, Blob { 0.85, 0.85, 0.22, 0.08, false } }) {
        // Light blobs are white at their alpha. Dark blobs are black at half their alpha, so the
        // darkening stays weaker than the lightening.
        if (b.light)
            cairo_set_source_rgba(cr, 1, 1, 1, b.alpha);
        else
            cairo_set_source_rgba(cr, 0, 0, 0, b.alpha * 0.5);
        circle(cr, b.x * w, b.y * h, b.r * m, true);
    }
}

// The foreground is the ground colour here, and the background is the ink for headings, discs and
// card text.
void drawScene(cairo_t* cr, const Picture& p)
{
    double w = p.width;
    double h = p.height;
    setColor(cr, p.fg);
    cairo_paint(cr);
    drawGroundShapes(cr, p);
    uint32_t ink = p.bg;

    // More than 2.5 times as tall as wide counts as a long page. Otherwise the scene is a title
    // picture with or without a symbol.
    if (h > 2.5 * w) {
        // A long page: a heading, then numbered cards down the page.
        drawText(cr, p.text, { 20, 40, w - 40, 40 }, ink, 30, true);
        drawText(cr, p.subtitle, { 20, 88, w - 40, 22 }, kGrey, 15);
        struct Step {
            const char* title;
            const char* text;
        };
        // Exactly eight steps; the loop below and the card height both count on there being eight.
        const Step steps[] = {
            { "注册并登录", "用手机号注册，填写短信验证码并设置登录密码，注册后即可登录。" },
            { "编辑店铺信息", "在“我的店”里填写店铺名称、头像和简介，让朋友一眼认出你的店。" },
            { "挑选商品上架", "在商品库里按分类浏览，把喜欢的商品上架到自己的店铺。" },
            { "分享店铺链接", "把店铺或商品分享到微信、QQ和微博，朋友点开链接就能逛你的店。" },
            { "朋友下单购买", "朋友在你的店里下单付款，品牌商负责发货，物流进度随时可查。" },
            { "查看订单与收益", "在“我的销售”里查看店铺订单、销售统计和每月返利。" },
            { "申请提现", "绑定银行卡后，每月结算的返利会转入你的银行卡。" },
            { "联系客服", "有问题可在“反馈咨询”里留言，或关注Pockabell微信服务号。" },
        };
        // Cards start below the heading and share the height left above a 30-point foot, with 16
        // between them. For example, h 1600 gives (1600 - 170) / 8 - 16 = 162.75 per card, and the
        // last card ends at h - 46.
        double y = 140;
        double cardHeight = (h - y - 30) / 8 - 16;
        for (int i = 0; i < 8; ++i, y += cardHeight + 16) {
            setColor(cr, kWhite);
            roundedRect(cr, 16, y, w - 32, cardHeight, 8);
            cairo_fill(cr);
            setColor(cr, ink);
            // A number disc of radius 20, centred 52 from the left, with its number in a 40-point
            // square on top.
            circle(cr, 52, y + cardHeight / 2, 20, true);
            drawText(cr, std::to_string(i + 1), { 32, y + cardHeight / 2 - 20, 40, 40 }, kWhite, 22, true);
            // Titles and texts are drawn as paragraphs, so a step too long for its card stops the
            // run.
            drawParagraph(cr, steps[i].title, { 84, y + 16, w - 116, 28 }, ink, 18, true);
            drawParagraph(cr, steps[i].text, { 84, y + 50, w - 116, cardHeight - 56 }, kGrey, 14);
        }
        return;
    }

    // The title size is an 11th of the width, kept between 12 and 34 points; a 375-point-wide
    // scene gets 34.
    double titleSize = std::clamp(w / 11, 12.0, 34.0);
    if (!p.glyph.empty()) {
        // A large symbol on a disc above the title.
        double r = std::min(w, h) * 0.2;
        double cy = h * 0.38;
        setColor(cr, ink);
        circle(cr, w / 2, cy, r, true);
        drawSymbol(cr, p.glyph, { w / 2 - r * 0.62, cy - r * 0.62, r * 1.24, r * 1.24 }, p.fg, ink);
        drawText(cr, p.text, { 16, cy + r + h * 0.05, w - 32, titleSize * 1.6 }, ink, titleSize * 0.85, true);
        drawText(cr, p.subtitle, { 16, cy + r + h * 0.05 + titleSize * 1.7, w - 32, titleSize }, ink, titleSize * 0.55);
        return;
    }
    if (!p.text.empty()) {
        // Without a symbol, the two-line-high title box is centred at 42 percent of the height,
        // and the subtitle sits just under it.
        double top = h * 0.42 - titleSize;
        drawText(cr, p.text, { 16, top, w - 32, titleSize * 2 }, ink, titleSize * 1.25, true);
        drawText(cr, p.subtitle, { 16, top + titleSize * 2.2, w - 32, titleSize }, ink, titleSize * 0.6);
    }
}

void drawDialog(cairo_t* cr, const Picture& p)
{
    double w = p.width;
    double h = p.height;
    setColor(cr, p.bg);
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 12);
    cairo_fill(cr);
    // The disc's radius is 11 percent of the height, with its top 7 percent down. For example, h
    // 400 gives r 44 and centre 72, and the title starts at 128.
    double r = h * 0.11;
    double cy = h * 0.07 + r;
    setColor(cr, p.fg);
    circle(cr, w / 2, cy, r, true);
    // The symbol is drawn in the card's colour on the disc of foreground colour, the reverse of a
    // scene.
    drawSymbol(cr, p.glyph, { w / 2 - r * 0.62, cy - r * 0.62, r * 1.24, r * 1.24 }, p.bg, p.fg);
    // The text is split at its first newline into a bold title and a grey line. Without a newline
    // the whole text is the title and the second line is empty, so drawText skips it.
    auto newline = p.text.find('\n');
    std::string title = p.text.substr(0, newline);
    std::string line = newline == std::string::npos ? std::string() : p.text.substr(newline + 1);
    double y = cy + r + h * 0.03;
    drawText(cr, title, { 16, y, w - 32, h * 0.12 }, p.fg, h * 0.095, true);
    drawText(cr, line, { 16, y + h * 0.13, w - 32, h * 0.08 }, kGrey, h * 0.055);
    // The note sits right of the check box that the page lays over the card's lower left.
    drawText(cr, p.subtitle, { w * 0.47, h - 57, w * 0.24, 25 }, kMidGrey, 12);
}

void drawPicture(cairo_t* cr, const Picture& p)
{
    // Dispatches on the picture's look. Each drawer paints in logical points and relies on
    // writePicture's scale for the pixel size.
    switch (p.look) {
    case Look::Icon:
        drawIcon(cr, p);
        break;
    case Look::Text:
        drawTextPicture(cr, p);
        break;
    case Look::Panel:
        drawPanel(cr, p);
        break;
    case Look::Scene:
        drawScene(cr, p);
        break;
    case Look::Dialog:
        drawDialog(cr, p);
        break;
    case Look::Ticket:
        drawTicket(cr, p);
        break;
    case Look::Code:
        drawCode(cr, p);
        break;
    }
}

// --- Files -------------------------------------------------------------------------------------------------

bool writeJpeg(cairo_surface_t* surface, const std::string& path)
{
    // flush makes cairo's drawing visible in the pixel data before it is read directly.
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // libjpeg's standard error manager is installed before the compressor is created, as the
    // library requires.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // Three samples per pixel in RGB order, matching the row filled below.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        // Each row starts one stride further into the surface. The stride can be longer than width
        // * 4, so it is never computed from the width.
        const auto* in = reinterpret_cast<const uint32_t*>(pixels + info.next_scanline * stride);
        for (int x = 0; x < width; ++x) {
            // Pictures are drawn opaque for JPEG, so the premultiplied channels are the colour.
            row[x * 3] = static_cast<JSAMPLE>((in[x] >> 16) & 0xFF);
            row[x * 3 + 1] = static_cast<JSAMPLE>((in[x] >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<JSAMPLE>(in[x] & 0xFF);
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the last data to the file. Only then is the file closed and its close
    // result returned.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// An opaque picture as a palette (its colours in the order they first appear) and one palette index per
// pixel, row after row.
struct PalettePicture {
    // At most 256 colours, in the order they first appear in the image.
    std::vector<png_color> palette;
    // One entry per pixel, row after row, with no padding between rows, so row y starts at y *
    // width.
    std::vector<png_byte> indices;
};

// Nothing when the picture has a pixel that is not opaque or more colours than a palette holds.
std::optional<PalettePicture> asPalettePicture(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    // On RGB24 surfaces the top byte of each pixel is undefined, so it is forced to opaque before
    // the check below.
    bool opaqueFormat = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    PalettePicture picture;
    picture.indices.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::map<uint32_t, png_byte> index;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = row[x] | (opaqueFormat ? 0xFF000000u : 0);
            // Any pixel that is not fully opaque, including an antialiased edge on a transparent
            // ground, rules out a palette.
            if (pixel >> 24 != 0xFF)
                return std::nullopt;
            // A colour seen for the first time is given the next index, which is the palette's
            // current size, and the colour is appended.
            auto [known, added] = index.emplace(pixel, static_cast<png_byte>(picture.palette.size()));
            if (added) {
                // When a 257th distinct colour appears, the palette is already full and the whole
                // picture is refused.
                if (picture.palette.size() == 256)
                    return std::nullopt;
                picture.palette.push_back({ static_cast<png_byte>((pixel >> 16) & 0xFF),
                    static_cast<png_byte>((pixel >> 8) & 0xFF), static_cast<png_byte>(pixel & 0xFF) });
            }
            picture.indices.push_back(known->second);
        }
    }
    return picture;
}

// Writes an opaque picture of at most 256 colours as an 8-bit palette PNG: the same pixels as a true-colour
// file, but a third of the data to inflate and no conversion when the app reads it (platform/ui/image.cpp
// decodes such files straight into the picture's rows). False when the picture does not qualify or the
// file cannot be written.
bool writePalettePng(cairo_surface_t* surface, const std::string& path)
{
    // The pixels are checked and indexed before the file is opened, so a picture that does not
    // qualify leaves no file behind.
    auto picture = asPalettePicture(surface);
    if (!picture)
        return false;
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    auto& palette = picture->palette;
    auto& indices = picture->indices;

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // libpng reports errors by long-jumping back to the setjmp below. Any failing png_ call after
    // it ends in that branch, which frees both structures and closes the file. A failed create
    // skips setjmp because `info` stays null.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    // 8 bits per palette index, not interlaced.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // With no row filter, each row is written as stored: the filter byte is always none and the
    // index bytes follow unchanged.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, indices.data() + static_cast<std::size_t>(y) * width);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool writePicture(const Picture& p, const std::filesystem::path& dir, bool onlyOneScale = false)
{
    auto [base, extension] = fileBase(p.name);
    bool jpeg = extension == ".jpg";
    // The base may name subfolders, and they are created before any file is written into them.
    std::filesystem::create_directories((dir / base).parent_path());
    // The sample server gets one file at scale 1. Everything else gets the scales that fileScales
    // gives for the name.
    auto scales = onlyOneScale ? std::vector<int> { 1 } : fileScales(p.name);
    for (int scale : scales) {
        // ceil makes a fractional logical size cover the whole drawing; for example, 37.5 points
        // at scale 1 gives 38 pixels.
        int w = static_cast<int>(std::ceil(p.width * scale));
        int h = static_cast<int>(std::ceil(p.height * scale));
        // JPEG has no alpha, so it gets an opaque RGB24 surface painted white first. Without the
        // white paint the surface starts out black wherever nothing is drawn.
        cairo_surface_t* surface = cairo_image_surface_create(jpeg ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        if (jpeg) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
        }
        // The drawing is scaled after the white paint. paint covers the whole surface either way,
        // and each drawer then works in logical points.
        cairo_scale(cr, scale, scale);
        drawPicture(cr, p);
        cairo_destroy(cr);
        // A picture with a single scale gets a plain file name, whatever that scale is. With
        // several scales, only scale 1 is plain and the others get "@2x" and similar suffixes.
        bool own = scales.size() == 1;
        std::string file = base + (own || scale == 1 ? "" : "@" + std::to_string(scale) + "x") + extension;
        std::string path = (dir / file).string();
        bool ok = false;
        if (jpeg)
            ok = writeJpeg(surface, path);
        else if (p.palette)
            ok = writePalettePng(surface, path);
        // A palette PNG that fails, through too many colours or a translucent pixel, falls back to
        // cairo's true-colour writer. A failed JPEG is not retried.
        if (!jpeg && !ok)
            ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        // The first file that cannot be written stops the picture, and main then stops the run.
        if (!ok) {
            std::cerr << "make_pictures: cannot write " << path << '\n';
            return false;
        }
    }
    return true;
}

// All pictures looked up by name from the resources, as the app would on a 2x screen, in a grid with their
// names, each enlarged or reduced to its cell on a mid grey that white, grey and pink pictures all stand out
// from; a name the resources lack shows as the platform's placeholder, its name in red. Pages of at most
// `rowsPerPage` rows go to "<path>-1.png", "<path>-2.png" and so on.
bool writeSheet(const std::vector<Picture>& list, const std::string& path)
{
    // Cells are 120 points square with a 20-point name line under them, ten to a row and seven
    // rows to a page. That makes 70 per page, drawn at scale 2.
    constexpr double cell = 120;
    constexpr double label = 20;
    constexpr int columns = 10;
    constexpr int rowsPerPage = 7;
    constexpr double scale = 2;
    // The screen scale is set before any lookup, so Image::named picks the files meant for a 2x
    // screen.
    platform::Screen::main().setScale(scale);
    // A trailing ".png" is dropped so pages read "sheet-1.png", "sheet-2.png". A bare ".png" keeps
    // its name as the stem.
    std::string stem = path.size() > 4 && path.ends_with(".png") ? path.substr(0, path.size() - 4) : path;
    size_t perPage = columns * rowsPerPage;
    // For example, 150 pictures give pages of 70, 70 and 10. The last page is one row high, with
    // rows = ceil(count / 10).
    for (size_t first = 0, page = 1; first < list.size(); first += perPage, ++page) {
        size_t count = std::min(perPage, list.size() - first);
        int rows = static_cast<int>((count + columns - 1) / columns);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(columns * cell * scale),
            static_cast<int>(rows * (cell + label) * scale));
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_paint(cr);
        cairo_scale(cr, scale, scale);
        for (size_t i = 0; i < count; ++i) {
            const Picture& picture = list[first + i];
            double x = static_cast<double>(i % columns) * cell;
            double y = static_cast<double>(i / columns) * (cell + label);
            // The look-up goes through the platform's resources, not the catalogue entry, so the
            // sheet shows what the app would load.
            auto image = platform::Image::named(picture.name);
            // Each cell gets a mid-grey square inset 2 points, so edges and white parts of the
            // pictures stay visible.
            cairo_set_source_rgb(cr, 0.7, 0.7, 0.72);
            cairo_rectangle(cr, x + 2, y + 2, cell - 4, cell - 4);
            cairo_fill(cr);
            platform::Size size = image->size();
            // The logical size is fitted into a 108-point square, keeping its proportions. For
            // example, a 24 by 24 icon fits at 4.5, drawn 108 across.
            double fit = std::min((cell - 12) / size.width, (cell - 12) / size.height);
            double dw = size.width * fit;
            double dh = size.height * fit;
            cairo_save(cr);
            cairo_translate(cr, x + (cell - dw) / 2, y + (cell - dh) / 2);
            // The image's own pixels are scaled onto the fitted size. For example, 48 pixels at 2x
            // drawn 108 across gives 2.25 per pixel.
            cairo_scale(cr, dw / image->pixelWidth(), dh / image->pixelHeight());
            cairo_set_source_surface(cr, image->surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            // Names of pictures that fell back to the placeholder are printed in red, and all
            // others in near black.
            drawText(cr, picture.name, { x + 1, y + cell, cell - 2, label - 4 }, image->isPlaceholder() ? 0xd0021b : 0x222222, 10);
        }
        cairo_destroy(cr);
        std::string file = stem + "-" + std::to_string(page) + ".png";
        // The page is written and freed before the loop goes on. A failed write stops all later
        // pages, and each written page's name is printed.
        bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        if (!ok)
            return false;
        std::cout << file << '\n';
    }
    return true;
}
}

int main(int argc, char** argv)
{
    // PB_SOURCE_DIR is supplied by the build; by default pictures go straight into the source
    // tree's resources folder.
    std::filesystem::path out = std::filesystem::path(PB_SOURCE_DIR) / "resources";
    std::string sheet;
    std::filesystem::path samples;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Each option needs a value after it. An unknown word, or an option at the end without its
        // value, prints the usage and exits with status 2.
        if (argument == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (argument == "--samples" && i + 1 < argc) {
            samples = argv[++i];
        } else if (argument == "--sheet" && i + 1 < argc) {
            sheet = argv[++i];
        } else {
            std::cerr << "usage: make_pictures [--out DIR] [--sheet FILE] [--samples DIR]\n";
            return 2;
        }
    }
    // --samples wins over the other options: only the sample pictures are written, one file each,
    // and the catalogue is never built.
    if (!samples.empty()) {
        for (const auto& picture : samplePictures()) {
            if (!writePicture(picture, samples, true))
                return 1;
        }
        std::cout << samplePictures().size() << " sample pictures written to " << samples.string() << '\n';
        return 0;
    }
    auto list = catalogue();
    if (!sheet.empty()) {
        // The sheet reads the pictures already in `out`, where the resources live, and writes
        // nothing there.
        platform::Image::setResourceDirectory(out.string());
        if (!writeSheet(list, sheet)) {
            std::cerr << "make_pictures: cannot write " << sheet << '\n';
            return 1;
        }
        std::cout << "sheet of " << list.size() << " pictures: " << sheet << '\n';
        return 0;
    }
    // The output folder is created first. The first picture that cannot be written ends the run
    // with status 1, and pictures written before it stay on disk.
    std::filesystem::create_directories(out);
    for (const auto& picture : list) {
        if (!writePicture(picture, out))
            return 1;
    }
    std::cout << list.size() << " pictures written to " << out.string() << '\n';
    return 0;
}
