/*
 * Checks the free functions that play, delay, preload and pause sounds, by installing a recording
 * engine in place of a real one and reading what reached it. A call passes through the switches in
 * SoundSettings first, and delayed calls wait in a DelayObject manager until enough updatePhaseOne
 * events have been dispatched. All this state is global, so the fixture resets it before and after
 * each test. The last two tests need no engine and check the settings' limits and the null handle
 * on their own.
 */
#include "engine/core/SoundCalls.h"

#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/ISoundLoader.h"
#include "engine/core/SoundSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// An engine that records what it was asked to play; every name but "missing.wav" loads.
class RecordingEngine : public ISoundEngine {
public:
    struct Play {
        std::string name;
        SoundPlayParameters parameters;
    };

    Sound play(std::string_view name, const SoundPlayParameters& parameters) override
    {
        plays.push_back({ std::string(name), parameters });
        // The handle takes the number of plays after the push, so the first sound gets 1 and each
        // later one a different number until a test clears the list.
        return Sound(static_cast<uint32_t>(plays.size()));
    }
    bool loadSound(std::string_view name) override
    {
        if (name == "missing.wav")
            return false;
        // A repeated load adds a second entry instead of being ignored, which is how the preload
        // test notices a needless load.
        loaded.emplace_back(name);
        return true;
    }
    bool isSoundLoaded(std::string_view name) override
    {
        for (const std::string& entry : loaded)
            if (entry == name)
                return true;
        return false;
    }
    void setListenerPosition(Vector3 position) override { listener = position; }
    Vector3 listenerPosition() override { return listener; }

    // Plays in call order. Tests that run several cases clear it in between, because counts and
    // stepsUntilPlayed look at the whole list.
    std::vector<Play> plays;
    std::vector<std::string> loaded;
    Vector3 listener {};
};

// Reports foreign audio as playing at all times, the one condition the music test needs.
class OtherAudioLoader : public ISoundLoader {
public:
    bool isOtherAudioPlaying() override { return true; }
};

class SoundCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        // The global instance points at this fixture's member, so TearDown has to take it out
        // before the fixture is destroyed.
        ISoundEngine::setInstance(&engine);
    }
    void TearDown() override
    {
        ISoundEngine::setInstance(nullptr);
        ISoundLoader::setInstance(nullptr);
        reset();
    }
    // Puts back every global the calls depend on: pending delays, event listeners, frame rate,
    // settings and engine state. A delayed sound left over from one test would otherwise play
    // during the next.
    static void reset()
    {
        DelayObject::resetForTests();
        GlobalEvents::resetForTests();
        resetFrameRateForTests();
        SoundSettings::resetForTests();
        ISoundEngine::resetForTests();
    }
    // Sends update steps until the engine played something; the step count, or -1 after 100.
    int stepsUntilPlayed()
    {
        // The list is checked after each dispatch, so a result of 3 means the sound played during
        // the third update. The list must be empty beforehand, or the answer is 1 whatever the
        // delay.
        for (int step = 1; step <= 100; ++step) {
            GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
            if (!engine.plays.empty())
                return step;
        }
        return -1;
    }

    RecordingEngine engine;
};

TEST_F(SoundCallsTest, EffectCallsPlayOnlyWhileSoundEffectsAreOnAndTheNameIsNotEmpty)
{
    struct Case {
        const char* name;
        bool effectsOn;
        bool plays;
    };
    // The three rows switch one condition at a time: both met, effects off, name empty.
    const Case cases[] = {
        { "beep.wav", true, true },
        { "beep.wav", false, false },
        { "", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.effectsOn ? " on" : " off"));
        SoundSettings::setSoundEffectsEnabled(c.effectsOn);
        engine.plays.clear();
        playSound(c.name);
        playSoundAt(c.name, 1, 2, 3);
        Sound looping = playSoundLooping(c.name, true);
        Sound loopingAt = playSoundAtLooping(c.name, true, 1, 2, 3);
        // The loop body makes four calls, one for each way of playing an effect, so a row yields
        // either four plays or none.
        EXPECT_EQ(engine.plays.size(), c.plays ? 4u : 0u);
        EXPECT_EQ(looping.isNull(), !c.plays);
        EXPECT_EQ(loopingAt.isNull(), !c.plays);
    }
}

