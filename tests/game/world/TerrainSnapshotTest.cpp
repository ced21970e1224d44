/*
 * Saves, loads and damages terrain snapshots and checks what comes back. A battlefield is
 * generated from a type and a seed, edited and written to bytes; Terrain::buildFromSavedGame reads
 * the bytes, and both terrains are flattened into lists that are compared cell by cell. Cells that
 * still match the natural columns are regenerated from the seed, while changed cells travel as
 * entries. A bad entry costs at most itself, but a cut snapshot or an out-of-range header field
 * fails the load and leaves a recovery terrain. Several tests reset the global world state and run
 * SetUp again between loads.
 */
#include "engine/core/RandomGenerator.h"
#include "engine/resources/SerialNumbers.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Block.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/BlockStructure.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainMap.h"
#include "game/world/TreeStructure.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/SnapshotWriter.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr std::int32_t wall = 54;

// Every simulated field of a cell that a snapshot keeps.
struct CellFacts {
    // An empty cell keeps these defaults, so it compares equal to another empty cell and differs
    // from one that holds a block.
    std::int32_t type = -1;
    std::int32_t id = -1;
    float hp = 0;
    std::array<std::uint8_t, 3> colour {};
    // Zero for an empty cell, whereas a block without add-ons has -1 on its six faces. The save
    // and load test depends on that difference.
    std::array<std::int32_t, 6> addOns {};
    std::int32_t structureKind = -1;
    std::int32_t structureId = -1;
    bool operator==(const CellFacts&) const = default;
};

// Flattens the grid with x outermost, then y, then z, so a cell stands at index (x * height + y) *
// depth + z. In a 30 x 20 x 24 grid, cell (2, 3, 4) is number (2 * 20 + 3) * 24 + 4 = 1036.
std::vector<CellFacts> cellsOf(const Terrain& terrain)
{
    std::vector<CellFacts> out;
    for (std::int32_t x = 0; x < terrain.gridWidth(); ++x) {
        for (std::int32_t y = 0; y < terrain.gridHeight(); ++y) {
            for (std::int32_t z = 0; z < terrain.gridDepth(); ++z) {
                CellFacts facts;
                if (const Block* block = terrain.blockAt(x, y, z)) {
                    facts.type = block->typeCode;
                    facts.id = block->id;
                    facts.hp = block->hp;
                    facts.colour = { block->red, block->green, block->blue };
                    for (std::int32_t f = 0; f < 6; ++f) {
                        facts.addOns[static_cast<std::size_t>(f)] = block->getFaces()[static_cast<std::size_t>(f)].getAddOnType();
                    }
                    if (block->structure != nullptr) {
                        facts.structureKind = block->structure->kind;
                        facts.structureId = block->structure->structureId;
                    }
                }
                // Pushed for empty cells too; skipping them would shift later indices, and two
                // terrains could no longer be compared by position.
                out.push_back(facts);
            }
        }
    }
    return out;
}

