/*
 * Turns a running battle into a byte image plus a descriptor of named keys, and turns such an
 * image back into game state. Saving stores only the cells that differ from the generated terrain,
 * writes the file first and the descriptor after it. Loading takes a saved game, a downloaded base
 * or a scenario's level file, in that order, checks the bytes and leaves them in the game state,
 * from which applyLoadedGame restores the header values and enters play. A download finishes
 * later: its event handlers re-enter loadSavedGame. The id, the descriptor and the loaded bytes
 * are shared through gameState().
 */
#include "game/flow/SavedGames.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/online/IGameNetwork.h"
#include "engine/online/INetworking.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameCurrency.h"
#include "game/data/Profile.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/world/Block.h"
#include "game/world/BlockStructure.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// The same currency name is used for saving and for restoring, so the stored amount returns to the
// currency it was read from.
constexpr const char* MINERALS = "minerals";
constexpr const char* SAVED_GAME_PREVIEW_SUFFIX = ".png";
// After a download the file is read again through savedGameFileName(TEMP_SAVED_GAME_ID), so this
// name must stay equal to "game" plus that id plus ".dat".
constexpr const char* DOWNLOADED_BASE_FILE = "gameTemp.dat";
constexpr const char* BASE_KEY_FIELD = "key";
constexpr int32_t DOCUMENTS_FOLDER = 1;
constexpr int32_t BUNDLE = 0;
// One more than the largest id a byte can hold, since the unlock list in the header stores each id
// in one byte.
constexpr int32_t BUILDABLE_ID_COUNT = 256;
// Ids are tried this many times (ten digits a second) before giving up.
constexpr int32_t SAVED_GAME_ID_ATTEMPTS = 1000;
constexpr int32_t DIGITS = 10;
constexpr std::size_t BASE_KEY_TEXT = 0;
constexpr std::size_t BASE_IMAGE_TEXT = 3;

// The descriptor's keys, in the order they are written.
constexpr const char* KEY_ID = ".id";
constexpr const char* KEY_VERSION = ".version";
constexpr const char* KEY_MODE = ".mode";
constexpr const char* KEY_SCENARIO = ".scenario";
constexpr const char* KEY_DIFFICULTY = ".difficulty";
constexpr const char* KEY_DATE = ".date";
constexpr const char* KEY_NAME = ".name";
constexpr const char* KEY_DESCRIPTION = ".description";
constexpr const char* KEY_AUTHOR = ".author";
constexpr const char* KEY_LEVEL = ".level";
constexpr const char* KEY_MAP_TYPE = ".terrainMapType";
constexpr const char* KEY_BLOCK_COUNT = ".blockCount";

// Joins the pieces without adding a separator: id "12" and ".name" give "game12.name". The leading
// dot of each suffix is what lets deleteSavedGame tell id 12 from id 123.
std::string keyOf(const std::string& id, const char* suffix)
{
    return "game" + id + suffix;
}

