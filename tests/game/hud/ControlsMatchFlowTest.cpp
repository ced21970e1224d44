// How the HUD follows the match: pausing by windows and resuming, the HUD states, the intro
// that the flow ends on every peer, the end of the match (through a pause too), the info text,
// the arrows and the quick-chat line.
#include "engine/text/TextField.h"
#include "game/flow/PauseStateFields.h"
#include "game/hud/CommanderInfoPanel.h"
#include "game/hud/GameMessageWindow.h"
#include "tests/game/hud/HudFixture.h"

#include <cmath>
#include <limits>

namespace {

// Drives one HUD layer through pauses, phase changes and window openings, and checks that windows,
// timers, effects and texts react as the match needs. SetUp() wires the layer in two ways: the
// flow's pause hooks stop and restart the delayed calls and animations aimed at the layer and the
// scene, and four game events call the layer's handlers. A test then changes the phase, opens a
// window or pauses, lets frames pass with step(), and reads the shared game state or the layer's
// children. The table-driven tests share one layer across their cases, so each pass has to put the
// pause, the phase and the windows back before the next.
class ControlsMatchFlowTest : public HudFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the listeners below take controls.get() at once and
        // need the layer to exist. The hook lambdas differ: they look up the layer and the scene
        // each time a pause or resume happens.
        HudFixture::SetUp();
        // The pause holds what the game flow holds: the calls and tweens aimed at the layer and
        // the scene, and nothing else.
        gameFlowHooks().pauseEverything = [this] {
            pauseDelayedCallsTo(controls.get(), -1);
            pauseDelayedCallsTo(environment.get(), -1);
            pauseAnimationsOf(controls.get());
            pauseAnimationsOf(environment.get());
        };
        gameFlowHooks().resumeEverything = [this] {
            resumeDelayedCallsTo(controls.get(), -1);
            resumeDelayedCallsTo(environment.get(), -1);
            resumeAnimationsOf(controls.get());
            resumeAnimationsOf(environment.get());
        };
        // The listeners are bound to the layer that exists now. A test that put another layer into
        // `controls` would have to add them again.
        addGameEventListener(GAME_EVENT_PHASE_CHANGED, Functor(controls.get(), &Controls::onGamePhaseChanged));
        addGameEventListener(GAME_EVENT_SUBSTATE_CHANGED, Functor(controls.get(), &Controls::onPlaySubStateChanged));
        addGameEventListener(GAME_EVENT_PAUSED, Functor(controls.get(), &Controls::onGamePaused));
        addGameEventListener(GAME_EVENT_RESUMED, Functor(controls.get(), &Controls::onGameResumed));
    }
};

// A window that keeps its level as the layer shows it.
TEST_F(ControlsMatchFlowTest, OpeningAWindowPausesUnlessItIsALevelZeroWindowOverNothing)
{
    // Level 0 appears twice with different results: alone it leaves the game running, but over an
    // open targeting window it pauses. The level by itself does not decide.
    struct Case {
        const char* name;
        int level;
        bool targetingOpen;
        bool pauses;
    };
    const Case cases[] = {
        { "level 1", 1, false, true },
        { "level 3", 3, false, true },
        { "level 0 alone", 0, false, false },
        { "level 0 while targeting", 0, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(GAME_TYPE_CAMPAIGN);
        resumeGame();
        controls->targetingWindow = addListedWindow<TargetingWindow>();
        // The qualified call runs the base class's showWindow() and skips the one in Controls,
        // which does the pausing. The targeting window opens without a pause, so the pause checked
        // below can come just from the second window.
        if (c.targetingOpen)
            controls->Layer2D::showWindow(controls->targetingWindow, 0, false);
        Window* window = addListedWindow<Window>();
        controls->showWindow(window, c.level, false);
        EXPECT_EQ(gameState().paused, c.pauses);
        // The layer is shared by all cases, so windows and pause are cleared here; otherwise the
        // next case would start paused and its check would prove nothing.
        controls->closeAllWindows();
        resumeGame();
    }
}

TEST_F(ControlsMatchFlowTest, ClosingAWindowResumesOnlyInPlayWithNothingBlocking)
{
    struct Case {
        const char* name;
        int32_t phase;
        bool buildMode;
        bool dialogueOpen;
        bool resumes;
    };
    const Case cases[] = {
        { "in play", GAME_PHASE_PLAYING, false, false, true },
        { "Build mode", GAME_PHASE_PLAYING, true, false, false },
        { "a dialogue open", GAME_PHASE_PLAYING, false, true, false },
        { "the match over", GAME_PHASE_OVER, false, false, false },
    };
    // The toggle is made once and reused, so its selection has to be undone at the end of each
    // pass. Left selected, it would keep the later cases from resuming.
    ActionToggle* build = adopt(std::make_unique<ActionToggle>());
    controls->buildToggle = build;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(GAME_TYPE_CAMPAIGN);
        controls->dialogueWindow = addListedWindow<DialogueWindow>();
        if (c.dialogueOpen) {
            controls->dialogueWindow->addDialogue("Look out!", "", "", "");
            controls->Layer2D::showWindow(controls->dialogueWindow, 0, false);
            ASSERT_TRUE(controls->dialogueWindow->isOpen());
        }
        build->setSelected(c.buildMode);
        Window* window = addListedWindow<Window>();
        controls->showWindow(window, 1, false);
        ASSERT_TRUE(gameState().paused);
        // The phase changes after the window has opened and paused the game. The decision to
        // resume must therefore use the phase at closing time, not one remembered from the
        // opening.
        storeGamePhase(c.phase);
        controls->hideWindow(window, false);
        EXPECT_EQ(gameState().paused, !c.resumes);
        controls->closeAllWindows();
        build->setSelected(false);
        storeGamePhase(GAME_PHASE_PLAYING);
        resumeGame();
    }
}

