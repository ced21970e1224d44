// The application's screens, music, resource loading, reactions to the match network and the
// data restore; its update step is the turn loop of MatchTurnLoop.
#include "engine/core/DelayObject.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SaturatingCast.h"
#include "engine/core/SoundCalls.h"
#include "engine/core/StringUtils.h"
#include "engine/effects/Effect.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/TextureData.h"
#include "engine/online/IGameNetwork.h"
#include "engine/online/IStore.h"
#include "engine/platform/Device.h"
#include "engine/platform/ICloud.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/ios/EAGLViewEngine.h"
#include "engine/resources/Data.h"
#include "engine/resources/DataManager.h"
#include "engine/text/HelpTopics.h"
#include "engine/ui/TopLayer.h"
#include "game/Application.h"
#include "game/MatchTurnLoop.h"
#include "game/data/Achievement.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/data/UsableItemObject.h"
#include "game/flow/Campaign.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/hud/AttackOptionsWindow.h"
#include "game/hud/Controls.h"
#include "game/hud/ControlsGame.h"
#include "game/hud/HelpTopicList.h"
#include "game/hud/PauseWindow.h"
#include "game/hud/TopLayerRZ.h"
#include "game/hud/TutorialWindowRZ.h"
#include "game/menus/EquipScreen.h"
#include "game/menus/HeroSelectWindow.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MapVoteScreen.h"
#include "game/menus/MultiplayerWindow.h"
#include "game/menus/OpeningLoadingWindow.h"
#include "game/menus/SaveGameWindow.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/BlockOrderHooks.h"
#include "game/multiplayer/CharacterOrderHooks.h"
#include "game/multiplayer/CommanderOrderHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/MatchMessages.h"
#include "game/multiplayer/SceneOrderHooks.h"
#include "game/units/PlayerCommander.h"
#include "game/world/BlockUniverse.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/WorldPreview.h"
#include "game/world/WorldSeams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// The page the main menu shows, when it is the screen layer.
Layer2D* shownMenuPage()
{
    MainMenu* menu = MainMenu::current();
    return menu != nullptr && CorvaneApplication::screenLayer() == menu ? menu->getShownPage() : nullptr;
}

// The game's action controller reaches the HUD and the lobby screens through its hooks. On the
// main menu the lobby messages see the menu's page as the screen: its number and its class.
void installActionControllerHooks()
{
    installControlsHooks();
    installCharacterOrderHooks();
    installCommanderOrderHooks();
    installBlockOrderHooks();
    // The battle scene's orders leave through the turn queue.
    installSceneOrderHooks();
    ActionControllerHooks& hooks = actionControllerHooks();
    hooks.controlsExist = [] { return Controls::current() != nullptr; };
    hooks.controlsOnPlayerActionApplied = [](const ActionRecord& record) {
        // The sandbox's attack level chosen in the attack window starts the attacks on every
        // peer in the record's turn.
        AttackOptionsWindow::applyAttackLevelRecord(record);
        if (Controls* controls = Controls::current(); controls != nullptr)
            controls->onPlayerActionApplied(record);
    };
    hooks.currentScreenId = [] {
        if (shownMenuPage() != nullptr)
            return static_cast<int32_t>(MainMenu::current()->getState());
        const CorvaneApplication* application = CorvaneApplication::instance();
        return application != nullptr ? application->currentScreen() : CorvaneApplication::NO_SCREEN;
    };
    hooks.currentScreenClassName = []() -> std::string {
        if (const Layer2D* page = shownMenuPage(); page != nullptr)
            return page->getClassName();
        const Layer* screen = CorvaneApplication::screenLayer();
        return screen != nullptr ? screen->getClassName() : std::string();
    };
    hooks.equipScreenOnPlayerStarted = [](int32_t playerNumber) {
        if (auto* screen = dynamic_cast<EquipScreen*>(shownMenuPage()); screen != nullptr)
            screen->onPlayerStarted(playerNumber);
    };
    hooks.equipScreenRefreshPlayers = [] {
        if (auto* screen = dynamic_cast<EquipScreen*>(shownMenuPage()); screen != nullptr)
            screen->refreshPlayers();
    };
    hooks.mapVoteScreenRefreshVotes = [] {
        if (auto* screen = dynamic_cast<MapVoteScreen*>(shownMenuPage()); screen != nullptr)
            screen->refreshVotes();
    };
}

