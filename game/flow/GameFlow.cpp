/*
 * Drives a match through its phases and play sub-states and advances the battle one turn at a
 * time. The free functions pass their calls to the installed flow object or the built-in one, and
 * both work on the single module from gameState(). A new game stores its type, resets the state,
 * and on a restart sets its scenario up again; entering play starts the intro, and updateGameWorld
 * then moves scenario, terrain, commanders and projectiles in a fixed order. installGameStateHooks
 * connects the other layers to this state through callbacks that look it up when called.
 */
#include "game/flow/GameFlow.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/DisplayObject.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/resources/SerialNumbers.h"
#include "engine/ui/UIGameObjects.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameCurrency.h"
#include "game/data/IDestructable.h"
#include "game/data/LockstepLog.h"
#include "game/data/Profile.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/flow/SavedGames.h"
#include "game/flow/SceneHooks.h"
#include "game/flow/UnitHooks.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CombatPresentation.h"
#include "game/units/CommanderItems.h"
#include "game/units/CommanderView.h"
#include "game/units/CommanderWorld.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/Barracks.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/OrbitalLaserTurretBlock.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

// Attack level each game type starts at.
constexpr int32_t START_ATTACK_LEVEL = 1;
constexpr int32_t EDITOR_START_ATTACK_LEVEL = 10;
// A defeated side keeps a quarter of the reward, and nothing before this many match seconds.
constexpr int32_t DEFEAT_REWARD_MIN_SECONDS = 121;
constexpr float DEFEAT_REWARD_FACTOR = 0.25f;
// The Endless scenario pays half a rare mineral a second past its first two minutes, at most 500.
constexpr int32_t ENDLESS_FREE_SECONDS = 120;
constexpr double ENDLESS_REWARD_PER_SECOND = 0.5;
constexpr double ENDLESS_REWARD_MAX = 500.0;
constexpr const char* ENDLESS_REWARD_CURRENCY = "rare_minerals";
constexpr const char* STARTING_CURRENCY = "minerals";
constexpr const char* PAUSED_PROPERTY = "paused";
// A mission won before pays half its reward again.
constexpr float COMPLETED_REWARD_FACTOR = 0.5f;
// Hit points of the local team's destructables when sandbox attacks stop.
constexpr float SANDBOX_REVIVE_HIT_POINTS = 10000.0f;

// The flow object put in place by installGameFlow, or null. It is pointed to and not owned, so it
// must outlive its installation.
GameFlow*& installed()
{
    static GameFlow* flow = nullptr;
    return flow;
}

// The built-in flow, made on first use and used while no other is installed.
GameFlow& own()
{
    static GameFlow flow;
    return flow;
}

bool& restoredFlag()
{
    static bool restored = false;
    return restored;
}

// Without the screen hook the answer is 0, so a program without screens still gets a defined value
// to compare.
int32_t shownScreen()
{
    const GameFlowHooks& hooks = gameFlowHooks();
    return hooks.shownScreenId ? hooks.shownScreenId() : 0;
}

// Tells whether pausing is refused: a networked match cannot stand still on one peer alone.
bool networkedMatchActive()
{
    return getGameNetwork().isMatchActive();
}

// Every character of the terrain whose team is not 0 dies, in list order (a copy: a death
// may change the list).
void killTeamCharacters(const Environment* environment)
{
    if (environment == nullptr || environment->terrain == nullptr)
        return;
    const std::vector<ITerrainCharacter*> present = environment->terrain->characters;
    for (ITerrainCharacter* character : present) {
        // Characters without a health part and those already dead are skipped, so die is not
        // called again on a dead one.
        IDestructable* health = character->destructable();
        if (character->characterTeam() != 0 && health != nullptr && health->dead == 0)
            health->die();
    }
}

bool isCampaignOrCoop(int32_t type)
{
    return type == GAME_TYPE_CAMPAIGN || type == GAME_TYPE_COOP;
}

// Sets the held mark on the whole list, computer commanders included, and starts their spawn
// counts afresh.
void setHeldOnEvery(uint8_t held)
{
    for (PlayerCommander* commander : commanders()) {
        commander->held = held;
        commander->resetSpawnCounts();
    }
}

