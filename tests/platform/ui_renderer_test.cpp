/*
 * Renders view trees to PNG files and raw pixel buffers, then checks chosen pixels. The first test
 * builds a window with a bar, a card, a button, a rotated badge, a faded label and a hidden cover.
 * It writes the window with `renderToPng` at the default scale, then reads it back through
 * `Image::fromPngData`, where a 320 × 240 window becomes 640 × 480 pixels. `outputPath` and
 * `dispose` keep pictures only when PB_RENDER_DIR is set. Overhang checks that text laid out from
 * rectangles outside the clip still paints the parts that reach inside.
 */
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/renderer.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace platform;

namespace {

// Draws a filled ellipse over its whole rectangle and a white line across at half its height. The
// test adds a rotation on top.
class Badge : public View {
public:
    using View::View;
    void drawRect(Graphics& g, const Rect& rect) override
    {
        g.fillEllipse(rect, Color::rgb255(240, 40, 150));
        g.strokeLine({ 0, rect.height / 2 }, { rect.width, rect.height / 2 }, Color::white(), 1, { 2, 2 });
    }
};

// PB_RENDER_DIR keeps the pictures there for a look; otherwise they go to a temporary file and away.
std::string outputPath(const std::string& name)
{
    if (const char* dir = std::getenv("PB_RENDER_DIR"))
        return std::string(dir) + "/" + name;
    // Prefixing the process id keeps test runs happening at the same time from writing to the same
    // file.
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
}

void dispose(const std::string& path)
{
    // With PB_RENDER_DIR set, the picture stays where `outputPath` put it.
    if (!std::getenv("PB_RENDER_DIR"))
        std::filesystem::remove(path);
}

}

