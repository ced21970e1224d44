// Fuzz target: ping records shown by the battle scene. Every byte pattern is some record; one
// of another kind, outside the grid or with a type that is not finite shows nothing, and a
// ping inside the grid shows one mark. Neither changes the terrain's state hash.
#include "engine/core/Object.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"
#include "game/world/WorldStateHash.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

constexpr std::size_t recordBytes = 12;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    resetWorldState();
    {
        Environment scene;
        auto made = std::make_unique<Terrain>(6, 4, 6);
        made->setBuildStage(Terrain::buildStageLive);
        scene.adoptTerrain(made.release());
        Terrain& terrain = *scene.terrain;
        const std::uint64_t hash = terrainStateHash(terrain);
        for (std::size_t at = 0; at + recordBytes <= size; at += recordBytes) {
            PingRecord record;
            record.kind = data[at];
            record.x = data[at + 1];
            record.y = data[at + 2];
            record.z = data[at + 3];
            std::memcpy(&record.faceCode, data + at + 4, sizeof record.faceCode);
            std::memcpy(&record.parameter, data + at + 8, sizeof record.parameter);
            const int before = terrain.getNumChildren();
            scene.showPing(record);
            const bool shows = record.kind == PingRecord::pingKind && std::isfinite(record.parameter)
                && terrain.isCellInside(record.x, record.y, record.z);
            check(terrain.getNumChildren() == before + (shows ? 1 : 0));
        }
        check(terrainStateHash(terrain) == hash);
    }
    Object::runPendingDeletions();
    resetWorldState();
    return 0;
}
