// Runs the real krellmark program into Endless on the goblocks' planet: its first computer
// commander starts at the tenth second with its dialogue, which holds the match until two taps
// have stepped past its pages, and sends its first wave ten seconds later; the battle is saved
// then. A second run on the same data folder starts Endless again and loads the saved game: the
// battlefield is built from the stored terrain, the match goes on (one side in play is no end
// in Endless, whose computers come later) and the picture shows the same battlefield around the
// local barracks. A third run plays Endless through the pause window, equipping an item by a
// unit card and taking it off again, and goes on until the computers overwhelm the player: the
// results window shows the match lost.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "engine/core/KeyTable.h"
#include "engine/resources/PngDecoder.h"
#include "game/multiplayer/ActionLog.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";
const std::string endless = "frame 30 campaign 1\nframe 31 scenario 1\n";
constexpr const char* playStarts = "Environment::onGamePhaseChanged - play starts on the battlefield";
constexpr const char* matchOver = "Environment::checkGameOver - the match is over";
constexpr const char* wrote = "saveGameData - wrote game";
constexpr const char* storedBattlefield = "Environment::setUpBattlefield - a stored battlefield of 60 x 30 x 60 cells";
// The dialogue opens at about turn 500; the taps come once the window's next button shows.
constexpr int dialogueTurn = 520;
constexpr int tapTurns[] = { 600, 640 };
// The first wave runs at the 18th second of the match clock, before this turn.
constexpr int saveTurn = 1300;
constexpr int loadedTurn = 200;

// A tap where the full-screen dialogue takes it, stepping it one page.
std::string tapOnTurn(int turn)
{
    return scriptTapOnTurn(turn, 70, 740);
}

std::string runProgram(const TempFolder& data, const std::string& script)
{
    data.write("endless.txt", script);
    KrellmarkProcess run(data, "endless", program,
        { "--headless", "--frames", "3000", "--seed", "7", "--script", data.path("endless.txt"), "--data-dir",
            data.path("data") });
    EXPECT_TRUE(run.waitForExit()) << run.err();
    EXPECT_EQ(run.exitCode(), 0) << run.err();
    return data.read("data/bug_report.txt");
}

void expectPicture(const TempFolder& data, const std::string& file, const char* golden)
{
    expectKrellmarkPictureMatchesGolden(data, "data/" + file, golden, 3, 512);
}

TEST(KrellmarkEndlessRunTest, TheFirstWaveIsSavedAndASecondRunLoadsTheSameBattlefield)
{
    const TempFolder data;
    std::string saving = endless + "turn " + std::to_string(dialogueTurn) + " screenshot dialogue.png\n";
    for (const int turn : tapTurns)
        saving += tapOnTurn(turn);
    saving += "turn " + std::to_string(saveTurn) + " screenshot saved.png\n";
    saving += "turn " + std::to_string(saveTurn) + " save endless\n";
    saving += "turn " + std::to_string(saveTurn + 10) + " lifecycle terminate\n";
    const std::string first = runProgram(data, saving);
    const std::size_t play = first.find(playStarts);
    ASSERT_NE(play, std::string::npos) << first;
    // C1 starts, speaks and sends its first wave, in that order, before the save.
    std::size_t at = play;
    for (const char* line :
        { "C1 runs START on \"time 10\" at match second 9", "C1 runs DIALOGUE on \"C1 started\" at match second 9",
            "C1 runs SPAWN_UNITS on \"C1 started\" at match second 18", wrote }) {
        const std::size_t next = first.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << "\n" << first.substr(play);
        at = next;
    }
    EXPECT_EQ(first.find(matchOver, play), std::string::npos);
    const std::size_t idStart = at + std::string(wrote).size();
    const std::string id = first.substr(idStart, first.find(".dat", idStart) - idStart);
    ASSERT_FALSE(id.empty());
    expectPicture(data, "dialogue.png", "program_endless_dialogue");
    expectPicture(data, "saved.png", "program_endless_saved");

    // The load follows the mission's start: starting a mission clears the saved game's id.
    const std::string second = runProgram(data,
        endless + "frame 31 load " + id + "\nturn " + std::to_string(loadedTurn) + " screenshot loaded.png\nturn "
            + std::to_string(loadedTurn + 10) + " lifecycle terminate\n");
    // The log of the data folder goes on from the first run's.
    ASSERT_EQ(second.compare(0, first.size(), first), 0);
    const std::string loading = second.substr(first.size());
    const std::size_t read = loading.find("loadGame - read game" + id + ".dat");
    ASSERT_NE(read, std::string::npos) << loading;
    const std::size_t stored = loading.find(storedBattlefield, read);
    ASSERT_NE(stored, std::string::npos) << loading;
    EXPECT_NE(loading.find(playStarts, stored), std::string::npos);
    EXPECT_EQ(loading.find(matchOver, stored), std::string::npos) << "the loaded Endless match goes on";
    expectPicture(data, "loaded.png", "program_endless_loaded");
}