TEST(UiRenderer, WritesAPngOfAViewTree)
{
    auto window = std::make_shared<Window>(Rect { 0, 0, 320, 240 });
    window->setBackgroundColor(Color::rgb255(244, 244, 244));
    auto bar = std::make_shared<View>(Rect { 0, 20, 320, 44 });
    bar->setBackgroundColor(Color::white());
    window->addSubview(bar);
    // The bar starts at y 20, so this line covers points 63.5 to 64, which is pixel row 127 at
    // scale 2. That row is sampled below.
    auto line = std::make_shared<View>(Rect { 0, 43.5, 320, 0.5 });
    line->setBackgroundColor(Color::rgb255(240, 40, 150));
    bar->addSubview(line);
    auto title = std::make_shared<Label>(Rect { 0, 12, 320, 16 });
    title->setFont(Font::systemFont(15));
    title->setTextAlignment(TextAlignment::Center);
    title->setText("商品详情 Pockabell");
    bar->addSubview(title);

    auto card = std::make_shared<View>(Rect { 10, 80, 140, 140 });
    card->setBackgroundColor(Color::white());
    card->setCornerRadius(8);
    card->setClipsToBounds(true);
    card->setBorderWidth(1);
    card->setBorderColor(Color::lightGray());
    window->addSubview(card);
    auto picture = std::make_shared<ImageView>(Rect { 0, 0, 140, 90 });
    picture->setImage(Image::placeholder("goods.png", { 140, 90 }));
    picture->setContentMode(ContentMode::ScaleAspectFill);
    card->addSubview(picture);
    auto price = std::make_shared<Label>(Rect { 8, 96, 124, 36 });
    AttributedString text("￥128.00 包邮", TextAttributes::withFont(Font::boldSystemFont(14)));
    text.addForegroundColor(Color::rgb255(220, 0, 28), { 0, 7 });
    text.addFont(Font::systemFont(10), { 8, 2 });
    price->setAttributedText(text);
    card->addSubview(price);

    auto button = std::make_shared<Button>(Rect { 170, 90, 130, 40 });
    button->setBackgroundImage(Image::withColor(Color::rgb255(240, 40, 150), { 1, 1 }));
    button->setTitle("立即购买");
    button->setCornerRadius(20);
    button->setClipsToBounds(true);
    window->addSubview(button);
    auto badge = std::make_shared<Badge>(Rect { 280, 80, 24, 24 });
    badge->setTransform(AffineTransform::makeRotation(0.314));
    window->addSubview(badge);
    auto faded = std::make_shared<Label>(Rect { 170, 150, 140, 60 });
    faded->setNumberOfLines(0);
    faded->setFont(Font::systemFont(12));
    faded->setText("半透明的说明文字，可以换行显示在这里，超出的部分会被截断");
    faded->setAlpha(0.5);
    window->addSubview(faded);
    // A black cover over the whole window. The light colours sampled below show that a hidden view
    // is not drawn.
    auto hidden = std::make_shared<View>(Rect { 0, 0, 320, 240 });
    hidden->setBackgroundColor(Color::black());
    hidden->setHidden(true);
    window->addSubview(hidden);

    std::string path = outputPath("pb-ui-render.png");
    // No scale argument is given, and the picture comes out at two pixels a point.
    ASSERT_TRUE(renderToPng(*window, path));
    auto png = Image::fromPngData([&] {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixelWidth(), 640);
    EXPECT_EQ(png->pixelHeight(), 480);
    // The page background, the white bar, the accent line and the button's picture at their places.
    EXPECT_TRUE(png->pixelColor(2, 2).nearlyEquals(Color::rgb255(244, 244, 244), 0.003));
    EXPECT_TRUE(png->pixelColor(2, 60).nearlyEquals(Color::white(), 0.003));
    EXPECT_TRUE(png->pixelColor(2, 127).nearlyEquals(Color::rgb255(240, 40, 150), 0.003));
    // Point (175, 110) lies inside the button, which spans 170 to 300 across and 90 to 130 down.
    EXPECT_TRUE(png->pixelColor(2 * 175, 2 * 110).nearlyEquals(Color::rgb255(240, 40, 150), 0.003));
    // Rounded corners clip the button's picture.
    EXPECT_TRUE(png->pixelColor(2 * 170 + 1, 2 * 90 + 1).nearlyEquals(Color::rgb255(244, 244, 244), 0.003));
    // The title's text left dark pixels in the middle of the bar.
    int dark = 0;
    // Pixels 200 to 440 across and 64 to 96 down are points 100 to 220 and 32 to 48. That is the
    // band where the title sits: 12 points into a bar that starts at 20, and 16 points high.
    for (int x = 200; x < 440; ++x) {
        for (int y = 64; y < 96; ++y)
            dark += png->pixelColor(x, y).r < 0.5 ? 1 : 0;
    }
    EXPECT_GT(dark, 100);
    dispose(path);
}

TEST(UiRenderer, ScaleSetsThePixelSize)
{
    auto view = std::make_shared<View>(Rect { 0, 0, 10.5, 7 });
    view->setBackgroundColor(Color::red());
    std::string path = outputPath("pb-ui-render-scale.png");
    ASSERT_TRUE(renderToPng(*view, path, 3));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto png = Image::fromPngData(data);
    ASSERT_TRUE(png);
    // At scale 3, 10.5 points give 31.5 pixels, which come out as 32. The 7 points give exactly
    // 21.
    EXPECT_EQ(png->pixelWidth(), 32);
    EXPECT_EQ(png->pixelHeight(), 21);
    // A write that cannot open its file returns false rather than throwing.
    EXPECT_FALSE(renderToPng(*view, "/nonexistent-dir/x.png"));
    dispose(path);
}

namespace {

// Writes texts whose rectangles lie outside what the parent shows but whose lines reach into it.
class Overhang : public View {
public:
    using View::View;
    void drawRect(Graphics& g, const Rect&) override
    {
        TextLayoutOptions centred;
        centred.defaultFont = Font::systemFont(12);
        centred.alignment = TextAlignment::Center;
        // Clipping on one line keeps the text from wrapping or shortening, so it runs past its
        // narrow rectangle on both sides.
        centred.lineBreakMode = LineBreakMode::Clip;
        centred.maximumLines = 1;
        // A centred line four times wider than its 10-point rectangle, which stands left of the window.
        g.drawText(AttributedString("WWWWWWWWWWWW"), { -50, 5, 10, 16 }, centred);
        // Wrapped lines running down from a rectangle above the window.
        TextLayoutOptions wrapped;
        wrapped.defaultFont = Font::systemFont(12);
        // The rectangle is one point high and 40 above the window, but the words wrap into several
        // lines that run on below it into y 0 and beyond.
        g.drawText(AttributedString("WWWW WWWW WWWW WWWW WWWW WWWW"), { 100, -40, 40, 1 }, wrapped);
        // Wholly out of reach.
        g.drawText(AttributedString("WWWW"), { 1000, 5, 40, 16 }, wrapped);
    }
};

// Counts pixels in columns x0 up to x1 and rows y0 up to y1, upper bounds excluded, whose first
// byte is under 128. Each pixel is 4 bytes, so the pixel at (x, y) starts at byte (y × width + x)
// × 4.
int darkPixels(const std::vector<unsigned char>& pixels, int width, int x0, int x1, int y0, int y1)
{
    int dark = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (pixels[static_cast<std::size_t>((y * width + x) * 4)] < 128)
                ++dark;
        }
    }
    return dark;
}

}

TEST(UiRenderer, TextsOutsideTheClipStillShowWhatReachesIn)
{
    auto window = std::make_shared<View>(Rect { 0, 0, 200, 60 });
    window->setBackgroundColor(Color::white());
    window->setClipsToBounds(true);
    window->addSubview(std::make_shared<Overhang>(Rect { 0, 0, 200, 60 }));
    const int width = 200;
    // Four bytes a pixel, rows packed with no gap, matching the row stride of `width * 4` given to
    // the buffer.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * 60 * 4));
    PixelBuffer buffer { pixels.data(), width, 60, width * 4, Color::white() };
    // Scale 1 makes one pixel a point, so the point ranges in the checks are also pixel ranges.
    ASSERT_TRUE(renderLayersInto({ window.get() }, buffer, 1));
    // The centred line overhangs its rectangle by about 40 points on either side: into x 0 to 5.
    EXPECT_GT(darkPixels(pixels, width, 0, 10, 0, 30), 5);
    // The wrapped lines reach below y 0.
    EXPECT_GT(darkPixels(pixels, width, 100, 140, 0, 60), 5);
}
