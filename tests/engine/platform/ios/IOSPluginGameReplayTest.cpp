/*
 * Walks the replay plugin through recording, stopping, previewing and discarding against a
 * simulated screen recorder. Requests are only noted when made; a main-thread tick acts on them,
 * the recorder answers, and the plugin's frame call moves the sequence on. The tests therefore
 * advance in steps and check flags, notices and the sound engine's pause counter between them.
 * Time comes from a clock in the fixture, so time limits are tested without waiting.
 */
#include "engine/platform/ios/IOSPluginGameReplay.h"

#include "engine/core/ISoundEngine.h"
#include "engine/platform/host/HostScreenRecorder.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Listener : public ReferenceObject {
public:
    void heard(Event* event) { types.push_back(event->type); }
    std::vector<int> types;
};

class IOSPluginGameReplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        HostScreenRecorder::resetForTests();
        auto owned = std::make_unique<IOSPluginGameReplay>();
        replay = owned.get();
        // The plugin reads the fixture's clock through this callback, so it has to be dropped
        // before the fixture is destroyed; TearDown resets the instance for that.
        replay->setClock([this] { return clock; });
        IGameReplay::setInstance(std::move(owned));
        replay->addAnyEventListener(Functor(&listener, &Listener::heard));
    }
    void TearDown() override
    {
        // Answers still under way are let in while the plugin exists, before resetInstance removes
        // it.
        recorder().waitForAnswers();
        IGameReplay::resetInstance();
        HostScreenRecorder::resetForTests();
        // A test may end with the preview still open and sounds paused. The sound engine is
        // shared, so the counter is brought back to zero for the next test.
        while (ISoundEngine::instance().pauseCounter() > 0)
            ISoundEngine::instance().resumeAllSounds();
        resetPlatformForTests();
    }

    static HostScreenRecorder& recorder() { return HostScreenRecorder::sharedRecorder(); }
    // A main-thread tick, the recorder's answers, and a game frame.
    void step()
    {
        GlobalEvents::dispatch(GlobalEvent::mainThreadTick);
        recorder().waitForAnswers();
        replay->onFrame();
    }

    double clock = 0.0;
    IOSPluginGameReplay* replay = nullptr;
    Listener listener;
};

TEST_F(IOSPluginGameReplayTest, TheDefaultAnswersFalseAndIgnoresRequests)
{
    IGameReplay& base = IGameReplay::getDefault();
    EXPECT_FALSE(base.isAvailable());
    EXPECT_FALSE(base.requestStop());
    EXPECT_FALSE(base.requestPreview());
}

TEST_F(IOSPluginGameReplayTest, APreviewWithoutRecordingOrPreviewIsRefused)
{
    EXPECT_FALSE(replay->requestPreview());
    // A refused request must leave no flag behind, or a preview would open later on its own.
    EXPECT_FALSE(replay->previewRequested);
}

TEST_F(IOSPluginGameReplayTest, RecordStopPreviewCloseAndDiscard)
{
    EXPECT_TRUE(replay->isMicrophoneEnabled()) << "the set-up turns the microphone on";
    replay->requestStart();
    step();
    EXPECT_TRUE(replay->isRecording());
    replay->requestStopAndPreview();
    // This step completes the stop and makes the preview available; presenting it takes the
    // following step.
    step();
    EXPECT_FALSE(replay->isRecording());
    EXPECT_FALSE(replay->stopping);
    EXPECT_TRUE(replay->hasPreview());
    step();
    EXPECT_EQ(listener.types, (std::vector<int> { GameReplayEvent::previewPresented }));
    EXPECT_EQ(ISoundEngine::instance().pauseCounter(), 1);
    // Closing the preview resumes the sounds at once. The discard follows without a separate
    // request, and its notice is there after the next step.
    replay->previewControllerDidFinish();
    EXPECT_EQ(ISoundEngine::instance().pauseCounter(), 0);
    step();
    EXPECT_EQ(listener.types,
        (std::vector<int> {
            GameReplayEvent::previewPresented, GameReplayEvent::previewClosed, GameReplayEvent::recordingDiscarded }));
}

TEST_F(IOSPluginGameReplayTest, AStopNeverAnsweredEndsAfterFiveSecondsAndTheDiscardProceeds)
{
    replay->requestStart();
    step();
    // The recorder now swallows the stop request, which leaves the time limit as the only way out
    // of the stopping state.
    recorder().setAnswersStop(false);
    replay->requestDiscard();
    step();
    EXPECT_TRUE(replay->stopping);
    clock += 4.9;
    step();
    EXPECT_TRUE(replay->stopping);
    EXPECT_TRUE(listener.types.empty());
    // The clock started at 0, so this brings it from 4.9 to 5.0. The limit is inclusive: at
    // exactly five seconds the stop is given up and the waiting discard goes ahead.
    clock += 0.1;
    step();
    EXPECT_FALSE(replay->stopping);
    EXPECT_EQ(listener.types, (std::vector<int> { GameReplayEvent::recordingDiscarded }));
}

TEST_F(IOSPluginGameReplayTest, WithTheRecorderUnavailableRequestsWait)
{
    recorder().setAvailable(false);
    replay->requestStart();
    step();
    // The request survives the step, so it needs no repeat once the recorder is available again.
    EXPECT_TRUE(replay->startRequested);
    EXPECT_FALSE(replay->isRecording());
    recorder().setAvailable(true);
    step();
    EXPECT_TRUE(replay->isRecording());
}

} // namespace