// Writes the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
// The vector is not grown, so offset + 3 must already lie inside it.
void put32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The inverse of put32. Each byte is widened to 32 unsigned bits before the shift, because a plain
// uint8_t would be promoted to int and a shift by 24 could reach its sign bit. The caller has to
// make sure that four bytes are there.
uint32_t get32(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

// Reads the same four bytes as a signed number, so FF FF FF FF gives -1. The range checks on sizes
// and counts rely on this to catch huge values as negative ones.
int32_t getInt32(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    return static_cast<int32_t>(get32(bytes, offset));
}

// A hook, when set, replaces the system clock, which makes ids and dates repeatable.
int64_t nowSeconds()
{
    const SavedGameHooks& hooks = savedGameHooks();
    return hooks.now ? hooks.now() : static_cast<int64_t>(std::time(nullptr));
}

void showAlert(const std::string& text)
{
    if (savedGameHooks().showAlert)
        savedGameHooks().showAlert(text);
}

// Returns null both without an environment and with an environment that has no terrain, so callers
// need one test only.
Terrain* battleTerrain()
{
    Environment* environment = gameState().environment;
    return environment != nullptr ? environment->terrain : nullptr;
}

bool isBarracksBlock(const Block& block)
{
    return block.structure != nullptr && block.structure->kind == StructureKind::barracks;
}

// What a cell stores: 0 nothing, 1 a block record, 2 a removal record.
int32_t cellRecordKind(const Terrain& terrain, int32_t x, int32_t y, int32_t z)
{
    // A barracks block counts as if no block stood there. If the generator puts a block in that
    // cell, the result is 2, so the cell comes back empty and not as natural ground.
    const Block* block = terrain.blockAt(x, y, z);
    const int32_t natural = terrain.naturalTypeCodeAt(x, y, z);
    if (block != nullptr && !isBarracksBlock(*block)) {
        // With natural type 3, a block of type 3 without add-ons needs no record, while the same
        // block with add-ons, or a block of type 5, does.
        if (static_cast<int32_t>(block->typeCode) != natural || block->hasFaceAddOns())
            return 1;
        return 0;
    }
    // An empty cell is worth a record only where the generator would fill it; otherwise the
    // terrain is already right without one.
    return natural > 0 ? 2 : 0;
}

std::string documentsFile(const std::string& name)
{
    return documentsPath() + name;
}

void refreshProfileSavedGames()
{
    if (Player* player = currentPlayer())
        player->refreshSavedGames();
}

bool networkedMatchActive()
{
    return getGameNetwork().isMatchActive();
}

// Leaves the match, tells the player and goes on from generated terrain.
void abandonBase(const char* message, bool alertFirst)
{
    if (alertFirst)
        showAlert(message);
    if (networkedMatchActive())
        getGameNetwork().disconnect(BASE_DOWNLOAD_DISCONNECT_REASON);
    if (!alertFirst)
        showAlert(message);
    // The key must be gone before the next call: with no saved game id set, a key still present
    // would send loadSavedGame into the same download again.
    gameState().baseKey.clear();
    loadSavedGame("");
}

// Takes the bytes by value so that callers can move them in. Both fields are set together because
// applyLoadedGame ignores the bytes unless the flag is set.
void takeLoadedGame(std::vector<uint8_t> bytes)
{
    GameStateModule& module = gameState();
    module.loadedGame = std::move(bytes);
    module.hasLoadedGame = true;
}

} // namespace

// One instance, created on first use, serves the whole program. It is returned by reference so
// that callers can install hooks in it.
SavedGameHooks& savedGameHooks()
{
    static SavedGameHooks hooks;
    return hooks;
}

// Id "12" gives "game12.dat". The id goes into the name unchanged, which is why saving, loading
// and deleting test it with isSafeSavedGameId first.
std::string savedGameFileName(const std::string& id)
{
    return "game" + id + ".dat";
}

