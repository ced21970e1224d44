#include "engine/sound/OpenAlSoundEngine.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/SoundCalls.h"
#include "engine/core/SoundSettings.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"
#include "tests/engine/sound/SoundTestAssets.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A started engine over a resource folder with a few generated sounds, a damaged file and
// the WAV file behind a ".caf" name.
class OpenAlSoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalEvents::resetForTests();
        SoundSettings::resetForTests();
        ISoundEngine::resetForTests();
        Log::resetForTests();
        Log::setLogToFile(false);
        for (const char* name : { "beep.wav", "ping.wav", "attack_ranged_laser_loop.wav", "main_menu.caf" })
            writeGeneratedSound(folder, name);
        folder.write("damaged.wav", "RIFF\x10\0\0\0WAVEdata\xff\xff\xff\x7f");
        setBundlePath(folder.path());
        ASSERT_TRUE(engine.start());
        ISoundEngine::setInstance(&engine);
    }
    void TearDown() override
    {
        ISoundEngine::setInstance(nullptr);
        engine.shutdown();
        resetFileSystemForTests();
        SoundSettings::resetForTests();
        ISoundEngine::resetForTests();
        GlobalEvents::resetForTests();
        Log::resetForTests();
    }

    TempFolder folder;
    OpenAlSoundEngine engine;
};

TEST_F(OpenAlSoundEngineTest, PlayCallsFollowTheSwitchesAndTheFiles)
{
    struct Case {
        const char* name;
        bool effectsOn;
        bool plays;
    };
    const Case cases[] = {
        { "beep.wav", true, true },
        { "beep.wav", false, false },
        { "", true, false },
        { "missing.wav", true, false },
        { "damaged.wav", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundSettings::setSoundEffectsEnabled(c.effectsOn);
        Sound sound = playSoundAtLooping(c.name, true, 10, 0, 0);
        EXPECT_EQ(sound.isNull(), !c.plays);
        EXPECT_EQ(sound.isPlaying(), c.plays);
        EXPECT_EQ(isSoundPlaying(c.name), c.plays);
        sound.stop();
        EXPECT_FALSE(isSoundPlaying(c.name));
    }
}

TEST_F(OpenAlSoundEngineTest, AMissingOrDamagedFileIsLoggedOnceAndPlaysNothing)
{
    for (int i = 0; i < 3; ++i) {
        playSound("damaged.wav");
        playSound("missing.wav");
    }
    std::string log = Log::text();
    EXPECT_EQ(countOf(log, "OpenAlSoundEngine::loadSound - The sound damaged.wav is damaged"), 1) << log;
    EXPECT_EQ(countOf(log, "OpenAlSoundEngine::loadSound - The sound missing.wav is missing"), 1) << log;
    EXPECT_EQ(engine.instanceCount(), 0);
}

TEST_F(OpenAlSoundEngineTest, ACafNameIsServedByTheWavFileOfTheSameBaseName)
{
    EXPECT_EQ(OpenAlSoundEngine::fileNameFor("main_menu.caf"), "main_menu.wav");
    EXPECT_FALSE(playMusicTrack("main_menu.caf", true, 0, 0, 0, 100000.0f, 0.8f).isNull());
    EXPECT_TRUE(isSoundPlaying("main_menu.caf"));
}

TEST_F(OpenAlSoundEngineTest, AStaleHandleReachesNothingAfterItsInstanceWasReclaimed)
{
    Sound first = playSoundLooping("beep.wav", true);
    ASSERT_TRUE(first.isValid());
    first.stop();
    EXPECT_FALSE(first.isValid());
    Sound second = playSoundLooping("ping.wav", true);
    ASSERT_TRUE(second.isPlaying());
    EXPECT_NE(first, second);
    first.stop();
    first.pause();
    first.setPosition(1, 2, 3);
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying()) << "calls through the stale handle must not reach the new instance";
}

TEST_F(OpenAlSoundEngineTest, ARetainedInstanceStaysValidUntilReleased)
{
    Sound held = playSoundAtLooping("attack_ranged_laser_loop.wav", true, 0, 0, 0);
    retainSoundInstance(held);
    held.stop();
    engine.update(1.0f);
    engine.cleanUpSoundGroups(ISoundEngine::allGroups, true, false);
    EXPECT_TRUE(held.isValid());
    EXPECT_FALSE(held.isPlaying());
    releaseSoundInstance(held);
    engine.update(1.0f);
    EXPECT_FALSE(held.isValid());
}

