// SquadBattle: a seeded battle of two sides for the unit AI and the squads, without the test
// framework (the determinism test and the squad-order fuzz target both run it): a floor with
// an enemy wall, a tower and damaged own blocks, two commanders, per side two squads of three
// armed units sent by Move and Defend orders, and single units in several AI modes. Its hash
// covers the characters, the terrain, the paths, the squads and the AI.
#pragma once

#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/GameWeapon.h"
#include "game/data/LockstepLog.h"
#include "game/units/CharacterStateFields.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CommanderWorld.h"
#include "game/units/NPCAI.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"
#include "game/units/SquadStateFields.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"
#include "game/world/WorldReset.h"
#include "game/world/WorldStateHash.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace squadbattle {

inline constexpr std::int32_t ROCK_TYPE = 42;
inline constexpr std::int32_t WALL_TYPE = 54;
inline constexpr std::int32_t WIDTH = 16;
inline constexpr std::int32_t HEIGHT = 5;
inline constexpr std::int32_t DEPTH = 10;
inline constexpr std::int32_t SQUAD_SIZE = 3;
// Every unit thinks once in this many turns, each unit on its own turn of the cycle.
inline constexpr int THINK_PERIOD = 10;

// Feeds a state hasher from the writer calls of the state fields.
class BattleHashWriter {
public:
    void beginObject(std::int32_t kind, std::int32_t id)
    {
        hasher.addInt(kind);
        hasher.addInt(id);
    }
    void writeInt32(const char* /*name*/, std::int32_t value) { hasher.addInt(value); }
    void writeFloat(const char* /*name*/, float value) { hasher.addFloat(value); }
    void writeBool(const char* /*name*/, bool value) { hasher.addByte(value ? 1 : 0); }
    void writeUint64(const char* /*name*/, std::uint64_t value)
    {
        hasher.addInt(static_cast<std::int32_t>(value));
        hasher.addInt(static_cast<std::int32_t>(value >> 32));
    }
    StateHasher hasher;
};

class Battle {
public:
    explicit Battle(std::uint32_t seed)
    {
        resetAll(seed);
        CharacterWorld& world = characterWorld();
        world.gamePhase = [] { return TerrainCharacter::phasePlaying; };
        world.playSubState = [] { return TerrainCharacter::attacksRunning; };
        world.findCommander = [this](std::int32_t player) -> PlayerCommander* {
            const auto found = commanders.find(player);
            return found == commanders.end() ? nullptr : found->second.get();
        };
        commanders[1] = std::make_unique<PlayerCommander>(1, 1);
        commanders[2] = std::make_unique<PlayerCommander>(2, 1);
        setLockstepLogWriter([this](const std::string& line) { lines.push_back(line); });
        build();
    }
    ~Battle()
    {
        terrain.reset();
        Object::runPendingDeletions();
        commanders.clear();
        resetAll(0);
        setLockstepLogWriter(nullptr);
    }
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    static void resetAll(std::uint32_t seed)
    {
        resetWorldState();
        resetCharacterWorldForTests();
        resetCommanderWorldForTests();
        resetFrameRateForTests();
        resetSerialNumbers();
        resetSyncedRandomForTests();
        setSyncedRandomSeed(seed);
        Object::runPendingDeletions();
    }

    // One turn: the units whose turn of the cycle it is think (in id order), then the terrain
    // runs and the deferred deletions go.
    void turn()
    {
        for (const TerrainCharacter* c : charactersInIdOrder(*terrain)) {
            auto* npc = const_cast<TerrainNPC*>(c->asNPC());
            if (npc != nullptr && (turnNumber + npc->unitId) % THINK_PERIOD == 0) {
                npc->refreshAi();
            }
        }
        terrain->update();
        Object::runPendingDeletions();
        ++turnNumber;
    }

    std::uint64_t hash() const
    {
        BattleHashWriter writer;
        writeCharacterDigests(writer, *terrain);
        writeSquadAndAiFields(writer, terrain.get());
        addTerrainToStateHash(*terrain, writer.hasher);
        addPathsToStateHash(writer.hasher);
        return writer.hasher.value();
    }