TEST_F(ControlsMatchFlowTest, APauseRefusesInANetworkedMatchAndOfflineJoinsTheTurnHash)
{
    // A small writer with just the calls that writePauseStateFields() makes on it. It ignores
    // names and kinds and keeps the last boolean written, which is how the test sees the pause
    // flag that joins the turn hash.
    struct Writer {
        void beginObject(int32_t kind, int32_t id)
        {
            (void)kind;
            (void)id;
        }
        void writeBool(const char* name, bool value)
        {
            (void)name;
            paused = value;
        }
        void writeFloat(const char*, float) { }
        bool paused = false;
    };
    play(GAME_TYPE_CAMPAIGN);
    // The same pauseGame() call is made twice with just this flag changed, so the refusal can be
    // put down to the live network and not to the phase or game type.
    network->live = true;
    pauseGame();
    EXPECT_FALSE(gameState().paused) << "a networked match never pauses";
    network->live = false;
    pauseGame();
    ASSERT_TRUE(gameState().paused);
    Writer writer;
    writePauseStateFields(writer);
    EXPECT_TRUE(writer.paused);
    resumeGame();
    writePauseStateFields(writer);
    EXPECT_FALSE(writer.paused);
}

TEST_F(ControlsMatchFlowTest, TheIntroEndsAfterItsTitleOnEveryPeerPausedOrNot)
{
    // The intro plays for a scenario that can be found, so the registry is loaded first and id 1
    // is chosen below for each game type. Without a scenario the intro would end at once.
    loadScenarioRegistry();
    struct Case {
        int32_t type;
        int32_t after;
    };
    const Case cases[] = { { GAME_TYPE_CAMPAIGN, PLAY_ATTACKS_RUNNING }, { GAME_TYPE_COOP, PLAY_ATTACKS_RUNNING },
        { GAME_TYPE_SANDBOX, PLAY_ATTACKS_STOPPED }, { GAME_TYPE_EDITOR, PLAY_ATTACKS_STOPPED } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        newGame(c.type);
        gameState().currentScenarioId = 1;
        setGamePhase(GAME_PHASE_PLAYING);
        EXPECT_EQ(playSubState(), PLAY_INTRO);
        EXPECT_TRUE(gameState().paused) << "the HUD holds the world during the intro";
        // The number of turns is rounded up, so the last one reaches or passes the intro's length.
        // The loop runs one turn fewer: if turns were 90, it would advance 89 times and the intro
        // must still be on, and the 90th call ends it.
        const int turns = static_cast<int>(std::ceil(INTRO_SECONDS / frameTime()));
        for (int i = 0; i + 1 < turns; ++i)
            advanceIntro(frameTime());
        EXPECT_EQ(playSubState(), PLAY_INTRO);
        // The game is paused throughout, yet this call must still end the intro. If the intro
        // waited for a resume it would never finish, since it is the intro that holds the pause.
        advanceIntro(frameTime());
        EXPECT_EQ(playSubState(), c.after);
        resetGameState(1);
        resumeGame();
    }
}