TEST_F(SoundCallsTest, PositionedSoundsUseTheDefaultReferenceDistanceAndNoMaximum)
{
    SoundSettings::setDefaultReferenceDistance(80.0f);
    playSound("a.wav");
    playSoundAt("b.wav", 4, 5, 6);
    ASSERT_EQ(engine.plays.size(), 2u);
    EXPECT_FALSE(engine.plays[0].parameters.positional);
    EXPECT_TRUE(engine.plays[1].parameters.positional);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(engine.plays[1].parameters.position, (Vector3 { 4, 5, 6 }));
    EXPECT_EQ(engine.plays[1].parameters.referenceDistance, 80.0f);
    // A maximum distance of 0 stands for no limit; the default maximum from the settings is not
    // used here.
    EXPECT_EQ(engine.plays[1].parameters.maxDistance, 0.0f);
}

TEST_F(SoundCallsTest, MusicPlaysOnlyWhileMusicIsOnAndTheTrackLoads)
{
    SoundSettings::setSoundEffectsEnabled(false);
    EXPECT_FALSE(playMusicTrack("main_menu.caf", true, 0, 0, 0, 100000.0f, 0.8f).isNull())
        << "music does not depend on the sound-effect switch";
    ASSERT_EQ(engine.plays.size(), 1u);
    EXPECT_TRUE(engine.plays[0].parameters.music);
    EXPECT_TRUE(engine.plays[0].parameters.loop);
    EXPECT_EQ(engine.plays[0].parameters.referenceDistance, 100000.0f);
    EXPECT_FLOAT_EQ(engine.plays[0].parameters.volume, 0.8f);

    EXPECT_TRUE(playMusicTrack("missing.wav", true, 0, 0, 0, 100.0f, 1.0f).isNull());
    EXPECT_TRUE(playMusicTrack("", true, 0, 0, 0, 100.0f, 1.0f).isNull());
    SoundSettings::setMusicEnabled(false);
    EXPECT_TRUE(playMusicTrack("main_menu.caf", true, 0, 0, 0, 100.0f, 1.0f).isNull());
    // Still the one play from the start: the missing file, the empty name and the switched-off
    // music each returned a null handle without reaching play.
    EXPECT_EQ(engine.plays.size(), 1u);
}

TEST_F(SoundCallsTest, MusicStaysSilentWhileOtherAudioPlays)
{
    OtherAudioLoader loader;
    ISoundLoader::setInstance(&loader);
    EXPECT_TRUE(playMusicTrack("main_menu.caf", true, 0, 0, 0, 100.0f, 1.0f).isNull());
}

TEST_F(SoundCallsTest, MusicCleansAVolumeAndDistanceThatAreNotNumbers)
{
    // Two bad values in one call: the NaN distance falls back to the default reference distance,
    // and the volume 7.0 is cut to 1.0.
    playMusicTrack("main_menu.caf", true, 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 7.0f);
    ASSERT_EQ(engine.plays.size(), 1u);
    EXPECT_EQ(engine.plays[0].parameters.referenceDistance, SoundSettings::defaultReferenceDistance());
    EXPECT_EQ(engine.plays[0].parameters.volume, 1.0f);
}