// Works in two passes over the grid, one to count the records and one to write them. An empty
// result means that the terrain is too large to store; saveGameData then writes no file.
std::vector<uint8_t> buildSavedGameBytes(const Terrain& terrain)
{
    const int32_t width = terrain.gridWidth();
    const int32_t height = terrain.gridHeight();
    const int32_t depth = terrain.gridDepth();
    // Each cell coordinate is stored in a single byte, so the side lengths have to be limited
    // before anything is written.
    if (width > SAVED_GAME_MAX_AXIS || height > SAVED_GAME_MAX_AXIS || depth > SAVED_GAME_MAX_AXIS) {
        KM_LOG_ERROR("saveGameData - a terrain of %d x %d x %d cells cannot be stored (at most %d a side)", width,
            height, depth, SAVED_GAME_MAX_AXIS);
        return {};
    }
    // The counts fix the exact size of the buffer. The writing pass must classify the cells in the
    // same way, because it does not check that a record still fits.
    std::size_t blocks = 0;
    std::size_t removals = 0;
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t z = 0; z < depth; ++z) {
                const int32_t kind = cellRecordKind(terrain, x, y, z);
                blocks += kind == 1 ? 1 : 0;
                removals += kind == 2 ? 1 : 0;
            }
        }
    }
    // The buffer starts zeroed, so unused unlock slots read as 0, the value applyLoadedGame skips.
    std::vector<uint8_t> bytes(
        SAVED_GAME_HEADER_SIZE + SAVED_GAME_BLOCK_RECORD_SIZE * blocks + SAVED_GAME_REMOVAL_RECORD_SIZE * removals, 0);
    const GameStateModule& module = gameState();
    bytes[0] = SAVED_GAME_VERSION;
    put32(bytes, SAVED_GAME_TYPE_OFFSET, static_cast<uint32_t>(module.gameType));
    put32(bytes, SAVED_GAME_DIFFICULTY_OFFSET, static_cast<uint32_t>(module.difficulty));
    put32(bytes, SAVED_GAME_MINERALS_OFFSET,
        static_cast<uint32_t>(getPlayerCurrency(MINERALS, module.localPlayerNumber)));
    put32(bytes, SAVED_GAME_MATCH_SECONDS_OFFSET, static_cast<uint32_t>(module.matchSeconds));
    // The attack level is not stored: a loaded game restarts at level 1, while the descriptor
    // keeps the level reached (the most conservative reading of the format).
    put32(bytes, SAVED_GAME_ATTACK_LEVEL_OFFSET, 0);
    // The list holds the ids whose enabled flag differs from the default, packed from the front.
    // If 4 and 9 differ, the slots begin 4, 9, 0. Ids beyond the last slot are not stored.
    std::size_t unlocks = 0;
    for (int32_t id = 0; id < BUILDABLE_ID_COUNT && unlocks < SAVED_GAME_UNLOCKS_SIZE; ++id) {
        const BuildableObject* entry = getBuildableObject(id);
        if (entry != nullptr && entry->enabled != entry->enabledByDefault)
            bytes[SAVED_GAME_UNLOCKS_OFFSET + unlocks++] = static_cast<uint8_t>(id);
    }
    put32(bytes, SAVED_GAME_WIDTH_OFFSET, static_cast<uint32_t>(width));
    put32(bytes, SAVED_GAME_HEIGHT_OFFSET, static_cast<uint32_t>(height));
    put32(bytes, SAVED_GAME_DEPTH_OFFSET, static_cast<uint32_t>(depth));
    // Without a hook the hour is 0. The clamp keeps the value within the one byte it is given.
    const int32_t hour = savedGameHooks().hourOfDay ? savedGameHooks().hourOfDay() : 0;
    bytes[SAVED_GAME_HOUR_OFFSET] = static_cast<uint8_t>(std::clamp(hour, 0, 255));
    // A negative map type on the terrain means that it has none of its own, and the game state's
    // type is stored instead.
    const int32_t mapType = terrain.mapTypeOfTerrain() >= 0 ? terrain.mapTypeOfTerrain() : module.terrainMapType;
    bytes[SAVED_GAME_MAP_TYPE_OFFSET] = static_cast<uint8_t>(mapType);
    put32(bytes, SAVED_GAME_SEED_OFFSET, static_cast<uint32_t>(terrain.mapSeedOfTerrain()));
    // The count covers both kinds of record, since they are mixed in the order of the walk and are
    // told apart only by their first byte.
    put32(bytes, SAVED_GAME_COUNT_OFFSET, static_cast<uint32_t>(blocks + removals));
    std::size_t at = SAVED_GAME_HEADER_SIZE;
    BlockRecord record {};
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t z = 0; z < depth; ++z) {
                const int32_t kind = cellRecordKind(terrain, x, y, z);
                if (kind == 1) {
                    const Block& block = *terrain.blockAt(x, y, z);
                    // The block fills the record first; the type code and cell are written over it
                    // afterwards, so those bytes come from the grid walk whatever the block put
                    // there.
                    block.writeSaveRecord(record);
                    record[0] = block.typeCode;
                    record[SAVED_GAME_RECORD_CELL_OFFSET] = static_cast<uint8_t>(x);
                    record[SAVED_GAME_RECORD_CELL_OFFSET + 1] = static_cast<uint8_t>(y);
                    record[SAVED_GAME_RECORD_CELL_OFFSET + 2] = static_cast<uint8_t>(z);
                    std::memcpy(bytes.data() + at, record.data(), record.size());
                    at += SAVED_GAME_BLOCK_RECORD_SIZE;
                } else if (kind == 2) {
                    // The lowest byte stays 0, which marks a removal, and the cell follows. Cell
                    // 5, 2, 7 gives 0x07020500, stored as 00 05 02 07. A block record starts with
                    // its type code, so that code has to be non-zero to be told apart.
                    put32(bytes, at,
                        static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y) << 16
                            | static_cast<uint32_t>(z) << 24);
                    at += SAVED_GAME_REMOVAL_RECORD_SIZE;
                }
            }
        }
    }
    return bytes;
}

