// Runs the real krellmark program with a world preview and scripted edits: the block events
// come in the order of the edits, a refused edit is logged, and with a desync folder the
// damage line and one hash line per executed turn are written, the same on a second run.
#include "HashLogDifference.h"
#include "KrellmarkProcess.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string program = KM_BINARY_DIR "/game/krellmark";

// The battle screen's turn loop runs the preview's turns. Level 0 is filled in every column, so
// removing and refilling (3, 0, 3) is certain whatever the seed's heights. The run's end counts
// the preview battle's turns, not frames: the battle starts once the resources have loaded on a
// thread of their own, which may take a few frames more on a loaded machine, and two runs must
// execute the same turns. The frame cap is far above them.
constexpr const char* previewScript = "frame 20 world-preview\n"
                                      "turn 5 world-remove 3 0 3\n"
                                      "turn 6 world-place 54 3 0 3 1 0 2\n"
                                      "turn 8 world-damage 3 0 3 10\n"
                                      "turn 10 world-remove 3 0 3\n"
                                      "turn 12 world-remove 3 0 3\n"
                                      "turn 94 lifecycle terminate\n";
constexpr const char* frameCap = "4000";

struct PreviewRun {
    int exitCode = -1;
    std::string out;
    std::string hashes;
    std::string lines;
};

PreviewRun runPreview(const TempFolder& scratch)
{
    scratch.write("script.txt", previewScript);
    KrellmarkProcess run(scratch, "preview", program,
        { "--headless", "--frames", frameCap, "--seed", "3", "--script", scratch.path("script.txt"), "--data-dir",
            scratch.path("data"), "--desync-dir", scratch.path("desync") });
    PreviewRun result;
    if (!run.started() || !run.waitForExit())
        return result;
    result.exitCode = run.exitCode();
    result.out = run.out();
    result.hashes = scratch.read("desync/hashes-1.txt");
    result.lines = scratch.read("desync/lines-1.txt");
    return result;
}

} // namespace

TEST(KrellmarkWorldPreviewTest, ScriptedEditsRaiseTheirEventsInOrderAndTheTurnsAreHashed)
{
    const TempFolder scratch;
    const PreviewRun run = runPreview(scratch);
    ASSERT_EQ(run.exitCode, 0) << run.out;

    const std::regex eventLine("WorldPreview::hearBlockEvent - event (\\d+) block (\\d+) at (\\d+ \\d+ \\d+)");
    std::vector<std::string> events;
    std::vector<std::string> ids;
    for (const std::string& line : splitLines(run.out)) {
        std::smatch match;
        if (std::regex_search(line, match, eventLine)) {
            events.push_back(match[1].str() + " " + match[3].str());
            ids.push_back(match[2].str());
        }
    }
    ASSERT_EQ(events, (std::vector<std::string> { "7284 3 0 3", "7283 3 0 3", "7284 3 0 3" })) << run.out;
    EXPECT_NE(ids[0], ids[1]) << "the placed block is a new one";
    EXPECT_EQ(ids[1], ids[2]) << "the placed block is the one removed";
    EXPECT_NE(run.out.find("WorldPreview::apply - there is no block to remove at 3 0 3"), std::string::npos)
        << "the second removal finds the cell empty";

    // The damage line names the placed block; every executed turn has one hash line, in order.
    EXPECT_NE(
        run.lines.find(">> " + ids[1] + ": take 10.000000 damage (type = 0, piercing = 0.000000)"), std::string::npos)
        << run.lines;
    const std::vector<std::string> hashLines = splitLines(run.hashes);
    ASSERT_GT(hashLines.size(), 12U) << "the run executed the edits' turns";
    for (std::size_t i = 0; i < hashLines.size(); ++i)
        EXPECT_EQ(hashLines[i].substr(0, hashLines[i].find(' ')), std::to_string(i)) << hashLines[i];

    // A second run of the same script and seed hashes every turn it executed alike.
    const TempFolder again;
    const PreviewRun second = runPreview(again);
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_EQ(hashLogDifference(second.hashes, run.hashes), "");
}