// The battle camera counts the fingers on the view; a pressed pointer button is one finger.
constexpr std::size_t primaryPointerButton = 0;

void installPlatformSceneHooks()
{
    environmentHooks().fingersDown = [] {
        std::int32_t fingers = EAGLViewEngine::activeTouchCount.load();
        const Mouse* pointer = Mouse::instance();
        if (pointer != nullptr && pointer->buttons[primaryPointerButton].down)
            fingers += 1;
        return fingers;
    };
}

constexpr float silentTrackVolume = 1.0f;
constexpr float musicFadeSeconds = 1.0f;
constexpr float musicReferenceDistance = 100000.0f;
constexpr float playMusicVolume = 1.0f;
// Leaving to the main menu or the background.
constexpr int32_t leavingReason = 52;
constexpr int32_t menuIdleState = 0;
constexpr std::array<int32_t, 2> matchmakingMenuStates { 9, 10 };
// An accepted invitation starts the co-op scenario of this id.
constexpr int32_t invitedScenario = 2;
constexpr int windowLevel = 1;
constexpr float playerLeftSeconds = 2.0f;
constexpr int defaultMessageTag = -1;
constexpr float inviteAcceptDelaySeconds = 0.6f;
// Campaigns the restore visits in turn, one per race.
constexpr int32_t campaignCount = 5;

constexpr std::array<const char*, 10> runTextures { "block_textures.pvr", EffectTextures::explosion,
    EffectTextures::single, EffectTextures::aura, EffectTextures::shooting, EffectTextures::sun,
    "lightningParticles.pvr", "bloodParticlesPixelated.pvr", "muzzleFlash.pvr", "ui_game_icons.pvr" };
constexpr const char* plasmaSphereTexture = "plasmaSphereBW.pvr";
constexpr const char* powerUpSound = "sfx_powerup8.wav";
constexpr const char* rewardCurrency = "rare_minerals";
constexpr const char* localPlayerName = "player";

struct ProductReward {
    const char* suffix;
    int32_t amount;
};
constexpr std::array<ProductReward, 5> productRewards { {
    { ".minerals1", 2500 },
    { ".minerals2", 7500 },
    { ".minerals3", 15000 },
    { ".minerals4", 40000 },
    { ".minerals5", 100000 },
} };
constexpr int32_t productFlag = 1;
constexpr int32_t productValue = -1;

// A reply's count: a number that is not finite reads 0; others are cut to 32 bits.
int32_t replyCount(const Data& entry)
{
    const double value = entry.number;
    return std::isfinite(value) ? saturatingTruncate<int32_t>(value) : 0;
}

bool isMatchLive()
{
    return getGameNetwork().isMatchActive();
}

void alert(const std::string& text)
{
    appendLog("Application::alert - %s", text.c_str());
    if (CorvaneApplication::topLayer() == nullptr) {
        logMessage("Application::alert - no top layer for the alert \"%s\"", text.c_str());
        return;
    }
    CorvaneApplication::showAlert(text, -1);
}

} // namespace

Application* getApplication()
{
    return dynamic_cast<Application*>(CorvaneApplication::instance());
}

TopLayer* getTopLayer()
{
    return getApplication() != nullptr ? CorvaneApplication::topLayer() : nullptr;
}

// --- screens ----------------------------------------------------------------------------------

