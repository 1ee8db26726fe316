// Sample pages that use the star rating, the line chart and the photo picker the way the app's pages do,
// rendered to PNG files in <build folder>/media/ (or the folder in PB_MEDIA_PNG_DIR):
//   media_review.png   a review form: photo row filled from the album, three rated rows
//   media_album.png    the album page with two pictures ticked (limit 3)
//   media_camera.png   the camera page after one shot
//   media_browser.png  the photo browser in editing mode, on the second of two photos
//   media_crop.png     the single picture picker's square crop on a shop logo
//   media_chart.png    a statistics page with three daily series as line graphs

#include "ui_screen_fixture.h"

#include "platform/foundation/files.h"
#include "platform/testing/photo_picker_driver.h"
#include "platform/ui/image_drawing.h"
#include "platform/ui/line_chart_view.h"
#include "platform/ui/photo_library.h"
#include "platform/ui/star_rating_view.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;
using test_support::ScreenTest;

namespace {

std::string outputFolder()
{
    // A non-empty PB_MEDIA_PNG_DIR wins. Otherwise the path goes two levels up from the
    // executable, so /b/tests/runner gives /b/media. Reading /proc/self/exe works only on Linux.
    if (const char* dir = std::getenv("PB_MEDIA_PNG_DIR"); dir && *dir)
        return dir;
    // The tests run from <build>/tests.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / "media").string();
}

// Creates a Label, styles it, adds it to parent and returns it so the caller can change its
// alignment afterwards.
std::shared_ptr<Label> label(View& parent, const Rect& frame, const std::string& text, double size, Color color = Color::black())
{
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->setFont(Font::systemFont(size));
    l->setTextColor(color);
    parent.addSubview(l);
    return l;
}

void titleBar(View& root, const std::string& title)
{
    auto bar = std::make_shared<View>(Rect { 0, 0, root.bounds().width, 64 });
    bar->setBackgroundColor(Color::white());
    root.addSubview(bar);
    // A 0.5-high line at y 63.5 ends exactly at the bar's bottom edge at 64.
    auto line = std::make_shared<View>(Rect { 0, 63.5, root.bounds().width, 0.5 });
    line->setBackgroundColor(Color::rgb255(240, 40, 150));
    bar->addSubview(line);
    auto t = label(*bar, { 0, 32, root.bounds().width, 18 }, title, 16);
    t->setTextAlignment(TextAlignment::Center);
}

// A review form laid out as the app's review page: product head, text box, three photo buttons opening
// the album, three rating rows and the submit button.
class ReviewPage
    : public ViewController
    , public AlbumPickerDelegate
    , public StarRatingViewDelegate {
public:
    void viewDidLoad() override
    {
        auto root = view();
        double w = root->bounds().width;
        root->setBackgroundColor(Color::white());
        titleBar(*root, "宝贝评价");
        // Content starts below the 64-point title bar.
        auto content = std::make_shared<View>(Rect { 0, 64, w, root->bounds().height - 49 });
        root->addSubview(content);

        auto product = std::make_shared<ImageView>(Rect { 10, 20, 54, 54 });
        product->setImage(PhotoLibrary::shared().assets().at(2)->thumbnail());
        product->setContentMode(ContentMode::ScaleAspectFill);
        product->setClipsToBounds(true);
        content->addSubview(product);
        label(*content, { 74, 22, w - 89, 17 }, "手绘红色马克杯 350ml", 15);
        label(*content, { 74, 49, w - 89, 17 }, "￥39.00", 15, Color::rgb255(240, 40, 150));

        auto box = std::make_shared<View>(Rect { 10, 84, w - 20, 72 });
        box->setBackgroundColor(Color::rgb255(234, 234, 234));
        box->setCornerRadius(4);
        box->setClipsToBounds(true);
        content->addSubview(box);
        label(*box, { 5, 5, w - 30, 50 }, "您的评价对其他买家至关重要", 14, Color::rgb255(170, 170, 170));
        auto counter = label(*box, { 10, 54, w - 40, 13 }, "还可以输入500字", 13);
        counter->setTextAlignment(TextAlignment::Right);

        // Four squares with 10-point gaps fill the width, but only three buttons are made. For w =
        // 320, side = 72.5 and the x positions are 10, 92.5 and 175.
        double side = (w - 30) / 4;
        for (int i = 0; i < 3; ++i) {
            auto button = std::make_shared<Button>(Rect { side * i + 10 * (i + 1), 171, side, side });
            button->setBackgroundColor(Color::rgb255(234, 234, 234));
            button->setTitle("+");
            button->setTitleColor(Color::rgb255(150, 150, 150));
            button->setFont(Font::systemFont(30));
            // Only the first "+" button shows at first. albumPickerDidFinishPicking reveals the
            // others as photos arrive.
            button->setHidden(i > 0);
            button->addTarget(ControlEvent::TouchUpInside, [this](Control&) { openAlbum(); });
            content->addSubview(button);
            photoButtons.push_back(button);
        }

        const char* rows[] = { "发货速度", "服务态度", "产品质量" };
        // Rating rows start 20 points below the photo buttons and are 30 apart. For w = 320,
        // blockY = 263.5.
        double blockY = 171 + side + 20;
        for (int i = 0; i < 3; ++i) {
            label(*content, { 10, blockY + 30.0 * i + 10, 70, 20 }, rows[i], 16);
            auto stars = std::make_shared<StarRatingView>(Rect { 90, blockY + 30.0 * i + 10, 150, 20 });
            // shared_from_this requires the page to be owned by a shared_ptr, as the tests ensure
            // with make_shared.
            stars->setDelegate(std::dynamic_pointer_cast<ReviewPage>(shared_from_this()));
            content->addSubview(stars);
            ratings.push_back(stars);
        }
        // The button is centred horizontally and sits below the third row, which ends at blockY +
        // 90.
        auto submit = std::make_shared<Button>(Rect { (w - 140) / 2, blockY + 110, 140, 40 });
        submit->setBackgroundColor(Color::rgb255(219, 0, 28));
        submit->setCornerRadius(20);
        submit->setClipsToBounds(true);
        submit->setTitle("提交评价");
        content->addSubview(submit);
    }

    void openAlbum()
    {
        auto picker = std::make_shared<AlbumPickerViewController>();
        // The album page is presented animated, so the tests advance by transitionDuration before
        // using it.
        picker->maximumNumberOfSelection = 3;
        picker->delegate = std::dynamic_pointer_cast<ReviewPage>(shared_from_this());
        presentViewController(picker, true);
    }

    void albumPickerDidFinishPicking(AlbumPickerViewController&, const std::vector<std::shared_ptr<PhotoAsset>>& assets) override
    {
        // Keeps at most three photos across repeated picks and drops any extras.
        for (auto& asset : assets) {
            if (chosen.size() < 3)
                chosen.push_back(asset);
        }
        // Each chosen photo replaces its button's "+" with the thumbnail. The button after the
        // last chosen one is then shown as the next empty slot. With two chosen, buttons 0 and 1
        // show pictures and button 2 shows "+".
        for (size_t i = 0; i < chosen.size(); ++i) {
            photoButtons[i]->setTitle(std::nullopt);
            photoButtons[i]->setBackgroundImage(chosen[i]->thumbnail());
            photoButtons[i]->setHidden(false);
        }
        if (chosen.size() < 3)
            photoButtons[chosen.size()]->setHidden(false);
    }

    // Counts delegate reports; the review test expects one per star tap.
    void starRatingViewDidChangeRating(StarRatingView&, int) override { ++reports; }

    std::vector<std::shared_ptr<Button>> photoButtons;
    std::vector<std::shared_ptr<StarRatingView>> ratings;
    std::vector<std::shared_ptr<PhotoAsset>> chosen;
    int reports { 0 };
};

// Three daily series as the app's statistics page draws them: each in a container 80 high, on a
// horizontally scrolling view 20 points higher, the graph n * 90 wide at (0, 10).
class ChartPage : public ViewController {
public:
    void viewDidLoad() override
    {
        auto root = view();
        double w = root->bounds().width;
        root->setBackgroundColor(Color::rgb255(244, 244, 244));
        titleBar(*root, "销售统计");
        std::vector<std::string> days = { "2015-06-01", "2015-06-02", "2015-06-03", "2015-06-04", "2015-06-05" };
        struct Series {
            const char* title;
            std::vector<Value> values;
            Color color;
        };
        Series series[] = {
            { "每日订单", { Value(3), Value(8), Value(5), Value(12), Value(7) }, Color::rgb255(222, 87, 101) },
            { "每日成交金额", { Value(128.5), Value(1350), Value(86.25), Value(2046.125), Value(980) }, Color::rgb255(255, 201, 92) },
            { "每日访客", { Value("40"), Value("52"), Value("38"), Value("75"), Value("61") }, Color::rgb255(222, 87, 101) },
        };
        // Each series block is 170 high: the title at y, the container at y + 26 and a divider at
        // y + 150.
        double y = 74;
        for (auto& s : series) {
            label(*root, { 18, y, 200, 16 }, s.title, 14);
            auto container = std::make_shared<View>(Rect { 8, y + 26, 302, 80 });
            root->addSubview(container);
            // The scroller is 100 high inside an 80-high container. Its content is 90 points per
            // day, so five days give 450, wider than the 302 container, which makes it scroll.
            auto scroller = std::make_shared<ScrollView>(Rect { 0, 0, 302, 100 });
            double width = 90.0 * static_cast<double>(days.size());
            scroller->setContentSize({ width, 100 });
            container->addSubview(scroller);
            auto chart = std::make_shared<LineChartView>(Rect { 0, 10, width, 80 });
            chart->setValues(s.values);
            chart->setXLabels(days);
            chart->setColor(s.color);
            scroller->addSubview(chart);
            charts.push_back(chart);
            auto line = std::make_shared<View>(Rect { 0, y + 150, w, 0.5 });
            line->setBackgroundColor(Color::black());
            root->addSubview(line);
            y += 170;
        }
    }

