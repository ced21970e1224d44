// Runs the real krellmark program twice: the first starts Endless and saves it, so that the
// local player holds the match's starting minerals; the second opens a world preview from that
// saved game, places a storage block beside the barracks and plays the storage window with the
// pointer: the block's menu, "PUT", the slider dragged to about half, "DO IT!", then the menu
// again, "GET" and "DO IT!". The records carry the amounts, and the block's log says what it
// holds after each.
#include "KrellmarkProcess.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";
constexpr const char* wrote = "saveGameData - wrote ";

// The storage block's column on the saved battlefield, right of the local barracks in the
// preview's view: the block lands on the ground at level 5.
constexpr int storageX = 18;
constexpr int storageZ = 34;
constexpr int highestLevel = 20;
constexpr int lowestLevel = 3;
// Where the view shows them (y down): the Select toggle, the block, the menu's "PUT" and "GET",
// the slider's handle and the points it is dragged to, the window's "DO IT!", and
// an empty stretch of ground the pointer rests on between taps (it only hovers there, so the
// camera stays put). The preview's intro holds the controls for its first turns.
constexpr int selectX = 810;
constexpr int selectY = 715;
constexpr int blockX = 840;
constexpr int blockY = 330;
constexpr int putX = 930;
constexpr int putY = 263;
constexpr int getX = 930;
constexpr int getY = 327;
constexpr int handleX = 385;
constexpr int putDraggedX = 504;
constexpr int getDraggedX = 520;
constexpr int sliderY = 280;
constexpr int doItX = 810;
constexpr int doItY = 561;
constexpr int selectTurn = 220;
constexpr int firstMenuTurn = 240;
constexpr int putTurn = 260;
constexpr int putDragTurn = 270;
constexpr int putDoneTurn = 290;
constexpr int secondMenuTurn = 320;
constexpr int getTurn = 340;
constexpr int getDragTurn = 365;
constexpr int getDoneTurn = 385;
constexpr int lastTurn = 410;
constexpr const char* frameCap = "4000";

std::string hoverTap(int turn, int x, int y)
{
    return scriptHoverTapOnTurn(turn, x, y) + "turn " + std::to_string(turn + 5) + " pointer hover 1000 400\n";
}

std::string at(int x, int y)
{
    return " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// A press on the slider's handle, a drag along the slider to `toX`, the release, and the pointer
// resting on the ground again.
std::string dragHandle(int first, int toX)
{
    const auto turn = [first](int offset) { return "turn " + std::to_string(first + offset) + " pointer "; };
    return turn(0) + "hover" + at(handleX, sliderY) + turn(1) + "down 0" + at(handleX, sliderY) + turn(2) + "move"
        + at((handleX + toX) / 2, sliderY) + turn(3) + "move" + at(toX, sliderY) + turn(4) + "up 0" + at(toX, sliderY)
        + turn(7) + "hover 1000 400\n";
}

std::string storageScript(const std::string& savedGame)
{
    std::string script = "frame 20 world-preview 0 0 " + savedGame + "\n";
    // From the top down, only the first free cell on the ground takes the block.
    for (int level = highestLevel; level >= lowestLevel; --level)
        script += "turn 2 world-place 144 " + std::to_string(storageX) + " " + std::to_string(level) + " "
            + std::to_string(storageZ) + " 1 1\n";
    script += hoverTap(selectTurn, selectX, selectY) + hoverTap(firstMenuTurn, blockX, blockY)
        + hoverTap(putTurn, putX, putY);
    script += dragHandle(putDragTurn, putDraggedX);
    script += hoverTap(putDoneTurn, doItX, doItY) + hoverTap(secondMenuTurn, blockX, blockY)
        + hoverTap(getTurn, getX, getY) + dragHandle(getDragTurn, getDraggedX) + hoverTap(getDoneTurn, doItX, doItY);
    return script + "turn " + std::to_string(lastTurn) + " lifecycle terminate\n";
}

std::string runProgram(const TempFolder& data, const std::string& name, const std::string& script)
{
    data.write(name + ".txt", script);
    KrellmarkProcess run(data, name, program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path(name + ".txt"), "--data-dir",
            data.path("data"), "--desync-dir", data.path("desync") });
    EXPECT_TRUE(run.waitForExit()) << run.err();
    EXPECT_EQ(run.exitCode(), 0) << run.err();
    return data.read("data/bug_report.txt");
}

// The window puts about half of the player's 150 minerals into the block (a deposit record of
// 74) and takes them out again (a withdrawal of 74): the block holds 74, then nothing.
TEST(KrellmarkStorageRunTest, TheStorageWindowPutsMineralsIntoTheBlockAndTakesThemOutAgain)
{
    const TempFolder data;
    const std::string saving
        = runProgram(data, "save", "frame 30 scenario 1\nturn 100 save endless\nturn 105 lifecycle terminate\n");
    const std::size_t written = saving.find(wrote);
    ASSERT_NE(written, std::string::npos) << saving;
    const std::size_t nameStart = written + std::string(wrote).size();
    const std::string savedName = saving.substr(nameStart, saving.find(".dat", nameStart) + 4 - nameStart);

    const std::string log = runProgram(data, "storage", storageScript(data.path("data/" + savedName)));
    const std::string cell = "(" + std::to_string(storageX) + ", 5, " + std::to_string(storageZ) + ")";
    const std::vector<std::string> steps = { "Controls::openBlockMenu - the object menu of the block at " + cell,
        "Layer2D::showWindow - BlockResourcesWindow opened",
        "StorageBlock::performAction - player 1 puts 74 into the block at " + cell + ", which holds 74",
        "Controls::openBlockMenu - the object menu of the block at " + cell,
        "Layer2D::showWindow - BlockResourcesWindow opened",
        "StorageBlock::performAction - player 1 takes 74 from the block at " + cell + ", which holds 0" };
    // The data folder's log goes on from the first run's.
    ASSERT_GT(log.size(), saving.size());
    std::size_t from = saving.size();
    for (const std::string& step : steps) {
        const std::size_t found = log.find(step, from);
        ASSERT_NE(found, std::string::npos) << step << "\n" << log.substr(from);
        from = found + 1;
    }
    EXPECT_EQ(count(log, "StorageBlock::performAction"), 2u) << log;

    const std::string lines = data.read("desync/lines-1.txt");
    const std::size_t put = lines.find(">> action 21 by player 1 -- params = 74.000000, 0.000000");
    const std::size_t got = lines.find(">> action 20 by player 1 -- params = 74.000000, 0.000000");
    ASSERT_NE(put, std::string::npos) << "the deposit record";
    ASSERT_NE(got, std::string::npos) << "the withdrawal record";
    EXPECT_LT(put, got);
}

} // namespace