void Application::showPendingScreen()
{
    const int pending = pendingScreen;
    // While the screens are cleared the current id reads "none": the screen being left is the
    // one the change began on.
    const int leaving = currentScreen() == NO_SCREEN ? previousScreen : currentScreen();
    if (pending != RESTART_SCREEN && leaving != RESTART_SCREEN) {
        if (pending == FIRST_SCREEN)
            setMusicTrack(mainMenuTrack, true, mainMenuVolume);
        else
            setMusicTrack(std::string(), true, silentTrackVolume);
    }
    resetLockstep();
    switch (pending) {
    case BATTLE_SCREEN: {
        // A networked match has its peers' shared seed; otherwise the clock's, or the run's
        // --seed so that a scripted run repeats.
        if (!isMatchLive())
            setSyncedRandomSeed(clockSeed());
        const std::int32_t scriptedMode = pendingPreview.has_value() ? pendingPreview->controlMode : -1;
        setScreenLayers(std::make_unique<Controls>().release(), makeBattleScene().release());
        loadGame(std::string());
        // The HUD of the preview's battle takes the mode its script chose while it waited.
        if (scriptedMode >= 0)
            setSceneControlMode(scriptedMode);
        // The battlefield is shown: the loading line has had its time.
        removeLoadingText();
        break;
    }
    case FIRST_SCREEN:
        showFirstScreen();
        break;
    case LOADING_SCREEN:
        showLoadingText();
        if (!resourcesLoaded)
            loadResources();
        callLater(Functor(this, &Application::returnToMainMenu), returnDelaySeconds);
        break;
    case RESTART_SCREEN:
        setGamePhase(GAME_PHASE_PREPARING);
        callLater(Functor(this, &Application::returnToMainMenu), returnDelaySeconds);
        break;
    default:
        break;
    }
    CorvaneApplication::showPendingScreen();
}

std::unique_ptr<Environment> Application::makeBattleScene()
{
    if (!pendingPreview.has_value())
        return std::make_unique<Environment>();
    const PreviewRequest request = std::move(*pendingPreview);
    pendingPreview.reset();
    // The battlefield is set up with the game's set-up phase, which the load below reaches.
    return makePreview(request);
}

std::unique_ptr<WorldPreview> Application::makePreview(const PreviewRequest& request)
{
    if (request.bare)
        return std::make_unique<WorldPreview>(request.seed);
    // The local commander faces one computer commander of the other team.
    const auto& list = commanders();
    const bool hasComputer = std::any_of(
        list.begin(), list.end(), [](const PlayerCommander* commander) { return commander->isComputer != 0; });
    const PlayerCommander* local = getLocalCommander();
    if (local == nullptr) {
        logMessage("Application::makePreview - there is no local commander: the battlefield has no sides");
    } else if (!hasComputer) {
        // The opponent sends the squads of its race as the local side does, so the two meet.
        PlayerCommander* opponent = createComputerCommander(local->team == 1 ? 2 : 1, previewOpponentRace, -1);
        opponent->addRaceBaseUnitTypes();
    }
    gameState().terrainMapType = request.battle.mapType;
    return std::make_unique<WorldPreview>(request.battle);
}

bool Application::openWorldPreview(const PreviewRequest& request)
{
    if (currentScreen() != BATTLE_SCREEN) {
        // The next battle screen shows it; the update asks for one.
        pendingPreview = request;
        return false;
    }
    std::unique_ptr<WorldPreview> preview = makePreview(request);
    WorldPreview* shown = preview.get();
    // The battle scene shown goes before the preview's battlefield is set up.
    setWorldLayer(preview.release());
    shown->setUpNow();
    return true;
}

void Application::showFirstScreen()
{
    if (!resourcesLoaded) {
        setMainWindow(std::make_unique<OpeningLoadingWindow>().release());
        return;
    }
    // The resources are loaded: the loading screen's line has nothing more to say.
    removeLoadingText();
    getGameNetwork().disconnect(leavingReason);
    newGame(GAME_TYPE_CAMPAIGN);
    auto universe = std::make_unique<BlockUniverse>();
    if (getGraphics() != nullptr) {
        const std::array<float, 2> screen = getStageSize();
        universe->frameCamera(screen[0], screen[1]);
    }
    setScreenLayers(std::make_unique<MainMenu>(-1).release(), universe.release());
}

