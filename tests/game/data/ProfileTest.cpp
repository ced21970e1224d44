/*
 * Runs the current player's profile against a real DataManager that writes into a temporary
 * folder: choosing, saving, reloading and deleting players, then play time, purchases, server
 * time, message texts and retention. Tests act through free functions such as setCurrentPlayerName
 * and check the outcome in profileSettings() or in the raw "data" string of the player's section.
 * Profiles, store, networking, sound and text are process-wide, so the fixture resets them before
 * and after each test. Time comes from fixture fields that the installed clocks read at each call,
 * so a test moves time by changing a field.
 */
#include "game/data/Profile.h"

#include "GameDataTestSupport.h"
#include "engine/core/BlobCodec.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/SoundSettings.h"
#include "engine/online/IAnalytics.h"
#include "engine/online/INetworking.h"
#include "engine/online/IStore.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "engine/text/Text.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A store whose products and purchases a test sets.
class TestStore : public IStore {
public:
    // A product the store has fetched, with its value.
    void offer(const std::string& productId, int32_t value)
    {
        addProduct(productId, 0, value);
        StoreProduct product;
        product.productId = productId;
        product.value = value;
        product.fetched = true;
        productsReceived({ product });
        update();
    }
    // Sends the purchase event directly, with no purchase started first. The quantity goes through
    // unchecked, so a test can report zero or negative amounts.
    void complete(const std::string& productId, int32_t quantity, bool restored)
    {
        DataEvent event(PRODUCT_PURCHASED);
        event.strings["productId"] = productId;
        event.ints["quantity"] = quantity;
        event.ints["restored"] = restored ? 1 : 0;
        dispatchEvent(&event);
    }
};

// A profile class that may count retention days, as a subclass would.
class CountingProfile : public Profile {
public:
    CountingProfile() { ready = true; }
    // Agrees to whatever day it is asked about, so the counts in the test depend only on the times
    // and on what was counted before.
    bool canCountRetention(int32_t, int32_t) override { return true; }
};

class ProfileTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetFileSystemForTests();
        DataManager::resetForTests();
        // The path is set after the resets and before startStore, so the store starts in this
        // test's own folder.
        setDocumentsPath(documents.path());
        startStore();
        resetProfilesForTests();
        // The lambdas capture the fixture and must not be called once it is gone.
        // resetProfilesForTests drops them, so they are installed after it, here and in
        // restartStore.
        setProfileClocks({ [this] { return wall; }, [this] { return monotonic; } });
        INetworking::instance().resetForTests();
        SoundSettings::resetForTests();
        Text::resetForTests();
        IStore::setInstance(&store);
    }
    void TearDown() override
    {
        // Profiles go first, while the store, networking and data manager they use are still in
        // place.
        resetProfilesForTests();
        // The global store pointer refers to a fixture member, so it must be cleared before the
        // fixture is destroyed.
        IStore::setInstance(nullptr);
        IAnalytics::setInstance(nullptr);
        INetworking::instance().resetForTests();
        SoundSettings::resetForTests();
        Text::resetForTests();
        DataManager::resetForTests();
        resetFileSystemForTests();
        GameDataTest::TearDown();
    }
    void startStore()
    {
        DataManager::setCompressBlob(false);
        DataManager::onApplicationCreated();
        DataManager::setStorageMode(DataManager::selfStorageMode);
    }
    // A second store reading the same files, as at the next start of the program.
    void restartStore()
    {
        // Profiles are dropped before the store stops. The folder stays the same, so the new store
        // finds what the old one wrote; a caller that needs its last save there waits for the
        // writer first.
        resetProfilesForTests();
        setProfileClocks({ [this] { return wall; }, [this] { return monotonic; } });
        DataManager::onApplicationDestroyed();
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        startStore();
    }
    // Makes a plain profile current. With an empty store the guest, whose name is empty, is then
    // the player; if the store names a last player, that player comes back.
    Profile* install()
    {
        auto* profile = new Profile();
        setCurrentProfile(profile, true);
        return profile;
    }
    static std::string dataOf(const std::string& player)
    {
        return DataManager::getString("data", playerSectionName(player));
    }

    TempFolder documents;
    TestStore store;
    int64_t wall = 1700000000;
    // Starts far from the wall time, so reading the wrong clock would show up as a very different
    // value.
    int64_t monotonic = 5000;
};

} // namespace