TEST_F(ControlsMatchFlowTest, WithoutAScenarioTheIntroEndsAtOnceAndTheGameRuns)
{
    // Neither a registry nor a scenario id is set here, in contrast to the test above, so there is
    // no title to show and the pause must not be left on.
    play(GAME_TYPE_SANDBOX);
    EXPECT_EQ(playSubState(), PLAY_ATTACKS_STOPPED);
    EXPECT_FALSE(gameState().paused);
}

// The match ended in a frame in which a window paused the game: the end window still opens
// after 1 s, and every timer the HUD runs through a pause advances, while its effects hold.
TEST_F(ControlsMatchFlowTest, ThroughAPauseTheTimersRunTheEffectsHoldAndTheGameOverWindowOpens)
{
    loadScenarioRegistry();
    ControlsEffects* effects = adopt(std::make_unique<ControlsEffects>(480.0f, 320.0f));
    controls->effects = effects;
    controls->gameOverWindow = addListedWindow<GameOverWindow>();
    newGame(GAME_TYPE_CAMPAIGN);
    gameState().currentScenarioId = 1;
    setGamePhase(GAME_PHASE_PLAYING);
    ASSERT_TRUE(gameState().paused) << "the intro pauses";
    controls->playScreenEffect(ControlsEffects::whiteFlash, 1.0f);
    Particle* flash = effects->firstParticle();
    ASSERT_NE(flash, nullptr);
    // The alpha is noted before the paused half second and compared exactly afterwards. A frozen
    // effect is not touched at all, so even a tiny change would be a failure.
    const float flashAlpha = flash->alpha;
    controls->showInfoText("Build a wall");
    DisplayObject* arrow = controls->showArrow(false, 100.0f, 50.0f, 1.0f, 0.0f);
    step(static_cast<int>(0.5f / frameSeconds));
    EXPECT_GT(controls->infoText->alpha, 0.0f) << "the info text fades in";
    EXPECT_GT(arrow->alpha, 0.0f) << "the arrow fades in";
    effects->updateSystem();
    EXPECT_EQ(flash->alpha, flashAlpha) << "the effects freeze while paused";
    EXPECT_EQ(flash->age, 0.0f);
    // The match ends, and in the same frame a window pauses the game.
    resumeGame();
    // The order matters: the end of the match starts the window's delay while the game runs, and
    // the pause comes straight after it. A delay that obeyed the pause would never run out here.
    setGamePhase(GAME_PHASE_OVER);
    Window* window = addListedWindow<Window>();
    controls->showWindow(window, 1, false);
    ASSERT_TRUE(gameState().paused);
    // The two steps bracket the 1 s delay: after 0.9 s the window must still be closed, and after
    // 1.1 s in total it must be open.
    step(static_cast<int>(0.9f / frameSeconds));
    EXPECT_FALSE(controls->gameOverWindow->isOpen());
    step(static_cast<int>(0.2f / frameSeconds));
    EXPECT_TRUE(controls->gameOverWindow->isOpen()) << "1 s after the match's end, paused or not";
}

TEST_F(ControlsMatchFlowTest, TheStateChangesOnlyWhenItDiffersAndHiddenControlsForceSelectMode)
{
    ActionToggle* select = adopt(std::make_unique<ActionToggle>());
    controls->selectToggle = select;
    // The toggle is set both as the layer's member and in the mode group, since the layer selects
    // a mode through the group.
    controls->modeToggles.addToggle(select);
    ASSERT_EQ(controls->getState(), Controls::stateBeforeMatch);
    // The return value tells whether anything changed. Asking for the present state gives false,
    // so callers can skip work that belongs to a real change.
    EXPECT_FALSE(controls->setState(Controls::stateBeforeMatch));
    Window* window = addListedWindow<Window>();
    controls->Layer2D::showWindow(window, 0, false);
    controls->showInfoText("hint");
    ASSERT_NE(controls->infoText, nullptr);
    EXPECT_TRUE(controls->setState(Controls::stateControlsHidden));
    EXPECT_FALSE(window->isOpen()) << "every window closes";
    EXPECT_TRUE(select->isSelected());
    // Hiding the controls drops the info text and clears the pointer, so code that shows or fades
    // the text must expect null after a state change.
    EXPECT_EQ(controls->infoText, nullptr);
    EXPECT_TRUE(controls->setState(Controls::stateControlsShown));
    EXPECT_EQ(controls->getState(), Controls::stateControlsShown);
}

