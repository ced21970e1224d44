// Runs the real krellmark program into Endless on the goblocks' planet: its first computer
// commander starts at the tenth second with its dialogue, which holds the match until two taps
// have stepped past its pages, and sends its first wave ten seconds later; the battle is saved
// then. A second run on the same data folder starts Endless again and loads the saved game: the
// battlefield is built from the stored terrain, the match goes on (one side in play is no end
// in Endless, whose computers come later) and the picture shows the same battlefield around the
// local barracks.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "engine/resources/PngDecoder.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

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

} // namespace
