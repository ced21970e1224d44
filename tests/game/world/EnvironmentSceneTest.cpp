/*
 * Builds a real Environment over recording hooks and checks how it answers phase, sub-state and
 * pause events, what its content holds and what it undoes when destroyed. The events carry no
 * value: a test first sets the phase or sub-state that the hooks report, then dispatches, and the
 * scene asks the hook while handling the event. Calls out of the scene land as texts in one list,
 * so their order can be compared. The battlefield comes with the set-up phase or setUpBattlefield,
 * the sky, sun and effects with buildContent, so a test calls what it needs first.
 */
#include "engine/core/EventDispatcher.h"
#include "engine/display/Box.h"
#include "engine/display/Camera.h"
#include "engine/effects/BloodEffects.h"
#include "engine/effects/EnvironmentEffects.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/ShootingEffects.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/effects/SunEffect.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/data/GameBehavior.h"
#include "game/data/Profile.h"
#include "game/world/Environment.h"
#include "game/world/FlareLight.h"
#include "game/world/TerrainPath.h"
#include "tests/game/world/FakeSceneHooks.h"
#include "tests/game/world/WorldTestHarness.h"

#include <memory>
#include <string>
#include <vector>

class EnvironmentSceneTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The recorders are made after the base set-up because the world reset clears the hooks.
        seams = std::make_unique<SeamRecorder>();
        scene = std::make_unique<SceneHookRecorder>();
        EnvironmentHooks& hooks = environmentHooks();
        hooks.gameEvents = [this] { return &events; };
        hooks.commanders = [] { return std::vector<SceneCommander> {}; };
        hooks.startCommandersOnTerrain = [this](Terrain& terrain) {
            // Comparing with the scene's own member also demands that the scene has stored its
            // terrain before it starts the commanders.
            calls.push_back(&terrain == environment->terrain ? "commanders on the scene's terrain" : "other terrain");
        };
        hooks.hasScenario = [this] { return scenario; };
        hooks.startScenario = [this] { calls.push_back("scenario"); };
        hooks.startActiveCommanders = [this] { calls.push_back("active commanders"); };
        hooks.showHelpButton = [this] { calls.push_back("help"); };
        // Read from the fixture at each call, so setting subState just before a dispatch is
        // enough.
        hooks.playSubState = [this] { return subState; };
    }
    void TearDown() override
    {
        // The scene goes first: its destruction still calls hooks and drops its listeners on
        // events, so whatever it reaches must be alive.
        environment.reset();
        scene.reset();
        seams.reset();
        WorldTest::TearDown();
    }
    void makeScene()
    {
        environment = std::make_unique<Environment>();
        seams->useLayer(environment.get());
    }
    // The phase the hooks report, then its event.
    void enterPhase(std::int32_t phase)
    {
        scene->phase = phase;
        events.dispatch(Environment::gamePhaseEvent);
    }
    // Looks at direct children only, and counts objects of classes derived from T as well.
    template <typename T> std::int32_t childrenOf() const
    {
        std::int32_t count = 0;
        for (int i = 0; i < environment->getNumChildren(); ++i) {
            if (dynamic_cast<T*>(environment->getChildAt(i)) != nullptr) {
                ++count;
            }
        }
        return count;
    }

    // Declared before environment, so it would outlive the scene even without the reset in
    // TearDown.
    EventDispatcher events;
    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<SceneHookRecorder> scene;
    std::unique_ptr<Environment> environment;
    std::vector<std::string> calls;
    bool scenario = false;
    std::int32_t subState = 0;
};

