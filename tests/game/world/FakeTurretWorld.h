// A small world for the turret kinds' tests: a terrain with a rock floor that records the area
// force it is asked for, recording turret hooks (shots with their counts and the block that
// fired, alerts), fake units, and the ">> " line capture.
#pragma once

#include "engine/core/DelayObject.h"
#include "game/data/GameWeapon.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/TurretBlock.h"
#include "game/world/TurretHooks.h"
#include "tests/game/world/FakeTarget.h"
#include "tests/game/world/WorldTestHarness.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// A terrain that records the area force asked of it (and applies nothing).
class ForceRecordingTerrain : public RecordingTerrain {
public:
    struct Force {
        std::int32_t team;
        bool hitsTerrainBlocks;
        bool lightKnockBack;
        std::array<float, 3> point;
        float radius;
        float force;
        float damage;
        bool toCharactersOnly;
    };
    using RecordingTerrain::RecordingTerrain;
    void applyForceToArea(std::int32_t team, bool hitsTerrainBlocks, bool lightKnockBack, GameWeapon* /*weapon*/,
        float x, float y, float z, float radius, float force, float damage) override
    {
        forces.push_back({ team, hitsTerrainBlocks, lightKnockBack, { x, y, z }, radius, force, damage, false });
    }
    void applyForceToCharacters(std::int32_t team, GameWeapon* /*weapon*/, float x, float y, float z, float radius,
        float force, float damage) override
    {
        forces.push_back({ team, false, false, { x, y, z }, radius, force, damage, true });
    }
    std::vector<Force> forces;
};

class TurretWorldTest : public WorldTest {
public:
    static constexpr std::int32_t ownTeam = 1;
    static constexpr std::int32_t enemyTeam = 2;
    static constexpr std::int32_t rock = 42;

    struct Shot {
        std::int32_t blockId;
        std::int32_t count;
        std::int32_t tick;
        std::array<float, 3> to;
    };

    void SetUp() override
    {
        WorldTest::SetUp();
        shots.clear();
        alerts.clear();
        ticks = 0;
        buildBuildableCatalogue();
        seams = std::make_unique<SeamRecorder>();
        capture = std::make_unique<LockstepCapture>();
        terrain = std::make_unique<ForceRecordingTerrain>(16, 8, 16);
        for (std::int32_t x = 0; x < 16; ++x) {
            for (std::int32_t z = 0; z < 16; ++z) {
                terrain->createBlockAt(rock, x, 0, z, 0, -1);
            }
        }
        terrain->setBuildStage(Terrain::buildStageLive);
        TurretHooks& hooks = turretHooks();
        hooks.fireTurret = [this](GameWeapon*, Block* block, float, float, std::int32_t count, float, float, float,
                               float tx, float ty, float tz) {
            shots.push_back({ block != nullptr ? block->id : -1, count, ticks, { tx, ty, tz } });
        };
        hooks.showAlert = [this](const std::string& text, std::int32_t) { alerts.push_back(text); };
        worldHooks().localPlayer = [this] { return localPlayer; };
    }
    void TearDown() override
    {
        for (auto& unit : units) {
            terrain->removeCharacter(unit.get());
        }
        terrain.reset();
        units.clear();
        capture.reset();
        seams.reset();
        WorldTest::TearDown();
    }

    // A powered block of the type made by the factory at the cell.
    template <typename T = TurretBlock>
    T* place(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t facing = 0,
        std::int32_t team = ownTeam)
    {
        std::unique_ptr<Block> made = createBlock(terrain.get(), type, team, 0);
        auto* block = dynamic_cast<T*>(made.get());
        if (block == nullptr || terrain->placeBlock(block, x, y, z) == nullptr) {
            return nullptr;
        }
        made.release();
        if (BlockPower* record = block->getPower()) {
            record->setSupplied(1.0f);
        }
        block->setOrientation(facing);
        return block;
    }
    // A roof over the cell's column at the level: a pillar of rock beside it (at z + 1) from the
    // floor up, then the roof block held by the pillar's top.
    Block* roofOver(std::int32_t x, std::int32_t level, std::int32_t z)
    {
        for (std::int32_t y = 1; y <= level; ++y) {
            if (terrain->createBlockAt(rock, x, y, z + 1, 0, -1) == nullptr) {
                return nullptr;
            }
        }
        return terrain->createBlockAt(rock, x, level, z, 0, -1);
    }
    // Every acting block powered (placing a block recomputes the network, so blocks placed
    // earlier lose the supply given by hand).
    void powerAll()
    {
        for (Block* block : terrain->activeBlocks) {
            if (BlockPower* record = block->getPower()) {
                record->setSupplied(1.0f);
            }
        }
    }
    FakeTarget* unitAt(std::array<float, 3> centre, std::int32_t team = enemyTeam)
    {
        units.push_back(std::make_unique<FakeTarget>(static_cast<std::int32_t>(units.size()) + 1, team, centre));
        terrain->addCharacter(units.back().get());
        return units.back().get();
    }
    // Ticks of the default delay manager.
    void tick(std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            ++ticks;
            DelayObject::defaultManager().tick();
        }
    }
    std::vector<std::string> linesOf(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : capture->take()) {
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<LockstepCapture> capture;
    std::unique_ptr<ForceRecordingTerrain> terrain;
    std::vector<std::unique_ptr<FakeTarget>> units;
    std::vector<Shot> shots;
    std::vector<std::string> alerts;
    std::int32_t ticks = 0;
    std::int32_t localPlayer = 0;
};