// Settles the reward in place, then pays it. The defeat rule comes first and the Endless rule
// second, so in the Endless scenario the time-based amount replaces whatever the defeat rule left.
void grantEndReward()
{
    GameStateModule& module = gameState();
    const PlayerCommander* local = getLocalCommander();
    if (local != nullptr && local->getState() == COMMANDER_DEFEATED) {
        // A defeat at 120 seconds pays nothing; at 121 seconds it keeps a quarter.
        if (module.matchSeconds < DEFEAT_REWARD_MIN_SECONDS)
            module.endReward.clear();
        else
            module.endReward.scale(DEFEAT_REWARD_FACTOR);
    }
    if (module.currentScenarioId == ENDLESS_SCENARIO_ID) {
        module.endReward.clear();
        // 300 seconds give (300 - 120) * 0.5 = 90. The cap is reached at 1120 seconds, where 1000
        // * 0.5 = 500. Fractions are cut off: 121 seconds earn 0.5, which becomes 0.
        if (module.matchSeconds > ENDLESS_FREE_SECONDS) {
            const double earned = std::min(
                (module.matchSeconds - ENDLESS_FREE_SECONDS) * ENDLESS_REWARD_PER_SECOND, ENDLESS_REWARD_MAX);
            module.endReward.set(ENDLESS_REWARD_CURRENCY, static_cast<int32_t>(earned));
        }
    }
    // An empty reward is neither paid out nor saved.
    if (module.endReward.getTotal() >= 1) {
        addPlayerCurrencyAmount(module.endReward, -1);
        saveCurrentProfile();
    }
}

} // namespace

GameFlowHooks& gameFlowHooks()
{
    static GameFlowHooks hooks;
    return hooks;
}

// The type is stored before the reset because the reset chooses attack level, build rules and
// currencies by it. Coming from the restart screen asks for the partial reset, which keeps the
// scenario and campaign.
void GameFlow::newGame(int32_t type)
{
    storeGameType(type);
    resetGameState(shownScreen() == RESTART_SCREEN_ID ? 0 : 1);
}

// A full reset forgets the saved game, scenario, campaign and map choice and rebuilds the
// commanders. A partial one keeps them and sets the current scenario up again. The steps after the
// branch are shared by both, apart from those that test for a full reset.
void GameFlow::resetGameState(int32_t fullReset)
{
    GameStateModule& module = gameState();
    const bool full = fullReset != 0;
    // The phase changes first, so listeners to the phase event run while the old environment and
    // commanders are still in place.
    setGamePhase(GAME_PHASE_RESET);
    resetSerialNumbers();
    // No squad of the finished game reaches into the next.
    releaseAllSquads();
    // A leader from a finished match never leads the next.
    resetOrbitalLaserGroup();
    // Projectiles of a finished match fly no more.
    resetProjectileList();
    if (full) {
        module.savedGameId.clear();
        module.baseKey.clear();
        module.baseName.clear();
        module.baseImage.clear();
        module.currentScenarioId = -1;
        module.currentCampaign = -1;
        module.difficulty = 0;
    }
    module.playSubState = PLAY_SUBSTATE_NONE;
    module.controls = nullptr;
    // The environment pointer is dropped before the commanders are rebuilt or reset, so a lookup
    // of the terrain through the game state finds none from here on.
    module.environment = nullptr;
    module.turnScratch.clear();
    if (full) {
        buildCommanderList();
        module.currentCampaign = -1;
        module.currentScenarioId = -1;
        module.endReward.clear();
    } else {
        auto& list = commanders();
        std::vector<PlayerCommander*> kept;
        for (PlayerCommander* commander : list) {
            // Computer commanders are destroyed while the others are reset and kept. The survivors
            // go into a separate vector, so nothing is erased from the list while it is walked.
            if (commander->isComputer != 0) {
                commander->destroy(true);
                continue;
            }
            commander->reset();
            kept.push_back(commander);
        }
        list = std::move(kept);
        // startScenario runs buildCommanderList again, so the list gathered above is the input to
        // that rebuild and not the final one.
        if (module.currentScenarioId >= 0)
            startScenario(module.currentScenarioId);
    }
    module.equipReadyFlags.clear();
    lobbyFlags().clear();
    resetBuildableCatalogue(true);
    if (full)
        module.currentInfo = SavedGameInfo {};
    // Lifts a pause left from the last game, so the new one does not begin standing still. Does
    // nothing when not paused.
    resumeGame();
    module.attackLevel = 0;
    module.attackInterval = 0.0f;
    module.attackElapsed = 0.0f;
    // On a restart, startScenario has just chosen map type, size and shape; clearing them there
    // too would throw that choice away.
    if (full) {
        module.terrainMapType = -1;
        module.mapSizeClass = DEFAULT_MAP_SIZE_CLASS;
        module.squareMap = 0;
    }
    module.matchSeconds = 0;
    module.matchSecondFraction = 0.0f;
    module.controlsToolMode = RESET_TOOL_MODE;
    const int32_t type = module.gameType;
    // Types within this range get a starting level, which also sets the interval and may set tech
    // levels. For a type outside it the zeros written above remain.
    if (type >= GAME_TYPE_CAMPAIGN && type <= GAME_TYPE_EDITOR) {
        ::setAttackLevel(type == GAME_TYPE_EDITOR ? EDITOR_START_ATTACK_LEVEL : START_ATTACK_LEVEL);
        // Called with false as well, so free building from an earlier sandbox or editor game does
        // not carry over.
        setUnrestrictedBuild(type == GAME_TYPE_SANDBOX || type == GAME_TYPE_EDITOR);
    }
    setupStartingCurrencies();
}

