// The picture decoders (PNG and JPEG, told apart by their first bytes) on any bytes, as pictures arrive
// from the network: decoding fails cleanly or gives a picture whose pixels can all be read.

#include "fuzz/fuzz_check.h"
#include "platform/ui/image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    auto image = platform::Image::fromData(bytes);
    if (!image)
        return 0;
    int w = image->pixelWidth();
    int h = image->pixelHeight();
    FUZZ_CHECK(w >= 1 && h >= 1);
    (void)image->pixelColor(0, 0);
    (void)image->pixelColor(w - 1, h - 1);
    (void)image->pixelColor(w / 2, h / 2);
    FUZZ_CHECK(image->pixelColor(w, h).a == 0);
    return 0;
}
