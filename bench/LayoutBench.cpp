// Arranging a vertical layout of 500 children against a plain loop that computes the same
// positions and size over the same objects, in the same run: a column running forward (placed
// in one pass) and one running from the top down, as lists have it (placed in two).
#include "engine/core/Object.h"
#include "engine/ui/Layout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int childCount = 500;
constexpr float itemMargin = 4.0f;
constexpr float itemSpacing = 2.0f;

std::unique_ptr<Layout> makeColumn()
{
    auto layout = std::make_unique<Layout>(LayoutCode::vertical, itemMargin, itemSpacing);
    layout->autoArrange = false;
    for (int i = 0; i < childCount; ++i) {
        auto* item = new DisplayObject();
        item->setWidth(static_cast<float>(20 + i % 7));
        item->setHeight(static_cast<float>(10 + i % 5));
        layout->addChild(item);
    }
    return layout;
}

void arrangeColumn(benchmark::State& state, std::int32_t direction)
{
    std::unique_ptr<Layout> layout = makeColumn();
    layout->direction = direction;
    for (auto _ : state) {
        layout->arrange();
        benchmark::DoNotOptimize(layout->height);
    }
    layout.reset();
    Object::runPendingDeletions();
}

// Target: within 3x of BM_PlainColumnLoop.
void BM_LayoutArrange(benchmark::State& state)
{
    arrangeColumn(state, LayoutCode::forward);
}
BENCHMARK(BM_LayoutArrange);

// Baseline: the same stacking (y from the margin, widest item, size around them) by hand.
void BM_PlainColumnLoop(benchmark::State& state)
{
    std::unique_ptr<Layout> layout = makeColumn();
    const std::vector<DisplayObject*> items = layout->childList().get();
    for (auto _ : state) {
        float y = itemMargin;
        float widest = 0.0f;
        for (DisplayObject* item : items) {
            item->setPosition(itemMargin, y, item->z);
            y += item->height + itemSpacing;
            widest = std::max(widest, item->width);
        }
        layout->setWidth(widest + 2.0f * itemMargin);
        layout->setHeight(y - itemSpacing + itemMargin);
        benchmark::DoNotOptimize(layout->height);
    }
    layout.reset();
    Object::runPendingDeletions();
}
BENCHMARK(BM_PlainColumnLoop);

// Target: within 3x of BM_PlainMirroredColumnLoop.
void BM_LayoutArrangeMirrored(benchmark::State& state)
{
    arrangeColumn(state, LayoutCode::mirrored);
}
BENCHMARK(BM_LayoutArrangeMirrored);

// Baseline: the same column by hand, stacked down from the top once the height is known.
void BM_PlainMirroredColumnLoop(benchmark::State& state)
{
    std::unique_ptr<Layout> layout = makeColumn();
    const std::vector<DisplayObject*> items = layout->childList().get();
    for (auto _ : state) {
        float y = itemMargin;
        float widest = 0.0f;
        for (const DisplayObject* item : items) {
            y += item->height + itemSpacing;
            widest = std::max(widest, item->width);
        }
        const float height = y - itemSpacing + itemMargin;
        layout->setWidth(widest + 2.0f * itemMargin);
        layout->setHeight(height);
        float top = height - itemMargin;
        for (DisplayObject* item : items) {
            top -= item->height;
            item->setPosition(itemMargin, top, item->z);
            top -= itemSpacing;
        }
        benchmark::DoNotOptimize(layout->height);
    }
    layout.reset();
    Object::runPendingDeletions();
}
BENCHMARK(BM_PlainMirroredColumnLoop);

} // namespace
