#include "game/data/Achievement.h"

#include "GameDataTestSupport.h"
#include "engine/core/Event.h"
#include "engine/core/ISoundEngine.h"
#include "engine/core/SoundSettings.h"
#include "engine/online/IGameNetwork.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/resources/DataManager.h"
#include "engine/ui/TopLayer.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameCurrency.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every step of an announcement, in the order it happened.
std::vector<std::string>& steps()
{
    static std::vector<std::string> log;
    return log;
}

class ReportingNetwork : public IGameNetwork {
public:
    void reportAchievement(const std::string& idName, double percent) override
    {
        // The percentage is cut to a whole number, so 100.0 is noted as "100".
        steps().push_back("report " + idName + " " + std::to_string(static_cast<int>(percent)));
    }
};

class RecordingSound : public ISoundEngine {
public:
    Sound play(std::string_view name, const SoundPlayParameters&) override
    {
        steps().push_back("sound " + std::string(name));
        return Sound(1);
    }
};

struct MessageLayer : TopLayer {
    UIWidget* showStickyMessage(const std::string& text, int value, int level, float seconds) override
    {
        // std::to_string writes a float with six decimals, which is why two seconds appear as
        // 2.000000 in the expected step.
        steps().push_back("message " + text + "|" + std::to_string(value) + "|" + std::to_string(level) + "|"
            + std::to_string(seconds));
        return nullptr;
    }
};

struct EventLog : ReferenceObject {
    void hear(Event* event)
    {
        // The cast is unchecked, so this listener may be added only for events that are sent as a
        // DataEvent.
        auto* data = static_cast<DataEvent*>(event);
        steps().push_back("event " + std::to_string(data->ints["type"]) + " " + data->strings["idName"] + " "
            + data->strings["name"]);
        // Keeps a copy of the texts, so a test can look at them after the event is over.
        strings = data->strings;
    }
    std::map<std::string, std::string, std::less<>> strings;
};

// Locked entries the test puts in the unit-type, equipment and item catalogues.
struct FakeCatalogue {
    BuildableObject* find(int32_t id)
    {
        auto found = entries.find(id);
        return found == entries.end() ? nullptr : found->second.get();
    }
    // Puts an entry under the id, replacing one already there. The entry lives on the heap, so the
    // returned reference stays good while others are added, until this id is replaced or the map
    // is cleared.
    BuildableObject& add(int32_t id, int32_t race, bool unlocked)
    {
        auto entry = std::make_unique<BuildableObject>(id);
        entry->race = race;
        entry->unlocked = unlocked;
        // Taken before the move, after which the local pointer is empty.
        BuildableObject& added = *entry;
        entries[id] = std::move(entry);
        return added;
    }
    std::map<int32_t, std::unique_ptr<BuildableObject>> entries;
};

class AchievementTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        steps().clear();
        SoundSettings::resetForTests();
        ISoundEngine::setInstance(&sound);
        installGameNetwork<ReportingNetwork>();
        achievementEvents().addEventListener(ACHIEVEMENT_UNLOCKED, Functor(&events, &EventLog::hear));
        // The recorder reads the flag at the moment it is called, so the step shows whether the
        // achievement was already unlocked by then.
        setAchievementRecorder([](int32_t type) {
            steps().push_back(
                "record " + std::to_string(type) + " " + (findAchievement(type)->unlocked ? "unlocked" : "locked"));
        });
        registerAchievements();
    }
    void TearDown() override
    {
        clearAchievements();
        releaseBuildableCatalogue();
        units.entries.clear();
        equipment.entries.clear();
        items.entries.clear();
        // The world's functions hold the fixture's this pointer, and the sound and the listener
        // are fixture members. All are taken out here, before the fixture is destroyed.
        setAchievementWorld({});
        setAchievementRecorder({});
        achievementEvents().removeAllEventListeners();
        // A test's message layer is a local of its body, so the pointer to it must not stay behind
        // for the next test.
        CorvaneApplication::setTopLayerForTests(nullptr);
        resetGameNetworkForTests();
        ISoundEngine::setInstance(nullptr);
        SoundSettings::resetForTests();
        resetCurrenciesForTests();
        GameDataTest::TearDown();
    }
    // A world where every answer lets the achievements of every group unlock.
    AchievementWorld openWorld()
    {
        // The functions read the fixture's members when they are called, not when the world is
        // made, so a test can change scenario, screen or clock after installing it.
        AchievementWorld world;
        world.raceIndices = [] { return std::vector<int32_t> { 0, 1, 2, 3, 4 }; };
        world.campaignCompletion = [](int32_t) { return std::optional<int32_t>(1); };
        world.campaignCompletedWith = [](int32_t, int32_t) { return std::optional<bool>(true); };
        world.unitType = [this](int32_t id) { return units.find(id); };
        world.equipment = [this](int32_t id) { return equipment.find(id); };
        world.usableItem = [this](int32_t id) { return items.find(id); };
        world.currentScenarioId = [this] { return scenario; };
        world.screenId = [this] { return screen; };
        world.gameClockSeconds = [this] { return clock; };
        return world;
    }

    RecordingSound sound;
    EventLog events;
    FakeCatalogue units;
    FakeCatalogue equipment;
    FakeCatalogue items;
    // The scenario and the screen already fit the endless achievements; the clock at 0 is what
    // holds them back until a test moves it.
    std::optional<int32_t> scenario = 1;
    int32_t screen = -99;
    float clock = 0.0f;
};

struct RowCase {
    int32_t type;
    int32_t race;
    const char* idName;
    const char* name;
    const char* description;
};

TEST_F(AchievementTest, TheTwentyAchievementsHoldTheirTexts)
{
    // A sample from the four groups of five. In these rows the race is the type's remainder by
    // five: type 13 has race 3 and type 16 has race 1.
    const RowCase cases[] = {
        { 0, 0, "grp.ACH_HUMANS_100_PERCENT", "Conquest", "Complete all planets with the Derad Uza." },
        { 3, 3, "grp.ACH_VIRAVADIS_100_PERCENT", "Assimilation", "Complete all planets with the Viravadis." },
        { 4, 4, "grp.ACH_HUMANS_100_PERCENT", "The Greater Good", "Complete all planets with the Blockoids." },
        { 7, 2, "grp.ACH_ZOMBLOCKS_ALL_UNLOCKS", "Planet Z Fully Stocked", "Unlock all upgrades for the Zomblocks." },
        { 9, 4, "grp.ACH_BLOCKOIDS_ALL_UNLOCKS", "B'ock Fully Stocked", "Unlock all upgrades for the Blockoids." },
        { 13, 3, "grp.ACH_VIRAVADIS_ALL_PLANETS_ALL_HEROES", "Exterminators",
            "Complete all missions with all Viravadi heroes." },
        { 16, 1, "grp.ACH_GOBLOCKS_ENDLESS_TIME", "Da Toughest", "Survive for 15 minutes in endless with Goblocks." },
        { 19, 4, "grp.ACH_BLOCKOIDS_ENDLESS_TIME", "Immortal", "Survive for 15 minutes in endless with Blockoids." },
    };
    EXPECT_EQ(registeredAchievements().size(), 20u);
    for (const RowCase& c : cases) {
        // The lookup hands out the base class, so the cast also checks that the registered object
        // is an Achievement.
        auto* achievement = dynamic_cast<Achievement*>(findAchievement(c.type));
        ASSERT_NE(achievement, nullptr) << c.type;
        EXPECT_EQ(achievement->getClassName(), "Achievement");
        EXPECT_EQ(achievement->race, c.race) << c.type;
        EXPECT_EQ(achievement->idName, c.idName) << c.type;
        EXPECT_EQ(achievement->name, c.name) << c.type;
        EXPECT_EQ(achievement->description, c.description) << c.type;
        EXPECT_TRUE(achievement->iconFile.empty());
        EXPECT_EQ(achievement->getIntProperty("gameLevel"), -1);
    }
    EXPECT_EQ(achievementCollection().getItemsVector().size(), 20u);
    EXPECT_EQ(achievementSound(), "level_up.wav");
}

