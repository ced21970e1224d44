// The commander's scenario script records: adding them, testing them against a fired trigger
// and running their actions.
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "game/data/GamePlayer.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Profile.h"
#include "game/units/CommanderWorld.h"
#include "game/units/PlayerCommander.h"
#include "game/units/UnitWorld.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr float SCRIPT_MESSAGE_SECONDS = 2.0f;
constexpr float SCREEN_ARROW_SECONDS = 5.0f;
// A cell index becomes a ground coordinate as index * 50 + 25, the middle of the cell: cell 3
// covers 150 to 200 and gives 175.
constexpr float GROUND_CELL_SIZE = 50.0f;
constexpr float GROUND_CELL_HALF = 25.0f;
constexpr const char* MARKER_SOUND = "ping.wav";
constexpr const char* MOVE_MARKER_PREFIX = "move_marker_";
constexpr const char* DIALOGUE_LINE_BREAK = "\n";
// Unit counts at which the random scatter widens: 1 unit gets none, 2 to 4 the small spread, 5 or
// more the large one.
constexpr int32_t SPAWN_SMALL_GROUP = 2;
constexpr int32_t SPAWN_LARGE_GROUP = 5;

// The actions' names in their type order, as the run's log shows them.
constexpr const char* ACTION_NAMES[] = { "START", "DIALOGUE", "PING", "MOVE_MARKER", "SCREEN_ARROW", "ACHIEVEMENT",
    "SPAWN_UNITS", "SPAWN_SQUAD", "RELEASE_SQUADS", "RESPAWN_HERO", "DEFEAT", "PAUSE", "HERO_ON", "HERO_OFF",
    "SQUADS_ON", "SQUADS_OFF", "LEVEL_UP", "ADD_MAX_TECH", "SET_REGION", "WIN" };

// The hooks in here may be unset, so each use in this file tests a hook before calling it.
const CommanderWorld& world()
{
    return commanderWorld();
}

// Null both when the hook is unset and when no battle terrain is returned, so callers need one
// test for either case.
Terrain* battleTerrain()
{
    return world().battleTerrain ? world().battleTerrain() : nullptr;
}

// A script parameter as an int: truncated toward zero, saturating at the int32 range.
int32_t paramInt(float value)
{
    return Terrain::truncateToInt(value);
}

// Checked once before an action runs, because a NaN would slip through the later comparisons. For
// example, std::max(NaN, 0.0f) returns NaN, so a single bad pause would stick in pauseTime.
bool allFinite(const ScriptAction& record)
{
    for (const float value : { record.triggerValue, record.chance, record.delay, record.repeatInterval, record.param1,
             record.param2, record.param3, record.param4, record.param5, record.param6 }) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

// Whether the record reacts to a fired trigger of its own kind.
bool triggerMatches(
    const ScriptAction& record, int32_t kind, float value, float secondValue, int32_t playerNumber, bool hasBarracks)
{
    switch (kind) {
    case SCRIPT_TRIGGER_TIME:
        // At or after the set time, so a record for 10 still fires if the first check comes at 12.
        // It would match on later checks too; the caller's test for the armed state prevents that.
        return record.triggerValue <= value;
    case SCRIPT_TRIGGER_ENEMY_NEAR:
        // No distance is tested here. The reach is measured in checkScriptTriggers during the time
        // check.
        return true;
    case SCRIPT_TRIGGER_BARRACKS_HP:
        // The first value names the player whose barracks was hit and the second is compared with
        // the threshold: a record at 500 matches 500 or 499 but not 501.
        return value == static_cast<float>(playerNumber) && hasBarracks && record.triggerValue >= secondValue;
    case SCRIPT_TRIGGER_BLOCK_BUILT:
        // Zero or a negative value stands for any block.
        return record.triggerValue <= 0.0f || record.triggerValue == value;
    case SCRIPT_TRIGGER_STARTED:
    case SCRIPT_TRIGGER_DEFEATED:
    case SCRIPT_TRIGGER_BLOCK_DESTROYED:
    case SCRIPT_TRIGGER_HERO_DIED:
    case SCRIPT_TRIGGER_HERO_SPAWNED:
    case SCRIPT_TRIGGER_UNIT_DIED:
    case SCRIPT_TRIGGER_RESOURCE_CAPTURED:
        return record.triggerValue == value;
    default:
        return true;
    }
}

// Spawning and releasing actions (types 6-9) wait, uncounted, while the commander is inactive.
bool waitsWhileInactive(int32_t actionType, bool active)
{
    // A range test, so it relies on the enumerators from SPAWN_UNITS to RESPAWN_HERO staying
    // consecutive. An action type inserted between them would start waiting too.
    return actionType >= SCRIPT_ACTION_SPAWN_UNITS && actionType <= SCRIPT_ACTION_RESPAWN_HERO && !active;
}

std::string actionName(int32_t type)
{
    // A type past the table is still logged by number: type 20 reads "action 20". The table must
    // grow in step with the action types.
    if (type < 0 || static_cast<std::size_t>(type) >= std::size(ACTION_NAMES))
        return "action " + std::to_string(type);
    return ACTION_NAMES[type];
}

// A commander as the log names it, by its player number: "P" for the local player's, "C<n>" for
// the n-th computer commander of the commander list (as the missions' tables count them), and
// "player <number>" for any other (another player of a match).
std::string commanderName(int32_t number)
{
    // Without the hook the local number is taken as 0, so player 0 reads as "P".
    const int32_t local = world().localPlayerNumber ? world().localPlayerNumber() : 0;
    if (number == local)
        return "P";
    if (world().commanders) {
        const std::vector<PlayerCommander*> list = world().commanders();
        int32_t others = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Skipped entries do not advance the count. With a list of local 0, computer 3, human
            // 4 and computer 7, number 7 reads "C2" and number 4 falls through to "player 4".
            if (list[i] == nullptr || list[i]->playerNumber == local || list[i]->isComputer == 0)
                continue;
            others += 1;
            if (list[i]->playerNumber == number)
                return "C" + std::to_string(others);
        }
    }
    return "player " + std::to_string(number);
}