TEST_F(EnvironmentSceneTest, TheSceneOverwritesTheMoveStickPropertiesWhenMadeAndWhenItGoes)
{
    EventDispatcher& global = CorvaneApplication::globalDispatcher();
    // Starts from values unlike the neutral ones, so the checks below pass only if the scene
    // really writes all four.
    global.addIntProperty("moveFinger", 3);
    global.addIntProperty("moved", 1);
    global.addFloatProperty("moveX", 0.5f);
    global.addFloatProperty("moveY", -0.5f);
    makeScene();
    EXPECT_EQ(global.getIntProperty("moveFinger"), -1);
    EXPECT_EQ(global.getIntProperty("moved"), 0);
    EXPECT_EQ(global.getFloatProperty("moveX"), 0.0f);
    EXPECT_EQ(global.getFloatProperty("moveY"), 0.0f);
    // Dirtied again after the construction, so the -1 below can come only from the destruction.
    global.setIntProperty("moveFinger", 2);
    environment.reset();
    EXPECT_EQ(global.getIntProperty("moveFinger"), -1);
}

TEST_F(EnvironmentSceneTest, PhaseFiveBuildsTheBattlefieldThenStartsTheCommandersAndTheScenario)
{
    scenario = true;
    makeScene();
    // Making the scene builds no terrain; the set-up phase does.
    ASSERT_EQ(environment->terrain, nullptr);
    enterPhase(ScenePhase::setUp);
    ASSERT_NE(environment->terrain, nullptr);
    EXPECT_TRUE(environment->battlefieldReady);
    EXPECT_EQ(calls, (std::vector<std::string> { "commanders on the scene's terrain", "scenario" }));
    // Emptied so that the next list shows the playing phase alone: it brings up the help button
    // and does not start the commanders or the scenario again.
    calls.clear();
    enterPhase(ScenePhase::playing);
    EXPECT_EQ(calls, (std::vector<std::string> { "help" }));
}

TEST_F(EnvironmentSceneTest, SubStatesStartTheCommandersAndLiftTheCameraAndPauseReachesTheTerrain)
{
    makeScene();
    // The terrain exists only from this phase on, and the pause checks at the end read it.
    enterPhase(ScenePhase::setUp);
    subState = ScenePhase::subStateStart;
    events.dispatch(Environment::playSubStateEvent);
    EXPECT_EQ(calls.back(), "active commanders");
    Camera* camera = environment->getCamera();
    ASSERT_NE(camera, nullptr);
    // Taken before the intro event, because the rise is added to wherever the camera stands and is
    // not a fixed height.
    const float before = camera->getPosition().y;
    subState = ScenePhase::subStateIntro;
    events.dispatch(Environment::playSubStateEvent);
    EXPECT_FLOAT_EQ(camera->getPosition().y, before + Environment::introRise);
    events.dispatch(Environment::gamePausedEvent);
    EXPECT_TRUE(environment->terrain->paused);
    events.dispatch(Environment::gameResumedEvent);
    EXPECT_FALSE(environment->terrain->paused);
}

TEST_F(EnvironmentSceneTest, AGoneSceneHearsNothing)
{
    makeScene();
    // The dispatcher outlives the scene here. A listener left behind would be called on a
    // destroyed object by the dispatches below.
    environment.reset();
    scene->phase = ScenePhase::setUp;
    events.dispatch(Environment::gamePhaseEvent);
    events.dispatch(Environment::gamePausedEvent);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(events.hasEventListener(Environment::gamePhaseEvent));
}

TEST_F(EnvironmentSceneTest, TheContentHoldsTheSkyTheSunItsCubeAndTheSharedEffects)
{
    makeScene();
    // Called directly, without a phase event; the content does not wait for one.
    environment->buildContent();
    ASSERT_NE(environment->sky, nullptr);
    EXPECT_EQ(environment->sky->getNumChildren(), 6);
    ASSERT_NE(environment->sun, nullptr);
    ASSERT_NE(environment->sunCube, nullptr);
    EXPECT_EQ(environment->sunCube->getNumChildren(), 2);
    EXPECT_EQ(childrenOf<BloodEffects>(), 1);
    EXPECT_EQ(childrenOf<ShootingEffects>(), 1);
    EXPECT_EQ(childrenOf<SingleParticleEffects>(), 1);
    EXPECT_EQ(childrenOf<EnvironmentEffects>(), 1);
    EXPECT_EQ(childrenOf<PixelExplosionEffect>(), 1);
    // The frame keeps the sky at the camera and the sun at the camera plus the sun offset.
    Camera* camera = environment->getCamera();
    ASSERT_NE(camera, nullptr);
    camera->setPosition(100.0f, 700.0f, -300.0f);
    environment->update();
    // Read back after the update instead of reusing the numbers set above, so the comparison also
    // holds if the update moves the camera.
    const Vector3 eye = camera->getPosition();
    EXPECT_FLOAT_EQ(environment->sky->x, eye.x);
    EXPECT_FLOAT_EQ(environment->sky->z, eye.z);
    EXPECT_FLOAT_EQ(environment->sun->x, eye.x + environment->sunOffset[0]);
    EXPECT_FLOAT_EQ(environment->sunCube->y, eye.y + environment->sunOffset[1]);
}

