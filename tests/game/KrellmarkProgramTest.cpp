// Runs the real krellmark program off screen on data folders a user could have: damaged ones,
// and ones the program cannot write. The program must start, show its frames, lose nothing
// that was saved, and report through its exit code and standard error what it could not do.
#include "KrellmarkScreenshot.h"
#include "engine/core/BlobCodec.h"
#include "engine/platform/host/HostKeyValueStore.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileBuffer.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/PngDecoder.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Each test writes a data folder, starts the program in a child process through runKrellmark, and
// judges the run by its exit code, its two output streams and what the folder holds afterwards.
// Saved data is a fixed set of pairs that savedBlob encodes and putBlob stores in one of the
// store's places; restoredPairs then reads it back through the engine's own decoder inside the
// test process. That reading uses shared state of DataManager and the file system, which the
// fixture resets after each test. The child's output goes to the fixture's scratch folder and
// overwrites that of the run before, so each result is read into a RunResult at once.
extern char** environ;

namespace {

// Kept as text because it is both the program's argument and part of the line showedTheFrames
// looks for, "showed 3 frames".
constexpr const char* frames = "3";

struct RunResult {
    // It also stays -1 when the child could not be started.
    int exitCode = -1; // -1: did not exit normally (a crash)
    std::string out;
    std::string err;
};

RunResult runKrellmark(const TempFolder& scratch, const std::vector<std::string>& arguments)
{
    // The list must be complete before the loop below takes pointers into its strings; adding an
    // argument later could move them and leave argv dangling.
    std::vector<std::string> all = { KM_BINARY_DIR "/game/krellmark", "--headless", "--frames", frames };
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const std::string outPath = scratch.path("stdout.txt");
    const std::string errPath = scratch.path("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    RunResult result;
    pid_t child = 0;
    // posix_spawn returns its error number instead of setting errno, so the result itself is
    // tested. The child inherits the test's environment.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "could not start " << argv[0];
        return result;
    }
    int status = 0;
    // A signal handled by the test process can interrupt the wait; only then is it repeated, since
    // any other error would recur forever.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // A child ended by a signal has no exit status, so the code stays -1 and a comparison with 0
    // or 1 fails.
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    result.out = scratch.read("stdout.txt");
    result.err = scratch.read("stderr.txt");
    return result;
}

bool showedTheFrames(const RunResult& run)
{
    return run.out.find(std::string("showed ") + frames + " frames") != std::string::npos;
}

// What the player had saved: a setting of the device and the mark of an earlier session.
const std::string probe("Corvane.Device::probe\0kept\0", 27);
// The explicit length keeps the zero bytes, at which a plain C string would end: 12 letters, a
// zero, "1" and a zero make 15. The literal is split because "\01" would be read as one octal
// escape. `probe` must be defined above, as globals of one source file are initialized in order.
const std::string savedPairs = probe
    + std::string("firstSession\0"
                  "1\0",
        15);

std::string savedBlob()
{
    // Base64 alone, without compression, which matches the setCompressBlob(false) in
    // restoredPairs.
    return base64Encode(std::vector<std::uint8_t>(savedPairs.begin(), savedPairs.end()));
}

// Gives nothing for a missing path or a directory as well as for a blob that does not decode, so
// the caller simply goes on to the next place. The error_code overload keeps a failed look at the
// path from throwing.
std::optional<std::vector<std::uint8_t>> decodedFile(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    const FileBuffer file = readFileToBuffer(path, LocationPath);
    return DataManager::decodeBlob(file.text());
}

// The pairs the next start restores: the first blob that decodes, in the store's reading
// order across its places (main file, safety copy, user defaults).
std::string restoredPairs(const TempFolder& data)
{
    // Must precede the first decodeBlob, since the setting belongs to the class and not to a
    // single call.
    DataManager::setCompressBlob(false); // as the program stores it
    for (const char* name : { DataManager::mainFileName, DataManager::safetyFileName }) {
        if (const auto pairs = decodedFile(data.path(name))) {
            return std::string(pairs->begin(), pairs->end());
        }
    }
    // Reached only when neither file decodes. A main file that decodes but lacks the saved pairs
    // therefore hides a good copy here, and the caller's search for `probe` fails.
    HostKeyValueStore defaults(data.path("user_defaults.kv"), false);
    if (const auto blob = defaults.get("data")) {
        if (const auto pairs = DataManager::decodeBlob(*blob)) {
            return std::string(pairs->begin(), pairs->end());
        }
    }
    return {};
}

void putBlob(const TempFolder& data, const std::string& place, const std::string& blob)
{
    // The user defaults are a key-value file, so the blob goes under the key "data" that
    // restoredPairs asks for; the other places hold the bare blob.
    if (place == "user_defaults.kv") {
        data.write(place, HostKeyValueStore::encode({ { "data", blob } }));
    } else {
        data.write(place, blob);
    }
}

// A folder in which nothing can be created (permissions do not bind the superuser, whom the
// kernel's own file system refuses all the same).
std::string unwritableFolder(const TempFolder& scratch)
{
    if (::geteuid() == 0) {
        return "/proc";
    }
    // Mode 0555 leaves reading and searching to everyone and writing to nobody, the owner
    // included.
    std::filesystem::create_directories(scratch.path("read-only"));
    ::chmod(scratch.path("read-only").c_str(), 0555);
    return scratch.path("read-only");
}

class KrellmarkProgramTest : public ::testing::Test {
protected:
    // Runs before `scratch` is destroyed, so the folder is writable again by the time it is
    // removed. In tests that made no read-only folder the chmod fails without effect.
    void TearDown() override
    {
        DataManager::resetForTests();
        resetFileSystemForTests();
        ::chmod(scratch.path("read-only").c_str(), 0755);
    }

