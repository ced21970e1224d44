// The characters' test fixture: a floor of rock made live with its walk graph and the path
// reservation grid, the game state's hooks answered by the fixture (phase, play sub-state,
// commanders by player, the local commander), computer-moved characters stood on block tops,
// weapons, and the hash of every character's synchronised fields.
#pragma once

#include "engine/core/FastMath.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/GameWeapon.h"
#include "game/units/CharacterStateFields.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CommanderWorld.h"
#include "game/units/PlayerCommander.h"
#include "game/units/TerrainNPC.h"
#include "game/units/UnitWorld.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeWalker.h"
#include "tests/game/world/WorldTestHarness.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr std::int32_t ROCK = 42;
inline constexpr std::int32_t WATER = 32;

// A commander that counts the deaths it hears of.
class CountingCommander : public PlayerCommander {
public:
    using PlayerCommander::PlayerCommander;
    void onUnitDied(TerrainCharacter*) override { ++deaths; }
    void updateMoveMarkers() override { ++markerUpdates; }
    int deaths = 0;
    int markerUpdates = 0;
};

// A terrain that records the order markers it is asked to show.
class MarkerTerrain : public Terrain {
public:
    using Terrain::Terrain;
    DisplayObject* showFaceCallout(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t face,
        const std::string& name, const std::string& /*label*/, const std::string& sound) override
    {
        markers.push_back(formatString("face %d %d %d %d %d %s %s", type, x, y, z, face, name.c_str(), sound.c_str()));
        return nullptr;
    }
    DisplayObject* showUnitCallout(std::int32_t type, ITerrainCharacter* unit, const std::string& name,
        const std::string& /*label*/, const std::string& sound) override
    {
        markers.push_back(formatString("unit %d %d %s %s", type, unit->characterId(), name.c_str(), sound.c_str()));
        return nullptr;
    }
    std::vector<std::string> markers;
};

// Feeds a state hasher from the writer calls of the state fields.
class HashingWriter {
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

class CharacterTest : public ::testing::Test {
public:
    void SetUp() override { resetAll(); }
    // The worlds are reset without hooks: hooks left behind would reach this fixture after it
    // is gone, in whichever test of the same process comes next.
    void TearDown() override
    {
        terrain.reset();
        Object::runPendingDeletions();
        resetWorlds();
        commanders.clear();
    }

    // The process-wide worlds reset, then this fixture's hooks installed.
    void resetAll()
    {
        resetWorlds();
        installHooks();
    }

    void resetWorlds()
    {
        resetWorldForTests();
        resetCommanderWorldForTests();
        resetCharacterWorldForTests();
        resetUnitWorldForTests();
        resetSerialNumbers();
        // Unnamed weapons are named by the unique-id counter, which their lines print.
        resetUniqueIdsForTests();
        resetSyncedRandomForTests();
        setSyncedRandomSeed(7);
    }

    void installHooks()
    {
        commanders.clear();
        CharacterWorld& world = characterWorld();
        world.gamePhase = [this] { return phase; };
        world.playSubState = [this] { return subState; };
        world.findCommander = [this](std::int32_t player) -> PlayerCommander* {
            auto found = commanders.find(player);
            return found == commanders.end() ? nullptr : found->second.get();
        };
        world.localCommander = [this]() -> PlayerCommander* { return localCommander; };
        commanderWorld().localPlayerNumber = [this] { return localPlayer; };
        commanderWorld().localTeam = [this] { return localTeam; };
    }

    // A w x h x d grid with a rock floor at level 0 and the extra blocks, made live.
    MarkerTerrain& makeTerrain(
        std::int32_t w, std::int32_t h, std::int32_t d, const std::vector<std::array<std::int32_t, 3>>& extra = {})
    {
        terrain = std::make_unique<MarkerTerrain>(w, h, d);
        for (std::int32_t x = 0; x < w; ++x) {
            for (std::int32_t z = 0; z < d; ++z) {
                terrain->createBlockAt(ROCK, x, 0, z, 0, -1);
            }
        }
        for (const auto& cell : extra) {
            terrain->createBlockAt(ROCK, cell[0], cell[1], cell[2], 0, -1);
        }
        terrain->setBuildStage(Terrain::buildStageLive);
        buildWalkGraph(*terrain);
        buildPathReservationGrid(terrain.get());
        return *terrain;
    }

    // A computer-moved character of the team standing on top of the block in the cell.
    TerrainNPC* standingNpc(std::int32_t team, std::int32_t x, std::int32_t y, std::int32_t z)
    {
        auto* npc = new TerrainNPC(terrain.get(), 1);
        npc->team = team;
        npc->playerId = team;
        standOn(*npc, x, y, z);
        return npc;
    }
    void standOn(TerrainCharacter& c, std::int32_t x, std::int32_t y, std::int32_t z)
    {
        const Block* block = terrain->blockAt(x, y, z);
        c.setCharacterPosition(block->centreX, block->cornerY + block->height, block->centreZ);
        c.attachToBlockFace(FaceIndex::top, x, y, z);
        c.updateCell();
    }
    CountingCommander& addCommander(std::int32_t player)
    {
        auto made = std::make_unique<CountingCommander>(player);
        CountingCommander& ref = *made;
        commanders[player] = std::move(made);
        return ref;
    }
    // A weapon fired by the character for the player.
    static std::unique_ptr<GameWeapon> weaponOf(std::int32_t attackerId, std::int32_t player, bool melee)
    {
        auto weapon = std::make_unique<GameWeapon>();
        weapon->flags[1] = melee ? 1 : 0;
        weapon->ints[WEAPON_ATTACKER_ID_INT] = attackerId;
        weapon->ints[WEAPON_OWNER_PLAYER_INT] = player;
        return weapon;
    }
    // Every character's digest, as the per-turn hash takes them, hashed with the terrain's.
    std::uint64_t stateHash() const
    {
        HashingWriter writer;
        writeCharacterDigests(writer, *terrain);
        addTerrainToStateHash(*terrain, writer.hasher);
        addPathsToStateHash(writer.hasher);
        return writer.hasher.value();
    }
    // Runs the terrain's turn n times.
    void turns(int n)
    {
        for (int i = 0; i < n; ++i) {
            terrain->update();
            Object::runPendingDeletions();
        }
    }

    std::unique_ptr<MarkerTerrain> terrain;
    std::map<std::int32_t, std::unique_ptr<CountingCommander>> commanders;
    PlayerCommander* localCommander = nullptr;
    std::int32_t phase = TerrainCharacter::phasePlaying;
    std::int32_t subState = TerrainCharacter::attacksRunning;
    std::int32_t localPlayer = 1;
    std::int32_t localTeam = 1;
};