TEST_F(EnvironmentSceneTest, TheSkyFacesAreCentredSoTheyCloseAroundTheCameraAndItsViewportIsTheLayers)
{
    makeScene();
    environment->buildContent();
    ASSERT_NE(environment->sky, nullptr);
    for (int i = 0; i < environment->sky->getNumChildren(); ++i) {
        const DisplayObject* face = environment->sky->getChildAt(i);
        // The pivot is the point a face turns about. With it in the middle the six turned faces
        // meet as a box; with it in a corner they would swing aside.
        EXPECT_FLOAT_EQ(face->pivot.x, Environment::skySize / 2.0f) << i;
        EXPECT_FLOAT_EQ(face->pivot.y, Environment::skySize / 2.0f) << i;
    }
    const Camera* camera = environment->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->getViewportWidth(), environment->width);
    EXPECT_FLOAT_EQ(camera->getViewportHeight(), environment->height);
}

TEST_F(EnvironmentSceneTest, TheWeatherTakesTheGreyOfTheHoursBrightness)
{
    makeScene();
    environment->buildContent();
    struct Case {
        float hour;
        std::int32_t grey;
    };
    // The cast cuts off and does not round: grey 94 at hour 2 means a brightness from 94/255 up to
    // just under 95/255, about 0.37, and noon gives the full 255.
    const Case cases[] = { { 12.0f, 255 }, { 2.0f, 94 }, { 8.0f, 174 } };
    for (const Case& c : cases) {
        environment->hour = c.hour;
        // Zero elapsed time recomputes the light for the hour just set without moving the clock
        // on.
        environment->updateTimeOfDay(0.0f);
        const std::int32_t expected = static_cast<std::int32_t>(Environment::brightnessAt(c.hour) * 255.0f);
        EXPECT_EQ(expected, c.grey) << c.hour;
        // The mask takes the lowest byte of the packed colour; in a grey one channel stands for
        // all three.
        EXPECT_EQ(environment->weather->getColor() & 0xff, c.grey) << c.hour;
    }
}

TEST_F(EnvironmentSceneTest, NoBattleInheritsTheFlareLightOrTheReservationGridOfAnother)
{
    // Lit before the scene exists, so a dark start must come from the scene itself and not from
    // the fixture.
    raiseFlareLight(30.0f);
    makeScene();
    EXPECT_FALSE(isFlareLit()) << "a new scene starts dark";
    environment->buildContent();
    environment->setUpBattlefield();
    // Lit a second time while the scene lives, which leaves putting it out to the destruction.
    raiseFlareLight(30.0f);
    environment.reset();
    EXPECT_FALSE(isFlareLit()) << "a gone scene leaves no light behind";
}

namespace {

// A profile that notes, instead of writing, each save and whether the game was still paused then.
class NotingProfile : public Profile {
public:
    // Keeps a reference to the caller's vector, so the vector has to outlive the profile.
    explicit NotingProfile(std::vector<std::string>& notes)
        : notes_(notes)
    {
    }
    bool save() override
    {
        // The pause state is read at the moment of saving, which turns the order of resuming and
        // saving into text.
        notes_.push_back(pausablesPaused() ? "saved while paused" : "saved");
        return true;
    }

private:
    std::vector<std::string>& notes_;
};

} // namespace