// The pause run on the human planet's Endless: the pause button in the view's top-right corner,
// the Helmet (the first row of the window's equipment list), the first card's tap area, the
// Helmet's button on that card once it holds it, and where the pointer rests between taps. The
// taps, the key, the pictures and the end count the battle's turns; the planet's first computer
// speaks at about turn 500, and taps step its dialogue's pages until the waves come.
constexpr int pauseButtonX = 977;
constexpr int pauseButtonY = 45;
constexpr int helmetRowX = 120;
constexpr int helmetRowY = 193;
constexpr int firstCardX = 500;
constexpr int firstCardY = 280;
constexpr int cardsHelmetX = 440;
constexpr int cardsHelmetY = 468;
constexpr int pauseTurn = 224;
constexpr int helmetTurn = 264;
constexpr int equipTurn = 304;
constexpr int cardsPictureTurn = 325;
constexpr int removeTurn = 334;
constexpr int closeTurn = 364;
constexpr int firstPageTurn = 500;
constexpr int lastPageTurn = 1500;
constexpr int pageEvery = 20;
// The computers overwhelm the player at about turn 2780; the results window has counted its
// rows by this turn, and the run ends two turns later. The frame cap is far above it.
constexpr int lostPictureTurn = 3100;
constexpr const char* lostFrameCap = "9000";

std::string pointerRestsAfter(int tapTurn)
{
    return "turn " + std::to_string(tapTurn + 5) + " pointer move 1000 740\n";
}

std::string lostScript()
{
    std::string script = "frame 30 scenario 1\n" + scriptTapOnTurn(pauseTurn, pauseButtonX, pauseButtonY) + "turn "
        + std::to_string(pauseTurn + 3) + " pointer move 500 400\n"
        + scriptTapOnTurn(helmetTurn, helmetRowX, helmetRowY) + scriptTapOnTurn(equipTurn, firstCardX, firstCardY)
        + pointerRestsAfter(equipTurn) + "turn " + std::to_string(cardsPictureTurn) + " screenshot cards.png\n"
        + scriptTapOnTurn(removeTurn, cardsHelmetX, cardsHelmetY) + pointerRestsAfter(removeTurn)
        + scriptKeyOnTurn(closeTurn, KeyTable::ESC);
    for (int turn = firstPageTurn; turn <= lastPageTurn; turn += pageEvery)
        script += tapOnTurn(turn);
    // The picture waits for the results window too, so that a later end still shows it.
    return script + "frame 1 wait window GameOverWindow\n" + scriptPictureOnTurn(lostPictureTurn, "lost.png");
}

// The turn tag of the first ">> " line holding `text`, or -1.
int taggedTurn(const std::string& lines, const std::string& text)
{
    const std::size_t at = lines.find(text);
    if (at == std::string::npos)
        return -1;
    const std::size_t start = lines.rfind('\n', at);
    return std::stoi(lines.substr(start == std::string::npos ? 0 : start + 1));
}

// Endless played through the real input path: the pause button opens the pause window, whose
// cards show the squads' types with their models; a tap on the Helmet's row and one on the first
// card equip it (action 14), its button on the card takes it off (action 15), each executed in
// the turn its line names while the window holds the world, and Escape closes the window. Play
// goes on until the computers overwhelm the player; the results window shows the loss.
TEST(KrellmarkEndlessRunTest, ThePauseWindowEquipsAndRemovesAnItemAndTheMatchEndsLost)
{
    const TempFolder data;
    data.write("lost.txt", lostScript());
    KrellmarkProcess run(data, "lost", program,
        { "--headless", "--frames", lostFrameCap, "--seed", "7", "--script", data.path("lost.txt"), "--data-dir",
            data.path("data"), "--desync-dir", data.path("desync") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();

    const std::string bugs = data.read("data/bug_report.txt");
    ASSERT_EQ(stepsOnceInOrder(bugs,
                  { playStarts, "Layer2D::showWindow - PauseWindow opened", "Layer2D::hideWindow - PauseWindow closed",
                      "Environment::checkGameOver - the match is over: team -1 wins",
                      "Layer2D::showWindow - GameOverWindow opened" }),
        "");

    // One record each, in the order of the taps, executed in the turns their lines name.
    const std::string lines = data.read("desync/lines-1.txt");
    const int equipped = taggedTurn(lines, ">> action 14 by player 1 -- params = 0.000000, 0.000000");
    const int removed = taggedTurn(lines, ">> action 15 by player 1 -- params = 0.000000, 0.000000");
    ASSERT_GE(equipped, equipTurn);
    ASSERT_GT(removed, equipped);
    EXPECT_EQ(count(lines, ">> action 14 by"), 1u);
    EXPECT_EQ(count(lines, ">> action 15 by"), 1u);
    std::string error;
    const std::optional<ActionLog> log = ActionLog::readFile(data.path("desync/actions-1.bin"), error);
    ASSERT_TRUE(log.has_value()) << error;
    std::vector<std::pair<int, int>> executed;
    for (const ActionLogTurn& turn : log->turns) {
        for (const ActionRecord& record : turn.records) {
            executed.emplace_back(record.actionType, turn.turn);
            EXPECT_TRUE(turn.paused) << "record " << static_cast<int>(record.actionType) << " in turn " << turn.turn;
        }
    }
    EXPECT_EQ(executed, (std::vector<std::pair<int, int>> { { 14, equipped }, { 15, removed } }));
    ASSERT_FALSE(log->turns.empty());
    EXPECT_GE(log->turns.back().turn, lostPictureTurn);

    // The cards with the Helmet on the first one, each type's model drawn; then the loss.
    expectPicture(data, "cards.png", "program_endless_pause_cards");
    expectPicture(data, "lost.png", "program_endless_lost");
}

} // namespace
