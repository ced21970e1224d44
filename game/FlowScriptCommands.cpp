// The game flow's input-script commands.
#include "game/FlowScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/data/NPCUnitType.h"
#include "game/data/GameRace.h"
#include "game/data/Player.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/flow/SavedGames.h"
#include "game/units/PlayerCommander.h"

#include <string>

namespace {

constexpr std::int64_t maxCampaignIndex = CAMPAIGN_COUNT - 1;
constexpr std::int64_t maxScenarioId = SCENARIO_COUNT - 1;
// The hero ids the hero window lists.
constexpr std::int64_t maxHeroId = 29;
constexpr std::int64_t maxRaceIndex = RACE_COUNT - 1;

bool readWhole(std::span<const std::string_view> arguments, const char* usage, std::int64_t high,
    InputScriptValues& values, std::string& error)
{
    std::int64_t number = 0;
    if (arguments.size() != 1 || !InputScriptCommands::readInteger(arguments[0], 0, high, number)) {
        error = std::string(usage) + ": a whole number from 0 to " + std::to_string(high);
        return false;
    }
    values.numbers.push_back(static_cast<double>(number));
    return true;
}

bool readWord(
    std::span<const std::string_view> arguments, const char* usage, InputScriptValues& values, std::string& error)
{
    if (arguments.size() != 1 || arguments[0].empty()) {
        error = std::string(usage) + " takes one word";
        return false;
    }
    values.words.emplace_back(arguments[0]);
    return true;
}

void runCampaign(const InputScriptValues& values, InputScriptRunner&)
{
    if (scenarioList().empty())
        createScenarios();
    if (campaignList().empty())
        createCampaigns();
    const GameCampaign* campaign = findCampaignByIndex(static_cast<int32_t>(values.numbers[0]));
    gameState().currentCampaign = campaign != nullptr ? campaign->index : -1;
}

void runScenario(const InputScriptValues& values, InputScriptRunner& runner)
{
    // The campaign chosen before stays the planet of the new game.
    const int32_t campaign = gameState().currentCampaign;
    newGame(GAME_TYPE_CAMPAIGN);
    gameState().currentCampaign = campaign;
    startScenario(static_cast<int32_t>(values.numbers[0]));
    runner.requestScreen(GAME_SCREEN_ID);
}

// The hero window's choice: the local commander's one hero type becomes the named one, when the
// window would offer it for a plain "Select" (a listed hero of the commander's race, unlocked).
void runHero(const InputScriptValues& values, InputScriptRunner&)
{
    const auto id = static_cast<int32_t>(values.numbers[0]);
    PlayerCommander* commander = getLocalCommander();
    if (commander == nullptr) {
        logMessage("FlowScriptCommands::runHero - no local commander: hero %d not chosen", id);
        return;
    }
    const NPCUnitType* type = getNPCUnitType(id);
    if (type == nullptr || type->race != commander->race || type->hidden || !type->unlocked) {
        logMessage("FlowScriptCommands::runHero - hero %d is not offered to the local commander: not chosen", id);
        return;
    }
    commander->clearHeroTypes();
    if (commander->setHeroType(id) == nullptr)
        logMessage("FlowScriptCommands::runHero - %d is no hero type: the local commander has none", id);
}

// The race is the profile's from now on, as a restored purchase makes it, and the one the
// player plays: the saved race for the commander made next, and the local commander's race when
// there is one, so a match set up after this line sends the race's squads.
void runRace(const InputScriptValues& values, InputScriptRunner&)
{
    const auto race = static_cast<int32_t>(values.numbers[0]);
    GameRace* entry = getGameRace(race);
    if (entry == nullptr) {
        logMessage("FlowScriptCommands::runRace - race %d is not in the catalogue: the line is refused", race);
        return;
    }
    entry->unlocked = true;
    if (Player* player = currentPlayer())
        player->setSavedRace(race);
    if (PlayerCommander* local = getLocalCommander())
        local->setRace(race);
}

void runSave(const InputScriptValues& values, InputScriptRunner&)
{
    if (!saveGameData(values.words[0]))
        logMessage("FlowScriptCommands::runSave - the game was not saved as %s", values.words[0].c_str());
}

void runLoad(const InputScriptValues& values, InputScriptRunner& runner)
{
    if (!isSafeSavedGameId(values.words[0])) {
        logMessage(
            "FlowScriptCommands::runLoad - %s names no saved game: the line is refused", values.words[0].c_str());
        return;
    }
    gameState().savedGameId = values.words[0];
    runner.requestScreen(GAME_SCREEN_ID);
}

} // namespace

void FlowScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "campaign",
        [](std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error) {
            return readWhole(arguments, "campaign INDEX", maxCampaignIndex, values, error);
        },
        runCampaign });
    table.add(InputScriptCommand { "scenario",
        [](std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error) {
            return readWhole(arguments, "scenario ID", maxScenarioId, values, error);
        },
        runScenario });
    table.add(InputScriptCommand { "hero",
        [](std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error) {
            return readWhole(arguments, "hero ID", maxHeroId, values, error);
        },
        runHero });
    table.add(InputScriptCommand { "race",
        [](std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error) {
            return readWhole(arguments, "race INDEX", maxRaceIndex, values, error);
        },
        runRace });
    table.add(InputScriptCommand { "save",
        [](std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error) {
            return readWord(arguments, "save NAME", values, error);
        },
        runSave });
    table.add(InputScriptCommand { "load",
        [](std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error) {
            return readWord(arguments, "load ID", values, error);
        },
        runLoad });
}

INITIALIZER(FlowScriptCommands, { FlowScriptCommands::addTo(InputScriptCommands::instance()); }, {});