// Checks the structure alone: header length, version, sizes, and that each listed record is
// complete and inside the terrain. Bytes after the last record are accepted. The source name is
// used only for the log.
bool checkSavedGameBytes(const std::vector<uint8_t>& bytes, const std::string& source)
{
    // This test has to come first, because the header reads below do not check the length
    // themselves.
    if (bytes.size() < SAVED_GAME_HEADER_SIZE) {
        KM_LOG_ERROR("loadGame - %s holds %zu bytes, less than a saved game's %zu-byte header: refused", source.c_str(),
            bytes.size(), SAVED_GAME_HEADER_SIZE);
        return false;
    }
    if (bytes[0] >= SAVED_GAME_FIRST_UNKNOWN_VERSION) {
        KM_LOG_ERROR("loadGame - %s is of format version %d, newer than this game's: refused", source.c_str(),
            static_cast<int>(bytes[0]));
        return false;
    }
    // The order width, height, depth matches the x, y, z order of the cell bytes, so one axis
    // index serves both in the loop below.
    const std::array<int32_t, 3> sizes { getInt32(bytes, SAVED_GAME_WIDTH_OFFSET),
        getInt32(bytes, SAVED_GAME_HEIGHT_OFFSET), getInt32(bytes, SAVED_GAME_DEPTH_OFFSET) };
    for (const int32_t size : sizes) {
        if (size < 1 || size > SAVED_GAME_MAX_AXIS) {
            KM_LOG_ERROR("loadGame - %s gives a terrain of %d x %d x %d cells (1 to %d a side): refused",
                source.c_str(), sizes[0], sizes[1], sizes[2], SAVED_GAME_MAX_AXIS);
            return false;
        }
    }
    const int32_t count = getInt32(bytes, SAVED_GAME_COUNT_OFFSET);
    if (count < 0) {
        KM_LOG_ERROR("loadGame - %s lists %d cell records: refused", source.c_str(), count);
        return false;
    }
    // Records have two lengths, so their positions cannot be computed from the index; each one has
    // to be measured to find the next.
    std::size_t at = SAVED_GAME_HEADER_SIZE;
    for (int32_t i = 0; i < count; ++i) {
        if (at >= bytes.size()) {
            KM_LOG_ERROR("loadGame - %s ends after %d of its %d cell records: refused", source.c_str(), i, count);
            return false;
        }
        const bool removal = bytes[at] == 0;
        const std::size_t size = removal ? SAVED_GAME_REMOVAL_RECORD_SIZE : SAVED_GAME_BLOCK_RECORD_SIZE;
        // The subtraction cannot wrap, as the test above has made sure that at is smaller than the
        // size.
        if (bytes.size() - at < size) {
            KM_LOG_ERROR("loadGame - %s cuts its cell record %d short: refused", source.c_str(), i);
            return false;
        }
        // The cell of a removal follows directly after its zero byte, while a block record keeps
        // it at a fixed offset further in.
        const std::size_t cell = removal ? at + 1 : at + SAVED_GAME_RECORD_CELL_OFFSET;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            if (static_cast<int32_t>(bytes[cell + axis]) >= sizes[axis]) {
                KM_LOG_ERROR("loadGame - %s places cell record %d outside its %d x %d x %d terrain: refused",
                    source.c_str(), i, sizes[0], sizes[1], sizes[2]);
                return false;
            }
        }
        at += size;
    }
    return true;
}

