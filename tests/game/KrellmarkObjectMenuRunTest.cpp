// Runs the real krellmark program into a seeded preview battle, entered from the main menu
// through the loading wall, with a flare block of the local player beside its barracks, and
// plays the block's object menu with the script's pointer and keys: the Reload slot's key asks
// the reload's cost, the confirmation's OK files the reload record, Repair files its record and
// keeps the menu open, and the menu's close corner closes it. Taps while the wall closes over
// the main menu reach nothing under it, a button wait holds a tap until touches reach the
// battle's HUD again, and the battle with its menu open and refreshing, its labels and its
// mini-map under a moving camera hashes every turn as the same battle left alone. In the editor
// game a block built there is painted through its menu's Paint and the painting window.
#include "HashLogDifference.h"
#include "KrellmarkProcess.h"
#include "game/multiplayer/ActionLog.h"
#include "game/multiplayer/ActionRecord.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";
constexpr const char* frameCap = "4000";

// The flare block is the block whose menu offers Reload: no turret's catalogue entry limits its
// ammunition, so a turret never runs empty. It stands on the ground of the seeded battlefield's
// column (15, 19), four cells beside the local barracks: of the placements at levels 1 to 8 only
// the one just above the ground holds, at level 2.
constexpr int flareCode = 142;
constexpr int flareX = 15;
constexpr int flareY = 2;
constexpr int flareZ = 19;
constexpr int localTeam = 1;
constexpr int localPlayer = 1;
// Where things are on the 1024 x 768 view (y down): the Select toggle in the mode row, the flare
// block under the battle camera, the menu's OK of the cost confirmation, the menu's REPAIR (its
// first slot) and its close corner (the top-right corner of the panel, over the pause button),
// and an empty stretch of ground the pointer rests on between taps.
constexpr int selectX = 810;
constexpr int selectY = 715;
constexpr int flareScreenX = 628;
constexpr int flareScreenY = 318;
constexpr int confirmX = 424;
constexpr int confirmY = 530;
constexpr int repairX = 930;
constexpr int repairY = 199;
constexpr int closeCornerX = 985;
constexpr int closeCornerY = 35;
constexpr int restX = 1000;
constexpr int restY = 400;
// The flare block's slots: Repair, Use, Reload; the digit keys press them from this key on.
constexpr int reloadSlotKey = 32 + 2;
constexpr std::uint8_t useRecordType = 41;
constexpr std::uint8_t reloadRecordType = 24;
constexpr std::uint8_t repairRecordType = 19;
constexpr int flareShells = 3;
// The taps count the battle's turns; the first world tap waits for the HUD's button (the wall
// opened and the screen change done) and comes well after it.
constexpr int selectTapTurn = 100;
constexpr int flareTapTurn = 120;

std::string tapAt(int turn, int x, int y)
{
    return scriptHoverTapOnTurn(turn, x, y) + "turn " + std::to_string(turn + 5) + " pointer hover "
        + std::to_string(restX) + " " + std::to_string(restY) + "\n";
}

// The preview battle from the main menu with the flare block placed, and the script waiting for
// the Select toggle to take touches.
std::string flareBattle()
{
    std::string script = "frame 1 world-preview 0 7\n";
    for (int y = 1; y <= 8; ++y)
        script += "turn 2 world-place " + std::to_string(flareCode) + " " + std::to_string(flareX) + " "
            + std::to_string(y) + " " + std::to_string(flareZ) + " " + std::to_string(localTeam) + " "
            + std::to_string(localPlayer) + " 0\n";
    return script + "frame 2 wait button " + std::to_string(selectX) + " " + std::to_string(selectY) + "\n";
}

const std::string flareCell = std::to_string(flareX) + " " + std::to_string(flareY) + " " + std::to_string(flareZ);

struct MenuRun {
    bool ended = false;
    std::string error;
    std::string log;
    std::string out;
    std::string hashes;
    std::optional<ActionLog> actions;
};

