// PlayerCommander: one side of a battle - the local player, a remote player of an online
// match or a computer opponent. It owns the side's hero and unit types, its usable items and
// scenario script actions, earns tech points that raise its barracks level, brings a dead hero
// back, times the squads of every unit type and wakes from dormancy when an enemy comes near.
//
// Everything here is lockstep simulation: it runs alike on every peer and draws only from the
// synchronised generator. Whether the commander is the local player decides only whether a
// message is shown or a sound played. Spawning, script actions and the players' actions are
// declared here with empty bodies; the groups that build them fill them in.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "game/units/ScriptAction.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Barracks;
class Block;
class BlockFace;
class BuildableObject;
class NPCUnit;
class TerrainCharacter;
class NPCUnitType;
class Squad;
class Terrain;
class UsableItemObject;

// Object states of a commander.
inline constexpr int16_t COMMANDER_IN_PLAY = 7654;
inline constexpr int16_t COMMANDER_DEFEATED = 7655;

inline constexpr int32_t COMMANDER_ITEM_COUNT = 6;
inline constexpr int32_t HUMAN_START_LEVEL_POINTS = 240;
inline constexpr float TECH_POINTS_PER_LEVEL = 120.0f;
inline constexpr int32_t DEFAULT_MAX_TECH_LEVEL = 3;
inline constexpr int32_t DEFAULT_MAX_UNIT_TYPES = 3;
inline constexpr int32_t DEFAULT_RACE_SCORE = 1000;
inline constexpr int32_t DEFAULT_UNIT_CAP = 100;
inline constexpr int32_t COMMANDER_NO_RACE = 100;
// The hero respawns this many seconds (plus its level) later for a computer enemy in an easy
// campaign game.
inline constexpr float EASY_HERO_RESPAWN_EXTRA = 15.0f;
// Spawn counts of one script record are capped at the commander's unit cap.
inline constexpr int32_t SCRIPT_SPAWN_SPREAD_SMALL = 1;
inline constexpr int32_t SCRIPT_SPAWN_SPREAD_LARGE = 2;
// A spawn, release or respawn timer set this high goes off in the next update.
inline constexpr float SCRIPT_RELEASE_TIMER = 10000.0f;

// What a commander is handed of a player's action record: the action type, the acting player
// and the five parameters, exactly as every peer received them (outside input: each use checks
// them).
struct CommanderRecord {
    int32_t actionType = 0;
    int32_t player = -1;
    std::array<float, 5> params {};
};

// An action the commander offers its controls: its type and name, the commander (by player
// number) as its subject.
struct CommanderAction {
    static constexpr int32_t SUBJECT_KIND_COMMANDER = 2;
    static constexpr int32_t CATEGORY_COMMANDER = 0;
    int32_t type = 0;
    std::string name;
    int32_t subjectId = -1;
    int32_t subjectKind = SUBJECT_KIND_COMMANDER;
    int32_t category = CATEGORY_COMMANDER;
};

// Action types a commander carries out.
namespace CommanderActionType {
inline constexpr int32_t build = 6;
inline constexpr int32_t abilityBuild = 7;
inline constexpr int32_t remove = 8;
inline constexpr int32_t heroWeaponMode = 11;
inline constexpr int32_t useItem = 13;
inline constexpr int32_t giveEquipment = 14;
inline constexpr int32_t takeEquipment = 15;
} // namespace CommanderActionType

class PlayerCommander : public EventDispatcher {
public:
    PlayerCommander(int32_t playerNumber, int32_t isComputer = 0);
    ~PlayerCommander() override;

