// Draws the album's sample pictures (resources/sample_photos) with cairo and writes them through the app's
// own JPEG encoder. Not part of the build; run once by hand after a change:
//   g++ -std=c++20 -I. tools/sample_photos/make_sample_photos.cpp build/libpb_ui.a build/libpb_foundation.a \
//       $(pkg-config --cflags --libs pangocairo pangoft2 fontconfig cairo) -ljpeg -lcurl -lcrypto -lsqlite3 \
//       -o /tmp/make_sample_photos && /tmp/make_sample_photos resources/sample_photos

#include "platform/foundation/files.h"
#include "platform/ui/image_drawing.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

using namespace platform;

namespace {

// The cairo arcs below take radians; 2 * pi is a full circle.
constexpr double pi = std::numbers::pi;

// Fills the full-width band from y0 to y1 with a blend from top to bottom. The pattern can be
// destroyed once filled, because cairo keeps its own reference while it is the source.
void verticalGradient(cairo_t* cr, double w, double y0, double y1, Color top, Color bottom)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, y0, w, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Takes 0–255 channels and converts them to cairo's 0–1 range; the alpha is already 0–1.
void rgb(cairo_t* cr, int r, int g, int b, double a = 1)
{
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a);
}

void sunset(cairo_t* cr, double w, double h)
{
    // The sky reaches down to the horizon at 62% of the height.
    verticalGradient(cr, w, 0, h * 0.62, Color::rgb255(255, 140, 60), Color::rgb255(250, 90, 120));
    rgb(cr, 255, 230, 140);
    // The sun is centred just above the horizon: 0.55h + 0.12h reaches 0.67h. The water gradient
    // painted next covers its lower part, so it appears to set.
    cairo_arc(cr, w * 0.62, h * 0.55, h * 0.12, 0, 2 * pi);
    cairo_fill(cr);
    verticalGradient(cr, w, h * 0.62, h, Color::rgb255(70, 60, 120), Color::rgb255(20, 20, 60));
    rgb(cr, 255, 200, 120, 0.6);
    // There are six reflection strokes, each 3 px high and 5% of the height apart. Their
    // half-width narrows from 0.10w to 0.04w, which at 640 px wide is 64 px down to about 26 px.
    for (int i = 0; i < 6; ++i) {
        double y = h * (0.66 + i * 0.05);
        double half = w * (0.10 - i * 0.012);
        cairo_rectangle(cr, w * 0.62 - half, y, 2 * half, 3);
        cairo_fill(cr);
    }
    rgb(cr, 40, 30, 50);
    cairo_move_to(cr, 0, h * 0.62);
    // The curve leaves the horizon at the left and comes back to it at 0.42w. Closing the path
    // along the horizon gives a dark hill.
    cairo_curve_to(cr, w * 0.15, h * 0.45, w * 0.3, h * 0.5, w * 0.42, h * 0.62);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void mountains(cairo_t* cr, double w, double h)
{
    verticalGradient(cr, w, 0, h * 0.7, Color::rgb255(90, 160, 230), Color::rgb255(200, 230, 250));
    struct Peak { double x, top, half; int shade; };
    // Each peak is a triangle with its tip at (x, top) and its base on 0.72h. The ground band
    // drawn last starts at 0.7h and hides the base edges.
    for (Peak p : { Peak { 0.25, 0.22, 0.30, 110 }, Peak { 0.62, 0.12, 0.34, 90 }, Peak { 0.9, 0.3, 0.25, 120 } }) {
        rgb(cr, p.shade, p.shade + 10, p.shade + 30);
        cairo_move_to(cr, w * (p.x - p.half), h * 0.72);
        cairo_line_to(cr, w * p.x, h * p.top);
        cairo_line_to(cr, w * (p.x + p.half), h * 0.72);
        cairo_close_path(cr);
        cairo_fill(cr);
        rgb(cr, 250, 250, 255);
        double snow = 0.12;
        // The cap is the peak's own triangle shrunk by 0.24 toward the tip. For the middle peak
        // its base lies at 0.12 + 0.60 × 0.24 = 0.264h and spans ±0.0816w.
        cairo_move_to(cr, w * (p.x - p.half * snow * 2), h * (p.top + (0.72 - p.top) * snow * 2));
        cairo_line_to(cr, w * p.x, h * p.top);
        cairo_line_to(cr, w * (p.x + p.half * snow * 2), h * (p.top + (0.72 - p.top) * snow * 2));
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    verticalGradient(cr, w, h * 0.7, h, Color::rgb255(110, 180, 80), Color::rgb255(50, 120, 40));
}

void mug(cairo_t* cr, double w, double h)
{
    verticalGradient(cr, w, 0, h * 0.6, Color::rgb255(245, 240, 232), Color::rgb255(225, 218, 205));
    verticalGradient(cr, w, h * 0.6, h, Color::rgb255(170, 120, 80), Color::rgb255(120, 80, 50));
    rgb(cr, 0, 0, 0, 0.18);
    // The unit circle is drawn in a scaled space to make an ellipse. cairo keeps the path in
    // device space, so restoring before the fill keeps the ellipse shape.
    cairo_save(cr);
    cairo_translate(cr, w * 0.5, h * 0.74);
    cairo_scale(cr, w * 0.32, h * 0.04);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    cairo_fill(cr);
    double x = w * 0.25, y = h * 0.34, mw = w * 0.42, mh = h * 0.4;
    rgb(cr, 200, 30, 40);
    cairo_set_line_width(cr, w * 0.05);
    // The handle is the right half of a stroked circle on the body's right edge. It is drawn
    // before the body, so the body covers its inner side.
    cairo_arc(cr, x + mw, y + mh * 0.45, mh * 0.22, -pi / 2, pi / 2);
    cairo_stroke(cr);
    cairo_rectangle(cr, x, y, mw, mh);
    cairo_fill(cr);
    rgb(cr, 255, 255, 255, 0.25);
    // This is a translucent white strip near the left side, used as a highlight.
    cairo_rectangle(cr, x + mw * 0.12, y + mh * 0.08, mw * 0.08, mh * 0.8);
    cairo_fill(cr);
    rgb(cr, 150, 20, 30);
    cairo_save(cr);
    // The darker ellipse centred on the top edge stands for the mug's opening.
    cairo_translate(cr, x + mw / 2, y);
    cairo_scale(cr, mw / 2, mh * 0.05);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    cairo_fill(cr);
}

void flowers(cairo_t* cr, double w, double h)
{
    verticalGradient(cr, w, 0, h, Color::rgb255(70, 140, 70), Color::rgb255(30, 90, 40));
    struct Flower { double x, y, r; int cr_, cg, cb; };
    for (Flower f : { Flower { 0.2, 0.3, 0.09, 240, 80, 120 }, Flower { 0.5, 0.55, 0.12, 250, 200, 60 },
             Flower { 0.8, 0.28, 0.08, 250, 250, 250 }, Flower { 0.3, 0.78, 0.07, 180, 90, 220 },
             Flower { 0.75, 0.8, 0.1, 250, 120, 60 } }) {
        // Radii are taken from the height alone, so the flowers stay round on any aspect ratio.
        double cx = w * f.x, cy = h * f.y, r = h * f.r;
        rgb(cr, f.cr_, f.cg, f.cb);
        // There are six petals, one every 60°, each a disc of 0.6r set at distance r from the
        // centre. They overlap into a ring that the yellow centre of radius 0.5r then covers.
        for (int i = 0; i < 6; ++i) {
            double a = i * pi / 3;
            cairo_arc(cr, cx + r * std::cos(a), cy + r * std::sin(a), r * 0.6, 0, 2 * pi);
            cairo_fill(cr);
        }
        rgb(cr, 250, 220, 80);
        cairo_arc(cr, cx, cy, r * 0.5, 0, 2 * pi);
        cairo_fill(cr);
    }
}

void parcel(cairo_t* cr, double w, double h)
{
    verticalGradient(cr, w, 0, h, Color::rgb255(200, 200, 205), Color::rgb255(150, 150, 158));
    double x = w * 0.22, y = h * 0.3, bw = w * 0.56, bh = h * 0.48;
    rgb(cr, 190, 140, 90);
    cairo_rectangle(cr, x, y, bw, bh);
    cairo_fill(cr);
    rgb(cr, 160, 110, 70);
    // The lid is a parallelogram above the box's top edge, leaning right by 12% of the box width
    // and 18% of its height tall.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + bw * 0.12, y - bh * 0.18);
    cairo_line_to(cr, x + bw * 1.12, y - bh * 0.18);
    cairo_line_to(cr, x + bw, y);
    cairo_close_path(cr);
    cairo_fill(cr);
    rgb(cr, 220, 200, 140, 0.9);
    // The tape runs from the lid's top (y − 0.18bh) down to the box's bottom, so its height is
    // 1.18bh.
    cairo_rectangle(cr, x + bw * 0.45, y - bh * 0.18, bw * 0.12, bh * 1.18);
    cairo_fill(cr);
    rgb(cr, 255, 255, 255);
    cairo_rectangle(cr, x + bw * 0.08, y + bh * 0.55, bw * 0.3, bh * 0.3);
    cairo_fill(cr);
    rgb(cr, 60, 60, 60);
    // Four lines, each 2 px high, shorten by 4% of the box width per line to look like an address
    // on the label.
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, x + bw * 0.1, y + bh * (0.6 + i * 0.06), bw * (0.26 - i * 0.04), 2);
        cairo_fill(cr);
    }
}