// Collects alert texts in a list, so a test can tell a quiet load from one that fell back to the
// recovery terrain. SetUp does not clear the list.
class TerrainSnapshotTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The hook holds this fixture's pointer. Tests call SetUp again after resetWorldForTests,
        // so the hooks are put in place for the new world as well.
        battlefieldHooks().showAlert = [this](const std::string& text, std::int32_t) { alerts.push_back(text); };
        // The tests of refused snapshots expect a recovery terrain 10 cells wide, the width given
        // here.
        battlefieldHooks().battlefieldGridSize = [] { return std::array<std::int32_t, 3> { 10, 8, 10 }; };
    }
    // A generated battlefield, edited: blocks built, removed, painted, damaged and armoured.
    std::unique_ptr<Terrain> editedBattlefield(std::int32_t w, std::int32_t h, std::int32_t d, std::int32_t type,
        std::int32_t seed)
    {
        resetWorldForTests();
        SetUp();
        auto terrain = std::make_unique<Terrain>(w, h, d);
        terrain->generate(type, seed);
        // Every third column on the middle row, keeping two cells from either side: a width of 30
        // gives x = 2, 5, up to 26, and a width of 10 gives just 2 and 5.
        for (std::int32_t x = 2; x < w - 2; x += 3) {
            const std::int32_t z = d / 2;
            // Searches down from the top layer for the surface. Columns that are empty or end in
            // liquid get no built block.
            Block* surface = terrain->findBlockBelow(x, h - 1, z);
            if (surface == nullptr || surface->isLiquid()) {
                continue;
            }
            Block* built = terrain->createBlockAt(wall, x, surface->gridY + 1, z, 1, 0);
            if (built != nullptr) {
                // Red follows x, so built blocks differ from each other and a colour restored to
                // the wrong column is noticed.
                built->setColour(static_cast<std::uint8_t>(x), 40, 90);
                built->hp = 33.0f;
                built->getFace(FaceIndex::plusX)->attachAddOn(1, 1, 0);
            }
        }
        // A natural block damaged in place, one removed, one painted.
        if (Block* damaged = terrain->findBlockBelow(1, h - 1, 1)) {
            // The type stays natural and just the hit points drop. A snapshot does not keep this,
            // so a test that compares cells has to undo it first.
            damaged->hp -= 7.0f;
        }
        // Where the natural columns have a block here, the snapshot must record its absence, or
        // loading would bring it back.
        terrain->removeBlockAt(w - 2, 1, d - 2);
        if (Block* painted = terrain->findBlockBelow(w - 3, h - 1, 2)) {
            // An add-on on a block of natural type: the cell has to be saved for its add-on
            // although its type code would be regenerated anyway.
            painted->getFace(FaceIndex::top)->attachAddOn(1, 0, -1);
        }
        // Removed blocks wait in a deferred list, so they are freed here before the terrain is
        // handed out.
        deleteDeferredBlocks();
        return terrain;
    }
    // Starts from a 0 x 0 x 0 terrain, as the size comes from the snapshot. The terrain is
    // returned even after a refusal, because the same object then holds the recovery build;
    // accepted tells the two apart.
    std::unique_ptr<Terrain> load(const std::vector<std::uint8_t>& data, bool* accepted = nullptr)
    {
        auto terrain = std::make_unique<Terrain>(0, 0, 0);
        const bool ok = terrain->buildFromSavedGame(data);
        if (accepted != nullptr) {
            *accepted = ok;
        }
        return terrain;
    }
    std::vector<std::string> alerts;
};

} // namespace

TEST_F(TerrainSnapshotTest, AnEmptySnapshotGivesTheNaturalColumnsWithoutTreesOrCubes)
{
    bool accepted = false;
    // The header takes width, height, depth, type, seed and the number of entries that follow.
    // With 0 entries, what stands afterwards comes from type and seed alone.
    auto terrain = load(snapshot::header(40, 30, 40, 7, 1234, 0), &accepted);
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(terrain->isBuilt());
    EXPECT_TRUE(alerts.empty());
    for (std::int32_t x = 0; x < 40; ++x) {
        for (std::int32_t y = 0; y < 30; ++y) {
            for (std::int32_t z = 0; z < 40; ++z) {
                const Block* block = terrain->blockAt(x, y, z);
                if (block == nullptr) {
                    continue;
                }
                EXPECT_NE(block->typeCode, 52);
                EXPECT_NE(block->kind, BlockKind::tree);
                // The expected code is worked out again from the loaded terrain's own map, so no
                // second terrain is needed. Empty cells were skipped above.
                EXPECT_EQ(block->typeCode, snapshot::naturalCode(*terrain->getMap(), 30, x, y, z));
            }
        }
    }
}