void Application::returnToMainMenu()
{
    if (isScreenChangeBusy())
        callLater(Functor(this, &Application::returnToMainMenu), returnDelaySeconds);
    else
        callLater(Functor(this, &Application::goToMainMenu), returnDelaySeconds);
}

void Application::goToMainMenu()
{
    if (currentScreen() == RESTART_SCREEN) {
        resetGameState(0);
        setState(BATTLE_SCREEN);
        return;
    }
    setState(FIRST_SCREEN);
}

void Application::update()
{
    // A script's preview waits for the resources and a settled screen outside the loading and
    // restart screens (the main menu, as a battle from the menus), then opens the battle screen.
    if (pendingPreview.has_value() && resourcesLoaded && pendingScreen == NO_SCREEN && !isScreenChangeBusy()) {
        const int shown = currentScreen();
        if (shown != NO_SCREEN && shown != LOADING_SCREEN && shown != RESTART_SCREEN && shown != BATTLE_SCREEN)
            setState(BATTLE_SCREEN);
    }
    // The deferred battle start of a networked match, checked once a frame. The generator
    // takes the match's agreed seed again, so whatever drew from it while the peers waited
    // for different numbers of frames, every peer starts the battle on the same draws.
    if (setupExchange.isWaiting() && setupExchange.update() == MatchSetupExchange::Step::complete) {
        setSyncedRandomSeed(getGameNetwork().seed);
        startBattle(battleScenario);
    }
    LiveTurnLoopCalls calls(*this);
    MatchTurnLoop::update(calls, stallTimer, stallTimeout);
}

void Application::chainScreens()
{
    if (currentScreen() != BATTLE_SCREEN)
        CorvaneApplication::chainScreens();
}

// --- music ------------------------------------------------------------------------------------

void Application::setMusicTrack(const std::string& name, bool play, float volume)
{
    const std::string old = musicTrack;
    musicTrack = name;
    if (old == name)
        return;
    if (!old.empty() && isSoundPlaying(old))
        fadeOutSound(old, musicFadeSeconds);
    if (!name.empty() && play)
        playMusicTrack(name, true, 0.0f, 0.0f, 0.0f, musicReferenceDistance, volume);
}

void Application::playMusic()
{
    if (musicTrack.empty())
        return;
    if (isSoundPlaying(musicTrack))
        fadeInSound(musicTrack, musicFadeSeconds);
    else
        playMusicTrack(musicTrack, true, 0.0f, 0.0f, 0.0f, musicReferenceDistance, playMusicVolume);
}

void Application::stopMusic()
{
    if (!musicTrack.empty() && isSoundPlaying(musicTrack))
        fadeOutSound(musicTrack, musicFadeSeconds);
}

// --- resources --------------------------------------------------------------------------------

void Application::loadResources()
{
    if (resourcesLoaded)
        return;
    for (const char* texture : runTextures)
        TextureData::keepLoaded(texture);
    TextureData::keepLoaded(plasmaSphereTexture);
    if (ICloud* cloud = ICloud::instance(); cloud != nullptr)
        cloud->init();
    registerAchievements();
    powerUpSoundName() = powerUpSound;
    getGameNetwork().minRemainingPlayers = 1;
    IStore& store = IStore::instance();
    store.setProductIdPrefix(appIdentifier());
    for (const ProductReward& reward : productRewards)
        store.addProduct(store.productIdPrefix() + reward.suffix, productFlag, productValue);
    store.requestProducts();
    for (const ProductReward& reward : productRewards)
        registerCurrencyBundle(store.productIdPrefix() + reward.suffix, rewardCurrency, reward.amount);
    buildRaceCatalogue();
    buildBuildableCatalogue();
    buildUsableItemCatalogue();
    buildEquipmentCatalogue();
    buildHeroAbilityCatalogue();
    buildUnitTypeCatalogue();
    setCurrentProfile(std::make_unique<Player>().release(), true);
    setCurrentPlayerName(localPlayerName);
    if (Player* player = currentPlayer(); player != nullptr)
        player->refreshSavedGames();
    createScenarios();
    createCampaigns();
    resourcesLoaded = true;
    DataManager::requestSync({}, false, {});
    LockstepState& lockstep = lockstepState();
    lockstep.syncLogEnabled = true;
    lockstep.syncLogLimit = syncLogLines;
    installActionControllerHooks();
    installControlsDisplayHooks();
    installPlatformSceneHooks();
    installLockstepController(std::make_unique<KMGameActionController>());
    // Re-sends the oldest unacknowledged reliable control message once a second.
    registerLockstepFrameHook();
    // The help texts go into the top layer's help window when there is one.
    IHelpTopicList* helpList = &HelpTopicList::instance();
    if (auto* top = dynamic_cast<TopLayerRZ*>(CorvaneApplication::topLayer()); top != nullptr)
        if (TutorialWindowRZ* help = top->tutorialWindow.get(); help != nullptr)
            helpList = help;
    HelpTopics::registerHelpTopics(*helpList, Device::deviceType());
    getGameNetwork().authenticateLocalPlayer(0.0f);
}

