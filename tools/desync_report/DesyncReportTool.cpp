/*
 * Compares the logs that two runs of one match recorded and prints where they first part. Hash
 * logs are compared first; on a difference, the part logs beside them narrow it down, and if a
 * program and action logs were given, each run is replayed to that turn and the two state dumps
 * are compared. Action logs are then compared whatever the hashes said. Findings go to one stream
 * and failures to another, and the return code tells agreement, difference and bad input apart.
 */
#include "tools/desync_report/DesyncReportTool.h"

#include "engine/core/StringUtils.h"
#include "game/multiplayer/ActionLog.h"
#include "game/multiplayer/DesyncRecorder.h"
#include "game/multiplayer/DesyncReport.h"
#include "game/multiplayer/StateDump.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; it is handed to the child so that a replay runs in
// the same environment as this tool.
extern char** environ;

namespace {

// A hash log of a 30-steps-a-second match of many hours stays far below this.
constexpr std::size_t MAX_HASH_LOG_BYTES = std::size_t { 256 } << 20;
constexpr const char* USAGE = "usage: desync-report [--program KRELLMARK] HASHES_A HASHES_B [ACTIONS_A ACTIONS_B]\n";
// A dump of a state of many objects stays far below this.
constexpr std::size_t MAX_STATE_DUMP_BYTES = std::size_t { 256 } << 20;
constexpr const char* PROGRAM_OPTION = "--program";

// An unreadable file and a malformed one both end in an empty result with one message already
// written to err, so callers just stop or go on without printing again.
std::optional<std::vector<TurnHash>> readHashLog(const std::string& path, std::ostream& err)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readBoundedFile(path, MAX_HASH_LOG_BYTES, bytes, error)) {
        err << "desync-report: " << path << ": " << error << "\n";
        return std::nullopt;
    }
    auto log = parseHashLog(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
    if (!log) {
        err << "desync-report: " << path << ": " << error << "\n";
    }
    return log;
}

std::optional<ActionLog> readActionLog(const std::string& path, std::ostream& err)
{
    std::string error;
    auto log = ActionLog::readFile(path, error);
    if (!log) {
        err << "desync-report: " << path << ": " << error << "\n";
    }
    return log;
}

// The part log beside a hash log ("parts-P.txt" in the folder of "hashes-P.txt"); nothing,
// silently, when the run wrote none (an older recorder) or the name does not follow the rule.
std::optional<std::vector<TurnPartHashes>> readPartLogBeside(const std::string& hashLogPath, std::ostream& err)
{
    const std::filesystem::path hashes(hashLogPath);
    const std::string name = hashes.filename().string();
    constexpr std::string_view HASH_PREFIX = "hashes-";
    if (!name.starts_with(HASH_PREFIX)) {
        return std::nullopt;
    }
    // Keeps the folder and everything after the prefix: "run/hashes-1.txt" leads to
    // "run/parts-1.txt".
    const std::filesystem::path path = hashes.parent_path() / ("parts-" + name.substr(HASH_PREFIX.size()));
    // With an error code the check does not throw, and a path that cannot be examined counts as
    // absent.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readBoundedFile(path.string(), MAX_HASH_LOG_BYTES, bytes, error)) {
        // A part log that exists but cannot be read is reported, unlike a missing one, yet the
        // caller still goes on without it.
        err << "desync-report: " << path.string() << ": " << error << "\n";
        return std::nullopt;
    }
    auto log = parsePartLog(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
    if (!log) {
        err << "desync-report: " << path.string() << ": " << error << "\n";
    }
    return log;
}

