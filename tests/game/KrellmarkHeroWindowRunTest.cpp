// Runs the real krellmark program through the campaign's hero window with the mouse and the
// keyboard: the Engineer's unlock with no rare minerals asks for more and opens the store, a
// pack bought there pays for it, the unlock asked again spends its price, and "Select" on the
// hero now unlocked starts the battle. The profile keeps the hero and what is left. With the
// minerals already in the saved profile, the unlock spends them at once; with too few, the
// store opens over the hero window and nothing is spent.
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

// The Engineer's price, and the key its saved wallet of rare minerals is stored under.
constexpr int engineerPrice = 5000;
const std::string rareMinerals = player + "currencyrare_minerals";

// The unlock asked on the seeded profile: the question, "OK", then the picture once the
// question has gone and the window the answer opens (if any) is open and still; the run stops
// there.
std::string seededUnlockScript(const std::string& opened)
{
    std::string script = toHeroWindow() + scriptClick(170, engineerX, engineerY) + scriptClick(200, buttonX, buttonY)
        + scriptClick(240, okX, okY) + "frame 245 wait closed ConfirmWindow\n";
    if (!opened.empty())
        script += "frame 245 wait window " + opened + "\n";
    return script + "frame 400 screenshot answered.png\nframe 410 lifecycle terminate\n";
}

TEST(KrellmarkHeroWindowRunTest, AnUnlockSpendsTheSavedMineralsOrWithTooFewOpensTheStoreOverTheWindow)
{
    struct Case {
        int minerals;
        // The window the answer opens over the hero window, if any.
        std::string opened;
        std::string left;
        bool unlocked;
        std::string golden;
    };
    const Case cases[] = {
        { engineerPrice + 1000, "", "1000", true, "program_hero_window_unlocked" },
        { engineerPrice - 1, "StoreWindow", std::to_string(engineerPrice - 1), false,
            "program_hero_window_store_over" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minerals);
        const TempFolder data;
        data.write("data/store_products.txt",
            "product com.krellmark.war.minerals1 0.99 2500 1\nproduct com.krellmark.war.minerals2 4.99 7500 1\n");
        // A first start's profile, given the minerals; the cloud copy is dropped so that the
        // store is the one read.
        SavedPairs pairs = firstStartPairs(data, "data");
        ASSERT_TRUE(savedValue(pairs, "Corvane.Player::lastPlayer").has_value()) << "the first start saved a profile";
        std::erase_if(pairs, [](const auto& pair) { return pair.first == rareMinerals; });
        pairs.emplace_back(rareMinerals, std::to_string(c.minerals));
        writeSavedPairs(data, "data", pairs);
        std::filesystem::remove_all(data.path("data/cloud"));

        data.write("seeded.txt", seededUnlockScript(c.opened));
        KrellmarkProcess run(data, "seeded", program,
            { "--headless", "--frames", frameCap, "--seed", "7", "--script", data.path("seeded.txt"), "--data-dir",
                data.path("data") });
        ASSERT_TRUE(run.waitForExit()) << run.err();
        ASSERT_EQ(run.exitCode(), 0) << run.err();

        const std::string log = data.read("data/bug_report.txt");
        EXPECT_EQ(log.find("Granting"), std::string::npos) << "nothing is bought";
        const SavedPairs after = readSavedPairs(data, "data");
        EXPECT_EQ(savedValue(after, rareMinerals), c.left);
        if (c.unlocked) {
            EXPECT_EQ(savedValue(after, player + "unit0.type"), "1") << "the Engineer";
            EXPECT_EQ(savedValue(after, player + "unit0.unlocked"), "1");
        } else {
            EXPECT_NE(savedValue(after, player + "unit0.unlocked"), "1");
        }
        PngPixels picture;
        ASSERT_TRUE(readKrellmarkPicture(data, "data/answered.png", picture)) << "the windows came to rest";
        expectMatchesGolden(c.golden, static_cast<int>(picture.header.width), static_cast<int>(picture.header.height),
            bottomRowFirst(picture), 3, 512);
    }
}

} // namespace