// How a record's trigger reads in the log: "time 10", "C1 started", "resource 9792 captured".
std::string triggerText(const ScriptAction& record)
{
    // The text shows the truncated value while matching uses the full float, so a trigger at 10.9
    // is logged as "time 10".
    const std::string value = std::to_string(paramInt(record.triggerValue));
    switch (record.triggerKind) {
    case SCRIPT_TRIGGER_TIME:
        return "time " + value;
    case SCRIPT_TRIGGER_ENEMY_NEAR:
        return "enemy within " + value;
    case SCRIPT_TRIGGER_BARRACKS_HP:
        return "barracks below " + value;
    case SCRIPT_TRIGGER_STARTED:
        return commanderName(paramInt(record.triggerValue)) + " started";
    case SCRIPT_TRIGGER_DEFEATED:
        return commanderName(paramInt(record.triggerValue)) + " defeated";
    case SCRIPT_TRIGGER_BLOCK_DESTROYED:
        return "block " + value + " destroyed";
    case SCRIPT_TRIGGER_HERO_DIED:
        return "hero " + value + " died";
    case SCRIPT_TRIGGER_HERO_SPAWNED:
        return "hero " + value + " spawned";
    case SCRIPT_TRIGGER_UNIT_DIED:
        return "unit " + value + " died";
    case SCRIPT_TRIGGER_BLOCK_BUILT:
        // Uses the same zero-or-less rule as triggerMatches; the two must change together.
        return record.triggerValue <= 0.0f ? std::string("any block built") : "block " + value + " built";
    case SCRIPT_TRIGGER_RESOURCE_CAPTURED:
        return "resource " + value + " captured";
    default:
        return "trigger " + std::to_string(record.triggerKind);
    }
}

} // namespace

// Appends an armed-to-be record and returns a pointer that the list still owns. The list holds
// unique_ptrs, so the pointer stays valid when the list grows. A maxRuns below 1 means no limit.
// The chance is not a parameter and keeps what the constructor gives it unless the caller sets it
// on the returned record.
ScriptAction* PlayerCommander::addScriptAction(int32_t triggerKind, int32_t actionType, const std::string& message,
    int32_t maxRuns, float triggerValue, float delay, float repeatInterval, float param1, float param2, float param3,
    float param4, float param5, float param6)
{
    auto record = std::make_unique<ScriptAction>(triggerKind, actionType, triggerValue);
    record->message = message;
    record->maxRuns = maxRuns;
    record->delay = delay;
    record->repeatInterval = repeatInterval;
    record->param1 = param1;
    record->param2 = param2;
    record->param3 = param3;
    record->param4 = param4;
    record->param5 = param5;
    record->param6 = param6;
    // Merely adding one of these records switches the matching feature off at once, so that it
    // stays off until the action turns it on. Adding a HERO_ON record in mid-battle therefore
    // disables the hero until that record runs.
    if (actionType == SCRIPT_ACTION_START)
        waitsForStartAction = 1;
    else if (actionType == SCRIPT_ACTION_HERO_ON)
        heroEnabled = 0;
    else if (actionType == SCRIPT_ACTION_SQUADS_ON)
        squadsEnabled = 0;
    scriptActions.push_back(std::move(record));
    return scriptActions.back().get();
}

