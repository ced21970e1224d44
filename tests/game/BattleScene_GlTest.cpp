// The battle scene with a fixed battle set-up - a seeded jungle of 60 x 30 x 25 with the local
// human commander's barracks and a computer commander's, through the scene's own set-up - drawn
// on llvmpipe through the graphics object's whole frame on the forward and the deferred path,
// with each shadow mode the graphics options offer: none, volumes, a shadow map and cascaded
// shadow maps. The path and the mode are chosen as the options screen chooses them ("lighting",
// "shadows_mode" and "shadowmap_cascaded", then the options applied) while the battle is shown,
// and every picture is compared with the one golden image.
#include "engine/core/RandomGenerator.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/LightVolumeGeometry.h"
#include "engine/display/SceneLights.h"
#include "engine/display/Sprite.h"
#include "engine/effects/ParticleIndexBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/OptionSet.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderPassDeferredLighting.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/BundleIndex.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/Terrain.h"
#include "game/world/TurretBlock.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldReset.h"
#include "tests/engine/display/DisplayTestFixture.h"
#include "tests/engine/display/ModelFrameSupport.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/game/hud/StartupAtlasTestRegions.h"
#include "tests/game/world/TwoCommanderBattle.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t smallMap = 0;
constexpr std::int32_t jungle = 7;
constexpr std::int32_t mapSeed = 1234;
constexpr std::uint32_t cosmeticSeed = 1234;
// The turret of the range display's picture, and how far beside the camera's point it stands.
constexpr std::int32_t turretType = 76;
constexpr std::int32_t turretOffsetCells = 3;
constexpr float cameraRise = 700.0f;
constexpr float cameraBack = 500.0f;

class BattleSceneGl : public GlGraphicsTest {
protected:
    static constexpr int width = 256;
    static constexpr int height = 192;

    std::array<int, 2> surfaceSize() const override { return { width, height }; }

    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        resetWorldState();
        resetEnvironmentHooks();
        TextureData::resetForTests();
        // The cascade split distances come from the scene's main light, as in the program; the
        // device rates high enough for the deferred path and for both kinds of shadows.
        GraphicsHostHooks hooks;
        hooks.mainLightSplits = &SceneLights::mainLightSplits;
        hooks.deviceFacts = [] {
            GraphicsDeviceFacts facts;
            facts.score = deviceMemory;
            facts.tier = deviceTier;
            facts.limitedGpu = false;
            return facts;
        };
        setGraphicsHostHooks(hooks);
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetModelSceneRegistries();
        startMaterialShaders();
        onParticleGraphicsCreated();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        SceneLights::install();
        LightVolumeGeometry::create();
        // The models, the block atlas and the start-up atlases the build generated.
        setBundlePath(KM_BINARY_DIR "/game/assets/");
        registerStartupAtlasTestRegions();
        installTestFrameCounter();
        installBattle();
    }
    void TearDown() override
    {
        if (graphics_ != nullptr) {
            dropScene();
            chooseShadows("0", false);
            graphics_->setDeferredPreferred(false);
            graphics_->useForwardRenderer();
            LightVolumeGeometry::release();
        }
        resetEnvironmentHooks();
        resetWorldState();
        IGraphics::resetDeferredRendererForTests();
        removeTestFrameCounter();
        TextureData::resetForTests();
        if (graphics_ != nullptr) {
            Sprite::releaseSharedIndexBuffer();
            onParticleGraphicsReleased();
            graphics_->flushReleases();
        }
        resetModelSceneRegistries();
        setBundlePath("/");
        resetSceneLightHooksForTests();
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        if (graphics_ != nullptr)
            endMaterialShaders();
        GlGraphicsTest::TearDown();
        setGraphicsHostHooks({});
    }

    // The match the set-up reads: a small seeded jungle, the local human commander of team 1
    // and a computer commander of team 2, each given a barracks.
    static void installBattle()
    {
        two_commander_battle::install(smallMap, jungle, mapSeed);
        environmentHooks().localTeam = [] { return two_commander_battle::humanTeam; };
    }

    // The lighting path: the default lighting level, on the deferred renderer when the device
    // prefers it, else on the forward renderer; applying the options keeps the path.
    void choosePath(bool deferred)
    {
        graphics_->setDeferredPreferred(deferred);
        graphics_->selectOptionValue("lighting", "1");
        graphics_->applyOptions();
        ASSERT_EQ(IGraphics::deferredRendererActive(), deferred);
    }
    // Chooses the shadows as the options screen does.
    void chooseShadows(const std::string& mode, bool cascaded)
    {
        graphics_->selectOptionValue("shadows_mode", mode);
        graphics_->selectOptionValue("shadowmap_cascaded", cascaded ? "1" : "0");
        graphics_->applyOptions();
    }

    // The battle scene, built and set up as the battle screen does, framed for the picture.
    void makeScene()
    {
        // Each scene is the same battle: the synchronised generator the trees grow from starts
        // afresh, and the sky's turn and the foundations' tints come from generator A, seeded,
        // so the pictures repeat.
        resetSyncedRandomForTests();
        cosmeticRandomGenerator().seed(cosmeticSeed);
        scene_ = std::make_unique<Environment>();
        scene_->setSize(static_cast<float>(width), static_cast<float>(height));
        scene_->submitRenderQueues(graphics_->mainRenderPass());
        // The deferred path leaves its picture on the screen only until the frame ends.
        graphics_->mainRenderPass()->addQueue(RenderPass::overlayBucket, &readback_);
        scene_->buildContent();
        scene_->setUpBattlefield();
    }
    void dropScene()
    {
        clearAllRenderQueues();
        graphics_->mainRenderPass()->removeQueue(&readback_);
        if (scene_ != nullptr)
            scene_->removeRenderQueuesFromPasses();
        scene_.reset();
        Object::runPendingDeletions();
        deleteDeferredBlocks();
        graphics_->flushReleases();
    }

    // One frame as the application draws it: the scene's frame, the layer, its camera in the
    // frame's list, the graphics object's frame, then the screen read back.
    std::vector<std::uint8_t> frame()
    {
        scene_->update();
        return drawWholeFrame(*scene_, *graphics_,
            [this] { return IGraphics::deferredRendererActive() ? readback_.pixels : readPixels(width, height); });
    }
    // The second frame: the first builds what the shadows need.
    std::vector<std::uint8_t> picture()
    {
        frame();
        return frame();
    }

    static constexpr std::int32_t deviceMemory = 2048;
    static constexpr std::int32_t deviceTier = 5;

    IGraphics* graphics_ = nullptr;
    std::unique_ptr<Environment> scene_;
    ReadbackQueue readback_ { width, height };
};

