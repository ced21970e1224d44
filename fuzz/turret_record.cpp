// Fuzz target: stored 40-byte records read by every turret kind, then action records of the
// turret orders (target, reload, trigger, use) with fuzzed fields. A record of another size is
// refused and changes nothing; a whole record gives a facing of 0-5 (the stored one, or 1 for
// any other value) and the stored ammunition, and writing it back gives the same ammunition
// bytes. An order the turret refuses leaves the world's state hash as it was.
#include "engine/core/Object.h"
#include "game/data/BuildableCatalogue.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/TargetLightBlock.h"
#include "game/world/Terrain.h"
#include "game/world/TurretBlock.h"
#include "game/world/WorldReset.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeTarget.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

constexpr std::int32_t turretCodes[]
    = { 22, 76, 77, 78, 79, 80, 81, 85, 92, 93, 94, 95, 116, 117, 118, 127, 128, 129, 130, 131, 135, 136, 137, 140,
          141 };
constexpr std::int32_t orderTypes[] = { 23, 24, 34, 41 };

// The next byte of the input, or 0 past its end.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    float nextFloat()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            bits |= static_cast<std::uint32_t>(next()) << (8 * i);
        }
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The catalogue (the turrets' weapons) is built once; the world is reset for every input.
    static const bool catalogueBuilt = [] {
        buildBuildableCatalogue();
        return true;
    }();
    (void)catalogueBuilt;
    resetWorldState();
    Reader in { data, size };
    const std::int32_t code = turretCodes[in.next() % (sizeof turretCodes / sizeof turretCodes[0])];
    const std::size_t recordBytes = in.next() % 2 == 0 ? TurretBlock::recordSize : in.next() % 64;
    std::vector<std::uint8_t> record(recordBytes);
    for (std::uint8_t& byte : record) {
        byte = in.next();
    }
    {
        Terrain terrain(8, 3, 8);
        terrain.setBuildStage(Terrain::buildStageLive);
        std::unique_ptr<Block> made = createBlock(&terrain, code, 1, 0);
        auto* turret = dynamic_cast<TurretBlock*>(made.get());
        check(turret != nullptr);
        if (terrain.placeBlock(turret, 3, 0, 3) == nullptr) {
            resetWorldState();
            Object::runPendingDeletions();
            return 0;
        }
        made.release();
        const std::uint8_t facingBefore = turret->facing;
        const std::int32_t ammoBefore = turret->ammoLeft;
        const bool read = turret->readSaveRecord(record.data(), record.size());
        check(read == (record.size() == TurretBlock::recordSize));
        check(turret->facing < TurretBlock::facingCount);
        if (!read) {
            check(turret->facing == facingBefore && turret->ammoLeft == ammoBefore);
        } else if (auto* light = dynamic_cast<TargetLightBlock*>(turret)) {
            // A light keeps no ammunition; a place light's stored cell is taken only inside the
            // grid, and then written back as it was.
            check(light->ammoLeft == 0);
            std::array<std::uint8_t, TurretBlock::recordSize> written {};
            light->writeSaveRecord(written);
            if (light->typeCode != TargetLightBlock::placeLightType) {
                check(light->lightTarget[0] < 0.0f);
            } else if (light->lightTarget[0] >= 0.0f) {
                check(std::memcmp(written.data() + 34, record.data() + 34, 6) == 0);
            } else {
                check(written[34] == 0xFF && written[35] == 0xFF);
            }
        } else {
            const auto storedAmmo = static_cast<std::int16_t>(record[34] | (record[35] << 8));
            check(turret->ammoLeft == storedAmmo);
            std::array<std::uint8_t, TurretBlock::recordSize> written {};
            turret->writeSaveRecord(written);
            check(written[34] == record[34] && written[35] == record[35]);
        }

        FakeTarget friendly(1, 1, { 175.0f, 37.5f, 225.0f });
        FakeTarget enemy(2, 2, { 325.0f, 37.5f, 175.0f });
        FakeTarget neutral(3, 0, { 100.0f, 37.5f, 100.0f });
        terrain.addCharacter(&friendly);
        terrain.addCharacter(&enemy);
        terrain.addCharacter(&neutral);
        FakeTarget* units[] = { &friendly, &enemy, &neutral, nullptr };
        for (int order = 0; order < 6 && in.at < in.size; ++order) {
            BlockAction action;
            action.type = orderTypes[in.next() % 4];
            action.actingPlayer = static_cast<std::int8_t>(in.next());
            action.spare = static_cast<std::int32_t>(in.next()) | (static_cast<std::int32_t>(in.next()) << 16);
            FakeTarget* unit = units[in.next() % 4];
            if (unit != nullptr) {
                unit->centre = { in.nextFloat(), in.nextFloat(), in.nextFloat() };
            }
            const std::uint64_t before = terrainStateHash(terrain);
            ITerrainCharacter* forcedBefore = turret->getForcedTarget();
            const std::uint8_t target = in.next() % 3;
            const bool onUnit = target == 0;
            bool handled = false;
            if (target == 2) {
                // An order aimed at a face of a block of the terrain (the lights take them).
                Block* aimed = terrain.blockAt(in.next() % 8, 0, in.next() % 8);
                BlockFace* face = aimed != nullptr ? aimed->getFace(in.next() % FaceIndex::count) : nullptr;
                handled = turret->performActionOnFace(action, face);
            } else {
                handled = onUnit ? turret->performActionOnUnit(action, unit) : turret->performAction(action);
            }
            if (!handled) {
                check(terrainStateHash(terrain) == before);
                check(turret->getForcedTarget() == forcedBefore);
            }
            if (onUnit && handled && (unit == nullptr || unit->team == 0 || unit->team == turret->team)) {
                check(turret->getForcedTarget() == forcedBefore);
            }
            turret->update();
        }
        terrain.removeCharacter(&friendly);
        terrain.removeCharacter(&enemy);
        terrain.removeCharacter(&neutral);
        turret->setForcedTarget(nullptr);
        turret->setTargetUnit(nullptr);
    }
    resetWorldState();
    Object::runPendingDeletions();
    return 0;
}
