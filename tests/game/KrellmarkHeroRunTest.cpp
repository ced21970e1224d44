// Runs the real krellmark program into the first mission with a hero chosen in the menus: the
// local commander's build and delete orders on a block face and its item record reach the
// turns (a resource node captured, blocks built beside it, one deleted), and the hero's first
// ability, tapped on the ability column once the tutorial is over and its points suffice, is
// used; the hero panel's weapon toggle, tapped too, files the weapon record. The desync folder keeps the records' and
// the ability's lockstep lines, two runs write one hash log, and the picture of the run's end
// shows the battlefield with the node and the block left standing. A run as the blockoids'
// Ancient aims the hero's first ability, Teleport, through the targeting window, whose outline
// shows the ability's reach around the hero, and cancels it.
#include "HashLogDifference.h"
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <span>
#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// The way into the Goblock campaign's first mission: "Campaign Mode", the campaign, past its
// description, "Tribal Skirmish", then the hero window's "Select", which starts the battle.
std::string missionClicks()
{
    return scriptClick(30, 510, 145) + scriptClick(50, 510, 240) + scriptClick(100, 200, 600)
        + scriptClick(130, 690, 145) + scriptClick(170, 843, 367);
}

// The mission's first battle is its tutorial, whose dialogues hold the world until they are
// dismissed: a click every 10 turns steps the full-screen dialogue window a page at a time. The
// clicks in the battle count its turns, not frames: the battle loads on a thread of its own and
// may start a few frames later on a loaded machine, and frame-timed clicks would then step the
// dialogues at other turns, so that two runs would hash differently.
constexpr int firstDismissTurn = 112;
constexpr int lastDismissTurn = 912;
constexpr int dismissEvery = 10;
// The picture is taken at this turn and the run stops two turns later; the frame cap is far
// above them.
constexpr int pictureTurn = 942;
constexpr const char* pictureName = "hero.png";
constexpr const char* frameCap = "4000";
// Tapped once the dialogues are gone: the hero panel's weapon toggle, left of the mode row in
// Hero mode (the hero takes its ranged weapon, the record's parameter 1), and the lowest of
// the ability column's buttons under the pause button, the hero's first ability.
constexpr int weaponToggleX = 688;
constexpr int weaponToggleY = 715;
constexpr int weaponTapTurn = 916;
constexpr int firstAbilityX = 995;
constexpr int firstAbilityY = 295;
constexpr int abilityTapTurn = 922;

// The mission's resource deposit nearest the local barracks, and two soil blocks beside it.
constexpr const char* depositTop = "face 15 4 19 0";
constexpr const char* westSoilTop = "face 14 3 19 0";
constexpr const char* eastSoilTop = "face 16 3 19 0";
// What the build on the eastern soil puts up, one cell above it.
constexpr const char* eastBuiltTop = "face 16 4 19 0";
constexpr const char* humanGenerator = "75";
constexpr const char* plainBlock = "72";

// The commander captures the deposit as a hero's placement does (its node gives the minerals
// and the range to build in), builds on both soil blocks and deletes the eastern block again;
// an order on a face is queued only where a block stands, so the delete shows the build.
std::string heroScript()
{
    std::string script = missionClicks();
    for (int turn = firstDismissTurn; turn <= lastDismissTurn; turn += dismissEvery)
        script += scriptTapOnTurn(turn, 70, 720);
    script += scriptTapOnTurn(weaponTapTurn, weaponToggleX, weaponToggleY);
    script += scriptTapOnTurn(abilityTapTurn, firstAbilityX, firstAbilityY);
    const auto order = [&script](int turn, const std::string& rest) {
        script += "turn " + std::to_string(turn) + " order commander " + rest + "\n";
    };
    order(470, std::string("7 ") + depositTop + " " + humanGenerator + " 0 0 0 0");
    order(480, std::string("6 ") + westSoilTop + " " + plainBlock + " 0 0 0 0");
    order(482, std::string("6 ") + eastSoilTop + " " + plainBlock + " 0 0 0 0");
    order(500, std::string("8 ") + eastBuiltTop + " 0 0 0 0 0");
    script += "turn 505 action 13 0 1 0 0 0 0\n";
    script += "turn " + std::to_string(pictureTurn) + " screenshot " + pictureName + "\n";
    script += "turn " + std::to_string(pictureTurn + 2) + " lifecycle terminate\n";
    return script;
}

struct HeroRun {
    std::string log;
    std::string lines;
    std::string hashes;
    PngPixels picture;
    bool pictureRead = false;
};

HeroRun runHero()
{
    const TempFolder data;
    data.write("hero.txt", heroScript());
    KrellmarkProcess run(data, "hero", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("hero.txt"), "--data-dir",
            data.path("data"), "--desync-dir", data.path("desync") });
    EXPECT_TRUE(run.waitForExit()) << run.err();
    EXPECT_EQ(run.exitCode(), 0) << run.err();
    HeroRun result;
    result.log = run.out();
    result.lines = data.read("desync/lines-1.txt");
    result.hashes = data.read("desync/hashes-1.txt");
    const std::string bytes = data.read(std::string("data/") + pictureName);
    result.pictureRead = PngDecoder::decode(std::span<const std::uint8_t>(
                                                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                             PngLayout::Rgba8, result.picture)
        == 0;
    return result;
}

// One run for the tests of this file: each reads it, none changes it.
const HeroRun& firstRun()
{
    static const HeroRun run = runHero();
    return run;
}

