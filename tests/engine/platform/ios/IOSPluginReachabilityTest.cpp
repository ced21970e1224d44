/*
 * Checks how the host's network flags become a status and how the service keeps that status
 * current. The first question reads the flags and starts monitoring; later ones are answered from
 * the last notice until a new one is announced. The host object is shared by the whole process, so
 * the fixture resets it before and after each test. A status of 0 is unreachable, 1 a local
 * network and 2 cellular.
 */
#include "engine/platform/ios/IOSPluginReachability.h"

#include "engine/platform/host/HostReachability.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Host = HostReachability;

class IOSPluginReachabilityTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        Host::resetForTests();
    }
    void TearDown() override
    {
        IReachability::resetInstance();
        Host::resetForTests();
        resetPlatformForTests();
    }
};

TEST_F(IOSPluginReachabilityTest, FlagsGiveTheirStatus)
{
    struct Case {
        const char* what;
        std::uint32_t flags;
        int status;
    };
    // REACHABLE is needed before anything else counts, so IS_WWAN alone gives 0.
    // CONNECTION_REQUIRED then blocks the host unless the connection can come up by itself: on
    // traffic, or on demand with no intervention needed. That is why the last two rows differ by
    // one flag and give 0 and 1.
    const Case cases[] = {
        { "nothing", 0, 0 },
        { "reachable", Host::REACHABLE, 1 },
        { "cellular", Host::REACHABLE | Host::IS_WWAN, 2 },
        { "cellular without the reachable flag", Host::IS_WWAN, 0 },
        { "connection required alone", Host::REACHABLE | Host::CONNECTION_REQUIRED, 0 },
        { "connection on traffic", Host::REACHABLE | Host::CONNECTION_REQUIRED | Host::CONNECTION_ON_TRAFFIC, 1 },
        { "on demand needing intervention",
            Host::REACHABLE | Host::CONNECTION_REQUIRED | Host::CONNECTION_ON_DEMAND | Host::INTERVENTION_REQUIRED, 0 },
        { "on demand", Host::REACHABLE | Host::CONNECTION_REQUIRED | Host::CONNECTION_ON_DEMAND, 1 },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(IOSPluginReachability::statusOfFlags(entry.flags), entry.status) << entry.what;
}

TEST_F(IOSPluginReachabilityTest, TheHostIsReachableThroughALocalNetworkByDefault)
{
    IOSPluginReachability reachability;
    EXPECT_TRUE(reachability.isReachable());
    EXPECT_TRUE(reachability.isReachableViaWiFi());
}

TEST_F(IOSPluginReachabilityTest, CellularIsReachableButNotLocal)
{
    // Set before the service is asked, because the first question takes the reading.
    Host::instance().setFlags(Host::REACHABLE | Host::IS_WWAN);
    IOSPluginReachability reachability;
    EXPECT_TRUE(reachability.isReachable());
    EXPECT_FALSE(reachability.isReachableViaWiFi());
}

TEST_F(IOSPluginReachabilityTest, TheFirstQuestionStartsMonitoringAndLaterOnesReadTheNotices)
{
    IOSPluginReachability reachability;
    EXPECT_TRUE(reachability.isReachable());
    EXPECT_EQ(Host::instance().monitoringStarts(), 1);
    // This changes what a fresh reading would return but sends no notice, so the service keeps its
    // earlier answer. The announce call below is what reaches it.
    Host::instance().setFlags(0);
    EXPECT_TRUE(reachability.isReachable()) << "no new reading without a notice";
    Host::instance().announce(0);
    EXPECT_FALSE(reachability.isReachable());
    EXPECT_EQ(Host::instance().monitoringStarts(), 1);
}

TEST_F(IOSPluginReachabilityTest, UnreadableFlagsOrAFailedStartAreRetriedAtTheNextQuestion)
{
    // With no flags to read and a refusal switched on, the question is answered with false and
    // monitoring stays off.
    Host::instance().setFlags(std::nullopt);
    Host::instance().setRefusals(false, true);
    IOSPluginReachability reachability;
    EXPECT_FALSE(reachability.isReachable());
    EXPECT_FALSE(reachability.monitoring);
    Host::instance().setFlags(Host::REACHABLE);
    Host::instance().setRefusals(false, false);
    // The earlier failure is not remembered: the same object tries again and gets both a reading
    // and running monitoring.
    EXPECT_TRUE(reachability.isReachable());
    EXPECT_TRUE(reachability.monitoring);
}

TEST_F(IOSPluginReachabilityTest, BootStepOneInstallsThePlatformServiceAndTheTeardownRemovesIt)
{
    GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
    // The cast tells the platform service from the default one, which instance() also returns as
    // an IReachability.
    EXPECT_NE(dynamic_cast<IOSPluginReachability*>(IReachability::instance()), nullptr);
    GlobalEvents::dispatch(GlobalEvent::pluginsTeardown);
    EXPECT_EQ(IReachability::instance(), &IReachability::getDefault());
    // The default service answers false although the host's flags after a reset describe a
    // reachable network, as the default test above shows.
    EXPECT_FALSE(IReachability::instance()->isReachable());
}

} // namespace
