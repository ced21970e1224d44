// Two fully reset runs of a seeded battlefield scenario in one process - a generated jungle with
// its trees and mineral cubes, two barracks, scripted paint, repair and upgrade records, and a
// tree split by damage - compared turn by turn: the full-state hash, the draw count and the
// barracks' lockstep lines.
#include "engine/core/RandomGenerator.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/GameCurrency.h"
#include "game/data/LockstepLog.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/TreeStructure.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Must stay above 60, because the upgrades fall on turns 40 and 41 and the blow to the tree on
// turn 60.
constexpr std::int32_t turns = 120;

// Holds one hash for each turn and two lines for each turn, one per barracks.
struct ScenarioRun {
    std::vector<std::uint64_t> hashes;
    std::vector<std::string> lines;
};

// Finds the level-th match in x, then y, then z order, a fixed order that makes each run pick the
// same trunk. A match needs a tree block under it, so a blow there cuts the tree above its foot.
// The counter drops only on a match, since it is tested last; null means there were too few.
Block* firstTreeTrunk(Terrain& terrain, std::int32_t level)
{
    for (std::int32_t x = 0; x < terrain.gridWidth(); ++x) {
        for (std::int32_t y = 1; y < terrain.gridHeight(); ++y) {
            for (std::int32_t z = 0; z < terrain.gridDepth(); ++z) {
                Block* block = terrain.blockAt(x, y, z);
                if (block != nullptr && (block->typeCode == 45 || block->typeCode == 47)
                    && block->getNeighbourDown() != nullptr && block->getNeighbourDown()->kind == BlockKind::tree
                    && --level <= 0) {
                    return block;
                }
            }
        }
    }
    return nullptr;
}

