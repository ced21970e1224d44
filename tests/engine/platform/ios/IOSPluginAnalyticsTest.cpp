/*
 * Checks that the analytics plug-in takes the place of the base instance at the boot event, writes
 * its events to the log, and is gone after the application-gone event. The fixture dispatches the
 * two events around each test, after emptying the log.
 */
#include "engine/platform/ios/IOSPluginAnalytics.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

class IOSPluginAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalEvents::resetForTests();
        Log::resetForTests();
        Log::setLogToFile(false);
        GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
    }
    void TearDown() override
    {
        GlobalEvents::dispatch(GlobalEvent::applicationGone);
        GlobalEvents::resetForTests();
        Log::resetForTests();
    }
};

TEST_F(IOSPluginAnalyticsTest, EachEventWritesOneLineAndPairsWithEmptyKeysAreLeftOut)
{
    ASSERT_EQ(&IAnalytics::instance(), IOSPluginAnalytics::installed());
    IAnalytics::instance().logEvent("Controller Connected");
    // The middle pair has an empty key, so its value and its separator both vanish, and
    // \"Second=2\" follows \"Key=daily\" directly.
    IAnalytics::instance().logEventWithParameters(
        "Launched From Local Notification", "Key", "daily", "", "dropped", "Second", "2");
    std::string log = Log::text();
    EXPECT_NE(log.find("IOSPluginAnalytics::logEvent - Controller Connected"), std::string::npos) << log;
    const std::string line = "IOSPluginAnalytics::logEventWithParameters - Launched From Local Notification Key=daily, "
                             "Second=2";
    // The sizes are unsigned, so a shorter log would make the subtraction below wrap around.
    ASSERT_GE(log.size(), line.size());
    EXPECT_EQ(log.substr(log.size() - line.size()), line) << "the last entry";
    EXPECT_EQ(log.find("dropped"), std::string::npos);
}

TEST_F(IOSPluginAnalyticsTest, TheBaseInstanceReturnsWhenTheApplicationIsGone)
{
    // TearDown dispatches this event a second time, with no plug-in installed any more.
    GlobalEvents::dispatch(GlobalEvent::applicationGone);
    EXPECT_EQ(IOSPluginAnalytics::installed(), nullptr);
    IAnalytics::instance().logEvent("Controller Connected");
    EXPECT_EQ(Log::text().find("Controller Connected"), std::string::npos);
}

} // namespace