// --- lifecycle --------------------------------------------------------------------------------

void Application::onOptionsScreenShown()
{
    if (Profile* profile = currentProfile(); profile != nullptr)
        profile->clearSessionCounter();
}

void Application::onWillResignActive()
{
    if (currentScreen() != BATTLE_SCREEN)
        return;
    if (Controls* controls = Controls::current(); controls != nullptr && controls->pauseWindow != nullptr)
        controls->pauseWindow->open(true, windowLevel);
}

void Application::onPause()
{
    if (gameType() == GAME_TYPE_COOP && currentScreen() == BATTLE_SCREEN) {
        setState(FIRST_SCREEN);
        getGameNetwork().disconnect(leavingReason);
    }
    GameApplication::onPause();
}

// --- the match network ------------------------------------------------------------------------

void Application::onMatchStarting(Event* event)
{
    (void)event;
    receivedLobbySetups().clear();
}

void Application::onMatchStarted(Event* event)
{
    (void)event;
    stallTimer = stallTimeout;
    // The new game's full reset forgets the scenario: its id is read first.
    const int32_t scenario = currentScenarioId();
    // Every peer builds every commander from the players' set-ups, so the battle waits until
    // they are all in (see MatchSetupExchange); offline and alone it starts at once.
    if (setupExchange.begin()) {
        battleScenario = scenario;
        return;
    }
    startBattle(scenario);
}

void Application::startBattle(int32_t scenario)
{
    stallTimer = stallTimeout;
    newGame(gameType());
    startScenario(scenario);
    setState(BATTLE_SCREEN);
}

void Application::onNetworkData(Event* event)
{
    receiveMatchMessage(dynamic_cast<DataEvent*>(event));
}

void Application::onNetworkDisconnected(Event* event)
{
    const int32_t reason = dataEventInt(event, "reason");
    stallTimer = stallTimeout;
    receivedLobbySetups().clear();
    setupExchange.cancel();
    const bool battle = currentScreen() == BATTLE_SCREEN;
    if (battle && gamePhase() == GAME_PHASE_OVER) {
        updateLockstepPlayers();
        return;
    }
    if (battle && gameType() == GAME_TYPE_COOP)
        setGamePhase(GAME_PHASE_OVER);
    if (reason == IGameNetwork::REASON_OUT_OF_SYNC || isOutOfSync())
        alert(outOfSyncText);
    else if (reason == IGameNetwork::REASON_TIMED_OUT)
        alert(connectionTimedOutText);
    else if (reason == IGameNetwork::REASON_TOO_FEW_PLAYERS)
        alert(allPlayersGoneText);
    if (battle) {
        updateLockstepPlayers();
        return;
    }
    MainMenu* menu = MainMenu::current();
    if (menu == nullptr)
        return;
    for (int32_t matchmaking : matchmakingMenuStates)
        if (menu->getState() == matchmaking) {
            menu->setState(menuIdleState);
            break;
        }
}

