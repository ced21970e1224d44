// Snapshot loading: a battlefield rebuilt from a saved game's terrain snapshot - the generated
// columns of its map type and seed, then its entries in order (removed cells and stored block
// records), then faces, shade and power.
//
// The snapshot is outside input (saved games, downloaded bases, level files). The whole of it
// is checked through a bounded view before anything is built; a damaged snapshot is refused
// and the recovery's battlefield is built instead. Damage inside one entry skips that entry.
// The data is only read: the file behind it is never written here.
#include "engine/core/Log.h"
#include "engine/resources/SerialNumbers.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockStructure.h"
#include "game/world/Terrain.h"

#include <map>
#include <memory>
#include <set>

namespace {

namespace SnapshotOffset {
// Byte offsets from the start of the snapshot. The map type is a single byte; the other header
// fields are four bytes each, read with readInt32.
constexpr std::size_t width = 433;
constexpr std::size_t height = 437;
constexpr std::size_t depth = 441;
constexpr std::size_t mapType = 446;
constexpr std::size_t seed = 449;
constexpr std::size_t entryCount = 453;
// The first entry starts here. It is also the least size a snapshot may have, which puts all the
// header fields above inside the data.
constexpr std::size_t entries = 521;
} // namespace SnapshotOffset

// The marker byte, then one byte each for x, y and z.
constexpr std::size_t removedCellSize = 4;
constexpr std::uint8_t removedCellMarker = 0;
constexpr std::int32_t largestSeed = 16777216;

// Reads four bytes, lowest first: 44, 1, 0, 0 gives 44 + 256 = 300. The bytes are widened to
// unsigned so that the shift by 24 cannot overflow a signed value. There is no bounds test, so the
// caller makes sure that at + 3 lies inside the data.
std::int32_t readInt32(std::span<const std::uint8_t> data, std::size_t at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(data[at])
        | static_cast<std::uint32_t>(data[at + 1]) << 8 | static_cast<std::uint32_t>(data[at + 2]) << 16
        | static_cast<std::uint32_t>(data[at + 3]) << 24);
}

// The whole snapshot is well formed: every field in range and every entry inside the data.
bool checkSnapshot(std::span<const std::uint8_t> data)
{
    // This has to come first, since the header reads below rely on it.
    if (data.size() < SnapshotOffset::entries) {
        KM_LOG_ERROR("Terrain::buildFromSavedGame - the snapshot holds %zu bytes, fewer than its %zu-byte header",
            data.size(), SnapshotOffset::entries);
        return false;
    }
    const std::int32_t w = readInt32(data, SnapshotOffset::width);
    const std::int32_t h = readInt32(data, SnapshotOffset::height);
    const std::int32_t d = readInt32(data, SnapshotOffset::depth);
    for (std::int32_t size : { w, h, d }) {
        if (size < 1 || size > Terrain::maxGridSize) {
            KM_LOG_ERROR("Terrain::buildFromSavedGame - the snapshot's grid %d x %d x %d is outside 1..%d", w, h, d,
                Terrain::maxGridSize);
            return false;
        }
    }
    const std::int32_t seed = readInt32(data, SnapshotOffset::seed);
    if (seed < 0 || seed > largestSeed) {
        KM_LOG_ERROR("Terrain::buildFromSavedGame - the snapshot's seed %d is outside 0..%d", seed, largestSeed);
        return false;
    }
    const std::int32_t count = readInt32(data, SnapshotOffset::entryCount);
    // No upper limit is needed: an entry takes at least 4 bytes, so a count that is too large runs
    // past the data in the loop below and is refused there.
    if (count < 0) {
        KM_LOG_ERROR("Terrain::buildFromSavedGame - the snapshot's entry count %d is negative", count);
        return false;
    }
    std::size_t at = SnapshotOffset::entries;
    for (std::int32_t i = 0; i < count; ++i) {
        if (at >= data.size()) {
            KM_LOG_ERROR("Terrain::buildFromSavedGame - entry %d of %d lies past the snapshot's %zu bytes", i, count,
                data.size());
            return false;
        }
        const std::size_t length = data[at] == removedCellMarker ? removedCellSize : blockRecordSize;
        // `at` is below the size here, so the unsigned subtraction cannot wrap. With 523 bytes and
        // an entry at 521, 2 bytes are left and a removed cell needs 4, so it is refused.
        if (data.size() - at < length) {
            KM_LOG_ERROR("Terrain::buildFromSavedGame - entry %d of %d is cut short at byte %zu", i, count, at);
            return false;
        }
        at += length;
    }
    return true;
}

} // namespace

