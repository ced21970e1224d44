// Runs the real krellmark program into the first mission with a profile that holds three uses
// of the Minerals item: the hero panel shows the item's button, a tap on it files the item
// record, the commander uses the item on that turn (100 minerals, the item's flash on the
// hero) and the profile keeps the uses left.
#include "KrellmarkProcess.h"
#include "KrellmarkSavedStore.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";
const std::string player = "Corvane.Player.player::";

// The way into the campaign's first mission and past its tutorial's dialogues, as a player
// goes: "Campaign Mode", the campaign, past its description, "Tribal Skirmish", the hero
// window's "Select", then a tap every 10 turns on the full-screen dialogue window. The taps in
// the battle count its turns, not frames: the battle loads on a thread of its own and may start
// a few frames later on a loaded machine, and frame-timed taps would then step the dialogues
// and reach the item's button at other turns.
std::string missionClicks()
{
    std::string script = scriptClick(30, 510, 145) + scriptClick(50, 510, 240) + scriptClick(100, 200, 600)
        + scriptClick(130, 690, 145) + scriptClick(170, 843, 367);
    for (int turn = 112; turn <= 912; turn += 10)
        script += scriptTapOnTurn(turn, 70, 720);
    return script;
}

// The item's button, left of the hero weapon toggle in the hero panel of Hero mode.
constexpr int itemButtonX = 602;
constexpr int itemButtonY = 725;
constexpr int itemTapTurn = 918;
// The picture is taken at this turn and the run stops at the last; the frame cap is far above
// them.
constexpr int pictureTurn = 952;
constexpr int lastTurn = 957;
constexpr const char* frameCap = "4000";
constexpr int mineralsItem = 5;

TEST(KrellmarkItemButtonRunTest, TheItemButtonUsesTheSavedItemOnceAndTheProfileKeepsTheUsesLeft)
{
    const TempFolder data;
    // A first start makes the profile; its store then gets the item's three uses, as the
    // profile of a player who owns them holds them, and the cloud copy is dropped so that the
    // store is the one read.
    SavedPairs pairs = firstStartPairs(data, "data");
    ASSERT_TRUE(savedValue(pairs, "Corvane.Player::lastPlayer").has_value()) << "the first start saved a profile";
    ASSERT_FALSE(savedValue(pairs, player + "items").has_value());
    pairs.emplace_back(player + "items", "1");
    pairs.emplace_back(player + "item0.type", std::to_string(mineralsItem));
    pairs.emplace_back(player + "item0.unlocked", "1");
    pairs.emplace_back(player + "item0.uses", "3");
    writeSavedPairs(data, "data", pairs);
    std::filesystem::remove_all(data.path("data/cloud"));

    data.write("items.txt",
        missionClicks() + scriptTapOnTurn(itemTapTurn, itemButtonX, itemButtonY) + "turn " + std::to_string(pictureTurn)
            + " screenshot used.png\nturn " + std::to_string(lastTurn) + " lifecycle terminate\n");
    KrellmarkProcess run(data, "items", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("items.txt"), "--data-dir",
            data.path("data"), "--desync-dir", data.path("desync") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();

    const std::string lines = data.read("desync/lines-1.txt");
    const std::string record = ">> action 13 by player 1 -- params = 5.000000, 0.000000";
    const std::size_t filed = lines.find(record);
    ASSERT_NE(filed, std::string::npos) << "the tap filed the item record";
    EXPECT_EQ(lines.find(record, filed + 1), std::string::npos) << "one tap, one record";
    const std::size_t used = lines.find(">> item 5 used = 1 (for player 1)", filed);
    ASSERT_NE(used, std::string::npos) << lines.substr(filed, 400);
    EXPECT_NE(lines.find(">> item 5 used (for player 1)", used), std::string::npos);
    EXPECT_EQ(lines.find("couldn't use item"), std::string::npos);

    const SavedPairs after = readSavedPairs(data, "data");
    bool kept = false;
    for (int k = 0; k < 6; ++k) {
        const std::string stem = player + "item" + std::to_string(k);
        if (savedValue(after, stem + ".type") == std::to_string(mineralsItem)) {
            EXPECT_EQ(savedValue(after, stem + ".uses"), "2");
            kept = true;
        }
    }
    EXPECT_TRUE(kept) << "the profile lists the item";

    // The battle after the use: 100 minerals on the counter, the item's flash on the hero and
    // the button's tooltip over the hero panel.
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, "data/used.png", picture));
    expectMatchesGolden("program_item_button_used", static_cast<int>(picture.header.width),
        static_cast<int>(picture.header.height), bottomRowFirst(picture), 3, 512);
}

} // namespace