    TempFolder scratch;
};

} // namespace

TEST_F(KrellmarkProgramTest, ADirectoryInPlaceOfAFileOfTheStoreNeitherStopsTheProgramNorLosesSavedData)
{
    const struct {
        const char* directory; // the file that is a non-empty directory
        const char* saved; // where the saved blob is, or nullptr
    } cases[] = {
        { "data.pm", "~data.pm" },
        { "data.pm", "user_defaults.kv" },
        { "~data.pm", "data.pm" },
        { "~data.pm", "user_defaults.kv" },
        { "user_defaults.kv", nullptr },
        { "user_defaults.kv", "~data.pm" },
        { "keychain.kv", "data.pm" },
        { "device_identifier.txt", "data.pm" },
        { "bug_report.txt", "data.pm" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " is a directory, saved data in " + (c.saved ? c.saved : "none"));
        TempFolder data;
        // Writing a file below the name turns the name itself into a directory, and its content
        // shows afterwards whether the program cleared it away.
        data.write(std::string(c.directory) + "/inside", "a file of the user");
        if (c.saved != nullptr) {
            putBlob(data, c.saved, savedBlob());
        }
        const RunResult run = runKrellmark(scratch, { "--data-dir", data.path() });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(showedTheFrames(run)) << run.out;
        EXPECT_EQ(data.read(std::string(c.directory) + "/inside"), "a file of the user");
        if (c.saved != nullptr) {
            EXPECT_NE(restoredPairs(data).find(probe), std::string::npos) << "the saved setting is kept";
        }
        // With bug_report.txt itself a directory there is no log to read, so that case rests on
        // the exit code, the frames and the restored pairs.
        if (c.saved != nullptr && std::string(c.directory) != "bug_report.txt") {
            EXPECT_NE(data.read("bug_report.txt").find("First boot up = 0"), std::string::npos)
                << "the program started with the saved data";
        }
    }
}

TEST_F(KrellmarkProgramTest, AMainFileThatMerelyDecodesOrIsRandomLosesNothingSaved)
{
    std::string random;
    // A fixed seed gives the same bytes on every run. The unsigned product wraps at 32 bits, and
    // the top byte is taken because the low bits of such a generator repeat quickly. The first
    // step gives 3554416254, whose top byte is 211.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        random.push_back(static_cast<char>(seed >> 24));
    }
    const struct {
        const char* name;
        std::string main;
        const char* saved;
    } cases[] = {
        { "zero bytes in Base64 beside a complete copy", "AAAAAAAA", "~data.pm" },
        { "a long run of 'A' beside a complete copy", std::string(1 << 20, 'A'), "~data.pm" },
        { "random bytes beside a good user-defaults blob", random, "user_defaults.kv" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        data.write(DataManager::mainFileName, c.main);
        putBlob(data, c.saved, savedBlob());
        const RunResult run = runKrellmark(scratch, { "--data-dir", data.path() });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(showedTheFrames(run)) << run.out;
        EXPECT_NE(data.read("bug_report.txt").find("First boot up = 0"), std::string::npos)
            << "the program started with the saved data";
        EXPECT_NE(restoredPairs(data).find(probe), std::string::npos) << "the saved setting is kept";
    }
}

