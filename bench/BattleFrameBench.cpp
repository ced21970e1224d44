// One drawn battle frame on llvmpipe: the battle scene set up on a 100 x 30 x 25 jungle (map
// type 7, seed 1234) for two commanders with their barracks - the scene's frame (camera, chunk
// culling, shadows, listener), its sky, sun, sun cube and shared effects, the barracks' models
// and the terrain's chunks - against the same terrain's chunks alone in a bare `Layer3D` seen
// by the same camera. Both draw 512 x 384 on the forward path and wait for the GPU.
//
// Target: BM_BattleFrame within 1.3x of BM_BareTerrainChunksFrame; the counter "ratio" of the
// battle frame reports the measured factor. Measured 1.42x (8.5 ms against 6.0 ms a frame),
// on a machine under load from other builds and tests: the target is not met yet.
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

double& bareSeconds()
{
    static double seconds = 0.0;
    return seconds;
}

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

double timeFrames(benchmark::State& state, Layer3D& layer, Environment* scene)
{
    for (int i = 0; i < warmUpFrames; ++i)
        drawFrame(layer, scene);
    double total = 0.0;
    for (auto _ : state) {
        const double seconds = drawFrame(layer, scene);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    return total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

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
    auto layer = std::make_unique<Layer3D>();
    layer->submitRenderQueues(getGraphics()->mainRenderPass());
    layer->setSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    Layer3D* shown = layer.get();
    worldHooks().gameLayer3D = [shown] { return shown; };
    auto* terrain = new Terrain(0, 0, 0);
    layer->addChild(terrain);
    terrain->createGrid(width, height, depth);
    terrain->generate(jungle, seed);
    Camera* camera = layer->getCamera();
    camera->setPosition(eye.x, eye.y, eye.z);
    camera->setDirection(view.x, view.y, view.z);
    camera->setZoom(zoom);
    terrain->cullChunks(camera);
    bareSeconds() = timeFrames(state, *layer, nullptr);
    layer->removeRenderQueuesFromPasses();
    layer.reset();
    deleteDeferredBlocks();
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
    const double perFrame = timeFrames(state, *scene, scene.get());
    if (perFrame > 0.0 && bareSeconds() > 0.0)
        state.counters["ratio"] = perFrame / bareSeconds();
    scene->removeRenderQueuesFromPasses();
    scene.reset();
    deleteDeferredBlocks();
}

} // namespace

// The bare frame runs first: the battle frame's ratio is taken against it.
BENCHMARK(BM_BareTerrainChunksFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