TEST_F(AchievementTest, TheTestAchievementReplacesTheGamesOwn)
{
    registerTestAchievement();
    // The test achievement is not added beside the others: the twenty are gone, and one entry
    // remains.
    EXPECT_EQ(findAchievement(0), nullptr);
    GameAchievement* test = findAchievement(12908);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->idName, "TEST_ACHIEVEMENT");
    EXPECT_EQ(test->name, "test");
    EXPECT_EQ(test->description, "this is a test");
    EXPECT_EQ(achievementCollection().getItemsVector().size(), 1u);
}

TEST_F(AchievementTest, AnUnlockIsAnnouncedInOrderAndOnlyOnce)
{
    MessageLayer layer;
    CorvaneApplication::setTopLayerForTests(&layer);
    EXPECT_TRUE(unlockAchievement(4));
    // The flag is set before the recorder runs, and the listeners hear of the unlock before it is
    // reported. The sound and the message come last.
    EXPECT_EQ(steps(),
        (std::vector<std::string> { "record 4 unlocked", "event 4 grp.ACH_HUMANS_100_PERCENT The Greater Good",
            "report grp.ACH_HUMANS_100_PERCENT 100", "sound level_up.wav",
            "message Achievement Unlocked: The Greater Good|513|-1|2.000000" }));
    // The size is compared before the lookup below, because operator[] would add a missing key and
    // change the count.
    EXPECT_EQ(events.strings.size(), 6u);
    EXPECT_EQ(events.strings["description"], "Complete all planets with the Blockoids.");
    steps().clear();
    // The result tells whether the type is known, not whether something new was unlocked: a second
    // unlock answers true but leaves no steps, while the unknown type 77 answers false.
    EXPECT_TRUE(unlockAchievement(4));
    EXPECT_TRUE(steps().empty());
    EXPECT_FALSE(unlockAchievement(77));
}

TEST_F(AchievementTest, WithoutATopLayerNoMessageIsShown)
{
    unlockAchievement(0);
    ASSERT_FALSE(steps().empty());
    // The sound is normally the step before the message, so finding it last shows that the message
    // was left out.
    EXPECT_EQ(steps().back(), "sound level_up.wav");
}

TEST_F(AchievementTest, ACheckDoesNotAnnounceAnUnlockedAchievementAgain)
{
    buildBuildableCatalogue();
    for (int32_t id = 0; id < 255; ++id) {
        if (BuildableObject* entry = getBuildableObject(id)) {
            entry->unlocked = true;
        }
    }
    setAchievementWorld(openWorld());
    // With 2 the check reaches type 7, which belongs to race 2. Type 6 stays locked although its
    // own condition holds too, so the check did not run over the whole group.
    checkAchievementsOfType(2);
    EXPECT_TRUE(findAchievement(7)->unlocked);
    EXPECT_FALSE(findAchievement(6)->unlocked);
    steps().clear();
    checkAchievementsOfType(2);
    EXPECT_TRUE(steps().empty());
}

TEST_F(AchievementTest, EndlessNeedsAClockAbove899Seconds)
{
    setAchievementWorld(openWorld());
    // One condition is wrong at a time: first the clock, then the screen, then the scenario. A
    // failed check leaves the achievement locked, so the same one can be asked again.
    clock = 899.0f;
    EXPECT_FALSE(findAchievement(15)->checkAndUnlock());
    clock = 900.0f;
    screen = -98;
    EXPECT_FALSE(findAchievement(15)->checkAndUnlock());
    screen = -99;
    scenario = 2;
    EXPECT_FALSE(findAchievement(15)->checkAndUnlock());
    scenario = 1;
    EXPECT_TRUE(findAchievement(15)->checkAndUnlock());
}