TEST_F(EnvironmentSceneTest, TheSceneLendsItsEffectsOnceBuiltAndTakesThemBackBeforeAnyGoes)
{
    std::vector<std::string> lent;
    // Null until makeScene has returned, so a loan during the construction would be noted as
    // coming from another scene.
    const Environment* made = nullptr;
    environmentHooks().sharedEffects = [&made, &lent](Environment& shown, bool lending) {
        // While the scene lends them its effects are its children.
        const bool children = shown.singleParticles != nullptr && shown.singleParticles->getParent() == &shown
            && shown.pixelExplosions != nullptr && shown.pixelExplosions->getParent() == &shown
            && shown.shooting != nullptr && shown.shooting->getParent() == &shown && shown.blood != nullptr
            && shown.blood->getParent() == &shown && shown.terrain != nullptr && shown.terrain->getParent() == &shown;
        // Only a fully correct call leaves the bare word; each broken condition appends its own
        // words, so a failed comparison says which one broke.
        lent.push_back(std::string(lending ? "lent" : "taken back") + (children ? "" : " without its effects")
            + (&shown == made ? "" : " by another scene"));
    };
    makeScene();
    made = environment.get();
    EXPECT_TRUE(lent.empty()) << "nothing to lend before the content";
    environment->buildContent();
    EXPECT_EQ(lent, std::vector<std::string> { "lent" });
    environment->buildContent();
    EXPECT_EQ(lent.size(), 1U) << "built once, lent once";
    environment.reset();
    EXPECT_EQ(lent, (std::vector<std::string> { "lent", "taken back" }));

    // A scene that never built its content lends nothing and takes nothing back.
    lent.clear();
    makeScene();
    environment.reset();
    EXPECT_TRUE(lent.empty());
}

TEST_F(EnvironmentSceneTest, TheSharedPixelExplosionOutlivesItsOpeningPixels)
{
    makeScene();
    environment->buildContent();
    PixelExplosionEffect* pixels = environment->pixelExplosions;
    ASSERT_NE(pixels, nullptr);
    ASSERT_GT(pixels->getParticleCount(), 0) << "it opens with a burst at its origin";
    // The 600 frames are a limit against an endless loop; the assertion after it tells whether the
    // burst really died out.
    for (int frame = 0; frame < 600 && pixels->getParticleCount() > 0; ++frame) {
        pixels->updateSystem();
    }
    ASSERT_EQ(pixels->getParticleCount(), 0);
    // One more update with no particles left, then the pending deletions: an effect that ended
    // itself when empty would be gone after these two steps.
    pixels->updateSystem();
    Object::runPendingDeletions();
    EXPECT_EQ(childrenOf<PixelExplosionEffect>(), 1);
    EXPECT_EQ(environment->pixelExplosions->getParent(), environment.get());
    EXPECT_FALSE(environment->pixelExplosions->isFinished());
    // Five particles added to an empty system must give a count of exactly 5, so the effect is
    // still usable and not merely still present.
    environment->pixelExplosions->burstAt(5, 255, 255, 255, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 3.0f);
    EXPECT_EQ(environment->pixelExplosions->getParticleCount(), 5) << "later showers still land in it";
}

TEST_F(EnvironmentSceneTest, AGoingSceneResumesEverythingPausedThenSavesTheProfile)
{
    std::vector<std::string> notes;
    resetProfilesForTests();
    setCurrentProfile(new NotingProfile(notes), false);
    GameBehaviorObject behaviour;
    behaviour.setPausable();
    makeScene();
    environment->buildContent();
    // Paused after the content is built, so that the destruction meets a paused game with one
    // pausable object registered.
    pausePausables();
    ASSERT_TRUE(behaviour.isPaused());
    ASSERT_TRUE(pausablesPaused());
    environment.reset();
    EXPECT_FALSE(pausablesPaused());
    EXPECT_FALSE(behaviour.isPaused());
    EXPECT_EQ(notes, std::vector<std::string> { "saved" }) << "resumed first, then saved once";
    // Drops the profile before notes, declared in this test, goes out of scope, and clears the
    // pause state for later tests.
    resetProfilesForTests();
    resetGamePausedForTests();
}