TEST_F(KrellmarkProgramTest, AScreenshotThatCannotBeWrittenFailsTheRunAfterItsFrames)
{
    TempFolder data;
    std::filesystem::create_directories(scratch.path("a-directory"));
    // Three ways to fail: the parent folder is missing, the target is a directory, and the folder
    // refuses new files.
    const std::string paths[] = {
        scratch.path("no/such/folder/shot.png"),
        scratch.path("a-directory"),
        unwritableFolder(scratch) + "/shot.png",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const RunResult run = runKrellmark(scratch, { "--data-dir", data.path(), "--screenshot", path });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(showedTheFrames(run)) << run.out;
        EXPECT_NE(run.err.find(path), std::string::npos) << "standard error names the path: " << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_directory(scratch.path("a-directory")));
    // A failed write must not leave a temporary file beside its target either.
    EXPECT_FALSE(std::filesystem::exists(scratch.path("a-directory.tmp")));
    // The same data folder serves once more, which shows that the failures came from the paths and
    // that the earlier runs left the folder usable.
    const RunResult written
        = runKrellmark(scratch, { "--data-dir", data.path(), "--screenshot", data.path("shot.png") });
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(data.path("shot.png")));
}

TEST_F(KrellmarkProgramTest, TheMainMenuShowsTheModePage)
{
    TempFolder data;
    PngPixels picture;
    ASSERT_TRUE(takeKrellmarkScreenshot(data, picture));
    const auto width = static_cast<int>(picture.header.width);
    const auto height = static_cast<int>(picture.header.height);
    const std::vector<std::uint8_t> bottomFirst = bottomRowFirst(picture);
    expectMatchesGolden("program_test_screen", width, height, bottomFirst, 2, 64);
    // Bottom row first: the mode page's column of menu buttons in the middle of the screen;
    // the hidden back button leaves the lower left corner to the universe's black.
    auto pixel = [&](int px, int py) {
        // Four bytes make a pixel and row 0 is the lowest, so in a picture 1024 wide pixel (20,
        // 23) starts at byte (23 * 1024 + 20) * 4 = 94288. The fourth byte is not returned.
        const std::size_t at
            = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4;
        return std::array<int, 3> { bottomFirst[at], bottomFirst[at + 1], bottomFirst[at + 2] };
    };
    // "Campaign Mode" on top and "Options" fifth, 145 and 525 pixels from the top.
    for (int py : { height - 145, height - 525 }) {
        const std::array<int, 3> button = pixel(width / 2 + 38, py);
        EXPECT_GT(button[1], 200) << "a menu button at " << py;
        // Green must also stand clear of red, otherwise a white or grey pixel would pass as a
        // button.
        EXPECT_GT(button[1], button[0] + 60) << py;
    }
    EXPECT_EQ(pixel(20, 23), (std::array<int, 3> { 0, 0, 0 })) << "no back button on the mode page";
    // The loading screen's line went with it: no text white in the bottom right corner.
    int lit = 0;
    for (int py = 0; py < 40; ++py) {
        for (int px = width - 140; px < width; ++px) {
            const std::array<int, 3> c = pixel(px, py);
            // All three channels must be bright, so a strongly coloured pixel such as (0, 255, 0)
            // is not taken for text.
            lit += c[0] > 200 && c[1] > 200 && c[2] > 200 ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 0) << "no loading line over the main menu";
}

TEST_F(KrellmarkProgramTest, ADataFolderThatCannotBeWrittenGivesOneWarningAndTheProgramRuns)
{
    const std::string folder = unwritableFolder(scratch);
    const RunResult run = runKrellmark(scratch, { "--data-dir", folder });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(showedTheFrames(run)) << run.out;
    const std::string warning = "cannot be written";
    const std::size_t first = run.err.find(warning);
    // This has to stop the test: with npos, `first + 1` below would wrap to 0 and the search for a
    // second warning would prove nothing.
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(folder), std::string::npos);
    EXPECT_EQ(run.err.find(warning, first + 1), std::string::npos) << "one warning: " << run.err;

    // The counter-check: a writable folder gives no such warning, so the one above comes from the
    // folder.
    TempFolder writable;
    const RunResult quiet = runKrellmark(scratch, { "--data-dir", writable.path() });
    EXPECT_EQ(quiet.err.find(warning), std::string::npos) << quiet.err;
}