// Fires one trigger at all unfinished records. The TIME kind is also the clock for delays and
// repeats: each such call adds 1 to the timers of triggered records, so delays are counted in time
// checks. Other kinds only start armed records. Records appended by an action are visited in the
// same pass, because the size is read again on each turn.
void PlayerCommander::checkScriptTriggers(int32_t kind, float value, float secondValue)
{
    if (state != COMMANDER_IN_PLAY)
        return;
    // Actions may append records (and so move the list's storage): every access goes by index.
    for (std::size_t i = 0; i < scriptActions.size(); ++i) {
        if (scriptActions[i]->state == SCRIPT_STATE_FINISHED)
            continue;
        if (kind == SCRIPT_TRIGGER_TIME) {
            // Nearness has to be polled, so it is tested on each time check instead of waiting for
            // an event of its own kind.
            if (scriptActions[i]->triggerKind == SCRIPT_TRIGGER_ENEMY_NEAR
                && isEnemyNearAlongX(scriptActions[i]->triggerValue)) {
                runScriptAction(i);
            }
            // Covers both the first delay and later runs, since an unfinished record stays
            // triggered after it runs. A time record with delay 3 is only marked when it matches,
            // then runs on the third time check after that.
            if (i < scriptActions.size() && scriptActions[i]->state == SCRIPT_STATE_TRIGGERED) {
                scriptActions[i]->delayTimer += 1.0f;
                if (scriptActions[i]->delayTimer >= scriptActions[i]->delay)
                    runScriptAction(i);
            }
        }
        if (i >= scriptActions.size())
            break;
        // This reference is taken after the calls above and must not be used after the one below,
        // which may change the list.
        const ScriptAction& record = *scriptActions[i];
        // Only armed records react, so a repeated event cannot restart a record already counting
        // down or repeating.
        if (record.triggerKind == kind && record.state == SCRIPT_STATE_ARMED
            && triggerMatches(record, kind, value, secondValue, playerNumber, barracks != nullptr)) {
            runScriptAction(i);
        }
    }
}

// Measures along X only, so an enemy far away in Z still counts. The base is the barracks door
// when it is known, otherwise the middle of the start cell. With start cell 3 and reach 100, a
// character from X 75 to 275 counts, both ends included.
bool PlayerCommander::isEnemyNearAlongX(float reach) const
{
    Terrain* battle = battleTerrain();
    if (battle == nullptr)
        return false;
    float baseX = startCell[0] * GROUND_CELL_SIZE + GROUND_CELL_HALF;
    if (barracks != nullptr && world().barracksDoorPosition)
        baseX = world().barracksDoorPosition(*barracks)[0];
    const auto& list = battle->characters;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ITerrainCharacter* character = list[i];
        // Any other team counts as an enemy here.
        if (character == nullptr || character->characterTeam() == team)
            continue;
        float x = 0.0f;
        if (world().characterPosition)
            x = world().characterPosition(*character)[0];
        else
            x = character->getAttachedBlockCoords()[0] * GROUND_CELL_SIZE + GROUND_CELL_HALF;
        if (std::fabs(x - baseX) <= reach)
            return true;
    }
    return false;
}

