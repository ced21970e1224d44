// Runs the real krellmark program into Endless on the goblocks' planet with the camera left where
// the battle puts it, over the local barracks. Once the first computer commander's dialogue is
// stepped past, its first wave of goblock gunners shoots at the barracks and at every unit that
// leaves its door: the first picture shows the gunners' muzzle flashes and tracers, the shots'
// sparks on the barracks and the dark green blood where a local unit fell by the door; the
// second the barracks blowing up as it falls, which ends the match.
#include "KrellmarkProcess.h"
#include "KrellmarkScreenshot.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string endless = "frame 30 campaign 1\nframe 31 scenario 1\n";
// The dialogue's pages are stepped once its next button shows (about turn 500).
constexpr int tapTurns[] = { 600, 640 };
// The gunners fire at the barracks and its door.
constexpr int shotsTurn = 1830;
// The barracks falls a few turns before this one, and the match is over.
constexpr int explosionTurn = 2820;
constexpr const char* firstWave = "C1 runs SPAWN_UNITS on \"C1 started\" at match second 18";
constexpr const char* matchOver = "Environment::checkGameOver - the match is over";

// A tap where the full-screen dialogue takes it, stepping it one page.
std::string tapOnTurn(int turn)
{
    return scriptTapOnTurn(turn, 70, 740);
}

TEST(KrellmarkCombatLooksPictureTest, EndlessShowsTheShotsTheBloodAndTheBarracksBlowingUpUnderAStillCamera)
{
    const TempFolder data;
    std::string script = endless;
    for (const int turn : tapTurns)
        script += tapOnTurn(turn);
    script += "turn " + std::to_string(shotsTurn) + " screenshot shots.png\n";
    script += scriptPictureOnTurn(explosionTurn, "explosion.png");
    data.write("looks.txt", script);
    ASSERT_TRUE(runKrellmarkToEnd(data, { "--frames", "6000", "--seed", "7", "--script", data.path("looks.txt") }));
    const std::string log = data.read("bug_report.txt");
    const std::size_t wave = log.find(firstWave);
    ASSERT_NE(wave, std::string::npos) << log;
    EXPECT_NE(log.find(matchOver, wave), std::string::npos) << log;
    expectKrellmarkPictureMatchesGolden(data, "shots.png", "program_endless_shots", 3, 512);
    expectKrellmarkPictureMatchesGolden(data, "explosion.png", "program_endless_barracks_explosion", 3, 512);
}

} // namespace