TEST_F(SoundCallsTest, ADelayedSoundPlaysAfterItsDelayInUpdateSteps)
{
    // At 30 updates a second, 0.1 s is 3 steps and the 0.2 s below is 6.
    setFrameRate(30);
    int32_t id = playSoundAtDelayed("death_human1.wav", 0.1f, 7, 8, 9);
    EXPECT_GT(id, 0);
    EXPECT_EQ(stepsUntilPlayed(), 3);
    ASSERT_EQ(engine.plays.size(), 1u);
    EXPECT_EQ(engine.plays[0].name, "death_human1.wav");
    EXPECT_TRUE(engine.plays[0].parameters.positional);
    EXPECT_EQ(engine.plays[0].parameters.position, (Vector3 { 7, 8, 9 }));

    // Without clearing, the first sound would still be in the list and the next count would stop
    // at step 1.
    engine.plays.clear();
    playSoundDelayed("camera.wav", 0.2f);
    EXPECT_EQ(stepsUntilPlayed(), 6);
    EXPECT_FALSE(engine.plays[0].parameters.positional);
}

TEST_F(SoundCallsTest, NothingIsScheduledForAnEmptyNameOrWithSoundEffectsOff)
{
    // A negative id means that nothing was scheduled; a scheduled sound gets a positive one.
    EXPECT_LT(playSoundAtDelayed("", 0.1f, 0, 0, 0), 0);
    SoundSettings::setSoundEffectsEnabled(false);
    EXPECT_LT(playSoundAtDelayed("beep.wav", 0.1f, 0, 0, 0), 0);
    // Delayed sounds live in the second manager, so this is where a wrongly scheduled one would
    // show up.
    EXPECT_EQ(DelayObject::secondManager().pendingCount(), 0u);
}

TEST_F(SoundCallsTest, ACancelledDelayedSoundNeverPlaysWhileOthersDo)
{
    int32_t first = playSoundDelayed("a.wav", 0.1f);
    int32_t second = playSoundDelayed("b.wav", 0.1f);
    EXPECT_NE(first, second);
    cancelDelayedSound(first);
    // Ten steps are well past the three that 0.1 s takes, so a cancelled sound that was still
    // pending would have played by now.
    for (int step = 0; step < 10; ++step)
        GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    ASSERT_EQ(engine.plays.size(), 1u);
    EXPECT_EQ(engine.plays[0].name, "b.wav");
}

TEST_F(SoundCallsTest, PausedDelayedSoundsWaitUntilResumedForEachManagerKind)
{
    // Both kinds cover the second manager, one by naming it and one by meaning all of them.
    for (int32_t kind : { soundcalls::secondDelayManager, soundcalls::allDelayManagers }) {
        SCOPED_TRACE(kind);
        engine.plays.clear();
        playSoundDelayed("a.wav", 0.1f);
        pauseDelayedSounds(kind);
        for (int step = 0; step < 10; ++step)
            GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
        EXPECT_TRUE(engine.plays.empty());
        resumeDelayedSounds(kind);
        // The full three steps are still needed after resuming, so the ten steps sent during the
        // pause used up none of the delay.
        EXPECT_EQ(stepsUntilPlayed(), 3);
    }
}

TEST_F(SoundCallsTest, PausingTheDefaultManagerLeavesDelayedSoundsRunning)
{
    playSoundDelayed("a.wav", 0.1f);
    // The default manager is a different one from that which holds delayed sounds, so the count
    // goes on as if nothing had been paused.
    pauseDelayedSounds(soundcalls::defaultDelayManager);
    EXPECT_EQ(stepsUntilPlayed(), 3);
}

TEST_F(SoundCallsTest, CancellingByKindDropsEveryDelayedSound)
{
    playSoundDelayed("a.wav", 0.1f);
    playSoundAtDelayed("b.wav", 0.2f, 0, 0, 0);
    cancelDelayedSounds(soundcalls::allDelayManagers);
    // Gives up after 100 steps, far beyond the longer delay of 0.2 s.
    EXPECT_EQ(stepsUntilPlayed(), -1);
}