    std::vector<std::shared_ptr<LineChartView>> charts;
};

class MediaShowcaseTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        folder = outputFolder();
        // Creates the output folder before any screen is written.
        files::makeFolders(folder);
    }

    // Writes the driver's current screen as a PNG, then reads it back. Requiring more than 1000
    // bytes catches a missing or nearly empty image.
    void writeScreen(const std::string& name)
    {
        std::string path = files::join(folder, name);
        ASSERT_TRUE(driver.writePng(path)) << path;
        auto bytes = files::readFile(path);
        ASSERT_TRUE(bytes && bytes->size() > 1000) << path;
    }

    std::string folder;
    // Uses the base fixture's driver, which exists before this member is built.
    PhotoPickerDriver pickers { driver };
};

}

TEST_F(MediaShowcaseTest, ReviewFormWithAlbumAndRatings)
{
    auto page = std::make_shared<ReviewPage>();
    window->setRootViewController(page);
    // At least five assets are needed because the album tick below uses index 4.
    ASSERT_GE(PhotoLibrary::shared().assets().size(), 5u);

    ASSERT_TRUE(driver.tap(*page->photoButtons[0]).hitView);
    // Tapping presents the album with animation, so time is advanced to finish the transition.
    driver.advance(ViewController::transitionDuration);
    ASSERT_TRUE(pickers.tickInAlbum({ 0, 4 }));
    writeScreen("media_album.png");
    ASSERT_TRUE(pickers.finishAlbum());

    ASSERT_TRUE(pickers.tapStar(*page->ratings[0], 3));
    ASSERT_TRUE(pickers.tapStar(*page->ratings[1], 5));
    ASSERT_TRUE(pickers.tapStar(*page->ratings[2], 1));
    EXPECT_EQ(page->reports, 3);
    // Two photos were ticked, so buttons 0 and 1 hold pictures and button 2 is expected to be
    // visible as the next "+".
    ASSERT_EQ(page->chosen.size(), 2u);
    EXPECT_FALSE(page->photoButtons[2]->isHidden());
    writeScreen("media_review.png");
}