TEST_F(TerrainSnapshotTest, SaveLoadSaveKeepsEveryCellAndTheSameBytes)
{
    // Three type and seed pairs, each run through the full cycle of edit, save, load and save
    // again.
    for (const auto& [type, seed] : { std::pair { 7, 1234 }, std::pair { 0, 5 }, std::pair { 11, 77 } }) {
        cosmeticRandomGenerator().seed(9);
        std::unique_ptr<Terrain> original = editedBattlefield(30, 20, 24, type, seed);
        const std::vector<std::uint8_t> saved = snapshot::write(*original);
        std::vector<CellFacts> before = cellsOf(*original);
        // The natural block damaged in place comes back whole.
        Block* damaged = original->findBlockBelow(1, 19, 1);
        // The bytes were written while this block was damaged, and loading regenerates it at full
        // strength. Healing the original after the save makes the two lists comparable.
        damaged->hp = damaged->maxHp;
        before = cellsOf(*original);

        // Numbering and tints start over, so the load does not carry on from where generating the
        // original left them.
        resetSerialNumbers();
        cosmeticRandomGenerator().seed(9);
        bool accepted = false;
        std::unique_ptr<Terrain> loaded = load(saved, &accepted);
        ASSERT_TRUE(accepted);
        const std::vector<CellFacts> after = cellsOf(*loaded);
        ASSERT_EQ(after.size(), before.size());
        std::size_t differing = 0;
        // The index is turned back into a cell by reversing the order of cellsOf: 1036 gives x =
        // 1036 / 480 = 2, y = 43 % 20 = 3 and z = 1036 % 24 = 4.
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Natural blocks take fresh ids and tints; what the snapshot kept must match.
            const bool kept = before[i].type != snapshot::naturalCode(*original->getMap(), 20,
                                                   static_cast<std::int32_t>(i / (20 * 24)),
                                                   static_cast<std::int32_t>(i / 24 % 20), static_cast<std::int32_t>(i % 24))
                || before[i].addOns != std::array<std::int32_t, 6> { -1, -1, -1, -1, -1, -1 };
            // Empty cells count as kept as well, since their add-on fields are 0 and not -1. A
            // block that appears in a removed cell is therefore caught here.
            if (kept && !(after[i] == before[i])) {
                // Details are printed for the first three differences; the count goes on, so the
                // final check still sees the full number.
                if (differing < 3) {
                    ADD_FAILURE() << i << ": type " << before[i].type << "/" << after[i].type << " id " << before[i].id
                                  << "/" << after[i].id << " hp " << before[i].hp << "/" << after[i].hp << " colour "
                                  << int(before[i].colour[0]) << "/" << int(after[i].colour[0]) << " structure "
                                  << before[i].structureId << "/" << after[i].structureId;
                }
                ++differing;
            }
            // Holds for natural cells too: their id and tint may change, but their type may not.
            EXPECT_EQ(after[i].type, before[i].type) << i;
        }
        EXPECT_EQ(differing, 0u) << type;
        // Saving the loaded terrain must give identical bytes, which also covers the header and
        // the order of the entries.
        EXPECT_EQ(snapshot::write(*loaded), saved) << type;
        EXPECT_TRUE(alerts.empty());
    }
}

TEST_F(TerrainSnapshotTest, ARemovedSharedCellOnlyEmptiesThatCell)
{
    auto natural = load(snapshot::header(20, 12, 20, 1, 9, 0));
    // A negative x means nothing found yet and ends both loops once it is replaced. The search
    // runs from 1 to 18 in a grid 20 wide, so the neighbours at x - 1 and x + 1 exist.
    std::array<std::int32_t, 3> cell { -1, -1, -1 };
    for (std::int32_t x = 1; x < 19 && cell[0] < 0; ++x) {
        for (std::int32_t z = 1; z < 19 && cell[0] < 0; ++z) {
            const Block* block = natural->blockAt(x, 2, z);
            if (block != nullptr && block->shared != 0) {
                cell = { x, 2, z };
            }
        }
    }
    ASSERT_GE(cell[0], 0);
    // Points into the natural terrain, which has to stay alive until the last comparison.
    const Block* shared = natural->blockAt(cell[0], cell[1], cell[2]);
    std::vector<std::uint8_t> data = snapshot::header(20, 12, 20, 1, 9, 1);
    // A removal entry is four bytes: a 0 where a block entry has its type code, then x, y and z.
    data.insert(data.end(), { 0, static_cast<std::uint8_t>(cell[0]), static_cast<std::uint8_t>(cell[1]),
                                static_cast<std::uint8_t>(cell[2]) });
    resetWorldForTests();
    SetUp();
    auto loaded = load(data);
    EXPECT_EQ(loaded->blockAt(cell[0], cell[1], cell[2]), nullptr);
    // Its neighbours stand as they were (shared or of their own, after the faces showed).
    for (std::int32_t dx : { -1, 1 }) {
        const Block* beside = loaded->blockAt(cell[0] + dx, cell[1], cell[2]);
        ASSERT_NE(beside, nullptr);
        EXPECT_EQ(beside->typeCode, shared->typeCode);
    }
}

