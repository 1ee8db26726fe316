/*
 * Tests how Image turns resource names into files in a per-process temporary folder, and how it
 * picks scale and screen-height variants. They also cover how decoded pictures are kept by recency
 * and size, placeholders for missing or damaged files, PNG data round trips, and ImageView
 * placement by content mode. SetUp points Image at the folder. TearDown unsets it, empties the
 * cache and resets the screen before deleting the folder, so no test sees another's pictures or
 * cached decodes. Plain pictures are written with cairo. Palette pictures are written with libpng
 * directly, so the platform's own decoder can be compared byte for byte with cairo's reader.
 */
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace platform;

namespace {

// Resource pictures written into a private folder.
class ImageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test processes running side by side from sharing
        // or deleting each other's files.
        dir = std::filesystem::temp_directory_path() / ("pb-ui-images-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Image::setResourceDirectory(dir.string());
        resetScreenAndDevice();
    }
    void TearDown() override
    {
        Image::setResourceDirectory({});
        // The cache is emptied before the files go, so a later test reusing a name decodes its own
        // file and does not get this test's picture.
        Image::clearCache();
        resetScreenAndDevice();
        std::filesystem::remove_all(dir);
    }

    // Fills a w by h ARGB32 surface with one colour and saves it as PNG in the folder; any @2x or
    // @3x suffix goes in the file name, so the size in points is the pixel size divided by that
    // scale.
    void writePng(const std::string& file, int w, int h, Color color = Color::red())
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (dir / file).c_str());
        cairo_surface_destroy(s);
    }

    std::filesystem::path dir;
};

}

TEST_F(ImageFixture, NamesWithAndWithoutExtension)
{
    writePng("ws_back@2x.png", 44, 44);
    writePng("ic_share.png", 21, 21);
    writePng("购物车 图标+new.png", 10, 12);
    writePng("banner@3x.png", 30, 60);
    struct Case {
        const char* name;
        Size size;
        double scale;
    };
    for (Case c : { Case { "ws_back.png", { 22, 22 }, 2 }, Case { "ws_back", { 22, 22 }, 2 }, Case { "ws_back@2x.png", { 22, 22 }, 2 },
             Case { "ic_share", { 21, 21 }, 1 }, Case { "购物车 图标+new.png", { 10, 12 }, 1 }, Case { "banner", { 10, 20 }, 3 } }) {
        auto image = Image::named(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->name(), c.name);
        EXPECT_EQ(image->size(), c.size) << c.name;
        EXPECT_EQ(image->scale(), c.scale) << c.name;
    }
    // The size is in points but the pixel width stays that of the 2x file.
    EXPECT_EQ(Image::named("ws_back.png")->pixelWidth(), 44);
    // The same name gives the same picture.
    EXPECT_EQ(Image::named("ic_share"), Image::named("ic_share"));
    // A missing name gives a placeholder that carries the name; an empty name gives nothing.
    auto missing = Image::named("no_such_picture.png");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing->name(), "no_such_picture.png");
    // An empty name gives null, unlike an unknown name, which gives a placeholder.
    EXPECT_EQ(Image::named(""), nullptr);
    EXPECT_TRUE(Image::pathForResource("ic_share", "png"));
    // The extension passed is part of the lookup, so the same base with "jpg" is not found.
    EXPECT_FALSE(Image::pathForResource("ic_share", "jpg"));
}

