// MissionSetUp: the notation the campaign missions (ids 3 to 27) are written in, and the steps
// that turn one mission's tables into computer commanders and script records.
//
// A mission is constant data: the scenario settings, one row per computer commander in creation
// order (C1, C2, ...), and one row per script record in call order, each on its owner (a
// commander or P, the player's commander). The set-up walks the tables in that order: the
// settings and the player's start block, then each commander - created, its settings, its unit
// types, its own records - and last the player's records. A commander's records are kept in
// table order, which is also the order in which records fired by one trigger run.
//
// P is the local player's commander, and in a networked match (a co-op match on a mission) every
// player's: each player's commander, in list order, takes the start block and P's records, so
// that every peer builds the same commanders whichever player it is local to.
//
// Trigger values that name a commander (*Cn started*, *Cn defeated*, ...) become Cn's player
// number when the record is made. Commanders are numbered one after the other from the first
// one made, so a record may name a commander that the set-up makes later.
//
// The set-up draws nothing: every peer builds the same commanders and records.
//
// Threads: the game thread only.
#pragma once

#include "game/units/ScriptAction.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

class GameScenario;
class PlayerCommander;

namespace mission {

// Record owners: P is the player's commander (every player's in a match), Cn the n-th computer
// commander.
inline constexpr int32_t P = 0;
inline constexpr int32_t C1 = 1;
inline constexpr int32_t C2 = 2;
inline constexpr int32_t C3 = 3;

// A scenario setting the mission leaves as the catalogue has it.
inline constexpr int32_t KEEP = -1;
// A unit type level that leaves the rank's own level.
inline constexpr int32_t RANK_LEVEL = 0;
// A spawn without a level of its own: the unit type's level.
inline constexpr int32_t NO_LEVEL = -1;
inline constexpr int32_t ALL_RANKS = -1;
inline constexpr int32_t NO_EQUIPMENT = -1;
inline constexpr float NO_BARRACKS_FACING = -1.0f;
inline constexpr int32_t MAX_UNIT_EQUIPMENT = 4;
inline constexpr int32_t ANY_BLOCK = -1;

struct MissionUnit {
    int32_t type = 0;
    int32_t rank = 0;
    int32_t level = RANK_LEVEL;
    std::array<int32_t, MAX_UNIT_EQUIPMENT> equipment { NO_EQUIPMENT, NO_EQUIPMENT, NO_EQUIPMENT, NO_EQUIPMENT };
};

// *type rR LL [equipment]*: up to four equipment ids, the rest none.
constexpr MissionUnit unitType(int32_t type, int32_t rank, int32_t level, std::initializer_list<int32_t> equipment)
{
    MissionUnit unit;
    unit.type = type;
    unit.rank = rank;
    unit.level = level;
    std::size_t slot = 0;
    for (const int32_t id : equipment) {
        if (slot < unit.equipment.size())
            unit.equipment[slot++] = id;
    }
    return unit;
}

struct MissionCommander {
    int32_t race = 0;
    // -1: none.
    int32_t heroType = -1;
    int32_t heroLevel = 1;
    // The start level is applied after the maximum, so a start above it runs at the maximum.
    int32_t techStart = 1;
    int32_t techMax = 3;
    // 0: the barracks never levels up by itself.
    float levelUpPoints = 120.0f;
    int32_t startBlockId = -1;
    std::span<const MissionUnit> units;
    float barracksFacing = NO_BARRACKS_FACING;
};

struct MissionTrigger {
    int32_t kind = SCRIPT_TRIGGER_TIME;
    float value = 0.0f;
    // Not P: the value is this commander's player number, read when the record is made.
    int32_t commander = P;
};

// The trigger column.
struct On {
    static constexpr MissionTrigger time(float seconds) { return { SCRIPT_TRIGGER_TIME, seconds, P }; }
    // World units along x from the commander's barracks.
    static constexpr MissionTrigger enemyWithin(float reach) { return { SCRIPT_TRIGGER_ENEMY_NEAR, reach, P }; }
    static constexpr MissionTrigger barracksHpAtMost(float hitPoints)
    {
        return { SCRIPT_TRIGGER_BARRACKS_HP, hitPoints, P };
    }
    static constexpr MissionTrigger started(int32_t commander) { return { SCRIPT_TRIGGER_STARTED, 0.0f, commander }; }
    static constexpr MissionTrigger defeated(int32_t commander) { return { SCRIPT_TRIGGER_DEFEATED, 0.0f, commander }; }
    static constexpr MissionTrigger blockDestroyed(int32_t blockId)
    {
        return { SCRIPT_TRIGGER_BLOCK_DESTROYED, static_cast<float>(blockId), P };
    }
    static constexpr MissionTrigger anyBlockBuilt()
    {
        return { SCRIPT_TRIGGER_BLOCK_BUILT, static_cast<float>(ANY_BLOCK), P };
    }
    static constexpr MissionTrigger resourceCaptured(int32_t blockId)
    {
        return { SCRIPT_TRIGGER_RESOURCE_CAPTURED, static_cast<float>(blockId), P };
    }
};

struct MissionAction {
    int32_t type = SCRIPT_ACTION_START;
    std::array<float, 6> params { SCRIPT_PARAM_NONE, SCRIPT_PARAM_NONE, SCRIPT_PARAM_NONE, SCRIPT_PARAM_NONE,
        SCRIPT_PARAM_NONE, SCRIPT_PARAM_NONE };
};

// The action and parameter columns; every parameter not named is -1.
struct Do {
    static constexpr MissionAction plain(int32_t type)
    {
        MissionAction action;
        action.type = type;
        return action;
    }
    // An action whose one listed number is its first parameter.
    static constexpr MissionAction withFirst(int32_t type, float first)
    {
        MissionAction action = plain(type);
        action.params[0] = first;
        return action;
    }
    static constexpr MissionAction start() { return plain(SCRIPT_ACTION_START); }
    static constexpr MissionAction dialogue() { return plain(SCRIPT_ACTION_DIALOGUE); }
    static constexpr MissionAction heroOn() { return plain(SCRIPT_ACTION_HERO_ON); }
    static constexpr MissionAction heroOff() { return plain(SCRIPT_ACTION_HERO_OFF); }
    static constexpr MissionAction heroOff(float first) { return withFirst(SCRIPT_ACTION_HERO_OFF, first); }
    static constexpr MissionAction squadsOn() { return plain(SCRIPT_ACTION_SQUADS_ON); }
    static constexpr MissionAction squadsOn(float first) { return withFirst(SCRIPT_ACTION_SQUADS_ON, first); }
    static constexpr MissionAction squadsOff() { return plain(SCRIPT_ACTION_SQUADS_OFF); }
    static constexpr MissionAction squadsOff(float first) { return withFirst(SCRIPT_ACTION_SQUADS_OFF, first); }
    static constexpr MissionAction respawnHero() { return plain(SCRIPT_ACTION_RESPAWN_HERO); }
    // *rank R* (ALL_RANKS: every rank).
    static constexpr MissionAction releaseSquads(int32_t rank)
    {
        return withFirst(SCRIPT_ACTION_RELEASE_SQUADS, static_cast<float>(rank));
    }
    static constexpr MissionAction pause(float seconds) { return withFirst(SCRIPT_ACTION_PAUSE, seconds); }
    static constexpr MissionAction addMaxTech(int32_t levels)
    {
        return withFirst(SCRIPT_ACTION_ADD_MAX_TECH, static_cast<float>(levels));
    }
    static constexpr MissionAction setRegion(int32_t firstColumn, int32_t lastColumn)
    {
        MissionAction action = plain(SCRIPT_ACTION_SET_REGION);
        action.params[0] = static_cast<float>(firstColumn);
        action.params[1] = static_cast<float>(lastColumn);
        return action;
    }
    // *N x type T, level L at (x, y, z)*.
    static constexpr MissionAction spawnUnits(
        int32_t count, int32_t type, int32_t level, int32_t x, int32_t y, int32_t z)
    {
        MissionAction action = plain(SCRIPT_ACTION_SPAWN_UNITS);
        action.params = { static_cast<float>(type), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
            static_cast<float>(count), static_cast<float>(level) };
        return action;
    }
    // *N x type T, level L at base*: the commander's spawn points.
    static constexpr MissionAction spawnAtBase(int32_t count, int32_t type, int32_t level)
    {
        MissionAction action = plain(SCRIPT_ACTION_SPAWN_UNITS);
        action.params[0] = static_cast<float>(type);
        action.params[4] = static_cast<float>(count);
        action.params[5] = static_cast<float>(level);
        return action;
    }
    // *cell (x, y, z), face F* (face 0: top).
    static constexpr MissionAction moveMarker(int32_t x, int32_t y, int32_t z, int32_t face)
    {
        MissionAction action = plain(SCRIPT_ACTION_MOVE_MARKER);
        action.params[0] = static_cast<float>(x);
        action.params[1] = static_cast<float>(y);
        action.params[2] = static_cast<float>(z);
        action.params[3] = static_cast<float>(face);
        return action;
    }
    // *(x, y)* on the screen.
    static constexpr MissionAction screenArrow(float x, float y)
    {
        MissionAction action = plain(SCRIPT_ACTION_SCREEN_ARROW);
        action.params[0] = 0.0f;
        action.params[1] = x;
        action.params[2] = y;
        return action;
    }
};

// The timing column: *runs N* (0: no limit), *delay D*, *every R* (seconds).
struct MissionTiming {
    int32_t runs = 1;
    float delay = 0.0f;
    float every = 0.0f;
};

struct MissionRecord {
    int32_t owner = P;
    MissionTrigger trigger;
    MissionAction action;
    MissionTiming timing;
    // "\n" splits a dialogue into lines.
    const char* message = "";
};

struct Mission {
    int32_t id = 0;
    int32_t maxTechLevel = KEEP;
    int32_t regionMinX = KEEP;
    int32_t regionMaxX = KEEP;
    int32_t localStartBlockId = -1;
    std::span<const MissionCommander> commanders;
    std::span<const MissionRecord> records;
};

} // namespace mission

