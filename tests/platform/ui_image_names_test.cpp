#include "platform/ui/image.h"
#include "platform/ui/screen.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <jpeglib.h>

using namespace platform;

namespace {

// JPEG and placeholder pictures by resource name, in a private resource folder on a 2x screen.
class ImageNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("pb-ui-image-names-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Image::setResourceDirectory(dir.string());
        resetScreenAndDevice();
        Screen::main().setScale(2);
    }
    void TearDown() override
    {
        Image::setResourceDirectory({});
        Image::clearCache();
        resetScreenAndDevice();
        std::filesystem::remove_all(dir);
    }

    // A JPEG file of one colour.
    void writeJpeg(const std::string& file, int width, int height, uint8_t r, uint8_t g, uint8_t b)
    {
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = width;
        info.image_height = height;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_start_compress(&info, TRUE);
        std::vector<JSAMPLE> row(width * 3);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = r;
            row[x * 3 + 1] = g;
            row[x * 3 + 2] = b;
        }
        while (info.next_scanline < info.image_height) {
            JSAMPROW rows[] = { row.data() };
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::ofstream(dir / file, std::ios::binary).write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(size));
        std::free(buffer);
    }

    std::filesystem::path dir;
};

// Counts the pixels of a picture that are much darker than the placeholder's grey: the drawn name.
int darkPixels(const Image& image)
{
    int count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            Color c = image.pixelColor(x, y);
            if (c.r < 0.45 && c.g < 0.45 && c.b < 0.45)
                ++count;
        }
    }
    return count;
}

}

TEST_F(ImageNameTest, JpegPicturesAreFoundByTheirNameAndScale)
{
    writeJpeg("guide0_6@2x.jpg", 750, 1334, 240, 40, 150);
    writeJpeg("th_help_bg.jpg", 32, 140, 0, 0, 255);

    auto guide = Image::named("guide0_6.jpg");
    ASSERT_TRUE(guide);
    EXPECT_FALSE(guide->isPlaceholder());
    EXPECT_EQ(guide->name(), "guide0_6.jpg");
    EXPECT_EQ(guide->scale(), 2);
    EXPECT_EQ(guide->size(), (Size { 375, 667 }));
    EXPECT_TRUE(guide->pixelColor(10, 10).nearlyEquals(Color::rgb255(240, 40, 150), 0.03));
    // PNG data of a JPEG picture is encoded afresh, not the file's bytes.
    auto png = guide->pngData();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    // Only a 1x file: found at scale 1 on a 2x screen.
    auto help = Image::named("th_help_bg.jpg");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->scale(), 1);
    EXPECT_EQ(help->size(), (Size { 32, 140 }));
    EXPECT_TRUE(Image::pathForResource("th_help_bg", "jpg"));

    // A name without extension means PNG, so a JPEG is not taken for it.
    EXPECT_TRUE(Image::named("th_help_bg")->isPlaceholder());
    // A file that is no JPEG under a JPEG name gives the placeholder.
    std::ofstream(dir / "broken.jpg") << "not a picture";
    EXPECT_TRUE(Image::named("broken.jpg")->isPlaceholder());
}

TEST_F(ImageNameTest, ScreenVariantsKeepTheExtension)
{
    struct Case {
        Size screen;
        const char* base;
        const char* expected;
    };
    for (Case c : { Case { { 320, 480 }, "guide2.jpg", "guide2_4.jpg" }, Case { { 320, 568 }, "guide2.jpg", "guide2_5.jpg" },
             Case { { 375, 667 }, "launch.png", "launch_6.png" }, Case { { 414, 736 }, "guide3.jpeg", "guide3_6p.jpeg" },
             Case { { 414, 736 }, "launch", "launch_6p" } }) {
        Screen::main().setSize(c.screen);
        EXPECT_EQ(Image::nameForScreen(c.base), c.expected);
    }
    Screen::main().setSize({ 320, 568 });
    writeJpeg("guide1_5@2x.jpg", 640, 1136, 255, 255, 255);
    auto image = Image::namedForScreen("guide1.jpg");
    EXPECT_FALSE(image->isPlaceholder());
    EXPECT_EQ(image->size(), (Size { 320, 568 }));
}

TEST_F(ImageNameTest, AMissingPictureShowsItsName)
{
    auto missing = Image::named("首页0.png");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing->name(), "首页0.png");
    EXPECT_EQ(missing->size(), Image::kMissingPictureSize);
    EXPECT_EQ(missing->scale(), 2);
    EXPECT_GT(darkPixels(*missing), 40);

    // The name is drawn only where there is room for it; the frame and cross remain.
    auto tiny = Image::placeholder("ws_back.png", { 2, 2 });
    EXPECT_EQ(darkPixels(*tiny), 0);
    auto unnamed = Image::placeholder("", { 60, 60 });
    EXPECT_EQ(darkPixels(*unnamed), 0);

    // A placeholder is not kept: the file is found once it exists.
    EXPECT_TRUE(Image::named("later.jpg")->isPlaceholder());
    writeJpeg("later.jpg", 4, 4, 0, 0, 0);
    EXPECT_FALSE(Image::named("later.jpg")->isPlaceholder());
}
