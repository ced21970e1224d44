// Runs the real krellmark program into the first mission's battle and plays its HUD with the
// pointer and the keyboard of the script: the Build toggle slides the build panel in and holds
// the world, a list toggle chooses what a ground tap builds, the tap files the build record,
// the digit and Remove keys choose from the list, and the Select toggle lets the world go on
// and opens the object menu of a tapped barracks block. The pictures show the whole HUD over
// the battle: build panel, cost label, minerals counter, commander panel and mini-map, then
// the labels and the opened object menu.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "game/multiplayer/ActionLog.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// Where the HUD draws its controls on the 1024 x 768 view of a tablet (y down): the mode row
// in the lower right corner (Select, Hero, Build), the build list along the lower edge once
// the panel is in (its fourth toggle is the power block), a patch of open ground above the
// barracks, and the barracks' front wall once the camera has come back from the Build mode's
// view.
constexpr int buildToggleX = 975;
constexpr int selectToggleX = 810;
constexpr int modeRowY = 715;
constexpr int powerBlockToggleX = 590;
constexpr int buildListY = 737;
constexpr int groundX = 700;
constexpr int groundY = 300;
constexpr int barracksX = 515;
constexpr int barracksY = 580;
// The key table's "1" (the first toggle of the build list) and "R" (Remove).
constexpr int firstListKey = 32;
constexpr int removeKey = 22;
// The catalogue's human power block and the build record's type.
constexpr float powerBlockId = 75.0f;
constexpr std::uint8_t buildRecordType = 6;
// The mission's intro holds the HUD for its first turns; play runs well before turn 224. The
// taps, keys and pictures count the battle's turns, not frames: the battle loads on a thread of
// its own and may start a few frames later on a loaded machine, and frame-timed input would
// then reach the world at other turns.
constexpr int buildTapTurn = 224;
constexpr int listTapTurn = 244;
constexpr int groundTapTurn = 264;
constexpr int digitKeyTurn = 274;
constexpr int buildPictureTurn = 280;
constexpr int removeKeyTurn = 286;
constexpr int selectTapTurn = 304;
constexpr int barracksTapTurn = 324;
// The last picture is taken at this turn and the run stops two turns later, once the picture
// is written; the frame cap is far above them.
constexpr int endPictureTurn = 364;
constexpr const char* frameCap = "4000";

std::string hudScript()
{
    return "frame 30 scenario 0\n" + scriptTapOnTurn(buildTapTurn, buildToggleX, modeRowY)
        + scriptTapOnTurn(listTapTurn, powerBlockToggleX, buildListY) + scriptTapOnTurn(groundTapTurn, groundX, groundY)
        + scriptKeyOnTurn(digitKeyTurn, firstListKey) + "turn " + std::to_string(buildPictureTurn)
        + " screenshot build.png\n" + scriptKeyOnTurn(removeKeyTurn, removeKey)
        + scriptTapOnTurn(selectTapTurn, selectToggleX, modeRowY)
        + scriptTapOnTurn(barracksTapTurn, barracksX, barracksY) + "turn " + std::to_string(endPictureTurn)
        + " screenshot end.png\nturn " + std::to_string(endPictureTurn + 2) + " lifecycle terminate\n";
}

bool decodePicture(const std::string& bytes, PngPixels& picture)
{
    return PngDecoder::decode(
               std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
               PngLayout::Rgba8, picture)
        == 0;
}

// The runs of consecutive turns in which the world stood still, as (first, last) turns.
std::vector<std::pair<std::int32_t, std::int32_t>> stillRunsOf(const ActionLog& log)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> runs;
    for (const ActionLogTurn& turn : log.turns) {
        if (!turn.paused)
            continue;
        if (!runs.empty() && runs.back().second == turn.turn - 1)
            runs.back().second = turn.turn;
        else
            runs.emplace_back(turn.turn, turn.turn);
    }
    return runs;
}