class MissionSetUp {
public:
    MissionSetUp(GameScenario& scenario, const mission::Mission& mission);

    // The whole mission in table order (see the file comment).
    void run();
    // The scenario settings the mission names and the players' start block.
    void applySettings();
    // Creates the commander of the row (the rows in order), with its settings and unit types.
    PlayerCommander* addCommander(std::size_t row);
    // The record on its owner, its trigger value resolved; null (logged) without that owner.
    ScriptAction* addRecord(const mission::MissionRecord& record);
    // The commander's player number: made ones their own, later ones counted on from C1.
    int32_t playerNumberOf(int32_t commander) const;
    // P (the first player's commander) or a commander made so far; null otherwise.
    PlayerCommander* owner(int32_t who) const;

private:
    // The record on that commander, its trigger value resolved.
    ScriptAction* addRecordTo(PlayerCommander& commander, const mission::MissionRecord& record) const;

    GameScenario& scenario;
    const mission::Mission& table;
    // The players' commanders in list order: the local player's alone, or every player's of a
    // networked match.
    std::vector<PlayerCommander*> players;
    std::vector<PlayerCommander*> made;
    int32_t firstNumber = 1;
};

// The missions of each planet, in id order.
std::span<const mission::Mission> humanMissions();
std::span<const mission::Mission> goblockMissions();
std::span<const mission::Mission> zomblockMissions();
std::span<const mission::Mission> blockbotMissions();
std::span<const mission::Mission> blockoidMissions();
// The mission's tables (the tutorial mission's hold only its commander); null for other ids.
const mission::Mission* findMission(int32_t id);
// "Tribal Skirmish" with or without the tutorial.
void setUpTribalSkirmish(GameScenario& scenario);
// Sets up the campaign mission of the scenario's id; false (nothing done) for any other id.
bool setUpMission(GameScenario& scenario);