void city(cairo_t* cr, double w, double h)
{
    verticalGradient(cr, w, 0, h, Color::rgb255(15, 25, 70), Color::rgb255(50, 40, 100));
    // A fixed seed and a linear congruential step make the skyline come out the same on every run.
    // Each call yields 15 bits.
    unsigned seed = 7;
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
    double x = 0;
    while (x < w) {
        // Widths fall between 0.08w and 0.139w, and heights between 0.30h and 0.699h. The last
        // building may run past the right edge, where the surface clips it.
        double bw = w * (0.08 + (next() % 60) / 1000.0);
        double bh = h * (0.3 + (next() % 400) / 1000.0);
        rgb(cr, 25, 30, 45);
        // The 4 px taken off the width leaves a gap to the next building.
        cairo_rectangle(cr, x, h - bh, bw - 4, bh);
        cairo_fill(cr);
        for (double wy = h - bh + 10; wy < h - 10; wy += 16) {
            for (double wx = x + 6; wx < x + bw - 12; wx += 12) {
                // About one window in three is left dark. Each window slot draws a number even
                // when unlit, so the pattern depends only on the seed.
                if (next() % 3 == 0)
                    continue;
                rgb(cr, 250, 220, 120, 0.9);
                cairo_rectangle(cr, wx, wy, 6, 8);
                cairo_fill(cr);
            }
        }
        x += bw;
    }
    rgb(cr, 250, 250, 230);
    // The moon is drawn after the buildings, so it sits in front of them.
    cairo_arc(cr, w * 0.8, h * 0.15, h * 0.06, 0, 2 * pi);
    cairo_fill(cr);
}

}

int main(int argc, char** argv)
{
    // With no argument the pictures go to the resources folder relative to the working directory.
    std::string folder = argc > 1 ? argv[1] : "resources/sample_photos";
    // std::function lets the plain drawing functions sit in one table with their names and sizes.
    struct Picture { const char* name; double w, h; std::function<void(cairo_t*, double, double)> draw; };
    Picture pictures[] = {
        { "01_sunset.jpg", 640, 480, sunset },
        { "02_mountains.jpg", 640, 480, mountains },
        { "03_mug.jpg", 480, 640, mug },
        { "04_flowers.jpg", 640, 480, flowers },
        { "05_parcel.jpg", 640, 480, parcel },
        { "06_city.jpg", 800, 450, city },
    };
    for (auto& p : pictures) {
        // Each picture is drawn at scale 1, so the JPEG has exactly the listed pixel size.
        auto image = imageByDrawing({ p.w, p.h }, 1, [&](cairo_t* cr) { p.draw(cr, p.w, p.h); });
        std::string path = files::join(folder, p.name);
        // The first picture that cannot be drawn or written stops the run with exit code 1,
        // leaving any later pictures unwritten.
        if (!image || !writeJpegFile(*image, 0.8, path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