TEST_F(ImageFixture, LargePicturesStayWhileRecentlyUsedAndSmallOnesStayForGood)
{
    // Large pictures of a quarter of the recent pictures' bound each: four fit.
    const int rows = static_cast<int>(Image::kRecentPictureBytes / 4 / (256 * 4));
    for (const char* name : { "cover.png", "b.png", "c.png", "d.png", "e.png" })
        writePng(name, 256, rows);
    writePng("icon.png", 40, 40);
    auto cover = Image::named("cover.png");
    auto icon = Image::named("icon.png");
    ASSERT_TRUE(cover && icon);
    EXPECT_GT(cover->pixelBytes(), std::size_t(256 * 1024));
    EXPECT_EQ(Image::named("cover.png"), cover);
    std::weak_ptr<Image> coverLeft = cover;
    std::weak_ptr<Image> iconLeft = icon;
    // Once these local references are gone, the weak pointers show whether the cache alone still
    // holds each picture.
    cover.reset();
    icon.reset();

    // Shown by nothing, both are still the same pictures when asked for again: nothing is decoded again.
    EXPECT_FALSE(coverLeft.expired());
    EXPECT_EQ(Image::named("cover.png"), coverLeft.lock());
    EXPECT_EQ(Image::named("icon.png"), iconLeft.lock());

    // Four more large ones: the least recently used goes; "cover.png", used after "b.png", stays.
    std::weak_ptr<Image> b = Image::named("b.png");
    Image::named("c.png");
    Image::named("d.png");
    Image::named("cover.png");
    Image::named("e.png");
    EXPECT_TRUE(b.expired());
    EXPECT_FALSE(coverLeft.expired());
    // A dropped picture is decoded again from its file, full size, not replaced by a placeholder.
    auto again = Image::named("b.png");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isPlaceholder());
    EXPECT_EQ(again->pixelHeight(), rows);

    // A picture larger than the bound is decoded again once nothing shows it, and lets no other go.
    writePng("poster.png", 256, static_cast<int>(Image::kRecentPictureBytes / (256 * 4)) + 1);
    std::weak_ptr<Image> poster = Image::named("poster.png");
    // Only a temporary held the poster, so it is already gone: it is not kept, and because it is
    // not kept, cover is not dropped to make room for it.
    EXPECT_TRUE(poster.expired());
    EXPECT_FALSE(coverLeft.expired());
    EXPECT_FALSE(Image::named("poster.png")->isPlaceholder());
    EXPECT_EQ(Image::named("icon.png"), iconLeft.lock());
}

TEST_F(ImageFixture, TwoTimesPictureIsPreferredOnATwoTimesScreen)
{
    // Both scales exist in different colours, so the pixel colour shows which file was read.
    writePng("tab@2x.png", 40, 40, Color::blue());
    writePng("tab.png", 20, 20, Color::red());
    auto image = Image::named("tab.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_TRUE(image->pixelColor(0, 0).nearlyEquals(Color::blue(), 0.01));
    // Without emptying the cache, the 2x picture decoded above would be returned again after the
    // scale change.
    Image::clearCache();
    Screen::main().setScale(1);
    EXPECT_EQ(Image::named("tab.png")->scale(), 1);
}

TEST_F(ImageFixture, PictureNamesByScreenHeight)
{
    struct Case {
        Size screen;
        const char* expected;
    };
    // Screen heights choose the suffix: 480 gives _4, 568 gives _5, 667 gives _6, and both 736 and
    // 1024 give _6p; the extension stays at the end.
    for (Case c : { Case { { 320, 480 }, "guide_4.png" }, Case { { 320, 568 }, "guide_5.png" }, Case { { 375, 667 }, "guide_6.png" },
             Case { { 414, 736 }, "guide_6p.png" }, Case { { 768, 1024 }, "guide_6p.png" } }) {
        Screen::main().setSize(c.screen);
        EXPECT_EQ(Image::nameForScreen("guide.png"), c.expected);
    }
    Screen::main().setSize({ 375, 667 });
    EXPECT_EQ(Image::nameForScreen("guide"), "guide_6");
    // 750 by 1334 pixels at scale 2 is the 375 by 667 point screen.
    writePng("guide_6@2x.png", 750, 1334);
    auto image = Image::namedForScreen("guide.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size { 375, 667 }));
}

namespace {

// Writes an 8-bit palette PNG: `entries` colours (a ramp through the palette), pixel (x, y) takes index
// `index(x, y)`, and with `alpha` the entries get a transparency table.
bool writePalettePng(const std::filesystem::path& path, int width, int height, int entries,
    const std::function<int(int, int)>& index, bool alpha = false)
{
    std::vector<png_color> palette;
    std::vector<png_byte> opacity;
    for (int i = 0; i < entries; ++i) {
        // Entry i gets red i, green 255 - i, blue i × 7 and opacity i × 3, cut to a byte: for
        // entry 100, blue is 700 mod 256 = 188 and opacity 300 mod 256 = 44.
        palette.push_back({ static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 7) });
        opacity.push_back(static_cast<png_byte>(i * 3));
    }
    std::vector<png_byte> row(static_cast<std::size_t>(width));
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the structs are freed, the file is closed and
    // false is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    // Indices past the palette's end are written too.
    png_set_benign_errors(png, 1);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    // Only `entries` colours are stored, so an index of `entries` or more has no colour of its
    // own.
    png_set_PLTE(png, info, palette.data(), entries);
    if (alpha)
        png_set_tRNS(png, info, opacity.data(), entries, nullptr);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<png_byte>(index(x, y));
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The result of fclose is returned, so a write that fails only on the final flush still
    // reports failure.
    return std::fclose(file) == 0;
}

// The rows of two image surfaces that differ (format and size must match).
int differingRows(cairo_surface_t* a, cairo_surface_t* b)
{
    int width = cairo_image_surface_get_width(a);
    int height = cairo_image_surface_get_height(a);
    // A format or size mismatch gives -1, so the caller's check for zero fails instead of
    // comparing buffers of different shapes.
    if (cairo_image_surface_get_format(a) != cairo_image_surface_get_format(b) || width != cairo_image_surface_get_width(b)
        || height != cairo_image_surface_get_height(b))
        return -1;
    // Pending drawing is flushed before the raw pixel memory is read.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        // Only width × 4 bytes of each row are compared, so padding past the last pixel, up to the
        // stride, is ignored; a row counts once however many of its pixels differ.
        differing += std::memcmp(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a),
                         cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b), static_cast<std::size_t>(width) * 4)
            != 0;
    }
    return differing;
}

}