// The one place where the phase changes together with its side effects: loaded data, end reward,
// music, the event and the intro, in that order.
void GameFlow::setGamePhase(int32_t phase)
{
    GameStateModule& module = gameState();
    // Setting the present phase again does nothing. That keeps the end reward from being paid
    // twice when the game is declared over twice in a row.
    if (module.gamePhase == phase)
        return;
    module.gamePhase = phase;
    // Loaded game data lasts only into the phase that applies it; entering another phase discards
    // it.
    if (phase != GAME_PHASE_APPLYING) {
        module.loadedGame.clear();
        module.hasLoadedGame = false;
    }
    // Paid before the event goes out, so listeners see the final reward.
    if (phase == GAME_PHASE_OVER)
        grantEndReward();
    if (phase == GAME_PHASE_PLAYING && gameFlowHooks().playGameMusic) {
        // Campaign and co-op pass a race to the music: the current campaign's number, else the
        // local commander's race, else 0. With currentCampaign 2 that is 2, whatever the local
        // race. Other types pass -1.
        const bool music = isCampaignOrCoop(module.gameType);
        const PlayerCommander* local = getLocalCommander();
        const int32_t race
            = module.currentCampaign >= 0 ? module.currentCampaign : (local != nullptr ? local->race : 0);
        gameFlowHooks().playGameMusic(module.gameType, music ? race : -1);
    }
    // The new phase is already stored when listeners run. If one of them moves the game out of
    // play, setPlaySubState below notices and the intro does not start.
    gameEvents().dispatch(GAME_EVENT_PHASE_CHANGED);
    // Play opens with the intro on every peer, with or without in-match controls.
    if (phase == GAME_PHASE_PLAYING)
        setPlaySubState(PLAY_INTRO);
}

// Rebuilds the commanders, then copies the scenario's map, reward and tech levels into the game
// state. The commanders come first because their levels are set at the end.
void GameFlow::startScenario(int32_t id)
{
    GameStateModule& module = gameState();
    buildCommanderList();
    // The registry is filled on demand, so a scenario can be started before createScenarios was
    // called.
    if (scenarioList().empty())
        loadScenarioRegistry();
    GameScenario* scenario = findScenario(id);
    // An unknown id is stored as -1, the same value as no scenario, so nobody looks for a scenario
    // that does not exist.
    module.currentScenarioId = scenario != nullptr ? scenario->id : -1;
    // The editor records which scenario it has open but takes neither its reward nor its limits.
    if (scenario == nullptr || module.gameType == GAME_TYPE_EDITOR)
        return;
    // Set up before its fields are read below.
    scenario->setUp();
    module.mapSizeClass = scenario->mapSizeClass;
    module.squareMap = scenario->squareMap;
    // One of the listed types is drawn at random: three types draw an index from 0 to 2. An empty
    // list gives -1 without a draw, since there is no valid range to draw from.
    const auto& types = scenario->terrainMapTypes;
    // A proposal only: in a match the map vote copies the winner's type into every peer.
    module.terrainMapType
        = types.empty() ? -1 : types[static_cast<std::size_t>(randomInt(0, static_cast<int32_t>(types.size()) - 1))];
    // Cleared first because addAll adds to what is there; otherwise a restart would pile a second
    // reward on the first.
    module.endReward.clear();
    module.endReward.addAll(scenario->reward);
    // Halved after the full reward is in: 100 of a currency becomes 50 for a mission won before.
    if (scenario->isCompletedNow())
        module.endReward.scale(COMPLETED_REWARD_FACTOR);
    const auto& list = commanders();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->isComputer != 0)
            continue;
        // The cap is written before the level, so setTechLevel runs with this scenario's cap and
        // not that of an earlier one.
        list[i]->maxTechLevel = scenario->maxTechLevel;
        list[i]->setTechLevel(scenario->startTechLevel);
    }
}

