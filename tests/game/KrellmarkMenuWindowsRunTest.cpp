// Runs the real krellmark program through the menus' options and store windows with the mouse.
// A setting switched in the main menu's options window is kept on the data folder: the next
// run shows it in the battle's options window, opened from the pause window. The options list
// is dragged down to its music player and data rows, one of which is switched. The store buys
// a pack through the host store, which grants its rare minerals once and keeps them with the
// player although the run ends right after the purchase. "Help" opens the help window over
// the menu, at its first topic. In the editor's battle the pause window's "SAVE" opens the save
// window, whose "Save" without a name asks for one and saves nothing, and with a typed name saves
// the battle under it. A save whose file's place a folder takes is refused: the window says so
// and stays open, nothing is written and the game saved before is kept.
#include "KrellmarkProcess.h"
#include "KrellmarkSavedStore.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";
const std::string player = "Corvane.Player.player::";

// The mode page's column on the 1024 x 768 view (y down): "Options" and "Store" at its foot.
// The first click waits well past the main menu's arrival, which follows the loading steps.
constexpr int menuColumnX = 510;
constexpr int optionsY = 525;
constexpr int storeY = 620;
constexpr int menuClickFrame = 60;
// In the options window: the "Move Scheme" and "Show Teams" switches, the two rows of the
// controls, and the "X".
constexpr int switchX = 600;
constexpr int moveSchemeY = 287;
constexpr int showTeamsY = 351;
constexpr int optionsCloseX = 823;
constexpr int optionsCloseY = 133;
// The list is dragged up from near its foot, twice: the first drag shows the sound rows down
// to the music player, the second the data section, where "Auto iCloud" is switched.
constexpr int dragX = 400;
constexpr int firstDragFromY = 630;
constexpr int firstDragToY = 150;
constexpr int secondDragFromY = 620;
constexpr int secondDragToY = 330;
constexpr int autoCloudY = 371;
// The pause window's "OPTIONS" in its row of buttons along the top; the "Pause" key.
constexpr int pauseOptionsX = 748;
constexpr int pauseOptionsY = 57;
constexpr int pauseKey = 75;
// The mode page's "Help" in the view's upper right corner, apart from the column.
constexpr int helpX = 850;
constexpr int helpY = 55;
// "Editor Mode", fourth in the mode page's column; in its battle the pause button in the view's
// top-right corner, the pause window's "SAVE" left of its row, and the save window's "Save"
// with the name field left of it.
constexpr int editorY = 430;
constexpr int pauseButtonX = 977;
constexpr int pauseButtonY = 45;
constexpr int pauseSaveX = 403;
constexpr int pauseSaveY = 50;
constexpr int saveX = 735;
constexpr int saveY = 461;
constexpr int nameFieldX = 416;
// The store's first row: the smallest pack.
constexpr int firstPackY = 197;
constexpr const char* firstPack = "com.krellmark.war.minerals1";

// The pointer goes to an empty corner after a click, so no button stays under it.
std::string clickAt(int frame, int x, int y)
{
    return scriptClick(frame, x, y) + "frame " + std::to_string(frame + 3) + " pointer move 1000 740\n";
}

