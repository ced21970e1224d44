// Two krellmark programs with their own data folders and one rendezvous port find each other
// through the GameKit stand-in and reach a match whose players are connected.
#include "GameCenterRun.h"

#include <gtest/gtest.h>

namespace {

// Late enough that the local player's log-in (at the end of the resource loading) has long
// been answered.
constexpr const char* matchmakingScript = "frame 300 net matchmake 2 2 5\n";

} // namespace

TEST(KrellmarkGameCenterTest, TwoProgramsMeetThroughTheRendezvousAndConnectTheirMatch)
{
    GameCenterRun run;
    ASSERT_TRUE(run.start(matchmakingScript).started());
    ASSERT_TRUE(run.start(matchmakingScript).started());
    ASSERT_TRUE(run.waitForEveryLog("HostGameKit::handleMatched - match 1 found with 1 other players")) << run.report();
    ASSERT_TRUE(run.waitForEveryLog("is connected (0 still expected)")) << run.report();
    // Each is another player, and exactly one of them served the rendezvous.
    const std::string first = run.log(0);
    const std::string second = run.log(1);
    EXPECT_NE(first.find("Successfully authenticated local player"), std::string::npos);
    const std::string serving = "serving the rendezvous";
    EXPECT_NE(first.find(serving) == std::string::npos, second.find(serving) == std::string::npos);
    EXPECT_TRUE(run.stopAll()) << run.report();
}
