/*
 * Registers a script command at start-up and carries it out in two steps. Parsing only counts the
 * words and keeps the name; running turns the name into a path and asks the runner's target for
 * the frame. A bad name therefore shows up as a log line when the script line runs, not as a parse
 * error.
 */
#include "game/ScreenshotScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/platform/InputScriptRunner.h"
#include "engine/resources/FileSystem.h"

#include <filesystem>
#include <span>
#include <system_error>

namespace {

bool parseScreenshot(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.size() != 1) {
        error = "screenshot needs one FILE name";
        return false;
    }
    values.words = { std::string(arguments.front()) };
    return true;
}

void runScreenshot(const InputScriptValues& values, InputScriptRunner& runner)
{
    const std::string& file = values.words.front();
    const std::optional<std::string> path = ScreenshotScriptCommands::picturePath(file, documentsPath());
    if (!path) {
        appendLog("ScreenshotScriptCommands::runScreenshot - refused \"%s\": a picture is a file that stays inside "
                  "its folder",
            file.c_str());
        return;
    }
    if (!runner.target().captureFrame(*path))
        appendLog("ScreenshotScriptCommands::runScreenshot - no frame is shown: %s not written", path->c_str());
}

} // namespace

std::optional<std::string> ScreenshotScriptCommands::picturePath(std::string_view file, const std::string& dataFolder)
{
    if (file.empty() || file.back() == '/')
        return std::nullopt;
    const std::filesystem::path name(file);
    for (const std::filesystem::path& part : name) {
        // Whole path parts are compared, so "a..b.png" passes while "a/../b.png" is refused.
        if (part == "..")
            return std::nullopt;
    }
    // Plain joining, which relies on the folder's closing slash: "/data/" and "a.png" give
    // "/data/a.png".
    std::string path = name.is_absolute() ? std::string(file) : dataFolder + std::string(file);
    std::error_code ignored;
    // The error_code overload does not throw on a failed lookup; a path that does not exist yet
    // counts as no folder and is accepted.
    if (std::filesystem::is_directory(path, ignored))
        return std::nullopt;
    return path;
}

void ScreenshotScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "screenshot", parseScreenshot, runScreenshot });
}

INITIALIZER(ScreenshotScriptCommands, { ScreenshotScriptCommands::addTo(InputScriptCommands::instance()); }, {});
