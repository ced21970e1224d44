/*
 * Covers the iOS networking plugin together with its sound loader, both installed by the boot
 * event and removed when the application ends. Requests go through the shared INetworking object,
 * and their outcome comes back as events: a failed web request at the first update phase, a
 * locally known redeem code straight away. Opened addresses end up in a simulated browser that the
 * tests can read. No host is configured, so nothing leaves the machine.
 */
#include "engine/platform/ios/IOSPluginNetworking.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/ISoundLoader.h"
#include "engine/online/INetworking.h"
#include "engine/platform/LocalRedeemCodes.h"
#include "engine/platform/ios/IOSPluginSoundLoader.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Collects event types in the order they arrive. The tests create it on the stack while the
// networking object outlives them, so they remove its listeners before it goes out of scope.
class Recorder : public Object {
public:
    void onEvent(Event* event) { types.push_back(event->type); }
    std::vector<int32_t> types;
};

class IOSPluginNetworkingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalEvents::resetForTests();
        // Cleared before the boot event, so that a value in the developer's own environment cannot
        // turn these tests into real requests.
        unsetenv(IOSPluginNetworking::webServiceVariable);
        GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
    }
    void TearDown() override
    {
        GlobalEvents::dispatch(GlobalEvent::applicationGone);
        INetworking::instance().resetForTests();
        GlobalEvents::resetForTests();
    }
};

TEST_F(IOSPluginNetworkingTest, WithoutAHostSettingNothingIsSentAndTheFailureArrivesAtTheFirstUpdatePhase)
{
    ASSERT_NE(IOSPluginNetworking::installed(), nullptr);
    Recorder recorder;
    INetworking::instance().addEventListener(INetworking::REQUEST_FAILED, Functor(&recorder, &Recorder::onEvent));
    INetworking::instance().postForm("downloads/sync_error/sync_error.php", { { "game", "Krellmark War" } });
    // The failure is not reported from inside postForm. A caller can thus finish its own work
    // before its listener runs.
    EXPECT_TRUE(recorder.types.empty());
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(recorder.types, std::vector<int32_t> { INetworking::REQUEST_FAILED });
    INetworking::instance().removeListenersOf(&recorder);
}

TEST_F(IOSPluginNetworkingTest, TheBrowserStandInRecordsTheEscapedAddressAndTheStorePage)
{
    INetworking::instance().openURL("https://x.org/intent/tweet?text=My base: http://y.org/b");
    INetworking::instance().openStorePage("krellmark");
    HostBrowser& browser = IOSPluginNetworking::installed()->browser();
    // Only the space is escaped, as %20. The colons, slashes, question mark and equals sign stay,
    // since escaping them would break the address.
    EXPECT_EQ(browser.lastAddress(), "https://x.org/intent/tweet?text=My%20base:%20http://y.org/b");
    EXPECT_EQ(browser.lastStorePage(), "krellmark");
}

TEST_F(IOSPluginNetworkingTest, TheApplicationsEndRemovesTheOpeners)
{
    GlobalEvents::dispatch(GlobalEvent::applicationGone);
    EXPECT_EQ(IOSPluginNetworking::installed(), nullptr);
    // There is nothing to compare: the call has to return normally although no opener is left.
    INetworking::instance().openURL("https://x.org/");
}

TEST(IOSPluginSoundLoaderTest, OtherAudioFollowsTheMovieWhileOnePlaysElseTheHostsHint)
{
    GlobalEvents::resetForTests();
    GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
    IOSPluginSoundLoader* loader = IOSPluginSoundLoader::installed();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(&ISoundLoader::instance(), loader);
    EXPECT_FALSE(ISoundLoader::instance().isOtherAudioPlaying());
    bool moviePlaying = true;
    // The first callback tells whether a movie plays, the second whether other audio plays during
    // it. The second is fixed at true, so the answer turns false only because the movie ends and
    // the host's hint takes over. The first refers to a local, so the loader must be gone before
    // the test returns.
    loader->setMovieQueries([&moviePlaying] { return moviePlaying; }, [] { return true; });
    EXPECT_TRUE(ISoundLoader::instance().isOtherAudioPlaying());
    moviePlaying = false;
    EXPECT_FALSE(ISoundLoader::instance().isOtherAudioPlaying());
    GlobalEvents::dispatch(GlobalEvent::applicationGone);
    EXPECT_EQ(IOSPluginSoundLoader::installed(), nullptr);
    GlobalEvents::resetForTests();
}

} // namespace

TEST_F(IOSPluginNetworkingTest, ACodeOfTheLocalTableIsAnsweredAtOnceAndAnyOtherGoesToTheWebService)
{
    // The use count of a local code lives in the save store of a fresh data folder.
    setDocumentsPath(testDataFolder());
    // Done after the path changes, so that no use count from an earlier test carries over. A
    // leftover count could use up the code, whose maximum is 1.
    DataManager::resetForTests();
    LocalRedeemCodes::resetForTests();
    Data entry;
    entry.child("max").setInt(1);
    entry.child("data").child("rare").setInt(50);
    // The table is shared by the process; the reset at the end of the test takes this entry out
    // again.
    LocalRedeemCodes::table()["GIFT"] = entry;
    Recorder recorder;
    INetworking& networking = INetworking::instance();
    networking.addEventListener(INetworking::REDEEM_SUCCEEDED, Functor(&recorder, &Recorder::onEvent));
    networking.addEventListener(INetworking::REDEEM_FAILED, Functor(&recorder, &Recorder::onEvent));

    networking.redeemCode("GIFT");
    // No update phase has run yet, so the success came from within redeemCode. The entry's data,
    // here rare with 50, is passed on as the reply.
    EXPECT_EQ(recorder.types, std::vector<int32_t> { INetworking::REDEEM_SUCCEEDED });
    ASSERT_NE(networking.replyData().findChild("data"), nullptr);
    EXPECT_EQ(networking.replyData().findChild("data")->findChild("rare")->intValue, 50);

    recorder.types.clear();
    // A code missing from the table takes the web path. With no host set it ends as REDEEM_FAILED,
    // delivered by the update phase and not by the call.
    networking.redeemCode("ELSEWHERE");
    EXPECT_TRUE(recorder.types.empty()) << "an unknown code waits for the web service";
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(recorder.types, std::vector<int32_t> { INetworking::REDEEM_FAILED });
    networking.removeListenersOf(&recorder);
    LocalRedeemCodes::resetForTests();
}
