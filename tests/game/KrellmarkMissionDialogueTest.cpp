// Runs the real krellmark program into "Border Checkpoint", whose computer commander speaks
// three lines at the ninth second: the dialogue window covers the screen with the speaker's
// portrait and its first line, the match stands still while it shows, and it goes on once a tap
// has stepped past the last page. Taps come on battle turns, which count on while the match
// stands still; the world's steps that ran are counted by their lockstep lines.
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
const std::string start = "frame 30 campaign 0\nframe 31 scenario 3\n";
constexpr const char* worldStep = ">> update terrain (";
// The dialogue opens at about turn 500 (the turns count from before play starts, the world
// runs about 300 steps up to it); the taps come after the window's next button has
// faded in, one page each.
constexpr int tapTurns[] = { 600, 640, 680 };
constexpr int lastTurn = 1000;

// A tap where the full-screen dialogue takes it, stepping it one page.
std::string tapOnTurn(int turn)
{
    return scriptTapOnTurn(turn, 70, 740);
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(KrellmarkMissionDialogueTest, TheMatchStandsStillWhileTheDialogueShowsAndGoesOnAfterItsLastPage)
{
    struct Case {
        const char* name;
        int taps;
    };
    const Case cases[] = { { "no tap", 0 }, { "one page short", 2 }, { "every page stepped", 3 } };
    std::size_t held = 0;
    for (const Case& c : cases) {
        const TempFolder data;
        std::string script = start + "turn 560 screenshot dialogue.png\n";
        for (int i = 0; i < c.taps; ++i)
            script += tapOnTurn(tapTurns[i]);
        data.write("dialogue.txt", script + "turn " + std::to_string(lastTurn) + " lifecycle terminate\n");
        KrellmarkProcess run(data, "dialogue", program,
            { "--headless", "--frames", "2000", "--seed", "7", "--script", data.path("dialogue.txt"), "--data-dir",
                data.path("data"), "--desync-dir", data.path("desync") });
        ASSERT_TRUE(run.waitForExit()) << run.err();
        ASSERT_EQ(run.exitCode(), 0) << run.err();
        const std::string log = data.read("data/bug_report.txt");
        ASSERT_NE(log.find("C1 runs DIALOGUE on \"C1 started\" at match second 9"), std::string::npos) << c.name;
        const std::size_t steps = countOf(data.read("desync/lines-1.txt"), worldStep);
        if (c.taps == 0) {
            held = steps;
            EXPECT_GT(held, 250u) << "the match runs up to the dialogue";
            EXPECT_LT(held, 350u) << "and stands still from it";
            // The first page: the portrait beside the first line over the darkened battle.
            expectKrellmarkPictureMatchesGolden(data, "data/dialogue.png", "program_mission_dialogue", 3, 256);
        } else if (c.taps < 3) {
            EXPECT_EQ(steps, held) << c.name << ": still held on its last page";
        } else {
            EXPECT_GT(steps, held + 200) << c.name << ": the match went on after the last page";
        }
    }
}

} // namespace
