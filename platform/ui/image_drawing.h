#pragma once

// Making new pictures out of pictures, and writing them for upload: a picture stretched into a new bitmap
// of a given size (the whole picture fills it, its proportions are not kept), the centred square of a
// picture, a bitmap drawn by the caller, and JPEG data at a quality.
//
// Pixel sizes are the point size times the scale, rounded up; a bitmap side may be at most maxPixelSide
// pixels, and an empty, negative or larger size gives no picture.

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _cairo;

namespace platform {

constexpr int maxPixelSide = 16384;

// A transparent bitmap of `size` points at `scale` pixels per point (0: the main screen's scale), handed to
// `draw` as a cairo context in points, then made a picture.
std::shared_ptr<Image> imageByDrawing(Size size, double scale, const std::function<void(_cairo*)>& draw);

// The picture stretched over a new bitmap of `size` points at `scale` (0: the main screen's scale).
std::shared_ptr<Image> imageScaledToSize(const Image& image, Size size, double scale = 1);

// The largest square in the middle of a size (whole pixels: its offsets are rounded down).
Rect centredSquare(Size size);

// The largest square in the middle of the picture, at the picture's scale: what a picker's square
// cropping gives when the user leaves the crop box where it starts.
std::shared_ptr<Image> imageCroppedToSquare(const Image& image);

// The picture's shape in one colour: every pixel takes `color`, keeping the picture's own opacity (times the
// colour's), at the picture's size and scale; a symbol drawn in one colour shown in another. Keeps the name.
std::shared_ptr<Image> imageTinted(const Image& image, const Color& color);

// The picture as JPEG (baseline, 4:2:0 below quality 0.9, else full-resolution colour) at `quality` from
// 0 (smallest) to 1 (best), clamped into that range. Transparent parts come out black, as on the phone.
// Empty when the picture has no pixels.
std::vector<uint8_t> jpegData(const Image& image, double quality);

// Writes jpegData(image, quality) to `path` in one piece (files::atomicWrite): the file is the whole picture
// or, on failure, what it was before. False when the picture has no pixels or the file cannot be written.
bool writeJpegFile(const Image& image, double quality, const std::string& path);

}