TEST_F(TerrainSnapshotTest, DamagedEntriesAreSkippedWithALogLineAndTheRestLoads)
{
    // Builds a valid block entry, which the cases then spoil one field at a time. The id goes in
    // lowest byte first: 9000 is 0x2328, so bytes 4 to 7 become 0x28, 0x23, 0 and 0.
    auto recordOf = [](std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t id) {
        BlockRecord record {};
        record[0] = static_cast<std::uint8_t>(code);
        record[1] = 1;
        record[2] = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            record[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(id) >> (8 * i));
        }
        record[8] = static_cast<std::uint8_t>(x);
        record[9] = static_cast<std::uint8_t>(y);
        record[10] = static_cast<std::uint8_t>(z);
        record[16] = 50;
        // Byte 24 holds the structure kind and bytes 28 to 31 the structure id; with every bit
        // set, the entry belongs to no structure.
        record[24] = 255;
        record[28] = record[29] = record[30] = record[31] = 0xFF;
        return record;
    };
    struct Case {
        const char* what;
        BlockRecord record;
        // Whether a wall must still stand at (3, 5, 3). A bad position or code loses the block,
        // while a bad add-on, structure or id leaves it in place.
        bool placed;
    };
    // Bytes 14 and 18 together ask for an add-on of type 99, which has no class.
    BlockRecord addOn = recordOf(wall, 3, 5, 3, 9000);
    addOn[14] = 0x01;
    addOn[18] = 99;
    BlockRecord barracksKind = recordOf(wall, 3, 5, 3, 9000);
    barracksKind[24] = 1;
    // Structure id 5, lowest byte first, so the three bytes after it are cleared from 0xFF to 0.
    barracksKind[28] = 5;
    barracksKind[29] = barracksKind[30] = barracksKind[31] = 0;
    BlockRecord oddKind = barracksKind;
    oddKind[24] = 9;
    const Case cases[] = {
        { "outside the grid", recordOf(wall, 30, 5, 3, 9000), false },
        { "a code without a block", recordOf(29, 3, 5, 3, 9000), false },
        { "a code outside the table", recordOf(200, 3, 5, 3, 9000), false },
        { "an add-on type without a class", addOn, true },
        { "a structure kind the factory does not make", barracksKind, true },
        { "an unknown structure kind", oddKind, true },
        { "an id of 0", recordOf(wall, 3, 5, 3, 0), true },
    };
    for (const Case& c : cases) {
        resetWorldForTests();
        SetUp();
        std::vector<std::uint8_t> data = snapshot::header(8, 8, 8, 6, 3, 2);
        data.insert(data.end(), c.record.begin(), c.record.end());
        // A good entry after the damaged one.
        const BlockRecord good = recordOf(wall, 5, 5, 5, 9100);
        // Loads correctly only if the reader steps over the damaged entry by its exact length.
        data.insert(data.end(), good.begin(), good.end());
        testing::internal::CaptureStdout();
        bool accepted = false;
        auto terrain = load(data, &accepted);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(accepted) << c.what;
        // A line from either reader will do: the check fails just when both prefixes are absent
        // from the log.
        EXPECT_NE(log.find("Terrain::buildFromSavedGame - ") == std::string::npos
                && log.find("Block::readSaveRecord - ") == std::string::npos,
            true)
            << c.what << ": " << log;
        const Block* block = terrain->blockAt(3, 5, 3);
        // A natural block in this cell does not count as placed, hence the test of the type code
        // as well as of the pointer.
        EXPECT_EQ(block != nullptr && block->typeCode == wall, c.placed) << c.what;
        ASSERT_NE(terrain->blockAt(5, 5, 5), nullptr) << c.what;
        EXPECT_EQ(terrain->blockAt(5, 5, 5)->id, 9100);
        if (block != nullptr && c.placed) {
            EXPECT_EQ(block->structure, nullptr) << c.what;
        }
    }
    // The same stored id twice: the second entry is skipped.
    resetWorldForTests();
    SetUp();
    std::vector<std::uint8_t> data = snapshot::header(8, 8, 8, 6, 3, 2);
    for (const BlockRecord& record : { recordOf(wall, 3, 5, 3, 9000), recordOf(wall, 5, 5, 5, 9000) }) {
        data.insert(data.end(), record.begin(), record.end());
    }
    auto twice = load(data);
    ASSERT_NE(twice->blockAt(3, 5, 3), nullptr);
    EXPECT_EQ(twice->blockAt(5, 5, 5), nullptr);
}

