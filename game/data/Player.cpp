/*
 * Keeps the running player's progress and moves it between memory and the key-value store of
 * DataManager. A single process-wide state holds the current player, the hooks into the game
 * world, the list of saved games and the best level per game type; the Player methods and the free
 * functions both work on it. Loading resets the catalogues first, then selects the player's
 * section and lays the stored unlocks, item uses and levels over the defaults. Saving walks the
 * same catalogues and writes numbered records followed by their count, which is the layout the
 * loader expects. World hooks may be unset, so their callers test them first.
 */
#include "game/data/Player.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/resources/DataManager.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameAchievement.h"
#include "game/data/GameRace.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UsableItemObject.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float TABLET_ROTATION_SPEED = 0.6f;
constexpr float PHONE_ROTATION_SPEED = 0.35f;
constexpr int32_t TABLET_MOVE_SCHEME = 0;
constexpr int32_t DIFFICULTY_NORMAL = 0;
constexpr int32_t DIFFICULTY_HARD = 1;
constexpr const char* TEMPORARY_SAVED_GAME = "Temp";

// The current pointer is not owned: the Player constructor sets it and the destructor clears it.
struct PlayerState {
    Player* current = nullptr;
    PlayerWorld world;
    std::vector<SavedGameInfo> savedGames;
    std::map<int32_t, BestLevels> bestLevels;
};

PlayerState& playerState()
{
    // A function-local static is built on first use, so code running during static initialisation
    // can already reach it.
    static PlayerState s;
    return s;
}

// Limits a 64-bit result to the int32 range instead of letting it wrap: 3000000000 becomes
// 2147483647. Callers must widen their operands before the arithmetic, or the overflow happens
// before this is reached.
int32_t saturate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Builds a record key such as "item" + 2 + ".uses", giving "item2.uses". Readers and writers share
// it, so changing the format cuts off data already stored.
std::string indexed(const char* stem, int32_t k, const char* field)
{
    return stem + std::to_string(k) + field;
}

// One catalogue as the saved tree names it.
struct UnlockCatalogue {
    const char* stem;
    const char* countKey;
    int32_t size;
    // Takes plain function pointers returning the base type. Lookups returning a derived type do
    // not convert to that pointer type, hence the small wrappers below.
    BuildableObject* (*entry)(int32_t id);
};

BuildableObject* raceEntry(int32_t id)
{
    return getGameRace(id);
}
BuildableObject* unitTypeEntry(int32_t id)
{
    return getNPCUnitType(id);
}
BuildableObject* equipmentEntry(int32_t id)
{
    return getCharacterEquipment(id);
}

// Stems and count keys are part of the saved format. Sizes are one past the last id because the
// loops run while id < size; the unit table, ending at 148, gives 149.
std::vector<UnlockCatalogue> unlockCatalogues()
{
    return {
        { "race", "races", getRaceCount(), raceEntry },
        { "unit", "units", UNIT_TYPE_TABLE_LAST_ID + 1, unitTypeEntry },
        { "block", "blocks", BUILDABLE_TABLE_SIZE, getBuildableObject },
        { "equipment", "equipment", EQUIPMENT_TABLE_LAST_ID + 1, equipmentEntry },
    };
}

void writeUnlocks(const UnlockCatalogue& catalogue)
{
    // k numbers the records written, not the ids, so skipped entries leave no gap. If just ids 3
    // and 7 qualify, they become records 0 and 1 and the count is 2.
    int32_t k = 0;
    for (int32_t id = 0; id < catalogue.size; ++id) {
        const BuildableObject* entry = catalogue.entry(id);
        // Entries with no positive unlock level are not stored; on loading, their state comes from
        // resetUnlocked alone.
        if (entry == nullptr || entry->unlockLevel <= 0 || !entry->unlocked) {
            continue;
        }
        DataManager::setInt(indexed(catalogue.stem, k, ".type"), entry->id);
        DataManager::setBool(indexed(catalogue.stem, k, ".unlocked"), true);
        ++k;
    }
    // Records left from an earlier, longer save may remain beyond this count; the reader stops at
    // the count and does not see them.
    DataManager::setInt(catalogue.countKey, k);
}

// Reads to the stored count, and no further than the first gap: the writer leaves none.
template <typename Visit> void forEachStored(const char* stem, const char* countKey, Visit visit)
{
    const int32_t count = DataManager::getInt(countKey);
    for (int32_t k = 0; k < count; ++k) {
        const std::string typeKey = indexed(stem, k, ".type");
        if (!DataManager::hasKey(typeKey)) {
            break;
        }
        // The visitor receives the record number as well as the type, so that it can read the
        // other fields of the same record.
        visit(k, DataManager::getInt(typeKey));
    }
}

