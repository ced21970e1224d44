// Runs the real krellmark program through the campaign with the mouse: from the mode page to
// the campaign page, a campaign, its description, a mission and the hero window's "Select",
// which starts the battle; leaving the mission out leaves the program on the menu. The picture
// of the campaign page: the campaigns, the chosen one's missions and its planet with markers.
// On a profile that has completed the tutorial, "Tribal Skirmish" plays it again only when the
// page's "Tutorial" switch is on.
#include "KrellmarkProcess.h"
#include "KrellmarkSavedStore.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// "Campaign Mode" on top of the mode page's column; the Goblock campaign second in the
// campaign column; anywhere to step past its description; "Tribal Skirmish" on top of the
// missions' column beside it; the hero window's "Select" under its viewer on the right.
const std::string toCampaign = scriptClick(30, 510, 145);
const std::string chooseGoblocks = scriptClick(50, 510, 240);
const std::string readDescription = scriptClick(100, 200, 600);
const std::string launchTribalSkirmish = scriptClick(130, 690, 145);
const std::string selectHero = scriptClick(170, 843, 367);
// The "Tutorial" switch at the foot of the campaign column.
const std::string switchTutorialOn = scriptClick(115, 330, 620);
// A launched mission's run stops at a turn of its battle, which loads on a thread of its own and
// may start a few frames later on a loaded machine; a run left on the menu stops at its frame
// cap.
const std::string endBattle = "turn 42 lifecycle terminate\n";

TEST(KrellmarkCampaignRunTest, TheMouseStartsAMissionFromTheCampaignPageOnlyThroughItsButton)
{
    struct Case {
        const char* name;
        std::string script;
        bool battle;
        const char* frames;
    };
    const Case cases[] = {
        { "mission launched",
            toCampaign + chooseGoblocks + readDescription + launchTribalSkirmish + selectHero + endBattle, true,
            "4000" },
        { "no mission", toCampaign + chooseGoblocks + readDescription + selectHero, false, "260" },
    };
    for (const Case& c : cases) {
        const TempFolder data;
        data.write("campaign.txt", c.script);
        KrellmarkProcess run(data, "campaign", program,
            { "--headless", "--frames", c.frames, "--script", data.path("campaign.txt"), "--data-dir",
                data.path("data") });
        ASSERT_TRUE(run.waitForExit()) << run.err();
        ASSERT_EQ(run.exitCode(), 0) << run.err();
        const std::string log = data.read("data/bug_report.txt");
        EXPECT_NE(log.find("showing screen -100"), std::string::npos) << c.name;
        EXPECT_EQ(log.find("showing screen -99") != std::string::npos, c.battle) << c.name;
        // The mission's battlefield is set up on the battle screen, and play starts on it.
        EXPECT_EQ(log.find("Environment::setUpBattlefield - ") != std::string::npos, c.battle) << c.name;
        EXPECT_EQ(
            log.find("Environment::onGamePhaseChanged - play starts on the battlefield") != std::string::npos, c.battle)
            << c.name;
    }
}

TEST(KrellmarkCampaignRunTest, TheCampaignPageShowsTheChosenCampaignsMissionsBesideItsPlanet)
{
    const TempFolder data;
    data.write("campaign.txt", toCampaign + chooseGoblocks + readDescription);
    PngPixels picture;
    ASSERT_TRUE(takeKrellmarkScreenshot(data, picture, { "--frames", "130", "--script", data.path("campaign.txt") }));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    expectMatchesGolden("program_campaign_page", width, height, bottomRowFirst(picture), 3, 256);
}

TEST(KrellmarkCampaignRunTest, OnACompletedTutorialTheTutorialSwitchPlaysItAgain)
{
    // The tutorial's first lesson opens its battle at match second 0, by turn 300 of its battle;
    // without the tutorial the mission opens with none of its lessons.
    const std::string firstLesson = "P runs DIALOGUE on \"time 1\" at match second 0";
    const std::string end = "turn 320 lifecycle terminate\n";
    struct Case {
        const char* name;
        std::string script;
        bool tutorial;
    };
    const Case cases[] = {
        { "switch on", toCampaign + chooseGoblocks + readDescription + switchTutorialOn + launchTribalSkirmish
                + selectHero + end,
            true },
        { "switch off", toCampaign + chooseGoblocks + readDescription + launchTribalSkirmish + selectHero + end,
            false },
    };
    const std::string completed = [] {
        const TempFolder boot;
        return savedStoreText(withProfileData(firstStartPairs(boot, "data"), { { "tutorialComplete", "1" } }));
    }();
    ASSERT_FALSE(completed.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder data;
        data.write(std::string("data/") + DataManager::mainFileName, completed);
        data.write("tutorial.txt", c.script);
        KrellmarkProcess run(data, "tutorial", program,
            { "--headless", "--frames", "4000", "--seed", "7", "--script", data.path("tutorial.txt"), "--data-dir",
                data.path("data") });
        ASSERT_TRUE(run.waitForExit()) << run.err();
        ASSERT_EQ(run.exitCode(), 0) << run.err();
        const std::string log = data.read("data/bug_report.txt");
        ASSERT_NE(log.find("Environment::onGamePhaseChanged - play starts on the battlefield"), std::string::npos)
            << log;
        EXPECT_EQ(log.find(firstLesson) != std::string::npos, c.tutorial) << log;
    }
}

} // namespace
