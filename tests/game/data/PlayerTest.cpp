/*
 * Checks how a player profile gets its defaults, gains levels, and is saved to and loaded from the
 * key store. A test installs a profile, then changes it and the global catalogues or writes raw
 * keys into DataManager, and reads the result back from the other side. Currencies, races, units,
 * achievements, the network and the world hooks are global state, so the fixture resets them
 * around each test. The store has to be started before a profile is installed, and a save has to
 * come before hand-written keys are loaded, since loading gives up when the player has no data.
 */
#include "game/data/Player.h"

#include "GameDataTestSupport.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/SoundSettings.h"
#include "engine/online/IGameNetwork.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "engine/online/INetworking.h"
#include "engine/platform/Device.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "engine/text/Text.h"
#include "game/data/Achievement.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UsableItemObject.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Stands in for the online service: tests flip its flags to change the conditions and read the
// achievement reports it has collected.
class FakeNetwork : public IGameNetwork {
public:
    bool isLoggedIn(bool) const override { return loggedIn; }
    bool isPlatformAvailable() const override { return platform; }
    bool isMatchActive() const override { return matchActive; }
    void reportAchievement(const std::string& idName, double percent) override
    {
        // The cast to int keeps the text short: 100.0 is recorded as "name 100", where to_string
        // on the double would give "100.000000".
        reports.push_back(idName + " " + std::to_string(static_cast<int>(percent)));
    }
    bool loggedIn = true;
    bool platform = true;
    bool matchActive = false;
    std::vector<std::string> reports;
};

// Lets a unique_ptr end an item through its own destroy call instead of delete.
struct DestroyItem {
    void operator()(UsableItemObject* item) const { item->destroy(false); }
};

class PlayerTest : public GameDataTest {
protected:
    // Leftover state is cleared before anything is built on it. The documents path must point at
    // the temp folder before the store starts, so that its files land there.
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetFileSystemForTests();
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        startStore();
        resetProfilesForTests();
        resetPlayerStateForTests();
        INetworking::instance().resetForTests();
        SoundSettings::resetForTests();
        Text::resetForTests();
        Device::resetForTests();
        // A borrowed pointer for flipping flags and reading reports. TearDown resets the network
        // without clearing it, so it must not be used after that.
        network = &installGameNetwork<FakeNetwork>();
        resetCurrenciesForTests();
        // One currency in each group lets the tests tell them apart: a save writes the global one
        // and leaves out the match one, and resetting the match group must not touch
        // rare_minerals.
        registerCurrency("minerals", "Minerals", "", "", 0, -1)->category = CURRENCY_CATEGORY_MATCH;
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1)->category = CURRENCY_CATEGORY_GLOBAL;
        buildCatalogues();
    }
    // Profiles go first, while the catalogues they work with still exist; the store and the file
    // system go last, just before the base fixture.
    void TearDown() override
    {
        resetProfilesForTests();
        releaseCatalogues();
        clearAchievements();
        resetCurrenciesForTests();
        resetGameNetworkForTests();
        resetPlayerStateForTests();
        Device::resetForTests();
        SoundSettings::resetForTests();
        Text::resetForTests();
        INetworking::instance().resetForTests();
        DataManager::resetForTests();
        resetFileSystemForTests();
        GameDataTest::TearDown();
    }
    static void buildCatalogues()
    {
        // Building the catalogues only needs a hook to call, so this one ignores the model and its
        // scale.
        setModelScaleHook([](const std::string&, float) {});
        buildRaceCatalogue();
        buildBuildableCatalogue();
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        registerAchievements();
    }
    // Releases in the reverse of the building order and ends by taking the scale hook away again.
    static void releaseCatalogues()
    {
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        releaseBuildableCatalogue();
        releaseRaceCatalogue();
        setModelScaleHook({});
    }
    // Shared by SetUp and restart, so that the first and the second store run with the same
    // compression and storage settings and can read each other's files.
    static void startStore()
    {
        DataManager::setCompressBlob(false);
        DataManager::onApplicationCreated();
        DataManager::setStorageMode(DataManager::selfStorageMode);
    }
    // A second store reading the same files, with fresh catalogues, as at the next start.
    void restart()
    {
        // The temp folder is left alone, so whatever was saved is all that carries over by way of
        // the store. Players and catalogue entries fetched before this call must be fetched again,
        // because the profiles are reset and the catalogues released.
        resetProfilesForTests();
        releaseCatalogues();
        resetPlayerStateForTests();
        DataManager::onApplicationDestroyed();
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        startStore();
        buildCatalogues();
    }
    // Makes a new player the current profile and then names it. The pointer is for use only, and
    // no test deletes it. An empty name gives the guest, who cannot save or load.
    Player* install(const std::string& name)
    {
        auto* player = new Player();
        setCurrentProfile(player, false);
        setCurrentPlayerName(name);
        return player;
    }
    static void writeFile(const std::string& name)
    {
        // The content does not matter, only that the file exists. A failed ASSERT_TRUE leaves this
        // helper but not the test that called it.
        ASSERT_TRUE(DataManager::writeFileString(name, "x", false, true));
    }

    TempFolder documents;
    FakeNetwork* network = nullptr;
};

} // namespace