    // Whether every character's position, hit points and destination are finite.
    bool allFinite() const
    {
        for (const TerrainCharacter* c : charactersInIdOrder(*terrain)) {
            const std::array<float, 3> p = c->getCharacterPosition();
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) || !std::isfinite(c->hp)) {
                return false;
            }
            if (const TerrainNPC* npc = c->asNPC()) {
                for (const float v : npc->destinationCell) {
                    if (!std::isfinite(v)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    std::vector<std::string> takeLines()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }

    std::unique_ptr<Terrain> terrain;
    std::map<std::int32_t, std::unique_ptr<PlayerCommander>> commanders;
    // The squads made, in creation order, by id (they end themselves when empty).
    std::vector<std::int32_t> squadIds;
    std::vector<std::int32_t> unitIds;
    std::vector<std::string> lines;
    int turnNumber = 0;

private:
    void build()
    {
        terrain = std::make_unique<Terrain>(WIDTH, HEIGHT, DEPTH);
        for (std::int32_t x = 0; x < WIDTH; ++x) {
            for (std::int32_t z = 0; z < DEPTH; ++z) {
                terrain->createBlockAt(ROCK_TYPE, x, 0, z, 0, -1);
            }
        }
        for (std::int32_t y = 1; y <= 3; ++y) {
            terrain->createBlockAt(ROCK_TYPE, 7, y, 1, 0, -1);
        }
        terrain->setBuildStage(Terrain::buildStageLive);
        // An enemy wall for team 1 to break, and two damaged blocks of team 1's own.
        for (std::int32_t z = 3; z < 7; ++z) {
            terrain->createBlockAt(WALL_TYPE, 11, 1, z, 2, 2);
        }
        for (const std::int32_t x : { 2, 4 }) {
            if (Block* own = terrain->createBlockAt(WALL_TYPE, x, 1, 8, 1, 1)) {
                own->hp = own->maxHp * 0.5f;
            }
        }
        for (std::int32_t x = 0; x < WIDTH; ++x) {
            for (std::int32_t y = 0; y < HEIGHT; ++y) {
                for (std::int32_t z = 0; z < DEPTH; ++z) {
                    terrain->updateFacesAround(x, y, z);
                }
            }
        }
        buildPathReservationGrid(terrain.get());

        // Per side two squads: one moved toward the enemy, one defending a cell ahead.
        for (const std::int32_t team : { 1, 2 }) {
            const std::int32_t home = team == 1 ? 1 : WIDTH - 2;
            const std::int32_t ahead = team == 1 ? 9 : 5;
            for (std::int32_t s = 0; s < 2; ++s) {
                auto* squad = new Squad();
                squadIds.push_back(squad->squadId);
                for (std::int32_t i = 0; i < SQUAD_SIZE; ++i) {
                    TerrainNPC* npc = unitAt(team, home, 1 + s * 4 + i, (i + s) % 2 == 0);
                    squad->addMember(npc);
                }
                UnitOrder order;
                order.code = s == 0 ? Squad::ORDER_MOVE : Squad::ORDER_DEFEND;
                order.player = team;
                Block* target = terrain->blockAt(ahead, 0, 2 + s * 4);
                squad->performActionOnFace(order, target->getFace(FaceIndex::top));
            }
        }
        // Single units in further modes.
        struct Solo {
            std::int32_t team, x, z, mode;
            bool melee;
        };
        const Solo solos[] = { { 1, 0, 0, NPCAI::MODE_RANDOM_COLUMN, true }, { 2, 15, 9, NPCAI::MODE_GUARD, false },
            { 1, 3, 9, NPCAI::MODE_SEEK_DAMAGED, true }, { 2, 14, 0, NPCAI::MODE_HUNT, false },
            { 1, 0, 9, NPCAI::MODE_FOLLOW, true }, { 2, 15, 5, NPCAI::MODE_ATTACK, true } };
        const std::int32_t leader = unitIds.front();
        for (const Solo& solo : solos) {
            TerrainNPC* npc = unitAt(solo.team, solo.x, solo.z, solo.melee);
            npc->getAi()->setMode(solo.mode);
            npc->orderTargetCell = { static_cast<float>(solo.x), 0.0f, static_cast<float>(solo.z) };
            if (solo.mode == NPCAI::MODE_FOLLOW) {
                npc->getAi()->targetUnitId = leader;
            }
        }
    }

    TerrainNPC* unitAt(std::int32_t team, std::int32_t x, std::int32_t z, bool melee)
    {
        auto* npc = new TerrainNPC(terrain.get(), 1);
        npc->team = team;
        npc->playerId = team;
        const Block* block = terrain->blockAt(x, 0, z);
        npc->setCharacterPosition(block->centreX, block->cornerY + block->height, block->centreZ);
        npc->attachToBlockFace(FaceIndex::top, x, 0, z);
        npc->updateCell();
        auto weapon = std::make_unique<GameWeapon>();
        weapon->flags[1] = melee ? 1 : 0;
        weapon->range = melee ? 0.0f : 250.0f;
        if (melee) {
            npc->meleeWeapon = std::move(weapon);
            npc->currentWeapon = npc->meleeWeapon.get();
        } else {
            npc->rangedWeapon = std::move(weapon);
            npc->currentWeapon = npc->rangedWeapon.get();
        }
        npc->getAi()->setMode(NPCAI::MODE_ATTACK);
        unitIds.push_back(npc->unitId);
        return npc;
    }
};

} // namespace squadbattle