TEST(KrellmarkHeroRunTest, TheCommandersRecordsAndTheHerosAbilityReachTheTurns)
{
    const HeroRun& run = firstRun();
    EXPECT_EQ(run.log.find("ScriptCommands::runOrder"), std::string::npos) << "every order was queued: " << run.log;
    for (const char* record :
        { ">> action 7 by player 1 -- params = 75.000000", ">> action 6 by player 1 -- params = 72.000000",
            ">> action 8 by player 1 -- params = 0.000000", ">> action 13 by player 1 -- params = 1.000000",
            ">> action 35 by player 1 -- params = 0.000000", ">> action 11 by player 1 -- params = 1.000000" })
        EXPECT_NE(run.lines.find(record), std::string::npos) << record;
    std::smatch use;
    ASSERT_TRUE(std::regex_search(run.lines, use,
        std::regex(R"(>> (\d+): use ability Inspire \(0\) \.\.\. cd = 30\.000000, points = (\d+)\.\d+)")))
        << run.lines.substr(0, 4000);
    EXPECT_GE(std::stoi(use[2].str()), 30) << "ordered once the points suffice";
    const std::string using_ = ">> " + use[1].str() + ": using ability Inspire (0) -- 2";
    const std::size_t used = run.lines.find(using_);
    ASSERT_NE(used, std::string::npos) << using_;
    EXPECT_LT(static_cast<std::size_t>(use.position(0)), used);
    EXPECT_EQ(run.lines.find(using_, used + 1), std::string::npos) << "one order, one use";
}

TEST(KrellmarkHeroRunTest, TwoRunsWriteTheSameHashLog)
{
    const HeroRun& first = firstRun();
    const HeroRun second = runHero();
    ASSERT_FALSE(first.hashes.empty());
    EXPECT_GT(std::count(first.hashes.begin(), first.hashes.end(), '\n'), 700);
    EXPECT_EQ(hashLogDifference(first.hashes, second.hashes), "");
    EXPECT_EQ(first.lines, second.lines);
}

TEST(KrellmarkHeroRunTest, TheRunsEndShowsTheNodeAndTheBuiltBlock)
{
    const HeroRun& run = firstRun();
    ASSERT_TRUE(run.pictureRead);
    const auto width = static_cast<int>(run.picture.header.width);
    const auto height = static_cast<int>(run.picture.header.height);
    expectMatchesGolden("program_hero_run", width, height, bottomRowFirst(run.picture), 3, 512);
}

// The aimed run's places and turns: the upper of the two camera arrows right of the view, which
// lifts the camera so that more of the battlefield shows, tapped three times once the dialogues
// are gone; the first ability's button; the targeting window's "CANCEL" in the top-right corner;
// an empty stretch of ground the pointer rests on between taps (the pointer only hovers before
// each tap, so the camera stays put).
constexpr const char* blockoidRace = "4";
constexpr int cameraUpX = 977;
constexpr int cameraUpY = 475;
constexpr int cameraUpTurns[] = { 918, 924, 930 };
constexpr int aimTapTurn = 940;
constexpr int aimPictureTurn = 965;
constexpr int aimCancelX = 948;
constexpr int aimCancelY = 36;
constexpr int aimCancelTurn = 970;
constexpr int aimLastTurn = 997;

std::string aimScript()
{
    std::string script = std::string("frame 20 race ") + blockoidRace + "\n" + missionClicks();
    for (int turn = firstDismissTurn; turn <= lastDismissTurn; turn += dismissEvery)
        script += scriptTapOnTurn(turn, 70, 720);
    const auto rest
        = [&script](int tapTurn) { script += "turn " + std::to_string(tapTurn + 5) + " pointer hover 1000 400\n"; };
    for (const int turn : cameraUpTurns)
        script += scriptHoverTapOnTurn(turn, cameraUpX, cameraUpY);
    script += scriptHoverTapOnTurn(aimTapTurn, firstAbilityX, firstAbilityY);
    rest(aimTapTurn);
    script += "turn " + std::to_string(aimPictureTurn) + " screenshot " + pictureName + "\n";
    script += scriptHoverTapOnTurn(aimCancelTurn, aimCancelX, aimCancelY);
    rest(aimCancelTurn);
    script += "turn " + std::to_string(aimLastTurn) + " lifecycle terminate\n";
    return script;
}

// The Ancient's first ability takes a place as its target: its button opens the targeting
// window (the prompt for a block, "CANCEL", the ability's name and text) with the outline of
// the ability's reach, 30 cells about the hero, so on this battlefield it runs along the
// battlefield's edges. "CANCEL" closes the window and no record is filed.
TEST(KrellmarkHeroRunTest, TheAncientsTeleportOpensTheTargetingWindowWithItsReachOutlinedUntilCancelled)
{
    const TempFolder data;
    data.write("aim.txt", aimScript());
    KrellmarkProcess run(data, "aim", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("aim.txt"), "--data-dir",
            data.path("data"), "--desync-dir", data.path("desync") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();

    const std::string bugs = data.read("data/bug_report.txt");
    const std::vector<std::string> steps = { "player 1's hero Ancient (unit type 24) enters the battle",
        "Layer2D::showWindow - TargetingWindow opened", "Layer2D::hideWindow - TargetingWindow closed" };
    ASSERT_EQ(stepsOnceInOrder(bugs, steps), "");
    const std::string lines = data.read("desync/lines-1.txt");
    EXPECT_EQ(lines.find(">> action"), std::string::npos) << "a cancelled target is no record";
    EXPECT_EQ(lines.find("using ability"), std::string::npos);

    expectKrellmarkPictureMatchesGolden(
        data, std::string("data/") + pictureName, "program_hero_ability_targeting", 3, 512);
}

} // namespace