TEST_F(SoundCallsTest, LoadingByNameTakesTheNameOffThePreloadListOnlyWhileSoundIsOn)
{
    queueSoundPreload("a.wav");
    queueSoundPreload("b.wav");
    SoundSettings::setSoundEffectsEnabled(false);
    EXPECT_FALSE(loadSoundByName("a.wav"));
    // The refused load must leave the name queued, so that it can still be preloaded once sound is
    // back on.
    EXPECT_EQ(engine.soundPreloads().size(), 2u);
    SoundSettings::setSoundEffectsEnabled(true);
    EXPECT_TRUE(loadSoundByName("a.wav"));
    EXPECT_EQ(engine.soundPreloads(), std::vector<std::string> { "b.wav" });
    EXPECT_TRUE(engine.isSoundLoaded("a.wav"));
    // A second load still reports success, because the sound is available, but it must not call
    // the engine's loadSound again.
    EXPECT_TRUE(loadSoundByName("a.wav"));
    EXPECT_EQ(engine.loaded.size(), 1u) << "a loaded sound is not loaded again";
}

TEST_F(SoundCallsTest, TheListenerStaysPutWhileSoundsArePaused)
{
    setListenerPosition(1, 2, 3);
    pauseAllSounds();
    setListenerPosition(9, 9, 9);
    // The position sent during the pause did not reach the engine, which keeps 1, 2, 3.
    EXPECT_EQ(engine.listener, (Vector3 { 1, 2, 3 }));
    resumeAllSounds();
    setListenerPosition(4, 5, 6);
    EXPECT_EQ(engine.listener, (Vector3 { 4, 5, 6 }));
}

TEST_F(SoundCallsTest, ThePauseCounterNestsAndNeverGoesBelowZero)
{
    pauseAllSounds();
    pauseAllSounds();
    EXPECT_EQ(engine.pauseCounter(), 2);
    resumeAllSounds();
    // Two pauses and one resume leave the count at 1, so sounds are still paused. restoreContext
    // then brings it to 0, and after one more resume and restoreContext it reads 0 again.
    EXPECT_TRUE(engine.soundsPaused());
    engine.restoreContext();
    EXPECT_EQ(engine.pauseCounter(), 0);
    resumeAllSounds();
    engine.restoreContext();
    EXPECT_EQ(engine.pauseCounter(), 0);
}

TEST(SoundSettingsTest, VolumesAreClampedAndBadDistancesIgnored)
{
    SoundSettings::resetForTests();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        float out;
    };
    // Infinities go to the nearer end of the range 0 to 1. NaN has no nearer end and becomes full
    // volume.
    for (const Case& c : { Case { 0.5f, 0.5f }, Case { -1.0f, 0.0f }, Case { 3.0f, 1.0f }, Case { nan, 1.0f },
             Case { inf, 1.0f }, Case { -inf, 0.0f } }) {
        SoundSettings::setSoundVolume(c.in);
        SoundSettings::setMusicVolume(c.in);
        EXPECT_EQ(SoundSettings::soundVolume(), c.out) << c.in;
        EXPECT_EQ(SoundSettings::musicVolume(), c.out) << c.in;
    }
    for (float bad : { 0.0f, -5.0f, nan, inf }) {
        SoundSettings::setDefaultReferenceDistance(bad);
        SoundSettings::setDefaultMaxDistance(bad);
        // A rejected distance leaves the old value in place. After the reset that is 120 for the
        // reference distance and 3000 for the maximum, so these numbers change together with the
        // defaults.
        EXPECT_EQ(SoundSettings::defaultReferenceDistance(), 120.0f) << bad;
        EXPECT_EQ(SoundSettings::defaultMaxDistance(), 3000.0f) << bad;
    }
    // This test has no fixture to clean up after it, so it resets the global settings itself.
    SoundSettings::resetForTests();
}

TEST(SoundHandleTest, TheNullHandleDoesNothingAndPlaysNothing)
{
    Sound none;
    none.pause();
    none.stop();
    none.setPosition(1, 2, 3);
    EXPECT_FALSE(none.isPlaying());
    EXPECT_FALSE(none.isValid());
}

} // namespace
