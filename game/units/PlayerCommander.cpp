/*
 * Runs one player's side of a battle: tech level, hero respawns, squad spawns and item stock.
 * update() drives it once per frame; held, a pause, sleep and the state each stop it early, and
 * spawning comes last. Two lists own the hero and unit types, and each type carries its own spawn
 * timer, which the update methods advance and the reset methods zero. Everything outside the
 * commander is reached through the optional callbacks in CommanderWorld, so nearly every use tests
 * the callback first and has a fallback. The player number decides who is local, and only the
 * local player triggers messages, sounds and profile saves here.
 */
#include "game/units/PlayerCommander.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/GameRace.h"
#include "game/data/LockstepLog.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/data/UsableItemObject.h"
#include "game/units/CommanderWorld.h"
#include "game/units/Squad.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Barracks.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// Player actions a human commander offers from the start, in this order.
constexpr std::array<int32_t, 8> HUMAN_ACTION_TYPES { 6, 7, 8, 4, 11, 13, 14, 15 };
// The default item a race's basic unit type gets, by unit class (the race); -1 none.
constexpr std::array<int32_t, RACE_COUNT> DEFAULT_UNIT_ITEM { 3, 29, -1, 55, 109 };
// Squads of one rank alive at once in a multiplayer game, by race.
constexpr std::array<int32_t, RACE_COUNT> SQUADS_PER_RANK_BY_RACE { 2, 2, 2, 4, 2 };
constexpr float LEVEL_MESSAGE_SECONDS = 4.0f;
constexpr float HERO_MESSAGE_SECONDS = 2.0f;
constexpr const char* LEVEL_UP_SOUND = "sfx_powerup10.wav";
constexpr float GROUND_CELL_SIZE = 50.0f;
constexpr float GROUND_CELL_HALF = 25.0f;

const CommanderWorld& world()
{
    return commanderWorld();
}

// Falls back to player 1 when no callback is installed, so commander 1 then counts as local
// everywhere isLocalPlayer() is asked.
int32_t localPlayerNumber()
{
    return world().localPlayerNumber ? world().localPlayerNumber() : 1;
}

int32_t worldGameType()
{
    return world().gameType ? world().gameType() : 0;
}

void showLocalMessage(const std::string& text, float seconds)
{
    if (world().showMessage)
        world().showMessage(text, seconds);
}

void playLocalSound(const std::string& sound)
{
    if (world().playSound)
        world().playSound(sound);
}

// Removes every match, not just the first. The lists hold unique_ptr, so the matching objects die
// here and raw pointers handed out for them dangle.
template <typename List, typename Match> void destroyWhere(List& list, Match match)
{
    std::erase_if(list, match);
}

} // namespace

PlayerCommander::PlayerCommander(int32_t number, int32_t computer)
    : playerNumber(number)
    , isComputer(computer)
{
    className = "PlayerCommander";
    state = COMMANDER_IN_PLAY;
    // Zero means no threshold, since checkLevelUp ignores values that are not positive. Computer
    // commanders therefore level through computerLevelUpPoints instead.
    nextLevelPoints = isComputer == 0 ? static_cast<float>(HUMAN_START_LEVEL_POINTS) : 0.0f;
    if (isComputer == 0) {
        for (const int32_t type : HUMAN_ACTION_TYPES)
            addAction(type, "");
    }
    // Creates one item for each id from 0 up to COMMANDER_ITEM_COUNT - 1. Users of the list still
    // test for null entries.
    for (int32_t i = 0; i < COMMANDER_ITEM_COUNT; ++i)
        items.emplace_back(createUsableItemObject(i, playerNumber));
}

PlayerCommander::~PlayerCommander()
{
    // Its hero and units may stay on the terrain a while (a rebuilt commander list destroys the
    // commanders first): their weak links to it read null once it has gone.
    PlayerCommander::reset();
    heroTypes.clear();
    unitTypes.clear();
    items.clear();
    scriptActions.clear();
}

