// Fakes of the acting-block tests: a consumer that needs power and records what its stack
// tells it, and the per-turn steps of the acting blocks and lights that the terrain's own
// update runs in the game.
#pragma once

#include "game/world/ActiveBlock.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// An acting block that needs one unit of power (or none), counting its triggers and keeping the
// last place its stack gave it.
class FakeConsumer : public ActiveBlock {
public:
    static constexpr std::int32_t typeCode = 76;

    FakeConsumer(Terrain* owner, bool needsPower, std::int32_t code = typeCode)
        : ActiveBlock(owner, code)
    {
        kind = BlockKind::turret;
        lightPasses = 1;
        if (needsPower) {
            power = std::make_unique<BlockPower>(this, 1.0f, 0.0f);
        }
    }
    void applyStackBonus(std::int32_t index, std::int32_t count, std::int32_t indexOfType, std::int32_t countOfType) override
    {
        place = { index, count, indexOfType, countOfType };
        ++stackUpdates;
    }
    void trigger() override
    {
        ActiveBlock::trigger();
        ++triggersSeen;
    }
    std::array<std::int32_t, 4> place { -1, -1, -1, -1 };
    std::int32_t stackUpdates = 0;
    std::int32_t triggersSeen = 0;
};

// Places a consumer of the team and race at the cell; the placed block, or null (then deleted).
inline FakeConsumer* placeConsumer(Terrain& terrain, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t team,
    std::int32_t race, bool needsPower = true, std::int32_t code = FakeConsumer::typeCode)
{
    auto made = std::make_unique<FakeConsumer>(&terrain, needsPower, code);
    made->team = static_cast<std::uint8_t>(team);
    made->race = static_cast<std::uint8_t>(race);
    FakeConsumer* block = made.get();
    if (terrain.placeBlock(block, x, y, z) == nullptr) {
        return nullptr;
    }
    made.release();
    return block;
}

// Makes a block of the factory for the team, player and race and places it; null when refused.
inline Block* placeOfType(Terrain& terrain, std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t z,
    std::int32_t team, std::int32_t race, std::int32_t player = -1)
{
    std::unique_ptr<Block> made = createBlock(&terrain, code, team, player);
    if (made == nullptr) {
        return nullptr;
    }
    made->race = static_cast<std::uint8_t>(race);
    Block* block = made.get();
    if (terrain.placeBlock(block, x, y, z) == nullptr) {
        block->remove(true);
        made.release();
        return nullptr;
    }
    made.release();
    return block;
}

// The acting blocks' and lights' steps of one turn, in the update's order: every acting block
// (a copy of the list, skipping blocks removed meanwhile), the lights marked for spreading,
// then the cells that took new light.
inline void runActingTurn(Terrain& terrain)
{
    const std::vector<Block*> acting = terrain.activeBlocks;
    for (Block* block : acting) {
        if (block->removed == 0) {
            block->update();
        }
    }
    const std::vector<TerrainLight*> lights = terrain.terrainLights;
    for (TerrainLight* light : lights) {
        if (light->needsRespread != 0) {
            terrain.spreadLight(light, static_cast<std::int32_t>(light->cell[0]), static_cast<std::int32_t>(light->cell[1]),
                static_cast<std::int32_t>(light->cell[2]), true);
        }
    }
    for (const std::array<std::int32_t, 3>& cell : terrain.dirtyLightCells) {
        terrain.applyCellLight(cell[0], cell[1], cell[2]);
    }
    terrain.dirtyLightCells.clear();
}
