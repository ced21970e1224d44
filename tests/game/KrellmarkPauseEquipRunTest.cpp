// Runs the real krellmark program into the first mission and equips a squad with the mouse
// through the pause window: a click on the Helmet's row, a click on the first card, then the
// window's "X". The card's type then holds the Helmet after its Machine Gun, which the window
// keeps as the type's loadout in the profile when it closes.
#include "KrellmarkProcess.h"
#include "KrellmarkSavedStore.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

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
    const std::string record = ">> action 14 by player 1 -- params = 0.000000, 0.000000";
    const std::size_t filed = lines.find(record);
    ASSERT_NE(filed, std::string::npos) << "the card's tap filed the equip record";
    EXPECT_EQ(lines.find(record, filed + 1), std::string::npos) << "one tap, one record";

    const SavedPairs pairs = readSavedPairs(data, "data");
    std::string loadout;
    for (const auto& [key, value] : pairs) {
        if (key.find(".equipment") != std::string::npos)
            loadout += key + "=" + value + " ";
    }
    bool gunThenHelmet = false;
    for (const auto& [key, value] : pairs) {
        const std::size_t at = key.rfind(".equipment0");
        if (at == std::string::npos || at + 11 != key.size() || value != machineGun)
            continue;
        const std::optional<std::string> second = savedValue(pairs, key.substr(0, at) + ".equipment1");
        gunThenHelmet = gunThenHelmet || (second.has_value() && *second == helmet);
    }
    EXPECT_TRUE(gunThenHelmet) << "the saved loadouts: " << loadout;
}

} // namespace