// Puts the commander to sleep if it has a wake radius or waits for a script action. It never wakes
// one, so both fields must be set before the call.
float PlayerCommander::applyStartConditions()
{
    if (aggroRadius > 0.0f || waitsForStartAction != 0)
        awake = 0;
    return aggroRadius;
}

// Ownership is stored in each item and type as well as here, so all three lists are rewritten
// together. isLocalPlayer() depends on this number, so its answer can change after the call.
void PlayerCommander::setPlayerNumber(int32_t number)
{
    playerNumber = number;
    for (auto& item : items) {
        if (item != nullptr) {
            item->ownerPlayer = number;
            item->player = number;
        }
    }
    for (auto& type : unitTypes)
        type->ownerPlayer = number;
    for (auto& type : heroTypes)
        type->ownerPlayer = number;
}

// The local player may only take an unlocked race; an unknown or locked one becomes race 0. Other
// commanders keep the number they are given. Call it after the player number is settled, because
// the local check selects the path.
void PlayerCommander::setRace(int32_t newRace)
{
    int32_t chosen = newRace;
    if (isLocalPlayer()) {
        const GameRace* entry = getGameRace(newRace);
        if (entry == nullptr || !entry->unlocked)
            chosen = 0;
        if (entry != nullptr)
            raceScore = entry->automatchScore;
    }
    race = chosen;
    // The selection is dropped on every race change, even when the same race is chosen again.
    selectedBuildable = nullptr;
    maxSquadsPerRank = 0;
    // Only human commanders get base unit types and a squad cap from their race: race 3 allows 4
    // squads per rank, for example. For a computer commander the cap stays 0, which updateSquads
    // reads as unlimited.
    if (isComputer == 0) {
        addRaceBaseUnitTypes();
        if (race >= 0 && race < RACE_COUNT)
            maxSquadsPerRank = SQUADS_PER_RANK_BY_RACE[static_cast<std::size_t>(race)];
    }
    if (isLocalPlayer()) {
        if (Player* player = currentPlayer())
            player->setSavedRace(race);
        if (world().reloadProgress)
            world().reloadProgress();
    }
}

// Rebuilds the unit list with one base type per rank. A type without equipment gets the default
// item for its race, so race 1 receives item 29 while race 2 has -1 and receives nothing. The
// range check guards the table lookup.
void PlayerCommander::addRaceBaseUnitTypes()
{
    clearUnitTypes();
    for (int32_t rank = UNIT_RANK_MIN; rank <= UNIT_RANK_MAX; ++rank) {
        NPCUnitType* type = addUnitType(getRaceBaseUnitTypeId(race), rank, 0, -1, -1, -1, -1);
        if (type == nullptr || !type->equipment.empty() || type->race < 0 || type->race >= RACE_COUNT)
            continue;
        const int32_t item = DEFAULT_UNIT_ITEM[static_cast<std::size_t>(type->race)];
        if (item >= 0)
            type->addEquipment(item, false);
    }
}

// The old hero types go first, so an unknown id or a type of the wrong category leaves the list
// empty. The returned pointer is owned by heroTypes and is valid only until that entry is removed.
NPCUnitType* PlayerCommander::setHeroType(int32_t id)
{
    clearHeroTypes();
    std::unique_ptr<NPCUnitType> type(createHeroUnitType(id, playerNumber));
    if (type == nullptr || type->category != CATEGORY_HERO_TYPE)
        return nullptr;
    heroTypes.push_back(std::move(type));
    return heroTypes.back().get();
}

void PlayerCommander::removeHeroTypeById(int32_t id)
{
    destroyWhere(heroTypes, [id](const std::unique_ptr<NPCUnitType>& type) { return type->id == id; });
}

void PlayerCommander::removeHeroTypeAt(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(heroTypes.size()))
        return;
    heroTypes.erase(heroTypes.begin() + index);
}

void PlayerCommander::clearHeroTypes()
{
    while (!heroTypes.empty())
        removeHeroTypeAt(0);
}

