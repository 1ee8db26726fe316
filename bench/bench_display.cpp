// Frames of the desktop window: the display pass plus drawing the screen into the window's pixels at 2x
// (what SdlWindow does after a turn that changed something), without any PNG.

#include "core/xBaseViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/display_pass.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

#include "frame_surface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

// Used for both the main screen size and the surface size, so the window being drawn and the
// surface it is drawn into cover the same 375 by 667 area.
constexpr Size kDevice { 375, 667 };

// A goods page as the app builds them: the title bar, a picture, texts and two buttons.
class SamplePage : public xBaseViewController {
public:
    void viewDidLoad() override
    {
        // The base class runs first, so its own view setup is in place before the title is set and
        // the subviews below are added to the root view.
        xBaseViewController::viewDidLoad();
        setTitleName("商品详情");
        auto root = view();
        auto picture = std::make_shared<ImageView>(Rect { 15, 79, 120, 120 });
        picture->setImage(Image::placeholder("tea.png", { 120, 120 }));
        picture->setClipsToBounds(true);
        picture->setCornerRadius(6);
        root->addSubview(picture);
        // The name sits beside the picture: x 145 is the picture's 15 plus its width of 120 plus a
        // gap of 10. Its width of 215 ends at 360, which leaves the same 15 margin as on the left
        // of the 375-wide device.
        auto name = std::make_shared<Label>(Rect { 145, 79, 215, 20 });
        name->setFont(Font::boldSystemFont(16));
        name->setText("西湖龙井 明前特级 250克");
        root->addSubview(name);
        // Kept in a member rather than a local so the benchmark loop can change the price text
        // every frame.
        price = std::make_shared<Label>(Rect { 145, 105, 215, 20 });
        price->setTextColor(Color::rgb255(240, 40, 150));
        price->setText("¥128.00");
        root->addSubview(price);
        auto description = std::make_shared<Label>(Rect { 15, 214, 345, 60 });
        description->setFont(Font::systemFont(13));
        description->setNumberOfLines(0);
        description->setText("产地直供，手工炒制。汤色嫩绿明亮，香气清高持久，滋味鲜爽甘醇。适合日常冲泡与馈赠亲友。");
        root->addSubview(description);
        for (int i = 0; i < 2; ++i) {
            // For i = 0 the button's x is 15, and for i = 1 it is 15 + 178 = 193. Each is 167
            // wide, so the second ends at 360. Both sit from y 597 to 641, which is 26 above the
            // 667-high bottom.
            auto button = std::make_shared<Button>(Rect { 15 + i * 178.0, 597, 167, 44 });
            button->setBackgroundColor(i == 0 ? Color::rgb255(240, 40, 150) : Color::white());
            button->setCornerRadius(4);
            button->setTitle(i == 0 ? "立即购买" : "加入购物车");
            root->addSubview(button);
        }
    }

    // Assigned only in viewDidLoad, so it is empty until the page's view has loaded; the benchmark
    // touches it only after its first draw.
    std::shared_ptr<Label> price;
};

class Rows : public TableViewDataSource {
public:
    // The section argument is ignored, so every section reports the same 1000 rows.
    int numberOfRowsInSection(TableView&, int) override { return 1000; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        // A freed cell is reused when there is one, and a new cell is made only otherwise. The
        // identifier "row" must match in both calls, or reuse never finds the cells made here.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "row");
        // Both texts are set on every call because a reused cell still carries the texts of the
        // row it showed before.
        cell->textLabel()->setText("订单 " + std::to_string(ip.row + 1));
        // The price wraps every 500 in steps of 3: row 200 gives 600 % 500 = 100, shown as
        // "¥100.00".
        cell->detailTextLabel()->setText("¥" + std::to_string(ip.row * 3 % 500) + ".00");
        return cell;
    }
};


// The returned window is owned by the caller and must outlive the benchmark loop that draws it.
std::shared_ptr<Window> makeWindow()
{
    Screen::main().setSize(kDevice);
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    return window;
}

}

static void BM_FrameOfSamplePage(benchmark::State& state)
{
    auto window = makeWindow();
    auto page = std::make_shared<SamplePage>();
    auto navigation = NavigationController::create(page);
    navigation->setNavigationBarHidden(true, false);
    window->setRootViewController(navigation);
    FrameSurface surface { kDevice };
    // The first draw happens before timing starts, so loading and showing the page are not counted
    // in any frame.
    surface.draw();
    bool flip = false;
    for (auto _ : state) {
        // One change a frame, as a reply or a tap would make.
        page->price->setText((flip = !flip) ? "¥98.00" : "¥128.00");
        surface.draw();
        benchmark::DoNotOptimize(surface.pixels.data());
    }
    // The root controller is cleared before the window is released at the end of the function.
    window->setRootViewController(nullptr);
}
BENCHMARK(BM_FrameOfSamplePage)->Unit(benchmark::kMillisecond);

static void BM_FrameOfTableScrolledOneStep(benchmark::State& state)
{
    auto window = makeWindow();
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<TableView>(window->bounds());
    table->setDataSource(rows);
    window->addSubview(table);
    FrameSurface surface { kDevice };
    surface.draw();
    double step = 10;
    for (auto _ : state) {
        // With 10 points per frame, the offset wraps to 0 once it would pass the maximum, so any
        // number of iterations can scroll; one frame per lap jumps back to the top.
        double y = table->contentOffset().y + step;
        if (y > table->maximumContentOffset().y)
            y = 0;
        table->setContentOffset({ 0, y });
        surface.draw();
        benchmark::DoNotOptimize(surface.pixels.data());
    }
}
BENCHMARK(BM_FrameOfTableScrolledOneStep)->Unit(benchmark::kMillisecond);
