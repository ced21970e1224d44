#include "libraries/ios/realtime/common/EGTime.h"

#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

using namespace Nexus::Common;
using namespace RealtimeTest;

TEST(EGTime, ComparesAcrossTheWrapOfTheMillisecondCount)
{
    EXPECT_TRUE(EGTime(5) < EGTime(10));
    EXPECT_FALSE(EGTime(10) < EGTime(5));
    EXPECT_FALSE(EGTime(10) < EGTime(10));
    EXPECT_TRUE(EGTime(-6) < EGTime(4));
    EXPECT_TRUE(EGTime(10) < EGTime(10 + 86399999 + 1));
    EXPECT_FALSE(EGTime(10 + 86399999) < EGTime(10));
}

TEST(EGTime, SubtractsWithWrapAndPrintsTheCount)
{
    EGTime time(std::numeric_limits<int>::min());
    time -= EGTime(1);
    EXPECT_EQ(time.getTime(), std::numeric_limits<int>::max());
    EXPECT_EQ((EGTime(4) - EGTime(-6)).getTime(), 10);
    EXPECT_EQ(text(EGTime(-12)), L"-12");
}

TEST(EGTime, ClockDoesNotRunBackwards)
{
    const EGTime first(getTimeMs());
    const EGTime second(getTimeMs());
    EXPECT_FALSE(second < first);
}
