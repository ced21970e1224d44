/*
 * Drives the application through its screen changes, network events, music changes and data
 * restore, and checks what it asks of the objects around it. The fixture installs a recording
 * network and game flow, and make() adds a recording top layer. A test then either steps the
 * application from boot with stepUntil, which builds the real screens, or sets a screen id with
 * showScreen and calls one handler directly. A screen request shows first in pendingScreen and is
 * carried out by later update() calls. Because much of the state is global, it is reset before and
 * after each test.
 */
#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/ISoundEngine.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Camera.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/Device.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/ios/EAGLViewEngine.h"
#include "engine/resources/Data.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/IDataManagerIO.h"
#include "engine/text/Text.h"
#include "engine/text/TextField.h"
#include "engine/text/WordFilter.h"
#include "engine/ui/TopLayer.h"
#include "game/Application.h"
#include "game/MatchTurnLoop.h"
#include "game/data/GameRace.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/flow/Campaign.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/hud/BattlePresentation.h"
#include "game/hud/Controls.h"
#include "game/menus/GameOpeningLoadingWindow.h"
#include "game/menus/HeroSelectWindow.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MultiplayerWindow.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/CombatPresentation.h"
#include "game/units/PlayerCommander.h"
#include "game/units/ProjectileVisuals.h"
#include "game/world/BlockUniverse.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/FaceAddOnHooks.h"
#include "game/world/Terrain.h"
#include "game/world/TurretHooks.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldPreview.h"
#include "game/world/WorldSeams.h"
#include "tests/engine/online/InstalledGameNetwork.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The top layer with its alerts and sticky messages recorded.
class RecordingTopLayer : public TopLayer {
public:
    HostedWindow* showAlert(const std::string& text, int windowLevel) override
    {
        alerts.push_back(text);
        (void)windowLevel;
        // No window is opened; tests read the text from alerts instead.
        return nullptr;
    }
    UIWidget* showStickyMessage(const std::string& text, std::int32_t tag, std::int32_t mode, float hold) override
    {
        (void)tag;
        (void)mode;
        sticky.push_back(text);
        // Only the last hold time is kept, while the texts pile up in order.
        stickySeconds = hold;
        return nullptr;
    }
    std::vector<std::string> alerts;
    std::vector<std::string> sticky;
    float stickySeconds = 0.0f;
};

// A network whose match state and remote players are set by the test. Requests made of it are only
// recorded: a disconnect leaves live as it was, so a test that needs the match to end has to clear
// the flag itself.
class RecordingNetwork : public IGameNetwork {
public:
    bool isMatchActive() const override { return live; }
    std::vector<int32_t> playerIds() const override { return remotePlayers; }
    // Keeps the reasons in order. Tests compare the whole list, so a second, unexpected disconnect
    // fails them just as a missing one does.
    void disconnect(int32_t reason) override { disconnects.push_back(reason); }
    void acceptInvite() override { ++accepted; }
    bool live = false;
    std::vector<int32_t> remotePlayers;
    std::vector<int32_t> disconnects;
    int accepted = 0;
};

// Notes each new game and scenario and then passes it on to GameFlow, so the game state changes as
// usual while the order of the calls can be checked. A test that starts a game as preparation
// clears calls before the step it examines.
class RecordingFlow : public GameFlow {
public:
    void newGame(int32_t type) override
    {
        calls.push_back("newGame " + std::to_string(type));
        GameFlow::newGame(type);
    }
    void startScenario(int32_t id) override
    {
        calls.push_back("startScenario " + std::to_string(id));
        GameFlow::startScenario(id);
    }
    // Looks the campaign up in the test's own list by race index. With five entries, race -1 and
    // race 5 both give null, and so does an empty slot. The pointer refers into the vector, so the
    // list must not grow while a caller holds it.
    Campaign* findCampaignByRace(int32_t race) override
    {
        // The range is tested before the cast: -1 turned into std::size_t would be a huge index.
        if (race < 0 || race >= static_cast<int32_t>(campaigns.size()) || !campaigns[static_cast<std::size_t>(race)])
            return nullptr;
        return &*campaigns[static_cast<std::size_t>(race)];
    }
    std::vector<std::string> calls;
    // The position is the race number; an empty optional means a race that has no campaign.
    std::vector<std::optional<Campaign>> campaigns;
};

// Storage that discards the blob and counts the writes. The count lives with the creator and is
// held by reference, because the object itself is handed over to DataManager and cannot be asked
// afterwards; the integer therefore has to outlive this object.
class CountingIO : public IDataManagerIO {
public:
    explicit CountingIO(int& writes)
        : writes_(writes)
    {
    }
    void writeBlob(const FileBuffer& blob) override
    {
        (void)blob;
        ++writes_;
    }

private:
    int& writes_;
};

// Exposes the screen id for tests that start on a given screen.
class TestApplication : public Application {
public:
    // Puts the application on a screen without going through a change. Only the id and the request
    // state are set and no layers are built, so a test that needs a menu creates its own MainMenu.
    void showScreen(int id)
    {
        state = static_cast<int16_t>(id);
        // The constructor leaves its request for the loading screen open. Unless it is withdrawn
        // here, the next setState would be refused.
        screenChangeInProgress = false;
        pendingScreen = NO_SCREEN;
    }
};

