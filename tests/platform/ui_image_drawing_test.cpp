/*
 * Tests picture helpers built on cairo: drawing into a new picture, stretching to a size in points
 * at a scale, cropping to the central square, tinting, and JPEG encoding to bytes and to a file.
 * Pictures come from drawing callbacks and are checked pixel by pixel within a tolerance. JPEG
 * output is checked by decoding it again through Image::fromData. Sizes are in points. Pixel
 * counts are points times scale, rounded up, and sizes that cannot make a bitmap give no picture.
 */
#include "platform/ui/image_drawing.h"

#include "platform/foundation/files.h"
#include "support/temp_home.h"

#include <cairo.h>
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

// rgb255 takes 0–255 channels; these match the 1,0,0 and 0,0,1 cairo fills the helpers draw.
const Color red = Color::rgb255(255, 0, 0);
const Color blue = Color::rgb255(0, 0, 255);

// A picture of `size` points at `scale`, its left half red and its right half blue.
std::shared_ptr<Image> halves(Size size, double scale = 1)
{
    // The callback draws in points while the bitmap holds size times scale pixels, so a 40-point
    // side at scale 2 is 80 pixels.
    return imageByDrawing(size, scale, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, size.width / 2, size.height);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, size.width / 2, 0, size.width / 2, size.height);
        cairo_fill(cr);
    });
}

// A picture with detail everywhere, where JPEG quality shows in the size.
std::shared_ptr<Image> noisy(int side)
{
    return imageByDrawing({ static_cast<double>(side), static_cast<double>(side) }, 1, [&](cairo_t* cr) {
        unsigned seed = 1;
        // Fills 2 × 2 blocks, each a new colour from a fixed linear congruential step starting at
        // seed 1, so every run draws the same picture and JPEG sizes compare steadily.
        for (int y = 0; y < side; y += 2) {
            for (int x = 0; x < side; x += 2) {
                seed = seed * 1103515245u + 12345u;
                cairo_set_source_rgb(cr, (seed >> 8 & 255) / 255.0, (seed >> 16 & 255) / 255.0, (seed >> 24 & 255) / 255.0);
                cairo_rectangle(cr, x, y, 2, 2);
                cairo_fill(cr);
            }
        }
    });
}

::testing::AssertionResult near(const Color& actual, const Color& expected, double tolerance = 0.08)
{
    // All four channels must lie within the tolerance; 0.08 leaves room for smoothing at seams and
    // JPEG loss.
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance
        && std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.r << "," << actual.g << "," << actual.b << "," << actual.a
                                         << " is not near " << expected.r << "," << expected.g << "," << expected.b;
}

}

TEST(ImageDrawing, StretchesTheWholePictureOverTheNewSizeWithoutKeepingProportions)
{
    // 100 x 50 into 300 x 300: each half becomes 150 wide and the height triples.
    auto scaled = imageScaledToSize(*halves({ 100, 50 }), { 300, 300 });
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelWidth(), 300);
    EXPECT_EQ(scaled->pixelHeight(), 300);
    EXPECT_EQ(scaled->scale(), 1);
    // Pixel 140 lies left of the 150-pixel seam and 160 right of it, clear of the blurred border.
    EXPECT_TRUE(near(scaled->pixelColor(0, 0), red));
    EXPECT_TRUE(near(scaled->pixelColor(140, 299), red));
    EXPECT_TRUE(near(scaled->pixelColor(160, 0), blue));
    EXPECT_TRUE(near(scaled->pixelColor(299, 299), blue));
}

