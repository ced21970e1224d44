// The world's test harness: a headless 3-D layer and camera that never draw, fake characters,
// a HUD recorder, recording fakes of the world's hooks, the ">> " line capture, an effect
// recorder, a terrain that records the world-dynamics steps it is asked for, and one reset of
// every process-wide piece of state the world touches.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/effects/Effect.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/Levelable.h"
#include "game/data/LockstepLog.h"
#include "game/world/Block.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldReset.h"
#include "tests/engine/display/DisplayTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A 3-D layer that prepares and submits nothing: the world's presentation code finds a layer
// and a camera, and nothing is ever drawn.
class HeadlessLayer3D : public Layer3D {
public:
    HeadlessLayer3D()
    {
        Camera* camera = getCamera();
        camera->setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
    }
    void renderLayer() override { }
    void submitRenderQueues(RenderPass* /*pass*/) override { }
    // Puts the camera at `eye` looking at `target`.
    void aim(const std::array<float, 3>& eye, const std::array<float, 3>& target)
    {
        Camera* camera = getCamera();
        camera->setPosition(eye[0], eye[1], eye[2]);
        camera->lookAt(target[0], target[1], target[2]);
        camera->update();
    }
};

// A character standing in the terrain, with a level mixin for the experience it gains.
class FakeCharacter : public Levelable<Object>, public ITerrainCharacter {
public:
    explicit FakeCharacter(std::int32_t unitId, std::int32_t team = 1)
        : unitId(unitId)
        , team(team)
    {
    }
    std::int32_t characterId() const override { return unitId; }
    std::int32_t characterTeam() const override { return team; }
    std::array<float, 3> getAttachedBlockCoords() const override { return attachedCell; }
    std::int32_t getAttachedFaceIndex() const override { return attachedFace; }
    std::int32_t movementMode() const override { return mode; }
    bool ignoresStrength() const override { return ignoresFaceStrength; }
    bool isImmovable() const override { return immovable; }
    ILevelable* levelable() override { return this; }
    void clearTerrain() override { terrainCleared = true; }
    void destroyWithTerrain() override { destroyedWithTerrain = true; }

    std::int32_t unitId;
    std::int32_t team;
    std::array<float, 3> attachedCell { -1.0f, -1.0f, -1.0f };
    std::int32_t attachedFace = -1;
    std::int32_t mode = ITerrainCharacter::MOVE_ORDINARY;
    bool ignoresFaceStrength = false;
    bool immovable = false;
    bool terrainCleared = false;
    bool destroyedWithTerrain = false;
};

// What the HUD hears of the terrain: one line per block event, "7283 id x y z".
class HudRecorder : public ReferenceObject {
public:
    explicit HudRecorder(Terrain& terrain)
    {
        terrain.addEventListener(TerrainEvent::blockPlaced, Functor(this, &HudRecorder::hear));
        terrain.addEventListener(TerrainEvent::blockRemoved, Functor(this, &HudRecorder::hear));
    }
    void hear(Event* event)
    {
        auto* data = static_cast<DataEvent*>(event);
        lines.push_back(formatString(
            "%d %d %d %d %d", event->type, data->ints["blockId"], data->ints["x"], data->ints["y"], data->ints["z"]));
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
    std::vector<std::string> lines;
};

// The ">> " lines of the world, captured while it lives.
class LockstepCapture {
public:
    LockstepCapture()
    {
        setLockstepLogWriter([this](const std::string& line) { lines.push_back(line); });
    }
    ~LockstepCapture() { setLockstepLogWriter(nullptr); }
    LockstepCapture(const LockstepCapture&) = delete;
    LockstepCapture& operator=(const LockstepCapture&) = delete;
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
    std::vector<std::string> lines;
};

// Recording fakes of the world's hooks into the layers above it.
class SeamRecorder {
public:
    SeamRecorder()
    {
        WorldHooks& hooks = worldHooks();
        hooks.getExecutingTurn = [this] { return turn; };
        hooks.getChecksum = [this] { return checksum; };
        hooks.addToChecksum = [this](std::int32_t value) { checksum += value; };
        hooks.gameType = [this] { return gameType; };
        hooks.isGameScreenShown = [this] { return gameScreenShown; };
        hooks.fireScenarioTrigger = [this](std::int32_t kind, float value, float, float) {
            triggers.push_back({ kind, value });
        };
        hooks.countBlockDestroyed = [this](std::int32_t player) {
            if (commanders.count(player) == 0) {
                return false;
            }
            ++blocksDestroyed[player];
            return true;
        };
        hooks.countBlockLost = [this](std::int32_t player) { ++blocksLost[player]; };
        hooks.spawnParticle = [this](std::int32_t kind, std::int32_t r, std::int32_t g, std::int32_t b, float size,
                                  float x, float y, float z) {
            effects.push_back(formatString("particle %d (%d %d %d) %.0f at %.0f %.0f %.0f", kind, r, g, b,
                static_cast<double>(size), static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)));
        };
        hooks.spawnBurst = [this](std::int32_t kind, std::int32_t count, std::int32_t r, std::int32_t g, std::int32_t b,
                               float size, float x, float y, float z, float spread) {
            effects.push_back(formatString("burst %d x%d (%d %d %d) %.0f at %.0f %.0f %.0f spread %.0f", kind, count, r,
                g, b, static_cast<double>(size), static_cast<double>(x), static_cast<double>(y), static_cast<double>(z),
                static_cast<double>(spread)));
        };
    }
    ~SeamRecorder() { resetWorldHooks(); }
    SeamRecorder(const SeamRecorder&) = delete;
    SeamRecorder& operator=(const SeamRecorder&) = delete;

