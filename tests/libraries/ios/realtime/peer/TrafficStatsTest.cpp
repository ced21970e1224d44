/*
 * Checks the sums, maxima and text output of the traffic counters, with no peer or socket
 * involved. Callers pass in byte counts and times, so each expected value follows from the numbers
 * in the test.
 */
#include "libraries/ios/realtime/peer/TrafficStats.h"

#include "libraries/ios/realtime/peer/TrafficStatsGameLevel.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"

#include <climits>

using namespace Nexus::Realtime;
using namespace Nexus::Realtime::Internal;
using namespace PeerTest;

namespace {

TEST(TrafficStats, TextSumsCommandBytesAndPackageHeaders)
{
    // The argument is the header size per package: 3 packages of 12 bytes add 36 to the 5 x 40 =
    // 200 command bytes, which gives the 236 below.
    TrafficStatsCounter incoming(12);
    for (int i = 0; i < 3; ++i)
        incoming.countPackage();
    for (int i = 0; i < 5; ++i)
        incoming.countReliableCommand(40);
    incoming.addCommandsInPackets(5);
    EXPECT_EQ(wide(incoming.toString()),
        L"TotalPacketBytes: 236 TotalCommandBytes: 200 TotalPacketCount: 3 TotalCommandsInPackets: 5");
}

TEST(TrafficStats, CountersWrapInsteadOfOverflowing)
{
    TrafficStatsCounter counter(12);
    counter.countReliableCommand(INT_MAX);
    // Two past INT_MAX lands on INT_MIN + 1. A plain signed addition would be undefined behaviour
    // here.
    counter.countReliableCommand(2);
    EXPECT_EQ(counter.getReliableCommandBytes(), INT_MIN + 1);
    TrafficStatsGameLevelCounter game;
    game.countOperation(INT_MAX);
    game.countOperation(1);
    EXPECT_EQ(game.getOperationByteCount(), INT_MIN);
}

TEST(TrafficStatsGameLevel, KeepsTheLongestCallbackWithItsFirstCode)
{
    TrafficStatsGameLevelCounter game;
    game.timeForResponseCallback(4, 30);
    game.timeForResponseCallback(5, 12);
    // Ties with the 30 recorded for code 4. Only a longer time replaces the record, so code 4
    // stays.
    game.timeForResponseCallback(6, 30);
    EXPECT_EQ(game.getLongestOpResponseCallback(), 30);
    EXPECT_EQ(game.getLongestOpResponseCallbackOpCode(), 4);
}

TEST(TrafficStatsGameLevel, TheFirstCallAfterAResetRecordsNoGap)
{
    TrafficStatsGameLevelCounter game;
    game.dispatchIncomingCommandsCalled(1000);
    game.dispatchIncomingCommandsCalled(1050);
    EXPECT_EQ(game.getLongestDeltaBetweenDispatching(), 50);
    // The reset also forgets when the last call came; otherwise the next one would record a gap of
    // 9000 - 1050 = 7950. The number of calls is kept, hence 3 below.
    game.resetMaximumCounters();
    game.dispatchIncomingCommandsCalled(9000);
    EXPECT_EQ(game.getLongestDeltaBetweenDispatching(), 0);
    EXPECT_EQ(game.getDispatchIncomingCommandsCalls(), 3);
    game.sendOutgoingCommandsCalled(5);
    game.sendOutgoingCommandsCalled(25);
    game.timeForEventCallback(9, 3);
    // Send shows 25 - 5 = 20 ms; Dispatch is 0 since the reset, and OnResp shows 0=0ms because no
    // response callback was timed.
    EXPECT_EQ(wide(game.toStringVitalStats()),
        L"Longest delta between Send: 20ms Dispatch: 0ms. Longest callback OnEv: 9=3ms OnResp: 0=0ms. Calls of Send: 2 "
        L"Dispatch: 3.");
}

} // namespace
