/*
 * Checks the log's history in memory against its copy in bug_report.txt. Once the data folder is
 * known, appendLog stamps an entry and adds it to the history, and the first entry written to the
 * file also brings in what a previous run left there. Most tests therefore set the folder, append,
 * and expect the file to equal Log::text(), also after the history was cut for length. logError
 * and logMessage are checked through captured standard output instead.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    // Binary mode keeps byte counts exact for the length tests. A file that cannot be opened reads
    // as empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Each test gets a fresh log and an empty data folder of its own.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::resetForTests();
        // Process id and test name keep test processes running side by side out of each other's
        // folder.
        folder_ = fs::temp_directory_path()
            / ("km_log_" + std::to_string(::getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A report left by an aborted run would otherwise be taken for the previous run's file.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    void TearDown() override
    {
        Log::resetForTests();
        fs::remove_all(folder_);
    }

    fs::path reportPath() const { return folder_ / "bug_report.txt"; }

    fs::path folder_;
};

// Removes the "[time stamp]: " prefixes so a history can be compared with plain text.
std::string withoutStamps(const std::string& text)
{
    static const std::regex stamp(R"(\[\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\]: )");
    return std::regex_replace(text, stamp, "");
}

TEST_F(LogTest, DropsEntriesWhileTheDataFolderIsUnknown)
{
    // No folder is set here, and the entry is dropped rather than queued.
    appendLog("Early::entry - %d", 1);
    EXPECT_EQ(Log::text(), "");
}

TEST_F(LogTest, EntryCarriesTheTimeStampInBrackets)
{
    Log::setDataFolder(folder_.string());
    appendLog("Unit::update - hp %d", 12);
    const std::string text = Log::text();
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\]: Unit::update - hp 12)")))
        << text;
    EXPECT_EQ(readFile(reportPath()), text);
}

TEST_F(LogTest, FirstEntryOfARunFollowsThePreviousRunsFile)
{
    // The old text has no newline at its end. The log puts the separator in front of each later
    // entry, so the file never ends with one here.
    writeFile(reportPath(), "A");
    Log::setDataFolder(folder_.string());
    appendLog("first");
    appendLog("second");
    EXPECT_EQ(withoutStamps(readFile(reportPath())), "A\nfirst\nsecond");
    EXPECT_EQ(readFile(reportPath()), Log::text());
    EXPECT_TRUE(Log::bugReportLoaded());
}

TEST_F(LogTest, EntriesKeptWithoutTheFileReachItWithTheNextWrite)
{
    writeFile(reportPath(), "old");
    Log::setDataFolder(folder_.string());
    Log::setLogToFile(false);
    appendLog("quiet");
    // With file output off, the entry lives in memory only, and the old file is neither changed
    // nor read in yet.
    EXPECT_EQ(readFile(reportPath()), "old");
    EXPECT_FALSE(Log::bugReportLoaded());
    Log::setLogToFile(true);
    appendLog("loud");
    // The earlier quiet entry gets its own separator in front when the old file is put first.
    EXPECT_EQ(withoutStamps(readFile(reportPath())), "old\nquiet\nloud");
    EXPECT_EQ(readFile(reportPath()), Log::text());
}

TEST_F(LogTest, CutsOnlyPastTheLimitAndAtACharacterBoundary)
{
    // Prepare a previous file so that one more entry lands exactly at the limit.
    Log::setDataFolder(folder_.string());
    appendLog("x");
    // The stamp has a fixed width, so this length also holds for the later entries: 23 characters
    // of prefix and the x make 24.
    const std::size_t entryLength = Log::text().size(); // "[stamp]: x"
    Log::resetForTests();

    // Previous text, separator and entry add up to exactly maxLength, which must not trigger a
    // cut.
    const std::size_t fill = Log::maxLength - entryLength - 1; // minus the "\n" separator
    writeFile(reportPath(), std::string(fill, 'a'));
    Log::setDataFolder(folder_.string());
    appendLog("x");
    EXPECT_EQ(Log::text().size(), Log::maxLength);
    EXPECT_EQ(readFile(reportPath()).size(), Log::maxLength);

    Log::resetForTests();
    // One byte more makes maxLength + 1, and the history drops to keptLength. The text is plain
    // ASCII, so no split character shortens it further.
    writeFile(reportPath(), std::string(fill + 1, 'a'));
    Log::setDataFolder(folder_.string());
    appendLog("x");
    EXPECT_EQ(Log::text().size(), Log::keptLength);
    EXPECT_EQ(readFile(reportPath()), Log::text());
}

TEST_F(LogTest, CutDropsTheRestOfASplitCharacter)
{
    // "é" is C3 A9: put its continuation byte exactly at the cut position.
    std::string text(Log::keptLength + 10, 'a');
    // The cut falls at index 10, with the lead byte at 9 and its continuation byte at 10. Kept
    // text must not begin with a continuation byte, so that byte goes too and the result is one
    // shorter than keptLength.
    const std::size_t cut = text.size() - Log::keptLength;
    text[cut - 1] = '\xC3';
    text[cut] = '\xA9';
    const std::string_view kept = Log::cutToKeptPart(text);
    EXPECT_EQ(kept.size(), Log::keptLength - 1);
    EXPECT_EQ(kept.front(), 'a');
}

TEST_F(LogTest, HugePreviousFileIsCutOnTheFirstEntry)
{
    std::string previous(3 * Log::maxLength, 'b');
    // The marker shows which end survives: the newest bytes of the old file stay, directly
    // followed by the separator and the new entry.
    previous.replace(previous.size() - 3, 3, "end");
    writeFile(reportPath(), previous);
    Log::setDataFolder(folder_.string());
    appendLog("x");
    const std::string text = Log::text();
    ASSERT_EQ(text.size(), Log::keptLength);
    EXPECT_NE(text.find("end\n["), std::string::npos);
    EXPECT_EQ(readFile(reportPath()), text);
}

TEST_F(LogTest, FileStaysEqualToTheHistoryAcrossACut)
{
    Log::setDataFolder(folder_.string());
    const std::string line(1000, 'z');
    // Each entry is a little over 1000 bytes, so the loop appends more than 600,000 bytes in all.
    // The varying number makes a lost or repeated entry visible in the comparison.
    for (int i = 0; i < 600; ++i) {
        appendLog("%d %s", i, line.c_str());
    }
    const std::string text = Log::text();
    EXPECT_LE(text.size(), Log::maxLength);
    EXPECT_EQ(readFile(reportPath()), text);
}

TEST_F(LogTest, FileChangedBehindTheLogsBackIsRewrittenWhole)
{
    Log::setDataFolder(folder_.string());
    appendLog("one");
    // The file no longer holds what the log last wrote, so simply adding the next entry at its end
    // would leave foreign text in the report. The log has to write its whole history again, and
    // likewise after the file is removed.
    writeFile(reportPath(), "tampered with");
    appendLog("two");
    EXPECT_EQ(readFile(reportPath()), Log::text());
    fs::remove(reportPath());
    appendLog("three");
    EXPECT_EQ(readFile(reportPath()), Log::text());
}

TEST_F(LogTest, LongMessagesAreKeptWhole)
{
    Log::setDataFolder(folder_.string());
    // Long enough to show that formatting does not cut a message at a small fixed buffer.
    const std::string line(5000, 'q');
    appendLog("%s", line.c_str());
    EXPECT_EQ(withoutStamps(Log::text()), line);
}

TEST_F(LogTest, ConcurrentAppendsLoseNothing)
{
    Log::setDataFolder(folder_.string());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes t while the threads are
        // running.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                appendLog("T%d %d", t, i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const std::string text = Log::text();
    // Separators stand only between entries, so 4 * 200 = 800 entries hold 799 newlines and the
    // count starts at one.
    std::size_t lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    EXPECT_EQ(lines, 800U);
    EXPECT_EQ(readFile(reportPath()), text);
}

struct ErrorCase {
    const char* path;
    const char* expected;
};

class LogErrorPrefix : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(LogErrorPrefix, NamesTheFileBaseFunctionAndLine)
{
    ::testing::internal::CaptureStdout();
    logError(GetParam().path, "update", 12, "hp %d", 3);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().expected);
}

// Only the last extension of the last path component is removed: the dot in the folder v1.2 does
// not count, and a.b.cpp keeps a.b. A path without folder or extension works as well.
INSTANTIATE_TEST_SUITE_P(Paths, LogErrorPrefix,
    ::testing::Values(ErrorCase { "/src/game/units/Unit.cpp", "ERROR - Unit::update::12 - hp 3\n" },
        ErrorCase { "Unit.cpp", "ERROR - Unit::update::12 - hp 3\n" },
        ErrorCase { "/src/Unit", "ERROR - Unit::update::12 - hp 3\n" },
        ErrorCase { "/src/v1.2/Unit", "ERROR - Unit::update::12 - hp 3\n" },
        ErrorCase { "a.b.cpp", "ERROR - a.b::update::12 - hp 3\n" }));

TEST(LogMessage, PrintsTheTextAndANewline)
{
    ::testing::internal::CaptureStdout();
    logMessage("DataManager::writeFile - Successfully wrote the file %s", "data.pm");
    EXPECT_EQ(
        ::testing::internal::GetCapturedStdout(), "DataManager::writeFile - Successfully wrote the file data.pm\n");
}

TEST(LogTimeStamp, UsesTwelveHourClockWithoutMark)
{
    // 2020-01-02 15:04:05 UTC; the hour shows in 12-hour form in whatever zone the test runs.
    const std::string stamp = Log::formatTimeStamp(1577977445);
    ASSERT_EQ(stamp.size(), 19U);
    // The hour must lie between 01 and 12, so 15 in UTC shows as 03 and an hour of 00 is refused.
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d\d-\d\d-20(19|20) (0[1-9]|1[0-2]):\d4:05)"))) << stamp;
}

} // namespace