TEST(ImageDrawing, ScaledSizeCountsPointsAtTheScaleAndReadsTheSourceInPixels)
{
    // A 2x source of 40 x 40 points (80 px) drawn into 72 x 72 points at scale 1 and 2.
    auto source = halves({ 40, 40 }, 2);
    ASSERT_EQ(source->pixelWidth(), 80);
    // Scale only sets how many pixels the 72-point result has, 72 at 1 and 144 at 2; the source is
    // read over its 80 pixels either way. Fractional sizes are rounded up, so 10.2 becomes 11
    // pixels.
    auto atOne = imageScaledToSize(*source, { 72, 72 }, 1);
    auto atTwo = imageScaledToSize(*source, { 72, 72 }, 2);
    ASSERT_TRUE(atOne && atTwo);
    EXPECT_EQ(atOne->pixelWidth(), 72);
    EXPECT_EQ(atTwo->pixelWidth(), 144);
    EXPECT_EQ(atTwo->size().width, 72);
    // In the 144-pixel result the seam sits at 72, so 70 is red and 74 is blue.
    EXPECT_TRUE(near(atTwo->pixelColor(70, 10), red));
    EXPECT_TRUE(near(atTwo->pixelColor(74, 10), blue));
    // Fractional sizes round up to whole pixels.
    EXPECT_EQ(imageScaledToSize(*source, { 10.2, 0.5 }, 1)->pixelWidth(), 11);
}

TEST(ImageDrawing, SizesThatCannotMakeABitmapGiveNoPicture)
{
    auto source = halves({ 10, 10 });
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    // Zero, negative, NaN, infinite and over-maxPixelSide sides each give nullptr; the streamed
    // size names the failing case.
    for (Size size : { Size { 0, 10 }, Size { 10, 0 }, Size { -5, 10 }, Size { nan, 10 }, Size { 10, inf },
             Size { maxPixelSide + 1.0, 10 } }) {
        EXPECT_FALSE(imageScaledToSize(*source, size)) << size.width << " x " << size.height;
    }
    // maxPixelSide itself still makes a picture, so the limit is inclusive.
    EXPECT_TRUE(imageScaledToSize(*source, { maxPixelSide, 1 }));
}

TEST(ImageDrawing, CropsTheMiddleSquare)
{
    // A portrait 40 x 100: red top third, blue bottom third, white between.
    auto portrait = imageByDrawing({ 40, 100 }, 1, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 40, 30);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 0, 70, 40, 30);
        cairo_fill(cr);
    });
    // The shorter side sets the square, so the 40 × 100 portrait keeps rows 30 to 69.
    auto square = imageCroppedToSquare(*portrait);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 40);
    EXPECT_EQ(square->pixelHeight(), 40);
    // Rows 30 to 69 of the original: all white.
    EXPECT_TRUE(near(square->pixelColor(20, 0), Color::white()));
    EXPECT_TRUE(near(square->pixelColor(20, 39), Color::white()));

    // centredSquare centres along the longer side: (640 − 480) / 2 = 80 across, while for 5 × 8
    // the 1.5 offset comes out as 1.
    EXPECT_EQ(centredSquare({ 640, 480 }), (Rect { 80, 0, 480, 480 }));
    EXPECT_EQ(centredSquare({ 5, 8 }), (Rect { 0, 1, 5, 5 }));
}

TEST(ImageDrawing, TintingRecoloursTheShapeAndKeepsItsOpacitySizeScaleAndName)
{
    // A white symbol at 2x: opaque on the left, half see-through in the middle, clear on the right.
    auto white = imageByDrawing({ 30, 10 }, 2, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, 10, 10);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_rectangle(cr, 10, 0, 10, 10);
        cairo_fill(cr);
    });
    // Passing through PNG gives the picture the name arrow.png at scale 2, so tinting can be
    // checked to keep both.
    auto named = Image::fromPngData(white->pngData(), 2, "arrow.png");
    ASSERT_TRUE(named);
    const Color grey = Color::rgb255(155, 155, 155);
    // Tinting keeps each pixel's opacity and replaces its colour with the given one.
    auto tinted = imageTinted(*named, grey);
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->name(), "arrow.png");
    EXPECT_EQ(tinted->scale(), 2);
    // 30 × 10 points at 2x are 60 × 20 pixels; x at 5, 30 and 55 sample the opaque, half and clear
    // thirds.
    EXPECT_EQ(tinted->pixelWidth(), 60);
    EXPECT_EQ(tinted->pixelHeight(), 20);
    EXPECT_TRUE(near(tinted->pixelColor(5, 5), grey));
    EXPECT_TRUE(near(tinted->pixelColor(30, 5), Color::rgb255(155, 155, 155, 0.5)));
    EXPECT_NEAR(tinted->pixelColor(55, 5).a, 0, 0.01);
    // A see-through colour thins the shape further.
    EXPECT_NEAR(imageTinted(*named, Color::rgb255(0, 0, 0, 0.5))->pixelColor(5, 5).a, 0.5, 0.02);
}