TEST_F(ControlsMatchFlowTest, TheSameInfoTextTwiceDoesNotRestartItsFade)
{
    controls->showInfoText("Tap a block");
    TextField* shown = controls->infoText;
    ASSERT_NE(shown, nullptr);
    // Ten frames bring the fade part of the way. Showing the same text again must keep both the
    // field and its alpha; a restart would make a hint that is requested repeatedly flicker and
    // never finish fading in.
    step(10);
    const float alpha = shown->alpha;
    controls->showInfoText("Tap a block");
    EXPECT_EQ(controls->infoText, shown);
    EXPECT_EQ(shown->alpha, alpha);
    controls->showInfoText("");
    EXPECT_EQ(controls->infoText, nullptr);
}

TEST_F(ControlsMatchFlowTest, AnArrowAboveHalfTheScreenPointsDownAndNegativeValuesCountFromTheFarEdges)
{
    struct Case {
        float x;
        float y;
        float placedX;
        float placedY;
        float rotation;
    };
    // The screen is 480 by 320, so -40 becomes 480 - 40 = 440 and -20 becomes 320 - 20 = 300. The
    // turn is decided after that step: 300 is above the middle at 160 and gives 180 degrees, while
    // the raw -20 would have given 0.
    const Case cases[] = {
        { 100.0f, 100.0f, 100.0f, 100.0f, 0.0f },
        { 100.0f, 200.0f, 100.0f, 200.0f, 180.0f },
        { -40.0f, -20.0f, 440.0f, 300.0f, 180.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        DisplayObject* arrow = controls->showArrow(false, c.x, c.y, 1.0f, 0.0f);
        EXPECT_EQ(arrow->x, c.placedX);
        EXPECT_EQ(arrow->y, c.placedY);
        EXPECT_EQ(arrow->rotationZ, c.rotation);
    }
}

// Without a viewport width the desktop factor keeps its last value instead of dividing by 0.
TEST_F(ControlsMatchFlowTest, TheDesktopFactorKeepsItsValueWhileTheViewportHasNoWidth)
{
    Device::setDeviceType(Device::DEVICE_TYPE_POINTER);
    // A valid width comes first so that there is a last value to keep. The same call with a width
    // of 0 must then return exactly that value.
    screenMetrics().screenViewport = { 0, 0, 960, 640 };
    const float factor = controls->desktopScale();
    EXPECT_FLOAT_EQ(factor, Controls::desktopScaleFactor * corvane::uiBounds().getScreenWidth() / 960.0f);
    screenMetrics().screenViewport = { 0, 0, 0, 0 };
    EXPECT_EQ(controls->desktopScale(), factor);
    // The arrow is placed with the desktop factor, so a division by zero would appear here as an
    // infinite or undefined position or scale.
    DisplayObject* arrow = controls->showArrow(true, 10.0f, 10.0f, 1.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(arrow->x));
    EXPECT_TRUE(std::isfinite(arrow->scaleX));
}

TEST_F(ControlsMatchFlowTest, AQuickChatLineNamesOnlyAPlayerTheNetworkKnows)
{
    network->knowPlayer(2, "Ada");
    // The local player is given a name as well, yet its line must begin with "You". The check for
    // the local player therefore has to come before the name lookup.
    network->knowPlayer(gameState().localPlayerNumber, "me");
    struct Case {
        const char* name;
        int32_t player;
        float index;
        std::string line;
    };
    // The expected text is fetched from the window rather than written out, so rewording the
    // message does not break the test.
    const std::string hello = GameMessageWindow::getQuickChatMessage(1.0);
    ASSERT_FALSE(hello.empty());
    const Case cases[] = {
        { "an unknown player", 9, 1.0f, hello },
        { "another player", 2, 1.0f, "Ada: " + hello },
        { "the local player", gameState().localPlayerNumber, 1.0f, "You: " + hello },
        { "an index outside the int range", 2, 1.0e12f, "Ada: " },
        { "an index that is not finite", 2, std::numeric_limits<float>::quiet_NaN(), "Ada: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionRecord record = ActionRecord::forPlayer(0, static_cast<uint8_t>(c.player), 2, {});
        // The message index arrives as a float from a record and must be checked before it becomes
        // an int, because converting 1e12 or NaN is undefined. NaN also fails every ordinary
        // comparison, so a check must accept values inside the range rather than reject those
        // outside. A bad index leaves the prefix "Ada: " with no message after it.
        record.params[0] = c.index;
        EXPECT_EQ(Controls::chatLine(record), c.line);
    }
}

} // namespace
