/*
 * Turns the command line into options in one pass from left to right, then checks the rules that
 * span several options, so their order on the line does not matter. Small parsers convert the
 * numeric values and accept a text only as a whole. The first bad argument ends the parse with a
 * reason and no options, and an option given twice keeps its last value. The data folder is filled
 * in at the end when none was named.
 */
#include "game/LaunchOptions.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Succeeds only when from_chars consumes the whole text: "12" gives 12, while "12x" stops at the x
// and fails. Empty text, a leading space or a plus sign fail too, and "-5" converts but is refused
// as negative. `out` changes only on success.
bool parseFrameCount(std::string_view text, long& out)
{
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        return false;
    out = value;
    return true;
}

// The 32-bit target sets the range: 2147483648 is reported as out of range instead of wrapping
// round. Negative numbers pass, so callers with a narrower range test it themselves.
bool parseSeed(std::string_view text, std::int32_t& out)
{
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

// parseSeed has already written `out` when the sign is tested, so "-1" returns false and still
// leaves -1 there. The caller parses into a local for that reason.
bool parseTurn(std::string_view text, std::int32_t& out)
{
    return parseSeed(text, out) && out >= 0;
}

// A comma-separated list of whole numbers from 1 to `LaunchOptions::maxFrameSteps`.
bool parseFrameSteps(std::string_view text, std::vector<int>& out)
{
    // Collected apart from `out`, so a bad entry late in the list leaves the caller's steps as
    // they were.
    std::vector<int> steps;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma, `comma` is npos and substr yields the rest of the text. For "2,1" the
        // items are "2" and then "1"; "2," leaves an empty last item, which is refused.
        const std::string_view item = text.substr(0, comma);
        int value = 0;
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        // The list's size is tested before the new entry is added, so 64 entries pass and a 65th
        // fails.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || value < 1
            || value > LaunchOptions::maxFrameSteps || steps.size() == LaunchOptions::maxFrameStepEntries)
            return false;
        steps.push_back(value);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    out = std::move(steps);
    return true;
}

constexpr std::string_view gameCenterNetworkName = "gamecenter";
constexpr std::int32_t maxPort = 65535;

} // namespace

std::optional<LaunchOptions> LaunchOptions::parse(std::span<const std::string_view> arguments, std::string& error)
{
    LaunchOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Says only that another argument follows, not what it looks like: a leading dash is
        // allowed, which lets `--seed -5` work.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--gles2") {
            options.forceEs2 = true;
        } else if (argument == "--metal-stand-in") {
            options.metalStandIn = true;
        } else if (argument == "--realtime") {
            options.realtime = true;
        } else if (argument == "--help" || argument == "-h") {
            // Parsing goes on after this, so a bad argument elsewhere on the line still fails the
            // whole parse.
            options.help = true;
        } else if (argument == "--frames" || argument == "--screenshot" || argument == "--data-dir"
            || argument == "--cloud-dir" || argument == "--desync-dir" || argument == "--script" || argument == "--seed"
            || argument == "--replay" || argument == "--dump-turn" || argument == "--game-network"
            || argument == "--game-center-port" || argument == "--nameserver" || argument == "--frame-steps") {
            if (!hasValue) {
                error = std::string(argument) + " needs a value";
                return std::nullopt;
            }
            // Stepping `i` here keeps the loop from reading the value as the next option.
            const std::string_view value = arguments[++i];
            if (argument == "--frames") {
                if (!parseFrameCount(value, options.frames)) {
                    error = "--frames needs a whole number of frames, not '" + std::string(value) + "'";
                    return std::nullopt;
                }
            } else if (argument == "--seed") {
                // Parsed into a plain integer first; the optional is set only on success, so an
                // absent seed stays distinct from a seed of 0.
                std::int32_t seed = 0;
                if (!parseSeed(value, seed)) {
                    error = "--seed needs a whole number from -2147483648 to 2147483647, not '" + std::string(value)
                        + "'";
                    return std::nullopt;
                }
                options.seed = seed;
            } else if (argument == "--dump-turn") {
                std::int32_t turn = 0;
                if (!parseTurn(value, turn)) {
                    error = "--dump-turn needs a turn from 0 to 2147483647, not '" + std::string(value) + "'";
                    return std::nullopt;
                }
                options.dumpTurn = turn;
            } else if (argument == "--frame-steps") {
                if (!parseFrameSteps(value, options.frameSteps)) {
                    error = "--frame-steps needs at most " + std::to_string(maxFrameStepEntries)
                        + " comma-separated steps from 1 to " + std::to_string(maxFrameSteps) + ", not '"
                        + std::string(value) + "'";
                    return std::nullopt;
                }
            } else if (argument == "--game-network") {
                if (value != gameCenterNetworkName) {
                    error = "--game-network knows only 'gamecenter', not '" + std::string(value) + "'";
                    return std::nullopt;
                }
                options.gameNetwork = value;
            } else if (argument == "--game-center-port") {
                std::int32_t port = 0;
                // Reuses the signed parser and narrows its range. Port 0 is refused, which keeps 0
                // free to mean that no port was given.
                if (!parseSeed(value, port) || port < 1 || port > maxPort) {
                    error = "--game-center-port needs a port from 1 to 65535, not '" + std::string(value) + "'";
                    return std::nullopt;
                }
                options.gameCenterPort = port;
            } else if (value.empty()) {
                // The options handled above refuse an empty value in their own checks. For the
                // text options below, an empty string is how the fields say "not given", so it may
                // not be passed explicitly.
                error = std::string(argument) + " needs a non-empty value";
                return std::nullopt;
            } else if (argument == "--screenshot") {
                options.screenshotPath = value;
            } else if (argument == "--cloud-dir") {
                options.cloudDir = value;
            } else if (argument == "--desync-dir") {
                options.desyncDir = value;
            } else if (argument == "--replay") {
                options.replayPath = value;
            } else if (argument == "--script") {
                options.scriptPath = value;
            } else if (argument == "--nameserver") {
                options.nameServer = value;
            } else {
                // Only --data-dir is left at this point. A name added to the list of options with
                // values but given no branch of its own would land here and overwrite the data
                // folder.
                options.dataDir = value;
            }
        } else {
            error = "unknown option '" + std::string(argument) + "'";
            return std::nullopt;
        }
    }
    // A replay takes its input and its seed from its log.
    if (!options.replayPath.empty() && (!options.scriptPath.empty() || options.seed)) {
        // The seed is tested for presence, not value, so `--seed 0` conflicts with a replay as
        // well.
        error = "--replay takes its input and seed from the log: no --script or --seed with it";
        return std::nullopt;
    }
    // Only the stepped clock of a headless scripted or replayed run takes the steps.
    if (!options.frameSteps.empty()
        && (!options.headless || options.realtime || (options.scriptPath.empty() && options.replayPath.empty()))) {
        // `--frame-steps 1,3 --headless --script FILE` passes; dropping --headless or adding
        // --realtime leads here.
        error = "--frame-steps needs a headless run with --script or --replay and without --realtime";
        return std::nullopt;
    }
    // The environment is consulted only when the command line named no folder.
    if (options.dataDir.empty())
        options.dataDir = defaultDataDir();
    return options;
}