MenuRun runMenuScript(const TempFolder& data, const std::string& script)
{
    data.write("menu.txt", script);
    KrellmarkProcess run(data, "menu", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("menu.txt"), "--data-dir",
            data.path(), "--desync-dir", data.path("desync") });
    MenuRun result;
    result.ended = run.waitForExit() && run.exitCode() == 0;
    result.error = run.err();
    result.log = data.read("bug_report.txt");
    result.out = run.out();
    result.hashes = data.read("desync/hashes-1.txt");
    std::string error;
    result.actions = ActionLog::readFile(data.path("desync/actions-1.bin"), error);
    if (!result.actions.has_value())
        result.error += error;
    return result;
}

constexpr const char* scriptEnd = "applicationMain - the script ends the program";

// The log's lines in their order, each once, from the given offset on.
void expectSteps(const std::string& log, const std::vector<std::string>& steps)
{
    std::size_t at = 0;
    for (const std::string& step : steps) {
        const std::size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after offset " << at << ":\n" << log;
        at = found + step.size();
    }
}

} // namespace

// The flare block, damaged and its three flares launched, offers Repair and Reload. The Reload
// slot's key asks the reload's cost; OK files the reload record for the block, forced, with the
// local player's number as its object, and closes the menu. Opened again, the menu's REPAIR
// files the repair record and the menu stays open (the wait for it holds the rest of the
// script), until a tap on its close corner closes it.
TEST(KrellmarkObjectMenuRunTest, TheReloadKeysConfirmationFilesTheReloadAndRepairKeepsTheMenuOpenUntilItsCorner)
{
    // The steps by the battle's turn; each wait holds the lines after it until the interface is
    // ready for them. The damage makes Repair offered, the three launches make Reload offered.
    constexpr int damageTurn = 3;
    constexpr int damage = 20;
    constexpr int firstLaunchTurn = 10;
    constexpr int launchSpacing = 4;
    constexpr int menuWaitTurn = 130;
    constexpr int reloadKeyTurn = 140;
    constexpr int confirmTapTurn = 150;
    constexpr int reopenTapTurn = 170;
    constexpr int repairTapTurn = 190;
    constexpr int cornerTapTurn = 210;
    constexpr int endTurn = 222;
    const auto waitOn = [](int turn, const std::string& condition) {
        return "turn " + std::to_string(turn) + " wait " + condition + "\n";
    };
    const auto buttonAt = [](int x, int y) { return "button " + std::to_string(x) + " " + std::to_string(y); };
    std::string script = flareBattle() + "turn " + std::to_string(damageTurn) + " world-damage " + flareCell + " "
        + std::to_string(damage) + "\n";
    for (int shell = 0; shell < flareShells; ++shell)
        script += "turn " + std::to_string(firstLaunchTurn + launchSpacing * shell) + " order block "
            + std::to_string(useRecordType) + " " + flareCell + " 0 0 0 0 0\n";
    script += tapAt(selectTapTurn, selectX, selectY) + tapAt(flareTapTurn, flareScreenX, flareScreenY)
        + waitOn(menuWaitTurn, "window GameObjectMenuWindow") + scriptKeyOnTurn(reloadKeyTurn, reloadSlotKey)
        + waitOn(reloadKeyTurn + 2, buttonAt(confirmX, confirmY)) + tapAt(confirmTapTurn, confirmX, confirmY)
        + waitOn(confirmTapTurn + 10, "closed GameObjectMenuWindow") + tapAt(reopenTapTurn, flareScreenX, flareScreenY)
        + waitOn(reopenTapTurn + 10, buttonAt(repairX, repairY)) + tapAt(repairTapTurn, repairX, repairY)
        + waitOn(repairTapTurn + 15, "window GameObjectMenuWindow") + tapAt(cornerTapTurn, closeCornerX, closeCornerY)
        + waitOn(cornerTapTurn + 10, "closed GameObjectMenuWindow") + "turn " + std::to_string(endTurn)
        + " lifecycle terminate\n";
    const TempFolder data;
    const MenuRun run = runMenuScript(data, script);
    ASSERT_TRUE(run.ended) << run.error;
    ASSERT_NE(run.log.find(scriptEnd), std::string::npos) << "a wait held the script's end:\n" << run.log;

    const std::string menuOpened = "Layer2D::showWindow - GameObjectMenuWindow opened";
    const std::string menuClosed = "Layer2D::hideWindow - GameObjectMenuWindow closed";
    expectSteps(run.log,
        { "Controls::openBlockMenu - the object menu of the block at (" + std::to_string(flareX) + ", "
                + std::to_string(flareY) + ", " + std::to_string(flareZ) + ")",
            menuOpened, "Layer2D::showWindow - ConfirmWindowRZ opened", menuClosed, menuOpened, menuClosed });
    EXPECT_EQ(count(run.log, menuOpened), 2u);
    EXPECT_EQ(count(run.log, menuClosed), 2u) << "the reload closes the menu, Repair does not, the corner does";
    EXPECT_EQ(count(run.log, "ConfirmWindowRZ opened"), 1u);
    EXPECT_EQ(count(run.log, "PauseWindow opened"), 0u) << "the corner's tap stays with the menu";

    ASSERT_TRUE(run.actions.has_value()) << run.error;
    std::vector<ActionRecord> menuRecords;
    std::size_t uses = 0;
    for (const ActionLogTurn& turn : run.actions->turns)
        for (const ActionRecord& record : turn.records) {
            if (record.actionType == useRecordType)
                ++uses;
            else
                menuRecords.push_back(record);
        }
    EXPECT_EQ(uses, static_cast<std::size_t>(flareShells));
    ASSERT_EQ(menuRecords.size(), 2u);
    EXPECT_EQ(menuRecords[0].actionType, reloadRecordType);
    EXPECT_EQ(menuRecords[1].actionType, repairRecordType);
    EXPECT_LT(menuRecords[0].turn, menuRecords[1].turn);
    for (const ActionRecord& record : menuRecords) {
        SCOPED_TRACE(static_cast<int>(record.actionType));
        EXPECT_EQ(record.player, localPlayer);
        EXPECT_EQ(record.objectId, localPlayer) << "a forced record names the local player as its object";
        EXPECT_EQ(record.subjectKind, ActionKind::block);
        EXPECT_EQ(record.subjectX, flareX);
        EXPECT_EQ(record.subjectY, flareY);
        EXPECT_EQ(record.subjectZ, flareZ);
        EXPECT_GT(record.turn, flareTapTurn);
    }
}