// Builds a type, applies rank, level and equipment, then adds it to the list. Returns null if the
// id is unknown or the list is too full; the new type is then destroyed. The list keeps ownership
// of the returned pointer.
NPCUnitType* PlayerCommander::addUnitType(int32_t id, int32_t rank, int32_t startLevel, int32_t equipment1,
    int32_t equipment2, int32_t equipment3, int32_t equipment4)
{
    std::unique_ptr<NPCUnitType> type(createHeroUnitType(id, playerNumber));
    if (type == nullptr)
        return nullptr;
    // A rank below 1 leaves the type's own rank alone. The level override must follow setRank:
    // rank 2 with startLevel 3 sets the rank first, then level 3.
    if (rank >= 1)
        type->setRank(rank);
    if (startLevel >= 1 && startLevel != rank)
        type->level = startLevel;
    for (const int32_t equipment : { equipment1, equipment2, equipment3, equipment4 }) {
        if (equipment >= 0)
            type->addEquipment(equipment, true);
    }
    // Read from the finished type, not from the rank argument, which may be below 1 and so mean no
    // change.
    const int32_t typeRank = type->requiredLevel;
    // A human commander holds one type per rank, so the newcomer replaces any type of that rank.
    // This happens before the size check, which lets a replacement free its own place. Computer
    // commanders may hold several of a rank.
    if (isComputer == 0) {
        destroyWhere(unitTypes,
            [typeRank](const std::unique_ptr<NPCUnitType>& other) { return other->requiredLevel == typeRank; });
    }
    if (static_cast<int32_t>(unitTypes.size()) > maxUnitTypes)
        return nullptr;
    if (isLocalPlayer()) {
        const auto sameRank = std::count_if(unitTypes.begin(), unitTypes.end(),
            [typeRank](const std::unique_ptr<NPCUnitType>& other) { return other->requiredLevel == typeRank; });
        type->loadLoadout(1 + static_cast<int32_t>(sameRank));
    }
    unitTypes.push_back(std::move(type));
    return unitTypes.back().get();
}

void PlayerCommander::removeUnitTypeById(int32_t id)
{
    destroyWhere(unitTypes, [id](const std::unique_ptr<NPCUnitType>& type) { return type->id == id; });
}

void PlayerCommander::removeUnitTypeAt(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(unitTypes.size()))
        return;
    unitTypes.erase(unitTypes.begin() + index);
}

void PlayerCommander::clearUnitTypes()
{
    while (!unitTypes.empty())
        removeUnitTypeAt(0);
}

// True only when nothing suspends the commander: not held, no pause left, awake and still in play.
// These are the same conditions that let update() get past its early returns.
bool PlayerCommander::isActive() const
{
    return held == 0 && !(pauseTime > 0.0f) && awake != 0 && state == COMMANDER_IN_PLAY;
}

bool PlayerCommander::isLocalPlayer() const
{
    return playerNumber == localPlayerNumber();
}

void PlayerCommander::selectBuildableByType(int32_t id)
{
    setSelectedBuildable(getBuildableObject(id));
}

void PlayerCommander::setSelectedBuildable(BuildableObject* buildable)
{
    selectedBuildable = buildable;
}

BuildableObject* PlayerCommander::getSelectedBuildable() const
{
    return selectedBuildable;
}

// Returns null for an id that isn't in stock, which the two count methods below treat as nothing
// to do.
UsableItemObject* PlayerCommander::findItem(int32_t id)
{
    for (auto& item : items) {
        if (item != nullptr && item->id == id)
            return item.get();
    }
    return nullptr;
}

void PlayerCommander::addItemCount(int32_t id, int32_t n, bool save)
{
    UsableItemObject* item = findItem(id);
    if (item == nullptr)
        return;
    item->addUses(n, true);
    // Only the local player's changes reach the saved profile, even when the caller asks for a
    // save.
    if (save && isLocalPlayer())
        saveCurrentProfile();
}

void PlayerCommander::removeItemCount(int32_t id, int32_t n, bool save)
{
    UsableItemObject* item = findItem(id);
    if (item == nullptr)
        return;
    item->setUses(item->getUsesLeft() - n, true);
    if (save && isLocalPlayer())
        saveCurrentProfile();
}

void PlayerCommander::levelUp()
{
    setTechLevel(techLevel + 1);
}