// Owns the application and the flow recorder, and keeps plain pointers to the network and the top
// layer, which are handed to others. A test calls make() before it uses application or top; until
// then both are null.
class ApplicationScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
        // Installed anew for each test and taken out again by TearDown; the pointer is of no use
        // after that.
        network = &installGameNetwork<RecordingNetwork>();
        // This registers the address of a fixture member, so it follows resetAll, which resets the
        // game flow too. TearDown resets the flow again while the member still exists.
        installGameFlow(&flow);
    }
    void TearDown() override
    {
        // The application goes first, while the network, the flow and the other globals it may use
        // are still in place. Deletions it deferred run next, and only then is the global state
        // reset.
        application.reset();
        CorvaneApplication::runDeferredDeletions();
        resetGameNetworkForTests();
        resetAll();
    }
    static void resetAll()
    {
        resetActionControllerHooksForTests();
        GlobalEvents::resetForTests();
        DelayObject::resetForTests();
        Text::resetForTests();
        WordFilter::resetForTests();
        Device::resetForTests();
        GameOpeningLoadingWindow::resetLoadingForTests();
        resetGameFlowForTests();
        resetGameStateForTests();
        resetLockstepForTests();
        resetWorldSeamsForTests();
        resetInviteReceivedForTests();
        resetProfilesForTests();
        releaseRaceCatalogue();
        DataManager::resetForTests();
        // waitingForTurn() returns a reference to the flag, so an assignment is enough to clear
        // it.
        waitingForTurn() = false;
    }

    // Builds the application and swaps in the recording top layer. The constructor has already
    // asked for the loading screen, so the result has a change in progress: follow up with
    // stepUntil to let it run, or with showScreen to drop it.
    TestApplication& make()
    {
        application = std::make_unique<TestApplication>();
        // Handed to the application by the next line; the fixture never deletes it and keeps the
        // pointer only for reading the records.
        top = new RecordingTopLayer();
        application->setTopLayer(top);
        return *application;
    }

    // Steps the application until the screen shows, at most `limit` steps; the screens shown on
    // the way, in order, without repeats.
    std::vector<int> stepUntil(int screen, int limit)
    {
        // The state before the first step is not recorded, and if the wanted screen already shows,
        // no step is taken and the list stays empty. Running out of steps is not reported either,
        // so callers compare the list or assert the state afterwards.
        std::vector<int> shown;
        for (int i = 0; i < limit && application->getState() != screen; ++i) {
            application->update();
            // Only neighbours are compared. NO_SCREEN can therefore appear twice, as it does on
            // the way from the main menu through the restart screen to the battle.
            if (shown.empty() || shown.back() != application->getState())
                shown.push_back(application->getState());
        }
        return shown;
    }

    RecordingNetwork* network = nullptr;
    RecordingFlow flow;
    std::unique_ptr<TestApplication> application;
    RecordingTopLayer* top = nullptr;
};

TEST_F(ApplicationScreensTest, ARequestWhileAnotherChangeIsRequestedAndNotShownIsRefused)
{
    TestApplication& app = make();
    // The constructor asked for the loading screen; it is being cleared now.
    ASSERT_TRUE(app.screenChangeInProgress);
    EXPECT_FALSE(app.setState(CorvaneApplication::FIRST_SCREEN)) << "the boot's own request";
    // The refused request must not replace the earlier one, which is still waiting.
    EXPECT_EQ(app.pendingScreen, Application::LOADING_SCREEN);
}

TEST_F(ApplicationScreensTest, FromBootTheLoadingScreenLoadsTheResourcesAndLeadsToTheMainMenu)
{
    TestApplication& app = make();
    app.setState(CorvaneApplication::FIRST_SCREEN);
    // A change passes through NO_SCREEN while the old screen is cleared, so that state is listed
    // ahead of the loading screen.
    EXPECT_EQ(stepUntil(Application::LOADING_SCREEN, 20),
        (std::vector<int> { CorvaneApplication::NO_SCREEN, Application::LOADING_SCREEN }));
    EXPECT_TRUE(app.resourcesLoaded);
    EXPECT_EQ(powerUpSoundName(), "sfx_powerup8.wav");
    EXPECT_EQ(network->minRemainingPlayers, 1);
    EXPECT_TRUE(lockstepState().syncLogEnabled);
    EXPECT_EQ(lockstepState().syncLogLimit, 600);
    EXPECT_NE(dynamic_cast<KMGameActionController*>(lockstepController()), nullptr);
    EXPECT_EQ(lockstepState().frameHookRegistrations, 1) << "unacknowledged reliable messages are sent again";
    // The hook must be installed before it can be asked; the next line then calls it.
    ASSERT_TRUE(actionControllerHooks().controlsExist);
    EXPECT_FALSE(actionControllerHooks().controlsExist()) << "no match HUD off the battle screen";
    EXPECT_NE(currentPlayer(), nullptr);
    // The list opens with LOADING_SCREEN because that screen is still showing after the first of
    // these steps.
    EXPECT_EQ(stepUntil(CorvaneApplication::FIRST_SCREEN, 40),
        (std::vector<int> {
            Application::LOADING_SCREEN, CorvaneApplication::NO_SCREEN, CorvaneApplication::FIRST_SCREEN }));
    EXPECT_NE(dynamic_cast<MainMenu*>(CorvaneApplication::screenLayer()), nullptr);
    EXPECT_NE(dynamic_cast<BlockUniverse*>(CorvaneApplication::worldLayer()), nullptr);
    EXPECT_EQ(app.getMusicTrack(), Application::mainMenuTrack);
    // The whole list is compared, so exactly one disconnect has been asked for between boot and
    // the main menu.
    EXPECT_EQ(network->disconnects, (std::vector<int32_t> { 52 }));
    EXPECT_EQ(gameType(), GAME_TYPE_CAMPAIGN);
}

