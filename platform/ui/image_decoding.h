#pragma once

// Pictures decoded from data for a view: at the size the view shows them, and refused when they would cost
// more than their data or the screen can justify. Decoding may run on any thread; the options are made on
// the main thread.

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A header that announces more pixels a byte than this cannot be filled by its data (a JPEG codes every
// 8 x 8 block in at least a bit, deflate packs at most 1032 bytes into one): such a picture is refused, so
// a few hundred bytes cannot make the app allocate and decode a huge picture. Image::fromData refuses them
// too.
inline constexpr std::uint64_t kMaxImagePixelsPerByte = 1024;
// A picture may have as many pixels as this many screens, once decoded.
inline constexpr std::uint64_t kScreensPerPicture = 4;

struct ImageDecodeOptions {
    // The pixels the view shows the picture in; 0 x 0: at its full size. A JPEG picture is decoded at the
    // smallest of libjpeg's reductions (1/8 to 8/8) that still covers this size both ways, and its scale
    // grows by as much, so its size in points stays.
    Size shownPixels;
    // The "max_image_pixels" setting; 0: no limit.
    std::uint64_t maxPixels { 0 };
    // The most pixels the picture may have once decoded (after the reduction); 0: no limit.
    std::uint64_t maxDecodedPixels { 0 };

    // For a view of `shownPixels` on the main screen: the setting, and at most kScreensPerPicture screens
    // of pixels. Main thread only.
    static ImageDecodeOptions forScreen(Size shownPixels);
};

struct DecodedImage {
    std::shared_ptr<Image> image;
    // Decoded at fewer pixels than the data holds.
    bool reduced { false };
};

// PNG or JPEG data, as Image::fromData takes it; no image for what it refuses or what the options refuse.
DecodedImage decodeImage(const std::vector<uint8_t>& data, const ImageDecodeOptions& options, double scale = 1);

}