// Nothing of the battle casts the renderer's shadows (its characters' shadows are the terrain's
// own blob particles), so every shadow mode shows the one picture; what each mode must do is
// draw the whole battle, with its sky, terrain and the barracks, as the others do. The sky is a
// sky box, drawn after the terrain and kept behind it by the terrain's depth; the test's frames
// leave the graphics frame counter where it is, so every frame is the sky box queue's first, and
// a sequence started there would clear that depth and let the sky cover the battle.
// The deferred path draws the same picture as the forward path: on this device it is the
// single-pass path, where the sky, the sun and the other forward-drawn objects go into the
// G-buffer's lit image after the lights, over the plain G-buffer or the packed one. The
// barracks' model is lit there by its own light level's light only, as a forward draw is, and
// keeps its programs when the shadow mode turns the G-buffer from one layout to the other
// (the scene is made under the forward path's last mode, cascades, so the deferred path's
// first picture is drawn after such a turn).
TEST_P(BattleSceneGl, TheBattleSetUpDrawsAlikeOnBothPathsInEveryShadowMode)
{
    struct Mode {
        const char* name;
        const char* option;
        bool cascaded;
        std::int32_t expected;
    };
    constexpr std::int32_t volumes = RenderPassVolumetricShadows::volumetricMode;
    constexpr std::int32_t maps = RenderPassShadowMap::shadowMappingMode;
    const Mode modes[] = { { "no shadows", "0", false, 0 }, { "volumes", "1", false, volumes },
        { "shadow map", "2", false, maps }, { "cascades", "2", true, maps } };
    struct Path {
        const char* name;
        bool deferred;
        const char* ambientOcclusion;
    };
    // The deferred path without ambient occlusion draws over the plain G-buffer, and over the
    // packed one in shadow-map mode.
    const Path paths[] = { { "forward", false, "1" }, { "deferred without ambient occlusion", true, "0" } };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        graphics_->selectOptionValue("ambient_occlusion", path.ambientOcclusion);
        const bool deferred = path.deferred;
        choosePath(deferred);
        if (HasFatalFailure())
            return;
        makeScene();
        ASSERT_TRUE(scene_->battlefieldReady);
        ASSERT_NE(scene_->terrain, nullptr);
        // The six sky faces are drawn as a sky box (blended, as sprites are): after the scene,
        // tested against its depth.
        ASSERT_NE(scene_->sky, nullptr);
        for (int face = 0; face < 6; ++face) {
            const DisplayObject* shown = scene_->sky->getChildAt(face);
            ASSERT_NE(shown, nullptr) << "face " << face;
            ASSERT_NE(shown->mainRenderItem(), nullptr) << "face " << face;
            const RenderQueue* queue = shown->mainRenderItem()->state.queue;
            EXPECT_TRUE(queue == scene_->bucket(Layer3D::Bucket::skybox)
                || queue == scene_->bucket(Layer3D::Bucket::skyboxAlpha))
                << "face " << face << " in " << (queue != nullptr ? queue->name() : "no queue");
        }
        EXPECT_EQ(scene_->terrain->gridWidth(), 60);
        EXPECT_EQ(scene_->terrain->gridDepth(), 25);
        for (const Mode& mode : modes) {
            SCOPED_TRACE(mode.name);
            chooseShadows(mode.option, mode.cascaded);
            ASSERT_EQ(graphics_->shadowMode, mode.expected) << "the option gives the mode";
            ASSERT_EQ(graphics_->shadowMapCascaded, mode.cascaded);
            ASSERT_EQ(IGraphics::deferredRendererActive(), deferred) << "the path stays";
            const std::vector<std::uint8_t> shown = picture();
            ASSERT_EQ(shown.size(), static_cast<std::size_t>(width * height * 4));
            if (deferred) {
                const auto* pass = dynamic_cast<const RenderPassDeferredLighting*>(graphics_->mainRenderPass());
                ASSERT_NE(pass, nullptr);
                if (pass->singlePass()) {
                    const bool packed = std::string(path.ambientOcclusion) == "1" || mode.expected == maps;
                    EXPECT_EQ(pass->packedGBuffer(), packed) << "the G-buffer layout drawn";
                }
            }
            expectMatchesGolden("battle_set_up", width, height, shown, 3, 64);
        }
        dropScene();
    }
}

