// The pause registry: registration order, the flag, pausable behaviours only, behaviours made
// while paused, and a networked match, which never stands still.
#include "game/data/GameBehavior.h"

#include "GameDataTestSupport.h"

#include "engine/online/IGameNetwork.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A network whose match is under way.
class MatchUnderWay : public IGameNetwork {
public:
    bool isMatchActive() const override { return true; }
};

class PauseRegistryTest : public GameDataTest {
protected:
    // The installed network and the paused flag live outside the fixture, so without these two
    // resets a test that ends while paused would hand both to the next one.
    void TearDown() override
    {
        resetGameNetwork();
        resetGamePausedForTests();
        GameDataTest::TearDown();
    }
};

} // namespace

TEST_F(PauseRegistryTest, BehavioursRegisterInTheOrderTheyAreMade)
{
    GameBehaviorObject first;
    GameBehaviorObject second;
    EXPECT_EQ(&pausableRegistry(), &behaviourCollection());
    EXPECT_LT(pausableRegistry().indexOf(&first), pausableRegistry().indexOf(&second));
    // A missing first behaviour with a negative index would still pass the comparison above. With
    // first at 0 or more, second must be at 1 or more, so both are registered.
    EXPECT_GE(pausableRegistry().indexOf(&first), 0);
}

TEST_F(PauseRegistryTest, PausingTwicePausesOnceAndAResumeWithoutAPauseDoesNothing)
{
    GameBehaviorObject pausable;
    pausable.setPausable();
    resumePausables();
    EXPECT_FALSE(pausablesPaused());
    EXPECT_FALSE(pausable.isPaused());
    pausePausables();
    // Pauses do not nest: after two of them the single resume below is enough to set everything
    // running again.
    pausePausables();
    EXPECT_TRUE(pausablesPaused());
    EXPECT_TRUE(isGamePaused());
    EXPECT_TRUE(pausable.isPaused());
    resumePausables();
    EXPECT_FALSE(pausablesPaused());
    EXPECT_FALSE(pausable.isPaused());
}

TEST_F(PauseRegistryTest, ABehaviourMadeWhilePausedIsRegisteredButKeepsRunning)
{
    pausePausables();
    GameBehaviorObject late;
    late.setPausable();
    EXPECT_GE(pausableRegistry().indexOf(&late), 0);
    EXPECT_FALSE(late.isPaused());
    // The resume also meets a behaviour that the pause never touched, and must leave it running.
    resumePausables();
    EXPECT_FALSE(late.isPaused());
}

TEST_F(PauseRegistryTest, ANetworkedMatchSetsTheFlagButPausesNoBehaviour)
{
    GameBehaviorObject weapon;
    weapon.setPausable();
    // The match has to be active before the pause, because that is when it is decided whether
    // behaviours stop.
    setGameNetwork(std::make_unique<MatchUnderWay>());
    pausePausables();
    EXPECT_TRUE(pausablesPaused());
    EXPECT_FALSE(weapon.isPaused());
    resumePausables();
    EXPECT_FALSE(pausablesPaused());
    EXPECT_FALSE(weapon.isPaused());
}