// A click on the main menu's Options while the wall closes over it for the battle screen
// reaches nothing under the wall; the same click on the menu alone opens the options window.
TEST(KrellmarkObjectMenuRunTest, AClickWhileTheWallClosesOverTheMainMenuReachesNothingUnderIt)
{
    // The main menu shows before frame 40; the wall closes from there for about 1.5 s of fixed
    // frame steps, so frame 50 is inside it.
    constexpr int optionsX = 510;
    constexpr int optionsY = 525;
    constexpr int clickFrame = 50;
    const struct {
        const char* name;
        const char* before;
        bool opens;
    } cases[] = {
        { "the wall closing", "frame 40 screen -99\n", false },
        { "the menu alone", "", true },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const TempFolder data;
        data.write("wall.txt",
            std::string(row.before) + scriptClick(clickFrame, optionsX, optionsY) + "frame "
                + std::to_string(clickFrame + 3) + " pointer move 1000 740\n");
        KrellmarkProcess run(data, "wall", program,
            { "--headless", "--frames", "120", "--seed", "7", "--script", data.path("wall.txt"), "--data-dir",
                data.path() });
        ASSERT_TRUE(run.waitForExit()) << run.err();
        ASSERT_EQ(run.exitCode(), 0) << run.err();
        const std::string log = data.read("bug_report.txt");
        EXPECT_EQ(count(log, "Layer2D::showWindow - OptionsWindow opened"), row.opens ? 1u : 0u) << log;
        // The wall's title picture is loaded as the wall starts to close.
        EXPECT_EQ(count(log, "TextureData::load - title_in_game.png"), row.opens ? 0u : 1u) << log;
    }
}

// A button wait over the battle's HUD passes only once touches reach it: the Select tap right
// behind it, in the frame it passes, selects the mode, so the later tap on the flare block opens
// its menu.
TEST(KrellmarkObjectMenuRunTest, ATapRightAfterAButtonWaitReachesTheHudOnceTheWallHasGone)
{
    const TempFolder data;
    const MenuRun run = runMenuScript(data,
        flareBattle() + tapAt(1, selectX, selectY) + tapAt(flareTapTurn, flareScreenX, flareScreenY) + "turn "
            + std::to_string(flareTapTurn + 10) + " lifecycle terminate\n");
    ASSERT_TRUE(run.ended) << run.error;
    EXPECT_EQ(count(run.log, "Controls::openBlockMenu - the object menu of the block at"), 1u) << run.log;
}