void readUnlocks(const UnlockCatalogue& catalogue, bool resetEach)
{
    // Every entry is reset before any record is applied, because the store lists unlocked entries
    // only: one without a record must fall back to its default rather than keep the flag of a
    // previously loaded player.
    for (int32_t id = 0; id < catalogue.size; ++id) {
        if (BuildableObject* entry = catalogue.entry(id)) {
            entry->resetUnlocked();
        }
    }
    forEachStored(catalogue.stem, catalogue.countKey, [&](int32_t k, int32_t id) {
        BuildableObject* entry = catalogue.entry(id);
        // A stored id that no longer has a catalogue entry is passed over, and the remaining
        // records are still read.
        if (entry == nullptr) {
            return;
        }
        if (resetEach) {
            entry->resetUnlocked();
        }
        entry->unlocked = DataManager::getInt(indexed(catalogue.stem, k, ".unlocked")) != 0;
    });
}

// No value means no hook is installed, which differs from an empty list: saveItems leaves the
// stored items alone in the first case and writes a count of 0 in the second.
std::optional<std::vector<UsableItemObject*>> localItems()
{
    if (!playerState().world.localCommanderItems) {
        return std::nullopt;
    }
    return playerState().world.localCommanderItems();
}

bool hasSavedGame(const std::string& id)
{
    return std::any_of(playerState().savedGames.begin(), playerState().savedGames.end(),
        [&id](const SavedGameInfo& info) { return info.id == id; });
}

std::string savedGameFile(const std::string& id)
{
    return "game" + id + ".dat";
}

} // namespace

// Replaces all hooks together; any left unset in the new value are switched off.
void setPlayerWorld(PlayerWorld world)
{
    playerState().world = std::move(world);
}

Player* currentPlayer()
{
    return playerState().current;
}

// Hands out the live list, not a copy. Scanning may append and refreshing may erase, so pointers
// to its elements must not be kept across those calls.
std::vector<SavedGameInfo>& savedGames()
{
    return playerState().savedGames;
}

std::map<int32_t, BestLevels>& bestLevels()
{
    return playerState().bestLevels;
}

// Leaves the current player pointer as it is, since that follows the lifetime of the Player
// object.
void resetPlayerStateForTests()
{
    playerState().world = {};
    playerState().savedGames.clear();
    playerState().bestLevels.clear();
}

// Total experience to be exceeded before leaving a level: 30 for level 1, 90 for level 2, 180 for
// level 3.
int32_t levelExperienceTotal(int32_t level)
{
    const auto n = static_cast<int64_t>(level);
    return saturate(15 * n * (n + 1));
}

// The id becomes part of a file name, so path separators, ".." and an embedded null character are
// refused. "a.b" passes, "a..b" and "a/b" do not; an empty id passes.
bool isSafeSavedGameId(const std::string& id)
{
    return id.find('/') == std::string::npos && id.find('\\') == std::string::npos && id.find("..") == std::string::npos
        && id.find('\0') == std::string::npos;
}

int32_t getHighestAutomatchScore()
{
    // Starting from 0 makes 0 the result when there are no races or all scores are negative.
    int32_t best = 0;
    for (int32_t i = 0; i < getRaceCount(); ++i) {
        if (const GameRace* race = getGameRace(i)) {
            best = std::max(best, race->automatchScore);
        }
    }
    return best;
}

Player::Player()
{
    className = "Player";
    // The most recently constructed player becomes the current one.
    playerState().current = this;
    const bool tablet = Device::isTablet();
    // The device-dependent values must be set before bindPlayerProperties, which passes the
    // present field values on as the property defaults.
    screenRotationSpeed = tablet ? TABLET_ROTATION_SPEED : PHONE_ROTATION_SPEED;
    screenMoveSpeed = 0.5f;
    if (tablet) {
        moveScheme = TABLET_MOVE_SCHEME;
    }
    registerTutorialTips(PLAYER_TUTORIAL_TIPS);
    bindPlayerProperties();
    setPlayerLevel(1, false);
    defineInputActions();
    // Gives each game type a record from the start, so bestLevels has an entry even before
    // anything is loaded.
    for (int32_t type = 0; type < GAME_TYPE_COUNT; ++type) {
        computeBestLevels(type);
    }
}