TEST(KrellmarkHudRunTest, TheBuildPanelsTapsAndKeysBuildWhileTheWorldStandsAndSelectOpensTheObjectMenu)
{
    TempFolder data;
    data.write("hud.txt", hudScript());
    KrellmarkProcess run(data, "hud", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("hud.txt"), "--data-dir",
            data.path(), "--desync-dir", data.path("desync") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();

    std::string error;
    const std::optional<ActionLog> log = ActionLog::readFile(data.path("desync/actions-1.bin"), error);
    ASSERT_TRUE(log.has_value()) << error;
    // The ground tap is the only record: a build of the chosen power block by the local player,
    // in a turn the Build mode holds still.
    std::vector<std::pair<ActionRecord, bool>> records;
    for (const ActionLogTurn& turn : log->turns)
        for (const ActionRecord& record : turn.records)
            records.emplace_back(record, turn.paused);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].first.actionType, buildRecordType);
    EXPECT_EQ(records[0].first.player, 1);
    EXPECT_EQ(records[0].first.params[0], powerBlockId);
    EXPECT_TRUE(records[0].second) << "the world stands still while the build panel is in";
    // Play runs before the Build tap, stands still from it until the Select tap, and runs on.
    const std::vector<std::pair<std::int32_t, std::int32_t>> stillRuns = stillRunsOf(*log);
    ASSERT_EQ(stillRuns.size(), 2u) << "the intro, then the Build mode";
    EXPECT_EQ(stillRuns[0].first, 0);
    EXPECT_GT(stillRuns[1].first, stillRuns[0].second + 1) << "play ran between the intro and the Build tap";
    EXPECT_EQ(stillRuns[1].first, records[0].first.turn - (groundTapTurn - buildTapTurn))
        << "the Build tap holds the world in its own turn";
    EXPECT_LE(stillRuns[1].second, records[0].first.turn + (selectTapTurn - groundTapTurn) + 2)
        << "the Select tap lets it go on";
    ASSERT_FALSE(log->turns.empty());
    EXPECT_GT(log->turns.back().turn, stillRuns[1].second);

    const std::string bugs = data.read("bug_report.txt");
    const std::size_t menu = bugs.find("Controls::openBlockMenu - the object menu of the block at (");
    ASSERT_NE(menu, std::string::npos) << bugs;
    EXPECT_EQ(bugs.find("Controls::openBlockMenu", menu + 1), std::string::npos) << "one tap, one menu";

    // The Build mode with the first list entry chosen by its key: the panel, the entry's name,
    // its cost in red over the empty minerals counter, the commander panel and the mini-map, and
    // the power block standing on the ground where the tap put it.
    PngPixels build;
    ASSERT_TRUE(decodePicture(data.read("build.png"), build));
    expectMatchesGolden("program_hud_build", static_cast<int>(build.header.width),
        static_cast<int>(build.header.height), bottomRowFirst(build), 3, 512);
    // Select mode with the barracks' menu open over the labelled battle.
    PngPixels end;
    ASSERT_TRUE(decodePicture(data.read("end.png"), end));
    expectMatchesGolden("program_hud_object_menu", static_cast<int>(end.header.width),
        static_cast<int>(end.header.height), bottomRowFirst(end), 3, 512);
}

// Where the pause button sits on the view (the top-right corner) and the "Pause" key; the
// pause window's close corner "X" in its row of buttons along the top.
constexpr int pauseButtonX = 977;
constexpr int pauseButtonY = 45;
constexpr int pauseKey = 75;
constexpr int closeCornerX = 912;
constexpr int closeCornerY = 57;
// The taps and presses count the battle's turns, as in the Build run; the run stops at the
// last turn.
constexpr int pauseTapTurn = 224;
constexpr int firstCloseTurn = 254;
constexpr int pauseKeyTurn = 284;
constexpr int secondCloseTurn = 314;
constexpr int pauseLastTurn = 344;