const char* LaunchOptions::usage()
{
    // The literals join into one string. The step range 1-7 is typed in, so it must be edited
    // along with maxFrameSteps.
    return "usage: krellmark [--headless] [--frames N] [--screenshot FILE.png] [--data-dir DIR] [--gles2]\n"
           "                 [--metal-stand-in] [--cloud-dir DIR] [--desync-dir DIR] [--script FILE]\n"
           "                 [--seed S] [--realtime] [--frame-steps N,...] [--replay FILE] [--dump-turn T]\n"
           "                 [--game-network gamecenter] [--game-center-port PORT] [--nameserver HOST:PORT]\n"
           "  --headless        render off screen (EGL surfaceless), no window\n"
           "  --frames N        stop after N frames (0: run until the window closes)\n"
           "  --screenshot FILE write the last frame as a PNG file\n"
           "  --data-dir DIR    the documents folder (save store, logs, saved games)\n"
           "  --gles2           use an OpenGL ES 2 context even where ES 3 is available\n"
           "  --metal-stand-in  draw with the Metal back-end on the recording stand-in device\n"
           "  --cloud-dir DIR   the folder standing in for the cloud container (default: cloud in the\n"
           "                    data folder; two programs on one folder are two devices)\n"
           "  --desync-dir DIR  write the per-turn hashes, lockstep lines and actions into DIR\n"
           "  --script FILE     play the input script FILE (the window's own input is ignored); a\n"
           "                    headless scripted run steps its clock one update step per frame\n"
           "  --seed S          seed with S (signed 32-bit) wherever the clock would seed\n"
           "  --realtime        headless frames keep real time (a 60 Hz refresh) instead of stepping\n"
           "  --frame-steps N,...  a headless scripted or replayed run's clock moves by the steps\n"
           "                    listed (1-7) before successive frames, in turn: steps past the first\n"
           "                    run without input and without drawing, as on a slow machine\n"
           "  --replay FILE     replay the action log FILE (a desync folder's actions-P.bin) offline\n"
           "                    and exit after its last turn\n"
           "  --dump-turn T     after executed turn T write every hashed field of the state into the\n"
           "                    desync folder (state-P-T.txt), else to standard output\n"
           "  --game-network gamecenter  play matches over the Game Center network (its stand-in)\n"
           "  --game-center-port PORT    the stand-in's rendezvous port on 127.0.0.1\n"
           "  --nameserver HOST:PORT  the realtime service's name server (default 127.0.0.1; without a\n"
           "                    port the client's UDP name-server port)\n";
}

std::string LaunchOptions::defaultDataDir()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset; otherwise the folder would become
    // "/krellmark" at the root of the file system.
    if (xdg != nullptr && *xdg != '\0')
        return std::string(xdg) + "/krellmark";
    const char* home = std::getenv("HOME");
    // Without HOME the path starts at the working directory: "./.local/share/krellmark". The null
    // test has to come first, since a std::string cannot be built from a null pointer.
    return std::string(home != nullptr ? home : ".") + "/.local/share/krellmark";
}
