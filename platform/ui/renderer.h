#pragma once

// Draws a view tree into a PNG file with cairo and Pango: backgrounds, borders, rounded corners and
// clipping, alpha, transforms, and what each view drew (texts, images, custom drawing). Layout and
// drawing that are due are brought up to date first, as the display pass would.
//
// The pictures are the user's (a tour's shots, F12 screenshots, test pictures), written outside the app's
// home: a new file gets the user's mode (files::userFileMode(): 0644 under the usual mask 022), not the
// app's owner-only one.

#include "platform/ui/color.h"

#include <string>
#include <vector>

namespace platform {

class View;

// Renders the view (its bounds, at the origin; even when it is hidden) and everything visible below it at
// `scale` pixels per point.
// Returns false when the file could not be written.
bool renderToPng(const View& view, const std::string& path, double scale = 2);

// Renders root views one over the other, the first at the back, each at its frame's origin, into a picture
// the size of the first one's frame; hidden views are left out (the screen: the key window, then what is
// shown above it). Returns false when there is no view or the file could not be written.
bool renderLayersToPng(const std::vector<const View*>& layers, const std::string& path, double scale = 2);

// Memory to draw into: premultiplied 32-bit ARGB in the machine's byte order (cairo's ARGB32, SDL's
// ARGB8888), `stride` bytes a row.
struct PixelBuffer {
    unsigned char* pixels { nullptr };
    int width { 0 };
    int height { 0 };
    int stride { 0 };
    // What the layers are drawn over.
    Color background { Color::black() };
};

// Draws the layers as renderLayersToPng does, into the buffer from its top left corner; what falls outside
// is cut off. False when there is nothing to draw or the buffer cannot take it.
bool renderLayersInto(const std::vector<const View*>& layers, const PixelBuffer& target, double scale);
// Writes the buffer's pixels as a PNG; false when the file could not be written.
bool writePixelsToPng(const PixelBuffer& source, const std::string& path);

}