// The pause button and the "Pause" key each open the pause window, which holds the world until
// it closes: the button's pause by a tap on the close corner, the key's by a second press of
// the key. The pointer leaves the button after its tap, as a hovering pointer keeps a button
// pressed and its key then waits for the pointer to go.
TEST(KrellmarkHudRunTest, ThePauseButtonAndThePauseKeyHoldTheWorldUntilThePauseWindowCloses)
{
    TempFolder data;
    data.write("pause.txt",
        "frame 30 scenario 0\n" + scriptTapOnTurn(pauseTapTurn, pauseButtonX, pauseButtonY) + "turn "
            + std::to_string(pauseTapTurn + 3) + " pointer move 500 400\n"
            + scriptTapOnTurn(firstCloseTurn, closeCornerX, closeCornerY) + "turn " + std::to_string(firstCloseTurn + 3)
            + " pointer move 500 400\n" + scriptKeyOnTurn(pauseKeyTurn, pauseKey)
            + scriptKeyOnTurn(secondCloseTurn, pauseKey) + "turn " + std::to_string(pauseLastTurn)
            + " lifecycle terminate\n");
    KrellmarkProcess run(data, "pause", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("pause.txt"), "--data-dir",
            data.path(), "--desync-dir", data.path("desync") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();

    std::string error;
    const std::optional<ActionLog> log = ActionLog::readFile(data.path("desync/actions-1.bin"), error);
    ASSERT_TRUE(log.has_value()) << error;
    ASSERT_FALSE(log->turns.empty());
    const std::vector<std::pair<std::int32_t, std::int32_t>> stillRuns = stillRunsOf(*log);
    std::string shown;
    for (const auto& [first, last] : stillRuns)
        shown += std::to_string(first) + "-" + std::to_string(last) + " ";
    ASSERT_EQ(stillRuns.size(), 3u) << "the intro, the button's pause and the key's pause: " << shown;
    EXPECT_EQ(stillRuns[0].first, 0);
    // Each pause lasts from its press until the close tap, give or take the turns a press and the
    // window's opening take.
    const auto lasts
        = [](const std::pair<std::int32_t, std::int32_t>& still) { return still.second - still.first + 1; };
    for (std::size_t i = 1; i < stillRuns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(stillRuns[i].first, stillRuns[i - 1].second + 1) << "play ran before it: " << shown;
        EXPECT_GE(lasts(stillRuns[i]), firstCloseTurn - pauseTapTurn - 5) << shown;
        EXPECT_LE(lasts(stillRuns[i]), firstCloseTurn - pauseTapTurn + 5) << shown;
    }
    EXPECT_GT(log->turns.back().turn, stillRuns[2].second) << "play goes on after the second close";

    // The ">> " lines are tagged with the turn of their pass of the turn loop: each pass begins
    // with its ">> start turn" line, which names the tag, and the tags rise with the turns.
    std::istringstream lines(data.read("desync/lines-1.txt"));
    std::string line;
    std::int32_t lastTag = -1;
    std::size_t passes = 0;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        ++count;
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::int32_t tag = std::stoi(line.substr(0, tab));
        const std::string text = line.substr(tab + 1);
        EXPECT_GE(tag, lastTag) << line;
        if (text.starts_with(">> start turn ")) {
            ++passes;
            EXPECT_EQ(std::stoi(text.substr(std::string(">> start turn ").size())), tag) << line;
            EXPECT_GT(tag, lastTag) << "one pass a turn: " << line;
        } else {
            EXPECT_EQ(tag, lastTag) << "a line before its pass began: " << line;
        }
        lastTag = tag;
    }
    EXPECT_GT(count, passes);
    EXPECT_GE(passes, log->turns.size()) << "every executed turn's pass is in the lines";
    EXPECT_EQ(lastTag, log->turns.back().turn) << "the run ends with the pass of its last turn";
}