// Takes a record through its gates in order: finished, delay, chance, then the inactive wait
// inside performScriptAction. Called both when a trigger matches and again from the time check
// once the delay has passed.
void PlayerCommander::runScriptAction(std::size_t index)
{
    if (index >= scriptActions.size())
        return;
    // The action may append records: the record is found again by index after it.
    ScriptAction* record = scriptActions[index].get();
    if (record->state == SCRIPT_STATE_FINISHED)
        return;
    // Set before the delay gate, because the time check only advances records in this state;
    // without it a delayed record would never run.
    record->state = SCRIPT_STATE_TRIGGERED;
    if (record->delay > 0.0f && record->delayTimer < record->delay)
        return;
    // From the first run on, the interval replaces the delay: delay 10 with interval 5 runs after
    // 10 checks, then every 5. This comes before the roll and the action, so a failed roll or an
    // inactive commander also costs a full interval.
    if (record->repeatInterval > 0.0f) {
        record->delayTimer = 0.0f;
        record->delay = record->repeatInterval;
    }
    // A failed roll counts as a run. With maxRuns 1 the record finishes without ever acting.
    if (!syncedRandomChance(record->chance)) {
        record->runCount += 1;
        if (record->maxRuns >= 1 && record->runCount >= record->maxRuns)
            record->state = SCRIPT_STATE_FINISHED;
        return;
    }
    // Logged before it runs, so that records it sets off (a START's own dialogue) follow it.
    if (!waitsWhileInactive(record->actionType, isActive())) {
        appendLog("PlayerCommander::runScriptAction - %s runs %s on \"%s\" at match second %d",
            commanderName(playerNumber).c_str(), actionName(record->actionType).c_str(), triggerText(*record).c_str(),
            world().matchSeconds ? world().matchSeconds() : 0);
    }
    // False means the action is still waiting: nothing is counted or announced, and the record
    // stays triggered so that a later time check tries again.
    if (!performScriptAction(*record))
        return;
    record = scriptActions[index].get();
    record->runCount += 1;
    const int32_t type = record->actionType;
    // These actions deal with their own text, so showing it here as well would repeat it. Dialogue
    // needs the test most, as it leaves its message in the record.
    const bool shownByAction = type == SCRIPT_ACTION_DIALOGUE || type == SCRIPT_ACTION_PING
        || type == SCRIPT_ACTION_MOVE_MARKER || type == SCRIPT_ACTION_SCREEN_ARROW;
    if (!record->message.empty() && !shownByAction && world().showMessage)
        world().showMessage(record->message, SCRIPT_MESSAGE_SECONDS);
    if (record->maxRuns >= 1 && record->runCount >= record->maxRuns)
        record->state = SCRIPT_STATE_FINISHED;
}