ScenarioRun runScenario(std::int32_t cosmeticSeed)
{
    resetWorldForTests();
    // Seeded after the reset, so that the reset cannot undo the caller's choice.
    cosmeticRandomGenerator().seed(static_cast<std::uint32_t>(cosmeticSeed));
    registerCurrency("minerals", "Minerals", "", "", 0, -1);
    createPlayerWallet(0, nullptr);
    createPlayerWallet(1, nullptr);
    setPlayerCurrency("minerals", 1000, 0);
    setPlayerCurrency("minerals", 1000, 1);
    setSyncedRandomSeed(2024);
    LockstepCapture capture;
    ScenarioRun run;
    {
        Terrain terrain(40, 20, 40);
        terrain.generate(7, 1234);
        std::array<Barracks*, 2> barracks {};
        for (std::int32_t i = 0; i < 2; ++i) {
            // The first barracks gets team 1, player 0 and race 0, the second team 2, player 1 and
            // race 2.
            auto* made = new Barracks(&terrain, i + 1, i, i * 2);
            const std::int32_t x = i == 0 ? 4 : 33;
            // On the highest ground of its footprint (trees and cubes cleared first).
            std::int32_t top = 0;
            for (std::int32_t dx = 0; dx < 3; ++dx) {
                for (std::int32_t dz = 0; dz < 3; ++dz) {
                    // Walks each column downwards, clearing as it goes, until it meets real
                    // ground. Level 0 is not visited, so a column with nothing above it counts as
                    // 0. With tops of 3, 4 and 6 the barracks goes to level 7.
                    for (std::int32_t y = 19; y > 0; --y) {
                        if (Block* block = terrain.blockAt(x + dx, y, 18 + dz); block != nullptr) {
                            if (block->kind == BlockKind::tree || block->typeCode == 52) {
                                terrain.removeBlockAt(x + dx, y, 18 + dz);
                                continue;
                            }
                            top = std::max(top, y);
                            break;
                        }
                    }
                }
            }
            EXPECT_NE(terrain.placeStructure(made, x, top + 1, 18), nullptr);
            barracks[static_cast<std::size_t>(i)] = made;
        }
        for (std::int32_t turn = 0; turn < turns; ++turn) {
            BlockAction action;
            // Even turns belong to player 0 and odd turns to player 1. Turns ending in 3 or 5 are
            // odd, so the paint and repair orders are player 1's, and player 0 gives only the
            // upgrade.
            action.actingPlayer = turn % 2;
            Barracks* own = barracks[static_cast<std::size_t>(turn % 2)];
            // A barracks with no blocks left has nothing to address an order to, so its orders are
            // skipped.
            Block* target = own->getBlocks().empty() ? nullptr : own->getBlocks().back();
            if (target != nullptr && turn % 10 == 3) {
                action.type = BlockActionType::paint;
                action.parameters = { static_cast<float>(turn), 300.0f, -1.0f, 0.0f, 0.0f };
                target->performAction(action);
            }
            if (target != nullptr && turn % 10 == 5) {
                // Damage comes first so that the repair has something to restore.
                own->takeDamage(0, 37.5f, 0.0f);
                action.type = BlockActionType::repair;
                target->performAction(action);
            }
            // True on turn 40 for player 0 and on turn 41 for player 1, so each barracks is
            // upgraded once.
            if (target != nullptr && turn == 40 + turn % 2) {
                action.type = BlockActionType::upgradeBarracks;
                target->performAction(action);
            }
            if (turn == 60) {
                if (Block* trunk = firstTreeTrunk(terrain, 1)) {
                    trunk->takeDamage(1000.0f, 0, 0.0f);
                }
            }
            terrain.update();
            for (Barracks* one : barracks) {
                // Written before the update, so the line shows the level and draw count the
                // barracks starts its update with.
                lockstepLogf(">> update commander barracks (lv %d, pc lvl = %d) (srands = %d, checksum = %d)",
                    one->level, 1, syncedRandomCount(), 0);
                one->update();
            }
            // Done before hashing, so the hash describes the world as the turn leaves it.
            deleteDeferredBlocks();
            StateHasher hasher;
            addTerrainToStateHash(terrain, hasher);
            // Draws, serial numbers and generator words go in as well, so runs that drift apart
            // there fail on that turn, even while their terrain still looks the same. The serial
            // numbers agree only because each run starts from the same one.
            hasher.addInt(syncedRandomCount());
            hasher.addInt(currentSerialNumber());
            for (std::uint32_t word : { syncedRandomGenerator().x1, syncedRandomGenerator().carry }) {
                hasher.addInt(static_cast<std::int32_t>(word));
            }
            run.hashes.push_back(hasher.value());
        }
        for (const std::string& line : capture.lines) {
            // rfind with position 0 tests for a prefix, so other captured lines are left out.
            if (line.rfind(">> update commander barracks", 0) == 0) {
                run.lines.push_back(line);
            }
        }
        // The barracks are destroyed while the terrain they stand on still exists; the terrain
        // goes at the end of this scope, before the last deferred blocks are deleted.
        for (Barracks* one : barracks) {
            one->destroyWithBlocks();
        }
    }
    deleteDeferredBlocks();
    clearPlayerWallets();
    resetCurrenciesForTests();
    return run;
}

class BattlefieldDeterminismTest : public WorldTest { };

} // namespace

// The first two runs share both seeds and must match in hashes and lines. The third changes only
// the cosmetic seed, so a difference in its hashes would mean that a cosmetic draw had reached the
// simulation.
TEST_F(BattlefieldDeterminismTest, TwoResetRunsAgreeEveryTurnWhateverTheCosmeticGenerator)
{
    const ScenarioRun first = runScenario(1);
    const ScenarioRun second = runScenario(1);
    const ScenarioRun otherLooks = runScenario(777);
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(turns));
    for (std::size_t turn = 0; turn < first.hashes.size(); ++turn) {
        // Stops at the first turn that differs, which is where the runs parted; later differences
        // would only follow from it.
        ASSERT_EQ(first.hashes[turn], second.hashes[turn]) << "turn " << turn;
    }
    EXPECT_EQ(first.lines, second.lines);
    ASSERT_EQ(first.lines.size(), static_cast<std::size_t>(2 * turns));
    // Both upgrades show in the lines.
    const auto levelTwo = std::count_if(first.lines.begin(), first.lines.end(),
        [](const std::string& line) { return line.find("(lv 2, ") != std::string::npos; });
    EXPECT_GT(levelTwo, 0);
    // Colours are presentation: another cosmetic generator leaves the simulation alike, apart
    // from the painted colours, which are not hashed either.
    EXPECT_EQ(otherLooks.hashes, first.hashes);
}
