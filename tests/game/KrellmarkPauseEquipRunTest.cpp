// Runs the real krellmark program into the first mission and equips a squad with the mouse
// through the pause window: a click on the Helmet's row, a click on the first card, then the
// window's "X". The card's type then holds the Helmet after its Machine Gun, which the window
// keeps as the type's loadout in the profile when it closes. A second run takes the Helmet off
// again by its button on the card and closes the window with Escape.
#include "KrellmarkProcess.h"
#include "KrellmarkSavedStore.h"
#include "engine/core/KeyTable.h"
#include "game/multiplayer/ActionLog.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// The pause button in the view's top-right corner; the Helmet, first row of the window's
// equipment list; the upper half of the first card, its tap area; the window's "X".
constexpr int pauseX = 977;
constexpr int pauseY = 45;
constexpr int helmetX = 120;
constexpr int helmetY = 193;
constexpr int cardX = 500;
constexpr int cardY = 280;
constexpr int closeX = 912;
constexpr int closeY = 57;
constexpr const char* helmet = "0";
constexpr const char* machineGun = "3";
// The taps count the battle's turns, not frames: the battle loads on a thread of its own and may
// start a few frames later on a loaded machine. The run stops at the last turn; the frame cap is
// far above it.
constexpr int lastTurn = 374;
constexpr const char* frameCap = "4000";

const std::string equipRecord = ">> action 14 by player 1 -- params = 0.000000, 0.000000";
const std::string removeRecord = ">> action 15 by player 1 -- params = 0.000000, 0.000000";

// Every saved equipment slot, for the failure messages.
std::string savedLoadouts(const SavedPairs& pairs)
{
    std::string loadout;
    for (const auto& [key, value] : pairs) {
        if (key.find(".equipment") != std::string::npos)
            loadout += key + "=" + value + " ";
    }
    return loadout;
}

// Whether a saved unit type holds `first` in its first slot and `second` in its second.
bool someTypeHolds(const SavedPairs& pairs, const std::string& first, const std::string& second)
{
    for (const auto& [key, value] : pairs) {
        const std::size_t at = key.rfind(".equipment0");
        if (at == std::string::npos || at + 11 != key.size() || value != first)
            continue;
        const std::optional<std::string> next = savedValue(pairs, key.substr(0, at) + ".equipment1");
        if (next.has_value() && *next == second)
            return true;
    }
    return false;
}

TEST(KrellmarkPauseEquipRunTest, AClickOnARowAndOneOnACardEquipTheCardsTypeWhichTheProfileKeeps)
{
    const TempFolder data;
    data.write("equip.txt",
        "frame 30 scenario 0\n" + scriptTapOnTurn(224, pauseX, pauseY) + "turn 227 pointer move 500 400\n"
            + scriptTapOnTurn(264, helmetX, helmetY) + scriptTapOnTurn(304, cardX, cardY)
            + scriptTapOnTurn(344, closeX, closeY) + "turn " + std::to_string(lastTurn) + " lifecycle terminate\n");
    KrellmarkProcess run(data, "equip", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("equip.txt"), "--data-dir",
            data.path("data"), "--desync-dir", data.path("desync") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();

    const std::string lines = data.read("desync/lines-1.txt");
    const std::size_t filed = lines.find(equipRecord);
    ASSERT_NE(filed, std::string::npos) << "the card's tap filed the equip record";
    EXPECT_EQ(lines.find(equipRecord, filed + 1), std::string::npos) << "one tap, one record";

    const SavedPairs pairs = readSavedPairs(data, "data");
    EXPECT_TRUE(someTypeHolds(pairs, machineGun, helmet)) << "the saved loadouts: " << savedLoadouts(pairs);
}

// The Helmet's button on the first card once it is equipped (its second item button, under the
// Machine Gun's); the tap on it, Escape's press and the run's end count the battle's turns.
constexpr int equippedHelmetX = 440;
constexpr int equippedHelmetY = 468;
constexpr int removeTapTurn = 334;
constexpr int escapeTurn = 364;
constexpr int removeLastTurn = 394;

// The pause window opened by its button equips the Helmet and takes it off again by its button
// on the card: one equip record, then one removal record, both filed while the window holds
// the world. Escape closes the window, play goes on, and the profile keeps the type's loadout
// without the Helmet.
TEST(KrellmarkPauseEquipRunTest, TheCardsItemButtonTakesTheItemOffAgainAndEscapeClosesTheWindow)
{
    const TempFolder data;
    data.write("remove.txt",
        "frame 30 scenario 0\n" + scriptTapOnTurn(224, pauseX, pauseY) + "turn 227 pointer move 500 400\n"
            + scriptTapOnTurn(264, helmetX, helmetY) + scriptTapOnTurn(304, cardX, cardY)
            + "turn 309 pointer move 1000 740\n" + scriptTapOnTurn(removeTapTurn, equippedHelmetX, equippedHelmetY)
            + "turn " + std::to_string(removeTapTurn + 5) + " pointer move 1000 740\n"
            + scriptKeyOnTurn(escapeTurn, KeyTable::ESC) + "turn " + std::to_string(removeLastTurn)
            + " lifecycle terminate\n");
    KrellmarkProcess run(data, "remove", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("remove.txt"), "--data-dir",
            data.path("data"), "--desync-dir", data.path("desync") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();

    const std::string lines = data.read("desync/lines-1.txt");
    const std::size_t equipped = lines.find(equipRecord);
    const std::size_t removed = lines.find(removeRecord);
    ASSERT_NE(equipped, std::string::npos) << "the card's tap filed the equip record";
    ASSERT_NE(removed, std::string::npos) << "the item button's tap filed the removal record";
    EXPECT_LT(equipped, removed);
    EXPECT_EQ(lines.find(equipRecord, equipped + 1), std::string::npos) << "one tap, one record";
    EXPECT_EQ(lines.find(removeRecord, removed + 1), std::string::npos) << "one tap, one record";

    // Both records execute in turns the window holds still; the turns after Escape run.
    std::string error;
    const std::optional<ActionLog> log = ActionLog::readFile(data.path("desync/actions-1.bin"), error);
    ASSERT_TRUE(log.has_value()) << error;
    std::size_t records = 0;
    for (const ActionLogTurn& turn : log->turns) {
        for (const ActionRecord& record : turn.records) {
            ++records;
            EXPECT_TRUE(turn.paused) << "record " << static_cast<int>(record.actionType) << " in turn " << turn.turn;
        }
    }
    EXPECT_EQ(records, 2u);
    ASSERT_FALSE(log->turns.empty());
    EXPECT_GE(log->turns.back().turn, escapeTurn);
    EXPECT_FALSE(log->turns.back().paused) << "Escape closed the window and play went on";

    const std::string bugs = data.read("data/bug_report.txt");
    EXPECT_EQ(count(bugs, "Layer2D::showWindow - PauseWindow opened"), 1u) << bugs;
    EXPECT_EQ(count(bugs, "Layer2D::hideWindow - PauseWindow closed"), 1u) << bugs;

    const SavedPairs pairs = readSavedPairs(data, "data");
    // The window saved the loadouts when it closed: every type holds its Machine Gun alone.
    const std::string loadouts = savedLoadouts(pairs);
    EXPECT_NE(loadouts.find(std::string(".equipment0=") + machineGun), std::string::npos) << loadouts;
    EXPECT_EQ(loadouts.find(".equipment1="), std::string::npos) << loadouts;
}

} // namespace