// Carries out one action and returns false only when it must wait for the commander to be active.
// Anything else counts as a run, including an unknown type or a record with non-finite values, so
// such records still use up maxRuns. Clearing the message inside a case stops runScriptAction from
// announcing it, and the text stays gone for later repeats.
bool PlayerCommander::performScriptAction(ScriptAction& record)
{
    const int32_t type = record.actionType;
    if (waitsWhileInactive(type, isActive()))
        return false;
    if (!allFinite(record)) {
        KM_LOG_ERROR("PlayerCommander::runScriptAction - a script record of action %d holds a value that is not "
                     "finite: nothing done",
            type);
        return true;
    }
    switch (type) {
    case SCRIPT_ACTION_START:
        // A commander already awake is not started twice, and its start message is dropped.
        if (awake != 0)
            record.message.clear();
        else
            start(false);
        break;
    case SCRIPT_ACTION_DIALOGUE:
        runDialogue(record);
        break;
    case SCRIPT_ACTION_PING:
        if (world().showFaceMarker) {
            world().showFaceMarker({ paramInt(record.param1), paramInt(record.param2), paramInt(record.param3) },
                paramInt(record.param4), "", record.message, MARKER_SOUND);
        }
        // Cleared only after the marker has received it, so a repeating ping carries its text on
        // the first run alone.
        record.message.clear();
        break;
    case SCRIPT_ACTION_MOVE_MARKER:
        runMoveMarker(record);
        break;
    case SCRIPT_ACTION_SCREEN_ARROW:
        if (world().showArrow)
            world().showArrow(record.param2, record.param3, SCREEN_ARROW_SECONDS);
        record.message.clear();
        break;
    case SCRIPT_ACTION_ACHIEVEMENT:
        // The cast gives null for a missing profile or one of another type, and then nothing is
        // awarded.
        if (auto* player = dynamic_cast<GamePlayer*>(currentProfile()))
            player->awardAchievement(paramInt(record.param1), false);
        break;
    case SCRIPT_ACTION_SPAWN_UNITS:
        runSpawnUnits(record);
        break;
    case SCRIPT_ACTION_SPAWN_SQUAD:
        if (NPCUnitType* squadType = getNPCUnitType(paramInt(record.param1))) {
            // One coordinate of zero or more is enough to pass all three as they are: (4, -1, 6)
            // goes through unchanged. If all are negative, whatever their values, they become -1.
            if (record.param2 >= 0.0f || record.param3 >= 0.0f || record.param4 >= 0.0f)
                spawnSquad(squadType, record.param2, record.param3, record.param4);
            else
                spawnSquad(squadType, -1.0f, -1.0f, -1.0f);
        }
        break;
    case SCRIPT_ACTION_RELEASE_SQUADS:
        for (std::size_t i = 0; i < unitTypes.size(); ++i) {
            NPCUnitType& unitType = *unitTypes[i];
            const int32_t rank = unitType.requiredLevel;
            // Only the timer is set here; no squad is created in this loop. A param1 of zero or
            // less releases each rank up to techLevel, while 2 releases rank 2 alone, and only if
            // techLevel has reached it.
            if (rank <= techLevel && (record.param1 <= 0.0f || static_cast<float>(rank) == record.param1))
                unitType.spawnTimer = SCRIPT_RELEASE_TIMER;
        }
        break;
    case SCRIPT_ACTION_RESPAWN_HERO:
        // Needs no living hero and a spawn left under the limit; a maxHeroSpawns below 1 means
        // unlimited.
        if (hero == nullptr && !heroTypes.empty() && (maxHeroSpawns < 1 || heroSpawnCount < maxHeroSpawns))
            heroTypes.front()->spawnTimer = SCRIPT_RELEASE_TIMER;
        break;
    case SCRIPT_ACTION_DEFEAT:
        // With a barracks standing, the defeat goes through its destruction and the state is not
        // set here. Setting it directly is the fallback.
        if (state == COMMANDER_DEFEATED)
            record.message.clear();
        else if (barracks != nullptr && world().killBarracks)
            world().killBarracks(*barracks);
        else
            setState(COMMANDER_DEFEATED);
        break;
    case SCRIPT_ACTION_PAUSE:
        // A negative pause shortens the current one but never leaves a debt that would swallow
        // the next pause.
        pauseTime = std::max(pauseTime + record.param1, 0.0f);
        break;
    case SCRIPT_ACTION_HERO_ON:
        heroEnabled = 1;
        // Enabling also brings the first hero type in at once if there is no hero, but only while
        // a battle terrain exists.
        if (hero == nullptr && battleTerrain() != nullptr && !heroTypes.empty())
            spawnHero(heroTypes.front().get());
        break;
    case SCRIPT_ACTION_HERO_OFF:
        heroEnabled = 0;
        break;
    case SCRIPT_ACTION_SQUADS_ON:
        squadsEnabled = 1;
        break;
    case SCRIPT_ACTION_SQUADS_OFF:
        squadsEnabled = 0;
        break;
    case SCRIPT_ACTION_LEVEL_UP:
        levelUp();
        break;
    case SCRIPT_ACTION_ADD_MAX_TECH: {
        // Added as floats and then saturated, so a huge value stops at the int32 limit instead of
        // overflowing. A negative value lowers the cap: a maximum of 5 with -2 becomes 3, and a
        // techLevel of 4 is then pulled down to 3.
        maxTechLevel = paramInt(record.param1 + static_cast<float>(maxTechLevel));
        if (techLevel > maxTechLevel)
            setTechLevel(maxTechLevel);
        break;
    }
    case SCRIPT_ACTION_SET_REGION:
        if (Terrain* battle = battleTerrain()) {
            // Only the first two bounds come from the record; the other two always span the full
            // grid depth.
            battle->setPlayableArea(
                paramInt(record.param1), paramInt(record.param2), 0, battle->gridDepth(), Terrain::automaticSeconds);
        }
        break;
    case SCRIPT_ACTION_WIN:
        if (world().commanders) {
            // A local copy, so the loop's list stays fixed while setState runs. Every other
            // commander in it is defeated whatever its team, and this one's state is left alone.
            const std::vector<PlayerCommander*> list = world().commanders();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i] != this)
                    list[i]->setState(COMMANDER_DEFEATED);
            }
        }
        break;
    default:
        break;
    }
    return true;
}

// Shows the message split into lines at each newline, with the first hero's icon when the speaker
// is not the local player. If the dialogue hook is unset or returns false, the whole message goes
// to the alert instead and no voice is played.
void PlayerCommander::runDialogue(ScriptAction& record)
{
    const bool withIcon = !isLocalPlayer() && !heroTypes.empty();
    if (!world().showDialogue
        || !world().showDialogue(
            splitString(record.message, DIALOGUE_LINE_BREAK), withIcon ? heroTypes.front()->icon : "")) {
        if (world().showAlert)
            world().showAlert(record.message);
        return;
    }
    // Another side speaks: its first hero's voice line goes with the words.
    if (withIcon && unitWorld().playHeroVoice)
        unitWorld().playHeroVoice(heroTypes.front()->id);
}

