// GameStateFields: the synchronised fields of the game state module and of the commanders, in
// the fixed order in which the per-turn state hash and the state dumps take them. Written for
// any writer with beginObject, writeInt32, writeFloat and writeBool, so that the game state
// does not depend on the lockstep machinery that hashes it.
//
// Local-only values (the local player's number and team, the pause flag, the screen, the
// controls) stay out: they differ between devices that simulate alike.
#pragma once

#include "game/data/CharacterEquipmentObject.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UsableItemObject.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/units/PlayerCommander.h"

#include <cstdint>

// Object kinds of the game state's entries in the hash.
inline constexpr int32_t GAME_STATE_OBJECT_KIND = 10;
inline constexpr int32_t COMMANDER_OBJECT_KIND = 11;
inline constexpr int32_t COMMANDER_ACTIONS_OBJECT_KIND = 15;
inline constexpr int32_t BUILT_NOW_OBJECT_KIND = 16;

template <typename Writer> void writeGameStateFields(Writer& writer)
{
    const GameStateModule& module = gameState();
    writer.beginObject(GAME_STATE_OBJECT_KIND, 0);
    writer.writeInt32("gameType", module.gameType);
    writer.writeInt32("gamePhase", module.gamePhase);
    writer.writeInt32("playSubState", module.playSubState);
    writer.writeInt32("difficulty", module.difficulty);
    writer.writeInt32("attackLevel", module.attackLevel);
    writer.writeFloat("attackInterval", module.attackInterval);
    writer.writeFloat("attackElapsed", module.attackElapsed);
    writer.writeInt32("matchSeconds", module.matchSeconds);
    writer.writeFloat("matchSecondFraction", module.matchSecondFraction);
    writer.writeInt32("terrainMapType", module.terrainMapType);
    writer.writeInt32("commanders", static_cast<int32_t>(commanders().size()));
    writer.writeInt32("currentScenario", module.currentScenarioId);
    const GameScenario* scenario = currentScenario();
    writer.writeFloat("scenarioClock", scenario != nullptr ? scenario->clock : 0.0f);
}

// Every commander in list order (the order the world update runs them), with its unit and
// hero types' timers.
template <typename Writer> void writeCommanderFields(Writer& writer)
{
    const auto& list = commanders();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const PlayerCommander& c = *list[i];
        writer.beginObject(COMMANDER_OBJECT_KIND, c.playerNumber);
        writer.writeInt32("state", c.getState());
        writer.writeInt32("isComputer", c.isComputer);
        writer.writeInt32("race", c.race);
        writer.writeInt32("team", c.team);
        writer.writeInt32("held", c.held);
        writer.writeFloat("pauseTime", c.pauseTime);
        writer.writeInt32("heroEnabled", c.heroEnabled);
        writer.writeInt32("squadsEnabled", c.squadsEnabled);
        writer.writeInt32("techLevel", c.techLevel);
        writer.writeInt32("maxTechLevel", c.maxTechLevel);
        writer.writeFloat("elapsedTime", c.elapsedTime);
        writer.writeFloat("techPoints", c.techPoints);
        writer.writeFloat("techBonus", c.techBonus);
        writer.writeFloat("nextLevelPoints", c.nextLevelPoints);
        writer.writeFloat("computerLevelUpPoints", c.computerLevelUpPoints);
        writer.writeInt32("awake", c.awake);
        writer.writeFloat("aggroRadius", c.aggroRadius);
        writer.writeInt32("heroLevel", c.heroLevel);
        writer.writeInt32("heroSpawnCount", c.heroSpawnCount);
        writer.writeInt32("heroDeaths", c.heroDeaths);
        writer.writeInt32("maxSquadsPerRank", c.maxSquadsPerRank);
        writer.writeInt32("liveUnits", c.liveUnits);
        writer.writeInt32("unitsKilled", c.unitsKilled);
        writer.writeInt32("unitsLost", c.unitsLost);
        writer.writeInt32("blocksBuilt", c.blocksBuilt);
        writer.writeInt32("blocksLost", c.blocksLost);
        writer.writeInt32("blocksDestroyed", c.blocksDestroyed);
        writer.writeFloat("spawnRate", c.spawnRate);
        writer.writeInt32("heroTypes", static_cast<int32_t>(c.heroTypes.size()));
        for (const auto& type : c.heroTypes) {
            writer.writeInt32("heroTypeId", type->id);
            writer.writeFloat("heroSpawnTimer", type->spawnTimer);
        }
        writer.writeInt32("unitTypes", static_cast<int32_t>(c.unitTypes.size()));
        for (const auto& type : c.unitTypes) {
            writer.writeInt32("unitTypeId", type->id);
            writer.writeInt32("unitTypeRank", type->requiredLevel);
            writer.writeFloat("spawnTimer", type->spawnTimer);
            writer.writeFloat("squadDelay", type->squadDelay);
        }
        writer.writeInt32("scriptActions", static_cast<int32_t>(c.scriptActions.size()));
        for (const auto& record : c.scriptActions) {
            writer.writeInt32("scriptState", record->state);
            writer.writeInt32("scriptRuns", record->runCount);
            writer.writeFloat("scriptTimer", record->delayTimer);
            writer.writeFloat("scriptDelay", record->delay);
        }
        writer.writeInt32("squadRanks", static_cast<int32_t>(c.squadsPerRank.size()));
        for (const auto& [rank, count] : c.squadsPerRank) {
            writer.writeInt32("squadRank", rank);
            writer.writeInt32("squadCount", count);
        }
    }
}

// What the players' records change of the commanders, in list order - the offered actions, the
// equipment of the unit types and the items' uses (outside a match with remote players) - then
// the objects built in the match with their second (in id order).
template <typename Writer> void writeCommanderActionFields(Writer& writer)
{
    const auto& list = commanders();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const PlayerCommander& c = *list[i];
        writer.beginObject(COMMANDER_ACTIONS_OBJECT_KIND, c.playerNumber);
        writer.writeInt32("offeredActions", static_cast<int32_t>(c.offeredActions.size()));
        for (const auto& action : c.offeredActions)
            writer.writeInt32("offeredType", action->type);
        writer.writeInt32("heroWeaponMode", c.heroWeaponMode);
        for (const auto& type : c.unitTypes) {
            writer.writeInt32("equipment", static_cast<int32_t>(type->equipment.size()));
            for (const auto* item : type->equipment)
                writer.writeInt32("equipmentId", item != nullptr ? item->id : -1);
        }
        // In a match with remote players each program holds the uses of its own player's items
        // only (they come from its profile): they are no state the peers share.
        if (!isMultiplayerGame())
            for (const auto& item : c.items)
                writer.writeInt32("itemUses", item != nullptr ? item->getUses() : 0);
    }
    const GameStateModule& module = gameState();
    writer.beginObject(BUILT_NOW_OBJECT_KIND, 0);
    writer.writeInt32("builtNow", static_cast<int32_t>(module.turnScratch.size()));
    for (const auto& [id, second] : module.turnScratch) {
        writer.writeInt32("builtId", id);
        writer.writeInt32("builtSecond", second);
    }
}