TEST_F(ApplicationScreensTest, TheRestartScreenReturnsToTheBattleWithAPartlyResetGame)
{
    TestApplication& app = make();
    stepUntil(CorvaneApplication::FIRST_SCREEN, 80);
    ASSERT_EQ(app.getState(), CorvaneApplication::FIRST_SCREEN);
    ASSERT_TRUE(app.setState(Application::RESTART_SCREEN));
    const std::vector<int> shown = stepUntil(CorvaneApplication::BATTLE_SCREEN, 60);
    // The restart screen moves on to the battle without a further request from the test. Each of
    // the two changes passes through NO_SCREEN, which makes four entries.
    EXPECT_EQ(shown,
        (std::vector<int> { CorvaneApplication::NO_SCREEN, Application::RESTART_SCREEN, CorvaneApplication::NO_SCREEN,
            CorvaneApplication::BATTLE_SCREEN }));
    EXPECT_NE(dynamic_cast<Controls*>(CorvaneApplication::screenLayer()), nullptr);
    EXPECT_NE(dynamic_cast<Environment*>(CorvaneApplication::worldLayer()), nullptr);
    const auto* scene = dynamic_cast<Environment*>(CorvaneApplication::worldLayer());
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->battlefieldReady) << "the battle loads its game (none saved: generated terrain)";
    EXPECT_EQ(gameState().environment, scene);
    // The local side alone is in play: the match is over on the battle's first frame.
    EXPECT_EQ(gamePhase(), GAME_PHASE_OVER);
    EXPECT_EQ(app.getMusicTrack(), Application::mainMenuTrack) << "a restart leaves the music alone";
}

TEST_F(ApplicationScreensTest, APreviewAskedForOffTheBattleOpensItWithTwoSidesAndTheLoadingLineGoes)
{
    TestApplication& app = make();
    // Counts the direct children of the top layer that are text fields showing the localized
    // loading message. Children of another type fail the cast and add 0. Counting, rather than
    // looking for one, also catches a line that was added twice.
    const auto loadingLines = [this] {
        int count = 0;
        for (int i = 0; i < top->getNumChildren(); ++i) {
            const auto* field = dynamic_cast<TextField*>(top->getChildAt(i));
            count += field != nullptr && field->getText() == Text::localizedText(StringId::MESSAGE_LOADING) ? 1 : 0;
        }
        return count;
    };
    stepUntil(Application::LOADING_SCREEN, 20);
    ASSERT_EQ(app.getState(), Application::LOADING_SCREEN);
    EXPECT_EQ(loadingLines(), 1) << "the loading screen's line";
    stepUntil(CorvaneApplication::FIRST_SCREEN, 80);
    ASSERT_EQ(app.getState(), CorvaneApplication::FIRST_SCREEN);
    EXPECT_EQ(loadingLines(), 0) << "the main menu shows once loading is done: its line goes";

    Application::PreviewRequest request;
    request.bare = false;
    request.battle.mapType = 0;
    request.battle.mapSeed = 7;
    request.controlMode = ControlMode::build;
    // False means deferred, not failed: the request is kept in pendingPreview, takes the
    // application to the battle screen and is cleared once it has been carried out there.
    EXPECT_FALSE(app.openWorldPreview(request)) << "it waits for the battle screen";
    EXPECT_TRUE(app.pendingPreview.has_value());
    stepUntil(CorvaneApplication::BATTLE_SCREEN, 60);
    ASSERT_EQ(app.getState(), CorvaneApplication::BATTLE_SCREEN);
    EXPECT_FALSE(app.pendingPreview.has_value());
    auto* preview = dynamic_cast<WorldPreview*>(CorvaneApplication::worldLayer());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(gameState().environment, preview);
    EXPECT_TRUE(preview->battlefieldReady);
    ASSERT_NE(preview->getTerrain(), nullptr);
    EXPECT_EQ(preview->getTerrain()->gridWidth(), WorldPreview::generatedWidth);
    ASSERT_EQ(commanders().size(), 2U);
    // The two flags add up to 1 only if exactly one side is a computer, whichever of the two it
    // is.
    EXPECT_EQ(commanders()[0]->isComputer + commanders()[1]->isComputer, 1);
    EXPECT_NE(commanders()[0]->team, commanders()[1]->team);
    EXPECT_EQ(gamePhase(), GAME_PHASE_PLAYING) << "two sides: the battle plays on";
    EXPECT_EQ(sceneControlMode(), ControlMode::build) << "the mode chosen while it waited";
    EXPECT_EQ(loadingLines(), 0) << "no loading line over the battlefield";

    // On the battle screen a bare preview replaces the scene at once.
    Application::PreviewRequest bare;
    bare.seed = 3;
    // No update() runs between this call and the checks below, so the new scene has to be in place
    // when the call returns.
    EXPECT_TRUE(app.openWorldPreview(bare));
    auto* shown = dynamic_cast<WorldPreview*>(CorvaneApplication::worldLayer());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isBare());
    EXPECT_EQ(gameState().environment, shown);
}

