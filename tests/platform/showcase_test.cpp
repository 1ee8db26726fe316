// A sample page built the way the app's pages are (title bar with accent line and centred title, labels,
// buttons and pictures), pushed on a navigation controller on a 375x667 screen and rendered to a PNG:
// <build folder>/showcase.png, or the path in PB_SHOWCASE_PNG.

#include "ui_screen_fixture.h"

#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/foundation/files.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measure.h"
#include "support/temp_home.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;
using test_support::ScreenTest;

namespace {

// Shorthand for a colour given as three 0 to 255 components.
constexpr Color hex(int r, int g, int b)
{
    return Color::rgb255(r, g, b);
}

// A drawn "<" for the back arrow.
class BackArrow : public View {
public:
    using View::View;
    // Two 2-point strokes meet at (7, 11), one from (14, 4) and one to (14, 18), drawing a "<"
    // inside its 22-point box.
    void drawRect(Graphics& graphics, const Rect&) override
    {
        Color c = hex(51, 51, 51);
        graphics.strokeLine({ 14, 4 }, { 7, 11 }, c, 2);
        graphics.strokeLine({ 7, 11 }, { 14, 18 }, c, 2);
    }
};

class ShowcasePage : public ViewController {
public:
    // Builds the page in code from fixed frames. The test checks those frames in the window.
    void viewDidLoad() override
    {
        auto root = view();
        double width = Screen::main().bounds().width;
        root->setBackgroundColor(hex(244, 244, 244));

        // Title bar.
        auto strip = std::make_shared<ImageView>(Rect { 0, 0, width, Screen::main().bounds().height == 667 ? 23.4375 : 20 });
        strip->setTag(299);
        strip->setBackgroundColor(hex(255, 255, 255));
        root->addSubview(strip);
        // The bar starts at 20, so it overlaps the strip's lower part. Its line at 43.5 and 0.5
        // high is the bottom half-point of the bar, 63.5 to 64 in the window.
        auto bar = std::make_shared<ImageView>(Rect { 0, 20, width, 44 });
        bar->setTag(300);
        bar->setUserInteractionEnabled(true);
        bar->setBackgroundColor(hex(255, 255, 255));
        root->addSubview(bar);
        auto line = std::make_shared<View>(Rect { 0, 43.5, width, 0.5 });
        line->setBackgroundColor(hex(240, 40, 150));
        bar->addSubview(line);
        // The title sits at 12 inside the bar, which puts it at 32 in the window.
        titleLabel = std::make_shared<Label>(Rect { 0, 12, width, 16 });
        titleLabel->setFont(Font::systemFont(15));
        titleLabel->setBackgroundColor(Color::clear());
        titleLabel->setTextColor(hex(0, 0, 0));
        titleLabel->setTextAlignment(TextAlignment::Center);
        titleLabel->setTag(298);
        bar->addSubview(titleLabel);
        bar->addSubview(std::make_shared<BackArrow>(Rect { 15, 11, 22, 22 }));
        backButton = std::make_shared<Button>(Rect { 0, 0, 100, 44 });
        // The closure holds only a weak pointer. The page owns the button through its view, so a
        // strong capture would keep the page alive through its own button.
        std::weak_ptr<ViewController> weak = weak_from_this();
        backButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock())
                self->navigationController()->popViewControllerAnimated(true);
        });
        bar->addSubview(backButton);
        titleLabel->setText("商品详情");

        // A picture from the download cache, and a missing picture's placeholder.
        picture = std::make_shared<ImageView>(Rect { 15, 79, 120, 120 });
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setCornerRadius(6);
        // The picture shows the placeholder until the manual loader completes this address.
        ImageCache::shared().setImage(picture, "http://img.example.com/tea.png", Image::placeholder("tea.png", { 120, 120 }));
        root->addSubview(picture);
        auto missing = std::make_shared<ImageView>(Rect { 145, 149, 50, 50 });
        missing->setImage(Image::placeholder("ic_share.png", { 50, 50 }));
        root->addSubview(missing);

        name = std::make_shared<Label>(Rect { 145, 79, 215, 20 });
        name->setFont(Font::boldSystemFont(16));
        name->setText("西湖龙井 明前特级 250克");
        root->addSubview(name);
        auto price = std::make_shared<Label>(Rect { 145, 105, 215, 20 });
        price->setFont(Font::systemFont(15));
        price->setTextColor(hex(240, 40, 150));
        price->setText("¥128.00");
        root->addSubview(price);
        description = std::make_shared<Label>(Rect { 15, 214, 345, 60 });
        description->setFont(Font::systemFont(13));
        description->setTextColor(hex(102, 102, 102));
        description->setNumberOfLines(0);
        description->setText("产地直供，手工炒制。汤色嫩绿明亮，香气清高持久，滋味鲜爽甘醇。适合日常冲泡与馈赠亲友。");
        root->addSubview(description);

        buyButton = std::make_shared<Button>(Rect { 15, 597, 167, 44 });
        buyButton->setBackgroundColor(hex(240, 40, 150));
        buyButton->setCornerRadius(4);
        buyButton->setTitle("立即购买");
        buyButton->setFont(Font::systemFont(16));
        root->addSubview(buyButton);
        cartButton = std::make_shared<Button>(Rect { 193, 597, 167, 44 });
        cartButton->setBackgroundColor(Color::white());
        cartButton->setBorderWidth(0.5);
        cartButton->setBorderColor(hex(240, 40, 150));
        cartButton->setCornerRadius(4);
        cartButton->setTitle("加入购物车");
        cartButton->setTitleColor(hex(240, 40, 150));
        cartButton->setFont(Font::systemFont(16));
        root->addSubview(cartButton);
    }

    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<Button> backButton;
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<Label> name;
    std::shared_ptr<Label> description;
    std::shared_ptr<Button> buyButton;
    std::shared_ptr<Button> cartButton;
};

