// View culling of 3,000 block meshes (boxes in a world layer, each tested through its lazy
// bounds and bounding sphere) against a plain loop of the camera's sphere test over the same
// world-space spheres. Target: the primitives within 2x of the plain loop.
#include "engine/core/Matrix4.h"
#include "engine/display/Box.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Times how long it takes to decide which boxes of a square grid lie outside the camera's view.
// Both benchmarks build the same `BlockField`; one asks each box, the other runs the camera's test
// over records copied from the boxes beforehand. The grid holds 55 x 55 = 3025 boxes, and neither
// boxes nor camera move during the timed loops.
constexpr int gridSide = 55;
constexpr float spacing = 40.0f;

struct BlockField {
    Layer3D layer;
    std::vector<Box*> boxes;
    BlockField()
    {
        for (int row = 0; row < gridSide; ++row) {
            for (int column = 0; column < gridSide; ++column) {
                auto* box = new Box("", Box::halvesLayout, false, 10.0f, 10.0f, 10.0f, 1, 1, 1);
                box->setPosition(static_cast<float>(column) * spacing, static_cast<float>(row) * spacing, 0.0f);
                layer.addChild(box);
                boxes.push_back(box);
            }
        }
        // Handles pending invalidations here, before the camera is set up and before anything is
        // timed.
        Object3D::processInvalidationLists();
        Camera* camera = layer.getCamera();
        // x is the middle of the grid, 55 * 40 / 2 = 1100. The direction set next has unit length:
        // 0.36 + 0.64 = 1.
        camera->setPosition(gridSide * spacing / 2.0f, -400.0f, 900.0f);
        camera->setDirection(0.0f, 0.6f, -0.8f);
        camera->update();
    }
};

void PrimitiveViewCulling(benchmark::State& state)
{
    BlockField field;
    for (auto _ : state) {
        int outside = 0;
        for (Box* box : field.boxes)
            outside += box->isOutsideView() ? 1 : 0;
        // Uses the count, so the tests cannot be optimised away.
        benchmark::DoNotOptimize(outside);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(field.boxes.size()));
}
BENCHMARK(PrimitiveViewCulling);

void PlainSphereCulling(benchmark::State& state)
{
    BlockField field;
    // Everything the test needs, stored by value so the loop does not touch the boxes.
    struct SphereEntry {
        std::array<float, 16> world;
        Vector3 centre;
        float radius;
        float far;
    };
    std::vector<SphereEntry> spheres;
    for (Box* box : field.boxes) {
        // Bounds are computed lazily, so they must be brought up to date before the centre and
        // radius are read.
        box->ensureBounds();
        // The radius is scaled here, while the centre is stored unscaled and passed to the test
        // along with the world matrix.
        spheres.push_back(
            { box->worldMatrix(), box->boundingCentre, box->boundingRadius * box->combinedScale, box->fogDistance });
    }
    const Camera& camera = *field.layer.getCamera();
    for (auto _ : state) {
        int outside = 0;
        for (const SphereEntry& s : spheres)
            outside
                += camera.isSphereOutside(s.world.data(), s.centre.x, s.centre.y, s.centre.z, s.radius, s.far) ? 1 : 0;
        benchmark::DoNotOptimize(outside);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(spheres.size()));
}
BENCHMARK(PlainSphereCulling);

} // namespace