TEST_F(ApplicationScreensTest, TheBattleLendsItsEffectsToTheLooksParticlesAndPingsUntilItGoes)
{
    // True as soon as a single look or particle hook is set. A false result therefore proves that
    // none of them is installed, which is what the checks before and after the battle need.
    const auto anyLookInstalled = [] {
        return combatPresentation() != nullptr || worldHooks().spawnParticle || worldHooks().spawnBurst
            || worldHooks().spawnMovingParticle || faceAddOnHooks().burstPixels || faceAddOnHooks().spawnFadedParticle
            || turretHooks().spawnFireParticle;
    };
    TestApplication& app = make();
    stepUntil(CorvaneApplication::FIRST_SCREEN, 80);
    ASSERT_EQ(app.getState(), CorvaneApplication::FIRST_SCREEN);
    EXPECT_FALSE(anyLookInstalled()) << "no battle, no looks";
    ASSERT_TRUE(app.setState(Application::RESTART_SCREEN));
    stepUntil(CorvaneApplication::BATTLE_SCREEN, 60);
    ASSERT_EQ(app.getState(), CorvaneApplication::BATTLE_SCREEN);
    auto* scene = dynamic_cast<Environment*>(CorvaneApplication::worldLayer());
    auto* controls = dynamic_cast<Controls*>(CorvaneApplication::screenLayer());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(scene->terrain, nullptr);

    // The looks draw with the battle's terrain, effects and camera.
    CombatPresentation* look = combatPresentation();
    // These pointers must be the scene's own objects and not copies, since effects drawn through
    // the look are expected to turn up in the scene's counts below.
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->terrain, scene->terrain);
    EXPECT_EQ(look->particles, scene->singleParticles);
    EXPECT_EQ(look->shooting, scene->shooting);
    EXPECT_EQ(look->pixels, scene->pixelExplosions);
    EXPECT_EQ(look->blood, scene->blood);
    const Vector3 eye = scene->getCamera()->getPosition();
    EXPECT_EQ(look->cameraEye(), std::optional<CombatPresentation::Point>({ eye.x, eye.y, eye.z }));

    // A heavy shell's impact: a burst in the single particles, its explosion on the terrain, a
    // white flash on the in-match controls and a golden one on the game's 2-D layer, which in a
    // battle is the controls too.
    const int particles = scene->singleParticles->getParticleCount();
    // The counts are taken just before the impact, because the scene already has children and
    // particles of its own; only the difference belongs to the effect.
    const int onTerrain = scene->terrain->getNumChildren();
    const int onControls = controls->getNumChildren();
    playProjectileImpactEffects(4, 0.0f, { 500.0f, 300.0f, 500.0f }, { 1.0f, 0.0f, 0.0f }, { 255, 255, 255 });
    EXPECT_GT(scene->singleParticles->getParticleCount(), particles);
    EXPECT_GT(scene->terrain->getNumChildren(), onTerrain);
    // Both flashes end up on the controls, hence two new children.
    EXPECT_EQ(controls->getNumChildren(), onControls + 2);
    look->shakeCamera(6, 8.0f, 0.5f);
    EXPECT_TRUE(scene->getCamera()->isShaking());

    // The world's particle hooks reach the same effects.
    ASSERT_TRUE(worldHooks().spawnBurst);
    const int beforeBurst = scene->singleParticles->getParticleCount();
    worldHooks().spawnBurst(12, 3, 255, 136, 0, 8.0f, 500.0f, 300.0f, 500.0f, 10.0f);
    // A lower bound is enough here, whereas the pixel burst below has to add exactly 15.
    EXPECT_GE(scene->singleParticles->getParticleCount() - beforeBurst, 3);
    ASSERT_TRUE(faceAddOnHooks().burstPixels);
    const int beforePixels = scene->pixelExplosions->getParticleCount();
    faceAddOnHooks().burstPixels(15, 255, 204, 51, 500.0f, 300.0f, 500.0f, 0.5f, 6.0f, 3.0f);
    EXPECT_EQ(scene->pixelExplosions->getParticleCount() - beforePixels, 15);

    // A ping carried out by the action controller shows its callout on the battlefield; one
    // off the grid shows nothing.
    auto* controller = dynamic_cast<KMGameActionController*>(lockstepController());
    ASSERT_NE(controller, nullptr);
    // The ping is applied directly through the controller, so the test needs no turn to pass and
    // no remote player. The object fields set next choose the face that is marked.
    ActionRecord ping = ActionRecord::forPlayer(1, 0, PingRecord::pingKind, { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f });
    ping.objectKind = ActionKind::firstFace;
    ping.objectX = 5;
    ping.objectY = 1;
    ping.objectZ = 5;
    const int marks = scene->terrain->getNumChildren();
    EXPECT_EQ(controller->applyAction(ping), 1);
    EXPECT_EQ(scene->terrain->getNumChildren(), marks + 1);
    // An x of 250 lies outside the grid. The same record is applied again, so the column is the
    // only difference from the ping that did leave a mark, and the count has to stay at marks + 1.
    ping.objectX = 250;
    controller->applyAction(ping);
    EXPECT_EQ(scene->terrain->getNumChildren(), marks + 1);

    // Back on the main menu nothing of the battle is left installed.
    ASSERT_TRUE(app.setState(CorvaneApplication::FIRST_SCREEN));
    stepUntil(CorvaneApplication::FIRST_SCREEN, 60);
    ASSERT_EQ(app.getState(), CorvaneApplication::FIRST_SCREEN);
    // Objects taken off the screen may wait for deferred deletion. Running it first makes sure
    // that the checks below look at the state after the battle scene is gone.
    CorvaneApplication::runDeferredDeletions();
    EXPECT_EQ(Environment::current(), nullptr);
    EXPECT_FALSE(anyLookInstalled());
    EXPECT_EQ(battlePresentation(), nullptr);
}

TEST_F(ApplicationScreensTest, TheBattleSceneCountsTheFingersOnTheViewAndAPressedPointerAsOne)
{
    make();
    stepUntil(CorvaneApplication::FIRST_SCREEN, 80);
    // The hooks are in place once the main menu has been reached; no battle has to run for them to
    // answer.
    const EnvironmentHooks& scene = environmentHooks();
    ASSERT_TRUE(scene.fingersDown);
    ASSERT_TRUE(scene.queueOrder) << "the scene's orders leave through the turn queue";
    EAGLViewEngine::activeTouchCount = 2;
    // The two sources add up: 2 touches give 2, the pressed button makes it 3, without touches the
    // button alone gives 1, and with the mouse reset the count is 0.
    EXPECT_EQ(scene.fingersDown(), 2);
    Mouse::instance()->buttons[0].down = true;
    EXPECT_EQ(scene.fingersDown(), 3);
    EAGLViewEngine::activeTouchCount = 0;
    EXPECT_EQ(scene.fingersDown(), 1);
    // resetAll names neither the mouse nor the touch count, so the test puts both back itself: the
    // touches are at 0 already and this releases the button.
    Mouse::resetForTests();
    EXPECT_EQ(scene.fingersDown(), 0);
}