TEST_F(OpenAlSoundEngineTest, CleaningUpEveryGroupStopsAndDropsEverySoundHeldOrNot)
{
    Sound held = playSoundLooping("beep.wav", true);
    retainSoundInstance(held);
    Sound free = playSoundLooping("ping.wav", true);
    cleanUpSoundGroups(ISoundEngine::allGroups, false, false);
    EXPECT_TRUE(held.isPlaying()) << "without the release flag a held instance stays";
    EXPECT_FALSE(free.isValid());
    Sound music = playMusicTrack("main_menu.caf", true, 0, 0, 0, 100000.0f, 1.0f);
    cleanUpSoundGroups(ISoundEngine::allGroups, false, true);
    EXPECT_FALSE(held.isValid());
    EXPECT_TRUE(music.isPlaying()) << "music belongs to no group";
    EXPECT_EQ(engine.instanceCount(), 1);
}

TEST_F(OpenAlSoundEngineTest, FadesAnswerFalseForASoundThatIsNotLoaded)
{
    EXPECT_FALSE(fadeOutSound("ping.wav", 1.0f));
    EXPECT_FALSE(fadeInSound("missing.wav", 1.0f));
    ASSERT_TRUE(loadSoundByName("ping.wav"));
    EXPECT_TRUE(fadeOutSound("ping.wav", 1.0f));
    EXPECT_TRUE(fadeInSound("ping.wav", 1.0f));
}

TEST_F(OpenAlSoundEngineTest, AFadeOutStopsEveryInstanceWhenItsTimeIsOver)
{
    Sound a = playSoundLooping("beep.wav", true);
    Sound b = playSoundLooping("beep.wav", true);
    Sound timed = playSoundLooping("ping.wav", true);
    ASSERT_TRUE(fadeOutSound("beep.wav", 1.0f));
    timed.fadeOut(0.5f);
    engine.update(0.4f);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(timed.isPlaying());
    engine.update(0.2f);
    EXPECT_FALSE(timed.isValid());
    EXPECT_TRUE(b.isPlaying());
    engine.update(0.5f);
    EXPECT_FALSE(a.isValid());
    EXPECT_FALSE(b.isValid());
}

TEST_F(OpenAlSoundEngineTest, PausingEverySoundNestsAndResumesOnlyWhatItPaused)
{
    Sound running = playSoundLooping("beep.wav", true);
    Sound ownPause = playSoundLooping("ping.wav", true);
    ownPause.pause();
    pauseAllSounds();
    pauseAllSounds();
    EXPECT_FALSE(running.isPlaying());
    resumeAllSounds();
    EXPECT_FALSE(running.isPlaying()) << "still paused once";
    resumeAllSounds();
    EXPECT_TRUE(running.isPlaying());
    EXPECT_FALSE(ownPause.isPlaying()) << "an instance paused on its own stays paused";
    ownPause.resume();
    EXPECT_TRUE(ownPause.isPlaying());
}

TEST_F(OpenAlSoundEngineTest, TheListenerStaysPutWhileSoundsArePaused)
{
    setListenerPosition(1, 2, 3);
    pauseAllSounds();
    setListenerPosition(7, 8, 9);
    EXPECT_EQ(engine.listenerPosition(), (Vector3 { 1, 2, 3 }));
    resumeAllSounds();
    setListenerPosition(std::numeric_limits<float>::quiet_NaN(), 5, 6);
    EXPECT_EQ(engine.listenerPosition(), (Vector3 { 0, 5, 6 }));
}

TEST_F(OpenAlSoundEngineTest, RestoringTheContextLowersThePauseCounterOnlyWhenNoneWasCurrent)
{
    pauseAllSounds();
    engine.restoreContext();
    EXPECT_EQ(engine.pauseCounter(), 1) << "the context was current";
    engine.suspendContext();
    EXPECT_EQ(engine.suspensionCount(), 1);
    engine.restoreContext();
    EXPECT_EQ(engine.pauseCounter(), 0);
    engine.suspendContext();
    engine.resumeContext();
    EXPECT_EQ(engine.suspensionCount(), 1);
    engine.resumeContext();
    EXPECT_EQ(engine.suspensionCount(), 1) << "resuming a current context changes nothing";
    EXPECT_FALSE(playSoundLooping("beep.wav", true).isNull());
}

