// Fuzz target: the object menu over a block restored from a stored 40-byte record of every code
// the factory makes. The record (cut or zero-padded to 40 bytes) is read into a block standing
// in the terrain, owned by the local player; the menu takes the block and refreshes with a
// rebuild. Counts, growth and amounts from the record never crash the menu, never read outside
// its texts, and give a bounded description.
#include "engine/core/Object.h"
#include "engine/text/TextField.h"
#include "game/flow/GameState.h"
#include "game/hud/GameObjectMenuWindow.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// No description comes near this: a name, hit points and one line.
constexpr std::size_t descriptionLimit = 4096;
constexpr std::int32_t cellX = 2;
constexpr std::int32_t cellY = 1;
constexpr std::int32_t cellZ = 2;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    resetWorldState();
    resetGameStateForTests();
    BlockRecord record {};
    std::copy(data, data + std::min(size, record.size()), record.begin());
    {
        Terrain terrain(6, 4, 6);
        terrain.setBuildStage(Terrain::buildStageLive);
        auto menu = std::make_unique<GameObjectMenuWindow>();
        menu->setTerrain(&terrain);
        for (std::int32_t code = BlockType::first; code <= BlockType::last; ++code) {
            std::unique_ptr<Block> made = createBlock(&terrain, code, record[BlockRecordOffset::team],
                static_cast<std::int8_t>(record[BlockRecordOffset::player]));
            if (made == nullptr) {
                continue;
            }
            Block* block = terrain.replaceCellWithBlock(made.get(), cellX, cellY, cellZ);
            if (block == nullptr) {
                continue;
            }
            made.release();
            block->readSaveRecord(record.data(), record.size());
            gameState().localPlayerNumber = block->player;
            menu->setBlock(block);
            menu->refresh(true);
            check(menu->description->getText().size() < descriptionLimit);
            check(menu->blockDescription(*block).size() < descriptionLimit);
            menu->setBlock(nullptr);
            terrain.removeBlock(block);
            deleteDeferredBlocks();
        }
        menu.reset();
    }
    deleteDeferredBlocks();
    resetWorldState();
    resetGameStateForTests();
    Object::runPendingDeletions();
    return 0;
}