// The same battle twice: once with the flare block's menu open and refreshing for hundreds of
// turns while the camera moves under the labels and the mini-map, once with no input at all.
// Every turn hashes alike.
TEST(KrellmarkObjectMenuRunTest, TheBattleWithItsMenuOpenAndTheCameraMovingHashesEveryTurnAsTheOneLeftAlone)
{
    constexpr int lastTurn = 420;
    std::string presented = flareBattle() + tapAt(selectTapTurn, selectX, selectY)
        + tapAt(flareTapTurn, flareScreenX, flareScreenY) + "turn 130 wait window GameObjectMenuWindow\n";
    // Short drags over open ground move the camera one way and back again, so the labels, the
    // menu's line and the mini-map's view marker follow it while the battlefield stays in view.
    constexpr int dragX = 400;
    constexpr int dragY = 500;
    constexpr int dragStep = 3;
    constexpr int dragSteps = 8;
    int direction = 1;
    const std::string rest = " pointer hover " + std::to_string(restX) + " " + std::to_string(restY) + "\n";
    for (int turn = 150; turn < 390; turn += 60, direction = -direction) {
        const std::string from = " " + std::to_string(dragX) + " " + std::to_string(dragY) + "\n";
        presented += "turn " + std::to_string(turn) + " pointer hover" + from + "turn " + std::to_string(turn + 1)
            + " pointer down 0" + from;
        for (int step = 1; step <= dragSteps; ++step)
            presented += "turn " + std::to_string(turn + 1 + step) + " pointer move "
                + std::to_string(dragX + direction * dragStep * step) + " " + std::to_string(dragY) + "\n";
        presented += "turn " + std::to_string(turn + dragSteps + 2) + " pointer up 0 "
            + std::to_string(dragX + direction * dragStep * dragSteps) + " " + std::to_string(dragY) + "\n" + "turn "
            + std::to_string(turn + dragSteps + 4) + rest;
    }
    const std::string end = "turn " + std::to_string(lastTurn) + " lifecycle terminate\n";
    const TempFolder shown;
    const MenuRun withMenu = runMenuScript(shown, presented + end);
    ASSERT_TRUE(withMenu.ended) << withMenu.error;
    ASSERT_NE(withMenu.log.find(scriptEnd), std::string::npos) << withMenu.log;
    EXPECT_EQ(count(withMenu.log, "Layer2D::showWindow - GameObjectMenuWindow opened"), 1u) << withMenu.log;
    EXPECT_EQ(count(withMenu.log, "GameObjectMenuWindow closed"), 0u) << "the menu stays open to the end";

    const TempFolder alone;
    const MenuRun leftAlone = runMenuScript(alone, flareBattle() + end);
    ASSERT_TRUE(leftAlone.ended) << leftAlone.error;

    const std::vector<std::string> first = splitLines(withMenu.hashes);
    const std::vector<std::string> second = splitLines(leftAlone.hashes);
    ASSERT_GE(first.size(), static_cast<std::size_t>(lastTurn));
    ASSERT_GE(second.size(), static_cast<std::size_t>(lastTurn));
    std::string firstTurns;
    std::string secondTurns;
    for (int turn = 0; turn < lastTurn; ++turn) {
        firstTurns += first[static_cast<std::size_t>(turn)] + "\n";
        secondTurns += second[static_cast<std::size_t>(turn)] + "\n";
    }
    EXPECT_EQ(hashLogDifference(firstTurns, secondTurns), "");
}