TEST_F(ProfileTest, TheGuestIsNeverSaved)
{
    Profile* profile = install();
    EXPECT_EQ(currentPlayerName(), "");
    EXPECT_FALSE(profile->save());
    EXPECT_TRUE(DataManager::getKeys(DataManager::emptyPlayerSection).empty());
    EXPECT_EQ(playerSectionName(""), "Corvane.EmptyPlayer");
}

TEST_F(ProfileTest, ANewPlayerKeepsTheSettingsInForceAndIsListed)
{
    install();
    // Set while the guest is current. The guest is not saved, so the 0 can reach anna only through
    // the settings in memory, which a player without stored data takes over.
    currentProfile()->setIntProperty("handed", 0);
    setCurrentPlayerName("anna");
    // An empty argument stands for the current player, so the section differs from the one the
    // guest gets for the same call.
    EXPECT_EQ(playerSectionName(""), "Corvane.Player.anna");
    EXPECT_FALSE(dataOf("anna").empty());
    EXPECT_EQ(DataManager::getString("lastPlayer", DataManager::playerSection), "anna");
    EXPECT_EQ(getStoredPlayerNames(), std::vector<std::string> { "anna" });
    EXPECT_EQ(profileSettings().handed, 0);
    EXPECT_EQ(currentProfile()->getStringProperty("name"), "anna");
}

