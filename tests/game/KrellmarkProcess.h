// Starts a krellmark program (or another program) as a child process with its standard output
// and error in files, for the tests of how the program stops. Every wait is bounded
// generously and ends as soon as what it waits for happens.
#pragma once

#include "tests/engine/resources/TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// How many times slower the program runs in this build: the sanitizer builds check every
// memory access and run its long scripted battles for several minutes.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int krellmarkSlowdown = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int krellmarkSlowdown = 5;
#else
inline constexpr int krellmarkSlowdown = 1;
#endif
#else
inline constexpr int krellmarkSlowdown = 1;
#endif

// Bounds of the waits: far above what any of them takes on a loaded machine (a run that takes
// 45 seconds alone took over 180 with three runnable threads to a core). They only stop a run
// that hangs; the test's own time-out still bounds the whole test.
inline constexpr std::chrono::seconds krellmarkStartBound { 600 * krellmarkSlowdown };
inline constexpr std::chrono::seconds krellmarkStopBound { 600 * krellmarkSlowdown };

// The current environment without the named variables, plus `added` ("NAME=value" each).
inline std::vector<std::string> environmentWith(
    const std::vector<std::string>& removed, const std::vector<std::string>& added = {})
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        bool keep = true;
        for (const std::string& name : removed)
            keep = keep && text.rfind(name + "=", 0) != 0;
        if (keep)
            result.push_back(text);
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

// Script lines of one click at (x, y) of the 1024 x 768 window from the frame on: move, press,
// release.
inline std::string scriptClick(int frame, int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return "frame " + std::to_string(frame) + " pointer move " + at + "frame " + std::to_string(frame + 1)
        + " pointer down 0 " + at + "frame " + std::to_string(frame + 2) + " pointer up 0 " + at;
}

// Script lines of one tap at (x, y) of the window from the battle's turn on: move, press,
// release. The move is a drag of the primary button, which turns the battle's camera; a run
// whose later taps aim at the world uses scriptHoverTapOnTurn.
inline std::string scriptTapOnTurn(int turn, int x, int y, const char* approach = "move")
{
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return "turn " + std::to_string(turn) + " pointer " + approach + at + "turn " + std::to_string(turn + 1)
        + " pointer down 0" + at + "turn " + std::to_string(turn + 2) + " pointer up 0" + at;
}

// One tap as scriptTapOnTurn whose pointer hovers to the point, so the camera stays as it is.
inline std::string scriptHoverTapOnTurn(int turn, int x, int y)
{
    return scriptTapOnTurn(turn, x, y, "hover");
}

// Script lines of one press of the key table's key `code` from the battle's turn on: down, then
// up a turn later.
inline std::string scriptKeyOnTurn(int turn, int code)
{
    return "turn " + std::to_string(turn) + " key down " + std::to_string(code) + "\nturn " + std::to_string(turn + 1)
        + " key up " + std::to_string(code) + "\n";
}

// Script lines that take the picture `file` (in the data folder) at the battle's turn and end
// the run two turns later, once the picture is written.
inline std::string scriptPictureOnTurn(int turn, const std::string& file)
{
    return "turn " + std::to_string(turn) + " screenshot " + file + "\nturn " + std::to_string(turn + 2)
        + " lifecycle terminate\n";
}

// Polls until `done` answers true or `bound` has passed; the answer of the last look.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::seconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

inline std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The path of the folder's first file whose name starts with `prefix`, or "" when none does.
inline std::string fileStartingWith(const std::filesystem::path& folder, const std::string& prefix)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return entry.path().string();
    return {};
}

// The text's lines, without their line ends.
inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lockstep lines (each tagged with its turn) of the turns before `turns`.
inline std::string lockstepLinesBeforeTurn(const std::string& lines, std::size_t turns)
{
    std::string kept;
    for (const std::string& line : splitLines(lines))
        if (std::strtoul(line.c_str(), nullptr, 10) < turns)
            kept += line + "\n";
    return kept;
}

// How often `part` stands in the text, overlapping runs counted.
inline std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// The heroes' character ids by player number, as the program logs their first entry into a
// battle.
inline std::map<int, int> heroIds(const std::string& log)
{
    static const std::regex entry(
        R"(PlayerCommander::spawnHero - player (\d+)'s hero [^\n]* enters the battle as character (\d+))");
    std::map<int, int> ids;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), entry); it != std::sregex_iterator(); ++it)
        ids.emplace(std::stoi((*it)[1].str()), std::stoi((*it)[2].str()));
    return ids;
}