TEST_F(PlayerTest, TheConstructorBindsTheSettingsTipsAndActions)
{
    Player* player = install("anna");
    EXPECT_EQ(currentPlayer(), player);
    EXPECT_EQ(player->getIntProperty("level"), 1);
    EXPECT_EQ(player->nextLevelExperience, 30);
    EXPECT_FLOAT_EQ(player->getFloatProperty("screenRotationSpeed"), 0.35f);
    EXPECT_EQ(player->getIntProperty("moveScheme"), 1);
    // The tips end at 19, so the pair of checks pins the upper end of the range.
    EXPECT_TRUE(player->hasProperty("tutorial19"));
    EXPECT_FALSE(player->hasProperty("tutorial20"));
    EXPECT_EQ(player->getIntProperty("iaKeyboard.Pause"), 75);
    EXPECT_EQ(player->getIntProperty("iaKeyboard.Show Teams"), 1);
    EXPECT_EQ(player->getIntProperty("iaKeyboard.Minerals"), 17);
    // Move Screen holds -1 in its plain entry, and its keys sit in the directional entries
    // instead, of which the first and the last index tested are 0 and 3.
    EXPECT_EQ(player->getIntProperty("iaKeyboard.Move Screen"), -1);
    EXPECT_EQ(player->getIntProperty("iaKeyboardDirectional0.Move Screen"), 78);
    EXPECT_EQ(player->getIntProperty("iaKeyboardDirectional3.Move Screen"), 77);
    EXPECT_EQ(bestLevels().size(), 4u);
}

TEST_F(PlayerTest, TabletsGetTheirOwnDefaults)
{
    // The form factor must be set before the player is made, because the constructor picks the
    // defaults: 0.6 and scheme 0 here, against 0.35 and scheme 1 otherwise.
    Device::setFormFactor(true, false, false);
    Player* player = install("anna");
    EXPECT_FLOAT_EQ(player->screenRotationSpeed, 0.6f);
    EXPECT_EQ(player->moveScheme, 0);
}

TEST_F(PlayerTest, TheExperienceCurveAndLevelUps)
{
    Player* player = install("anna");
    struct Case {
        int32_t n;
        int32_t experience;
    };
    // The curve is 30 * (n - 1), so level 4 gives 90 and level 0 gives -30. For 100000000 the
    // product is 2999999970, which is clamped to the largest 32-bit value, and the negative case
    // to the smallest. That one is written as a subtraction because 2147483648 does not fit an
    // int.
    for (const Case& c : { Case { 1, 0 }, Case { 2, 30 }, Case { 4, 90 }, Case { 0, -30 },
             Case { 100000000, 2147483647 }, Case { -100000000, -2147483647 - 1 } }) {
        EXPECT_EQ(player->getExperienceForLevel(c.n), c.experience) << c.n;
    }
    // The total for a level adds up the steps to the next one: 30 + 60 = 90 for level 2, and 30 +
    // 60 + 90 = 180 for level 3.
    EXPECT_EQ(levelExperienceTotal(2), 90);
    EXPECT_EQ(levelExperienceTotal(3), 180);
    EXPECT_EQ(levelExperienceTotal(1000000), 2147483647) << "saturated, no 32-bit overflow";

    // Experience is counted double, so 15 becomes 30. A level needs strictly more than the
    // threshold, and the next call brings 32 and level 2.
    player->addExperience(15);
    EXPECT_EQ(player->level, 1) << "30 is not more than 30";
    player->addExperience(1);
    EXPECT_EQ(player->level, 2);
    EXPECT_EQ(player->nextLevelExperience, 90);
    // 32 + 2000 = 2032 is far beyond the thresholds of several levels, yet only one is gained.
    player->addExperience(1000);
    EXPECT_EQ(player->level, 3) << "one level per call";
    EXPECT_EQ(player->experience, 2032);
    // The first call reaches 2000002032, which still fits in 32 bits. The second would pass the
    // limit and stops at the largest value.
    player->addExperience(1000000000);
    player->addExperience(1000000000);
    EXPECT_EQ(player->experience, 2147483647);
}