// A temporary folder, removed with everything in it when it goes.
class ScratchFolder {
public:
    // Does not throw when the folder cannot be made; path() then stays empty, and the user of the
    // object has to test for that.
    ScratchFolder()
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "desync-report-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
        // string.
        if (ec || mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        // Set only after the folder exists, so the destructor cannot remove something this object
        // did not create.
        folder = pattern;
    }
    ~ScratchFolder()
    {
        if (!folder.empty()) {
            // The error code form keeps a failed removal from throwing out of a destructor.
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
    // A copy would be a second owner, and the first one to go would delete the folder under the
    // other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return folder; }

private:
    std::string folder;
};

// Runs the program with the arguments, its standard output and error sent nowhere; its exit
// status, -1 when it could not run or did not exit by itself.
int runProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    // These copies own the characters that argv points to, and the program's own path comes first
    // as argument 0. The vector must not change once the pointers are taken, or they could dangle.
    std::vector<std::string> all { program };
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The redirections happen in the child only, so this tool's own output is unaffected.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn does not search PATH, so the program has to be given as a path. It returns an
    // error number directly, which is why the result is tested and not errno.
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended; only that case is tried again,
    // so the child is still collected.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    // An exit with code 3 gives 3; a child ended by a signal gives -1, the same as one that never
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a replay of a log gives at a turn: its state dump and its hash line.
struct ReplayedTurn {
    std::vector<StateDumpEntry> dump;
    std::optional<TurnHash> hash;
};

// The state of the log's run after the turn, replayed by the program.
std::optional<ReplayedTurn> replayToTurn(
    const std::string& program, const std::string& actions, const ActionLog& log, int32_t turn, std::ostream& err)
{
    // Must outlive both reads below, as leaving the function by any return deletes the replay's
    // files.
    const ScratchFolder scratch;
    if (scratch.path().empty()) {
        err << "desync-report: cannot make a temporary folder\n";
        return std::nullopt;
    }
    const std::filesystem::path base(scratch.path());
    const std::string desyncDir = (base / "desync").string();
    // Both folders the replay is given lie inside the scratch folder, so what it writes there goes
    // away with it and does not mix with the user's own data.
    const int status = runProgram(program,
        { "--headless", "--replay", actions, "--dump-turn", std::to_string(turn), "--desync-dir", desyncDir,
            "--data-dir", (base / "data").string() });
    if (status != 0) {
        err << "desync-report: " << program << " --replay " << actions << " ended with status " << status << "\n";
        return std::nullopt;
    }
    // The name is built from the log's local player and the turn: player 1 at turn 250 is looked
    // up as "state-1-250.txt".
    const std::string dumpPath = (std::filesystem::path(desyncDir)
        / ("state-" + std::to_string(log.header.localPlayer) + "-" + std::to_string(turn) + ".txt"))
                                     .string();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readBoundedFile(dumpPath, MAX_STATE_DUMP_BYTES, bytes, error)) {
        err << "desync-report: the replay of " << actions << " wrote no state of turn " << turn << ": " << error
            << "\n";
        return std::nullopt;
    }
    auto dump = parseStateDump(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
    if (!dump) {
        err << "desync-report: the state dump of " << actions << ": " << error << "\n";
        return std::nullopt;
    }
    ReplayedTurn replayed { std::move(*dump), std::nullopt };
    // The replay's own hash of the turn, from its hash log; a log that cannot be read leaves it
    // unknown.
    const std::string hashPath
        = (std::filesystem::path(desyncDir) / DesyncRecorder::hashLogName(log.header.localPlayer)).string();
    // Messages about this hash log are dropped because the hash is only an extra check; the dump
    // alone is enough for a result.
    std::ostringstream ignored;
    if (const auto hashes = readHashLog(hashPath, ignored)) {
        const auto line = std::find_if(
            hashes->begin(), hashes->end(), [turn](const TurnHash& entry) { return entry.turn == turn; });
        if (line != hashes->end()) {
            replayed.hash = *line;
        }
    }
    return replayed;
}

// Whether a replay gave the hash its run recorded for the turn.
void describeReplayedHash(std::ostream& out, const std::string& actions, const std::optional<TurnHash>& recorded,
    const std::optional<TurnHash>& replayed)
{
    // With either hash unknown there is nothing to compare, so the report stays silent about it.
    if (!recorded || !replayed) {
        return;
    }
    if (recorded->hash == replayed->hash) {
        out << "the replay of " << actions << " gives its run's hash of turn " << recorded->turn << "\n";
    } else {
        // Both hashes are padded to 16 hexadecimal digits, so 0xab prints as 00000000000000ab and
        // the two can be compared by eye.
        out << formatString("the replay of %s gives hash %016" PRIx64 " where its run had %016" PRIx64 "\n",
            actions.c_str(), replayed->hash, recorded->hash);
    }
}

} // namespace

int runDesyncReport(std::span<const std::string_view> allArguments, std::ostream& out, std::ostream& err)
{
    std::string program;
    std::span<const std::string_view> arguments = allArguments;
    // The option is recognised only in first place; anywhere else it counts as a file name. Once
    // it is taken off, the rest must be exactly two or four paths.
    if (!arguments.empty() && arguments[0] == PROGRAM_OPTION) {
        if (arguments.size() < 2 || arguments[1].empty()) {
            err << USAGE;
            return DESYNC_REPORT_BAD_INPUT;
        }
        program = std::string(arguments[1]);
        arguments = arguments.subspan(2);
    }
    if (arguments.size() != 2 && arguments.size() != 4) {
        err << USAGE;
        return DESYNC_REPORT_BAD_INPUT;
    }
    // Both logs are read before either is checked, so one run reports the problems of both files.
    // The action logs below are treated the same way.
    const auto first = readHashLog(std::string(arguments[0]), err);
    const auto second = readHashLog(std::string(arguments[1]), err);
    if (!first || !second) {
        return DESYNC_REPORT_BAD_INPUT;
    }
    std::optional<ActionLog> firstActions;
    std::optional<ActionLog> secondActions;
    if (arguments.size() == 4) {
        firstActions = readActionLog(std::string(arguments[2]), err);
        secondActions = readActionLog(std::string(arguments[3]), err);
        if (!firstActions || !secondActions) {
            return DESYNC_REPORT_BAD_INPUT;
        }
    }
    bool differ = false;
    if (const auto difference = compareHashLogs(*first, *second, true)) {
        differ = true;
        out << describeHashLogDifference(*difference);
        const auto firstParts = readPartLogBeside(std::string(arguments[0]), err);
        const auto secondParts = readPartLogBeside(std::string(arguments[1]), err);
        // Part logs are optional: without both of them the report just lacks this line, and the
        // exit code is unaffected.
        if (firstParts && secondParts) {
            if (const auto names = differingParts(*firstParts, *secondParts, difference->turn)) {
                std::string list;
                for (const std::string& name : *names) {
                    // Puts the separator before every name but the first, so "units" and "terrain"
                    // become "units, terrain".
                    list += (list.empty() ? "" : ", ") + name;
                }
                out << "the parts of the state that differ: " << (list.empty() ? "none" : list) << "\n";
            }
        }
        // A replay needs an action log for each side. Testing the first is enough, since the
        // function has already returned if only one of them could be read.
        if (firstActions && !program.empty()) {
            const auto firstDump
                = replayToTurn(program, std::string(arguments[2]), *firstActions, difference->turn, err);
            const auto secondDump
                = replayToTurn(program, std::string(arguments[3]), *secondActions, difference->turn, err);
            // A failed replay ends the run as bad input, although the hash difference has been
            // printed by then; the action logs are not compared in that case.
            if (!firstDump || !secondDump) {
                return DESYNC_REPORT_BAD_INPUT;
            }
            describeReplayedHash(out, std::string(arguments[2]), difference->first, firstDump->hash);
            describeReplayedHash(out, std::string(arguments[3]), difference->second, secondDump->hash);
            if (const auto field = compareStateDumps(firstDump->dump, secondDump->dump)) {
                out << describeStateDumpDifference(*field);
            } else {
                out << "the replayed states of turn " << difference->turn << " agree\n";
            }
        }
    } else {
        // The shorter log sets the number of turns, and both line counts are printed so that a log
        // that stopped early can be noticed.
        out << "the hash logs agree over " << std::min(first->size(), second->size()) << " turns (" << first->size()
            << " and " << second->size() << " lines)\n";
    }
    if (firstActions) {
        if (const auto difference = compareActionLogs(*firstActions, *secondActions)) {
            // Different action logs make the result "differ" even when the hash logs agree.
            differ = true;
            out << describeActionLogDifference(*difference);
        } else {
            out << "the action logs agree\n";
        }
    }
    return differ ? DESYNC_REPORT_DIFFER : DESYNC_REPORT_AGREE;
}
