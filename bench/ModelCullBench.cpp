// Per-mesh view culling of models (the sphere and box tests of prepareRender over every
// draw entry) against a plain loop of the camera's sphere test over the same world-space
// spheres. 60 generated block models of 50 meshes each: 3,000 meshes. Target: the models
// within 2x of the plain loop.
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Model.h"
#include "engine/resources/BundleIndex.h"
#include "tools/ModelGenerator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Measures how fast a field of models decides which of its meshes are out of view. ModelField
// writes a generated model to a temporary folder, points the bundle path at it, loads 60 copies
// into a layer and aims the camera. One benchmark runs prepareRender on each model and reads the
// culled flags it leaves in the draw entries; the other lifts the spheres out of the same entries
// into a flat array and tests them directly. Nothing moves once the field is built, so each pass
// repeats the same work.
constexpr int modelsPerSide = 10;
constexpr int modelRows = 6;
constexpr int meshesPerModel = 50;
constexpr float modelSpacing = 12.0f;

// "blocks.pmb2": 50 meshes of one box each, spread over a 10 x 5 patch.
std::string blockDescription()
{
    std::string text = "model blocks\nscale 100\n";
    for (int i = 0; i < meshesPerModel; ++i) {
        // Ten boxes to a row, one unit apart: mesh 37 sits at x = 7, y = 3. The boxes are 0.8
        // wide, which leaves gaps of 0.2.
        text += "mesh m" + std::to_string(i) + "\nbox 0.8 0.8 0.8 at " + std::to_string(i % 10) + " "
            + std::to_string(i / 10) + " 0.4 colour 808080\n";
    }
    return text;
}

// Owns the temporary folder and the layer. The models are made with new and attached to the layer;
// the vector only gives direct access to them. Copying is disabled, as a copy's destructor would
// remove the same folder.
struct ModelField {
    std::string folder;
    Layer3D layer;
    std::vector<Model*> models;

    ModelField()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "krellmark-bench-XXXXXX").string();
        // mkdtemp replaces the X's inside pattern itself, so pattern holds the real folder name
        // afterwards.
        folder = ::mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string();
        ModelDescription description;
        std::string error;
        // If the description can't be parsed or written, the field stays without models.
        if (!ModelGenerator::parse(blockDescription(), description, error)
            || !ModelGenerator::write(description, folder))
            return;
        // The bundle path has to be set before the models are made, since they are named relative
        // to it.
        setBundlePath(folder);
        for (int row = 0; row < modelRows; ++row) {
            for (int column = 0; column < modelsPerSide; ++column) {
                auto* model = new Model("blocks.pmb2");
                model->setPosition(
                    static_cast<float>(column) * modelSpacing, static_cast<float>(row) * modelSpacing, 0);
                layer.addChild(model);
                models.push_back(model);
            }
        }
        // World transforms are brought up to date here, because the timed loops read them without
        // moving anything.
        Object3D::processInvalidationLists();
        for (Model* model : models)
            model->updateWorldTransform();
        Camera* camera = layer.getCamera();
        // A close view over one corner of the field: about a tenth of the meshes in view.
        camera->setPosition(10.0f, -6.0f, 14.0f);
        // The direction has length 1 and points down at the field: from height 14 it meets z = 0
        // after 17.5 units, at (10, 4.5).
        camera->setDirection(0.0f, 0.6f, -0.8f);
        camera->update();
    }
    ModelField(const ModelField&) = delete;
    ModelField& operator=(const ModelField&) = delete;
    ~ModelField()
    {
        layer.removeAllChildren();
        setBundlePath("/");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void ModelMeshCulling(benchmark::State& state)
{
    ModelField field;
    std::int64_t meshes = 0;
    for (const Model* model : field.models)
        meshes += static_cast<std::int64_t>(model->getDrawEntries().size());
    for (auto _ : state) {
        int culled = 0;
        for (Model* model : field.models) {
            model->prepareRender();
            for (const ModelDrawEntry& entry : model->getDrawEntries())
                culled += entry.culled ? 1 : 0;
        }
        // The frame hands its queues back, as the shell does after drawing.
        field.layer.releaseRenderQueues();
        benchmark::DoNotOptimize(culled);
    }
    state.SetItemsProcessed(state.iterations() * meshes);
    // Counted after timing from the flags the last pass left behind.
    int visible = 0;
    for (const Model* model : field.models) {
        for (const ModelDrawEntry& entry : model->getDrawEntries())
            visible += entry.culled ? 0 : 1;
    }
    state.counters["visible"] = visible;
}
BENCHMARK(ModelMeshCulling);

void PlainMeshSphereCulling(benchmark::State& state)
{
    ModelField field;
    struct SphereEntry {
        std::array<float, 16> world;
        Vector3 centre;
        float radius;
    };
    std::vector<SphereEntry> spheres;
    for (const Model* model : field.models) {
        for (const ModelDrawEntry& entry : model->getDrawEntries()) {
            const float scale = model->inverseContentScale;
            // The centre is taken out of the stored content units by scale and offset, and the
            // world matrix is applied in the test itself. The radius is a plain length, so it
            // takes only the combined scale.
            spheres.push_back({ model->worldMatrix(),
                { entry.sphereCentre[0] * scale - model->contentOffsetValue,
                    entry.sphereCentre[1] * scale - model->contentOffsetValue,
                    entry.sphereCentre[2] * scale - model->contentOffsetValue },
                entry.sphereRadius * model->combinedScale });
        }
    }
    const Camera& camera = *field.layer.getCamera();
    for (auto _ : state) {
        int outside = 0;
        for (const SphereEntry& s : spheres)
            outside += camera.isSphereOutside(
                           s.world.data(), s.centre.x, s.centre.y, s.centre.z, s.radius, camera.getFarDistance())
                ? 1
                : 0;
        benchmark::DoNotOptimize(outside);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(spheres.size()));
}
BENCHMARK(PlainMeshSphereCulling);

} // namespace