// Returns true only when the game file has been written. The two early returns leave everything
// untouched; past them, the name and id may change and the profile is saved even if the write
// fails.
bool saveGameData(const std::string& name)
{
    GameStateModule& module = gameState();
    const Terrain* terrain = battleTerrain();
    if (module.gameType < 0 || terrain == nullptr)
        return false;
    // An empty name means that the current name is kept, so it is refused only when there is none
    // yet.
    if (name.empty() && module.currentInfo.name.empty())
        return false;
    if (!name.empty())
        module.currentInfo.name = name;
    // The downloaded base is overwritten by the next download: saving it makes a game of its own.
    if (module.savedGameId.empty() || module.savedGameId == TEMP_SAVED_GAME_ID)
        module.savedGameId = makeSavedGameId();
    bool written = false;
    if (!isSafeSavedGameId(module.savedGameId)) {
        KM_LOG_ERROR("saveGameData - the saved game id %s names no file: nothing saved", module.savedGameId.c_str());
    } else {
        const std::vector<uint8_t> bytes = buildSavedGameBytes(*terrain);
        if (!bytes.empty()) {
            const std::string fileName = savedGameFileName(module.savedGameId);
            // Written whole through a temporary file, so a failed save keeps the old game.
            written = writeFileDurably(documentsFile(fileName), bytes.data(), bytes.size());
            if (written)
                appendLog("saveGameData - wrote %s (%zu bytes)", fileName.c_str(), bytes.size());
            else
                KM_LOG_ERROR("saveGameData - %s could not be written: the saved game is unchanged", fileName.c_str());
        }
    }
    // The descriptor follows only a successful write, so after a failure it still describes the
    // file that is on disk.
    if (written)
        saveCurrentGameInfo();
    saveCurrentProfile();
    refreshProfileSavedGames();
    return written;
}

// The batch groups the twelve key writes of one descriptor. The id is stored as a value too,
// because savedGameExists compares it to decide whether the game is there.
void saveSavedGameInfo(const SavedGameInfo& info)
{
    const std::string& id = info.id;
    DataManager::beginBatch();
    DataManager::setString(keyOf(id, KEY_ID), id);
    DataManager::setInt(keyOf(id, KEY_VERSION), info.version);
    DataManager::setInt(keyOf(id, KEY_MODE), info.mode);
    DataManager::setInt(keyOf(id, KEY_SCENARIO), info.scenario);
    DataManager::setInt(keyOf(id, KEY_DIFFICULTY), info.difficulty);
    DataManager::setInt(keyOf(id, KEY_DATE), info.date);
    DataManager::setString(keyOf(id, KEY_NAME), info.name);
    DataManager::setString(keyOf(id, KEY_DESCRIPTION), info.description);
    DataManager::setString(keyOf(id, KEY_AUTHOR), info.author);
    DataManager::setInt(keyOf(id, KEY_LEVEL), info.level);
    DataManager::setInt(keyOf(id, KEY_MAP_TYPE), info.terrainMapType);
    DataManager::setInt(keyOf(id, KEY_BLOCK_COUNT), info.blockCount);
    DataManager::endBatch();
    DataManager::requestSync("game" + id, false, "");
}

// An unknown id gives a default descriptor, not an error, so a caller that needs to know the
// difference has to ask savedGameExists.
SavedGameInfo loadSavedGameInfo(const std::string& id)
{
    if (!savedGameExists(id)) {
        SavedGameInfo defaults;
        return defaults;
    }
    SavedGameInfo info;
    info.id = id;
    info.version = DataManager::getInt(keyOf(id, KEY_VERSION));
    info.mode = DataManager::getInt(keyOf(id, KEY_MODE));
    info.scenario = DataManager::getInt(keyOf(id, KEY_SCENARIO));
    info.difficulty = DataManager::getInt(keyOf(id, KEY_DIFFICULTY));
    info.date = DataManager::getInt(keyOf(id, KEY_DATE));
    info.name = DataManager::getString(keyOf(id, KEY_NAME));
    info.description = DataManager::getString(keyOf(id, KEY_DESCRIPTION));
    info.author = DataManager::getString(keyOf(id, KEY_AUTHOR));
    info.level = DataManager::getInt(keyOf(id, KEY_LEVEL));
    info.terrainMapType = DataManager::getInt(keyOf(id, KEY_MAP_TYPE));
    info.blockCount = DataManager::getInt(keyOf(id, KEY_BLOCK_COUNT));
    return info;
}

// Judges by the descriptor, not by the file: the stored id must equal the one asked for. A game
// can therefore exist here while its file cannot be read, a case loadSavedGame handles separately.
bool savedGameExists(const std::string& id)
{
    return !id.empty() && DataManager::getString(keyOf(id, KEY_ID)) == id;
}

std::string readSavedGameName(const std::string& id)
{
    return DataManager::getString(keyOf(id, KEY_NAME));
}