// Clamps to the maximum level and always empties the points, so progress restarts at each level.
// For humans the next threshold grows with the level: at level 3 it is 4 times
// TECH_POINTS_PER_LEVEL. The barracks gets the clamped level, not the requested one.
void PlayerCommander::setTechLevel(int32_t level)
{
    techLevel = std::min(level, maxTechLevel);
    techPoints = 0.0f;
    nextLevelPoints
        = isComputer == 0 ? static_cast<float>(techLevel) * TECH_POINTS_PER_LEVEL + TECH_POINTS_PER_LEVEL : 0.0f;
    if (barracks != nullptr && world().upgradeBarracks)
        world().upgradeBarracks(*barracks, techLevel);
}

int32_t PlayerCommander::getTechLevel() const
{
    return techLevel;
}

// Prefers the barracks door; without a barracks or callback it uses the centre of the start cell.
// Cell 3 gives 3 * 50 + 25 = 175.
std::array<float, 3> PlayerCommander::getHomePosition() const
{
    if (barracks != nullptr && world().barracksDoorPosition)
        return world().barracksDoorPosition(*barracks);
    return { startCell[0] * GROUND_CELL_SIZE + GROUND_CELL_HALF, GROUND_CELL_HALF,
        startCell[2] * GROUND_CELL_SIZE + GROUND_CELL_HALF };
}

// Clears the per-battle state but keeps the player number, race, types and items. The destructor
// also calls it, so it has to work on a commander in any state.
void PlayerCommander::reset()
{
    currentSquad = nullptr;
    moveMarkerCells.clear();
    terrain = nullptr;
    barracks = nullptr;
    hero = nullptr;
    // The commander starts out held, so update() does nothing and isActive() is false until held
    // is cleared.
    held = 1;
    pauseTime = 0.0f;
    heroEnabled = 1;
    squadsEnabled = 1;
    techLevel = 1;
    maxTechLevel = DEFAULT_MAX_TECH_LEVEL;
    startBlockId = -1;
    elapsedTime = 0.0f;
    techPoints = 0.0f;
    techBonus = 0.0f;
    nextLevelPoints = isComputer == 0 ? static_cast<float>(HUMAN_START_LEVEL_POINTS) : 0.0f;
    awake = 1;
    aggroRadius = 0.0f;
    waitsForStartAction = 0;
    heroLevel = 1;
    heroExperience = 0.0f;
    heroWeaponMode = 0;
    heroSpawnCount = 0;
    heroDeaths = 0;
    // A human's limit returns to the default, while a computer commander keeps the one it was
    // given.
    maxUnitTypes = isComputer == 0 ? DEFAULT_MAX_UNIT_TYPES : maxUnitTypes;
    maxSquadsPerRank = 0;
    liveUnits = 0;
    unitsSpawned = 0;
    unitsLost = 0;
    unitsKilled = 0;
    blocksBuilt = 0;
    blocksLost = 0;
    blocksDestroyed = 0;
    spawnRate = 1.0f;
    startCell = { 0.0f, 0.0f, 0.0f };
    squadsPerRank.clear();
    scriptActions.clear();
    for (auto& type : heroTypes)
        type->spawnTimer = 0.0f;
    for (auto& type : unitTypes)
        type->spawnTimer = 0.0f;
    selectedBuildable = nullptr;
    state = COMMANDER_IN_PLAY;
    removeAllEventListeners();
}

// Wakes a sleeping commander. force repeats the start for one already awake, but the hero test
// prevents a second hero. The trigger fires last, after the hero spawn has been tried, and does so
// even when no hero was due.
void PlayerCommander::start(bool force)
{
    if (awake != 0 && !force)
        return;
    awake = 1;
    const bool battle = world().battleTerrain && world().battleTerrain() != nullptr;
    if (hero == nullptr && battle && !heroTypes.empty() && heroEnabled != 0)
        spawnHero(heroTypes.front().get());
    if (world().fireScenarioTrigger)
        world().fireScenarioTrigger(SCRIPT_TRIGGER_STARTED, static_cast<float>(playerNumber));
}

