// The krellmark program's run: makes sure a boot-up interface is registered (the game's, or the
// one the caller gives), then runs the platform's application loop (a window, or off screen
// with --headless) until the window closes, the requested frames were shown, or SIGTERM or
// SIGINT asks it to stop. What keeps it from running (bad options, a bad input script, no data
// or resource folder) goes to standard error with a non-zero status; a bad script or action log
// is found before anything of the engine starts.

#include "game/ProgramMain.h"

#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/ios/ApplicationMain.h"
#include "game/LaunchOptions.h"
#include "game/ReplayRun.h"
#include "game/RunRecording.h"
#include "game/multiplayer/GenericOSPluginRealtimeGameNetwork.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int viewWidth = 1024;
constexpr int viewHeight = 768;
constexpr long headlessDefaultFrames = 60;

// The resource folder, found from the program's own path: "assets" next to it (the build
// tree), else "../share/krellmark" (an installed program in bin/). Empty, with the reason on
// standard error, when neither exists or the folder found cannot be read or holds nothing.
std::string findResourceFolder()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(
            stderr, "krellmark::findResourceFolder - cannot read the program's path: %s\n", ec.message().c_str());
        return {};
    }
    const fs::path folder = program.parent_path();
    const fs::path candidates[]
        = { (folder / "assets").lexically_normal(), (folder / ".." / "share" / "krellmark").lexically_normal() };
    for (const fs::path& candidate : candidates) {
        if (!fs::is_directory(candidate, ec))
            continue;
        const fs::directory_iterator entries(candidate, ec);
        if (ec) {
            std::fprintf(stderr, "krellmark::findResourceFolder - cannot read the resource folder %s: %s\n",
                candidate.c_str(), ec.message().c_str());
            return {};
        }
        if (entries == fs::directory_iterator()) {
            std::fprintf(
                stderr, "krellmark::findResourceFolder - the resource folder %s is empty\n", candidate.c_str());
            return {};
        }
        return candidate.string();
    }
    std::fprintf(stderr, "krellmark::findResourceFolder - no resource folder: neither %s nor %s exists\n",
        candidates[0].c_str(), candidates[1].c_str());
    return {};
}

// The script named by the options, read with the commands registered at start-up; null with
// the fault on standard error ("krellmark: FILE:LINE: reason") when it cannot be played.
std::shared_ptr<const InputScript> readScript(const std::string& path, bool& ok)
{
    ok = true;
    if (path.empty())
        return nullptr;
    InputScriptError error;
    std::optional<InputScript> script = InputScript::readFile(path, InputScriptCommands::instance(), error);
    if (!script) {
        ok = false;
        if (error.line > 0)
            std::fprintf(stderr, "krellmark: %s:%d: %s\n", path.c_str(), error.line, error.reason.c_str());
        else
            std::fprintf(stderr, "krellmark: %s: %s\n", path.c_str(), error.reason.c_str());
        return nullptr;
    }
    return std::make_shared<const InputScript>(std::move(*script));
}

HostLaunchSettings launchSettings(const LaunchOptions& options, bool headless, const std::string& resourceDir,
    std::shared_ptr<const InputScript> script, ReplayRun* replay)
{
    const bool driven = script != nullptr || replay != nullptr;
    HostLaunchSettings settings;
    settings.headless = headless;
    settings.width = viewWidth;
    settings.height = viewHeight;
    settings.es2Only = options.forceEs2;
    settings.metalStandIn = options.metalStandIn;
    settings.dataDir = options.dataDir;
    settings.cloudDir = options.cloudDir;
    settings.resourceDir = resourceDir;
    // A replay runs to its last turn unless the frames bound it.
    settings.frames = options.frames > 0 ? options.frames : (headless && replay == nullptr ? headlessDefaultFrames : 0);
    settings.screenshotPath = options.screenshotPath;
    settings.paceToDisplay = !headless || options.realtime;
    settings.steppedClock = headless && driven && !options.realtime;
    settings.frameSteps = options.frameSteps;
    settings.script = std::move(script);
    settings.seed = options.seed;
    settings.gameNetwork = options.gameNetwork;
    settings.gameCenterPort = options.gameCenterPort;
    if (replay != nullptr) {
        settings.seed = replay->seed();
        settings.frameDriver = [replay](std::int64_t) { return replay->runFrame(); };
    }
    return settings;
}

} // namespace

int runKrellmarkProgram(int argc, char** argv, ApplicationBootUpInterface* bootUp)
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = LaunchOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "krellmark: %s\n%s", error.c_str(), LaunchOptions::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(LaunchOptions::usage(), stdout);
        return 0;
    }
    // The game's start-up registrations add their script commands.
    Initializer::runPending();
    bool scriptOk = true;
    std::shared_ptr<const InputScript> script = readScript(options->scriptPath, scriptOk);
    if (!scriptOk)
        return 2;
    std::unique_ptr<ReplayRun> replay;
    if (!options->replayPath.empty()) {
        replay = ReplayRun::open(options->replayPath, options->dumpTurn, error);
        if (replay == nullptr) {
            std::fprintf(stderr, "krellmark: %s: %s\n", options->replayPath.c_str(), error.c_str());
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(options->dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "krellmark::main - cannot create the data folder %s: %s\n", options->dataDir.c_str(),
            ec.message().c_str());
        return 1;
    }
    const std::string resourceDir = findResourceFolder();
    if (resourceDir.empty())
        return 1;
    if (bootUp != nullptr)
        CorvaneApplication::setBootUpInterface(bootUp);
    CorvaneApplication::requireBootUpInterface();
    bool headless = options->headless;
    if (!headless) {
        // Without a display the program runs off screen.
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
            logMessage("krellmark::main - no display, running headless");
            headless = true;
        }
    }
    if (replay != nullptr)
        replay->install();
    RunRecording::install(options->desyncDir, options->dumpTurn);
    if (!options->nameServer.empty())
        GenericOSPluginRealtimeGameNetwork::settings().nameServer = options->nameServer;
    const int status
        = applicationMain(launchSettings(*options, headless, resourceDir, std::move(script), replay.get()));
    RunRecording::remove();
    return status;
}
