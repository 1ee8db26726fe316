/*
 * Tests Toolbar layout, taps, colours and rendering. The fixture builds a 320-by-568 root with a
 * panel at y 322, a 30-high bar at the panel's top, and four items: cancel, two flexible spaces
 * and done. Item frames are checked against titleWidth and the bar's 12-point side margins, which
 * leave 296 points to lay out. Buttons are checked to exist only for titled items and to follow
 * the items' frames when titles, widths or the bar's size change. A final test renders the panel
 * with a date picker under a web view to PNG and samples its pixels.
 */
#include "platform/ui/date_picker.h"
#include "platform/ui/image.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/renderer.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/touch.h"
#include "platform/ui/web_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace platform;

namespace {

// Expected width of a titled item: the laid-out title width, rounded up, plus titlePadding on each
// side.
double titleWidth(const std::string& title, const Font& font)
{
    TextLayoutOptions options;
    options.defaultFont = font;
    return std::ceil(TextMeasure::layout(AttributedString(title), options).size.width) + 2 * Toolbar::titlePadding;
}

// The date panel's bar: cancel at the left, done at the right, two flexible spaces between.
class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_shared<View>(Rect { 0, 0, 320, 568 });
        panel = std::make_shared<View>(Rect { 0, 322, 320, 246 });
        panel->setBackgroundColor(Color::white());
        root->addSubview(panel);
        bar = std::make_shared<Toolbar>(Rect { 0, 0, 320, 30 });
        bar->setBarStyle(BarStyle::BlackTranslucent);
        panel->addSubview(bar);
        cancel = std::make_shared<BarButtonItem>("取消", BarButtonItemStyle::Bordered,
            [this](BarButtonItem& item) { log.push_back("cancel " + item.title()); });
        done = std::make_shared<BarButtonItem>("完成", BarButtonItemStyle::Done,
            [this](BarButtonItem& item) { log.push_back("done " + item.title()); });
        cancel->setTintColor(Color::white());
        done->setTintColor(Color::white());
        flex1 = BarButtonItem::flexibleSpace();
        flex2 = BarButtonItem::flexibleSpace();
        // Each flexible space is a separate item so the two can be told apart in frameForItem.
        bar->setItems({ cancel, flex1, flex2, done });
    }

    std::shared_ptr<View> root;
    std::shared_ptr<View> panel;
    std::shared_ptr<Toolbar> bar;
    std::shared_ptr<BarButtonItem> cancel;
    std::shared_ptr<BarButtonItem> done;
    std::shared_ptr<BarButtonItem> flex1;
    std::shared_ptr<BarButtonItem> flex2;
    std::vector<std::string> log;
};

}

TEST_F(ToolbarTest, FlexibleSpacesShareTheRest)
{
    double cancelWidth = titleWidth("取消", Font::systemFont(17));
    double doneWidth = titleWidth("完成", Font::boldSystemFont(17));
    // Items start 12 in from the left; done ends 12 in from the right, at 320 - 12 = 308.
    EXPECT_EQ(bar->frameForItem(*cancel), (Rect { 12, 0, cancelWidth, 30 }));
    EXPECT_EQ(bar->frameForItem(*done), (Rect { 308 - doneWidth, 0, doneWidth, 30 }));
    // The 296 points left after the two titled items are split evenly between the two flexible
    // spaces: with titles 50 and 60 wide, each space gets (296 - 110) / 2 = 93.
    double share = (296 - cancelWidth - doneWidth) / 2;
    EXPECT_EQ(bar->frameForItem(*flex1), (Rect { 12 + cancelWidth, 0, share, 30 }));
    EXPECT_EQ(bar->frameForItem(*flex2).width, share);
    // Buttons for the titled items only, at the items' places.
    EXPECT_EQ(bar->subviews().size(), 2u);
    EXPECT_EQ(bar->buttonForItem(*flex1), nullptr);
    EXPECT_EQ(bar->buttonForItem(*done)->frame(), bar->frameForItem(*done));
    EXPECT_EQ(bar->buttonForItem(*done)->currentTitle(), "完成");

    // A longer title stays at the right edge; the spaces give way.
    done->setTitle("保存生日");
    // The wider title keeps done's right edge at 308, and the flexible spaces shrink to make room.
    EXPECT_EQ(bar->frameForItem(*done).maxX(), 308);
    EXPECT_EQ(bar->buttonForItem(*done)->frame(), bar->frameForItem(*done));
    EXPECT_EQ(bar->buttonForItem(*done)->currentTitle(), "保存生日");
    // A wider bar moves the items at once.
    bar->setFrame({ 0, 0, 375, 30 });
    // Setting a new frame lays the items out again straight away: 375 - 12 = 363.
    EXPECT_EQ(bar->buttonForItem(*done)->frame().maxX(), 363);
}