void PlayerCommander::resetSpawnCounts()
{
    for (auto& type : heroTypes)
        type->spawnTimer = 0.0f;
    for (auto& type : unitTypes)
        type->spawnTimer = 0.0f;
}

void PlayerCommander::update()
{
    if (held != 0 || state != COMMANDER_IN_PLAY)
        return;
    const float dt = frameTime();
    // The update that uses up the pause still returns, so play resumes on the next one. Paused
    // time adds neither tech points nor elapsed time.
    if (pauseTime > 0.0f) {
        pauseTime -= dt;
        return;
    }
    if (awake == 0) {
        updateDormant(dt);
        return;
    }
    // Points grow by one per second plus half the bonus: a techBonus of 1 gives 1.5 per second. A
    // negative bonus counts as zero. At the maximum level no more are added.
    if (techLevel < maxTechLevel) {
        const double step = static_cast<double>(dt);
        const double bonus = std::max(static_cast<double>(techBonus), 0.0);
        techPoints = static_cast<float>(static_cast<double>(techPoints) + step + bonus * step * 0.5);
    }
    elapsedTime += dt;
    // Passed by value, because levelling up rewrites nextLevelPoints during the call. A level
    // gained here empties the points, so the second check can't grant another in the same update.
    checkLevelUp(nextLevelPoints);
    checkLevelUp(computerLevelUpPoints);
    // Tech levels still advance in later game types, but heroes and squads are not spawned from
    // here.
    if (worldGameType() > GAME_TYPE_SANDBOX)
        return;
    if (heroEnabled != 0)
        updateHeroRespawn(dt);
    if (squadsEnabled != 0)
        updateSquads(dt);
}

void PlayerCommander::updateDormant(float dt)
{
    const float before = elapsedTime;
    elapsedTime += dt;
    // Scans only when the clock passes a whole second: 1.98 to 2.01 does, 2.01 to 2.04 doesn't.
    // Without a radius only a call to start() can wake the commander.
    if (std::floor(elapsedTime) <= std::floor(before) || !(aggroRadius > 0.0f))
        return;
    Terrain* battle = world().battleTerrain ? world().battleTerrain() : nullptr;
    if (battle == nullptr)
        return;
    const std::array<float, 3> base = getHomePosition();
    const float reach = aggroRadius * aggroRadius;
    const auto& list = battle->characters;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ITerrainCharacter* character = list[i];
        if (character == nullptr || character->characterTeam() == team)
            continue;
        std::array<float, 3> at {};
        if (world().characterPosition) {
            at = world().characterPosition(*character);
        } else {
            const std::array<float, 3> cell = character->getAttachedBlockCoords();
            at = { cell[0] * GROUND_CELL_SIZE + GROUND_CELL_HALF, 0.0f, cell[2] * GROUND_CELL_SIZE + GROUND_CELL_HALF };
        }
        const float dx = at[0] - base[0];
        const float dz = at[2] - base[2];
        // Compares squared distances on the ground plane, ignoring height. With a radius of 100,
        // an offset of 60 and 80 gives 3600 + 6400 = 10000, just within reach. The first character
        // of another team is enough.
        if (dx * dx + dz * dz <= reach) {
            start(false);
            return;
        }
    }
}

void PlayerCommander::checkLevelUp(float threshold)
{
    if (!(threshold > 0.0f) || techPoints < threshold)
        return;
    levelUp();
    if (isLocalPlayer()) {
        showLocalMessage("Your barracks is now level " + std::to_string(techLevel) + ".", LEVEL_MESSAGE_SECONDS);
        playLocalSound(LEVEL_UP_SOUND);
    }
}