Player::~Player()
{
    // An older player destroyed after a newer one was made must not clear the newer one's pointer.
    if (playerState().current == this) {
        playerState().current = nullptr;
    }
}

void Player::bindPlayerProperties()
{
    // The name strings are also used by setIntProperty elsewhere in this code ("level",
    // "experience"), so a rename has to be made in both places.
    bindIntProperty("level", &level, 1, true);
    bindIntProperty("experience", &experience, 0, true);
    bindIntProperty("tutorialComplete", &tutorialComplete, 0, true);
    bindIntProperty("autoPlaceMoveStick", &autoPlaceMoveStick, 0, true);
    bindFloatProperty("screenRotationSpeed", &screenRotationSpeed, screenRotationSpeed, true);
    bindFloatProperty("screenMoveSpeed", &screenMoveSpeed, screenMoveSpeed, true);
    bindIntProperty("inverseX", &inverseX, 0, true);
    bindIntProperty("inverseY", &inverseY, 0, true);
    bindIntProperty("inverseMove", &inverseMove, 0, true);
    bindIntProperty("moveScheme", &moveScheme, moveScheme, true);
    bindIntProperty("moveMomentum", &moveMomentum, 1, true);
    bindIntProperty("showTeams", &showTeams, 1, true);
    bindIntProperty("recievedStartingItems", &recievedStartingItems, 0, true);
}

void Player::defineInputActions()
{
    struct ActionRow {
        const char* name;
        int32_t key;
        uint8_t showsHint;
    };
    // The array size is fixed by PLAYER_INPUT_ACTIONS: extra rows fail to compile, but missing
    // rows would be filled with null names and still be passed to defineInputAction.
    static const ActionRow kActions[PLAYER_INPUT_ACTIONS] = {
        { "Move Screen", NO_INPUT, 0 },
        { "Attack Move", 5, 0 },
        { "Hero Weapon", 27, 1 },
        { "Pause", 75, 1 },
        { "Build", 6, 1 },
        { "Select Hero", 12, 1 },
        { "Chat", 26, 1 },
        { "Show Teams", 1, 1 },
        { "Ability 1", 32, 1 },
        { "Ability 2", 33, 1 },
        { "Ability 3", 34, 1 },
        { "Heal", 9, 1 },
        { "Ability Points", 20, 1 },
        { "Revive", 22, 1 },
        { "Invulnerable", 13, 1 },
        { "Reinforce", 7, 1 },
        { "Minerals", 17, 1 },
    };
    for (const ActionRow& action : kActions) {
        defineInputAction(action.name, action.key, NO_INPUT, action.showsHint, 0, 0);
    }
    // The arrow keys: up, down, left, right.
    setInputActionDirectionalKeys("Move Screen", 78, 79, 76, 77);
}

// The step between two neighbouring totals of levelExperienceTotal: for n = 3 it is 60, which is
// 90 - 30. Level 1 gives 0.
int32_t Player::getExperienceForLevel(int32_t n)
{
    return saturate(30 * (static_cast<int64_t>(n) - 1));
}

void Player::setPlayerLevel(int32_t newLevel, bool saveNow)
{
    setIntProperty("level", newLevel);
    // This threshold is not a bound property, so it has to be derived again whenever the level
    // changes; load calls this method with the level just read for that reason.
    nextLevelExperience = levelExperienceTotal(newLevel);
    if (saveNow) {
        // save opens a batch of its own inside this one, so the begin and end calls must stay
        // paired.
        DataManager::beginBatch();
        save();
        DataManager::endBatch();
    }
}

void Player::addExperience(int32_t amount)
{
    const bool sandbox = playerState().world.gameType && playerState().world.gameType() == GAME_TYPE_SANDBOX;
    // Widened before multiplying so that a large amount cannot overflow. Sandbox games gain
    // nothing, though the level check below still runs.
    const int64_t gain = sandbox ? 0 : static_cast<int64_t>(EXPERIENCE_GAIN_FACTOR) * amount;
    setIntProperty("experience", saturate(static_cast<int64_t>(experience) + gain));
    // The threshold must be passed, not just met: at level 1, 30 experience stays and 31 moves to
    // level 2. One call raises the level by one at most, and only a level change triggers a save
    // here.
    if (experience > nextLevelExperience) {
        setPlayerLevel(saturate(static_cast<int64_t>(level) + 1), true);
    }
}

