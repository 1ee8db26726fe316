// Layer shadows as the renderer draws them: under what the view shows, moved by the offset, soft at the
// edges, and nothing at opacity 0.

#include "scroll_test_support.h"

#include "platform/ui/image.h"
#include "platform/ui/renderer.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace platform;

namespace {

constexpr Color paper = Color::rgb255(255, 255, 255);

// Renders a 200 × 200 white window holding `view` and reads the picture back (2 pixels a point).
std::shared_ptr<Image> render(const std::shared_ptr<View>& view, const std::string& name)
{
    auto window = std::make_shared<Window>(Rect { 0, 0, 200, 200 });
    window->setBackgroundColor(paper);
    window->addSubview(view);
    std::string path = scroll_test::picturePath(name);
    EXPECT_TRUE(renderToPng(*window, path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes { std::istreambuf_iterator<char>(in), {} };
    scroll_test::disposePicture(path);
    return Image::fromPngData(bytes, 2);
}

// How dark a point of the picture is: 0 for white, 1 for black.
double darkness(const Image& picture, double x, double y)
{
    Color c = picture.pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2));
    return 1 - (c.r + c.g + c.b) / 3;
}

std::shared_ptr<View> card(double opacity)
{
    auto view = std::make_shared<View>(Rect { 50, 50, 100, 100 });
    view->setBackgroundColor(paper);
    view->setCornerRadius(2);
    view->setShadowColor(Color::black());
    view->setShadowOffset({ 0, 4 });
    view->setShadowOpacity(opacity);
    view->setShadowRadius(3);
    return view;
}

}

TEST(UiShadow, FallsUnderTheViewMovedByTheOffsetAndFadesOut)
{
    auto picture = render(card(0.5), "shadow-card.png");
    // Under the card's bottom edge, where the offset moves the shadow, it is darkest.
    double below = darkness(*picture, 100, 152);
    EXPECT_GT(below, 0.15);
    EXPECT_LT(below, 0.5);
    // It fades with distance, and the top edge, which the offset moves away from, gets less of it.
    EXPECT_LT(darkness(*picture, 100, 158), below);
    EXPECT_LT(darkness(*picture, 100, 48), below / 2);
    EXPECT_EQ(darkness(*picture, 100, 170), 0);
    EXPECT_EQ(darkness(*picture, 10, 10), 0);
    // The card itself stays as it is.
    EXPECT_EQ(darkness(*picture, 100, 100), 0);
}

TEST(UiShadow, NoShadowAtOpacityZero)
{
    auto view = card(0);
    EXPECT_FALSE(view->hasShadow());
    auto picture = render(view, "shadow-none.png");
    EXPECT_EQ(darkness(*picture, 100, 152), 0);
}

TEST(UiShadow, FollowsWhatTheViewShowsNotItsWholeRectangle)
{
    // A red picture under a clear ring with a white border and a black shadow, as over an avatar.
    auto avatar = std::make_shared<View>(Rect { 50, 50, 100, 100 });
    avatar->setBackgroundColor(Color::rgb255(200, 0, 0));
    auto ring = std::make_shared<View>(Rect { 0, 0, 100, 100 });
    ring->setCornerRadius(50);
    ring->setBorderColor(paper);
    ring->setBorderWidth(1);
    ring->setShadowOffset({ 0, 0 });
    ring->setShadowOpacity(1);
    ring->setShadowRadius(1);
    avatar->addSubview(ring);
    auto picture = render(avatar, "shadow-ring.png");

    // The middle of the picture keeps its colour; the shadow shows just inside the ring.
    Color middle = picture->pixelColor(200, 200);
    EXPECT_TRUE(middle.nearlyEquals(Color::rgb255(200, 0, 0), 0.01));
    Color insideRing = picture->pixelColor(200, 2 * 51);
    EXPECT_LT(insideRing.r, middle.r - 0.1);
}
