// Runs the real krellmark program through the campaign's hero window with the mouse and the
// keyboard: the Engineer's unlock with no rare minerals asks for more and opens the store, a
// pack bought there pays for it, the unlock asked again spends its price, and "Select" on the
// hero now unlocked starts the battle. The profile keeps the hero and what is left.
#include "KrellmarkProcess.h"
#include "KrellmarkSavedStore.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";
const std::string player = "Corvane.Player.player::";

// "Campaign Mode", the campaign, past its description, then "Tribal Skirmish", which opens the
// hero window.
std::string toHeroWindow()
{
    return scriptClick(30, 510, 145) + scriptClick(50, 510, 240) + scriptClick(100, 200, 600)
        + scriptClick(130, 690, 145);
}

// The Engineer, second in the window's list (5,000 rare minerals); the window's button under
// the viewer ("Unlock" for a locked hero, "Select" for an unlocked one); the question's "OK";
// the store's second pack (7,500) and the key that closes the store (Escape).
constexpr int engineerX = 260;
constexpr int engineerY = 320;
constexpr int buttonX = 843;
constexpr int buttonY = 367;
constexpr int okX = 423;
constexpr int okY = 531;
constexpr int packX = 512;
constexpr int packY = 298;
constexpr int escapeKey = 75;

// The battle that "Select" starts loads on a thread of its own and may start a few frames later
// on a loaded machine, so the run's end counts its turns; the frame cap is far above them.
constexpr int lastBattleTurn = 342;
constexpr const char* frameCap = "4000";

std::string unlockScript()
{
    return toHeroWindow() + scriptClick(170, engineerX, engineerY) + scriptClick(200, buttonX, buttonY)
        + scriptClick(240, okX, okY) + scriptClick(280, packX, packY) + "frame 300 key down "
        + std::to_string(escapeKey) + "\nframe 301 key up " + std::to_string(escapeKey) + "\n"
        + scriptClick(330, buttonX, buttonY) + scriptClick(370, okX, okY) + "frame 400 screenshot unlocked.png\n"
        + scriptClick(410, buttonX, buttonY) + "turn " + std::to_string(lastBattleTurn) + " lifecycle terminate\n";
}

TEST(KrellmarkHeroWindowRunTest, TooFewMineralsOpenTheStoreAndAfterAPurchaseTheUnlockIsSpentAndSaved)
{
    const TempFolder data;
    data.write("data/store_products.txt",
        "product com.krellmark.war.minerals1 0.99 2500 1\nproduct com.krellmark.war.minerals2 4.99 7500 1\n");
    data.write("unlock.txt", unlockScript());
    KrellmarkProcess run(data, "unlock", program,
        { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("unlock.txt"), "--data-dir",
            data.path("data") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();

    const std::string log = data.read("data/bug_report.txt");
    // Only the store the first question opened lists the pack that was tapped.
    const std::string grant = "StorePurchases::onPurchaseCompleted - Granting com.krellmark.war.minerals2";
    const std::size_t bought = log.find(grant);
    ASSERT_NE(bought, std::string::npos) << log;
    EXPECT_EQ(log.find("Granting", bought + grant.size()), std::string::npos) << "one pack bought";
    const std::size_t battle = log.find("showing screen -99");
    ASSERT_NE(battle, std::string::npos) << "Select on the unlocked hero starts the battle";
    EXPECT_GT(battle, bought);

    const SavedPairs pairs = readSavedPairs(data, "data");
    EXPECT_EQ(savedValue(pairs, player + "currencyrare_minerals"), "2500") << "7,500 bought, 5,000 spent";
    EXPECT_EQ(savedValue(pairs, player + "units"), "1");
    EXPECT_EQ(savedValue(pairs, player + "unit0.type"), "1") << "the Engineer";
    EXPECT_EQ(savedValue(pairs, player + "unit0.unlocked"), "1");

    // The window after the unlock: the Engineer chosen, its price gone, "Select" offered.
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, "data/unlocked.png", picture));
    expectMatchesGolden("program_hero_window_unlocked", static_cast<int>(picture.header.width),
        static_cast<int>(picture.header.height), bottomRowFirst(picture), 3, 512);
}

} // namespace