TEST_F(ApplicationScreensTest, ShowingTheOptionsScreenClearsTheProfilesSessionCounter)
{
    TestApplication& app = make();
    stepUntil(CorvaneApplication::FIRST_SCREEN, 80);
    ASSERT_EQ(app.getState(), CorvaneApplication::FIRST_SCREEN);
    Profile* profile = currentProfile();
    ASSERT_NE(profile, nullptr);
    // Any value other than 0 would do; it makes the clearing visible.
    profile->sessionCounter = 7;
    // Makes sure that the flag is raised by the options screen and not by the way to the main
    // menu.
    ASSERT_FALSE(sessionCounterCleared());
    ASSERT_TRUE(app.setState(CorvaneApplication::OPTIONS_SCREEN));
    // The options screen chains on to -96 and -95 in the step that shows it.
    stepUntil(-95, 40);
    ASSERT_EQ(app.getState(), -95);
    EXPECT_EQ(profile->sessionCounter, 0);
    EXPECT_TRUE(sessionCounterCleared());
}

// One disconnection and its expected alert. outOfSync says whether the lockstep state has already
// recorded a divergence when the event arrives; a null alert means that nothing may be shown.
struct DisconnectCase {
    const char* name;
    int32_t reason;
    bool outOfSync;
    const char* alert;
};

// Adds only the parameter; set-up, recorders and clean-up come from the screen fixture.
class ApplicationDisconnectAlerts : public ApplicationScreensTest,
                                    public ::testing::WithParamInterface<DisconnectCase> { };

TEST_P(ApplicationDisconnectAlerts, ShowTheTextOfTheReason)
{
    const DisconnectCase& c = GetParam();
    TestApplication& app = make();
    if (c.outOfSync)
        lockstepState().outOfSyncTurn = 12;
    // Set away from its full value so that the refill can be seen; the refill is expected for
    // every reason, also for those without an alert.
    app.stallTimer = 1.0f;
    DataEvent event(291);
    event.ints["reason"] = c.reason;
    app.onNetworkDisconnected(&event);
    // The null case is kept apart because a std::string must not be built from a null pointer.
    if (c.alert == nullptr)
        EXPECT_TRUE(top->alerts.empty());
    else
        EXPECT_EQ(top->alerts, (std::vector<std::string> { c.alert }));
    EXPECT_FLOAT_EQ(app.stallTimer, app.stallTimeout);
}

// Reason 52 appears twice: alone it shows nothing, but with a recorded divergence it shows the
// out-of-sync text, so the lockstep state wins over the reason. The neighbouring reasons 2250 and
// 2251 also differ, since only the first raises an alert. The lambda turns each name into part of
// the test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ApplicationDisconnectAlerts,
    ::testing::Values(DisconnectCase { "OutOfSync", 2250, false, Application::outOfSyncText },
        DisconnectCase { "AnyReasonWhileOutOfSync", 52, true, Application::outOfSyncText },
        DisconnectCase { "TimedOut", 46, false, GameApplication::connectionTimedOutText },
        DisconnectCase { "PlayersGone", 45, false, Application::allPlayersGoneText },
        DisconnectCase { "Other", 52, false, nullptr }, DisconnectCase { "EarlyDivergence", 2251, false, nullptr }),
    [](const ::testing::TestParamInfo<DisconnectCase>& info) { return std::string(info.param.name); });

TEST_F(ApplicationScreensTest, ADisconnectionFromANetworkedBattleEndsTheGameAndOneAfterTheEndShowsNothing)
{
    TestApplication& app = make();
    app.showScreen(CorvaneApplication::BATTLE_SCREEN);
    // The co-op type is what makes this a networked battle; the screen id alone would not.
    newGame(GAME_TYPE_COOP);
    DataEvent event(291);
    event.ints["reason"] = 46;
    app.onNetworkDisconnected(&event);
    EXPECT_EQ(gamePhase(), GAME_PHASE_OVER);
    EXPECT_EQ(top->alerts.size(), 1u);
    // The same event comes a second time. Since the first one set the phase to over, the alert
    // count has to stay at 1.
    app.onNetworkDisconnected(&event);
    EXPECT_EQ(top->alerts.size(), 1u) << "the game is over already";
}

TEST_F(ApplicationScreensTest, ADisconnectionOffTheBattleTakesTheMenuOutOfMatchmaking)
{
    TestApplication& app = make();
    app.showScreen(CorvaneApplication::FIRST_SCREEN);
    // The menu is never passed to the application, which finds it as the current one.
    MainMenu menu(-1);
    // States 9 and 10 are left for 0, while state 1 has to stay, which shows that the menu is not
    // simply reset on each disconnection.
    for (int state : { 9, 10, 1 }) {
        menu.setState(static_cast<int16_t>(state));
        // Carries no reason, so leaving matchmaking must not depend on one.
        DataEvent event(291);
        app.onNetworkDisconnected(&event);
        EXPECT_EQ(menu.getState(), state == 1 ? 1 : 0) << state;
    }
}