// Palette pictures (the launch cover among them) are read by the platform's own decoder when opaque; every
// kind must give exactly the pixels cairo's reader gives for the same file.
TEST_F(ImageFixture, PalettePicturesGiveThePixelsOfCairosReader)
{
    struct Case {
        const char* name;
        int width, height, entries;
        std::function<int(int, int)> index;
        bool alpha;
    };
    // cover.png at 1000 by 700 is 2.8 million bytes once decoded at 4 bytes a pixel.
    const Case cases[] = {
        // Larger than a huge page once decoded: memory of its own.
        { "cover.png", 1000, 700, 256, [](int x, int y) { return (x / 3 + y * 7) % 256; }, false },
        { "odd.png", 37, 23, 200, [](int x, int y) { return (x * y) % 200; }, false },
        { "one_colour.png", 5, 5, 1, [](int, int) { return 0; }, false },
        // Indices past the palette's end.
        { "short.png", 30, 30, 4, [](int x, int) { return x % 10; }, false },
        // Transparency: read by cairo as ARGB.
        { "clear.png", 40, 40, 100, [](int x, int y) { return (x + y) % 100; }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writePalettePng(dir / c.name, c.width, c.height, c.entries, c.index, c.alpha));
        auto image = Image::named(c.name);
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->isPlaceholder());
        cairo_surface_t* reference = cairo_image_surface_create_from_png((dir / c.name).c_str());
        ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS);
        // Zero differing rows means the decoded surface matches cairo's in format, size and every
        // pixel byte.
        EXPECT_EQ(differingRows(image->surface(), reference), 0);
        cairo_surface_destroy(reference);
    }
    // The last pixel of an opaque palette picture must come out fully opaque.
    EXPECT_TRUE(Image::named("cover.png")->pixelColor(999, 699).a == 1);
}