// A mouse drag from (x, fromY) to (x, toY), 60 pixels a frame, held still until the release 20
// frames after the press; the pointer then goes to the empty corner.
std::string dragAt(int frame, int x, int fromY, int toY)
{
    std::string lines = "frame " + std::to_string(frame) + " pointer move " + std::to_string(x) + " "
        + std::to_string(fromY) + "\nframe " + std::to_string(frame + 1) + " pointer down 0 " + std::to_string(x) + " "
        + std::to_string(fromY) + "\n";
    int at = frame + 2;
    for (int y = fromY; y != toY; ++at) {
        y = y - toY > 60 ? y - 60 : toY;
        lines += "frame " + std::to_string(at) + " pointer move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    return lines + "frame " + std::to_string(frame + 20) + " pointer up 0 " + std::to_string(x) + " "
        + std::to_string(toY) + "\nframe " + std::to_string(frame + 21) + " pointer move 1000 740\n";
}

// Runs the program on the data folder with the script; the run must end by itself.
void runScript(
    const TempFolder& data, const std::string& name, const std::string& script, const std::vector<std::string>& options)
{
    data.write(name + ".txt", script);
    std::vector<std::string> arguments
        = { "--headless", "--script", data.path(name + ".txt"), "--data-dir", data.path() };
    arguments.insert(arguments.end(), options.begin(), options.end());
    KrellmarkProcess run(data, name, program, arguments);
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();
}

void expectPictureMatches(const TempFolder& data, const std::string& file, const char* golden)
{
    PngPixels picture;
    ASSERT_TRUE(readKrellmarkPicture(data, file, picture)) << file;
    expectMatchesGolden(golden, static_cast<int>(picture.header.width), static_cast<int>(picture.header.height),
        bottomRowFirst(picture), 3, 256);
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(KrellmarkMenuWindowsRunTest, ASettingSwitchedInTheMenusOptionsIsKeptForTheBattlesOptionsInTheNextRun)
{
    const TempFolder data;
    // First run: the main menu's options, the move scheme switched to "Touch" and the team
    // rings off (the picture, with the lighting option's line under its caption); the list
    // dragged to the music player (a picture) and on to the data rows, "Auto iCloud" switched
    // on (a picture); then closed, which keeps the settings.
    const int switchFrame = menuClickFrame + 20;
    const int firstDragFrame = switchFrame + 40;
    const int secondDragFrame = firstDragFrame + 30;
    const int autoCloudFrame = secondDragFrame + 30;
    const int closeFrame = autoCloudFrame + 30;
    runScript(data, "menu",
        clickAt(menuClickFrame, menuColumnX, optionsY) + clickAt(switchFrame, switchX, moveSchemeY)
            + clickAt(switchFrame + 10, switchX, showTeamsY) + "frame " + std::to_string(switchFrame + 30)
            + " screenshot menu_options.png\n" + dragAt(firstDragFrame, dragX, firstDragFromY, firstDragToY) + "frame "
            + std::to_string(secondDragFrame - 1) + " screenshot menu_options_sound.png\n"
            + dragAt(secondDragFrame, dragX, secondDragFromY, secondDragToY)
            + clickAt(autoCloudFrame, switchX, autoCloudY) + "frame " + std::to_string(autoCloudFrame + 20)
            + " screenshot menu_options_data.png\n" + clickAt(closeFrame, optionsCloseX, optionsCloseY),
        { "--frames", std::to_string(closeFrame + 30) });
    expectPictureMatches(data, "menu_options.png", "program_options_menu");
    expectPictureMatches(data, "menu_options_sound.png", "program_options_menu_sound");
    expectPictureMatches(data, "menu_options_data.png", "program_options_menu_data");

    // Second run on the same folder: a mission's battle, its pause window by the key and the
    // battle's options window from it, which shows both switches as the first run left them.
    // The battle loads on a thread of its own and may start a few frames later on a loaded
    // machine: its input, its picture and the run's end count its turns, under a frame cap far
    // above them.
    constexpr int pauseTurn = 250;
    constexpr int optionsTurn = pauseTurn + 30;
    constexpr int pictureTurn = optionsTurn + 40;
    constexpr int lastTurn = 444;
    runScript(data, "battle",
        "frame 30 scenario 0\n" + scriptKeyOnTurn(pauseTurn, pauseKey)
            + scriptTapOnTurn(optionsTurn, pauseOptionsX, pauseOptionsY) + "turn " + std::to_string(optionsTurn + 3)
            + " pointer move 500 400\nturn " + std::to_string(pictureTurn) + " screenshot battle_options.png\nturn "
            + std::to_string(lastTurn) + " lifecycle terminate\n",
        { "--frames", "4000", "--seed", "7" });
    expectPictureMatches(data, "battle_options.png", "program_options_battle");
}

TEST(KrellmarkMenuWindowsRunTest, TheStoreBuysAPackFromTheHostStoreOnce)
{
    const TempFolder data;
    std::string products;
    const char* prices[] = { "0.99", "2.99", "4.99", "9.99", "19.99" };
    const char* values[] = { "2500", "7500", "15000", "40000", "100000" };
    for (int i = 0; i < 5; ++i)
        products += std::string("product com.krellmark.war.minerals") + std::to_string(i + 1) + " " + prices[i] + " "
            + values[i] + " 1\n";
    data.write("store_products.txt", products);
    const int buyFrame = menuClickFrame + 20;
    runScript(data, "store",
        clickAt(menuClickFrame, menuColumnX, storeY) + clickAt(buyFrame, menuColumnX, firstPackY) + "frame "
            + std::to_string(buyFrame + 30) + " screenshot store.png\n",
        { "--frames", std::to_string(buyFrame + 35) });
    const std::string log = data.read("bug_report.txt");
    EXPECT_EQ(countOf(log, std::string("StorePurchases::onPurchaseCompleted - Granting ") + firstPack), 1u) << log;
    EXPECT_EQ(countOf(log, "StorePurchases::onPurchaseCompleted - Granting "), 1u) << log;
    // Nothing else saves the profile between the purchase and the end of the run.
    const SavedPairs pairs = readSavedPairs(data, ".");
    EXPECT_EQ(savedValue(pairs, player + "currencyrare_minerals"), "2500") << "the pack is kept";
    // The five packs with their prices.
    expectPictureMatches(data, "store.png", "program_store_purchase");
}

TEST(KrellmarkMenuWindowsRunTest, HelpOpensTheHelpWindowAtItsFirstTopic)
{
    const TempFolder data;
    runScript(data, "help", clickAt(menuClickFrame, helpX, helpY) + "frame " + std::to_string(menuClickFrame + 40)
            + " screenshot help.png\n",
        { "--frames", std::to_string(menuClickFrame + 45) });
    const std::string log = data.read("bug_report.txt");
    EXPECT_EQ(countOf(log, "Layer2D::showWindow - TutorialWindowRZ opened"), 1u) << log;
    EXPECT_EQ(countOf(log, "Layer2D::showWindow - "), 1u) << "no other window: " << log;
    // The topics on the left, "Gameplay" chosen, its text on the right.
    expectPictureMatches(data, "help.png", "program_help");
}

// The battle loads on a thread of its own: the save runs' taps, typing, pictures and end count
// its turns, under a frame cap far above them. The editor's battle, its pause window and the
// save window opened from it.
constexpr int pauseTurn = 224;
constexpr int saveWindowTurn = pauseTurn + 40;
const std::string toSaveWindow = clickAt(menuClickFrame, menuColumnX, editorY)
    + scriptTapOnTurn(pauseTurn, pauseButtonX, pauseButtonY) + scriptTapOnTurn(saveWindowTurn, pauseSaveX, pauseSaveY)
    + "turn " + std::to_string(saveWindowTurn + 3) + " pointer move 500 700\n";

// A tap on the name field, the name typed, then "Save", from the turn on; the pointer then goes
// where no button is.
std::string typeAndSave(int turn, const std::string& name)
{
    return scriptTapOnTurn(turn, nameFieldX, saveY) + "turn " + std::to_string(turn + 20) + " text " + name + "\n"
        + scriptTapOnTurn(turn + 40, saveX, saveY) + "turn " + std::to_string(turn + 43) + " pointer move 500 700\n";
}

// The saved games' names in the data folder's store.
std::vector<std::string> savedGameNames(const TempFolder& data)
{
    std::vector<std::string> names;
    const std::string stem = player + "game";
    const std::string field = ".name";
    for (const auto& [key, value] : readSavedPairs(data, "."))
        if (key.starts_with(stem) && key.ends_with(field))
            names.push_back(value);
    return names;
}

// "Save" without a name asks for one and keeps the window open (the picture); the name typed
// into the field then saves the battle under it, and the window closes.
TEST(KrellmarkMenuWindowsRunTest, TheSaveWindowOfTheEditorsBattleAsksForANameThenSavesTheTypedOne)
{
    const TempFolder data;
    constexpr int emptySaveTurn = saveWindowTurn + 36;
    constexpr int pictureTurn = emptySaveTurn + 30;
    constexpr int typingTurn = pictureTurn + 10;
    constexpr int lastTurn = typingTurn + 70;
    runScript(data, "save",
        toSaveWindow + scriptTapOnTurn(emptySaveTurn, saveX, saveY) + "turn " + std::to_string(emptySaveTurn + 3)
            + " pointer move 500 700\nturn " + std::to_string(pictureTurn) + " screenshot empty.png\n"
            + typeAndSave(typingTurn, "Outpost") + "turn " + std::to_string(lastTurn) + " lifecycle terminate\n",
        { "--frames", "3000", "--seed", "7" });
    const std::string log = data.read("bug_report.txt");
    EXPECT_EQ(countOf(log, "Layer2D::showWindow - SaveGameWindow opened"), 1u) << log;
    EXPECT_EQ(countOf(log, "saveGameData - wrote"), 1u) << "only the named save: " << log;
    EXPECT_EQ(countOf(log, "TextEntryScriptCommands::runText - no text field is editing"), 0u) << log;
    EXPECT_EQ(countOf(log, "Layer2D::hideWindow - SaveGameWindow closed"), 1u) << log;
    EXPECT_EQ(savedGameNames(data), std::vector<std::string> { "Outpost" });
    // The window in its frame over the pause window, with the message above "Save".
    expectPictureMatches(data, "empty.png", "program_save_window_empty_name");
}

// A typed name that reads as a path is the saved game's name only: the game is written under a
// file name of its own in the data folder, and nothing is written where the name points.
TEST(KrellmarkMenuWindowsRunTest, ANameThatReadsAsAPathNamesTheSavedGameWithoutBecomingItsFile)
{
    const TempFolder data;
    const std::string name = "../../escape";
    constexpr int typingTurn = saveWindowTurn + 36;
    runScript(data, "save",
        toSaveWindow + typeAndSave(typingTurn, name) + "turn " + std::to_string(typingTurn + 70)
            + " lifecycle terminate\n",
        { "--frames", "3000", "--seed", "7" });
    const std::string log = data.read("bug_report.txt");
    EXPECT_EQ(countOf(log, "saveGameData - wrote game"), 1u) << log;
    EXPECT_EQ(savedGameNames(data), std::vector<std::string> { name });
    const std::filesystem::path folder = data.path();
    for (const std::filesystem::path& near : { folder / name, folder.parent_path() / "escape", folder / "escape" })
        EXPECT_FALSE(std::filesystem::exists(near)) << near;
}

// A save the store cannot write. A first run saves the editor's battle under "Kept". The second
// loads into the editor a saved game's id whose file's place a folder takes (there is no such
// game: the battle is generated again, and its saves go to that file), and "Save" with a typed
// name is refused: the window shows why and stays open, nothing is written (the folder stays
// empty and no temporary file is left), and the game saved before is kept, byte for byte, as
// the store's only saved game.
TEST(KrellmarkMenuWindowsRunTest, ARefusedSaveShowsWhyKeepsTheWindowOpenAndLosesNoSavedGame)
{
    const TempFolder data;
    constexpr int keptTurn = saveWindowTurn + 36;
    runScript(data, "kept",
        toSaveWindow + typeAndSave(keptTurn, "Kept") + "turn " + std::to_string(keptTurn + 70)
            + " lifecycle terminate\n",
        { "--frames", "3000", "--seed", "7" });
    const std::string first = data.read("bug_report.txt");
    const std::string wrote = "saveGameData - wrote ";
    const std::size_t at = first.find(wrote);
    ASSERT_NE(at, std::string::npos) << first;
    const std::size_t nameStart = at + wrote.size();
    const std::string keptFile = first.substr(nameStart, first.find(' ', nameStart) - nameStart);
    const std::string keptBytes = data.read(keptFile);
    ASSERT_FALSE(keptBytes.empty()) << keptFile;
    ASSERT_EQ(savedGameNames(data), std::vector<std::string> { "Kept" });

    const std::string refusedId = "1000000000";
    const std::filesystem::path folder = data.path();
    const std::filesystem::path taken = folder / ("game" + refusedId + ".dat");
    ASSERT_TRUE(std::filesystem::create_directories(taken));
    // The load comes early in the editor's battle, which is then set up again; the taps count
    // the new battle's turns.
    constexpr int typingTurn = saveWindowTurn + 36;
    constexpr int pictureTurn = typingTurn + 70;
    runScript(data, "refused",
        toSaveWindow + "turn 20 load " + refusedId + "\n" + typeAndSave(typingTurn, "Refused")
            + scriptPictureOnTurn(pictureTurn, "refused.png"),
        { "--frames", "3000", "--seed", "7" });
    const std::string log = data.read("bug_report.txt").substr(first.size());
    EXPECT_EQ(countOf(log, "FileSystem::writeFileDurably - " + taken.string() + " is not a file that may be written"), 1u)
        << log;
    EXPECT_EQ(countOf(log, "SaveGameWindow::save - the game could not be saved as \"Refused\""), 1u) << log;
    EXPECT_EQ(countOf(log, wrote), 0u) << log;
    EXPECT_EQ(countOf(log, "Layer2D::showWindow - SaveGameWindow opened"), 1u) << log;
    EXPECT_EQ(countOf(log, "Layer2D::hideWindow - SaveGameWindow closed"), 0u) << "the window stays open: " << log;
    // Nothing written: the folder in the file's place is empty, and no temporary file is left.
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    EXPECT_TRUE(std::filesystem::is_empty(taken));
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    // The game saved before, unchanged and alone in the store.
    EXPECT_EQ(savedGameNames(data), std::vector<std::string> { "Kept" });
    EXPECT_EQ(data.read(keptFile), keptBytes) << keptFile;
    // The window in its frame over the pause window, the message above the typed name.
    expectPictureMatches(data, "refused.png", "program_save_window_refused");
}

} // namespace