void Application::onPlayerDisconnected(Event* event)
{
    stallTimer = stallTimeout;
    const std::string text = dataEventString(event, "name") + playerLeftSuffix;
    appendLog("Application::onPlayerDisconnected - %s", text.c_str());
    showStickyMessage(text, defaultMessageTag, playerLeftSeconds);
    updateLockstepPlayers();
}

void Application::onInviteReceived(Event* event)
{
    (void)event;
    inviteReceived() = true;
    if (currentScreen() != FIRST_SCREEN) {
        setState(FIRST_SCREEN);
        return;
    }
    // The first screen before the resources are loaded has no menu to answer from.
    MainMenu* menu = MainMenu::current();
    if (menu == nullptr)
        return;
    if (menu->getState() != menuIdleState) {
        menu->setState(menuIdleState);
        return;
    }
    if (menu->multiplayerWindow != nullptr && menu->multiplayerWindow->isOpen()) {
        callLater(Functor(this, &Application::acceptInvitation), inviteAcceptDelaySeconds);
        return;
    }
    newGame(GAME_TYPE_COOP);
    startScenario(invitedScenario);
    if (menu->heroSelectWindow != nullptr)
        menu->heroSelectWindow->open(true, windowLevel);
}

void Application::acceptInvitation()
{
    getGameNetwork().acceptInvite();
}

// --- the data restore -------------------------------------------------------------------------

void Application::onRedeemSucceeded(Event* event)
{
    GameApplication::onRedeemSucceeded(event);
    DataManager::beginBatch();
    Player* player = currentPlayer();
    const int32_t startRace = player != nullptr ? player->getSavedRace() : 0;
    int32_t race = startRace;
    const Data* reply = event != nullptr ? static_cast<const Data*>(event->data) : nullptr;
    const Data* redeem = reply != nullptr ? reply->findChild("redeem") : nullptr;
    const Data* restored = redeem != nullptr ? redeem->findChild("data") : nullptr;
    const int32_t races = getRaceCount();
    for (int32_t index = 0; index < races && restored != nullptr; ++index) {
        GameRace* entry = getGameRace(index);
        if (entry == nullptr)
            continue;
        const Data* found = restored->findChild(utf8ToLower(entry->name));
        if (found == nullptr)
            continue;
        entry->unlocked = true;
        const int32_t n = replyCount(*found);
        race = entry->race;
        if (player != nullptr)
            player->setSavedRace(race);
        if (entry->race == 0 && n >= 1)
            firstCampaignRestored() = true;
        completeRestoredMissions(entry->race, n);
    }
    if (player != nullptr && race != startRace)
        player->setSavedRace(startRace);
    DataManager::endBatch();
    if (MainMenu* menu = MainMenu::current(); menu != nullptr) {
        menu->refreshRaces();
        menu->refreshCampaigns();
        menu->refreshCurrencies();
    }
    alert(restoredText);
}

void Application::completeRestoredMissions(int32_t raceId, int32_t n)
{
    // Nothing to complete: the walk below counts down to 1 and would never stop at 0 or less.
    const int32_t races = getRaceCount();
    if (n <= 0 || races <= 0)
        return;
    // Missing campaigns are skipped, so the walk also ends once no other campaign has mission m.
    int32_t longest = 0;
    for (int32_t c = 0; c < campaignCount; ++c)
        if (c != raceId)
            if (const Campaign* campaign = findCampaignByRace(c); campaign != nullptr)
                longest = std::max(longest, campaign->missionCount());
    int32_t c = 0;
    int32_t m = 0;
    for (int32_t k = 1; m < longest; ++k) {
        if (c != raceId) {
            if (Campaign* campaign = findCampaignByRace(c); campaign != nullptr) {
                Campaign::Mission* mission = campaign->mission(m);
                if (mission == nullptr)
                    return;
                if (!mission->completed) {
                    mission->completed = true;
                    campaign->changed = true;
                }
                if (n == 1)
                    return;
                --n;
            }
        }
        c = (c + 1) % campaignCount;
        if (k % races == 0)
            ++m;
    }
}