TEST_F(ApplicationScreensTest, APlayerWhoLeftIsNamedForTwoSecondsAndTheStallTimerRefilled)
{
    TestApplication& app = make();
    app.stallTimer = 0.5f;
    DataEvent event(293);
    event.strings["name"] = "Ana";
    app.onPlayerDisconnected(&event);
    EXPECT_EQ(top->sticky, (std::vector<std::string> { "Ana has been disconnected." }));
    EXPECT_FLOAT_EQ(top->stickySeconds, 2.0f);
    // The refill gives the remaining players the full waiting time again, whatever was left of it;
    // here 0.5 was.
    EXPECT_FLOAT_EQ(app.stallTimer, app.stallTimeout);
}

TEST_F(ApplicationScreensTest, AnInvitationOffTheMainMenuAsksForItAndOnItWithoutAMenuOnlySetsTheFlag)
{
    TestApplication& app = make();
    app.showScreen(CorvaneApplication::BATTLE_SCREEN);
    DataEvent event(286);
    app.onInviteReceived(&event);
    EXPECT_TRUE(inviteReceived());
    EXPECT_EQ(app.pendingScreen, CorvaneApplication::FIRST_SCREEN);
    // Lowered again so that the second half has to raise the flag by itself. showScreen likewise
    // drops the screen request left by the first half.
    resetInviteReceivedForTests();
    app.showScreen(CorvaneApplication::FIRST_SCREEN);
    app.onInviteReceived(&event);
    EXPECT_TRUE(inviteReceived());
    EXPECT_EQ(app.pendingScreen, CorvaneApplication::NO_SCREEN);
    // No MainMenu exists in this test, so there is nothing to start a game from.
    EXPECT_TRUE(flow.calls.empty());
}

TEST_F(ApplicationScreensTest, AnInvitationOnABusyMenuOnlyBringsTheMenuBack)
{
    TestApplication& app = make();
    app.showScreen(CorvaneApplication::FIRST_SCREEN);
    MainMenu menu(-1);
    // State 9 makes the menu busy. The invitation takes it back to 0 and stops there: no game is
    // started and hero selection stays closed, unlike on an idle menu.
    menu.setState(9);
    DataEvent event(286);
    app.onInviteReceived(&event);
    EXPECT_EQ(menu.getState(), 0);
    EXPECT_TRUE(flow.calls.empty());
    EXPECT_FALSE(menu.heroSelectWindow->isOpen());
}

TEST_F(ApplicationScreensTest, AnInvitationWhileMatchmakingIsAcceptedAfterSixTenthsOfASecond)
{
    TestApplication& app = make();
    app.showScreen(CorvaneApplication::FIRST_SCREEN);
    MainMenu menu(-1);
    // The open multiplayer window is what counts as matchmaking here; the menu's own state is left
    // untouched.
    menu.multiplayerWindow->open(false, 1);
    ASSERT_TRUE(menu.multiplayerWindow->isOpen());
    DataEvent event(286);
    app.onInviteReceived(&event);
    EXPECT_EQ(network->accepted, 0);
    // 0.6 s at 30 steps a second: not before the 18th step.
    for (int i = 0; i < 17; ++i)
        GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    // 17 steps are 17 / 30, about 0.567 s, which is still short of 0.6 s.
    EXPECT_EQ(network->accepted, 0);
    // Steps 18 to 20 reach 20 / 30, about 0.667 s. Going past the exact step 18 leaves room for
    // rounding in the timer, and the count of 1 also shows that the invitation is not accepted
    // again.
    for (int i = 0; i < 3; ++i)
        GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(network->accepted, 1);
    EXPECT_TRUE(flow.calls.empty());
}

TEST_F(ApplicationScreensTest, AnInvitationOnAnIdleMenuStartsTheCoopScenarioAndOpensHeroSelection)
{
    TestApplication& app = make();
    app.showScreen(CorvaneApplication::FIRST_SCREEN);
    MainMenu menu(-1);
    DataEvent event(286);
    app.onInviteReceived(&event);
    // The order matters: the new game of type 1, co-op, comes first and the scenario is started in
    // it.
    EXPECT_EQ(flow.calls, (std::vector<std::string> { "newGame 1", "startScenario 2" }));
    EXPECT_TRUE(menu.heroSelectWindow->isOpen());
}

TEST_F(ApplicationScreensTest, TheMatchStartRefillsTheStallTimerAndAsksForTheBattle)
{
    TestApplication& app = make();
    app.showScreen(CorvaneApplication::FIRST_SCREEN);
    newGame(GAME_TYPE_COOP);
    startScenario(7);
    // Drops the two calls made as preparation, so that the list below holds only what the match
    // start does.
    flow.calls.clear();
    app.stallTimer = 0.0f;
    // The network reports no live match and no remote players here, so there is no set-up to wait
    // for and the battle is asked for within this call.
    app.onMatchStarted(nullptr);
    EXPECT_FLOAT_EQ(app.stallTimer, app.stallTimeout);
    // The current type and scenario are started over rather than replaced by defaults: the values
    // are those chosen before the match began.
    EXPECT_EQ(flow.calls, (std::vector<std::string> { "newGame 1", "startScenario 7" }));
    EXPECT_EQ(app.pendingScreen, CorvaneApplication::BATTLE_SCREEN);
}