// The result says whether a descriptor was there before the call, not whether files were erased.
bool deleteSavedGame(const std::string& id)
{
    // Has to be read before the keys are removed below, or it would always be false.
    const bool existed = DataManager::hasKey(keyOf(id, KEY_ID));
    // Only this id's keys: "game12." is no prefix of "game123.name".
    const std::string prefix = "game" + id + ".";
    const std::vector<std::string> keys = DataManager::getKeysInCurrentSection(prefix);
    DataManager::beginBatch();
    for (const std::string& key : keys) {
        // Tests the prefix once more before removing, so a key that does not begin with it stays
        // whatever the lookup returned.
        if (key.compare(0, prefix.size(), prefix) == 0)
            DataManager::remove(key, false);
    }
    DataManager::endBatch();
    // The keys are removed for any id, but files only for an id that can name one.
    if (isSafeSavedGameId(id)) {
        DataManager::eraseFile(savedGameFileName(id), true);
        DataManager::eraseFile("game" + id + SAVED_GAME_PREVIEW_SUFFIX, true);
    } else {
        KM_LOG_ERROR("deleteSavedGame - the id %s names no file: no file erased", id.c_str());
    }
    refreshProfileSavedGames();
    return existed;
}

// An id is the time in seconds followed by one digit, the first digit being random. From second
// 500 and digit 8 the candidates are 5008, 5009, 5010, 5011. The first one that is free is taken.
std::string makeSavedGameId()
{
    int64_t seconds = nowSeconds();
    int32_t digit = randomInt(0, DIGITS - 1);
    std::string id;
    for (int32_t attempt = 0; attempt < SAVED_GAME_ID_ATTEMPTS; ++attempt) {
        id = std::to_string(seconds) + std::to_string(digit);
        // The key test also catches a descriptor whose stored id differs from its name, and the
        // file test catches a file without a descriptor, so a new game does not overwrite either.
        if (!savedGameExists(id) && !DataManager::hasKey(keyOf(id, KEY_ID))
            && !DataManager::fileExists(savedGameFileName(id), DOCUMENTS_FOLDER)) {
            return id;
        }
        digit = (digit + 1) % DIGITS;
        // Moving to the next second when the digit wraps keeps candidates from repeating: after
        // 5009 comes 5010, not 5000.
        if (digit == 0)
            seconds += 1;
    }
    KM_LOG_ERROR("makeSavedGameId - no free saved game id after %d tries", SAVED_GAME_ID_ATTEMPTS);
    return id;
}

// Refreshes the descriptor from the running game. Name, description and author are not touched,
// and without a terrain the map type and cell count keep their earlier values.
void fillCurrentGameInfo()
{
    GameStateModule& module = gameState();
    SavedGameInfo& info = module.currentInfo;
    info.id = module.savedGameId;
    info.version = SAVED_GAME_VERSION;
    info.mode = module.gameType;
    const GameScenario* scenario = currentScenario();
    // The id -1 marks a game without a scenario.
    info.scenario = scenario != nullptr ? scenario->id : -1;
    info.difficulty = module.difficulty;
    info.date = static_cast<int32_t>(nowSeconds());
    info.level = module.attackLevel;
    if (const Terrain* terrain = battleTerrain()) {
        info.terrainMapType = terrain->mapTypeOfTerrain() >= 0 ? terrain->mapTypeOfTerrain() : module.terrainMapType;
        // The count is that of all grid cells, filled or not: 10 x 5 x 20 gives 1000. The first
        // factor is widened so that the product is formed in 64 bits.
        const int64_t cells = static_cast<int64_t>(terrain->gridWidth()) * terrain->gridHeight() * terrain->gridDepth();
        info.blockCount = static_cast<int32_t>(cells);
    }
}

void saveCurrentGameInfo()
{
    fillCurrentGameInfo();
    saveSavedGameInfo(gameState().currentInfo);
}

// Replaces the whole descriptor, so savedGameId must be set first; with an empty id the result is
// a default descriptor.
void loadCurrentGameInfo()
{
    GameStateModule& module = gameState();
    module.currentInfo = loadSavedGameInfo(module.savedGameId);
}