    virtual float applyStartConditions();
    virtual void setPlayerNumber(int32_t number);
    virtual void setRace(int32_t newRace);
    // The hero type made for the id, or null when the id is no hero type (nothing added).
    virtual NPCUnitType* setHeroType(int32_t id);
    virtual void removeHeroTypeById(int32_t id);
    virtual void removeHeroTypeAt(int32_t index);
    virtual void clearHeroTypes();
    // The unit type appended, or null when refused.
    virtual NPCUnitType* addUnitType(int32_t id, int32_t rank, int32_t startLevel, int32_t equipment1,
        int32_t equipment2, int32_t equipment3, int32_t equipment4);
    virtual void removeUnitTypeById(int32_t id);
    virtual void removeUnitTypeAt(int32_t index);
    virtual void clearUnitTypes();
    // Replaces the unit types with the race's base unit type at every rank, each with the
    // race's default item when the type has no equipment. A human commander's race choice
    // does this; a computer side's set-up may ask for it.
    void addRaceBaseUnitTypes();
    virtual bool isActive() const;
    virtual bool isLocalPlayer() const;
    virtual void selectBuildableByType(int32_t id);
    virtual void setSelectedBuildable(BuildableObject* buildable);
    virtual BuildableObject* getSelectedBuildable() const;
    virtual UsableItemObject* findItem(int32_t id);
    virtual void addItemCount(int32_t id, int32_t n, bool save);
    virtual void removeItemCount(int32_t id, int32_t n, bool save);
    virtual void levelUp();
    virtual void setTechLevel(int32_t level);
    virtual int32_t getTechLevel() const;
    // ---- spawning (hero, squads, units), base points, move markers and defeat ----
    // Nothing without a type, with a living hero or without a terrain.
    virtual void spawnHero(NPCUnitType* type);
    virtual void setHeroWeaponMode(int32_t mode);
    virtual void spawnSquad(NPCUnitType* type, float x, float y, float z);
    // The unit made, or null (no terrain, the unit cap reached, no unit made).
    virtual NPCUnit* spawnUnit(NPCUnitType* type, int32_t spread, bool withEffect, float x, float y, float z,
        float targetX, float targetY, float targetZ);
    // The index-th of 16 cells around the barracks door (an index outside 0..15 draws one);
    // without barracks the start cell.
    virtual std::array<float, 3> getSpawnPoint(int32_t index, float baseX, float baseY, float baseZ);
    // The cell of the enemy base the side's fighters march on, seen from the position (x < 0:
    // from the side's own base).
    virtual std::array<float, 3> getBasePoint(float x, float y, float z);
    virtual NPCUnit* getHero() const { return hero; }
    virtual void updateMoveMarkers();
    virtual void onHeroDied(TerrainCharacter* unit);
    virtual void onUnitDied(TerrainCharacter* unit);
    virtual void onStructureDestroyed(Barracks* structure);
    // Fills a missing x or z (below 0) of the cell from the random map edge.
    void fillFromMapEdge(float& cellX, float& cellZ) const;

    virtual void reset();
    // One turn of the side (see the class comment).
    virtual void update();
    virtual void start(bool force);
    virtual void resetSpawnCounts();
    // Scenario script records. Adding one switches the commander at once: a START record keeps
    // it dormant until it runs, a HERO_ON record keeps its hero off, a SQUADS_ON record its
    // squads. The record stays the commander's; the pointer is valid until the next add.
    virtual ScriptAction* addScriptAction(int32_t triggerKind, int32_t actionType, const std::string& message,
        int32_t maxRuns, float triggerValue, float delay, float repeatInterval, float param1, float param2,
        float param3, float param4, float param5, float param6);
    // Tests and runs the records for one fired trigger (in play only). Actions may add
    // records: the walk goes by index and re-reads the end after each.
    virtual void checkScriptTriggers(int32_t kind, float value, float secondValue);
    // One run of the record at that index (see checkScriptTriggers).
    virtual void runScriptAction(std::size_t index);
    // ---- offered actions and the players' action records ----
    // The offered action of the type: the existing one (name unchanged) or a new one.
    virtual CommanderAction* addAction(int32_t type, const std::string& name);
    // Destroys every offered action of the type.
    virtual void removeAction(int32_t type);
    virtual CommanderAction* findAction(int32_t type);
    // Whether that very action is one of the offered ones.
    virtual bool ownsAction(const CommanderAction* action) const;
    // Whether an offered action has the type of the given one.
    virtual bool hasActionOfType(const CommanderAction* action) const;
    // A record without an object: hero weapon mode (11), item use (13), equipment given to (14)
    // or taken from (15) a unit type. True when handled.
    virtual bool performAction(const CommanderRecord& record);
    // A commander takes no unit or block targets: always false.
    virtual bool performActionOnUnit(const CommanderRecord& record, TerrainCharacter* unit);
    virtual bool performActionOnBlock(const CommanderRecord& record, Block* block);
    // A build (6, 7 through the hero's ability) or a delete (8) on the face; true when it took
    // place. Refusals change nothing and show their message to the local player only.
    virtual bool performActionOnFace(const CommanderRecord& record, BlockFace* face);
    const std::vector<std::unique_ptr<CommanderAction>>& getOfferedActions() const { return offeredActions; }

