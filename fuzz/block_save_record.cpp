// Fuzz target: stored 40-byte block records into Block::readSaveRecord of every code the
// factory makes. A record of another size is refused and changes nothing; a whole record sets
// the id (when above 0, raising the serial counter to it), the colour and hp = min(maxHp,
// stored), attaches what add-ons it can, and writing the block back gives the same id, colour
// and hit points.
#include "engine/core/Object.h"
#include "engine/resources/SerialNumbers.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <algorithm>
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

std::int32_t readInt32(const std::uint8_t* at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8
        | static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    resetWorldState();
    {
        Terrain terrain(6, 4, 6);
        for (std::int32_t code = BlockType::first; code <= BlockType::last; ++code) {
            std::unique_ptr<Block> block = createBlock(&terrain, code, 1, 0);
            if (block == nullptr) {
                continue;
            }
            const std::int32_t idBefore = block->id;
            const float hpBefore = block->hp;
            const bool read = block->readSaveRecord(data, size);
            check(read == (size == blockRecordSize));
            if (!read) {
                check(block->id == idBefore && block->hp == hpBefore);
            } else {
                const std::int32_t stored = readInt32(data + 4);
                check(block->id == (stored > 0 ? stored : idBefore));
                if (stored > 0) {
                    check(currentSerialNumber() >= stored);
                }
                check(block->hp <= block->maxHp);
                BlockRecord written {};
                block->writeSaveRecord(written);
                check(readInt32(written.data() + 4) == block->id);
                check(written[11] == block->red && written[12] == block->green && written[13] == block->blue);
                const auto points = static_cast<float>(written[16] | written[17] << 8);
                check(points == std::clamp(std::trunc(block->hp), 0.0f, 65535.0f));
            }
            block.release()->remove(false);
        }
    }
    deleteDeferredBlocks();
    resetWorldState();
    Object::runPendingDeletions();
    return 0;
}
