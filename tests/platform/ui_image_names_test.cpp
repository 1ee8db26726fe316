#include "platform/ui/image.h"
#include "platform/ui/screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace platform;

namespace {

// JPEG and placeholder pictures by resource name, in a private resource folder on a 2x screen; the JPEG files
// are copies of the app's own.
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

    // A JPEG picture of the app's resources, copied under another name.
    void copyResource(const std::string& resource, const std::string& file)
    {
        std::filesystem::copy_file(std::filesystem::path(PB_SOURCE_DIR) / "resources" / resource, dir / file);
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
    copyResource("guide0_6@2x.jpg", "guide0_6@2x.jpg");
    copyResource("guide0_4.jpg", "th_help_bg.jpg");

    auto guide = Image::named("guide0_6.jpg");
    ASSERT_TRUE(guide);
    EXPECT_FALSE(guide->isPlaceholder());
    EXPECT_EQ(guide->name(), "guide0_6.jpg");
    EXPECT_EQ(guide->scale(), 2);
    EXPECT_EQ(guide->size(), (Size { 375, 667 }));
    EXPECT_EQ(guide->pixelWidth(), 750);
    // PNG data of a JPEG picture is encoded afresh, not the file's bytes.
    auto png = guide->pngData();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    // Only a 1x file: found at scale 1 on a 2x screen.
    auto help = Image::named("th_help_bg.jpg");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->scale(), 1);
    EXPECT_EQ(help->size(), (Size { 320, 480 }));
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
    copyResource("guide1_5@2x.jpg", "guide1_5@2x.jpg");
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
    copyResource("guide2_4.jpg", "later.jpg");
    EXPECT_FALSE(Image::named("later.jpg")->isPlaceholder());
}