int32_t Player::getSavedRace()
{
    int32_t r = DataManager::hasKey("player.race") ? DataManager::getInt("player.race") : 0;
    // The range is checked before the lookup; an absent, out-of-range, missing or locked race all
    // end as race 0, which is returned without asking whether it is unlocked itself.
    if (r < 0 || r >= RACE_COUNT) {
        r = 0;
    }
    const GameRace* race = getGameRace(r);
    return race == nullptr || !race->unlocked ? 0 : r;
}

// Stores the value unchecked; getSavedRace does the checking when it is read back.
void Player::setSavedRace(int32_t race)
{
    DataManager::setInt("player.race", race);
}

void Player::loadItems()
{
    const std::optional<std::vector<UsableItemObject*>> items = localItems();
    if (!items) {
        return;
    }
    forEachStored("item", "items", [&items](int32_t k, int32_t type) {
        for (UsableItemObject* item : *items) {
            // Items with a negative maxUses keep their present count. The first item that matches
            // takes the stored uses and ends the search for this record.
            if (item != nullptr && item->id == type && item->maxUses >= 0.0f) {
                item->setUses(DataManager::getInt(indexed("item", k, ".uses")), true);
                return;
            }
        }
    });
}

// Passes on each stored record without needing the local commander's items, so unlike loadItems it
// does no matching or filtering.
void Player::applySavedItems(const std::function<void(int32_t itemId, int32_t uses)>& addItemCount)
{
    if (!addItemCount) {
        return;
    }
    forEachStored("item", "items", [&addItemCount](int32_t k, int32_t type) {
        addItemCount(type, DataManager::getInt(indexed("item", k, ".uses")));
    });
}

// Rebuilds the record from the list of saved games. Levels 4 and 7 at difficulty 0 and level 5 at
// difficulty 1 give 7 and 5; other difficulties are ignored. The whole record is replaced,
// including values loaded earlier.
void Player::computeBestLevels(int32_t gameType)
{
    int32_t maxNormal = 0;
    int32_t maxHard = 0;
    for (const SavedGameInfo& info : playerState().savedGames) {
        if (info.mode != gameType) {
            continue;
        }
        if (info.difficulty == DIFFICULTY_NORMAL) {
            maxNormal = std::max(maxNormal, info.level);
        } else if (info.difficulty == DIFFICULTY_HARD) {
            maxHard = std::max(maxHard, info.level);
        }
    }
    playerState().bestLevels[gameType] = BestLevels { gameType, 0, maxNormal, maxHard };
}

// Reads the section that is current, so the player's section must be selected beforehand, as load
// does.
void Player::scanSavedGameKeys()
{
    for (const std::string& key : DataManager::getKeysInCurrentSection("game")) {
        if (key.find(".id", 1) == std::string::npos) {
            continue;
        }
        const std::string id = DataManager::getString(key);
        // The temporary game is neither listed nor deleted, whether or not its file exists.
        if (id == TEMPORARY_SAVED_GAME) {
            continue;
        }
        // Must come before the id is used to build a file name or is handed to the delete hook.
        if (!isSafeSavedGameId(id)) {
            appendLog("Player::refreshSavedGames - The saved-game key %s holds an id that is no file name; skipped",
                key.c_str());
            continue;
        }
        if (DataManager::fileExists(savedGameFile(id), 1)) {
            // The duplicate test lets the scan be repeated: games already listed keep their entry.
            if (!hasSavedGame(id) && playerState().world.loadSavedGameInfo) {
                if (std::optional<SavedGameInfo> info = playerState().world.loadSavedGameInfo(id)) {
                    playerState().savedGames.push_back(*info);
                }
            }
        } else if (playerState().world.deleteSavedGame) {
            playerState().world.deleteSavedGame(id);
        }
    }
}

void Player::refreshSavedGames()
{
    std::vector<SavedGameInfo>& games = playerState().savedGames;
    // Drops entries whose file has disappeared before scanning, since the scan itself only adds.
    std::erase_if(games, [](const SavedGameInfo& info) {
        return !isSafeSavedGameId(info.id) || !DataManager::fileExists(savedGameFile(info.id), 1);
    });
    scanSavedGameKeys();
}

// Unlike refreshSavedGames it removes nothing from the list; it adds what the scan finds and then
// hands each entry to the world to be saved.
void Player::syncSavedGames()
{
    scanSavedGameKeys();
    if (playerState().world.saveSavedGameInfo) {
        for (const SavedGameInfo& info : playerState().savedGames) {
            playerState().world.saveSavedGameInfo(info);
        }
    }
}

