#include "game/flow/SceneHooks.h"

#include "engine/online/IGameNetwork.h"
#include "game/data/Achievement.h"
#include "game/data/BuildableObject.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/flow/SavedGames.h"
#include "game/units/NPCHero.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Barracks.h"
#include "game/world/Environment.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// The local commander's state while there is none: neither in play nor blocking picks.
constexpr std::int32_t noCommanderState = -1;

bool hasLivingHero(const PlayerCommander& commander)
{
    const NPCUnit* hero = commander.getHero();
    return hero != nullptr && hero->dead == 0 && !hero->isDestroyed();
}

} // namespace

void releaseSceneFromCommanders(const Environment& environment)
{
    // The terrain, and with it the barracks, the hero and the units, go with the scene.
    if (environment.terrain == nullptr)
        return;
    for (PlayerCommander* commander : commanders()) {
        if (commander == nullptr || commander->terrain != environment.terrain)
            continue;
        commander->terrain = nullptr;
        commander->barracks = nullptr;
        commander->hero = nullptr;
        commander->currentSquad = nullptr;
    }
}

MatchSettings sceneMatchSettings()
{
    const GameStateModule& module = gameState();
    MatchSettings settings;
    settings.mapSizeClass = module.mapSizeClass;
    settings.squareMap = module.squareMap != 0;
    settings.terrainMapType = module.terrainMapType;
    // The generation draws its seed from generator B, the same on every peer.
    settings.mapSeed = -1;
    settings.loadedGame = module.hasLoadedGame && !module.loadedGame.empty();
    if (settings.loadedGame) {
        settings.savedSnapshot = module.loadedGame;
        if (module.loadedGame.size() > SAVED_GAME_HOUR_OFFSET)
            settings.savedHour = module.loadedGame[SAVED_GAME_HOUR_OFFSET];
    }
    settings.endlessScenario = module.currentScenarioId == ENDLESS_SCENARIO_ID;
    return settings;
}

SceneCommander sceneCommanderOf(const PlayerCommander& commander)
{
    SceneCommander scene;
    scene.player = commander.playerNumber;
    scene.team = commander.team;
    scene.human = commander.isComputer == 0;
    scene.local = commander.isLocalPlayer();
    scene.markerId = commander.startBlockId;
    scene.race = commander.race;
    scene.state = commander.getState();
    return scene;
}

void installSceneHooks()
{
    EnvironmentHooks& scene = environmentHooks();
    // The battle scene reads the phase, the sub-state and the local team, and hears the
    // game's events 12 to 15 on the module's dispatcher.
    scene.gamePhase = [] { return gameState().gamePhase; };
    scene.playSubState = [] { return gameState().playSubState; };
    scene.localTeam = [] { return gameState().localTeam; };
    scene.gameEvents = []() -> EventDispatcher* { return &gameEvents(); };
    scene.setGamePhase = [](std::int32_t phase) { setGamePhase(phase); };
    scene.isNetworkedMatchActive = [] { return getGameNetwork().isMatchActive(); };
    scene.campaignRace = [] { return gameState().currentCampaign; };
    // The scene is the game state's environment from its construction to its destruction; a
    // scene going after its successor was built leaves the successor registered.
    scene.registerScene = [](Environment& environment, bool alive) {
        GameStateModule& module = gameState();
        if (alive) {
            module.environment = &environment;
            return;
        }
        if (module.environment == &environment)
            module.environment = nullptr;
        releaseSceneFromCommanders(environment);
    };

    // The battle set-up: the match's settings, its commanders in list order, their base
    // points and barracks.
    scene.matchSettings = [] { return sceneMatchSettings(); };
    scene.commanders = [] {
        std::vector<SceneCommander> list;
        list.reserve(commanders().size());
        for (const PlayerCommander* commander : commanders()) {
            if (commander != nullptr)
                list.push_back(sceneCommanderOf(*commander));
        }
        return list;
    };
    scene.setBasePoint = [](std::int32_t player, std::int32_t x, std::int32_t y, std::int32_t z) {
        if (PlayerCommander* commander = findCommander(player))
            commander->startCell = { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    };
    scene.makeBarracks = [](Terrain& terrain, const SceneCommander& wanted) -> BlockStructure* {
        const PlayerCommander* commander = findCommander(wanted.player);
        if (commander == nullptr || commander->hasBarracks == 0)
            return nullptr;
        // The scene places it, or destroys it with its blocks when it cannot.
        return std::make_unique<Barracks>(&terrain, commander->team, commander->playerNumber, commander->race)
            .release();
    };
    scene.barracksPlaced = [](std::int32_t player, BlockStructure& placed) {
        auto* barracks = dynamic_cast<Barracks*>(&placed);
        PlayerCommander* commander = findCommander(player);
        if (barracks == nullptr || commander == nullptr)
            return;
        commander->barracks = barracks;
        barracks->faceBattlefield();
    };
    // What the scene's phase and sub-state handlers start: the commanders and the scenario.
    scene.startCommandersOnTerrain = [](Terrain& terrain) {
        // By index with the length read again: a commander's start may change the list.
        for (std::size_t i = 0; i < commanders().size(); ++i) {
            PlayerCommander* commander = commanders()[i];
            if (commander == nullptr)
                continue;
            commander->terrain = &terrain;
            commander->applyStartConditions();
        }
    };
    scene.startActiveCommanders = [] {
        for (std::size_t i = 0; i < commanders().size(); ++i) {
            PlayerCommander* commander = commanders()[i];
            if (commander != nullptr && commander->isActive())
                commander->start(true);
        }
    };

    // The current scenario and the match's end.
    scene.hasScenario = [] { return currentScenario() != nullptr; };
    scene.startScenario = [] {
        if (GameScenario* scenario = currentScenario())
            scenario->start();
    };
    scene.requireAllUnitsDead = [] {
        const GameScenario* scenario = currentScenario();
        return scenario != nullptr && scenario->requireAllUnitsDead == 1;
    };
    scene.markScenarioCompleted = [] {
        if (GameScenario* scenario = currentScenario())
            scenario->markCompleted();
    };
    scene.saveScenarioProgress = [] {
        if (GameScenario* scenario = currentScenario())
            scenario->saveProgress();
    };

    // The local commander and its hero.
    scene.localCommanderState = [] {
        const PlayerCommander* local = getLocalCommander();
        return local != nullptr ? static_cast<std::int32_t>(local->getState()) : noCommanderState;
    };
    scene.selectedBuildable = []() -> std::optional<SelectedBuildable> {
        const PlayerCommander* local = getLocalCommander();
        const BuildableObject* buildable = local != nullptr ? local->getSelectedBuildable() : nullptr;
        if (buildable == nullptr)
            return std::nullopt;
        return SelectedBuildable { buildable->id, buildable->kind };
    };
    scene.hasLivingHero = [] {
        const PlayerCommander* local = getLocalCommander();
        return local != nullptr && hasLivingHero(*local);
    };
    scene.heroAcknowledgement = []() -> std::string {
        const PlayerCommander* local = getLocalCommander();
        const auto* hero = local != nullptr ? dynamic_cast<const NPCHero*>(local->getHero()) : nullptr;
        return hero != nullptr ? getHeroVoiceSound(hero->kindId, -1) : std::string();
    };
    scene.isTargetable
        = [](ITerrainCharacter* character) { return character != nullptr && character->targetableCount() >= 1; };
}
