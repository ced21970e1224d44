/*
 * Checks that a region ping gives one result per requested attempt, whether the server answers,
 * its name fails to resolve or the peer is already gone. Through a peer, pingServer starts the
 * work and servicing the peer passes the results to the listener. RegionPing::run does the same
 * work directly and fills a shared PingResults, which is read under resultsMutex.
 */
#include "libraries/ios/realtime/peer/RegionPing.h"

#include "libraries/ios/realtime/peer/RealtimePeer.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"
#include "tools/realtime_service/LoopbackService.h"

using namespace Nexus::Realtime;
using namespace PeerTest;

namespace {

class RegionPingTest : public ::testing::TestWithParam<nByte> {
protected:
    void SetUp() override
    {
        service = std::make_unique<LoopbackRealtime::LoopbackService>(options);
        ASSERT_TRUE(service->start());
    }
    LoopbackRealtime::ServiceOptions options;
    std::unique_ptr<LoopbackRealtime::LoopbackService> service;
    RecordingPeerListener listener;
};

TEST_P(RegionPingTest, AnUnresolvableNameGivesTimeoutsForEveryPing)
{
    RealtimePeer peer(listener, GetParam());
    // The top-level domain .invalid is reserved and does not resolve. The call still returns true;
    // the failure shows only as three results that equal the time-out exactly.
    ASSERT_TRUE(peer.pingServer(jstring("no-such-region.invalid"), 3));
    ASSERT_TRUE(serviceUntil(
        peer, [&] { return listener.pings.size() == 3; }));
    for (const auto& ping : listener.pings) {
        EXPECT_EQ(ping.first, L"no-such-region.invalid");
        EXPECT_EQ(ping.second, static_cast<unsigned>(Internal::RegionPing::PING_TIMEOUT_MS));
    }
}

TEST_P(RegionPingTest, TwoEndpointsPingedThreeTimesGiveSixResults)
{
    RealtimePeer peer(listener, GetParam());
    // Two ports of one service stand for two regions. Results carry the address text as it was
    // passed in, which is what tells them apart.
    const std::string first = "127.0.0.1:" + std::to_string(service->nameServerPort());
    const std::string second = "127.0.0.1:" + std::to_string(service->gameServerPort());
    ASSERT_TRUE(peer.pingServer(jstring(first), 3));
    ASSERT_TRUE(peer.pingServer(jstring(second), 3));
    ASSERT_TRUE(serviceUntil(
        peer, [&] { return listener.pings.size() == 6; }));
    int firstCount = 0;
    for (const auto& ping : listener.pings) {
        // The comparison adds 0 or 1. Widening character by character is enough because the
        // address is plain ASCII. Three matches out of six leave three for the second endpoint.
        firstCount += ping.first == std::wstring(first.begin(), first.end());
        EXPECT_LT(ping.second, static_cast<unsigned>(Internal::RegionPing::PING_TIMEOUT_MS));
    }
    EXPECT_EQ(firstCount, 3);
}

TEST_P(RegionPingTest, APeerDestroyedWhilePingsRunIsNeverTouched)
{
    auto results = std::make_shared<Internal::PingResults>();
    {
        // The inner block destroys the peer right after it started five pings, without servicing
        // it once.
        RealtimePeer peer(listener, GetParam());
        ASSERT_TRUE(peer.pingServer(jstring(service->nameServerAddress()), 5));
    }
    // The thread of a peer that is gone still finishes on its own results; a direct run of the
    // same work shows the results arrive without any peer.
    Internal::RegionPing::run(GetParam(), jstring(service->nameServerAddress()), 2, results);
    // Pings started by the destroyed peer may still be running on their own thread, so the lock is
    // taken even though run() has returned.
    std::lock_guard<std::mutex> lock(Internal::RegionPing::resultsMutex());
    EXPECT_EQ(results->results.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Transports, RegionPingTest,
    ::testing::Values(ConnectionProtocol::UDP, ConnectionProtocol::TCP),
    [](const auto& info) { return info.param == ConnectionProtocol::UDP ? std::string("Udp") : std::string("Tcp"); });

TEST(RegionPing, ADelayedServerGivesTheDelay)
{
    LoopbackRealtime::ServiceOptions options;
    // Has to be set before the service is built from the options.
    options.faults.delayMs = 50;
    LoopbackRealtime::LoopbackService service(options);
    ASSERT_TRUE(service.start());
    auto results = std::make_shared<Internal::PingResults>();
    // Both results are in place when run() returns, so nothing has to be serviced here.
    Internal::RegionPing::run(ConnectionProtocol::UDP, jstring(service.nameServerAddress()), 2, results);
    std::lock_guard<std::mutex> lock(Internal::RegionPing::resultsMutex());
    ASSERT_EQ(results->results.size(), 2u);
    // The service holds each reply for 50 ms counted on its own millisecond clock from the
    // millisecond the ping arrived in, so the ping can read one millisecond less; a loaded
    // machine only makes it longer.
    constexpr int heldAtLeastMs = 50 - 1;
    for (const auto& result : results->results) {
        EXPECT_GE(result.pingMs, heldAtLeastMs);
        EXPECT_LE(result.pingMs, Internal::RegionPing::PING_TIMEOUT_MS);
    }
}

} // namespace