// False has two meanings: a terrain that was built already is left as it is, while a refused
// snapshot has set off the recovery. After true the terrain is in its live stage.
bool Terrain::buildFromSavedGame(std::span<const std::uint8_t> data)
{
    if (isBuilt()) {
        logMessage("Terrain::buildFromSavedGame - the terrain is built already; the snapshot is not read");
        return false;
    }
    if (!checkSnapshot(data)) {
        recoverFromBuildError();
        return false;
    }
    createGrid(readInt32(data, SnapshotOffset::width), readInt32(data, SnapshotOffset::height),
        readInt32(data, SnapshotOffset::depth));
    // Raised around the generator alone; the saved entries are applied with the flag down again.
    loadingSnapshot = true;
    generate(data[SnapshotOffset::mapType], readInt32(data, SnapshotOffset::seed));
    loadingSnapshot = false;
    // The entries start from the initial stage, whatever stage the generator ended in.
    buildStage = initialBuildStage;

    const std::int32_t count = readInt32(data, SnapshotOffset::entryCount);
    // Restored structures by their stored id, and the block ids restored so far.
    std::map<std::int32_t, BlockStructure*> structures;
    std::set<std::int32_t> restoredIds;
    std::size_t at = SnapshotOffset::entries;
    // checkSnapshot has walked the same entries with the same lengths, so this loop needs no
    // bounds tests of its own. Order matters, because a later entry may touch a cell that an
    // earlier one changed.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = data.data() + at;
        if (entry[0] == removedCellMarker) {
            // The position moves on before the cell is tested, so a skipped entry does not put the
            // following ones out of step.
            at += removedCellSize;
            if (!isCellInside(entry[1], entry[2], entry[3])) {
                logMessage("Terrain::buildFromSavedGame - removed cell %d %d %d lies outside the grid; skipped",
                    entry[1], entry[2], entry[3]);
                continue;
            }
            removeBlockAt(entry[1], entry[2], entry[3]);
            continue;
        }
        at += blockRecordSize;
        loadBlockRecord(entry, structures, restoredIds);
    }
    buildStage = buildStageAdditions;
    // Done once after the last entry, so faces and shade are worked out from the final blocks and
    // not again for each entry.
    buildFacesAndShade();
    buildStage = buildStageLive;
    refreshPower();
    return true;
}

// Places one stored block, then restores its fields, its structure and its fall. The tests that
// can refuse the record come before the block is kept, so a skipped record leaves no id or
// structure behind. Both collections are shared by the calls of one load.
void Terrain::loadBlockRecord(
    const std::uint8_t* record, std::map<std::int32_t, BlockStructure*>& structures, std::set<std::int32_t>& restoredIds)
{
    namespace field = BlockRecordOffset;
    const std::int32_t code = record[field::typeCode];
    const std::int32_t x = record[field::gridX];
    const std::int32_t y = record[field::gridY];
    const std::int32_t z = record[field::gridZ];
    const std::int32_t storedId = static_cast<std::int32_t>(static_cast<std::uint32_t>(record[field::id])
        | static_cast<std::uint32_t>(record[field::id + 1]) << 8 | static_cast<std::uint32_t>(record[field::id + 2]) << 16
        | static_cast<std::uint32_t>(record[field::id + 3]) << 24);
    if (!isCellInside(x, y, z)) {
        logMessage("Terrain::buildFromSavedGame - block %d of type %d at %d %d %d lies outside the grid; skipped",
            storedId, code, x, y, z);
        return;
    }
    // Only ids above 0 are held to be unique; records with id 0 or a negative one may repeat.
    if (storedId > 0 && restoredIds.count(storedId) != 0) {
        logMessage("Terrain::buildFromSavedGame - block id %d is restored already; the entry at %d %d %d is skipped",
            storedId, x, y, z);
        return;
    }
    // Team and player are signed bytes, so a stored 255 becomes -1.
    std::unique_ptr<Block> made = createBlock(this, code, static_cast<std::int8_t>(record[field::team]),
        static_cast<std::int8_t>(record[field::player]));
    if (made == nullptr) {
        logMessage("Terrain::buildFromSavedGame - no block of type %d for the entry at %d %d %d; skipped", code, x, y, z);
        return;
    }
    // `made` still owns the block during this call. If the cell refuses it, the return below
    // destroys it; if not, the release hands it over to the terrain.
    Block* block = replaceCellWithBlock(made.get(), x, y, z);
    if (block == nullptr) {
        logMessage("Terrain::buildFromSavedGame - the cell %d %d %d refused the block of type %d; skipped", x, y, z,
            code);
        return;
    }
    made.release();
    // The bottom layer gets this mark from its height, whatever the block's type.
    if (y == 0) {
        block->indestructible = true;
    }
    block->readSaveRecord(record, blockRecordSize);
    if (storedId > 0) {
        // Noted only once the block stands, so a refused record does not use up its id for a later
        // one.
        restoredIds.insert(storedId);
    }
    const std::int32_t structureId
        = static_cast<std::int32_t>(static_cast<std::uint32_t>(record[field::structureId])
            | static_cast<std::uint32_t>(record[field::structureId + 1]) << 8
            | static_cast<std::uint32_t>(record[field::structureId + 2]) << 16
            | static_cast<std::uint32_t>(record[field::structureId + 3]) << 24);
    // A negative id means the block belongs to no structure. Unlike with block ids, 0 counts as a
    // real one.
    if (structureId >= 0) {
        // The first record with an id creates the structure from its kind byte, and later ones
        // join it: three records with id 7 share one structure. If creation fails nothing is
        // stored, so the next record with that id tries again with its own kind.
        auto found = structures.find(structureId);
        if (found == structures.end()) {
            std::unique_ptr<BlockStructure> structure = createBlockStructure(this, record[field::structureKind]);
            if (structure == nullptr) {
                logMessage("Terrain::buildFromSavedGame - no structure of kind %d for block %d; it stands alone",
                    record[field::structureKind], block->id);
            } else {
                // The structure keeps its stored id, so saving again gives the same records.
                structure->structureId = structureId;
                raiseSerialNumber(structureId, false);
                // The world holds it from here; it ends with a deferred destroy.
                found = structures.emplace(structureId, structure.release()).first;
            }
        }
        // Still at the end only when no structure could be made; the block then keeps its cell
        // without one.
        if (found != structures.end()) {
            block->setStructure(found->second);
        }
    }
    // The fall starts last, when the block has its saved fields and its structure.
    if ((record[field::flags] & field::fallingFlag) != 0) {
        startBlockFalling(x, y, z, 0.0f);
    }
}