TEST_F(PlayerTest, OnlySandboxGamesGainNoExperience)
{
    struct Case {
        int32_t gameType;
        int32_t experience;
    };
    for (const Case& c : { Case { GAME_TYPE_CAMPAIGN, 20 }, Case { GAME_TYPE_COOP, 20 }, Case { GAME_TYPE_SANDBOX, 0 },
             Case { GAME_TYPE_EDITOR, 20 } }) {
        // Each round installs a new player, so the expected number is the gain of that round
        // alone: 10 counted double is 20, or 0 in the sandbox. As 20 is below the threshold of 30,
        // the level stays at 1 in each case.
        setPlayerWorld({ .gameType = [&c] { return c.gameType; } });
        Player* player = install("anna");
        player->addExperience(10);
        EXPECT_EQ(player->experience, c.experience) << "game type " << c.gameType;
        EXPECT_EQ(player->level, 1) << "game type " << c.gameType;
    }
}

TEST_F(PlayerTest, TheProfileTreeSurvivesARestartOfTheStore)
{
    Player* player = install("anna");
    player->setPlayerLevel(4, false);
    player->setIntProperty("experience", 170);
    findCurrency("rare_minerals")->value = 640;
    findCurrency("minerals")->value = 55;
    getGameRace(2)->unlocked = true;
    // Race 3 gets a score but stays locked, so the score has to survive without the race being in
    // the list of unlocked ones.
    getGameRace(3)->automatchScore = 1500;
    getNPCUnitType(1)->unlocked = true;
    getBuildableObject(77)->unlocked = true;
    getCharacterEquipment(7)->unlocked = true;
    findAchievement(3)->unlocked = true;
    player->markTutorialTipShown(4, true);
    ASSERT_TRUE(player->save());
    EXPECT_EQ(DataManager::getInt("races"), 1);
    // The number in the key is the place in the list, not the race: race 2 is the only unlocked
    // one and so becomes entry 0.
    EXPECT_EQ(DataManager::getInt("race0.type"), 2);
    EXPECT_FALSE(DataManager::hasKey("currencyminerals")) << "only the kept group";
    EXPECT_EQ(DataManager::getInt("blocks"), 1) << "unlocked blocks without a requirement are not written";

    restart();
    Player* again = install("anna");
    EXPECT_EQ(again->level, 4);
    EXPECT_EQ(again->experience, 170);
    // Follows from the loaded level, not from the experience: 30 + 60 + 90 + 120 = 300 for level
    // 4.
    EXPECT_EQ(again->nextLevelExperience, 300);
    EXPECT_EQ(findCurrency("rare_minerals")->value, 640);
    EXPECT_TRUE(getGameRace(2)->unlocked);
    EXPECT_FALSE(getGameRace(1)->unlocked);
    EXPECT_EQ(getGameRace(3)->automatchScore, 1500);
    EXPECT_EQ(getGameRace(0)->automatchScore, 1000);
    EXPECT_EQ(getHighestAutomatchScore(), 1500);
    EXPECT_TRUE(getNPCUnitType(1)->unlocked);
    EXPECT_FALSE(getNPCUnitType(2)->unlocked);
    EXPECT_TRUE(getBuildableObject(77)->unlocked);
    EXPECT_FALSE(getBuildableObject(78)->unlocked);
    EXPECT_TRUE(getBuildableObject(76)->unlocked) << "no requirement: unlocked by default";
    EXPECT_TRUE(getCharacterEquipment(7)->unlocked);
    EXPECT_TRUE(findAchievement(3)->unlocked);
    EXPECT_FALSE(findAchievement(4)->unlocked);
    // Marking a tip returns true only the first time, so false shows that the mark made before the
    // restart was loaded.
    EXPECT_FALSE(again->markTutorialTipShown(4, true));
}

TEST_F(PlayerTest, TheGuestWritesNothingAndLoadsDefaults)
{
    Player* player = install("");
    EXPECT_FALSE(player->save());
    EXPECT_FALSE(player->load());
    // A refused save must not leave keys behind in the section used for the empty name either.
    EXPECT_TRUE(DataManager::getKeys(DataManager::emptyPlayerSection).empty());
}

