/*
 * Checks the committed picture resources against the picture catalogue, loading each one through
 * Image as the app would. Each test sets the resource directory to the source tree's resources
 * folder in SetUp and clears it in TearDown, and switches the screen scale and size through
 * Screen::main(). The tests check that every catalogue entry exists at its listed size and scale,
 * that no stray picture files are present, and that screen-sized pictures match each screen. They
 * also check that the files match a fresh run of the picture generator, and that the
 * service-account code picture scans as the encoded address.
 */
#include "tools/pictures/picture_list.h"

#include "platform/ui/image.h"
#include "platform/ui/screen.h"

#include <gtest/gtest.h>
#include <qrencode.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

using namespace platform;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The committed resources, looked up as the app looks them up.
class ResourcePicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Image::setResourceDirectory(std::string(PB_SOURCE_DIR) + "/resources");
        resetScreenAndDevice();
    }
    void TearDown() override
    {
        Image::setResourceDirectory({});
        resetScreenAndDevice();
    }
};

}

// Runs the catalogue at scale 2 and then scale 1, clearing the image cache between the two so a
// scale-2 image is not reused.
TEST_F(ResourcePicturesTest, EveryListedPictureIsThereAtItsSizeOnBothScreens)
{
    auto list = pictures::catalogue();
    // A floor on the catalogue size, so an empty or cut-short list cannot pass.
    ASSERT_GT(list.size(), 150u);
    for (double scale : { 2.0, 1.0 }) {
        Screen::main().setScale(scale);
        Image::clearCache();
        for (const auto& picture : list) {
            auto image = Image::named(picture.name);
            ASSERT_TRUE(image) << picture.name;
            EXPECT_FALSE(image->isPlaceholder()) << picture.name << " is missing: run make_pictures (resources/README.md)";
            // A placeholder has already failed above, and its size says nothing about the listed
            // picture.
            if (image->isPlaceholder())
                continue;
            // A 1x file rounds fractional sizes up to whole pixels.
            EXPECT_NEAR(image->size().width, picture.width, image->scale() == 1 ? 0.5 : 0.01) << picture.name;
            EXPECT_NEAR(image->size().height, picture.height, image->scale() == 1 ? 0.5 : 0.01) << picture.name;
            // A picture shipped at a single scale must load at that scale on either screen: on a
            // scale-2 screen with fileScales {1}, the expected scale is 1. A picture with both
            // files must match the screen scale.
            auto expectedScale = pictures::fileScales(picture.name).size() == 1 ? pictures::fileScales(picture.name)[0] : scale;
            EXPECT_EQ(image->scale(), expectedScale) << picture.name;
        }
    }
}

TEST_F(ResourcePicturesTest, ResourcesHoldNoPictureOutsideTheList)
{
    std::set<std::string> expected;
    for (const auto& picture : pictures::catalogue()) {
        // A single-scale picture is expected as one file named base plus extension; any other
        // picture is expected as both the plain file and its "@2x" file.
        auto [base, extension] = pictures::fileBase(picture.name);
        auto scales = pictures::fileScales(picture.name);
        if (scales.size() == 1) {
            expected.insert(base + extension);
        } else {
            expected.insert(base + extension);
            expected.insert(base + "@2x" + extension);
        }
    }
    std::set<std::string> found;
    // Only the top level of the resource directory is listed, and only .png and .jpg files are
    // counted, so other files there are ignored.
    for (const auto& entry : std::filesystem::directory_iterator(Image::resourceDirectory())) {
        auto extension = entry.path().extension().string();
        if (extension == ".png" || extension == ".jpg")
            found.insert(entry.path().filename().string());
    }
    EXPECT_EQ(found, expected);
}

TEST_F(ResourcePicturesTest, GuideAndLaunchPicturesFollowTheScreenHeight)
{
    Screen::main().setScale(2);
    // Four screen sizes in points at scale 2; namedForScreen must give each one a picture of
    // exactly that size.
    for (Size screen : { Size { 320, 480 }, Size { 320, 568 }, Size { 375, 667 }, Size { 414, 736 } }) {
        Screen::main().setSize(screen);
        for (const char* base : { "launch.png", "guide0.jpg", "guide3.jpg" }) {
            auto image = Image::namedForScreen(base);
            EXPECT_FALSE(image->isPlaceholder()) << base;
            EXPECT_EQ(image->size(), screen) << base;
        }
    }
}

TEST_F(ResourcePicturesTest, ResourcesAreWhatTheGeneratorDraws)
{
    // A picture edited by hand, or a change to the list or the drawing not followed by a new run, shows here.
    auto out = std::filesystem::temp_directory_path() / ("pb-pictures-" + std::to_string(::getpid()));
    struct Run {
        const char* option;
        std::filesystem::path committed;
    };
    for (Run run : { Run { "--out", Image::resourceDirectory() },
             Run { "--samples", std::filesystem::path(PB_SOURCE_DIR) / "tools/sample-replies/files" } }) {
        std::filesystem::remove_all(out);
        // The generator runs as a child process under the shell, with its paths in single quotes
        // and its output discarded. Leak detection is turned off for it so that its exit status
        // reflects only its own work.
        std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + PB_MAKE_PICTURES + "' " + run.option + " '"
            + out.string() + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<std::string> differing;
        // Only files from the fresh run are compared. A file in the run with no committed
        // counterpart reads as empty, so it counts as differing unless it is itself empty.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
            if (!entry.is_regular_file())
                continue;
            auto relative = std::filesystem::relative(entry.path(), out);
            if (readBytes(entry.path()) != readBytes(run.committed / relative))
                differing.push_back(relative.string());
        }
        // The streamed message is built only when the check fails, and at that point differing
        // holds at least one name.
        EXPECT_TRUE(differing.empty()) << differing.size() << " pictures differ from a fresh run, the first "
                                       << differing.front() << ": run make_pictures " << run.option
                                       << " (resources/README.md)";
    }
    std::filesystem::remove_all(out);
}

TEST_F(ResourcePicturesTest, ServiceAccountCodeHoldsTheAccountsAddress)
{
    // Read as a scanner would: the module grid of the code for the address, sampled at each module's middle.
    QRcode* code = QRcode_encodeString(pictures::kServiceAccountAddress, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    ASSERT_TRUE(code);
    for (double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE(scale);
        Screen::main().setScale(scale);
        Image::clearCache();
        auto picture = Image::named("wechat_service_code.png");
        ASSERT_TRUE(picture && !picture->isPlaceholder());
        int side = picture->pixelWidth();
        // The code's module count plus a quiet zone of four modules on each side.
        int modules = code->width + 8;
        int module = side / modules;
        ASSERT_GE(module, 3) << "modules of whole pixels, large enough for a phone's camera";
        // Centres the grid and skips the quiet zone. For example, with side 150 and a 25-module
        // code, there are 33 modules of 4 pixels each. The 18 pixels left over give (18+1)/2 = 9,
        // so first = 9 + 16 = 25.
        int first = (side - module * modules + 1) / 2 + 4 * module;
        int wrong = 0;
        for (int y = -4; y < code->width + 4; ++y) {
            for (int x = -4; x < code->width + 4; ++x) {
                bool inside = x >= 0 && y >= 0 && x < code->width && y < code->width;
                // Quiet-zone cells must be light; inside the code, the low bit of each libqrencode
                // data byte marks a dark module.
                bool dark = inside && (code->data[y * code->width + x] & 1);
                Color c = picture->pixelColor(first + x * module + module / 2, first + y * module + module / 2);
                // A pixel whose red channel is below 0.5 reads as dark.
                if ((c.r < 0.5) != dark)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    QRcode_free(code);
}
