// The battle scene's hooks for a fixed match: a seeded map of the given size class and type,
// the local human commander of team 1 and a computer commander of team 2, each given a
// barracks of its race, as the battle screen's set-up reads them.
#pragma once

#include "game/world/Barracks.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/Terrain.h"

#include <cstdint>
#include <vector>

namespace two_commander_battle {

inline constexpr std::int32_t humanTeam = 1;
inline constexpr std::int32_t computerTeam = 2;
inline constexpr std::int32_t computerRace = 2;

inline void install(std::int32_t mapSizeClass, std::int32_t mapType, std::int32_t mapSeed)
{
    EnvironmentHooks& hooks = environmentHooks();
    hooks.matchSettings = [=] {
        MatchSettings settings;
        settings.mapSizeClass = mapSizeClass;
        settings.terrainMapType = mapType;
        settings.mapSeed = mapSeed;
        return settings;
    };
    hooks.commanders = [] {
        SceneCommander human;
        human.player = 0;
        human.team = humanTeam;
        human.human = true;
        human.local = true;
        SceneCommander computer;
        computer.player = 1;
        computer.team = computerTeam;
        computer.race = computerRace;
        return std::vector<SceneCommander> { human, computer };
    };
    hooks.makeBarracks = [](Terrain& terrain, const SceneCommander& commander) -> BlockStructure* {
        return new Barracks(&terrain, commander.team, commander.player, commander.race);
    };
}

} // namespace two_commander_battle
