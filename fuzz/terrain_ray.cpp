// Fuzz target: Terrain::castRay with fuzzed ends, step and filters over a terrain built from
// fuzzed column heights. Every march ends; a struck face belongs to a block in its cell of the
// grid, and its hit point is finite.
#include "fuzz/FuzzTerrainSupport.h"
#include "game/world/BlockFace.h"
#include "game/world/WorldReset.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::int32_t maxSide = 12;
constexpr std::int32_t maxHeight = 6;
constexpr std::size_t rayBytes = 29;
// A positive step below this walks the grid in more steps than a fuzz run can wait for.
constexpr float slowestStep = 0.5f;

float readFloat(const std::uint8_t* p)
{
    float value = 0.0f;
    std::memcpy(&value, p, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fuzzterrain;
    resetWorldState();
    {
        std::size_t used = 0;
        std::unique_ptr<Terrain> terrain = buildTerrain(data, size, maxSide, maxHeight, used);
        for (std::size_t at = used; at + rayBytes <= size; at += rayBytes) {
            const std::uint8_t* r = data + at;
            const std::array<float, 3> from { readFloat(r + 1), readFloat(r + 5), readFloat(r + 9) };
            const std::array<float, 3> to { readFloat(r + 13), readFloat(r + 17), readFloat(r + 21) };
            float step = readFloat(r + 25);
            if (step > 0.0f && step < slowestStep) {
                step = slowestStep;
            }
            std::array<float, 3> hit { 0.0f, 0.0f, 0.0f };
            const BlockFace* face = terrain->castRay(
                hit, (r[0] & 1) != 0, (r[0] & 2) != 0, (r[0] & 4) != 0, (r[0] & 8) != 0, from, to, step);
            if (face != nullptr) {
                const Block* block = face->block;
                check(block != nullptr);
                check(terrain->blockAt(block->gridX, block->gridY, block->gridZ) == block);
                check(std::isfinite(hit[0]) && std::isfinite(hit[1]) && std::isfinite(hit[2]));
            }
            terrain->isSegmentBlocked((r[0] & 16) != 0, (r[0] & 32) != 0, (r[0] & 64) != 0, from, to,
                static_cast<float>(r[0] >> 7));
        }
    }
    resetWorldState();
    return 0;
}
