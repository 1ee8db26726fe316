/*
 * Tests how JPEG and PNG data are decoded into pictures, and how the image cache deals with JPEG
 * answers. Helpers build test JPEGs with libjpeg from a per-pixel sample function, supply
 * hand-made headers that claim huge sizes, and override the max_image_pixels setting for one
 * scope. Decoding is checked against the pixel budget, reduction to the shown size, colour spaces,
 * and cut or damaged data. The cache tests use a manual loader, or a held one that keeps each
 * answer until the test calls it, and finishDecoding lets off-loop decoding hand its pictures back
 * on the main loop.
 */
#include "ui_screen_fixture.h"

#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_decoding.h"
#include "platform/ui/image_view.h"
#include "support/temp_home.h"
#include "tools/loopback_server.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include <jpeglib.h>

using namespace platform;
using test_support::ScreenTest;
using ::testing::ElementsAre;

namespace {

// Encodes a picture whose sample at (x, y) is given by `sample`, `components` values per pixel in `space`.
struct JpegPicture {
    // The default 32 × 16 is 512 pixels, the figure the budget test relies on.
    int width = 32;
    int height = 16;
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    // Must return exactly `components` values, because they are copied straight into the row at x
    // × components.
    std::function<std::vector<uint8_t>(int x, int y)> sample;
    bool adobeMarker = true; // libjpeg writes one for CMYK unless told not to
    bool progressive = false;
};

// Compresses the picture into memory at quality 95 and returns the bytes.
std::vector<uint8_t> encodeJpeg(const JpegPicture& picture)
{
    // The memory destination lets libjpeg grow its own buffer, which buffer and size describe
    // after finishing; it is released with free below.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = picture.components;
    info.in_color_space = picture.space;
    // Defaults first. jpeg_set_colorspace then stores samples in the given space, so RGB stays
    // RGB. Choosing CMYK turns the marker flag on, so the marker choice has to come after it.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, picture.space);
    info.write_Adobe_marker = picture.adobeMarker ? TRUE : FALSE;
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&info, 95, TRUE);
    if (picture.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(picture.width * picture.components);
    // One scanline per pass; next_scanline is the row being built and is passed to sample as y.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < picture.width; ++x) {
            auto values = picture.sample(x, static_cast<int>(info.next_scanline));
            std::copy(values.begin(), values.end(), row.begin() + x * picture.components);
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied into a vector so the libjpeg buffer can be freed before returning.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Left half red, right half blue.
std::vector<uint8_t> redBlueJpeg(bool progressive = false)
{
    JpegPicture picture;
    picture.progressive = progressive;
    // x < 16 is the left half of the 32-pixel default width.
    picture.sample = [](int x, int) { return x < 16 ? std::vector<uint8_t> { 255, 0, 0 } : std::vector<uint8_t> { 0, 0, 255 }; };
    return encodeJpeg(picture);
}

::testing::AssertionResult roughly(const Color& actual, const Color& expected)
{
    // Colour may drift by 0.06 from JPEG loss, but opacity must match exactly.
    const double tolerance = 0.06;
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance
        && std::abs(actual.b - expected.b) <= tolerance && actual.a == expected.a)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << "), expected about (" << expected.r << ", " << expected.g
                                         << ", " << expected.b << ", " << expected.a << ")";
}

// Loader answers take a string, so bytes are passed through this.
std::string text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> fromHex(std::string_view hex)
{
    std::vector<uint8_t> bytes;
    // Reads two hex digits at a time; a lone trailing digit is skipped by the i + 1 bound.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// A 96-byte JPEG whose frame header claims 30000 × 30000 pixels; decoded, its rows lie beyond 2 GiB.
std::vector<uint8_t> hugeFrameJpeg()
{
    return fromHex("ffd8ffdb004300010101010101010101010101010101010101010101010101010101010101010101010101010101010101"
                   "01010101010101010101010101010101010101010101ffc0000b087530753001011100ffda0008010100003f00ffd9");
}

// A 236-byte JPEG whose frame header claims 12543 × 2303 pixels, as a hostile server might send: decoded, it
// would take 115 MB and seconds of padding out its missing data.
std::vector<uint8_t> overclaimingJpeg()
{
    auto bytes = fromHex("ffd8ffdb004300010101010101010101010101010101010101010101010101010101010101010101010101010101010101"
                         "01010101010101010101010101010101010101010101ffc0000b0808ff30ff01011100ffda0008010100003f00");
    // Pads to 234 bytes with filler and appends the two end-marker bytes, giving 236 in all, far
    // too little data for the picture it claims.
    bytes.resize(234, 0x55);
    bytes.push_back(0xFF);
    bytes.push_back(0xD9);
    return bytes;
}

// The first chunk of a PNG claiming width × height pixels; nothing after it.
std::vector<uint8_t> pngHeader(std::uint32_t width, std::uint32_t height)
{
    // PNG signature, then 13 as the header chunk length and the IHDR type.
    std::vector<uint8_t> data { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    // Width then height, each as four big-endian bytes.
    for (std::uint32_t v : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(static_cast<uint8_t>(v >> shift));
    for (uint8_t b : { 8, 6, 0, 0, 0, 0, 0, 0, 0 }) // depth, RGBA, methods, CRC (not checked before the size)
        data.push_back(b);
    return data;
}

// Sets the pixel budget for one scope.
struct PixelBudget {
    // The destructor clears the override even when an assertion leaves the test early, so later
    // tests see the default budget again.
    explicit PixelBudget(long long pixels) { Settings::overrideForTests("max_image_pixels", Value(pixels)); }
    ~PixelBudget() { Settings::clearOverrideForTests("max_image_pixels"); }
};

}

TEST(ImageJpegTest, PicturesPastThePixelBudgetAreRefusedBeforeDecoding)
{
    EXPECT_EQ(hugeFrameJpeg().size(), 96u);
    // The default budget is 40,000,000. 30000 × 30000 = 900 million is far over it, and 7000 ×
    // 6000 = 42 million is just over it.
    EXPECT_EQ(Settings::current().maxImagePixels(), 40'000'000u);
    EXPECT_EQ(Image::fromData(hugeFrameJpeg()), nullptr);
    EXPECT_EQ(Image::fromData(pngHeader(30000, 30000)), nullptr);
    EXPECT_EQ(Image::fromPngData(pngHeader(7000, 6000)), nullptr);

    // The budget is a setting; 32 × 16 pictures pass it at 512 pixels and not at 511; 0 means no limit.
    auto jpeg = redBlueJpeg(true);
    auto png = Image::withColor(Color::green(), { 32, 16 })->pngData();
    struct Case {
        long long budget;
        bool decoded;
    };
    // A 32 × 16 picture has 512 pixels, so a budget of 511 refuses both formats, 512 accepts them,
    // and 0 turns the check off.
    for (auto c : { Case { 511, false }, Case { 512, true }, Case { 0, true } }) {
        SCOPED_TRACE(c.budget);
        PixelBudget budget(c.budget);
        // Progressive JPEG through fromData, and PNG through both entries, follow the same budget.
        EXPECT_EQ(Image::fromData(jpeg) != nullptr, c.decoded);
        EXPECT_EQ(Image::fromData(png) != nullptr, c.decoded);
        EXPECT_EQ(Image::fromPngData(png) != nullptr, c.decoded);
    }
}

TEST(ImageJpegTest, PicturesAreDecodedAtTheSizeShownAndRefusedBeyondWhatTheirDataOrTheScreenCanFill)
{
    // 64 x 32: left half red, right half blue.
    JpegPicture wide;
    wide.width = 64;
    wide.height = 32;
    wide.sample = [](int x, int) { return x < 32 ? std::vector<uint8_t> { 255, 0, 0 } : std::vector<uint8_t> { 0, 0, 255 }; };
    auto jpeg = encodeJpeg(wide);
    struct Case {
        Size shown;
        int width;
        int height;
    };
    // Each case gives the requested size and the expected pixel size. The result is the smallest
    // reduction here, in eighths of 64 × 32, whose width and height both reach the request. 9 × 4
    // needs 16 × 8, and for 20 × 20 the height of 20 is first reached at 5/8, giving 40 × 20. An
    // empty request, or one larger than the picture, keeps 64 × 32, so nothing is enlarged.
    for (auto c : { Case { {}, 64, 32 }, Case { { 8, 4 }, 8, 4 }, Case { { 8, 1 }, 8, 4 }, Case { { 9, 4 }, 16, 8 },
             Case { { 20, 20 }, 40, 20 }, Case { { 64, 32 }, 64, 32 }, Case { { 500, 500 }, 64, 32 } }) {
        SCOPED_TRACE(testing::Message() << c.shown.width << " x " << c.shown.height);
        // With scale 2 the point size stays 32 × 16 whatever the pixel count.
        auto [image, reduced] = decodeImage(jpeg, ImageDecodeOptions { c.shown, 0, 0 }, 2);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        // reduced reports whether fewer than the full 64 pixels across were decoded.
        EXPECT_EQ(reduced, c.width < 64);
        // The same size in points, and the same picture.
        EXPECT_EQ(image->size(), (Size { 32, 16 }));
        // Sampling at x = 1 and the last column of the middle row checks the halves survive
        // reduction.
        EXPECT_TRUE(roughly(image->pixelColor(1, c.height / 2), Color::red()));
        EXPECT_TRUE(roughly(image->pixelColor(c.width - 1, c.height / 2), Color::blue()));
    }

    // More pixels, once reduced, than the caller allows (a few screens' worth): refused.
    auto png = Image::withColor(Color::green(), { 64, 32 })->pngData();
    // The third option is a pixel ceiling applied after reduction. 64 × 32 is 2048 pixels, so 2047
    // refuses it, while an 8 × 4 request of 32 pixels passes. The PNG is not reduced, so 2047
    // refuses it even for 8 × 4, and 2048 takes it.
    EXPECT_EQ(decodeImage(jpeg, ImageDecodeOptions { {}, 0, 2047 }).image, nullptr);
    EXPECT_TRUE(decodeImage(jpeg, ImageDecodeOptions { { 8, 4 }, 0, 2047 }).image);
    EXPECT_EQ(decodeImage(png, ImageDecodeOptions { { 8, 4 }, 0, 2047 }).image, nullptr);
    EXPECT_TRUE(decodeImage(png, ImageDecodeOptions { {}, 0, 2048 }).image);

    // Headers that claim far more pixels than their data could fill, within the pixel budget.
    auto hostile = overclaimingJpeg();
    EXPECT_EQ(hostile.size(), 236u);
    // 12543 × 2303 is about 28.9 million, under the 40 million budget, so the refusal below comes
    // from the missing data, not from the budget.
    EXPECT_LT(12543u * 2303u, Settings::current().maxImagePixels());
    EXPECT_EQ(Image::fromData(hostile), nullptr);
    EXPECT_EQ(decodeImage(hostile, ImageDecodeOptions { { 100, 100 }, 0, 0 }).image, nullptr);
    // A PNG header alone, claiming 1000 × 1000, with no picture data after it.
    EXPECT_EQ(Image::fromData(pngHeader(1000, 1000)), nullptr);
}

TEST(ImageJpegTest, DecodesColourGreyAndCmykPictures)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        int width;
        int height;
        Color left;
        Color right;
    };
    // The left 16 columns get 0x80 and the rest 0xFF, which is white.
    JpegPicture grey { .width = 24, .height = 10, .space = JCS_GRAYSCALE, .components = 1,
        .sample = [](int x, int) { return std::vector<uint8_t> { static_cast<uint8_t>(x < 16 ? 0x80 : 0xFF) }; } };
    // Adobe's inverted CMYK: 255 is no ink. Cyan-free, full magenta and yellow, no black: red.
    JpegPicture adobeCmyk { .space = JCS_CMYK, .components = 4,
        .sample = [](int x, int) { return x < 16 ? std::vector<uint8_t> { 255, 0, 0, 255 } : std::vector<uint8_t> { 255, 255, 255, 0 }; } };
    // Plain CMYK without the Adobe marker: 255 is full ink. Full cyan and yellow: green; then white.
    JpegPicture plainCmyk { .space = JCS_CMYK, .components = 4,
        .sample = [](int x, int) { return x < 16 ? std::vector<uint8_t> { 255, 0, 255, 0 } : std::vector<uint8_t> { 0, 0, 0, 0 }; },
        .adobeMarker = false };
    // 0x80 on the 0–1 scale, the grey expected on the left.
    double half = 0x80 / 255.0;
    // In the marker case the right sample has no cyan, magenta or yellow and full black, hence
    // black; the plain case's all-zero sample is no ink, hence white.
    Case cases[] = {
        { "baseline RGB", redBlueJpeg(), 32, 16, Color::red(), Color::blue() },
        { "progressive RGB", redBlueJpeg(true), 32, 16, Color::red(), Color::blue() },
        { "grey", encodeJpeg(grey), 24, 10, Color { half, half, half, 1 }, Color::white() },
        { "Adobe CMYK", encodeJpeg(adobeCmyk), 32, 16, Color::red(), Color::black() },
        { "plain CMYK", encodeJpeg(plainCmyk), 32, 16, Color::green(), Color::white() },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At scale 2 the size in points is half the pixels, and the name is kept.
        auto image = Image::fromData(c.data, 2, "goods.jpg");
        ASSERT_TRUE(image);
        int width = c.width;
        int height = c.height;
        EXPECT_EQ(image->pixelWidth(), width);
        EXPECT_EQ(image->pixelHeight(), height);
        EXPECT_EQ(image->size(), (Size { width / 2.0, height / 2.0 }));
        EXPECT_EQ(image->name(), "goods.jpg");
        EXPECT_FALSE(image->isPlaceholder());
        // x = 4 and width − 3 stay clear of the seam at 16, where JPEG loss mixes colours.
        EXPECT_TRUE(roughly(image->pixelColor(4, height / 2), c.left));
        EXPECT_TRUE(roughly(image->pixelColor(width - 3, height / 2), c.right));
        // Re-encoded as PNG, the picture survives.
        auto again = Image::fromData(image->pngData());
        ASSERT_TRUE(again);
        // Exact equality holds because PNG is lossless.
        EXPECT_EQ(again->pixelColor(4, 4), image->pixelColor(4, 4));
    }
}

TEST(ImageJpegTest, PngStillDecodesAndOtherDataIsNoPicture)
{
    auto png = Image::withColor(Color::green(), { 3, 2 })->pngData();
    auto image = Image::fromData(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 3);
    EXPECT_EQ(image->pixelColor(1, 1), Color::green());
    // A JPEG is not taken for PNG by the PNG-only entry.
    EXPECT_EQ(Image::fromPngData(redBlueJpeg()), nullptr);

    // Empty data, an HTML page, a lone JPEG start marker and a GIF header all give nullptr.
    for (std::string data : { std::string(), std::string("<html>not found</html>"), std::string("\xFF\xD8", 2),
             std::string("GIF89a\x01\x00\x01\x00", 10) })
        EXPECT_EQ(Image::fromData(std::vector<uint8_t>(data.begin(), data.end())), nullptr) << data;
}

TEST(ImageJpegTest, CutShortOrDamagedJpegIsNoPicture)
{
    auto good = redBlueJpeg();
    ASSERT_TRUE(Image::fromData(good));
    // Finds the first marker pair in the good data; sof and sos mark the frame and scan headers.
    auto find = [&](uint8_t marker) {
        const uint8_t bytes[] = { 0xFF, marker };
        return std::search(good.begin(), good.end(), std::begin(bytes), std::end(bytes));
    };
    auto sof = find(0xC0);
    auto sos = find(0xDA);
    ASSERT_NE(sof, good.end());
    ASSERT_NE(sos, good.end());
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
    size_t scanStart = static_cast<size_t>(sos - good.begin()) + 14; // marker, then 12 bytes of scan header

    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    // Cuts fall inside the signature, four bytes into the frame header, halfway through the
    // compressed data, and just before the end marker.
    std::vector<Case> cases = {
        { "signature only", cut(3) },
        { "headers cut", cut(static_cast<size_t>(sof - good.begin()) + 4) },
        { "picture data cut in half", cut((scanStart + good.size()) / 2) },
        { "end marker missing", cut(good.size() - 2) },
    };
    // Zero height and width in the frame header.
    auto emptyFrame = good;
    // Past the marker, length and precision, offset 5 starts the two-byte height and two-byte
    // width, so four zero bytes clear both.
    std::fill_n(emptyFrame.begin() + (sof - good.begin()) + 5, 4, 0);
    cases.push_back({ "zero size", emptyFrame });
    // A component with a quantisation table that was never defined.
    auto badTable = good;
    // Offset 10 starts the first component record; its byte at +2 selects the quantisation table,
    // and 3 names one never defined.
    badTable[(sof - good.begin()) + 10 + 2] = 3;
    cases.push_back({ "undefined table", badTable });
    // The signature followed by noise.
    std::vector<uint8_t> noise { 0xFF, 0xD8, 0xFF };
    for (int i = 0; i < 200; ++i)
        noise.push_back(static_cast<uint8_t>(i * 37 + 11));
    cases.push_back({ "noise", noise });

    for (auto& c : cases)
        EXPECT_EQ(Image::fromData(c.data), nullptr) << c.what;
}

namespace {

// Keeps each fetch's answer for the test to give when it likes.
class HeldLoader final : public ImageLoader {
public:
    // Keeps callbacks in fetch order, so answers[i] answers the i-th setImage.
    void fetch(const std::string&, Done done) override { answers.push_back(std::move(done)); }
    std::vector<Done> answers;
};

class ImageCacheJpegTest : public ScreenTest {
protected:
    test_support::TempHome home;
    ImageCache& cache = ImageCache::shared();
    std::shared_ptr<ImageView> view = std::make_shared<ImageView>(Rect { 0, 0, 80, 80 });
    std::shared_ptr<Image> placeholder = Image::withColor(Color::gray(), { 80, 80 });
};

}

TEST_F(ImageCacheJpegTest, LoadsJpegOverHttpAndKeepsItOnDisk)
{
    // The loop waits on real time because a real loopback server answers.
    RunLoop::main().useSystemClock();
    tools::LoopbackServer server;
    ASSERT_TRUE(server.start());
    auto jpeg = text(redBlueJpeg());
    server.setReply("/goods/12.jpg", tools::LoopbackReply::text(jpeg, "image/jpeg"));
    std::string url = server.baseUrl() + "/goods/12.jpg";

    std::shared_ptr<Image> loaded;
    cache.setImage(view, url, placeholder, [&](std::shared_ptr<Image> image) { loaded = image; });
    // Runs the loop until the completion has a picture or runUntil gives up at its limit of 20.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return loaded != nullptr; }, 20));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(view->image(), loaded);
    EXPECT_EQ(loaded->pixelWidth(), 32);
    EXPECT_TRUE(roughly(loaded->pixelColor(4, 8), Color::red()));
    server.stop();

    // The disk keeps the JPEG bytes; after the memory is cleared they are decoded from there.
    EXPECT_EQ(files::readFile(cache.diskPath(url)), jpeg);
    cache.clearMemory();
    // cachedImage decodes the disk copy within the call, giving a new object rather than the one
    // dropped from memory.
    auto fromDisk = cache.cachedImage(url);
    ASSERT_TRUE(fromDisk);
    EXPECT_NE(fromDisk, loaded);
    EXPECT_TRUE(roughly(fromDisk->pixelColor(28, 8), Color::blue()));
    // The server saw a single request for the picture.
    EXPECT_EQ(server.requestsTo("/goods/12.jpg").size(), 1u);
}

TEST_F(ImageCacheJpegTest, PicturePastThePixelBudgetLeavesThePlaceholderAndNothingOnDisk)
{
    auto loader = std::make_shared<ManualImageLoader>();
    cache.setLoader(loader);
    const std::string url = "http://img.example.com/goods/huge.jpg";
    std::shared_ptr<Image> answer = placeholder;
    cache.setImage(view, url, placeholder, [&](std::shared_ptr<Image> image) { answer = image; });
    // complete returns true for the pending address. The claimed size is over the budget, so the
    // completion gets nullptr, the placeholder stays, and no bytes reach the disk or memory.
    EXPECT_TRUE(loader->complete(url, text(hugeFrameJpeg())));
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_FALSE(files::exists(cache.diskPath(url)));
    EXPECT_EQ(cache.cachedImage(url), nullptr);
}

TEST_F(ImageCacheJpegTest, CutShortJpegLeavesThePlaceholderAndNothingOnDisk)
{
    auto loader = std::make_shared<ManualImageLoader>();
    cache.setLoader(loader);
    const std::string url = "http://img.example.com/goods/13.jpg";
    auto jpeg = text(redBlueJpeg());

    bool done = false;
    cache.setImage(view, url, placeholder, [&](std::shared_ptr<Image> image) { done = image == nullptr; });
    EXPECT_TRUE(loader->complete(url, jpeg.substr(0, jpeg.size() - 10))); // inside the picture data
    EXPECT_TRUE(done);
    EXPECT_EQ(view->image(), placeholder);
    // The cut bytes were never stored, so the next setImage has to fetch again.
    EXPECT_FALSE(files::exists(cache.diskPath(url)));

    // The whole picture on a later load is shown.
    cache.setImage(view, url, placeholder);
    // fetched lists both transfers, the cut one and this one.
    EXPECT_THAT(loader->fetched(), ElementsAre(url, url));
    EXPECT_TRUE(loader->complete(url, jpeg));
    ASSERT_NE(view->image(), placeholder);
    EXPECT_TRUE(roughly(view->image()->pixelColor(4, 8), Color::red()));
}

TEST_F(ImageCacheJpegTest, PicturesAreDecodedOffTheMainLoopAndHandedBackOnIt)
{
    auto loader = std::make_shared<HeldLoader>();
    cache.setLoader(loader);
    // Kept to compare with the thread each completion ran on.
    const auto mainThread = std::this_thread::get_id();
    struct Answer {
        bool called { false };
        std::shared_ptr<Image> image;
        std::thread::id thread;
    };

    // A normal picture and the hostile one, each into its own view, and one into a view that is gone
    // before its picture is decoded.
    auto hostileView = std::make_shared<ImageView>(Rect { 0, 0, 80, 80 });
    auto goneView = std::make_shared<ImageView>(Rect { 0, 0, 80, 80 });
    Answer normal, hostile, gone;
    // record returns a completion that writes into the given Answer by reference; the Answers
    // outlive every callback.
    auto record = [&](Answer& answer) {
        return [&answer](std::shared_ptr<Image> image) {
            answer = { true, std::move(image), std::this_thread::get_id() };
        };
    };
    cache.setImage(view, "http://img.example.com/goods/1.jpg", placeholder, record(normal));
    cache.setImage(hostileView, "http://img.example.com/goods/2.jpg", placeholder, record(hostile));
    cache.setImage(goneView, "http://img.example.com/goods/3.jpg", placeholder, record(gone));
    ASSERT_EQ(loader->answers.size(), 3u);
    // Answers go in fetch order: good, hostile, good. The third view is then dropped before any
    // decoding.
    loader->answers[0](text(redBlueJpeg()));
    loader->answers[1](text(overclaimingJpeg()));
    loader->answers[2](text(redBlueJpeg()));
    std::weak_ptr<ImageView> goneWeak = goneView;
    goneView.reset();

    // Nothing is decoded inside the answers; the loop goes on and the pictures come back on it.
    EXPECT_FALSE(normal.called || hostile.called || gone.called);
    EXPECT_EQ(view->image(), placeholder);
    // After finishDecoding the off-loop results have been handed back.
    cache.finishDecoding();
    ASSERT_TRUE(normal.called);
    // The completion ran on the main thread even though decoding did not.
    EXPECT_EQ(normal.thread, mainThread);
    ASSERT_TRUE(normal.image);
    EXPECT_EQ(view->image(), normal.image);
    EXPECT_TRUE(hostile.called);
    EXPECT_EQ(hostile.image, nullptr);
    EXPECT_EQ(hostileView->image(), placeholder);
    // The refused bytes were not stored on disk.
    EXPECT_FALSE(files::exists(cache.diskPath("http://img.example.com/goods/2.jpg")));
    // The dropped view's completion is never called, and the cache did not keep that view alive.
    EXPECT_FALSE(gone.called);
    EXPECT_TRUE(goneWeak.expired());
}

TEST_F(ImageCacheJpegTest, PictureDecodedSmallForOneViewIsDecodedAgainForALargerOne)
{
    auto loader = std::make_shared<ManualImageLoader>();
    cache.setLoader(loader);
    const std::string url = "http://img.example.com/goods/14.jpg";
    JpegPicture wide;
    wide.width = 64;
    wide.height = 32;
    // A 64 × 32 picture that is red everywhere.
    wide.sample = [](int, int) { return std::vector<uint8_t> { 255, 0, 0 }; };

    // 4 x 4 points at 2x: a quarter of the picture's pixels each way cover it.
    auto small = std::make_shared<ImageView>(Rect { 0, 0, 4, 4 });
    // 4 × 4 points at 2x are 8 × 8 pixels, and the smallest eighth of 64 × 32 covering that is 16
    // × 8.
    cache.setImage(small, url, placeholder);
    EXPECT_TRUE(loader->complete(url, text(encodeJpeg(wide))));
    ASSERT_NE(small->image(), placeholder);
    EXPECT_EQ(small->image()->pixelWidth(), 16);
    // The point size stays 64 × 32 at scale 1 although only 16 pixels across were decoded.
    EXPECT_EQ(small->image()->size(), (Size { 64, 32 }));

    // The same size shows it at once from memory; a larger view gets it from disk at its size, unfetched.
    auto same = std::make_shared<ImageView>(Rect { 0, 0, 4, 4 });
    cache.setImage(same, url, placeholder);
    // Same size, so the same object is served from memory at once.
    EXPECT_EQ(same->image(), small->image());
    auto large = std::make_shared<ImageView>(Rect { 0, 0, 32, 16 });
    // 32 × 16 points at 2x need all 64 × 32 pixels, more than the memory copy holds. The disk
    // bytes are decoded again, and the placeholder shows until finishDecoding.
    cache.setImage(large, url, placeholder);
    EXPECT_EQ(large->image(), placeholder);
    cache.finishDecoding();
    ASSERT_NE(large->image(), placeholder);
    EXPECT_EQ(large->image()->pixelWidth(), 64);
    // The larger view was served from disk, so one fetch covered all three views.
    EXPECT_THAT(loader->fetched(), ElementsAre(url));
}
