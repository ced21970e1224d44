// The screen-recording interface: its defaults, and the slot that owns an installed plug-in.
#include "engine/platform/IGameReplay.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plug-in that counts its destruction.
class CountedReplay : public IGameReplay {
public:
    // The counter is held by reference, so the int must outlive the plug-in; the test that uses
    // this class empties the slot before its two counters go out of scope.
    explicit CountedReplay(int& destroyed) : destroyedCount(destroyed) { }
    ~CountedReplay() override { ++destroyedCount; }
    bool isAvailable() override { return true; }
    bool startRecording() override { return true; }
    int& destroyedCount;
};

class GameReplaySlotTest : public ::testing::Test {
protected:
    // The slot is shared between tests, so a plug-in left installed would show up as the current
    // one in the next test.
    void TearDown() override { resetGameReplay(); }
};

} // namespace

TEST_F(GameReplaySlotTest, BeforeAnyPlugInNothingIsAvailableAndNothingStarts)
{
    IGameReplay& replay = currentGameReplay();
    EXPECT_EQ(&replay, &getDefaultGameReplay());
    EXPECT_FALSE(replay.isAvailable());
    EXPECT_FALSE(replay.startRecording());
    EXPECT_FALSE(replay.requestStop());
    // Neither stop call returns anything to check; they run with no recording begun, and
    // isRecording must still answer false afterwards.
    replay.stopAndPreview();
    replay.stopAndDiscard();
    EXPECT_FALSE(replay.isRecording());
}

TEST_F(GameReplaySlotTest, InstallingASecondPlugInDestroysTheFirstAndResettingLeavesTheDefault)
{
    int firstDestroyed = 0;
    int secondDestroyed = 0;
    setGameReplay(std::make_unique<CountedReplay>(firstDestroyed));
    EXPECT_TRUE(currentGameReplay().isAvailable());
    EXPECT_TRUE(currentGameReplay().startRecording());
    setGameReplay(std::make_unique<CountedReplay>(secondDestroyed));
    // Read straight after the second install, so the slot itself must destroy the old plug-in at
    // that moment, and exactly once.
    EXPECT_EQ(firstDestroyed, 1);
    EXPECT_EQ(secondDestroyed, 0);
    resetGameReplay();
    EXPECT_EQ(secondDestroyed, 1);
    EXPECT_EQ(&currentGameReplay(), &getDefaultGameReplay());
    // Resetting an already empty slot is allowed, and installing null below has the same effect as
    // a reset.
    resetGameReplay();
    EXPECT_FALSE(currentGameReplay().isAvailable());
    setGameReplay(nullptr);
    EXPECT_EQ(&currentGameReplay(), &getDefaultGameReplay());
}
