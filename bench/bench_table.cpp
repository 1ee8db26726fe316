// Scrolling a long product list: one frame is a scroll step and the layout pass that follows it (rows
// coming in and going out, cell reuse and layout, text measuring).

#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

class ProductList : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    // 10000 rows of 60 points give 600000 points of content to scroll through.
    static constexpr int kRows = 10000;

    int numberOfRowsInSection(platform::TableView&, int) override { return kRows; }

    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
        const platform::IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("product");
        // A cell is created only when the reuse pool returns none; otherwise the dequeued cell is
        // relabelled below.
        if (!cell)
            cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Subtitle, "product");
        cell->textLabel()->setText("新款夏季纯棉短袖T恤男士宽松圆领上衣 第" + std::to_string(ip.row + 1) + "款");
        // Price and sold count vary with the row: row 305 shows ¥64.90 and 135 sold (305 % 300 =
        // 5, 305 * 7 % 1000 = 135).
        cell->detailTextLabel()->setText("¥" + std::to_string(59 + ip.row % 300) + ".90  已售" + std::to_string(ip.row * 7 % 1000));
        return cell;
    }

    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 60; }
};

void BM_ScrollTableFrame(benchmark::State& state)
{
    platform::Screen::main().setSize({ 320, 568 });
    auto window = std::make_shared<platform::Window>();
    window->setFrame({ 0, 0, 320, 568 });
    auto list = std::make_shared<ProductList>();
    auto table = std::make_shared<platform::TableView>(platform::Rect { 0, 0, 320, 568 });
    table->setDataSource(list);
    table->setDelegate(list);
    window->addSubview(table);
    // Laying out once before the loop keeps the first screenful's load out of the first timed
    // frame.
    window->layoutIfNeeded();

    // The last offset that still fills the 568-point view: 10000 * 60 - 568 = 599432; a step that
    // would pass it wraps to 0.
    const double end = ProductList::kRows * 60.0 - 568;
    const double step = static_cast<double>(state.range(0));
    double y = 0;
    std::vector<double> frames;
    // Iterations is fixed at 20000 below, so the vector does not grow inside the loop.
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        y = y + step > end ? 0 : y + step;
        auto start = std::chrono::steady_clock::now();
        table->setContentOffset({ 0, y });
        window->layoutIfNeeded();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The slow frames: one in a thousand, and the slowest (on a busy machine also a descheduled one).
    std::sort(frames.begin(), frames.end());
    // With 20000 frames the index is 20000 * 999 / 1000 = 19980, leaving 19 slower frames above
    // it.
    state.counters["p999_frame_ms"] = frames[frames.size() * 999 / 1000];
    state.counters["worst_frame_ms"] = frames.back();
    window->removeFromSuperview();
}
// Steps of 8, 60 and 600 points: less than a row, one row and ten rows per frame; at 600 the
// offset reaches 599400 after 999 steps and wraps on the next.
BENCHMARK(BM_ScrollTableFrame)->Arg(8)->Arg(60)->Arg(600)->Iterations(20000);

}
