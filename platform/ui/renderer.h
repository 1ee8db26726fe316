#pragma once

// Draws a view tree into a PNG file with cairo and Pango: backgrounds, borders, rounded corners and
// clipping, alpha, transforms, and what each view drew (texts, images, custom drawing). Layout and
// drawing that are due are brought up to date first, as the display pass would.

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

}