void Player::saveUnlocks()
{
    for (int32_t i = 0; i < getRaceCount(); ++i) {
        if (const GameRace* race = getGameRace(i)) {
            // Here the number is the race's index, whereas in the unlock records it is a running
            // number: "race2.automatchScore" belongs to race 2, but "race2.type" names the third
            // race written.
            DataManager::setInt(indexed("race", i, ".automatchScore"), race->automatchScore);
        }
    }
    for (const UnlockCatalogue& catalogue : unlockCatalogues()) {
        writeUnlocks(catalogue);
    }
}

void Player::saveItems()
{
    const std::optional<std::vector<UsableItemObject*>> items = localItems();
    if (!items) {
        return;
    }
    // Null items take no number, so the records stay without gaps, as forEachStored needs.
    int32_t k = 0;
    for (UsableItemObject* item : *items) {
        if (item == nullptr) {
            continue;
        }
        DataManager::setInt(indexed("item", k, ".type"), item->id);
        DataManager::setBool(indexed("item", k, ".unlocked"), item->unlocked);
        DataManager::setInt(indexed("item", k, ".uses"), item->getUses());
        ++k;
    }
    DataManager::setInt("items", k);
}

bool Player::save()
{
    // Without a player name there is no section to write to, so nothing is stored.
    if (currentPlayerName().empty()) {
        return false;
    }
    // Has to precede the writes, which go to the section currently selected.
    selectPlayerSection();
    DataManager::beginBatch();
    saveCurrencies(SAVED_CURRENCY_GROUP);
    saveAchievements();
    Profile::save();
    saveUnlocks();
    saveItems();
    for (const auto& [mode, record] : playerState().bestLevels) {
        DataManager::setInt(indexed("mode", mode, ".modeId"), mode);
    }
    DataManager::endBatch();
    return true;
}

void Player::loadUnlocks()
{
    for (int32_t i = 0; i < getRaceCount(); ++i) {
        if (GameRace* race = getGameRace(i)) {
            race->resetUnlocked();
            // The stored score is never taken below the default, so a lower one is raised to it.
            race->automatchScore
                = std::max(DataManager::getInt(indexed("race", i, ".automatchScore")), DEFAULT_AUTOMATCH_SCORE);
        }
    }
    const std::vector<UnlockCatalogue> catalogues = unlockCatalogues();
    // Wrapping the stem in a string_view compares the text; comparing the bare pointers would
    // compare addresses.
    for (const UnlockCatalogue& catalogue : catalogues) {
        // Unit types take their flag without a second reset.
        readUnlocks(catalogue, std::string_view(catalogue.stem) != "unit");
    }
}

void Player::loadBestLevels()
{
    for (int32_t m = 0; m < GAME_TYPE_COUNT; ++m) {
        // The computed record is the fallback; stored numbers replace it only when both keys
        // tested below exist.
        computeBestLevels(m);
        if (DataManager::hasKey(indexed("mode", m, ".modeId"))
            && DataManager::hasKey(indexed("mode", m, ".maxLevelEasy"))) {
            BestLevels& record = playerState().bestLevels[m];
            record.maxLevelEasy = DataManager::getInt(indexed("mode", m, ".maxLevelEasy"));
            record.maxLevelNormal = DataManager::getInt(indexed("mode", m, ".maxLevelNormal"));
            record.maxLevelHard = DataManager::getInt(indexed("mode", m, ".maxLevelHard"));
        }
    }
}

bool Player::load()
{
    // The resets and the catalogue build come before the name check, so they take effect even when
    // the load then returns false for lack of a name.
    resetCurrencies(SAVED_CURRENCY_GROUP);
    resetAchievementUnlocks();
    buildBuildableCatalogue();
    const bool hadData = Profile::load();
    if (currentPlayerName().empty()) {
        return false;
    }
    selectPlayerSection();
    // Must run before loadBestLevels, which computes its records from the list filled here.
    syncSavedGames();
    if (hadData) {
        loadCurrencies(SAVED_CURRENCY_GROUP);
        loadAchievements();
        setPlayerLevel(level, false);
        loadUnlocks();
        loadItems();
        loadBestLevels();
    }
    // These hooks also run for a named player without stored data, so progress and menu are
    // brought up to date for a new player too.
    if (playerState().world.reloadProgress) {
        playerState().world.reloadProgress();
    }
    if (playerState().world.refreshMainMenu) {
        playerState().world.refreshMainMenu();
    }
    return hadData;
}