// A turret beside the local barracks with the range display its object menu shows while it is
// selected: the ring on the ground at the reach of its weapon (hidden where the ground rises
// over it), the edge around it, and the two lines and the fan of its aiming sector, the fan
// fading out by its gradient's alpha.
TEST_P(BattleSceneGl, ATurretsRangeDisplayStandsAroundItInTheBattle)
{
    choosePath(false);
    if (HasFatalFailure())
        return;
    chooseShadows("0", false);
    makeScene();
    Terrain* terrain = scene_->terrain;
    ASSERT_NE(terrain, nullptr);
    // The cell the camera looks at (the local barracks), found along its view.
    Camera* camera = scene_->getCamera();
    const Vector3 eye = camera->getPosition();
    const Vector3 view = camera->getViewDirection();
    constexpr float cell = 50.0f;
    std::int32_t seenX = -1;
    std::int32_t seenZ = -1;
    for (float t = 0.0f; t < 5000.0f && seenX < 0; t += 10.0f) {
        const float px = eye.x + view.x * t;
        const float py = eye.y + view.y * t;
        const float pz = eye.z + view.z * t;
        const auto cx = static_cast<std::int32_t>(std::floor(px / cell));
        const auto cz = static_cast<std::int32_t>(std::floor(pz / cell));
        if (terrain->isInsideBounds(cx, cz) && py < static_cast<float>(terrain->getGroundLevel(cx, cz) + 1) * cell) {
            seenX = cx;
            seenZ = cz;
        }
    }
    ASSERT_GE(seenX, 0) << "the camera looks at the ground";
    // The turret takes its weapon and looks from the catalogue of buildable objects.
    resetCurrenciesForTests();
    registerCurrency("minerals", "Minerals", "", "", 0, -1);
    registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
    buildBuildableCatalogue();
    TurretBlock* turret = nullptr;
    for (const std::array<std::int32_t, 2>& offset : { std::array<std::int32_t, 2> { turretOffsetCells, 0 },
             { -turretOffsetCells, 0 }, { 0, turretOffsetCells }, { 0, -turretOffsetCells } }) {
        const std::int32_t x = seenX + offset[0];
        const std::int32_t z = seenZ + offset[1];
        if (turret == nullptr && terrain->isInsideBounds(x, z))
            turret = dynamic_cast<TurretBlock*>(terrain->createBlockAt(turretType, x, terrain->getGroundLevel(x, z) + 1,
                z, two_commander_battle::humanTeam, 0));
    }
    ASSERT_NE(turret, nullptr) << "a turret stands beside the barracks";
    DisplayObject* display = turret->createRangeDisplay();
    ASSERT_NE(display, nullptr) << "its weapon reaches a finite distance";
    terrain->addChild(display);
    EXPECT_FLOAT_EQ(display->x, turret->centreX);
    EXPECT_FLOAT_EQ(display->z, turret->centreZ);
    // Seen from above and in front, near enough for the turret and its whole ring.
    camera->setPosition(turret->centreX, turret->centreY + cameraRise, turret->centreZ + cameraBack);
    camera->lookAt(turret->centreX, turret->centreY, turret->centreZ);
    const std::vector<std::uint8_t> shown = picture();
    expectMatchesGolden("battle_turret_range", width, height, shown, 3, 64);
    dropScene();
    releaseBuildableCatalogue();
    resetCurrenciesForTests();
}

INSTANTIATE_TEST_SUITE_P(Contexts, BattleSceneGl, testing::Values(GlVersion::Es3), glVersionName);

} // namespace