// A non-empty PB_SHOWCASE_PNG wins. Otherwise the file goes in the parent of the executable's
// folder.
std::string showcasePath()
{
    if (const char* path = std::getenv("PB_SHOWCASE_PNG"); path && *path)
        return path;
    // The tests run from <build>/tests.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / "showcase.png").string();
}

class ShowcaseTest : public ScreenTest {
protected:
    // The screen is 375 by 667 points. Images load through the manual loader, so a download
    // finishes only when the test calls complete.
    void SetUp() override
    {
        startScreen({ 375, 667 });
        ImageCache::shared().setLoader(loader);
    }

    test_support::TempHome home;
    std::shared_ptr<ManualImageLoader> loader = std::make_shared<ManualImageLoader>();
};

}

TEST_F(ShowcaseTest, SamplePageRendersWithTheFramesOfItsCode)
{
    auto home = std::make_shared<ViewController>();
    home->view()->setBackgroundColor(Color::white());
    auto nav = NavigationController::create(home);
    nav->setNavigationBarHidden(true, false);
    window->setRootViewController(nav);

    auto page = std::make_shared<ShowcasePage>();
    nav->pushViewController(page, true);
    driver.advance(ViewController::transitionDuration);
    ASSERT_EQ(driver.topPage(), page);
    auto tea = Image::withColor(Color::rgb255(96, 140, 60), { 240, 240 })->pngData();
    // Completing the picture's address with 240 by 240 PNG bytes replaces the placeholder in the
    // page's image view.
    ASSERT_TRUE(loader->complete("http://img.example.com/tea.png", std::string(tea.begin(), tea.end())));

    // The frames in the window are those the page's code gives.
    EXPECT_EQ(TestDriver::frameInWindow(*driver.viewWithTag(299)), (Rect { 0, 0, 375, 23.4375 }));
    EXPECT_EQ(TestDriver::frameInWindow(*driver.viewWithTag(300)), (Rect { 0, 20, 375, 44 }));
    // Window y is 32 because the bar is at 20 and the label is at 12 inside it.
    EXPECT_EQ(TestDriver::frameInWindow(*page->titleLabel), (Rect { 0, 32, 375, 16 }));
    EXPECT_EQ(TestDriver::frameInWindow(*page->buyButton), (Rect { 15, 597, 167, 44 }));
    EXPECT_EQ(driver.viewWithText("加入购物车"), page->cartButton);
    EXPECT_FALSE(page->picture->image()->isPlaceholder());

    // A Chinese title at 15 points measures about 15 points a character, the same on every call.
    Size title = TextMeasure::lineSize("商品详情", Font::systemFont(15));
    // Four characters at 15 points are about 60 points wide, within 2. The second call must give
    // exactly the same size.
    EXPECT_NEAR(title.width, 60, 2);
    EXPECT_EQ(title, TextMeasure::lineSize("商品详情", Font::systemFont(15)));

    std::string path = showcasePath();
    ASSERT_TRUE(driver.writePng(path)) << path;
    auto bytes = files::readFile(path);
    ASSERT_TRUE(bytes);
    auto shot = Image::fromPngData(std::vector<uint8_t>(bytes->begin(), bytes->end()), 2);
    ASSERT_TRUE(shot);
    // The screenshot is read back at scale 2, so 375 by 667 points become 750 by 1334 pixels.
    EXPECT_EQ(shot->pixelWidth(), 750);
    EXPECT_EQ(shot->pixelHeight(), 1334);
    // At 2x: the accent line at y 63.5 to 64, the title bar white above it, the page grey below.
    EXPECT_TRUE(shot->pixelColor(10, 127).nearlyEquals(hex(240, 40, 150), 0.01));
    EXPECT_TRUE(shot->pixelColor(300, 100).nearlyEquals(Color::white(), 0.01));
    EXPECT_TRUE(shot->pixelColor(740, 500).nearlyEquals(hex(244, 244, 244), 0.01));
    // The buy button's accent background.
    EXPECT_TRUE(shot->pixelColor(40, 1200).nearlyEquals(hex(240, 40, 150), 0.01));

    // An open alert is drawn over the page, in the middle of the screen.
    auto alert = std::make_shared<AlertView>("提示", "网络不太给力,请稍后重试～", std::weak_ptr<AlertViewDelegate> {},
        "取消", std::vector<std::string> { "重试" });
    alert->show();
    // replace_extension() with no argument drops ".png", so the name becomes the same path with
    // "-alert.png".
    std::string alertPath = std::filesystem::path(path).replace_extension().string() + "-alert.png";
    ASSERT_TRUE(driver.writePng(alertPath));
    bytes = files::readFile(alertPath);
    ASSERT_TRUE(bytes);
    shot = Image::fromPngData(std::vector<uint8_t>(bytes->begin(), bytes->end()), 2);
    ASSERT_TRUE(shot);
    Rect box = TestDriver::frameInWindow(*alert->contentBox());
    // 187.5 is half of the 375-point width, so the box is centred across.
    EXPECT_DOUBLE_EQ(box.midX(), 187.5);
    // The sample is taken 3 points below the box's top edge, at its centre, in pixels at scale 2.
    EXPECT_TRUE(shot->pixelColor(static_cast<int>(box.midX() * 2), static_cast<int>(box.y * 2 + 6)).nearlyEquals(
        Color::white(0.97, 1), 0.01));
    // Dimmed around it.
    EXPECT_LT(shot->pixelColor(740, 500).r, 0.7);
    // Button 0 of the open alert is tapped before the back button is tapped below.
    ASSERT_TRUE(driver.tapAlertButton(0));

    // The back button pops the page.
    driver.tap(*page->backButton);
    // After the pop's transition the home controller is on top again.
    driver.advance(ViewController::transitionDuration);
    EXPECT_EQ(driver.topPage(), home);
}
