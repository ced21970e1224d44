#include "engine/platform/ios/IOSPluginTwitter.h"

#include "engine/online/INetworking.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class IOSPluginTwitterTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        ITwitter::resetForTests();
        INetworking::instance().resetForTests();
    }
    void TearDown() override
    {
        INetworking::instance().resetForTests();
        ITwitter::resetForTests();
        resetPlatformForTests();
    }
};

TEST_F(IOSPluginTwitterTest, WithoutAComposerATweetGoesToTheWebIntentAndNothingWaits)
{
    std::vector<std::string> opened;
    IOSPluginTwitter twitter;
    ITwitter::setIntentHost("share.example");
    INetworking::instance().setAddressOpener([&opened](const std::string& address) { opened.push_back(address); });
    EXPECT_TRUE(twitter.tweet("Look", "shot.png", "https://k.example"));
    EXPECT_FALSE(twitter.hasPending());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://share.example/intent/tweet?text=Look%3A%20https%3A%2F%2Fk.example");
}

TEST_F(IOSPluginTwitterTest, BootStepOneInstallsThePlatformServiceAndTheTeardownRemovesIt)
{
    GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
    EXPECT_NE(dynamic_cast<IOSPluginTwitter*>(ITwitter::instance()), nullptr);
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    EXPECT_EQ(ITwitter::instance(), &ITwitter::getDefault());
}

} // namespace