TEST(ImageDrawing, JpegDecodesBackToThePicture)
{
    auto picture = imageScaledToSize(*halves({ 100, 50 }), { 300, 300 });
    // At the best quality; the first and last two bytes are the JPEG start and end markers,
    // showing the data is whole.
    auto jpeg = jpegData(*picture, 1.0);
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    auto decoded = Image::fromData(jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 300);
    EXPECT_EQ(decoded->pixelHeight(), 300);
    // Samples at 20 and 280 stay away from the seam at 150, where JPEG loss blurs colour.
    EXPECT_TRUE(near(decoded->pixelColor(20, 150), red));
    EXPECT_TRUE(near(decoded->pixelColor(280, 150), blue));
}

TEST(ImageDrawing, JpegQualityIsClampedAndShowsInTheSize)
{
    auto picture = noisy(64);
    // Noise keeps detail everywhere, so lower quality must cut the size by more than half.
    auto best = jpegData(*picture, 1.0);
    auto low = jpegData(*picture, 0.1);
    EXPECT_LT(low.size(), best.size() / 2);
    // Quality is clamped to 0..1: 7.5 gives the same bytes as 1.0 and −1 the same as 0, while NaN
    // still yields data.
    EXPECT_EQ(jpegData(*picture, 7.5), best);
    EXPECT_EQ(jpegData(*picture, -1), jpegData(*picture, 0));
    EXPECT_FALSE(jpegData(*picture, std::numeric_limits<double>::quiet_NaN()).empty());
}

TEST(ImageDrawing, JpegFileIsWrittenWholeIntoTheCachesFolder)
{
    test_support::TempHome home;
    // TempHome gives the caches folder a fresh place for this test.
    std::string path = files::join(files::cachesFolder(), "iphone201506011230450.jpg");
    auto photo = imageScaledToSize(*halves({ 640, 480 }), { 300, 300 });
    // writeJpegFile returns true once the file is written.
    ASSERT_TRUE(writeJpegFile(*photo, 1.0, path));
    auto bytes = files::readFile(path);
    ASSERT_TRUE(bytes);
    auto back = Image::fromData(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 300);

    // A failed write leaves the old file as it was.
    EXPECT_FALSE(writeJpegFile(*photo, 1.0, files::join(path, "not-a-folder.jpg")));
    // Joining a name under an existing file gives a path that cannot be created, so the write
    // fails and the file reads back unchanged.
    EXPECT_EQ(files::readFile(path), bytes);
}

TEST(ImageDrawing, TransparentPartsOfAJpegComeOutBlack)
{
    // An empty callback leaves every pixel fully transparent.
    auto clear = imageByDrawing({ 16, 16 }, 1, [](cairo_t*) { });
    auto decoded = Image::fromData(jpegData(*clear, 1.0));
    ASSERT_TRUE(decoded);
    // JPEG holds no opacity, so clear pixels decode as black.
    EXPECT_TRUE(near(decoded->pixelColor(8, 8), Color::black()));
}

TEST(ImageDrawing, JpegTakesPicturesOfOtherPixelLayoutsToo)
{
    // An A8 surface holds only opacity, yet jpegData still encodes it at its 12 × 10 size.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 12, 10);
    auto image = Image::fromSurface(mask, 1);
    ASSERT_TRUE(image);
    auto decoded = Image::fromData(jpegData(*image, 0.5));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 12);
    EXPECT_EQ(decoded->pixelHeight(), 10);
}