void GameFlow::loadGame(const std::string& name)
{
    loadSavedGame(name);
}

void GameFlow::createScenarios()
{
    loadScenarioRegistry();
}

void GameFlow::createCampaigns()
{
    loadCampaignList();
}

int32_t GameFlow::currentScenarioId() const
{
    return gameState().currentScenarioId;
}

// Runs one turn of the battle. The order of the steps is part of the result: each may draw synced
// random numbers and change what the next one reads, so peers in lockstep have to run them alike.
void GameFlow::updateGameWorld()
{
    GameStateModule& module = gameState();
    // Outside the game screen or the playing phase nothing moves, and the clocks stand as well.
    if (shownScreen() != GAME_SCREEN_ID || module.gamePhase != GAME_PHASE_PLAYING)
        return;
    const float step = frameTime();
    // The intro counts executed turns whether or not the world stands still for it.
    advanceIntro(step);
    if (isWorldPaused())
        return;
    // A hook, where one is set, replaces the built-in step and does not run in addition to it.
    const GameFlowHooks& hooks = gameFlowHooks();
    if (hooks.updateScenario)
        hooks.updateScenario();
    else if (GameScenario* scenario = currentScenario())
        scenario->update();
    if (Environment* environment = module.environment) {
        // The one per-turn advance of the scene's clock and light.
        if (hooks.updateTimeOfDay)
            hooks.updateTimeOfDay(*environment, step);
        else
            environment->updateTimeOfDay(step);
        // Logs the count of synced random draws and the world checksum before a step. When two
        // peers drift apart, the first differing entry of their logs shows between which steps it
        // happened.
        lockstepLogf(">> update terrain (srands = %d, checksum = %d)", syncedRandomCount(), worldChecksum());
        if (environment->terrain != nullptr)
            environment->terrain->update();
        const auto& list = commanders();
        // Walked by index with the size read again each round, so a list that grows during an
        // update does not invalidate the loop the way it would an iterator.
        for (std::size_t i = 0; i < list.size(); ++i) {
            PlayerCommander* commander = list[i];
            lockstepLogf(">> update commander %d (srands = %d, checksum = %d)", commander->playerNumber,
                syncedRandomCount(), worldChecksum());
            commander->update();
            // The barracks follow their own commander's update directly, before the next commander
            // has its turn.
            if (commander->barracks != nullptr) {
                const CommanderWorld& units = commanderWorld();
                const int32_t level = units.barracksLevel ? units.barracksLevel(*commander->barracks) : 0;
                lockstepLogf(">> update commander barracks (lv %d, pc lvl = %d) (srands = %d, checksum = %d)", level,
                    module.attackLevel, syncedRandomCount(), worldChecksum());
                if (hooks.updateBarracks)
                    hooks.updateBarracks(*commander->barracks);
            }
        }
    }
    // Projectiles move after the terrain and the commanders, so shots fired in those updates can
    // already move in the same turn.
    lockstepLogf(">> update projectiles (srands = %d, checksum = %d)", syncedRandomCount(), worldChecksum());
    if (hooks.updateProjectiles)
        hooks.updateProjectiles();
    else
        updateProjectiles();
    if (isCampaignOrCoop(module.gameType)) {
        // The timer grows only while attacks run. Once it has reached the interval, the following
        // turn raises the level, and setAttackLevel puts the timer back to 0.
        if (module.attackElapsed < module.attackInterval) {
            if (module.playSubState == PLAY_ATTACKS_RUNNING)
                module.attackElapsed += step;
        } else {
            advanceAttackLevel();
        }
    }
    if (module.playSubState == PLAY_ATTACKS_RUNNING) {
        // The whole second is taken out before this turn's step is added. With steps of 0.25 the
        // fraction reaches 1.0 on the fourth turn, and the fifth counts the second and goes on at
        // 0.25. The remainder is kept, so no time is lost by rounding.
        if (module.matchSecondFraction >= 1.0f) {
            module.matchSeconds += 1;
            module.matchSecondFraction -= 1.0f;
        }
        module.matchSecondFraction += step;
    }
    // The scratch data belongs to one turn and is emptied when that turn has finished.
    module.turnScratch.clear();
}

