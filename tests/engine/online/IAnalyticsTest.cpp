/*
 * Checks that the written-out overload of logEventWithParameters packs loose keys and values into
 * the array of pairs handed to the virtual method, and that setInstance swaps the shared instance
 * and returns to the base one on nullptr.
 */
#include "engine/online/IAnalytics.h"

#include <gtest/gtest.h>

namespace {

class RecordingAnalytics : public IAnalytics {
public:
    using IAnalytics::logEventWithParameters;
    // This override hides the base overloads of the same name, so the using line is needed for the
    // written-out calls to compile.
    void logEventWithParameters(std::string_view name, const Parameters& parameters) override
    {
        lastName = std::string(name);
        last = parameters;
    }
    std::string lastName;
    Parameters last;
};

TEST(IAnalyticsTest, TheWrittenOutFormFillsTheSixPairsInOrderWithEmptyOnesAfter)
{
    RecordingAnalytics analytics;
    analytics.logEventWithParameters("Launched From Local Notification", "Key", "daily");
    EXPECT_EQ(analytics.lastName, "Launched From Local Notification");
    EXPECT_EQ(analytics.last[0].first, "Key");
    EXPECT_EQ(analytics.last[0].second, "daily");
    for (std::size_t i = 1; i < IAnalytics::maxParameters; ++i)
        EXPECT_TRUE(analytics.last[i].first.empty()) << i;
    analytics.logEventWithParameters("e", "a", "1", "b", "2", "c", "3", "d", "4", "e", "5", "f", "6");
    EXPECT_EQ(analytics.last[5].first, "f");
    EXPECT_EQ(analytics.last[5].second, "6");
}

TEST(IAnalyticsTest, TheBaseInstanceIsInstalledUntilThePlatformSetsItsOwn)
{
    RecordingAnalytics analytics;
    IAnalytics& base = IAnalytics::instance();
    IAnalytics::setInstance(&analytics);
    EXPECT_EQ(&IAnalytics::instance(), &analytics);
    // The recorder lives on this test's stack, so it must be uninstalled before the test returns.
    IAnalytics::setInstance(nullptr);
    EXPECT_EQ(&IAnalytics::instance(), &base);
}

} // namespace