TEST_F(ProfileTest, SettingsSurviveARestartOfTheStore)
{
    Text::hooks().isLanguageAvailable = [](int) { return true; };
    Text::initialize(std::make_unique<Text>());
    install();
    setCurrentPlayerName("anna");
    currentProfile()->setFloatProperty("musicVolume", 0.25f);
    currentProfile()->setIntProperty("language", 3);
    ASSERT_TRUE(saveCurrentProfile());
    // The save is finished by a separate writer; without this wait the restart could read the
    // folder before the data is there.
    DataManager::waitForWriter();
    restartStore();
    // Memory gets a different value after the restart, so the 0.25 below can only come from the
    // stored data.
    profileSettings().musicVolume = 1.0f;
    install();
    EXPECT_EQ(currentPlayerName(), "anna");
    EXPECT_FLOAT_EQ(profileSettings().musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(SoundSettings::musicVolume(), 0.25f);
    EXPECT_EQ(Text::getLanguageIndex(), 3);
}

TEST_F(ProfileTest, ASwitchKeepsBothPlayersChanges)
{
    install();
    setCurrentPlayerName("anna");
    currentProfile()->setIntProperty("handed", 0);
    setCurrentPlayerName("ben");
    EXPECT_EQ(profileSettings().handed, 0) << "ben starts with the settings in force";
    // No explicit save follows. Once ben is left, his 5 must be stored and anna's 0 loaded, and
    // the last switch must bring the 5 back.
    currentProfile()->setIntProperty("handed", 5);
    setCurrentPlayerName("anna");
    EXPECT_EQ(profileSettings().handed, 0);
    setCurrentPlayerName("ben");
    EXPECT_EQ(profileSettings().handed, 5);
}

TEST_F(ProfileTest, ADataValueWithoutAKeyKeepsThePreviousValue)
{
    install();
    setCurrentPlayerName("anna");
    // ben gets stored data before he is first selected, so he is loaded rather than created. His
    // map holds only "handed": that becomes 7, while the sound volume of 0.5 set under anna stays
    // in force.
    DataManager::setString("data", packStringMap({ { "handed", "7" } }), playerSectionName("ben"));
    currentProfile()->setFloatProperty("soundVolume", 0.5f);
    setCurrentPlayerName("ben");
    EXPECT_EQ(profileSettings().handed, 7);
    EXPECT_FLOAT_EQ(profileSettings().soundVolume, 0.5f);
}

TEST_F(ProfileTest, UnsafePlayerNamesAreRefused)
{
    install();
    setCurrentPlayerName("a");
    for (const char* name : { "a::b", "allNames" }) {
        // A refused name leaves the current player untouched, so both rounds start from the same
        // state.
        setCurrentPlayerName(name);
        EXPECT_EQ(currentPlayerName(), "a") << name;
    }
    deletePlayer("allNames");
    EXPECT_EQ(getStoredPlayerNames(), std::vector<std::string> { "a" });
}

TEST_F(ProfileTest, DeletingAPlayerRemovesItsSectionAndOnlyItsLastPlayerMark)
{
    install();
    setCurrentPlayerName("anna");
    setCurrentPlayerName("ben");
    deletePlayer("anna");
    EXPECT_EQ(getStoredPlayerNames(), std::vector<std::string> { "ben" });
    EXPECT_TRUE(dataOf("anna").empty());
    EXPECT_EQ(DataManager::getString("lastPlayer", DataManager::playerSection), "ben");
    // ben is both the current and the last player. Deleting him removes the "lastPlayer" key
    // itself instead of emptying it, and the guest takes over.
    deletePlayer("ben");
    EXPECT_FALSE(DataManager::hasKey("lastPlayer", DataManager::playerSection));
    EXPECT_EQ(currentPlayerName(), "");
}

TEST_F(ProfileTest, TheSameNameTwiceChangesNothing)
{
    install();
    setCurrentPlayerName("anna");
    const std::string before = dataOf("anna");
    // Changed in memory only. If repeating the current name ran a full switch, the 9 would be
    // saved and the stored string would differ.
    profileSettings().handed = 9;
    setCurrentPlayerName("anna");
    EXPECT_EQ(dataOf("anna"), before);
}

TEST_F(ProfileTest, InstallingTheCurrentProfileAgainKeepsAndLoadsIt)
{
    Profile* profile = install();
    setCurrentPlayerName("anna");
    // The old and the new profile are the same object here. An install that freed the old one
    // without comparing pointers would leave a dangling current profile.
    setCurrentProfile(profile, true);
    EXPECT_EQ(currentProfile(), profile);
    EXPECT_EQ(currentPlayerName(), "anna");
}

TEST_F(ProfileTest, LanguageMinusOneLeavesTheLanguageAlone)
{
    install();
    Text::hooks().isLanguageAvailable = [](int) { return true; };
    Text::initialize(std::make_unique<Text>());
    Text::setLanguageIndex(4);
    // A stored -1 means no choice of language, so loading ben must skip the language and leave
    // index 4 set.
    DataManager::setString("data", packStringMap({ { "language", "-1" } }), playerSectionName("ben"));
    setCurrentPlayerName("ben");
    EXPECT_EQ(Text::getLanguageIndex(), 4);
}

TEST_F(ProfileTest, PlayTimeMovesWholeMillionsIntoTheStoredSeconds)
{
    install();
    // Near one million a float moves in steps of 0.0625, so adding a frame of 1/60 second would be
    // rounded away. Moving the whole million into the integer counter leaves 0.5, small enough for
    // frames to add up again.
    profileSettings().playTime = 1000000.5f;
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_FLOAT_EQ(profileSettings().playTime, 0.5f + frameTime());
    EXPECT_EQ(profileSettings().storedPlayTimeSeconds, 1000000);
}

TEST_F(ProfileTest, PurchasesAreCountedUnlessRestoredOrEmpty)
{
    install();
    store.offer("shop.minerals1", 5);
    // The total counts units, not purchases: quantity 2 at value 5 adds 2 to the total and 10 to
    // the revenue.
    store.complete("shop.minerals1", 2, false);
    EXPECT_EQ(profileSettings().purchaseTotal, 2);
    EXPECT_EQ(profileSettings().purchaseRevenueTotal, 10);
    // None of these four may count: a restored purchase, a quantity of zero, a negative quantity,
    // and a product the store does not know.
    store.complete("shop.minerals1", 2, true);
    store.complete("shop.minerals1", 0, false);
    store.complete("shop.minerals1", -3, false);
    store.complete("shop.unknown", 1, false);
    EXPECT_EQ(profileSettings().purchaseTotal, 2);
    EXPECT_EQ(profileSettings().purchaseRevenueTotal, 10);

    // The average is 20 / 3 = 6.6667; integer division would give 6. At this average the player is
    // neither a small nor a medium spender, yet still a payer.
    profileSettings().purchaseTotal = 3;
    profileSettings().purchaseRevenueTotal = 20;
    Profile& profile = *currentProfile();
    EXPECT_NEAR(profile.getAveragePurchaseValue(), 6.6667f, 1e-3f);
    EXPECT_FALSE(profile.isSmallSpender());
    EXPECT_FALSE(profile.isMediumSpender());
    EXPECT_TRUE(profile.isPayer());
}

TEST_F(ProfileTest, PurchaseTotalsSaturate)
{
    install();
    store.offer("big", 2000000000);
    // 5 times 2000000000 is 10000000000, beyond a 32-bit integer. The sum has to be formed in a
    // wider type or checked first, so that it stops at the maximum instead of wrapping.
    store.complete("big", 5, false);
    EXPECT_EQ(profileSettings().purchaseRevenueTotal, 2147483647);
}

TEST_F(ProfileTest, ServerTimeFollowsTheReplyAndTheMonotonicClock)
{
    Profile* profile = install();
    const int32_t start = profile->getServerTime();
    // Only the monotonic clock moves and the wall time stands still, so the 30 seconds must come
    // from the monotonic one.
    monotonic += 30;
    EXPECT_EQ(profile->getServerTime(), start + 30);
    INetworking::instance().setServerTime(1800000000);
    const int64_t arrival = INetworking::instance().serverTime() + INetworking::instance().serverTimeOffset();
    EXPECT_EQ(profile->getServerTime(), static_cast<int32_t>(arrival + 30)) << "the local time the reply arrived";
    EXPECT_EQ(currentServerTime(), profile->getServerTime());
}

TEST_F(ProfileTest, TheOfferWallTextResolvesThroughTheStringTable)
{
    Profile* profile = install();
    EXPECT_EQ(profile->resolveMessageText("offerWallSale"), "") << "no table: no text";
    Text::initialize(std::make_unique<Text>());
    Text::registerString(875, "offer_wall_sale", "Buy [currency] now, [currency]!");
    Text::registerString(301, "currency", "Currency");
    // The bracketed word is itself looked up as a string key, and both occurrences are replaced. A
    // message name that is not known comes back unchanged, as the next check shows.
    EXPECT_EQ(profile->resolveMessageText("offerWallSale"), "Buy Currency now, Currency!");
    EXPECT_EQ(profile->resolveMessageText("other"), "other");
}

TEST_F(ProfileTest, RetentionIsCountedOnlyByProfilesThatAllowIt)
{
    RecordingAnalytics analytics;
    install();
    updateRetention();
    EXPECT_EQ(profileSettings().retentionDaysTotal, 0);

    auto* counting = new CountingProfile();
    setCurrentProfile(counting, false);
    CorvaneApplication::startClock().advanceStart(-20000000);
    // Installed at this very moment, which counts as day 1, not day 0.
    profileSettings().installTime = counting->getServerTime();
    updateRetention();
    EXPECT_EQ(profileSettings().lastRetentionDay, 1);
    EXPECT_EQ(profileSettings().retentionDayStreak, 1);
    EXPECT_EQ(profileSettings().retentionDaysTotal, 1);
    // The recorder was already in place for the first updateRetention, so this count also shows
    // that the plain profile sent nothing. As an ASSERT it stops the test before a short list is
    // indexed.
    ASSERT_EQ(analytics.events.size(), 6u);
    EXPECT_EQ(analytics.events[0], "Retention_DayNumber day=1");
    EXPECT_EQ(analytics.events[1], "Retention_DayNumber1");
}

TEST_F(ProfileTest, ADamagedDataValueIsKeptAppliedInPartAndNotSavedOver)
{
    install();
    const std::string good = packStringMap({ { "handed", "4" }, { "soundVolume", "0.500000" } });
    // Tries each proper prefix of a valid value, as a write cut off at that byte would leave it.
    // In each case the stored bytes must stay as they are and also be copied to "data.damaged".
    for (std::size_t length = 1; length < good.size(); ++length) {
        const std::string cut = good.substr(0, length);
        DataManager::setString("data", cut, playerSectionName("ben"));
        setCurrentPlayerName("ben");
        EXPECT_EQ(dataOf("ben"), cut) << "the damaged value is not saved over at once";
        EXPECT_EQ(DataManager::getString("data.damaged", playerSectionName("ben")), cut);
        // Back to the guest first: selecting ben again while he is current would do nothing.
        // Removing his section also drops the "data.damaged" copy, so a round cannot pass on the
        // one before it.
        setCurrentPlayerName("");
        DataManager::removeSection(playerSectionName("ben"));
    }
    DataManager::setString("data", "foreign text!", playerSectionName("ben"));
    setCurrentPlayerName("ben");
    EXPECT_EQ(DataManager::getString("data.damaged", playerSectionName("ben")), "foreign text!");
}