// An empty request falls back to the current saved game id. Only if that is empty too are the
// downloaded base and then the scenario's level file considered.
void loadSavedGame(const std::string& requested)
{
    GameStateModule& module = gameState();
    const std::string id = requested.empty() ? module.savedGameId : requested;
    setGamePhase(GAME_PHASE_PREPARING);
    // The previous game is dropped before anything is read, so a failed load cannot apply old
    // bytes.
    module.loadedGame.clear();
    module.hasLoadedGame = false;
    if (!id.empty()) {
        if (!isSafeSavedGameId(id)) {
            KM_LOG_ERROR("loadGame - the saved game id %s names no file: nothing loaded", id.c_str());
        } else if (savedGameExists(id)) {
            const std::string fileName = savedGameFileName(id);
            FileBuffer read = DataManager::readFileBytes(fileName, DOCUMENTS_FOLDER);
            if (!read.hasData()) {
                KM_LOG_ERROR(
                    "loadGame - %s could not be read: the game starts from generated terrain", fileName.c_str());
            } else if (checkSavedGameBytes(read.bytes, fileName)) {
                appendLog("loadGame - read %s (%zu bytes)", fileName.c_str(), read.bytes.size());
                // The id is taken over only once the bytes have passed the check, and before
                // loadCurrentGameInfo, which looks the descriptor up by it.
                takeLoadedGame(std::move(read.bytes));
                module.savedGameId = id;
                loadCurrentGameInfo();
            }
        }
        // Reached after failures as well: without loaded bytes, applyLoadedGame starts from
        // generated terrain. A given id never goes on to the download or the level file.
        applyLoadedGame();
        return;
    }
    if (!module.baseKey.empty()) {
        INetworking& web = INetworking::instance();
        NetworkingRequest* request = web.createRequest(BASE_DOWNLOAD_ADDRESS);
        if (request == nullptr) {
            abandonBase(BASE_DOWNLOAD_FAILED_MESSAGE, true);
            return;
        }
        request->fields[BASE_KEY_FIELD] = module.baseKey;
        request->timeoutSeconds = BASE_DOWNLOAD_TIMEOUT_SECONDS;
        request->kind = NetworkingRequest::kindResponseToFile;
        request->responseFileName = DOWNLOADED_BASE_FILE;
        // Both handlers are attached before the request is sent, so a result cannot arrive with
        // nobody listening.
        request->addEventListener(INetworking::REQUEST_DONE, Functor(&onBaseDownloaded));
        request->addEventListener(INetworking::REQUEST_FAILED, Functor(&onBaseDownloadFailed));
        web.sendRequest(request);
        // Returns without applying anything; the phase remains at preparing until one of the
        // handlers goes on.
        return;
    }
    const GameScenario* scenario = currentScenario();
    if (scenario != nullptr && !scenario->mapFile.empty()) {
        FileBuffer read = readFileToBuffer(scenario->mapFile, BUNDLE);
        if (!read.hasData()) {
            KM_LOG_ERROR("loadGame - the level file %s could not be read: the game starts from generated terrain",
                scenario->mapFile.c_str());
        } else if (checkSavedGameBytes(read.bytes, scenario->mapFile)) {
            takeLoadedGame(std::move(read.bytes));
            // The saved game id is empty on this path, so this resets the descriptor to its
            // defaults and no earlier game's name or level stays behind.
            loadCurrentGameInfo();
        }
    }
    applyLoadedGame();
}

void applyLoadedGame()
{
    GameStateModule& module = gameState();
    // With no usable game the match starts fresh: starting currencies, then the same two phase
    // steps as for a loaded game.
    if (!module.hasLoadedGame || module.loadedGame.size() < SAVED_GAME_HEADER_SIZE) {
        module.loadedGame.clear();
        module.hasLoadedGame = false;
        setupStartingCurrencies();
        setGamePhase(GAME_PHASE_APPLYING);
        setGamePhase(GAME_PHASE_PLAYING);
        return;
    }
    const std::vector<uint8_t>& bytes = module.loadedGame;
    // The flag is set to the opposite of the default rather than flipped, so applying the list
    // twice gives the same result. A slot of 0 is empty, and ids without an entry are passed over.
    for (std::size_t i = 0; i < SAVED_GAME_UNLOCKS_SIZE; ++i) {
        const uint8_t id = bytes[SAVED_GAME_UNLOCKS_OFFSET + i];
        if (id == 0)
            continue;
        if (BuildableObject* entry = getBuildableObject(id))
            entry->enabled = !entry->enabledByDefault;
    }
    setPlayerCurrency(MINERALS, getInt32(bytes, SAVED_GAME_MINERALS_OFFSET), module.localPlayerNumber);
    module.difficulty = getInt32(bytes, SAVED_GAME_DIFFICULTY_OFFSET);
    module.matchSeconds = getInt32(bytes, SAVED_GAME_MATCH_SECONDS_OFFSET);
    module.terrainMapType = bytes[SAVED_GAME_MAP_TYPE_OFFSET];
    const int32_t attackLevel = getInt32(bytes, SAVED_GAME_ATTACK_LEVEL_OFFSET);
    // Runs after the stored minerals have been set, so in co-op whatever the starting set-up
    // writes has the last word.
    if (module.gameType == GAME_TYPE_COOP)
        setupStartingCurrencies();
    setAttackLevel(attackLevel);
    fillLocalPlayerSetup();
    // The phases change last, so whatever reacts to them finds the restored values in place.
    setGamePhase(GAME_PHASE_APPLYING);
    setGamePhase(GAME_PHASE_PLAYING);
}