// Looked up anew for each call, so installing another flow takes effect at once.
GameFlow& gameFlow()
{
    GameFlow* flow = installed();
    return flow != nullptr ? *flow : own();
}

// Passing null brings the built-in flow back.
void installGameFlow(GameFlow* flow)
{
    installed() = flow;
}

// This and the similar free functions let callers work without the object while still reaching an
// installed flow.
void newGame(int32_t type)
{
    gameFlow().newGame(type);
}

void resetGameState(int32_t full)
{
    gameFlow().resetGameState(full);
}

void setGamePhase(int32_t phase)
{
    gameFlow().setGamePhase(phase);
}

void startScenario(int32_t id)
{
    gameFlow().startScenario(id);
}

void loadGame(const std::string& name)
{
    gameFlow().loadGame(name);
}

void updateGameWorld()
{
    gameFlow().updateGameWorld();
}

// Differs from the test in updateGameWorld in that it also needs an environment; a paused battle
// still counts as in play.
bool isBattleInPlay()
{
    const GameStateModule& module = gameState();
    return shownScreen() == GAME_SCREEN_ID && module.gamePhase == GAME_PHASE_PLAYING && module.environment != nullptr;
}

void createScenarios()
{
    gameFlow().createScenarios();
}

void createCampaigns()
{
    gameFlow().createCampaigns();
}

Campaign* findCampaignByRace(int32_t race)
{
    return gameFlow().findCampaignByRace(race);
}

int32_t currentScenarioId()
{
    return gameFlow().currentScenarioId();
}

// Stores the sub-state, applies what the game type attaches to it, then tells the listeners.
// Outside the playing phase, or when the value is unchanged, nothing happens, so repeated calls do
// not kill or revive twice.
void setPlaySubState(int32_t subState)
{
    GameStateModule& module = gameState();
    if (module.gamePhase != GAME_PHASE_PLAYING || module.playSubState == subState)
        return;
    module.playSubState = subState;
    const int32_t type = module.gameType;
    if (isCampaignOrCoop(type) && subState == PLAY_ATTACKS_RUNNING) {
        // Running attacks release the commanders. In campaign and co-op, stopping kills the
        // characters whose team is not 0 but does not hold the commanders again, as the sandbox
        // does.
        setHeldOnEvery(0);
    } else if (isCampaignOrCoop(type) && subState == PLAY_ATTACKS_STOPPED) {
        killTeamCharacters(module.environment);
    } else if (type == GAME_TYPE_SANDBOX && subState == PLAY_ATTACKS_RUNNING) {
        // In the sandbox each start of the attacks is a fresh run: level 1, the match clock at 0
        // and the commanders released.
        setAttackLevel(START_ATTACK_LEVEL);
        module.matchSeconds = 0;
        module.matchSecondFraction = 0.0f;
        setHeldOnEvery(0);
    } else if (type == GAME_TYPE_SANDBOX && subState == PLAY_ATTACKS_STOPPED) {
        // Held before the characters die, with the spawn counts already reset at that moment.
        setHeldOnEvery(1);
        killTeamCharacters(module.environment);
        const Environment* environment = module.environment;
        if (environment != nullptr && environment->terrain != nullptr) {
            // The local team's destructables are restored after the killing, so the sandbox is
            // whole again for the next run.
            const auto& destructables = environment->terrain->destructablesOfTeam(module.localTeam);
            for (std::size_t i = 0; i < destructables.size(); ++i)
                destructables[i]->revive(SANDBOX_REVIVE_HIT_POINTS);
        }
    }
    // Zeroed before the event, so listeners and the first advanceIntro start from 0.
    if (subState == PLAY_INTRO)
        module.introSeconds = 0.0f;
    // A listener may set another sub-state during this call, which is why the sub-state is read
    // again below before the intro is moved on.
    gameEvents().dispatch(GAME_EVENT_SUBSTATE_CHANGED);
    // Without a scenario there is no title to wait for.
    if (subState == PLAY_INTRO && module.playSubState == PLAY_INTRO && currentScenario() == nullptr)
        advanceIntro(0.0f);
}

