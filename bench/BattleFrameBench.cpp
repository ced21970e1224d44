// One drawn battle frame on llvmpipe: the battle scene set up on a 100 x 30 x 25 jungle (map
// type 7, seed 1234) for two commanders with their barracks - the scene's frame (camera, chunk
// culling, shadows, listener), its sky box, sun, sun cube and shared effects, the barracks'
// models and the terrain's chunks - against the same terrain's chunks alone in a bare `Layer3D`
// seen by the same camera (with the battle's outer walls and view distance, so that the bare
// layer draws the chunks the battle draws). Both draw 512 x 384 on the forward path and wait for
// the GPU.
//
// Target: BM_BattleFrame within 1.3x of the bare chunks. Its counter "ratio" is taken between
// the frames of its own loop, where each battle frame follows a bare one, so that both meet the
// same load of the machine (BM_BareTerrainChunksFrame times the bare frame alone). Measured
// 1.17x, 1.17x, 1.18x and 1.21x in four runs on a machine under a load of about 18 from other
// builds and tests. Against the bare terrain as it was before (no outer walls, culled at the
// terrain's default 3600 instead of the battle's 10000) the same loop measured 1.30x to 1.38x;
// the ratios of the two benchmarks run one after the other, as before, ranged from 1.0x to 2.2x
// for the same program under that load. The sky, sun, sun cube and weather together are about
// 0.05 of the ratio; the scene's own frame work is too small to show.
#include "bench/HeadlessGraphics.h"
#include "engine/core/Object.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Object3D.h"
#include "engine/display/SceneLights.h"
#include "engine/display/Sprite.h"
#include "engine/effects/ParticleIndexBuffer.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/graphics/gl/CvShader_Gl.h"
#include "engine/graphics/gl/GlApi.h"
#include "engine/resources/BundleIndex.h"
#include "game/StartupAtlases.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldReset.h"
#include "tests/game/world/TwoCommanderBattle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int frameWidth = 512;
constexpr int frameHeight = 384;
constexpr std::int32_t largeMap = 2;
constexpr std::int32_t width = 100;
constexpr std::int32_t height = 30;
constexpr std::int32_t depth = 25;
constexpr std::int32_t jungle = 7;
constexpr std::int32_t seed = 1234;
// Frames drawn before the timing starts: textures, meshes and programs are made on the first.
constexpr int warmUpFrames = 3;
// Scene frames that let the camera reach its flying height.
constexpr int settleFrames = 60;

void installBattleHooks()
{
    two_commander_battle::install(largeMap, jungle, seed);
}

// The battle scene set up, its camera settled at its flying height.
std::unique_ptr<Environment> makeBattle()
{
    installBattleHooks();
    auto scene = std::make_unique<Environment>();
    scene->setSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    scene->buildContent();
    scene->setUpBattlefield();
    for (int i = 0; i < settleFrames; ++i)
        scene->update();
    return scene;
}

// The start-up atlases' regions the scene draws: the shadows' square and the block faces (the
// sun cube's), as the application registers them.
void registerStartupRegions()
{
    using namespace StartupAtlases;
    for (const SharedRegion& row : sharedRegions)
        registerTextureRegion(row.name, sharedFile, static_cast<float>(row.width), static_cast<float>(row.height),
            static_cast<float>(row.x), static_cast<float>(row.y), 1.0f);
    for (int i = 0; i < blockFaceCount; ++i)
        registerTextureRegion(std::string(blockFacePrefix) + std::to_string(i), blockTexturesFile,
            static_cast<float>(blockFaceSize), static_cast<float>(blockFaceSize),
            static_cast<float>((i % blockFaceColumns) * blockFaceSize),
            static_cast<float>((i / blockFaceColumns) * blockFaceSize), 1.0f);
}

// The graphics, the material shaders and the generated assets the frames draw with.
class FrameSetUp {
public:
    FrameSetUp()
        : graphics(frameWidth, frameHeight)
    {
        if (!graphics.ready())
            return;
        registerGlShaderModule();
        createShaderStateControllers();
        setLightingKeyMaskOnce();
        onParticleGraphicsCreated();
        SceneLights::install();
        setBundlePath(KM_BINARY_DIR "/game/assets/");
        registerStartupRegions();
        resetWorldState();
        ok = true;
    }
    ~FrameSetUp()
    {
        if (!ok)
            return;
        resetEnvironmentHooks();
        resetWorldState();
        Object::runPendingDeletions();
        getGraphics()->flushReleases();
        TextureData::resetForTests();
        Sprite::releaseSharedIndexBuffer();
        onParticleGraphicsReleased();
        getGraphics()->flushReleases();
        setBundlePath("/");
        resetSceneLightHooksForTests();
        destroyShaderStateControllers();
        resetShaderCacheForTests();
    }
    FrameSetUp(const FrameSetUp&) = delete;
    FrameSetUp& operator=(const FrameSetUp&) = delete;

    HeadlessGraphics graphics;
    bool ok = false;
};