TEST_F(OpenAlSoundEngineTest, APlayCallThatFindsNoFreeSourcePlaysNothing)
{
    for (int i = 0; i < engine.sourceCount(); ++i)
        ASSERT_FALSE(playSoundLooping("beep.wav", true).isNull()) << i;
    EXPECT_TRUE(playSoundLooping("beep.wav", true).isNull());
    stopSound("beep.wav");
    EXPECT_EQ(engine.instanceCount(), 0);
    EXPECT_FALSE(playSoundLooping("beep.wav", true).isNull());
}

// A battle keeps asking for sounds while every source plays: each name refused for want of
// a free source is logged once, however often it is refused again, then or later.
TEST_F(OpenAlSoundEngineTest, ASoundRefusedForWantOfAFreeSourceIsLoggedOnceForItsName)
{
    const std::string refused = "OpenAlSoundEngine::play - No free source for ";
    for (int i = 0; i < engine.sourceCount(); ++i)
        ASSERT_FALSE(playSoundLooping("beep.wav", true).isNull()) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(playSoundLooping("ping.wav", true).isNull()) << i;
    EXPECT_EQ(countOf(Log::text(), refused + "ping.wav"), 1) << Log::text();
    stopSound("beep.wav");
    ASSERT_FALSE(playSoundLooping("ping.wav", true).isNull());
    for (int i = 1; i < engine.sourceCount(); ++i)
        ASSERT_FALSE(playSoundLooping("beep.wav", true).isNull()) << i;
    EXPECT_TRUE(playSoundLooping("ping.wav", true).isNull());
    EXPECT_TRUE(playSoundLooping("beep.wav", true).isNull());
    EXPECT_EQ(countOf(Log::text(), refused + "ping.wav"), 1) << Log::text();
    EXPECT_EQ(countOf(Log::text(), refused + "beep.wav"), 1) << Log::text();
}

TEST_F(OpenAlSoundEngineTest, BadVolumesAndDistancesNeverReachOpenAl)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SoundPlayParameters parameters;
    parameters.loop = true;
    parameters.positional = true;
    parameters.position = { nan, std::numeric_limits<float>::infinity(), 0 };
    parameters.referenceDistance = -1;
    parameters.maxDistance = nan;
    parameters.volume = nan;
    Sound sound = playSoundEffect("beep.wav", parameters);
    EXPECT_TRUE(sound.isPlaying());
    SoundSettings::setSoundVolume(nan);
    refreshSoundVolumes();
    EXPECT_EQ(countOf(Log::text(), "OpenAL error"), 0) << Log::text();
}

TEST_F(OpenAlSoundEngineTest, QueuedPreloadsLoadOneAStep)
{
    queueSoundPreload("beep.wav");
    queueSoundPreload("ping.wav");
    engine.loadNextPreload();
    EXPECT_TRUE(engine.isSoundLoaded("beep.wav"));
    EXPECT_FALSE(engine.isSoundLoaded("ping.wav"));
    engine.loadNextPreload();
    EXPECT_TRUE(engine.isSoundLoaded("ping.wav"));
}

TEST(OpenAlSoundEngineLifeTest, TheGlobalEventsCreateStartReleaseAndRemoveTheEngine)
{
    GlobalEvents::resetForTests();
    GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
    ASSERT_NE(OpenAlSoundEngine::installed(), nullptr);
    EXPECT_EQ(&ISoundEngine::instance(), OpenAlSoundEngine::installed());
    GlobalEvents::dispatch(GlobalEvent::applicationCreated);
    EXPECT_TRUE(OpenAlSoundEngine::installed()->isRunning());
    GlobalEvents::dispatch(GlobalEvent::paused);
    EXPECT_EQ(ISoundEngine::instance().pauseCounter(), 1);
    GlobalEvents::dispatch(GlobalEvent::resumed);
    EXPECT_EQ(ISoundEngine::instance().pauseCounter(), 0);
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    EXPECT_FALSE(OpenAlSoundEngine::installed()->isRunning());
    GlobalEvents::dispatch(GlobalEvent::applicationGone);
    EXPECT_EQ(OpenAlSoundEngine::installed(), nullptr);
    EXPECT_EQ(dynamic_cast<OpenAlSoundEngine*>(&ISoundEngine::instance()), nullptr) << "the neutral default is back";
    GlobalEvents::resetForTests();
}

} // namespace
