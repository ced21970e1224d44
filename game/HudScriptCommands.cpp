// The input-script command that starts a match of a game type.
#include "game/HudScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/data/Player.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"

#include <string>

namespace {

constexpr const char* usage = "game TYPE ID: a game type from 0 to 3 and a scenario id from 0 to 27";
// Ids count from zero, so the last is one below the count. The usage text has its 27 typed in and
// must follow a changed SCENARIO_COUNT.
constexpr std::int64_t maxScenarioId = SCENARIO_COUNT - 1;

bool readGame(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    std::int64_t type = 0;
    std::int64_t id = 0;
    // The count is tested first, so a short line fails before either argument is indexed.
    if (arguments.size() != 2 || !InputScriptCommands::readInteger(arguments[0], GAME_TYPE_CAMPAIGN, GAME_TYPE_EDITOR, type)
        || !InputScriptCommands::readInteger(arguments[1], 0, maxScenarioId, id)) {
        error = usage;
        return false;
    }
    // Pushed only once both numbers are good, so a refused line adds nothing. runGame reads them
    // by position: the type at 0, the id at 1.
    values.numbers.push_back(static_cast<double>(type));
    values.numbers.push_back(static_cast<double>(id));
    return true;
}

void runGame(const InputScriptValues& values, InputScriptRunner& runner)
{
    newGame(static_cast<int32_t>(values.numbers[0]));
    startScenario(static_cast<int32_t>(values.numbers[1]));
    runner.requestScreen(GAME_SCREEN_ID);
}

} // namespace

void HudScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "game", readGame, runGame });
}

INITIALIZER(HudScriptCommands, { HudScriptCommands::addTo(InputScriptCommands::instance()); }, {});