// One frame of the layer as the application draws it, finished on the GPU: seconds taken.
double drawFrame(Layer3D& layer, Environment* scene)
{
    IGraphics* graphics = getGraphics();
    const auto start = std::chrono::steady_clock::now();
    if (scene != nullptr)
        scene->update();
    Object3D::processInvalidationLists();
    layer.renderLayer();
    layer.getCamera()->addToCameraList();
    graphics->finalRender();
    graphics->flushReleases();
    clearAllRenderQueues();
    layer.releaseRenderQueues();
    Camera::clearCameraList();
    graphics->endFrame();
    glApi().Finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void timeFrames(benchmark::State& state, Layer3D& layer, Environment* scene)
{
    for (int i = 0; i < warmUpFrames; ++i)
        drawFrame(layer, scene);
    for (auto _ : state)
        state.SetIterationTime(drawFrame(layer, scene));
}

// The battle's terrain alone in a bare layer, seen by a camera placed as given.
struct BareChunks {
    std::unique_ptr<Layer3D> layer;

    BareChunks(const Vector3& eye, const Vector3& view, float zoom)
    {
        layer = std::make_unique<Layer3D>();
        layer->submitRenderQueues(getGraphics()->mainRenderPass());
        layer->setSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
        Layer3D* shown = layer.get();
        worldHooks().gameLayer3D = [shown] { return shown; };
        auto* terrain = new Terrain(0, 0, 0);
        // The battle's chunks: its outer walls drawn, culled at its view distance.
        terrain->showOuterWalls = true;
        terrain->viewDistance = Environment::viewDistance;
        layer->addChild(terrain);
        terrain->createGrid(width, height, depth);
        terrain->generate(jungle, seed);
        Camera* camera = layer->getCamera();
        camera->setPosition(eye.x, eye.y, eye.z);
        camera->setDirection(view.x, view.y, view.z);
        camera->setZoom(zoom);
        terrain->cullChunks(camera);
    }
    ~BareChunks()
    {
        Layer3D* shown = layer.get();
        worldHooks().gameLayer3D = [shown] { return shown; };
        layer->removeRenderQueuesFromPasses();
        layer.reset();
        deleteDeferredBlocks();
    }
    BareChunks(const BareChunks&) = delete;
    BareChunks& operator=(const BareChunks&) = delete;
};

void BM_BareTerrainChunksFrame(benchmark::State& state)
{
    FrameSetUp setUp;
    if (!setUp.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    // The battle's camera, where the set-up put it.
    Vector3 eye;
    Vector3 view;
    float zoom = 1.0f;
    {
        std::unique_ptr<Environment> battle = makeBattle();
        eye = battle->getCamera()->getPosition();
        view = battle->getCamera()->getViewDirection();
        zoom = battle->getCamera()->getZoom();
        battle.reset();
        deleteDeferredBlocks();
        Object::runPendingDeletions();
        resetWorldState();
    }
    BareChunks bare(eye, view, zoom);
    timeFrames(state, *bare.layer, nullptr);
}

void BM_BattleFrame(benchmark::State& state)
{
    FrameSetUp setUp;
    if (!setUp.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    std::unique_ptr<Environment> scene = makeBattle();
    if (scene->terrain == nullptr || scene->terrain->gridWidth() != width || scene->terrain->gridDepth() != depth) {
        state.SkipWithError("the battle was not set up on the 100 x 30 x 25 grid");
        return;
    }
    scene->submitRenderQueues(getGraphics()->mainRenderPass());
    // The bare chunks beside it, seen by the battle's camera; the scene is the game's layer
    // again once they are made.
    Camera* sceneCamera = scene->getCamera();
    auto bare = std::make_unique<BareChunks>(
        sceneCamera->getPosition(), sceneCamera->getViewDirection(), sceneCamera->getZoom());
    Environment* shown = scene.get();
    worldHooks().gameLayer3D = [shown] { return static_cast<Layer3D*>(shown); };
    for (int i = 0; i < warmUpFrames; ++i) {
        drawFrame(*bare->layer, nullptr);
        drawFrame(*scene, scene.get());
    }
    // Each battle frame follows a bare one, so that both meet the same load of the machine: the
    // ratio is taken between the frames of this loop.
    double battleTotal = 0.0;
    double bareTotal = 0.0;
    for (auto _ : state) {
        bareTotal += drawFrame(*bare->layer, nullptr);
        const double seconds = drawFrame(*scene, scene.get());
        state.SetIterationTime(seconds);
        battleTotal += seconds;
    }
    if (bareTotal > 0.0)
        state.counters["ratio"] = battleTotal / bareTotal;
    bare.reset();
    worldHooks().gameLayer3D = [shown] { return static_cast<Layer3D*>(shown); };
    scene->removeRenderQueuesFromPasses();
    scene.reset();
    deleteDeferredBlocks();
}

} // namespace

BENCHMARK(BM_BareTerrainChunksFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