TEST_F(ToolbarTest, FixedSpacesAndItemsThatFillTheBar)
{
    auto a = std::make_shared<BarButtonItem>("A", BarButtonItemStyle::Plain);
    auto b = std::make_shared<BarButtonItem>("B", BarButtonItemStyle::Plain);
    a->setWidth(60);
    b->setWidth(60);
    auto fixed = BarButtonItem::fixedSpace(20);
    auto flex = BarButtonItem::flexibleSpace();
    bar->setItems({ fixed, a, flex, b });
    EXPECT_EQ(bar->frameForItem(*fixed), (Rect { 12, 0, 20, 30 }));
    EXPECT_EQ(bar->frameForItem(*a).x, 32);
    EXPECT_EQ(bar->frameForItem(*flex).width, 296 - 140);
    // Fixed 20 at x 12, a from 32 to 92, the flexible space takes 296 - 20 - 60 - 60 = 156, so b
    // starts at 92 + 156 = 248.
    EXPECT_EQ(bar->frameForItem(*b).x, 248);
    // Old items are no longer the bar's.
    EXPECT_EQ(bar->frameForItem(*done), Rect {});
    EXPECT_EQ(bar->buttonForItem(*done), nullptr);
    EXPECT_EQ(bar->subviews().size(), 2u);

    a->setWidth(200);
    b->setWidth(200);
    EXPECT_EQ(bar->frameForItem(*flex).width, 0);
    // 20 + 200 + 200 exceeds 296, so the flexible space drops to 0 and b starts at 12 + 20 + 200 =
    // 232, running past the bar's right margin.
    EXPECT_EQ(bar->frameForItem(*b).x, 232);
}

TEST_F(ToolbarTest, TappingAnItemRunsItsAction)
{
    tapView(*bar->buttonForItem(*done));
    tapView(*bar->buttonForItem(*cancel));
    EXPECT_EQ(log, (std::vector<std::string> { "done 完成", "cancel 取消" }));

    // Between the items the bar takes the tap and nothing runs.
    EXPECT_EQ(tapAt(*root, { 160, 337 }).hitView, bar);
    // A disabled item takes no taps.
    done->setEnabled(false);
    EXPECT_FALSE(bar->buttonForItem(*done)->isEnabled());
    // The disabled item's button lets the tap through to the bar, and no action runs.
    EXPECT_EQ(tapView(*bar->buttonForItem(*done)).hitView, bar);
    EXPECT_EQ(log.size(), 2u);

    // An action may close the panel and drop everything.
    cancel->onAction = [this](BarButtonItem&) {
        panel->removeFromSuperview();
        panel.reset();
        bar.reset();
        cancel.reset();
    };
    std::weak_ptr<Toolbar> watch = bar;
    tapAt(*root, { 30, 337 });
    EXPECT_EQ(panel, nullptr);
    // The expired weak pointer shows nothing keeps the bar alive once the action has dropped it.
    EXPECT_TRUE(watch.expired());
}