// Sets the level, restarts the attack timer and brings tech levels into line by game type: in
// co-op those of commanders with isComputer 1, in the sandbox everybody's.
void setAttackLevel(int32_t level)
{
    GameStateModule& module = gameState();
    // Level 1 is the lowest: -3, 0 and 1 all give 1, while 5 stays 5.
    module.attackLevel = level < 2 ? START_ATTACK_LEVEL : level;
    module.attackElapsed = 0.0f;
    module.attackInterval = 0.0f;
    if (module.gameType == GAME_TYPE_COOP) {
        module.attackInterval = COOP_ATTACK_INTERVAL;
        for (PlayerCommander* commander : commanders()) {
            if (commander->isComputer == 1)
                commander->setTechLevel(module.attackLevel);
        }
    } else if (module.gameType == GAME_TYPE_SANDBOX) {
        for (PlayerCommander* commander : commanders())
            commander->setTechLevel(module.attackLevel);
    }
    // A level set during a reset raises no event, because the game is not in play yet.
    if (module.gamePhase == GAME_PHASE_PLAYING)
        gameEvents().dispatch(GAME_EVENT_ATTACK_LEVEL_SET);
}

void advanceAttackLevel()
{
    GameStateModule& module = gameState();
    // The hook gets the level just finished, so it has to run before setAttackLevel replaces it.
    // It runs for every game type and phase, while the level rises only in a campaign or co-op
    // game in play.
    if (gameFlowHooks().recordAttackLevel)
        gameFlowHooks().recordAttackLevel(module.gameType, module.difficulty, module.attackLevel);
    if (isCampaignOrCoop(module.gameType) && module.gamePhase == GAME_PHASE_PLAYING)
        setAttackLevel(module.attackLevel + 1);
}

// Refused during a networked match, and a second pause has no effect, so the hook and the event
// run once for each real pause.
void pauseGame()
{
    GameStateModule& module = gameState();
    if (module.paused || networkedMatchActive())
        return;
    // The flag and the property are set before the hook and the event, so whoever reacts to those
    // already finds the game paused.
    module.paused = true;
    CorvaneApplication::globalDispatcher().setIntProperty(PAUSED_PROPERTY, 1);
    if (gameFlowHooks().pauseEverything)
        gameFlowHooks().pauseEverything();
    gameEvents().dispatch(GAME_EVENT_PAUSED);
}

// A pause flag still set when a networked match is active does not stop the world: this peer would
// fall behind the others.
bool isWorldPaused()
{
    return gameState().paused && !networkedMatchActive();
}

// Unlike pauseGame it does not ask about the network, so a pause made earlier can be lifted during
// a networked match too.
void resumeGame()
{
    GameStateModule& module = gameState();
    if (!module.paused)
        return;
    module.paused = false;
    CorvaneApplication::globalDispatcher().setIntProperty(PAUSED_PROPERTY, 0);
    if (gameFlowHooks().resumeEverything)
        gameFlowHooks().resumeEverything();
    gameEvents().dispatch(GAME_EVENT_RESUMED);
}

// Gives the wallets a start of 0 minerals and then sets free building by type. A type that is none
// of the four leaves the free-build setting as it was.
void setupStartingCurrencies()
{
    GameCurrencyAmount start;
    start.set(STARTING_CURRENCY, 0);
    resetPlayerWallets(&start);
    const int32_t type = gameState().gameType;
    if (isCampaignOrCoop(type))
        setCurrencyFreeBuild(false);
    else if (type == GAME_TYPE_SANDBOX || type == GAME_TYPE_EDITOR)
        setCurrencyFreeBuild(true);
}

// Counts the match's set-up records. buildCommanderList adds one for the local player, so playing
// alone gives 1 and the answer is false.
bool isMultiplayerGame()
{
    return matchPlayerSetups().size() >= 2;
}

bool isLocalSessionMatch()
{
    // The stored flag dates from the last full pass of buildCommanderList, so the present number
    // of records is checked as well.
    return gameState().localSessionMatch && matchPlayerSetups().size() >= 2;
}

