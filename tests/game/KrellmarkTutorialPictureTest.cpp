// Runs the real krellmark program into "Tribal Skirmish" with its tutorial: the first lesson's
// dialogue (the touch text, as this host takes touch input) covers the held battle; once the
// lessons' pages are stepped past, the marker over the first resource block stands at the cell
// the lesson names, where a short drag of the camera brings it into view.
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
const std::string start = "frame 30 campaign 1\nframe 31 scenario 8\nframe 32 hero 0\n";
// The first dialogue shows from about turn 250; the taps step the pages of the first three
// lessons, the marker comes with the fourth.
constexpr int dialogueTurn = 300;
constexpr int firstTap = 320;
constexpr int lastTap = 880;
constexpr int dragTurn = 900;
constexpr int markerTurn = 1000;

// A tap where the full-screen dialogue takes it, stepping it one page.
std::string tapOnTurn(int turn)
{
    return scriptTapOnTurn(turn, 70, 740);
}

// A drag of finger 0 up and to the left by 60 x 80 points, four steps.
std::string dragOnTurn(int turn)
{
    std::string script = "turn " + std::to_string(turn) + " touch 0 begin 700 600\n";
    for (int step = 1; step <= 4; ++step)
        script += "turn " + std::to_string(turn + step) + " touch 0 move " + std::to_string(700 - 15 * step) + " "
            + std::to_string(600 - 20 * step) + "\n";
    return script + "turn " + std::to_string(turn + 6) + " touch 0 end 640 520\n";
}

void expectPicture(const TempFolder& data, const std::string& file, const char* golden)
{
    expectKrellmarkPictureMatchesGolden(data, "data/" + file, golden, 3, 512);
}

TEST(KrellmarkTutorialPictureTest, TheFirstLessonsDialogueAndThenTheMarkerOverTheResourceBlock)
{
    const TempFolder data;
    std::string script = start + "turn " + std::to_string(dialogueTurn) + " screenshot dialogue.png\n";
    for (int turn = firstTap; turn <= lastTap; turn += 10)
        script += tapOnTurn(turn);
    script += dragOnTurn(dragTurn);
    script += "turn " + std::to_string(markerTurn) + " screenshot marker.png\n";
    script += "turn " + std::to_string(markerTurn + 10) + " lifecycle terminate\n";
    data.write("tutorial.txt", script);
    KrellmarkProcess run(data, "tutorial", program,
        { "--headless", "--frames", "2500", "--seed", "7", "--script", data.path("tutorial.txt"), "--data-dir",
            data.path("data") });
    ASSERT_TRUE(run.waitForExit()) << run.err();
    ASSERT_EQ(run.exitCode(), 0) << run.err();
    const std::string log = data.read("data/bug_report.txt");
    const std::size_t first = log.find("P runs DIALOGUE on \"time 1\" at match second 0");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("P runs MOVE_MARKER on \"time 11\" at match second 10", first), std::string::npos) << log;
    expectPicture(data, "dialogue.png", "program_tutorial_first_dialogue");
    expectPicture(data, "marker.png", "program_tutorial_marker");
}

} // namespace