TEST_F(PlayerTest, LowScoresLoadAsTheDefault)
{
    Player* player = install("anna");
    // Without a save there would be no data, and load would stop before it reads the scores.
    player->save();
    // 1000 is the lowest score that is accepted: 999 is the edge just below it, and text that is
    // not a number is treated the same way.
    for (const char* stored : { "0", "999", "-5", "junk" }) {
        DataManager::setString("race1.automatchScore", stored);
        player->load();
        EXPECT_EQ(getGameRace(1)->automatchScore, 1000) << stored;
    }
}

TEST_F(PlayerTest, StoredCountsStopAtTheFirstGapAndUnknownIdsAreSkipped)
{
    Player* player = install("anna");
    player->save();
    // The stored count is not trusted as a loop length: reading ends at the missing unit2, long
    // before 2000000000. The unknown type 7777 in unit1 is skipped without ending the list, and
    // unit3 is never reached.
    DataManager::setInt("units", 2000000000);
    DataManager::setInt("unit0.type", 1);
    DataManager::setInt("unit0.unlocked", 1);
    DataManager::setInt("unit1.type", 7777);
    DataManager::setInt("unit1.unlocked", 1);
    DataManager::setInt("unit3.type", 2);
    DataManager::setInt("unit3.unlocked", 1);
    DataManager::setInt("equipment", 1);
    // A negative id must be skipped like an unknown one, and load still reports success.
    DataManager::setInt("equipment0.type", -4);
    DataManager::setInt("equipment0.unlocked", 1);
    EXPECT_TRUE(player->load());
    EXPECT_TRUE(getNPCUnitType(1)->unlocked);
    EXPECT_FALSE(getNPCUnitType(2)->unlocked) << "after the gap at unit2";
}

TEST_F(PlayerTest, TheSavedItemsAreGivenInTheirOrderUpToTheFirstGap)
{
    Player* player = install("anna");
    player->save();
    // The count promises three entries, but item2 is missing, so two are handed over. The item3
    // entry lies behind both the gap and the count.
    DataManager::setInt("items", 3);
    DataManager::setInt("item0.type", 4);
    DataManager::setInt("item0.uses", 2);
    DataManager::setInt("item1.type", 1);
    DataManager::setInt("item1.uses", 5);
    DataManager::setInt("item3.type", 2);
    DataManager::setInt("item3.uses", 9);
    std::vector<std::pair<int32_t, int32_t>> given;
    player->applySavedItems([&given](int32_t id, int32_t uses) { given.emplace_back(id, uses); });
    EXPECT_EQ(given, (std::vector<std::pair<int32_t, int32_t>> { { 4, 2 }, { 1, 5 } }));
    // An empty callback is accepted too, although there are entries to hand over.
    player->applySavedItems({});
}

TEST_F(PlayerTest, TheSavedRaceFallsBackToTheFirst)
{
    Player* player = install("anna");
    struct Case {
        const char* stored;
        bool unlockTwo;
        int32_t race;
    };
    // Race 0 is the answer when the key is missing, when no race has the number (7 and -1), and
    // when the race is still locked. The two cases with "2" differ only in the lock.
    for (const Case& c : { Case { nullptr, false, 0 }, Case { "7", false, 0 }, Case { "-1", false, 0 },
             Case { "2", false, 0 }, Case { "2", true, 2 }, Case { "0", false, 0 } }) {
        // Set in each round, because the flag would otherwise carry over from the round before.
        getGameRace(2)->unlocked = c.unlockTwo;
        DataManager::remove("player.race");
        if (c.stored != nullptr) {
            DataManager::setString("player.race", c.stored);
        }
        EXPECT_EQ(player->getSavedRace(), c.race) << (c.stored ? c.stored : "none");
    }
    // Storing does not check the lock: race 3 is still locked here and is written all the same.
    // The check is made on reading.
    player->setSavedRace(3);
    EXPECT_EQ(DataManager::getInt("player.race"), 3);
}

