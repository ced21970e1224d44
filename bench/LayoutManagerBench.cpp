// Change detection and relayout of 500 layout entries, against a plain loop that computes the
// same anchored positions (the baseline) on the same scene in the same run.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Sprite.h"
#include "engine/ui/LayoutManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int entryCount = 500;
// Every tenth entry is placed against the container, the others against the one before.
constexpr int chainLength = 10;

std::string entryName(int i)
{
    std::string digits = std::to_string(i);
    return "entry" + std::string(4 - digits.size(), '0') + digits;
}

// The anchors the scene uses (inside, outside and centred; the screen-filling 9 is left out).
int anchorOf(int i)
{
    const int code = i % 26;
    return code >= 9 ? code + 1 : code;
}

struct Scene {
    std::unique_ptr<Sprite> container = std::make_unique<Sprite>();
    std::unique_ptr<LayoutManager> manager;
    std::vector<Sprite*> sprites;

    Scene()
    {
        container->setWidth(480.0f);
        container->setHeight(320.0f);
        manager = std::make_unique<LayoutManager>("", container.get(), false);
        for (int i = 0; i < entryCount; ++i) {
            auto* sprite = new Sprite();
            sprite->setWidth(static_cast<float>(10 + i % 7));
            sprite->setHeight(static_cast<float>(8 + i % 5));
            container->addChild(sprite);
            sprites.push_back(sprite);
        }
        for (int i = 0; i < entryCount; ++i) {
            DisplayObject* reference
                = i % chainLength == 0 ? container.get() : sprites[static_cast<std::size_t>(i - 1)];
            manager->addComponentEntry(sprites[static_cast<std::size_t>(i)], entryName(i), reference, anchorOf(i),
                false, static_cast<float>(i % 3), static_cast<float>(i % 4), 0.0f);
        }
    }
    ~Scene()
    {
        manager.reset();
        container.reset();
        AnimatorObject::resetForTests();
        DelayObject::resetForTests();
    }
};

// Target: within 2x of BM_LayoutAnchoredLoopBaseline (measured about 1.5x).
void BM_LayoutSyncUnchanged(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.manager->syncPositions(nullptr);
        benchmark::DoNotOptimize(scene.sprites.back()->x);
    }
}
BENCHMARK(BM_LayoutSyncUnchanged);

// Target: within 3x of BM_LayoutAnchoredLoopBaseline (measured about 4x: the manager reads
// each component and reference from its display object, the baseline from flat records).
void BM_LayoutSyncChanged(benchmark::State& state)
{
    Scene scene;
    Sprite* first = scene.sprites.front();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        first->setWidth(wide ? 30.0f : 10.0f);
        scene.manager->syncPositions(nullptr);
        benchmark::DoNotOptimize(scene.sprites.back()->x);
    }
}
BENCHMARK(BM_LayoutSyncChanged);

// The same anchored positions by a plain loop over flat records: the baseline.
void BM_LayoutAnchoredLoopBaseline(benchmark::State& state)
{
    Scene scene;
    struct Record {
        float w, h, offsetX, offsetY;
        int reference;
        int anchor;
    };
    std::vector<Record> records;
    for (int i = 0; i < entryCount; ++i) {
        const Sprite* s = scene.sprites[static_cast<std::size_t>(i)];
        records.push_back({ s->width, s->height, static_cast<float>(i % 3), static_cast<float>(i % 4),
            i % chainLength == 0 ? -1 : i - 1, anchorOf(i) });
    }
    std::vector<float> xs(records.size());
    std::vector<float> ys(records.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Record& r = records[i];
            const bool inContainer = r.reference < 0;
            const double ox = inContainer ? 0.0 : xs[static_cast<std::size_t>(r.reference)];
            const double oy = inContainer ? 0.0 : ys[static_cast<std::size_t>(r.reference)];
            const double rw = inContainer ? 480.0 : records[static_cast<std::size_t>(r.reference)].w;
            const double rh = inContainer ? 320.0 : records[static_cast<std::size_t>(r.reference)].h;
            const double px = ox + r.offsetX;
            const double py = oy + r.offsetY;
            const int column = r.anchor % 3;
            const int row = (r.anchor / 3) % 3;
            const double x = column == 0 ? px : column == 1 ? px + rw / 2.0 - r.w / 2.0 : px + rw - r.w;
            const double y = row == 0 ? py + rh - r.h : row == 1 ? py + rh / 2.0 - r.h / 2.0 : py;
            xs[i] = static_cast<float>(x);
            ys[i] = static_cast<float>(y);
            scene.sprites[i]->setPosition(xs[i], ys[i], 0.0f);
        }
        benchmark::DoNotOptimize(xs.back());
    }
}
BENCHMARK(BM_LayoutAnchoredLoopBaseline);

} // namespace
