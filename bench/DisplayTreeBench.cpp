// One frame's tree work - the invalidation lists, every world transform and the draw-chain
// walk - over a tree shaped like 10,000 sprites and 2,000 models, against a flat array doing
// the same matrix products. Target: the tree within 3x of the flat baseline (measured about
// 25x: each node is a full display object, so the walk is bound by cache misses).
#include "engine/core/Matrix4.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer3D.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int spriteGroups = 100;
constexpr int spritesPerGroup = 100;
constexpr int models = 2000;

// Sprites in groups of 100 under the layer, models with their own transform directly below it.
struct SceneTree {
    Layer3D layer;
    SceneTree()
    {
        for (int g = 0; g < spriteGroups; ++g) {
            DisplayObject* group = layer.addChild(new DisplayObject());
            group->setPosition(static_cast<float>(g), 0.0f, 0.0f);
            for (int s = 0; s < spritesPerGroup; ++s) {
                DisplayObject* sprite = group->addChild(new DisplayObject());
                sprite->setPosition(static_cast<float>(s), 1.0f, 0.0f);
                sprite->setRotation(0.0f, 0.0f, static_cast<float>(s));
            }
        }
        for (int m = 0; m < models; ++m) {
            DisplayObject* model = layer.addChild(new DisplayObject());
            model->setPosition(static_cast<float>(m), 0.0f, 5.0f);
            model->setRotation(10.0f, static_cast<float>(m), 0.0f);
            model->setScale(2.0f, 2.0f, 2.0f);
        }
        Object3D::processInvalidationLists();
    }
};

void DisplayTreeFrame(benchmark::State& state)
{
    SceneTree tree;
    std::vector<DisplayObject*> objects;
    for (DisplayObject* object = tree.layer.chainNext; object != nullptr; object = object->chainNext)
        objects.push_back(object);
    int frame = 0;
    for (auto _ : state) {
        // A tenth of the objects change each frame, as moving units and animated sprites do.
        for (std::size_t i = static_cast<std::size_t>(frame % 10); i < objects.size(); i += 10)
            objects[i]->setRotation(0.0f, static_cast<float>(frame), 0.0f);
        Object3D::processInvalidationLists();
        for (DisplayObject* object = &tree.layer; object != nullptr; object = object->chainNext)
            benchmark::DoNotOptimize(object->prepareRender());
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * (spriteGroups * (spritesPerGroup + 1) + models));
}
BENCHMARK(DisplayTreeFrame);

// The same products on packed arrays: each object's local matrix times its parent's world.
void DisplayTreeFlatBaseline(benchmark::State& state)
{
    const int count = spriteGroups * (spritesPerGroup + 1) + models;
    std::vector<Matrix4> local(static_cast<std::size_t>(count));
    std::vector<Matrix4> world(static_cast<std::size_t>(count));
    std::vector<int> parent(static_cast<std::size_t>(count), -1);
    int at = 0;
    for (int g = 0; g < spriteGroups; ++g) {
        const int group = at++;
        for (int s = 0; s < spritesPerGroup; ++s)
            parent[static_cast<std::size_t>(at++)] = group;
    }
    for (int i = 0; i < count; ++i) {
        eulerToMatrix4(local[static_cast<std::size_t>(i)].m, 0.0f, static_cast<float>(i), 0.0f);
        local[static_cast<std::size_t>(i)].m[12] = static_cast<float>(i);
    }
    int frame = 0;
    for (auto _ : state) {
        for (int i = frame % 10; i < count; i += 10)
            eulerToMatrix4(local[static_cast<std::size_t>(i)].m, 0.0f, static_cast<float>(frame), 0.0f);
        for (int i = 0; i < count; ++i) {
            const int p = parent[static_cast<std::size_t>(i)];
            if (p < 0)
                world[static_cast<std::size_t>(i)] = local[static_cast<std::size_t>(i)];
            else
                matrixMultiply(world[static_cast<std::size_t>(i)].m, local[static_cast<std::size_t>(i)].m,
                    world[static_cast<std::size_t>(p)].m);
        }
        benchmark::DoNotOptimize(world.data());
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(DisplayTreeFlatBaseline);

} // namespace