TEST_F(ToolbarTest, TintsStylesAndBarColours)
{
    auto plain = std::make_shared<BarButtonItem>("说明", BarButtonItemStyle::Plain);
    bar->setItems({ cancel, plain, done });
    // An item's own tint wins; an item without one uses the bar's tint, or the default tint when
    // the bar has none.
    EXPECT_EQ(bar->buttonForItem(*done)->currentTitleColor(), Color::white());
    EXPECT_EQ(bar->buttonForItem(*plain)->currentTitleColor(), Toolbar::defaultTint());
    bar->setTintColor(Color::red());
    EXPECT_EQ(bar->buttonForItem(*plain)->currentTitleColor(), Color::red());
    EXPECT_EQ(bar->buttonForItem(*cancel)->currentTitleColor(), Color::white());
    // The Done style draws its title bold; Bordered does not.
    EXPECT_TRUE(bar->buttonForItem(*done)->font().bold);
    EXPECT_FALSE(bar->buttonForItem(*cancel)->font().bold);
    plain->setEnabled(false);
    // A disabled item's title colour has alpha 0.35.
    EXPECT_EQ(bar->buttonForItem(*plain)->currentTitleColor().a, 0.35);

    EXPECT_TRUE(bar->isTranslucent());
    // BlackTranslucent gives a dark colour at 0.85 alpha; the opaque Black style gives the same
    // colour without it.
    EXPECT_EQ(bar->barColor(), Color::rgb(0.07, 0.07, 0.07, 0.85));
    Toolbar plainBar;
    plainBar.setTranslucent(false);
    plainBar.setBarStyle(BarStyle::Black);
    EXPECT_FALSE(plainBar.isTranslucent());
    EXPECT_EQ(plainBar.barColor(), Color::rgb(0.07, 0.07, 0.07));
    // A bar's fitting height is 44, whatever size is offered.
    EXPECT_EQ(plainBar.sizeThatFits({ 0, 0 }).height, 44);
}

TEST_F(ToolbarTest, ThePanelRenders)
{
    // At y 30 inside the panel, the wheel's top is at 322 + 30 = 352 in the root.
    auto wheel = std::make_shared<DatePicker>(Rect { 0, 30, 320, 216 });
    wheel->setTimeZone(TimeZone::gmt());
    wheel->setLocale("zh_CN");
    wheel->setDatePickerMode(DatePickerMode::Date);
    wheel->setDate(*DateFormat::parse("1990-05-17", "yyyy-MM-dd", TimeZone::gmt()));
    panel->addSubview(wheel);
    auto web = std::make_shared<WebView>(Rect { 0, 0, 320, 322 });
    web->loadRequest("https://m.pockabell.cn/help.html");
    root->addSubview(web);

    // The process id in the file name keeps test runs that share the temporary directory from
    // overwriting each other's image.
    std::string path = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-pb-panel.png")).string();
    ASSERT_TRUE(renderToPng(*root, path, 1));
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file into bytes, then deletes the file before any check can stop the test.
    auto png = Image::fromPngData(
        std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    std::filesystem::remove(path);
    ASSERT_TRUE(png);
    // The web page is white, the bar dark, the wheel's band grey-blue.
    EXPECT_TRUE(png->pixelColor(300, 300).nearlyEquals(Color::white(), 0.003));
    // Root y 337 falls inside the bar, which spans 322 to 352.
    EXPECT_LT(png->pixelColor(160, 337).r, 0.25);
    EXPECT_TRUE(png->pixelColor(2, 352 + 100).nearlyEquals(Color::rgb(0.94, 0.94, 0.96), 0.01));
    // Texts left dark pixels: the address, the bar's white titles aside, the wheel's date.
    auto darkIn = [&](int x0, int y0, int x1, int y1, double below) {
        int dark = 0;
        for (int x = x0; x < x1; ++x) {
            for (int y = y0; y < y1; ++y)
                dark += png->pixelColor(x, y).r < below ? 1 : 0;
        }
        return dark;
    };
    EXPECT_GT(darkIn(8, 8, 200, 20, 0.7), 20);
    // Band of the wheel's rows from 352 + 92 to 352 + 124, where the date is drawn.
    EXPECT_GT(darkIn(0, 352 + 92, 320, 352 + 124, 0.5), 50);
    int light = 0;
    // The cancel title's area, x 12 to 50 over the bar's height, must hold light pixels from the
    // white title on the dark bar.
    for (int x = 12; x < 50; ++x) {
        for (int y = 322; y < 352; ++y)
            light += png->pixelColor(x, y).r > 0.7 ? 1 : 0;
    }
    EXPECT_GT(light, 10);
}