void onBaseDownloaded(Event* event)
{
    // The event carries an untyped pointer, which is first cast to the dispatcher base and only
    // then checked as a request. A null event or another sender leaves request null, and the
    // default file name is used.
    const auto* sender = event != nullptr ? static_cast<const EventDispatcher*>(event->data) : nullptr;
    const auto* request = dynamic_cast<const NetworkingRequest*>(sender);
    const std::string fileName
        = request != nullptr && !request->writtenFileName.empty() ? request->writtenFileName : DOWNLOADED_BASE_FILE;
    const FileBuffer read = DataManager::readFileBytes(fileName, DOCUMENTS_FOLDER);
    if (!read.hasData() || !checkSavedGameBytes(read.bytes, fileName)) {
        // A base every peer cannot build alike is not played: the failure path keeps peers on
        // one terrain.
        const bool newer = read.hasData() && read.bytes[0] >= SAVED_GAME_FIRST_UNKNOWN_VERSION;
        // For a newer format the match is left before the message is shown; for other failures the
        // message comes first.
        abandonBase(newer ? NEWER_BASE_MESSAGE : BASE_DOWNLOAD_FAILED_MESSAGE, !newer);
        return;
    }
    GameStateModule& module = gameState();
    SavedGameInfo info;
    info.id = TEMP_SAVED_GAME_ID;
    info.version = read.bytes[0];
    info.mode = module.gameType;
    const GameScenario* scenario = currentScenario();
    info.scenario = scenario != nullptr ? scenario->id : -1;
    info.name = module.baseName;
    info.terrainMapType = module.terrainMapType;
    info.texts[BASE_KEY_TEXT] = module.baseKey;
    info.texts[BASE_IMAGE_TEXT] = module.baseImage;
    // The descriptor must be stored before the load, because loadSavedGame reads the file only for
    // an id that savedGameExists confirms.
    saveSavedGameInfo(info);
    loadSavedGame(TEMP_SAVED_GAME_ID);
}

// Nothing has been loaded at this point, so the event's details are not needed and the shared
// failure path takes over.
void onBaseDownloadFailed(Event* event)
{
    (void)event;
    abandonBase(BASE_DOWNLOAD_FAILED_MESSAGE, true);
}

// Gives the player data its access to saved games through function objects, so that side needs no
// direct call into these functions.
void addSavedGameWorld(PlayerWorld& world)
{
    world.loadSavedGameInfo = [](const std::string& id) -> std::optional<SavedGameInfo> {
        // Turns a missing game into nullopt, because loadSavedGameInfo alone would return defaults
        // that look like a real descriptor.
        if (!savedGameExists(id))
            return std::nullopt;
        return loadSavedGameInfo(id);
    };
    world.saveSavedGameInfo = [](const SavedGameInfo& info) { saveSavedGameInfo(info); };
    world.deleteSavedGame = [](const std::string& id) { deleteSavedGame(id); };
    world.reloadProgress = [] {
        createScenarios();
        createCampaigns();
    };
}

void resetSavedGamesForTests()
{
    // Clears all hooks at once: the time then comes from the system clock, alerts are dropped and
    // the stored hour is 0.
    savedGameHooks() = SavedGameHooks {};
}