TEST_F(AchievementTest, ALockedItemOfAnyRaceBlocksEveryRacesUnlocks)
{
    buildBuildableCatalogue();
    for (int32_t id = 0; id < 255; ++id) {
        if (BuildableObject* entry = getBuildableObject(id)) {
            entry->unlocked = true;
        }
    }
    // All buildables are unlocked by now, so this item is the only thing that can hold types 5 to
    // 9 back.
    items.add(3, RACE_ANY, false);
    setAchievementWorld(openWorld());
    for (int32_t type = 5; type <= 9; ++type) {
        EXPECT_FALSE(findAchievement(type)->checkAndUnlock()) << type;
    }
    items.find(3)->unlocked = true;
    EXPECT_TRUE(findAchievement(5)->checkAndUnlock());
}

TEST_F(AchievementTest, LockedEntriesOfTheRaceInEveryCatalogueBlockAllUnlocks)
{
    buildBuildableCatalogue();
    setAchievementWorld(openWorld());
    // ".50 Cal" of the humans starts locked.
    EXPECT_FALSE(findAchievement(5)->checkAndUnlock());
    for (int32_t id = 0; id < 255; ++id) {
        if (BuildableObject* entry = getBuildableObject(id)) {
            // Unlocks the whole catalogue except entry 77, so that one entry decides the checks
            // below.
            entry->unlocked = id != 77;
        }
    }
    // The locked entry does not belong to this achievement's race, so it does not count here,
    // while it blocks type 5.
    EXPECT_TRUE(findAchievement(6)->checkAndUnlock());
    EXPECT_FALSE(findAchievement(5)->checkAndUnlock());
    // A disabled entry does not count.
    getBuildableObject(77)->enabled = false;
    EXPECT_TRUE(findAchievement(5)->checkAndUnlock());
    // One locked entry in each of the other catalogues: the unit type holds back type 8 and the
    // equipment holds back type 9.
    units.add(29, RACE_BLOCKBOTS, false);
    equipment.add(128, RACE_BLOCKOIDS, false);
    EXPECT_FALSE(findAchievement(8)->checkAndUnlock());
    EXPECT_FALSE(findAchievement(9)->checkAndUnlock());
    // Past the ranges the rule looks at.
    units.find(29)->unlocked = true;
    // Unit type 29 still counted and 30 does not: type 8 unlocks although this entry is locked.
    units.add(30, RACE_BLOCKBOTS, false);
    EXPECT_TRUE(findAchievement(8)->checkAndUnlock());
}

TEST_F(AchievementTest, CampaignsOfTheOtherRacesDecide)
{
    AchievementWorld world = openWorld();
    // Race 1 answers 0, race 3 has no answer and the others answer 1. The return type is spelled
    // out because the branches return different types.
    world.campaignCompletion = [](int32_t race) -> std::optional<int32_t> {
        if (race == 3) {
            return std::nullopt;
        }
        return race == 1 ? 0 : 1;
    };
    setAchievementWorld(world);
    // Type 1 unlocks although race 1 itself answers 0, and the missing answer of race 3 does not
    // block it. Type 0 fails because of the 0 from race 1.
    EXPECT_TRUE(findAchievement(1)->checkAndUnlock());
    EXPECT_FALSE(findAchievement(0)->checkAndUnlock());
}