TEST_F(PlayerTest, SavedGamesFollowTheirFiles)
{
    std::vector<std::string> deleted;
    std::vector<std::string> written;
    // Details come from this hook rather than from the files: game 3 is a level 9 game of
    // difficulty 1, and the others are level 4 games of difficulty 0.
    setPlayerWorld({ .loadSavedGameInfo = [](const std::string& id) -> std::optional<SavedGameInfo> {
                        SavedGameInfo info;
                        info.id = id;
                        info.mode = 0;
                        info.difficulty = id == "3" ? 1 : 0;
                        info.level = id == "3" ? 9 : 4;
                        return info;
                    },
        .saveSavedGameInfo = [&written](const SavedGameInfo& info) { written.push_back(info.id); },
        .deleteSavedGame = [&deleted](const std::string& id) { deleted.push_back(id); } });
    Player* player = install("anna");
    writeFile("game1.dat");
    writeFile("game3.dat");
    DataManager::setString("game1.id", "1");
    DataManager::setString("game3.id", "3");
    // Game 9 has a key but no file, so the refresh deletes it, while games 1 and 3 have both and
    // are listed.
    DataManager::setString("game9.id", "9");
    DataManager::setString("gameT.id", "Temp");
    // An id becomes part of a file name, so ids with path separators are passed over: they are
    // neither listed nor handed to the delete hook.
    DataManager::setString("game5.id", "../../etc/passwd");
    DataManager::setString("game6.id", "a\\b");
    player->refreshSavedGames();
    ASSERT_EQ(savedGames().size(), 2u);
    EXPECT_EQ(deleted, std::vector<std::string> { "9" }) << "Temp and unsafe ids are skipped";
    player->refreshSavedGames();
    EXPECT_EQ(savedGames().size(), 2u) << "no second descriptor of an id";
    // Difficulty 0 counts towards the normal best and difficulty 1 towards the hard one, which
    // gives 4 and 9 for mode 0.
    player->computeBestLevels(0);
    EXPECT_EQ(bestLevels()[0].maxLevelNormal, 4);
    EXPECT_EQ(bestLevels()[0].maxLevelHard, 9);
    // The key of game 1 stays in the store, but without its file the descriptor has to leave the
    // list.
    ASSERT_TRUE(DataManager::eraseFile("game1.dat", false));
    player->refreshSavedGames();
    ASSERT_EQ(savedGames().size(), 1u);
    EXPECT_EQ(savedGames()[0].id, "3");
    player->syncSavedGames();
    EXPECT_EQ(written.back(), "3");
}

TEST_F(PlayerTest, ItemsOfTheLocalCommanderKeepTheirUses)
{
    // Owns the items for the whole test; the vector below only lends their pointers to the hook.
    std::vector<std::unique_ptr<UsableItemObject, DestroyItem>> owned;
    owned.emplace_back(createUsableItemObject(0, 0));
    owned.emplace_back(createUsableItemObject(2, 0));
    std::vector<UsableItemObject*> items { owned[0].get(), owned[1].get() };
    setPlayerWorld(
        { .localCommanderItems = [&items]() -> std::optional<std::vector<UsableItemObject*>> { return items; } });
    Player* player = install("anna");
    items[0]->setUses(3, true);
    items[1]->setUses(1, true);
    player->save();
    EXPECT_EQ(DataManager::getInt("items"), 2);
    // The key number is again the place in the list: the second item is entry 1 and has type 2.
    EXPECT_EQ(DataManager::getInt("item1.type"), 2);
    // Clearing the uses in memory makes sure that the 3 and the 1 read below can only come from
    // the store.
    items[0]->setUses(0, true);
    items[1]->setUses(0, true);
    player->loadItems();
    EXPECT_EQ(items[0]->getUses(), 3);
    EXPECT_EQ(items[1]->getUses(), 1);
}

TEST_F(PlayerTest, LoadAsksForProgressAndTheMenu)
{
    std::vector<std::string> calls;
    setPlayerWorld({ .reloadProgress = [&calls] { calls.push_back("progress"); },
        .refreshMainMenu = [&calls] { calls.push_back("menu"); } });
    Player* player = install("anna");
    // Drops whatever installing the player has already called, so that only the explicit load is
    // measured. Progress must come before the menu.
    calls.clear();
    player->load();
    EXPECT_EQ(calls, (std::vector<std::string> { "progress", "menu" }));
}