    // Points the 3-D layer hook at a layer.
    void useLayer(Layer3D* layer)
    {
        worldHooks().gameLayer3D = [layer] { return layer; };
    }

    std::int32_t turn = 0;
    std::int32_t checksum = 0;
    std::int32_t gameType = GAME_TYPE_CAMPAIGN;
    bool gameScreenShown = false;
    std::set<std::int32_t> commanders;
    std::map<std::int32_t, int> blocksDestroyed;
    std::map<std::int32_t, int> blocksLost;
    std::vector<std::pair<std::int32_t, float>> triggers;
    std::vector<std::string> effects;
};

// A terrain that records the world-dynamics steps it is asked for and the icons it shows.
class RecordingTerrain : public Terrain {
public:
    RecordingTerrain(std::int32_t w, std::int32_t h, std::int32_t d)
        : Terrain(w, h, d)
    {
    }
    void updateFacesAround(std::int32_t x, std::int32_t y, std::int32_t z) override
    {
        steps.push_back(formatString("faces %d %d %d", x, y, z));
    }
    void updateColumnShade(std::int32_t x, std::int32_t z, Block* block) override
    {
        steps.push_back(formatString("shade %d %d %s", x, z, block != nullptr ? "block" : "none"));
    }
    void markLightsNear(std::int32_t x, std::int32_t y, std::int32_t z) override
    {
        steps.push_back(formatString("lights %d %d %d", x, y, z));
    }
    void flowLiquid(std::int32_t x, std::int32_t y, std::int32_t z) override
    {
        steps.push_back(formatString("flow %d %d %d", x, y, z));
    }
    DisplayObject* showIcon(Block* block, std::int32_t iconType) override
    {
        steps.push_back(formatString("icon %d for %d", iconType, block->id));
        if (!giveIcons) {
            return nullptr;
        }
        auto* icon = new DisplayObject();
        getIconSystem()->addChild(icon);
        return icon;
    }
    void hideIcon(Block* block, std::int32_t iconType) override
    {
        steps.push_back(formatString("hide icon %d for %d", iconType, block->id));
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(steps);
        return out;
    }
    std::vector<std::string> steps;
    bool giveIcons = false;
};

// Empties every process-wide table the world and its tests touch.
inline void resetWorldForTests()
{
    resetWorldState();
    DisplayTest::resetAll();
    AnimatorObject::resetForTests();
    Object::runPendingDeletions();
    setLockstepLogWriter(nullptr);
    setLowDetailEffects(false);
    clearBuiltCounts();
    releaseBuildableCatalogue();
    resetFrameRateForTests();
    cosmeticRandomGenerator().seed(1234);
}

class WorldTest : public ::testing::Test {
public:
    void SetUp() override { resetWorldForTests(); }
    void TearDown() override { resetWorldForTests(); }

    // A live terrain of the size with no blocks.
    static std::unique_ptr<RecordingTerrain> liveTerrain(std::int32_t w, std::int32_t h, std::int32_t d)
    {
        auto terrain = std::make_unique<RecordingTerrain>(w, h, d);
        terrain->setBuildStage(Terrain::buildStageLive);
        return terrain;
    }
    // Fills the floor (y = 0) with rock (or the given ground) while building, then makes the
    // terrain live.
    static std::unique_ptr<RecordingTerrain> floorTerrain(
        std::int32_t w, std::int32_t h, std::int32_t d, std::int32_t ground = 42)
    {
        auto terrain = std::make_unique<RecordingTerrain>(w, h, d);
        for (std::int32_t x = 0; x < w; ++x) {
            for (std::int32_t z = 0; z < d; ++z) {
                terrain->createBlockAt(ground, x, 0, z, 0, -1);
            }
        }
        terrain->setBuildStage(Terrain::buildStageLive);
        terrain->take();
        return terrain;
    }
};