std::string getLeaderboardId()
{
    const int32_t type = gameState().gameType;
    // Co-op has one board for each number of players: three set-up records give the ending "3".
    if (type == GAME_TYPE_COOP)
        return "grp.KRELLMARK_WAR_COOP_" + std::to_string(matchPlayerSetups().size());
    return type == GAME_TYPE_CAMPAIGN ? "grp.KRELLMARK_WAR_CAMPAIGN" : "grp.KRELLMARK_WAR";
}

// Fills the callback tables through which units, battlefield, world and screens reach the game
// state. The callbacks hold no copies of it: they read gameState() or look a commander up by
// number when called, so a new game needs no new installation.
void installGameStateHooks()
{
    // The turrets' shots are the units' projectiles.
    installProjectileHooks();
    CommanderWorld& units = commanderWorld();
    units.localPlayerNumber = [] { return gameState().localPlayerNumber; };
    units.localTeam = [] { return gameState().localTeam; };
    units.gameType = [] { return gameState().gameType; };
    units.difficulty = [] { return gameState().difficulty; };
    units.isMultiplayerGame = [] { return isMultiplayerGame(); };
    // Null while there is no environment, as after a reset, so users must expect that.
    units.battleTerrain = []() -> Terrain* {
        Environment* environment = gameState().environment;
        return environment != nullptr ? environment->terrain : nullptr;
    };
    units.reloadProgress = [] {
        // Scenarios go first: the campaigns look their missions up by id when built, and ids not
        // yet registered would be left out.
        createScenarios();
        createCampaigns();
    };
    units.fireScenarioTrigger = [](int32_t kind, float value) { fireScenarioTrigger(kind, value, 0.0f, 0.0f); };
    // A script's move marker: the battlefield's plain callout at the face, held still (its
    // animations and its children's paused) until the hero reaches the cell.
    units.showFaceMarker = [](const std::array<int32_t, 3>& cell, int32_t face, const std::string& name,
                               const std::string& label, const std::string& sound) {
        Environment* environment = gameState().environment;
        Terrain* terrain = environment != nullptr ? environment->terrain : nullptr;
        // Returning false tells the caller that no marker was shown, here because there is no
        // battlefield to show it on.
        if (terrain == nullptr)
            return false;
        DisplayObject* marker = terrain->showFaceCallout(0, cell[0], cell[1], cell[2], face, name, label, sound);
        if (marker == nullptr)
            return false;
        pauseAnimationsOf(marker);
        for (int i = 0; i < marker->getNumChildren(); ++i)
            pauseAnimationsOf(marker->getChildAt(i));
        return true;
    };
    // Alerts go to the top layer while there is one (none in a program without its screens).
    auto alert = [](const std::string& text) {
        if (CorvaneApplication::topLayer() != nullptr)
            CorvaneApplication::showAlert(text, -1);
    };
    units.showAlert = alert;
    savedGameHooks().showAlert = alert;
    // A saved game keeps the battle's hour: its fixed hour when it has one, else the hour it is.
    savedGameHooks().hourOfDay = []() -> int32_t {
        const Environment* environment = gameState().environment;
        if (environment == nullptr)
            return 0;
        // A fixed hour of 0 counts as one, since only negative values mean there is none.
        // Otherwise the running hour is cut to a whole number: 13.7 gives 13.
        if (environment->fixedHour >= 0)
            return environment->fixedHour;
        return environment->hour > 0.0f ? static_cast<int32_t>(environment->hour) : 0;
    };
    // The lambda returns by value, so this yields a copy of the list; changing it does not change
    // the commanders in play.
    units.commanders = [] { return commanders(); };
    // Hands out a pointer to the scratch data itself, unlike the list above, so writes through it
    // reach the game state.
    units.turnScratch = [] { return &gameState().turnScratch; };
    units.matchSeconds = [] { return gameState().matchSeconds; };
    units.isPaused = [] { return gameState().paused; };
    installUnitHooks();
    uiGameHooks().localCommander = []() -> const UICommander* {
        // One view, re-pointed when the local commander changes.
        static std::unique_ptr<CommanderView> view;
        static const PlayerCommander* viewed = nullptr;
        const PlayerCommander* local = getLocalCommander();
        if (local == nullptr)
            return nullptr;
        if (local != viewed) {
            // Replacing the view deletes the former one, so a pointer taken from this hook should
            // not be kept across a change of the local commander.
            view = std::make_unique<CommanderView>(*local);
            viewed = local;
        }
        return view.get();
    };
    CharacterWorld& characters = characterWorld();
    characters.gamePhase = [] { return gameState().gamePhase; };
    characters.playSubState = [] { return gameState().playSubState; };
    characters.findCommander = [](int32_t player) { return findCommander(player); };
    characters.localCommander = [] { return getLocalCommander(); };
    // The usable items act on the commander of their player.
    installCommanderItemUser();
    characters.currentScenarioId = [] { return gameState().currentScenarioId; };
    // The barracks' turn and level for the world update.
    units.barracksLevel = [](const Barracks& barracks) { return barracks.level; };
    // A commander's new tech level brings its barracks to that level, unpaid.
    units.upgradeBarracks = [](Barracks& barracks, int32_t level) { barracks.upgradeTo(level, false); };
    // The defenders measure how near an enemy is from their barracks door, to where the
    // character stands.
    units.barracksDoorPosition = [](const Barracks& barracks) { return barracks.getDoorPosition(); };
    units.characterPosition = [](const ITerrainCharacter& character) { return character.getCharacterPosition(); };
    gameFlowHooks().updateBarracks = [](Barracks& barracks) { barracks.update(); };
    // What the battlefield's build, block actions and barracks ask of the game state.
    BattlefieldHooks& battlefield = battlefieldHooks();
    battlefield.gamePhase = [] { return gameState().gamePhase; };
    battlefield.showAlert = [](const std::string& text, int32_t level) { CorvaneApplication::showAlert(text, level); };
    battlefield.levelUpCommander = [](int32_t player) {
        // Looked up by number on each call because commanders are destroyed and rebuilt between
        // games. The false below means that nobody has this number.
        PlayerCommander* commander = findCommander(player);
        if (commander == nullptr)
            return false;
        commander->levelUp();
        return true;
    };
    battlefield.commanderTechLevel = [](int32_t player) -> std::optional<int32_t> {
        // An empty optional stands for an unknown player, which keeps it apart from a real level
        // of 0.
        if (PlayerCommander* commander = findCommander(player))
            return commander->getTechLevel();
        return std::nullopt;
    };
    battlefield.commanderBarracksFacing = [](int32_t player) -> std::optional<float> {
        if (PlayerCommander* commander = findCommander(player))
            return commander->barracksFacing;
        return std::nullopt;
    };
    battlefield.barracksDestroyed = [](int32_t player, Barracks& barracks) {
        PlayerCommander* commander = findCommander(player);
        if (commander == nullptr)
            return false;
        // The commander hears of the loss through its own handler; true tells the battlefield that
        // there was one to tell.
        commander->onStructureDestroyed(&barracks);
        return true;
    };
    WorldHooks& world = worldHooks();
    world.gameType = [] { return gameState().gameType; };
    world.fireScenarioTrigger
        = [](int32_t kind, float value, float second, float third) { fireScenarioTrigger(kind, value, second, third); };
    world.isGameScreenShown = [] { return shownScreen() == GAME_SCREEN_ID; };
    world.countBlockDestroyed = [](int32_t player) {
        PlayerCommander* commander = findCommander(player);
        if (commander == nullptr)
            return false;
        commander->blocksDestroyed += 1;
        return true;
    };
    world.countBlockLost = [](int32_t player) {
        // Lost blocks of an unknown player are simply not counted, and unlike the count above this
        // reports nothing back.
        if (PlayerCommander* commander = findCommander(player))
            commander->blocksLost += 1;
    };
    // What the battle scene reads and starts of the game state.
    installSceneHooks();
}

// Returns the flag itself, so the caller that restores the first campaign can also set it.
bool& firstCampaignRestored()
{
    return restoredFlag();
}

// Returns flow, hooks, saved games, the restored flag and the combat presentation to their initial
// state. Commanders and campaigns have reset functions of their own, which a test calls
// separately.
void resetGameFlowForTests()
{
    installed() = nullptr;
    // Assigning a fresh object clears every hook at once, including those put there by
    // installGameStateHooks.
    gameFlowHooks() = GameFlowHooks {};
    resetSavedGamesForTests();
    restoredFlag() = false;
    resetCombatPresentation();
}
