// Fuzz target: action records from peers - a type byte, a player byte and five floats (NaN,
// huge, negative) - into Block::performAction of a placed block of every code the factory
// makes. Nothing crashes; hit points stay finite and within the maximum; paint leaves
// exactly the clamped colour.
#include "engine/core/Object.h"
#include "game/data/GameCurrency.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

constexpr std::size_t recordBytes = 2 + 5 * sizeof(float);

std::uint8_t expectedChannel(float value)
{
    return std::isnan(value) ? 0 : static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < recordBytes) {
        return 0;
    }
    resetWorldState();
    registerCurrency("minerals", "Minerals", "", "", 0, -1);
    BlockAction action;
    action.type = data[0];
    action.actingPlayer = static_cast<std::int8_t>(data[1]);
    std::memcpy(action.parameters.data(), data + 2, 5 * sizeof(float));
    {
        Terrain terrain(5, 4, 5);
        for (std::int32_t x = 0; x < 5; ++x) {
            for (std::int32_t z = 0; z < 5; ++z) {
                terrain.createBlockAt(42, x, 0, z, 0, -1);
            }
        }
        terrain.setBuildStage(Terrain::buildStageLive);
        for (std::int32_t code = BlockType::first; code <= BlockType::last; ++code) {
            Block* block = terrain.createBlockAt(code, 2, 1, 2, 1, 0);
            if (block == nullptr) {
                deleteDeferredBlocks();
                continue;
            }
            block->hp = std::max(0.0f, block->maxHp - 5.5f);
            const bool handled = block->performAction(action);
            check(std::isfinite(block->hp) && block->hp <= block->maxHp);
            if (handled && action.type == BlockActionType::paint && !block->isRemoved()) {
                check(block->red == expectedChannel(action.parameters[0]));
                check(block->green == expectedChannel(action.parameters[1]));
                check(block->blue == expectedChannel(action.parameters[2]));
            }
            terrain.removeBlockAt(2, 1, 2);
            deleteDeferredBlocks();
        }
    }
    deleteDeferredBlocks();
    resetCurrenciesForTests();
    resetWorldState();
    Object::runPendingDeletions();
    return 0;
}