// A timer of zero means no respawn is pending; a positive one is counting up. It must therefore be
// set above zero elsewhere before a type is considered here.
void PlayerCommander::updateHeroRespawn(float dt)
{
    float extra = 0.0f;
    const int32_t localTeam = world().localTeam ? world().localTeam() : 2;
    const int32_t difficulty = world().difficulty ? world().difficulty() : 0;
    // On the campaign's lowest difficulty, computer heroes of other teams take longer: at hero
    // level 3 the delay grows by 3 + EASY_HERO_RESPAWN_EXTRA. A missing difficulty callback counts
    // as 0 too.
    if (isComputer == 1 && team != localTeam && worldGameType() == GAME_TYPE_CAMPAIGN && difficulty == 0)
        extra = static_cast<float>(heroLevel) + EASY_HERO_RESPAWN_EXTRA;
    for (std::size_t i = 0; i < heroTypes.size(); ++i) {
        NPCUnitType& type = *heroTypes[i];
        if (!(type.spawnTimer > 0.0f))
            continue;
        type.spawnTimer += dt;
        if (type.spawnTimer < type.getSpawnTime(heroLevel) + extra)
            continue;
        // A limit below 1 means unlimited. Once it is reached the timer keeps running, so the test
        // repeats every update and raising the limit lets the hero return.
        if (maxHeroSpawns >= 1 && heroSpawnCount >= maxHeroSpawns)
            continue;
        lockstepLogf(">> respawn hero");
        heroSpawnCount += 1;
        spawnHero(&type);
        if (hero != nullptr && isLocalPlayer())
            showLocalMessage("Your hero has respawned!", HERO_MESSAGE_SECONDS);
        type.spawnTimer = 0.0f;
    }
}

// Each type passes its gates in order: tech level, initial delay, spawn timer, squad cap. Failing
// one skips only that type for this update, so others still get their turn.
void PlayerCommander::updateSquads(float dt)
{
    lockstepLogf(">> spawn units - num unit types = %d", static_cast<int32_t>(unitTypes.size()));
    const bool multiplayer = world().isMultiplayerGame && world().isMultiplayerGame();
    for (std::size_t i = 0; i < unitTypes.size(); ++i) {
        NPCUnitType& type = *unitTypes[i];
        const int32_t rank = type.requiredLevel;
        if (rank > techLevel) {
            lockstepLogf(">> tech level = %d, pc lvl = %d, skipping", rank, techLevel);
            continue;
        }
        // The spawn timer stands still until this delay has run out, so the two waits add up.
        if (type.squadDelay > 0.0f) {
            lockstepLogf(">> delayed squad -- delay = %f, tier = %d", static_cast<double>(type.squadDelay), rank);
            type.squadDelay -= dt;
            continue;
        }
        const float spawnTime = type.getSpawnTime(1);
        // spawnRate scales the filling: at 2.0 a 30 second timer fills in 15. The update that
        // fills it still moves on, so the squad leaves on a later one.
        if (type.spawnTimer < spawnTime) {
            type.spawnTimer += dt * spawnRate;
            lockstepLogf(">> tech level %d, spawn timer = %f/%f", rank, static_cast<double>(type.spawnTimer),
                static_cast<double>(spawnTime));
            continue;
        }
        const auto entry = squadsPerRank.find(rank);
        const bool counted = entry != squadsPerRank.end();
        // The equipment text is built only while the log is active, sparing that work on ordinary
        // updates.
        if (lockstepLogActive()) {
            if (counted) {
                std::string equipment;
                for (const CharacterEquipmentObject* item : type.equipment) {
                    if (!equipment.empty())
                        equipment += ", ";
                    equipment += std::to_string(item != nullptr ? item->id : -1);
                }
                lockstepLogf(">> type = %d, tier = %d, squad count = %d, equipment = %s, spawn time = %f", type.id,
                    rank, entry->second, equipment.c_str(), static_cast<double>(spawnTime));
            } else {
                lockstepLogf(">> iterator at end");
            }
        }
        // The cap applies only in multiplayer, and a rank with no entry counts as having no
        // squads. The full timer is left alone, so the squad goes out on the first update with
        // room.
        if (multiplayer && maxSquadsPerRank >= 1 && counted && entry->second >= maxSquadsPerRank)
            continue;
        type.spawnTimer = 0.0f;
        spawnSquad(&type, -1.0f, -1.0f, -1.0f);
        lockstepLogf(">> sent squad -- srands = %d", syncedRandomCount());
    }
}