// "" when each of `steps` stands in the text exactly once and in their order (each after the
// one before); otherwise what is wrong, with the text from where the search stood.
inline std::string stepsOnceInOrder(const std::string& text, const std::vector<std::string>& steps)
{
    std::size_t at = 0;
    for (const std::string& step : steps) {
        const std::size_t found = text.find(step, at);
        if (found == std::string::npos)
            return "no \"" + step + "\" after offset " + std::to_string(at) + ":\n" + text.substr(at);
        if (count(text, step) != 1)
            return "\"" + step + "\" stands " + std::to_string(count(text, step)) + " times";
        at = found;
    }
    return {};
}

class KrellmarkProcess {
public:
    // The descriptor number under which the child gets `passedDescriptor`.
    static constexpr int passedDescriptorNumber = 3;

    // Starts `program` with `arguments`; standard output and error go to "<name>.out" and
    // "<name>.err" in `scratch`, and a `passedDescriptor` other than -1 is the child's
    // descriptor 3. The child starts with SIGTERM and SIGINT at their default handling and
    // no signal blocked, whatever the test runner's are (a background job ignores SIGINT).
    KrellmarkProcess(const TempFolder& scratch, const std::string& name, const std::string& program,
        const std::vector<std::string>& arguments, const std::vector<std::string>& environment = environmentWith({}),
        int passedDescriptor = -1)
        : outPath_(scratch.path(name + ".out"))
        , errPath_(scratch.path(name + ".err"))
    {
        std::vector<std::string> all = { program };
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = environment;
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (passedDescriptor >= 0)
            posix_spawn_file_actions_adddup2(&actions, passedDescriptor, passedDescriptorNumber);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGTERM);
        sigaddset(&stopSignals, SIGINT);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &stopSignals);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
            pid_ = 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    KrellmarkProcess(const KrellmarkProcess&) = delete;
    KrellmarkProcess& operator=(const KrellmarkProcess&) = delete;
    // A child still running is killed and reaped.
    ~KrellmarkProcess()
    {
        if (pid_ != 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            reap(0);
        }
    }

    bool started() const { return pid_ != 0; }
    bool ended() { return ended_ || reap(WNOHANG); }
    void signal(int signalNumber) const
    {
        if (pid_ != 0)
            ::kill(pid_, signalNumber);
    }
    // Waits for the child's end; false (and the child is killed) when it outlives `bound`.
    bool waitForExit(std::chrono::seconds bound = krellmarkStopBound)
    {
        if (pid_ == 0)
            return false;
        if (waitUntil([this] { return ended(); }, bound))
            return true;
        ::kill(pid_, SIGKILL);
        reap(0);
        return false;
    }
    // The exit status, -1 while running or after a death by a signal.
    int exitCode() const { return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    // The signal that ended the child, 0 when none did.
    int killedBy() const { return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }
    std::string out() const { return fileText(outPath_); }
    std::string err() const { return fileText(errPath_); }

private:
    bool reap(int options)
    {
        pid_t got = 0;
        while ((got = ::waitpid(pid_, &status_, options)) < 0 && errno == EINTR) { }
        ended_ = got == pid_;
        return ended_;
    }

    std::string outPath_;
    std::string errPath_;
    pid_t pid_ = 0;
    int status_ = 0;
    bool ended_ = false;
};

// Runs the krellmark program off screen with `data` as its data folder and the further
// `options` until it ends by itself (its output in "krellmark.out" and "krellmark.err" there);
// true when it ended well within `bound`, which a run of thousands of turns raises.
inline bool runKrellmarkToEnd(
    const TempFolder& data, const std::vector<std::string>& options, std::chrono::seconds bound = krellmarkStopBound)
{
    std::vector<std::string> arguments = { "--headless", "--data-dir", data.path() };
    arguments.insert(arguments.end(), options.begin(), options.end());
    KrellmarkProcess run(data, "krellmark", KM_BINARY_DIR "/game/krellmark", arguments);
    return run.waitForExit(bound) && run.exitCode() == 0;
}