void PlayerCommander::runMoveMarker(ScriptAction& record)
{
    if (battleTerrain() == nullptr) {
        record.message.clear();
        return;
    }
    const std::array<int32_t, 3> cell { paramInt(record.param1), paramInt(record.param2), paramInt(record.param3) };
    // The name is built from the truncated cell, so cell (3, 0, 7) gives "move_marker_3.0.7" and
    // the same cell always gives the same name. The hold below finds the marker by it.
    const std::string name
        = MOVE_MARKER_PREFIX + std::to_string(cell[0]) + "." + std::to_string(cell[1]) + "." + std::to_string(cell[2]);
    // The cell is remembered only if the marker was really shown, and with the record's
    // untruncated values.
    if (world().showFaceMarker
        && world().showFaceMarker(cell, paramInt(record.param4), name, record.message, MARKER_SOUND))
        moveMarkerCells.push_back({ record.param1, record.param2, record.param3 });
    // The marker's label stays on screen with it instead of fading out after its first second.
    if (unitWorld().holdControl)
        unitWorld().holdControl(name);
    record.message.clear();
}

// Spawns param5 units of type param1, at the cell in param2 to param4 or at the commander's own
// spawn points, optionally at level param6.
void PlayerCommander::runSpawnUnits(const ScriptAction& record)
{
    NPCUnitType* unitType = getNPCUnitType(paramInt(record.param1));
    const std::array<float, 3> base = getBasePoint(-1.0f, -1.0f, -1.0f);
    if (unitType == nullptr)
        return;
    // Fallback position for spawn points that come back with a negative X or Z.
    std::array<float, 3> edge = getSpawnPoint(0, -1.0f, -1.0f, -1.0f);
    fillFromMapEdge(edge[0], edge[2]);
    // The level is changed on the unit type itself for the length of the loop and put back at the
    // end. An early return added in between would leave the type at the script's level.
    const int32_t savedLevel = unitType->level;
    if (record.param6 > 0.0f)
        unitType->level = paramInt(record.param6);
    int32_t count = record.param5 > 0.0f ? paramInt(record.param5) : 1;
    // At least one unit appears even if unitCap is 0; the inner max also keeps the upper bound
    // from falling below the lower, which std::clamp requires. A request for 12 with a cap of 8
    // gives 8, and 0.5 truncates to 0 and becomes 1.
    count = std::clamp(count, 1, std::max(unitCap, 1));
    const int32_t spread = count >= SPAWN_LARGE_GROUP ? SCRIPT_SPAWN_SPREAD_LARGE
        : count >= SPAWN_SMALL_GROUP                  ? SCRIPT_SPAWN_SPREAD_SMALL
                                                      : 0;
    const bool atCell = record.param2 >= 0.0f || record.param3 >= 0.0f || record.param4 >= 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        if (atCell) {
            // X is drawn before Z in separate statements, which fixes the order of the random
            // draws. Height gets no scatter.
            x = record.param2 + static_cast<float>(syncedRandomInt(-spread, spread));
            z = record.param4 + static_cast<float>(syncedRandomInt(-spread, spread));
            y = record.param3;
        } else {
            const std::array<float, 3> point = getSpawnPoint(i, base[0], base[1], base[2]);
            if (point[0] >= 0.0f && point[2] >= 0.0f) {
                x = point[0];
                y = point[1];
                z = point[2];
            } else {
                // Each missing coordinate is replaced on its own, then both are scattered. A point
                // of (-1, 0, 300) with edge X 25 spawns around X 25 and Z 300. The edge's height
                // is used only when X and Z are both missing.
                x = (point[0] < 0.0f ? edge[0] : point[0]) + static_cast<float>(syncedRandomInt(-spread, spread));
                z = (point[2] < 0.0f ? edge[2] : point[2]) + static_cast<float>(syncedRandomInt(-spread, spread));
                y = point[0] < 0.0f && point[2] < 0.0f ? edge[1] : point[1];
            }
        }
        spawnUnit(unitType, 0, true, x, y, z, -1.0f, -1.0f, -1.0f);
    }
    unitType->level = savedLevel;
}