TEST_F(ImageFixture, DamagedPalettePictureIsAPlaceholder)
{
    ASSERT_TRUE(writePalettePng(dir / "whole.png", 300, 300, 256, [](int x, int y) { return (x ^ y) & 0xFF; }));
    std::ifstream in(dir / "whole.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string corrupt = bytes;
    corrupt[corrupt.size() / 2] ^= 0x55;   // a bit flip in the picture data: its checksum no longer holds
    // One copy ends halfway through; the other is complete but has one byte changed. Both must
    // give a placeholder rather than a picture.
    for (auto [name, content] : { std::pair { "cut.png", bytes.substr(0, bytes.size() / 2) }, std::pair { "flipped.png", corrupt } }) {
        std::ofstream(dir / name, std::ios::binary) << content;
        auto image = Image::named(name);
        ASSERT_TRUE(image) << name;
        EXPECT_TRUE(image->isPlaceholder()) << name;
    }
}

TEST_F(ImageFixture, ColourImagesPlaceholdersAndPngData)
{
    // A colour image made at 1 by 1 point has scale 1, so it is one pixel.
    auto one = Image::withColor(Color::rgb255(240, 40, 150), { 1, 1 });
    EXPECT_EQ(one->size(), (Size { 1, 1 }));
    EXPECT_EQ(one->scale(), 1);
    // The tolerance is below one 1/255 step (about 0.0039), so the colour must survive to the
    // exact byte.
    EXPECT_TRUE(one->pixelColor(0, 0).nearlyEquals(Color::rgb255(240, 40, 150), 0.003));

    auto holder = Image::placeholder("missing_banner.png", { 320, 120 });
    EXPECT_EQ(holder->name(), "missing_banner.png");
    EXPECT_EQ(holder->size(), (Size { 320, 120 }));
    EXPECT_TRUE(holder->isPlaceholder());

    auto data = one->pngData();
    ASSERT_GT(data.size(), 8u);
    // The second byte of every PNG signature is 'P'.
    EXPECT_EQ(data[1], 'P');
    auto decoded = Image::fromPngData(data, 1, "copy");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name(), "copy");
    EXPECT_TRUE(decoded->pixelColor(0, 0).nearlyEquals(one->pixelColor(0, 0)));
    // Three bytes are no PNG, so no image is made.
    EXPECT_EQ(Image::fromPngData({ 1, 2, 3 }), nullptr);

    writePng("logo.png", 3, 3);
    auto logo = Image::named("logo");
    std::ifstream file(dir / "logo.png", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // For a picture read from a PNG file, the PNG data is exactly the file's bytes.
    EXPECT_EQ(logo->pngData(), bytes);
}

TEST_F(ImageFixture, ImageViewDrawsByContentMode)
{
    // With no frame given, the view takes the image's size, 40 by 20.
    auto view = std::make_shared<ImageView>(Image::withColor(Color::red(), { 40, 20 }));
    EXPECT_EQ(view->frame(), (Rect { 0, 0, 40, 20 }));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    view->setFrame({ 0, 0, 100, 100 });
    struct Case {
        ContentMode mode;
        Rect expected;
    };
    // The image is 2:1 in a 100 by 100 view. Fit scales by 2.5 to 100 by 50 with y = 25, fill
    // scales by 5 to 200 by 100 with x = -50, and center leaves 40 by 20 at (30, 40).
    for (Case c : { Case { ContentMode::ScaleToFill, { 0, 0, 100, 100 } }, Case { ContentMode::ScaleAspectFit, { 0, 25, 100, 50 } },
             Case { ContentMode::ScaleAspectFill, { -50, 0, 200, 100 } }, Case { ContentMode::Center, { 30, 40, 40, 20 } } }) {
        view->setContentMode(c.mode);
        view->displayIfNeeded();
        ASSERT_EQ(view->drawing().count(DrawOp::Kind::Image), 1u);
        EXPECT_EQ(view->drawing().ops()[0].rect, c.expected);
    }
    // Without an image the view records no drawing at all.
    view->setImage(nullptr);
    view->displayIfNeeded();
    EXPECT_TRUE(view->drawing().ops().empty());
}