TEST_F(TerrainSnapshotTest, ADamagedSnapshotIsRefusedAsAWholeAndTheRecoveryBuildsInstead)
{
    std::unique_ptr<Terrain> original = editedBattlefield(10, 8, 10, 14, 31);
    // Two more built blocks on the battlefield.
    std::int32_t built = 0;
    for (std::int32_t x = 1; x < 9 && built < 2; ++x) {
        // Row 3 is clear of the helper's own row, which is 10 / 2 = 5. A surface below layer 6
        // leaves room for the new block under the top layer.
        Block* surface = original->findBlockBelow(x, 7, 3);
        if (surface != nullptr && surface->gridY < 6 && original->createBlockAt(wall, x, surface->gridY + 1, 3, 1, 0)) {
            ++built;
        }
    }
    ASSERT_EQ(built, 2);
    const std::vector<std::uint8_t> fixture = snapshot::write(*original);
    // More than 40 bytes of entries are needed, so that the cuts below also fall inside entries
    // and not just in the header.
    ASSERT_GT(fixture.size(), snapshot::headerSize + 40);
    original.reset();
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "snapshot_damage";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "game7.dat";
    {
        // The inner scope closes the stream, so the bytes are on disk before the file is read
        // back.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(fixture.data()), static_cast<std::streamsize>(fixture.size()));
    }
    auto readFile = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::vector<std::uint8_t> onDisk = readFile();
    ASSERT_EQ(onDisk, fixture);

    // A refusal means several things at once: false is returned, a log line is written, exactly
    // one alert is shown, and a built terrain is left behind. Both output streams are searched for
    // the line.
    auto expectRefused = [&](const std::vector<std::uint8_t>& data, const std::string& what) {
        alerts.clear();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool accepted = true;
        auto terrain = load(data, &accepted);
        const std::string log = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
        EXPECT_FALSE(accepted) << what;
        EXPECT_NE(log.find("Terrain::buildFromSavedGame - "), std::string::npos) << what;
        EXPECT_EQ(alerts, (std::vector<std::string> { "There was an error building this area." })) << what;
        EXPECT_TRUE(terrain->isBuilt()) << what;
        EXPECT_EQ(terrain->gridWidth(), 10) << what;
        const std::int32_t type = terrain->getMap()->getType();
        // The recovery uses one of these three types. The fixture has type 14, so its own map
        // cannot pass for the recovery.
        EXPECT_TRUE(type == 6 || type == 4 || type == 15) << what;
    };
    // Every truncation.
    for (std::size_t size = 0; size < onDisk.size(); size += (size < 600 ? 1 : 7)) {
        expectRefused(std::vector<std::uint8_t>(onDisk.begin(), onDisk.begin() + static_cast<std::ptrdiff_t>(size)),
            "cut at " + std::to_string(size));
    }
    // Every one-byte change of the header: refused or built, never a crash.
    for (std::size_t at = 0; at < snapshot::headerSize; ++at) {
        // The masks flip the lowest bit, the highest bit and the whole byte.
        for (std::uint8_t change : { std::uint8_t { 0x01 }, std::uint8_t { 0x80 }, std::uint8_t { 0xFF } }) {
            std::vector<std::uint8_t> data = onDisk;
            data[at] = static_cast<std::uint8_t>(data[at] ^ change);
            alerts.clear();
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            bool accepted = false;
            auto terrain = load(data, &accepted);
            testing::internal::GetCapturedStderr();
            testing::internal::GetCapturedStdout();
            EXPECT_TRUE(terrain->isBuilt()) << at;
            // Some changes still give a valid header, so either result is fine, but an alert must
            // appear exactly when the load was refused.
            EXPECT_EQ(accepted, alerts.empty()) << at;
            deleteDeferredBlocks();
        }
    }
    // Fields out of range.
    struct Case {
        const char* what;
        std::size_t at;
        std::int32_t value;
    };
    // The fields are 32-bit values at fixed offsets: width at 433, height at 437, depth at 441,
    // seed at 449 and entry count at 453. 16777217 is 2^24 + 1, the first seed over the limit.
    const Case cases[] = { { "a width of 0", 433, 0 }, { "a height of 256", 437, 256 }, { "a negative depth", 441, -3 },
        { "a negative seed", 449, -1 }, { "a seed above 2^24", 449, 16777217 }, { "a negative count", 453, -1 },
        { "more entries than fit", 453, 100000 } };
    for (const Case& c : cases) {
        // A fresh copy for each case, so one wrong field at a time causes the refusal.
        std::vector<std::uint8_t> data = onDisk;
        snapshot::putInt32(data, c.at, c.value);
        expectRefused(data, c.what);
    }
    EXPECT_EQ(readFile(), fixture);
    std::filesystem::remove_all(folder);
}

TEST_F(TerrainSnapshotTest, TwoResetRunsLoadTheSameSnapshotsAlike)
{
    const std::vector<std::uint8_t> saved = snapshot::write(*editedBattlefield(24, 14, 20, 7, 8));
    // One full run from a reset world to a single hash. The number of synced random draws and the
    // current serial number go in too, so an extra draw or id during loading shows even when the
    // cells agree.
    auto run = [&saved, this] {
        resetWorldForTests();
        SetUp();
        setSyncedRandomSeed(3);
        auto terrain = load(saved);
        StateHasher hasher;
        addTerrainToStateHash(*terrain, hasher);
        hasher.addInt(syncedRandomCount());
        hasher.addInt(currentSerialNumber());
        return hasher.value();
    };
    EXPECT_EQ(run(), run());
}