TEST_F(AchievementTest, EveryHeroMustHaveCompletedTheCampaign)
{
    AchievementWorld world = openWorld();
    units.add(0, RACE_HUMANS, true);
    units.add(1, RACE_HUMANS, true);
    // The campaign counts as completed with each unit type but 1, so that hero alone blocks the
    // achievement. Disabling it takes it out of the rule.
    world.campaignCompletedWith = [](int32_t, int32_t unitType) { return std::optional<bool>(unitType != 1); };
    setAchievementWorld(world);
    EXPECT_FALSE(findAchievement(10)->checkAndUnlock());
    units.find(1)->enabled = false;
    EXPECT_TRUE(findAchievement(10)->checkAndUnlock());
}

TEST_F(AchievementTest, WithoutTheGamesAnswersNothingUnlocks)
{
    for (int32_t type = 0; type < 20; ++type) {
        // Types 5 to 9 are left out: their rule is about locked catalogue entries, not only about
        // the world's answers.
        if (type >= 5 && type < 10) {
            continue;
        }
        EXPECT_FALSE(findAchievement(type)->checkAndUnlock()) << type;
    }
}

TEST_F(AchievementTest, ATrackedAchievementReportsItsProgress)
{
    GameAchievement* achievement = findAchievement(12);
    // Before a target and a source are set, the progress is -1 rather than 0.
    EXPECT_FLOAT_EQ(achievement->getProgress(), -1.0f);
    int32_t counter = 5;
    achievement->target = 10;
    // The achievement keeps the address and reads the counter at each call, so the counter must
    // outlive its use. Here 5 of 10 gives 0.5.
    achievement->setProgressSource(&counter);
    EXPECT_FLOAT_EQ(achievement->getProgress(), 0.5f);
    EXPECT_FALSE(achievement->checkAndUnlock());
    // Twice the target would be 2.0, but the progress stops at 1.0, and the achievement can
    // unlock.
    counter = 20;
    EXPECT_FLOAT_EQ(achievement->getProgress(), 1.0f);
    EXPECT_TRUE(achievement->checkAndUnlock());
}

TEST_F(AchievementTest, AZeroDivisorGivesAWholeOrNoFraction)
{
    GameAchievement plain(12908);
    int32_t counter = 0;
    plain.setProgressSource(&counter);
    // Counting up, the fraction is counter over target. With 0 over 0 the goal counts as reached.
    plain.target = 0;
    EXPECT_FLOAT_EQ(plain.getTargetFraction(), 1.0f);
    plain.target = 3;
    EXPECT_FLOAT_EQ(plain.getTargetFraction(), 0.0f);
    // Counting down turns the fraction round to target over counter. With the counter at 0, a
    // target of 3 gives a whole fraction and a target of -2 gives none.
    plain.ascending = false;
    EXPECT_FLOAT_EQ(plain.getTargetFraction(), 1.0f);
    plain.target = -2;
    EXPECT_FLOAT_EQ(plain.getTargetFraction(), 0.0f);
    plain.target = 3;
    counter = 3;
    EXPECT_FLOAT_EQ(plain.getTargetFraction(), 1.0f);
    // Further from a falling goal means less progress: 3 over 6 is 0.5.
    counter = 6;
    EXPECT_FLOAT_EQ(plain.getTargetFraction(), 0.5f);
    EXPECT_FLOAT_EQ(plain.getProgress(), 0.5f);
}

TEST_F(AchievementTest, AnUntrackedTargetNeverUnlocks)
{
    GameAchievement plain(12908);
    // A target without a source is not tracked: the progress is 0 and the check cannot succeed.
    plain.target = 1;
    EXPECT_FALSE(plain.isTracked());
    EXPECT_FALSE(plain.checkAndUnlock());
    EXPECT_FLOAT_EQ(plain.getProgress(), 0.0f);
}

TEST_F(AchievementTest, ResettingUnlocksClearsEveryFlagQuietly)
{
    unlockAchievement(3);
    // Drops the steps of the unlock, so that what is left in the list could come only from the
    // reset.
    steps().clear();
    resetAchievementUnlocks();
    EXPECT_FALSE(findAchievement(3)->unlocked);
    EXPECT_TRUE(steps().empty());
}

} // namespace