TEST_F(ApplicationScreensTest, InAMatchWithARemotePlayerTheBattleWaitsForItsSetUpAndStartsOnTheAgreedSeed)
{
    TestApplication& app = make();
    app.showScreen(CorvaneApplication::FIRST_SCREEN);
    newGame(GAME_TYPE_COOP);
    startScenario(7);
    flow.calls.clear();
    network->live = true;
    network->remotePlayers = { 2 };
    network->seed = 3500;
    setSyncedRandomSeed(network->seed);
    // The first number drawn from the agreed seed, kept for comparison at the end of the test.
    const int32_t firstDraw = syncedRandomInt(0, 1000000);
    app.onMatchStarted(nullptr);
    // Several frames pass with player 2 in the match but without a set-up from them, to show that
    // the start is held back and not merely a frame late.
    for (int frame = 0; frame < 5; ++frame)
        app.update();
    EXPECT_TRUE(flow.calls.empty()) << "no battle before the set-up is in";
    EXPECT_EQ(app.pendingScreen, CorvaneApplication::NO_SCREEN);

    // The set-up arrives; meanwhile something drew from the synchronised generator.
    syncedRandomInt(0, 1000000);
    MatchPlayerSetup received = MatchPlayerSetup::placeholder(2, true);
    // Filed under the sender's player number, the same 2 that the network lists as remote.
    receivedLobbySetups()[2] = received;
    // Emptied after the waiting frames, so the full timer below can only come from the update that
    // starts the battle.
    app.stallTimer = 0.0f;
    app.update();
    EXPECT_EQ(flow.calls, (std::vector<std::string> { "newGame 1", "startScenario 7" }));
    EXPECT_EQ(app.pendingScreen, CorvaneApplication::BATTLE_SCREEN);
    EXPECT_FLOAT_EQ(app.stallTimer, app.stallTimeout);
    // Waiting for the set-up must not have been treated as a reason to leave the match.
    EXPECT_TRUE(network->disconnects.empty());
    // Seeded again with the agreed seed: the battle draws as if nothing had drawn meanwhile.
    EXPECT_EQ(syncedRandomInt(0, 1000000), firstDraw);
    // This fixture's resetAll does not clear the received set-ups, so the test removes its own.
    resetMatchPlayerSetupsForTests();
}

TEST_F(ApplicationScreensTest, GoingToTheBackgroundLeavesOnlyANetworkedBattle)
{
    TestApplication& app = make();
    app.showScreen(CorvaneApplication::BATTLE_SCREEN);
    newGame(GAME_TYPE_CAMPAIGN);
    // In a campaign battle, pausing neither disconnects nor asks for another screen.
    app.onPause();
    EXPECT_TRUE(network->disconnects.empty());
    EXPECT_EQ(app.pendingScreen, CorvaneApplication::NO_SCREEN);
    newGame(GAME_TYPE_COOP);
    // Only the game type has changed since the first pause, so it alone decides that the match is
    // left and the main menu asked for.
    app.onPause();
    EXPECT_EQ(network->disconnects, (std::vector<int32_t> { 52 }));
    EXPECT_EQ(app.pendingScreen, CorvaneApplication::FIRST_SCREEN);
}

// --- music ------------------------------------------------------------------------------------

class RecordingSound : public ISoundEngine {
public:
    // Records the start and returns the number of plays so far as the handle, so the first sound
    // gets 1 and none gets 0. Nothing takes a name out of playing again, not even a fade.
    Sound play(std::string_view name, const SoundPlayParameters& parameters) override
    {
        plays.emplace_back(name);
        volumes.push_back(parameters.volume);
        playing.emplace_back(name);
        return Sound(static_cast<uint32_t>(plays.size()));
    }
    // Direction and name are joined into one text, such as "out main_menu.caf"; the length of the
    // fade is not kept.
    bool fadeSound(std::string_view name, float seconds, bool fadeIn) override
    {
        fades.push_back(std::string(fadeIn ? "in " : "out ") + std::string(name));
        (void)seconds;
        return true;
    }
    // Answers from the started names, so a track counts as running from its first play on.
    bool isSoundPlaying(std::string_view name) override
    {
        for (const std::string& track : playing)
            if (track == name)
                return true;
        return false;
    }
    bool loadSound(std::string_view name) override
    {
        (void)name;
        return true;
    }
    std::vector<std::string> plays;
    std::vector<float> volumes;
    std::vector<std::string> playing;
    std::vector<std::string> fades;
};

TEST_F(ApplicationScreensTest, AnUnchangedTrackRestartsNothingAndANewOneFadesTheOldOut)
{
    RecordingSound sound;
    // Installed before make(), so the application has the recorder from its construction on.
    ISoundEngine::setInstance(&sound);
    TestApplication& app = make();
    app.setMusicTrack("main_menu.caf", true, 0.8f);
    // The same track again while it is playing: one entry in plays shows that it was not
    // restarted.
    app.setMusicTrack("main_menu.caf", true, 0.8f);
    EXPECT_EQ(sound.plays, (std::vector<std::string> { "main_menu.caf" }));
    EXPECT_FLOAT_EQ(sound.volumes[0], 0.8f);
    app.setMusicTrack("", true, 1.0f);
    EXPECT_EQ(sound.fades, (std::vector<std::string> { "out main_menu.caf" }));
    EXPECT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(app.getMusicTrack(), "");
    app.playMusic();
    EXPECT_EQ(sound.plays.size(), 1u) << "no track to play";
    // The recorder is a local variable, so the global pointer to it is cleared before it goes out
    // of scope.
    ISoundEngine::setInstance(nullptr);
}

// --- the data restore -------------------------------------------------------------------------

