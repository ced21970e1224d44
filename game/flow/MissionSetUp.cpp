/*
 * Turns a mission's table into a playable set-up: scenario limits, computer commanders with their
 * unit types, and the script actions each side runs. The constructor notes the human commanders
 * already in the list, then run applies the settings, makes the commanders row by row with their
 * records and adds the player side's records last. The commanders made so far are kept in row
 * order, which is how the table's numbers, counted from 1, are resolved to commanders and player
 * numbers. setUpMission is the entry that picks the table by scenario id.
 */
#include "game/flow/MissionSetUp.h"

#include "engine/core/Log.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameScenario.h"
#include "game/units/PlayerCommander.h"

#include <string>

using namespace mission;

namespace {

constexpr int32_t NO_TEAM = -1;
constexpr int32_t TRIBAL_SKIRMISH_ID = 8;

} // namespace

MissionSetUp::MissionSetUp(GameScenario& scenario, const Mission& mission)
    : scenario(scenario)
    , table(mission)
    , firstNumber(static_cast<int32_t>(commanders().size()) + 1)
{
    // The list holds the players' commanders alone before the set-up, in the order of their
    // player numbers, alike on every peer of a match.
    for (PlayerCommander* commander : commanders()) {
        if (commander != nullptr && commander->isComputer == 0)
            players.push_back(commander);
    }
}

void MissionSetUp::run()
{
    applySettings();
    for (std::size_t row = 0; row < table.commanders.size(); ++row) {
        addCommander(row);
        // Owners in the table count from 1, so row 0 matches records with owner 1. A commander's
        // records are added right after it is made, and their triggers may name a row that does
        // not exist yet.
        const int32_t who = static_cast<int32_t>(row) + 1;
        for (const MissionRecord& record : table.records) {
            if (record.owner == who)
                addRecord(record);
        }
    }
    // The player side's records come after the loop, when every row has its commander and triggers
    // can use actual player numbers.
    for (const MissionRecord& record : table.records) {
        if (record.owner == P)
            addRecord(record);
    }
}

void MissionSetUp::applySettings()
{
    // KEEP marks a setting the mission does not change, so the scenario's existing value stands.
    if (table.maxTechLevel != KEEP)
        scenario.maxTechLevel = table.maxTechLevel;
    if (table.regionMinX != KEEP)
        scenario.regionMinX = table.regionMinX;
    if (table.regionMaxX != KEEP)
        scenario.regionMaxX = table.regionMaxX;
    // An empty player list is logged but does not stop the set-up; the computer commanders are
    // still made.
    if (players.empty())
        KM_LOG_ERROR("MissionSetUp::applySettings - mission %d without a local commander: no start block", table.id);
    for (PlayerCommander* player : players)
        player->startBlockId = table.localStartBlockId;
}

PlayerCommander* MissionSetUp::addCommander(std::size_t row)
{
    // Rows must be added in order and once each, because made[i] has to stay the commander of row
    // i. A skipped or repeated row returns null and creates nothing.
    if (row >= table.commanders.size() || row != made.size())
        return nullptr;
    const MissionCommander& entry = table.commanders[row];
    PlayerCommander* commander = createComputerCommander(NO_TEAM, entry.race, entry.heroType);
    commander->heroLevel = entry.heroLevel;
    commander->maxTechLevel = entry.techMax;
    commander->setTechLevel(entry.techStart);
    commander->computerLevelUpPoints = entry.levelUpPoints;
    commander->startBlockId = entry.startBlockId;
    if (entry.barracksFacing != NO_BARRACKS_FACING)
        commander->barracksFacing = entry.barracksFacing;
    for (const MissionUnit& unit : entry.units) {
        commander->addUnitType(unit.type, unit.rank, unit.level, unit.equipment[0], unit.equipment[1],
            unit.equipment[2], unit.equipment[3]);
    }
    made.push_back(commander);
    return commander;
}

int32_t MissionSetUp::playerNumberOf(int32_t commander) const
{
    const std::size_t index = static_cast<std::size_t>(commander - 1);
    // The test for at least 1 matters because 0 or a negative number wraps to a huge unsigned
    // index.
    if (commander >= 1 && index < made.size())
        return made[index]->playerNumber;
    // A commander not made yet gets a predicted number, which relies on computer commanders being
    // numbered consecutively. If the first one is player 3, table commander 2 is expected to be 3
    // + 2 - 1 = 4.
    const int32_t first = made.empty() ? firstNumber : made.front()->playerNumber;
    return first + commander - 1;
}

PlayerCommander* MissionSetUp::owner(int32_t who) const
{
    // P stands for the player's side rather than a row, so it is resolved before the index is
    // worked out; with several players this yields the first.
    if (who == P)
        return players.empty() ? nullptr : players.front();
    const std::size_t index = static_cast<std::size_t>(who - 1);
    return who >= 1 && index < made.size() ? made[index] : nullptr;
}

ScriptAction* MissionSetUp::addRecord(const MissionRecord& record)
{
    if (record.owner == P && players.size() > 1) {
        // Every player of a networked match plays the player's side: each one's commander takes
        // the record, the same on every peer.
        ScriptAction* first = nullptr;
        for (PlayerCommander* player : players) {
            ScriptAction* added = addRecordTo(*player, record);
            // The result is the first non-null action, though the record goes to every player's
            // commander.
            if (first == nullptr)
                first = added;
        }
        return first;
    }
    PlayerCommander* commander = owner(record.owner);
    if (commander == nullptr) {
        if (record.owner == P) {
            KM_LOG_ERROR("MissionSetUp::addRecord - mission %d has a record for the local commander, which does not "
                         "exist: left out",
                table.id);
        } else {
            KM_LOG_ERROR("MissionSetUp::addRecord - mission %d has a record for commander %d, which does not exist: "
                         "left out",
                table.id, record.owner);
        }
        return nullptr;
    }
    return addRecordTo(*commander, record);
}

ScriptAction* MissionSetUp::addRecordTo(PlayerCommander& commander, const MissionRecord& record) const
{
    const MissionTrigger& trigger = record.trigger;
    // A trigger that names a computer commander passes that commander's player number in place of
    // its own value, for example 3.0 for player 3. The commander named may differ from the one
    // that receives the action.
    const float value = trigger.commander != P ? static_cast<float>(playerNumberOf(trigger.commander)) : trigger.value;
    const auto& p = record.action.params;
    return commander.addScriptAction(trigger.kind, record.action.type, record.message, record.timing.runs, value,
        record.timing.delay, record.timing.every, p[0], p[1], p[2], p[3], p[4], p[5]);
}

const Mission* findMission(int32_t id)
{
    // The loop variable is a copy of each list, so the returned address stays valid only if the
    // lists are views of tables that outlive this call. If an id occurs twice, the first in this
    // order wins.
    for (const auto planet :
        { humanMissions(), goblockMissions(), zomblockMissions(), blockbotMissions(), blockoidMissions() }) {
        for (const Mission& entry : planet) {
            if (entry.id == id)
                return &entry;
        }
    }
    return nullptr;
}

bool setUpMission(GameScenario& scenario)
{
    // This scenario has its own set-up routine and is handled before the tables are searched.
    if (scenario.id == TRIBAL_SKIRMISH_ID) {
        setUpTribalSkirmish(scenario);
        return true;
    }
    const Mission* entry = findMission(scenario.id);
    // False means no table has this id, and the scenario has not been changed.
    if (entry == nullptr)
        return false;
    MissionSetUp(scenario, *entry).run();
    return true;
}