    // Entering 7655 defeats the side (once: a defeated side is not defeated again).
    bool setState(int16_t newState) override;

    Squad* currentSquad = nullptr;
    std::vector<std::array<float, 3>> moveMarkerCells;
    Terrain* terrain = nullptr;
    Barracks* barracks = nullptr;
    // The hero on the field (a unit of a hero type).
    NPCUnit* hero = nullptr;
    int32_t playerNumber = 0;
    int32_t isComputer = 0;
    int32_t race = COMMANDER_NO_RACE;
    int32_t team = 0;
    uint8_t held = 1;
    float pauseTime = 0.0f;
    uint8_t heroEnabled = 1;
    uint8_t squadsEnabled = 1;
    int32_t techLevel = 1;
    int32_t maxTechLevel = DEFAULT_MAX_TECH_LEVEL;
    int32_t startBlockId = -1;
    int32_t raceScore = DEFAULT_RACE_SCORE;
    float elapsedTime = 0.0f;
    float techPoints = 0.0f;
    float techBonus = 0.0f;
    float nextLevelPoints = 0.0f;
    float computerLevelUpPoints = 0.0f;
    uint8_t awake = 1;
    float aggroRadius = 0.0f;
    uint8_t waitsForStartAction = 0;
    int32_t hasBarracks = 1;
    float barracksFacing = -1.0f;
    int32_t computerHeroTypeId = 0;
    int32_t heroLevel = 1;
    float heroExperience = 0.0f;
    int32_t heroWeaponMode = 0;
    int32_t heroSpawnCount = 0;
    int32_t maxHeroSpawns = 0;
    int32_t heroDeaths = 0;
    int32_t maxHeroDeaths = -1;
    int32_t maxUnitTypes = DEFAULT_MAX_UNIT_TYPES;
    int32_t maxSquadsPerRank = 0;
    int32_t unitCap = DEFAULT_UNIT_CAP;
    int32_t liveUnits = 0;
    int32_t unitsSpawned = 0;
    int32_t unitsLost = 0;
    int32_t unitsKilled = 0;
    int32_t blocksBuilt = 0;
    int32_t blocksLost = 0;
    int32_t blocksDestroyed = 0;
    float spawnRate = 1.0f;
    std::array<float, 3> startCell { 0.0f, 0.0f, 0.0f };
    std::vector<std::unique_ptr<NPCUnitType>> heroTypes;
    std::vector<std::unique_ptr<NPCUnitType>> unitTypes;
    std::map<int32_t, int32_t> squadsPerRank;
    std::vector<std::unique_ptr<UsableItemObject>> items;
    std::vector<std::unique_ptr<ScriptAction>> scriptActions;
    // At most one per action type, in the order offered.
    std::vector<std::unique_ptr<CommanderAction>> offeredActions;
    BuildableObject* selectedBuildable = nullptr;
    // The player's name and automatch rating, given by the game state's commander list.
    std::string name;
    int32_t rating = 0;

private:
    // The base's world position that the dormant commander watches.
    std::array<float, 3> getHomePosition() const;
    void updateDormant(float dt);
    void checkLevelUp(float threshold);
    void updateHeroRespawn(float dt);
    void updateSquads(float dt);
    // The action of a record; false when it did not run (types 6-9 while inactive).
    bool performScriptAction(ScriptAction& record);
    void runDialogue(ScriptAction& record);
    void runMoveMarker(ScriptAction& record);
    void runSpawnUnits(const ScriptAction& record);
    bool isEnemyNearAlongX(float reach) const;
    // The two halves of performActionOnFace.
    bool buildOnFace(const CommanderRecord& record, BlockFace& face);
    bool deleteOnFace(const CommanderRecord& record, BlockFace& face);
    // Shows a refusal (or another message) for two seconds when this is the local player.
    void tellLocalPlayer(const std::string& text) const;
};