// The targeting run's places: a soldier of the first squad out of the barracks, where it walks
// in the turn of the tap (the pointer only hovers before each tap, so the camera stays put); the
// object menu's one button ("TARGET") in the upper right corner; the targeting window's
// "CANCEL" in the top-right corner; an empty stretch of ground the pointer rests on between taps.
constexpr int soldierX = 673;
constexpr int soldierY = 353;
constexpr int targetButtonX = 930;
constexpr int targetButtonY = 199;
constexpr int cancelX = 948;
constexpr int cancelY = 36;
constexpr int restX = 1000;
constexpr int restY = 400;
constexpr int soldierTapTurn = 767;
constexpr int targetTapTurn = 787;
constexpr int targetingPictureTurn = 810;
constexpr int cancelTapTurn = 817;
constexpr int targetingLastTurn = 844;

std::string restAfter(int tapTurn)
{
    return "turn " + std::to_string(tapTurn + 5) + " pointer hover " + std::to_string(restX) + " "
        + std::to_string(restY) + "\n";
}

// In Select mode a tap on one of the player's soldiers opens its object menu, whose "TARGET"
// opens the targeting window: the prompt for an enemy block or unit, "CANCEL", and the outline
// of the order's range (wider than the battlefield, so it runs along the battlefield's edges),
// the HUD hidden under it. "CANCEL" closes it without an order, and the HUD comes back.
TEST(KrellmarkHudRunTest, ATapOnASoldierOpensItsMenuWhoseTargetButtonOpensTheTargetingWindowUntilCancelled)
{
    TempFolder data;
    data.write("target.txt",
        "frame 30 scenario 0\n" + scriptHoverTapOnTurn(selectTapTurn, selectToggleX, modeRowY)
            + restAfter(selectTapTurn) + scriptHoverTapOnTurn(soldierTapTurn, soldierX, soldierY)
            + restAfter(soldierTapTurn) + scriptHoverTapOnTurn(targetTapTurn, targetButtonX, targetButtonY)
            + restAfter(targetTapTurn) + "turn " + std::to_string(targetingPictureTurn) + " screenshot targeting.png\n"
            + scriptHoverTapOnTurn(cancelTapTurn, cancelX, cancelY) + restAfter(cancelTapTurn) + "turn "
            + std::to_string(targetingLastTurn) + " lifecycle terminate\n");
    KrellmarkProcess run(data, "target", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("target.txt"), "--data-dir",
            data.path(), "--desync-dir", data.path("desync") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();

    // The windows in their order: the soldier's menu, the targeting window taking its place,
    // and the targeting window closed by "CANCEL".
    const std::string bugs = data.read("bug_report.txt");
    const std::vector<std::string> steps = { "Layer2D::showWindow - GameObjectMenuWindow opened",
        "Layer2D::showWindow - TargetingWindow opened", "Layer2D::hideWindow - GameObjectMenuWindow closed",
        "Layer2D::hideWindow - TargetingWindow closed" };
    ASSERT_EQ(stepsOnceInOrder(bugs, steps), "");
    // A cancelled target is no order.
    std::string error;
    const std::optional<ActionLog> log = ActionLog::readFile(data.path("desync/actions-1.bin"), error);
    ASSERT_TRUE(log.has_value()) << error;
    ASSERT_FALSE(log->turns.empty());
    EXPECT_GE(log->turns.back().turn, cancelTapTurn);
    for (const ActionLogTurn& turn : log->turns)
        EXPECT_TRUE(turn.records.empty()) << "a record in turn " << turn.turn;

    PngPixels targeting;
    ASSERT_TRUE(decodePicture(data.read("targeting.png"), targeting));
    expectMatchesGolden("program_hud_targeting", static_cast<int>(targeting.header.width),
        static_cast<int>(targeting.header.height), bottomRowFirst(targeting), 3, 512);
}

} // namespace