TEST_F(MediaShowcaseTest, CameraBrowserAndCrop)
{
    auto page = std::make_shared<ReviewPage>();
    window->setRootViewController(page);
    auto assets = PhotoLibrary::shared().assets();

    auto camera = std::make_shared<CameraViewController>();
    // Every page in this test is presented without animation, so no time needs to pass before
    // driving it.
    page->presentViewController(camera, false);
    ASSERT_TRUE(pickers.shoot(1));
    writeScreen("media_camera.png");
    ASSERT_TRUE(pickers.cancelCamera());

    auto browser = std::make_shared<PhotoBrowserViewController>(
        std::vector<PhotoBrowserItem> { { assets[1]->fullResolutionImage(), assets[1]->thumbnail() }, { assets[3]->fullResolutionImage(), assets[3]->thumbnail() } }, 1, true);
    page->presentViewController(browser, false);
    writeScreen("media_browser.png");
    ASSERT_TRUE(pickers.closeBrowser());

    auto picker = std::make_shared<ImagePickerController>();
    picker->sourceType = ImagePickerSourceType::SavedPhotosAlbum;
    picker->allowsEditing = true;
    page->presentViewController(picker, false);
    // Picking with allowsEditing set leaves the picker on its square crop for the snapshot.
    ASSERT_TRUE(pickers.pickImage(5));
    writeScreen("media_crop.png");
}

TEST_F(MediaShowcaseTest, StatisticsPageWithLineGraphs)
{
    auto page = std::make_shared<ChartPage>();
    window->setRootViewController(page);
    ASSERT_EQ(page->charts.size(), 3u);
    // Five days at 90 points each give 450.
    EXPECT_EQ(page->charts[0]->frame().width, 450);
    writeScreen("media_chart.png");
}
