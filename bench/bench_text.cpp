// Server text in a label: setting a megabyte of text on a one-line and a three-line label and drawing it
// into pixels at 2x, against laying the whole text out in the label's width (what every layout of that
// label cost while the text went to Pango whole). The measuring cache is emptied every round.

#include "platform/ui/label.h"
#include "platform/ui/renderer.h"
#include "platform/ui/text_measure.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr double kWidth = 100;
constexpr double kHeight = 60;
constexpr double kScale = 2;

std::string hugeText(size_t bytes)
{
    std::string text;
    text.reserve(bytes + 32);
    while (text.size() < bytes)
        text += "获赠1000豆 T20160312010000 ";
    return text;
}

}

static void BM_LabelWithHugeTextDrawn(benchmark::State& state)
{
    const std::string text = hugeText(static_cast<size_t>(state.range(0)));
    auto label = std::make_shared<Label>(Rect { 0, 0, kWidth, kHeight });
    label->setFont(Font::systemFont(12));
    label->setNumberOfLines(static_cast<int>(state.range(1)));
    label->setBackgroundColor(Color::white());
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth * kScale * kHeight * kScale * 4));
    PixelBuffer target { pixels.data(), static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale),
        static_cast<int>(kWidth * kScale * 4) };
    for (auto _ : state) {
        TextMeasure::clearCache();
        label->setText(text);
        benchmark::DoNotOptimize(renderLayersInto({ label.get() }, target, kScale));
        label->setText({});
    }
}
BENCHMARK(BM_LabelWithHugeTextDrawn)->Args({ 1 << 20, 1 })->Args({ 1 << 20, 3 })->Args({ 1 << 10, 3 })->Unit(benchmark::kMillisecond);

static void BM_HugeTextLaidOutWhole(benchmark::State& state)
{
    AttributedString text(hugeText(static_cast<size_t>(state.range(0))));
    TextLayoutOptions options;
    options.width = kWidth;
    options.defaultFont = Font::systemFont(12);
    for (auto _ : state) {
        TextMeasure::clearCache();
        benchmark::DoNotOptimize(TextMeasure::layout(text, options).totalLineCount);
    }
}
BENCHMARK(BM_HugeTextLaidOutWhole)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