class ApplicationRestoreTest : public ApplicationScreensTest {
protected:
    // The base set-up resets the global state and therefore has to come first; the races, the
    // player and the storage built here would not survive it.
    void SetUp() override
    {
        ApplicationScreensTest::SetUp();
        make();
        buildRaceCatalogue();
        // release() gives up ownership, so from here on the fixture no longer deletes the player.
        setCurrentProfile(std::make_unique<Player>().release(), false);
        // Five campaigns of three missions each, with the index as the race number. The expected
        // rows of the restore tests rely on both sizes.
        for (int race = 0; race < 5; ++race) {
            Campaign campaign;
            campaign.missions.resize(3);
            flow.campaigns.emplace_back(campaign);
        }
        // The storage keeps a reference to the fixture's counter, which the tests read after a
        // restore.
        DataManager::setStorageIO(std::make_unique<CountingIO>(writes));
        DataManager::onApplicationCreated();
        DataManager::setStorageMode(0);
        // Cleared last, so that writes made while the storage was being set up do not count
        // towards a test.
        writes = 0;
    }

    // The reply {"redeem": {"data": {key: n}}}.
    void restore(const std::string& key, double n)
    {
        Data reply;
        // Without a key the reply keeps no redeem branch at all, which is the case of a reply
        // without entries.
        if (!key.empty())
            reply.child("redeem").child("data").child(key).number = n;
        // The event only points to the local reply, so the handler has to finish with it during
        // the call below.
        Event event(4325, &reply);
        application->onRedeemSucceeded(&event);
    }

    // Gives one row per campaign in race order. A missing campaign gives an empty row, which
    // differs from none, a campaign whose three missions are all open.
    std::vector<std::vector<bool>> completed()
    {
        std::vector<std::vector<bool>> all;
        for (std::optional<Campaign>& campaign : flow.campaigns) {
            std::vector<bool> row;
            if (campaign)
                for (const Campaign::Mission& mission : campaign->missions)
                    row.push_back(mission.completed);
            all.push_back(row);
        }
        return all;
    }

    int writes = 0;
};

// The expected rows: a campaign with nothing completed, and below it one with only its first
// mission completed.
const std::vector<bool> none { false, false, false };
const std::vector<bool> first { true, false, false };

TEST_F(ApplicationRestoreTest, ThreeMissionsForRaceOneCompleteTheFirstOfTheOtherCampaignsInTurn)
{
    restore(utf8ToLower(getGameRace(1)->name), 3);
    // The named race is left out, so the three missions go to races 0, 2 and 3, one each, and race
    // 4 gets nothing because the number is used up.
    EXPECT_EQ(completed(), (std::vector<std::vector<bool>> { first, none, first, first, none }));
    // Only a campaign that received a mission is marked as changed.
    EXPECT_TRUE(flow.campaigns[0]->changed);
    EXPECT_FALSE(flow.campaigns[1]->changed);
    EXPECT_EQ(writes, 1) << "one save for the whole restore";
    EXPECT_EQ(top->alerts, (std::vector<std::string> { Application::restoredText }));
    EXPECT_EQ(currentPlayer()->getSavedRace(), 0) << "the player's race is put back";
    EXPECT_FALSE(firstCampaignRestored());
}

TEST_F(ApplicationRestoreTest, AMissingCampaignIsSkipped)
{
    // The mission that race 2 would have taken is not lost but moves on: the three go to races 0,
    // 3 and 4.
    flow.campaigns[2].reset();
    restore(utf8ToLower(getGameRace(1)->name), 3);
    EXPECT_EQ(completed(), (std::vector<std::vector<bool>> { first, none, {}, first, first }));
}

TEST_F(ApplicationRestoreTest, TheFirstRacesRestoreIsFlagged)
{
    restore(utf8ToLower(getGameRace(0)->name), 1);
    EXPECT_TRUE(firstCampaignRestored());
    // Race 0 is the one restored, so the single mission goes to race 1, the first of the others.
    EXPECT_EQ(completed(), (std::vector<std::vector<bool>> { none, first, none, none, none }));
}

TEST_F(ApplicationRestoreTest, NoMissionsOrFewerUnlockTheRaceAndCompleteNothing)
{
    // Before the walk stopped only when n was 1, so 0 or less completed every mission.
    for (double n : { 0.0, -2.0 }) {
        // Locked again for each value, and the write count cleared, so that the second pass proves
        // its own result and does not inherit the first one's.
        getGameRace(3)->unlocked = false;
        writes = 0;
        restore(utf8ToLower(getGameRace(3)->name), n);
        EXPECT_EQ(completed(), (std::vector<std::vector<bool>>(5, none))) << n;
        EXPECT_TRUE(getGameRace(3)->unlocked) << n;
        EXPECT_EQ(writes, 1) << n;
        EXPECT_FALSE(firstCampaignRestored());
    }
}

TEST_F(ApplicationRestoreTest, AReplyWithoutEntriesRestoresNothingAndSavesOnce)
{
    restore("", 0);
    EXPECT_EQ(completed(), (std::vector<std::vector<bool>>(5, none)));
    // The save and the alert do not depend on an entry being found.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(top->alerts.size(), 1u);
}

TEST_F(ApplicationRestoreTest, AnEmptyRaceListRestoresNothing)
{
    // With the catalogue gone there is no race whose name could match the key, so the entry is
    // passed over, but the save still takes place.
    releaseRaceCatalogue();
    restore("goblocks", 3);
    EXPECT_EQ(completed(), (std::vector<std::vector<bool>>(5, none)));
    EXPECT_EQ(writes, 1);
}

TEST_F(ApplicationRestoreTest, ANumberThatIsNotFiniteReadsZero)
{
    // NaN compares false with every number, so a countdown or limit check could not be relied on
    // to stop. It has to act like 0: the race is unlocked and no mission is completed.
    restore(utf8ToLower(getGameRace(1)->name), std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(completed(), (std::vector<std::vector<bool>>(5, none)));
    EXPECT_TRUE(getGameRace(1)->unlocked);
}

} // namespace
