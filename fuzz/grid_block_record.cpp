// Fuzz target: stored 40-byte records read by a grid block. A record of another size is refused
// and changes nothing; a whole record sets the stock from its signed 16-bit value at offset 32,
// producing exactly when the stock is above 0, and writing the block back gives the same two
// bytes. A mine on a live terrain that read the record and is then removed leaves a deposit
// holding its stock when it produced, and nothing when it did not.
#include "engine/core/Object.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainResourceBlock.h"
#include "game/world/WorldReset.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

constexpr std::int32_t mineCodes[] = { 27, 75, 90, 91, 100, 114, 126 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    resetWorldState();
    const std::int32_t code = mineCodes[size % (sizeof mineCodes / sizeof mineCodes[0])];
    {
        PowerGridBlock block(nullptr, code);
        const float stockBefore = block.stock;
        const bool read = block.readSaveRecord(data, size);
        check(read == (size == blockRecordSize));
        if (!read) {
            check(block.stock == stockBefore && !block.isProducing());
        } else {
            const auto stored = static_cast<std::int16_t>(data[32] | (data[33] << 8));
            check(block.stock == static_cast<float>(stored));
            check(block.isProducing() == (stored > 0));
            BlockRecord written {};
            block.writeSaveRecord(written);
            check(written[32] == data[32] && written[33] == data[33]);
        }
    }
    if (size == blockRecordSize) {
        Terrain terrain(4, 3, 4);
        for (std::int32_t x = 0; x < 4; ++x) {
            for (std::int32_t z = 0; z < 4; ++z) {
                terrain.createBlockAt(42, x, 0, z, 0, -1);
            }
        }
        terrain.setBuildStage(Terrain::buildStageLive);
        std::unique_ptr<Block> made = createBlock(&terrain, PowerGridBlock::humanGeneratorType, 1, 2);
        auto* mine = static_cast<PowerGridBlock*>(made.get());
        if (terrain.placeBlock(mine, 1, 0, 1) != nullptr) {
            made.release();
            check(mine->readSaveRecord(data, size));
            const bool producing = mine->isProducing();
            const auto left = static_cast<std::int32_t>(mine->stock);
            mine->removeFromTerrain();
            const Block* there = terrain.blockAt(1, 0, 1);
            if (producing) {
                check(there != nullptr && there->typeCode == BlockType::rareMineralDeposit);
                check(static_cast<const TerrainResourceBlock*>(there)->getAmount() == left);
            } else {
                check(there == nullptr);
            }
        }
    }
    resetWorldState();
    Object::runPendingDeletions();
    return 0;
}
