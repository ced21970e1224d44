/*
 * Checks the neutral answers of the default cloud, the swapping of the current cloud, and the text
 * made from a cloud date. The current cloud is shared state, so the fixture resets it around each
 * test.
 */
#include "engine/platform/ICloud.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class ICloudTest : public testing::Test {
protected:
    void SetUp() override { ICloud::resetInstance(); }
    void TearDown() override { ICloud::resetInstance(); }
};

TEST_F(ICloudTest, TheDefaultAnswersNeutrally)
{
    ICloud* cloud = ICloud::instance();
    EXPECT_EQ(cloud, &ICloud::getDefault());
    EXPECT_FALSE(cloud->isSupported());
    EXPECT_FALSE(cloud->isAvailable());
    EXPECT_FALSE(cloud->requestUpload());
    EXPECT_FALSE(cloud->promptForTransfer());
    EXPECT_FALSE(cloud->eraseFileFromCloud("save.pm"));
    EXPECT_EQ(cloud->getHelpText(0), "");
    EXPECT_EQ(cloud->getServiceName(), "Cloud");
    EXPECT_EQ(cloud->getUploadInterval(), 0.0f);
    EXPECT_FALSE(cloud->enabled);
    EXPECT_TRUE(cloud->restartAfterDownload);
    cloud->setAutoUpload(true);
    EXPECT_TRUE(cloud->isAutoUpload());
    // The default is one shared object and not a copy made for this test, so the flag is put back
    // by hand.
    cloud->setAutoUpload(false);
}

TEST_F(ICloudTest, InstallingReplacesTheCurrentCloudUntilReset)
{
    auto owned = std::make_unique<ICloud>();
    // Ownership passes to ICloud in the next line; this pointer is then just an identity to
    // compare, and must not be used after the reset.
    ICloud* installed = owned.get();
    ICloud::setInstance(std::move(owned));
    EXPECT_EQ(ICloud::instance(), installed);
    ICloud::resetInstance();
    EXPECT_EQ(ICloud::instance(), &ICloud::getDefault());
}

// Worked through: 31 days after 1 January is 1 February and 14 more make the 15th, while 13 hours
// and 300 seconds give 13:05.
TEST_F(ICloudTest, DatesAreFormattedInLocalTimeFromTheReferenceDate)
{
    const char* previous = std::getenv("TZ");
    // The text is copied because the setenv call that follows may invalidate the pointer getenv
    // returned.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Zero counts as no date and does not become 1 January 2001.
    EXPECT_EQ(formatCloudDate(0.0), "");
    // 1 January 2001 00:00 plus 45 days, 13 hours and 5 minutes.
    EXPECT_EQ(formatCloudDate(45.0 * 86400.0 + 13.0 * 3600.0 + 300.0), "02/15 at 13:05");
    // This is far beyond what a calendar conversion can represent, and must give empty text.
    EXPECT_EQ(formatCloudDate(1e300), "");
    if (previous != nullptr)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