// The editor game: no commander is placed and the camera starts level over the battlefield, so
// a two-finger drag tilts it down first. A Solid Block built on the grass at (40, 1, 9) offers
// Paint in its object menu; the painting window's first swatch files one paint record on the
// block, which every turn carries out as that colour.
namespace {

constexpr int editorBlockCode = 53;
constexpr int editorBlockX = 40;
constexpr int editorBlockY = 2;
constexpr int editorBlockZ = 9;
constexpr int editorBuildAction = 6;
constexpr std::uint8_t paintRecordType = 18;
constexpr int editorBlockScreenX = 522;
constexpr int editorBlockScreenY = 425;
constexpr int paintButtonX = 930;
constexpr int paintButtonY = 199;
constexpr int redSwatchX = 184;
constexpr int redSwatchY = 292;
// The first swatch's colour.
constexpr float redSwatch[3] = { 221.0f, 51.0f, 51.0f };

std::string editorTilt()
{
    constexpr int firstTurn = 160;
    constexpr int moves = 60;
    constexpr int step = 10;
    int y = 100;
    std::string script;
    const auto both = [&script](int turn, const char* phase, int at) {
        for (const int x : { 400, 600 })
            script += "turn " + std::to_string(turn) + " touch " + std::to_string(x == 400 ? 0 : 1) + " " + phase + " "
                + std::to_string(x) + " " + std::to_string(at) + "\n";
    };
    both(firstTurn, "begin", y);
    for (int i = 1; i <= moves; ++i) {
        y += step;
        both(firstTurn + 1 + i, "move", y);
    }
    both(firstTurn + moves + 2, "end", y);
    return script;
}

} // namespace

TEST(KrellmarkObjectMenuRunTest, TheEditorsBlockIsPaintedThroughItsMenuAndThePaintingWindow)
{
    const TempFolder data;
    const std::string below
        = std::to_string(editorBlockX) + " " + std::to_string(editorBlockY - 1) + " " + std::to_string(editorBlockZ);
    const std::string script = "frame 5 game 3 0\nframe 6 wait button " + std::to_string(selectX) + " "
        + std::to_string(selectY) + "\n" + editorTilt() + "turn 230 order commander "
        + std::to_string(editorBuildAction) + " face " + below + " 0 " + std::to_string(editorBlockCode) + " 0 0 0 0\n"
        + tapAt(235, selectX, selectY) + tapAt(245, editorBlockScreenX, editorBlockScreenY)
        + "turn 255 wait window GameObjectMenuWindow\nturn 255 wait button " + std::to_string(paintButtonX) + " "
        + std::to_string(paintButtonY) + "\n" + tapAt(256, paintButtonX, paintButtonY)
        + "turn 265 wait window BlockPaintingWindow\nturn 265 wait button " + std::to_string(redSwatchX) + " "
        + std::to_string(redSwatchY) + "\n" + tapAt(266, redSwatchX, redSwatchY)
        + "turn 275 wait closed BlockPaintingWindow\nturn 315 lifecycle terminate\n";
    const MenuRun run = runMenuScript(data, script);
    ASSERT_TRUE(run.ended) << run.error;
    EXPECT_NE(run.log.find("0 commanders placed"), std::string::npos) << run.log;
    expectSteps(run.log,
        { "Controls::openBlockMenu - the object menu of the block at (" + std::to_string(editorBlockX) + ", "
                + std::to_string(editorBlockY) + ", " + std::to_string(editorBlockZ) + ")",
            "Layer2D::showWindow - BlockPaintingWindow opened", "Layer2D::hideWindow - BlockPaintingWindow closed",
            scriptEnd });

    ASSERT_TRUE(run.actions.has_value()) << run.error;
    std::vector<ActionRecord> paints;
    std::size_t builds = 0;
    for (const ActionLogTurn& turn : run.actions->turns)
        for (const ActionRecord& record : turn.records) {
            if (record.actionType == paintRecordType)
                paints.push_back(record);
            builds += record.actionType == editorBuildAction ? 1 : 0;
        }
    EXPECT_EQ(builds, 1u);
    ASSERT_EQ(paints.size(), 1u);
    const ActionRecord& paint = paints.front();
    EXPECT_EQ(paint.subjectKind, ActionKind::block);
    EXPECT_EQ(paint.subjectX, editorBlockX);
    EXPECT_EQ(paint.subjectY, editorBlockY);
    EXPECT_EQ(paint.subjectZ, editorBlockZ);
    EXPECT_EQ(paint.params, (ActionParams { redSwatch[0], redSwatch[1], redSwatch[2], 0.0f, 0.0f }));
    // The block takes the colour when the record runs.
    EXPECT_EQ(count(run.out, "painted 221, 51, 51 for player "), 1u) << run.out;
}