TEST_F(PlayerTest, BestLevelsAreReadWhenStored)
{
    Player* player = install("anna");
    player->save();
    EXPECT_EQ(DataManager::getInt("mode2.modeId"), 2);
    DataManager::setInt("mode2.maxLevelEasy", 1);
    DataManager::setInt("mode2.maxLevelNormal", 6);
    DataManager::setInt("mode2.maxLevelHard", 2);
    // Mode 3 gets a normal level but no easy one. The easy key decides whether a mode is read at
    // all, so the 6 is ignored.
    DataManager::setInt("mode3.maxLevelNormal", 6);
    player->load();
    EXPECT_EQ(bestLevels()[2].maxLevelNormal, 6);
    EXPECT_EQ(bestLevels()[2].maxLevelHard, 2);
    EXPECT_EQ(bestLevels()[3].maxLevelNormal, 0) << "without the easy key nothing is read";
}

TEST_F(PlayerTest, GamePlayerCurrenciesAndAchievements)
{
    Player* player = install("anna");
    player->addCurrency("rare_minerals", 5);
    EXPECT_EQ(findCurrency("rare_minerals")->value, 5);
    // Adding writes the new value to the store at once, without a call to save.
    EXPECT_EQ(DataManager::getInt("currencyrare_minerals"), 5);
    createPlayerWallet(0, nullptr);
    player->addCurrency("rare_minerals", 5);
    EXPECT_EQ(findCurrency("rare_minerals")->value, 10) << "the global values, even with a wallet";
    // Spending is all or nothing: 11 of 10 is refused and takes nothing away, so the next call
    // leaves 10 - 4 = 6.
    EXPECT_FALSE(player->spendCurrency("rare_minerals", 11));
    EXPECT_TRUE(player->spendCurrency("rare_minerals", 4));
    EXPECT_EQ(DataManager::getInt("currencyrare_minerals"), 6);
    player->unlockAchievement(4242);
    EXPECT_EQ(DataManager::getString("achievement4242"), "1");
    player->unlockAchievement(2);
    EXPECT_TRUE(findAchievement(2)->unlocked);
    EXPECT_TRUE(DataManager::getBool("achievement2"));
    // rare_minerals is in the global group, so resetting the match group leaves its 6 alone.
    player->resetCurrencies(CURRENCY_CATEGORY_MATCH);
    EXPECT_EQ(findCurrency("rare_minerals")->value, 6);
}

TEST_F(PlayerTest, TipsRefuseDuringAMatchUnlessForced)
{
    Player* player = install("anna");
    network->matchActive = true;
    // The refusal must not mark the tip as shown, or the forced call after it would fail. Once
    // that call has shown the tip, even force does not show it again.
    EXPECT_FALSE(player->showTutorialTip(1, false));
    EXPECT_TRUE(player->showTutorialTip(1, true));
    EXPECT_FALSE(player->showTutorialTip(1, true));
}

TEST_F(PlayerTest, AuthenticationReportsUnlockedAchievementsAgain)
{
    install("anna");
    findAchievement(0)->unlocked = true;
    findAchievement(7)->unlocked = true;
    Event authenticated(GlobalEvent::localPlayerAuthenticated);
    IGameNetwork::events().dispatchEvent(&authenticated);
    // Only the two unlocked achievements are reported, each as complete.
    ASSERT_EQ(network->reports.size(), 2u);
    EXPECT_EQ(network->reports[0], findAchievement(0)->idName + " 100");
    network->reports.clear();
    // The login flag stays true, so this shows that a missing platform alone is enough to stop the
    // reports.
    network->platform = false;
    IGameNetwork::events().dispatchEvent(&authenticated);
    EXPECT_TRUE(network->reports.empty());
}

TEST_F(PlayerTest, ADamagedDataValueIsKept)
{
    Player* player = install("anna");
    player->save();
    // The second escape ends at the g, which is not a hex digit, so the value is two control bytes
    // followed by plain text. Load cannot read it and must keep it unchanged under another key.
    DataManager::setString("data", "\x01\x02garbage");
    player->load();
    EXPECT_EQ(DataManager::getString("data.damaged"), "\x01\x02garbage");
}

TEST_F(PlayerTest, APlayerWithoutDataStartsWithNothingAndANewPlayerId)
{
    Player* player = install("anna");
    // These values exist only in memory. Load returns false without data but must still clear
    // them, so that nothing is carried over from the state before.
    findCurrency("rare_minerals")->value = 300;
    findAchievement(1)->unlocked = true;
    DataManager::remove("data");
    EXPECT_FALSE(player->load());
    EXPECT_EQ(findCurrency("rare_minerals")->value, 0);
    EXPECT_FALSE(findAchievement(1)->unlocked);
    EXPECT_FALSE(player->getStringProperty("playerId").empty());
}
