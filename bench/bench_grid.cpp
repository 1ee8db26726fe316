// A product grid of 10 to 100,000 items, two a row as the brand's product page shows them: the first frame
// after a reply (reload, layout, cells coming in) and a scroll frame (a scroll step and the layout pass
// that follows it). Both should stay flat as the grid grows.

#include "platform/ui/collection_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr platform::Size kScreen { 375, 667 };

class ProductTile : public platform::CollectionViewCell {
public:
    ProductTile()
    {
        // The title label sits at y 190 inside the cell's content view, below the space the cell's
        // 224-point height leaves above it.
        m_title = std::make_shared<platform::Label>(platform::Rect { 8, 190, 160, 20 });
        contentView()->addSubview(m_title);
    }
    // Item 0 is shown as "第1款", because the number shown is the item plus 1.
    void show(int item) { m_title->setText("新款夏季纯棉短袖T恤 第" + std::to_string(item + 1) + "款"); }

private:
    std::shared_ptr<platform::Label> m_title;
};

// A single object serves as both the data source and the delegate, and the item count is fixed
// when it is constructed.
class ProductGrid : public platform::CollectionViewDataSource, public platform::CollectionViewDelegate {
public:
    explicit ProductGrid(int items) : m_items(items) { }

    int numberOfItemsInSection(platform::CollectionView&, int) override { return m_items; }

    std::shared_ptr<platform::CollectionViewCell> cellForItemAtIndexPath(platform::CollectionView& view,
        const platform::IndexPath& ip) override
    {
        // "tile" must be the identifier registered in GridStage, or no ProductTile can be
        // dequeued.
        auto cell = view.dequeueReusableCell<ProductTile>("tile", ip);
        cell->show(ip.item());
        return cell;
    }

    platform::Size sizeForItemAtIndexPath(platform::CollectionView&, platform::CollectionViewFlowLayout&,
        const platform::IndexPath&) override
    {
        // Every item gets the same size: width (375 − 30) / 2 = 172.5, and height 172.5 × 390 /
        // 300 = 224.25.
        double width = (kScreen.width - 30) / 2;
        return { width, width * 390 / 300 };
    }

private:
    int m_items;
};

struct GridStage {
    // grid is declared first, so it exists before the body hands it to the view as both data
    // source and delegate. The stage keeps the shared pointer alive for as long as the view uses
    // it.
    explicit GridStage(int items) : grid(std::make_shared<ProductGrid>(items))
    {
        platform::Screen::main().setSize(kScreen);
        window = std::make_shared<platform::Window>();
        window->setFrame({ {}, kScreen });
        auto layout = std::make_shared<platform::CollectionViewFlowLayout>();
        layout->setSectionInset({ 10, 10, 10, 10 });
        view = std::make_shared<platform::CollectionView>(platform::Rect { {}, kScreen }, layout);
        view->registerClass<ProductTile>("tile");
        view->setDataSource(grid);
        view->setDelegate(grid);
        window->addSubview(view);
    }
    // Removing the window when the stage goes away keeps one range's window from staying around
    // while the next range is measured.
    ~GridStage() { window->removeFromSuperview(); }

    std::shared_ptr<ProductGrid> grid;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::CollectionView> view;
};

void BM_GridFirstFrame(benchmark::State& state)
{
    GridStage stage(static_cast<int>(state.range(0)));
    // This first layout happens before timing starts, so every timed round starts from a grid that
    // has already been laid out once.
    stage.window->layoutIfNeeded();
    for (auto _ : state) {
        // Going back to the top before reloading makes every round reload from the same place,
        // whatever the last round left.
        stage.view->setContentOffset({ 0, 0 });
        stage.view->reloadData();
        stage.window->layoutIfNeeded();
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}
// Runs with 10, 100, 1,000, 10,000 and 100,000 items.
BENCHMARK(BM_GridFirstFrame)->RangeMultiplier(10)->Range(10, 100'000)->Unit(benchmark::kMicrosecond);

void BM_GridScrollFrame(benchmark::State& state)
{
    GridStage stage(static_cast<int>(state.range(0)));
    stage.window->layoutIfNeeded();
    // If the content is shorter than the screen, end is negative. Then y + 60 is always greater
    // than end, so the offset stays at 0 and no scrolling is measured.
    const double end = stage.view->contentSize().height - kScreen.height;
    double y = 0;
    for (auto _ : state) {
        // Steps 60 points a frame and wraps to the top once the next step would pass end.
        y = y + 60 > end ? 0 : y + 60;
        stage.view->setContentOffset({ 0, y });
        stage.window->layoutIfNeeded();
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_GridScrollFrame)->RangeMultiplier(10)->Range(10, 100'000)->Unit(benchmark::kMicrosecond);

}
