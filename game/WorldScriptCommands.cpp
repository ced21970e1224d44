// The world preview's input-script commands.
#include "game/WorldScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/resources/FileSystem.h"
#include "game/Application.h"
#include "game/flow/SavedGames.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/WorldPreview.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr std::int64_t maxTypeCode = 255;
constexpr std::int64_t maxTeam = 255;
constexpr std::int64_t minPlayer = -1;
constexpr std::int64_t maxPlayer = 127;
constexpr std::int64_t maxFace = 5;
constexpr std::int64_t maxAddOnType = 255;

// One whole-number argument within [low, high], read into `values.numbers`.
bool readArgument(std::string_view word, const char* name, std::int64_t low, std::int64_t high,
    InputScriptValues& values, std::string& error)
{
    std::int64_t number = 0;
    if (!InputScriptCommands::readInteger(word, low, high, number)) {
        error = std::string(name) + " must be a whole number from " + std::to_string(low) + " to "
            + std::to_string(high) + ", not '" + std::string(word) + "'";
        return false;
    }
    values.numbers.push_back(static_cast<double>(number));
    return true;
}

// The largest grid a preview has (a generated battlefield's). A cell within it is read; whether
// it lies inside the active preview's own terrain is checked when the edit applies.
constexpr std::int64_t maxCellX = std::max(WorldPreview::width, WorldPreview::generatedWidth) - 1;
constexpr std::int64_t maxCellY = std::max(WorldPreview::height, WorldPreview::generatedHeight) - 1;
constexpr std::int64_t maxCellZ = std::max(WorldPreview::depth, WorldPreview::generatedDepth) - 1;

// X Y Z: a cell of a preview's grid.
bool readCell(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    return readArgument(arguments[0], "X", 0, maxCellX, values, error)
        && readArgument(arguments[1], "Y", 0, maxCellY, values, error)
        && readArgument(arguments[2], "Z", 0, maxCellZ, values, error);
}

std::int32_t numberAt(const InputScriptValues& values, std::size_t index)
{
    return static_cast<std::int32_t>(values.numbers[index]);
}

// The preview the edit goes to; null (logged) without one.
WorldPreview* previewFor(const char* command)
{
    WorldPreview* preview = WorldPreview::active();
    if (preview == nullptr)
        logMessage("WorldScriptCommands::%s - there is no world preview: the line is refused", command);
    return preview;
}

// world-preview [TYPE SEED [FILE]]: without arguments the seeded builder's terrain, bare; with a
// map type (-1 to 255) and seed (-1 to 16777216; -1 draws) a battlefield set up on it, or with a
// saved game's FILE one set up from that game's terrain.
constexpr std::int64_t minMapValue = -1;
constexpr std::int64_t maxMapType = 255;
constexpr std::int64_t maxMapSeed = 16777216;

bool parsePreview(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.empty()) {
        return true;
    }
    if (arguments.size() != 2 && arguments.size() != 3) {
        error = "world-preview takes no arguments, or a map TYPE and SEED and an optional saved game FILE";
        return false;
    }
    if (arguments.size() == 3)
        values.words.emplace_back(arguments[2]);
    return readArgument(arguments[0], "TYPE", minMapValue, maxMapType, values, error)
        && readArgument(arguments[1], "SEED", minMapValue, maxMapSeed, values, error);
}

// The saved game's terrain snapshot and stored hour, when the file holds a game this version
// reads; otherwise logged, and the battlefield is generated.
void readPreviewSave(const std::string& path, PreviewBattle& battle)
{
    FileBuffer read = readFileToBuffer(path, LocationPath);
    if (!read.hasData()) {
        logMessage(
            "WorldScriptCommands::readPreviewSave - %s could not be read: the battlefield is generated", path.c_str());
        return;
    }
    if (!checkSavedGameBytes(read.bytes, path)) {
        logMessage("WorldScriptCommands::readPreviewSave - %s holds no saved game: the battlefield is generated",
            path.c_str());
        return;
    }
    battle.savedHour = read.bytes.size() > SAVED_GAME_HOUR_OFFSET ? read.bytes[SAVED_GAME_HOUR_OFFSET] : -1;
    // The stored minerals, little-endian; a negative amount restores none.
    std::uint32_t minerals = 0;
    for (std::size_t i = 0; i < 4; ++i)
        minerals |= static_cast<std::uint32_t>(read.bytes[SAVED_GAME_MINERALS_OFFSET + i]) << (8 * i);
    battle.savedMinerals = std::max(static_cast<std::int32_t>(minerals), -1);
    battle.snapshot = std::move(read.bytes);
    battle.fromSavedGame = true;
}

void runPreview(const InputScriptValues& values, InputScriptRunner&)
{
    Application* application = getApplication();
    if (application == nullptr) {
        logMessage("WorldScriptCommands::runPreview - there is no application to show the preview in");
        return;
    }
    Application::PreviewRequest request;
    if (values.numbers.size() == 2) {
        request.bare = false;
        request.battle.mapType = numberAt(values, 0);
        request.battle.mapSeed = numberAt(values, 1);
        if (!values.words.empty())
            readPreviewSave(values.words[0], request.battle);
    } else {
        // The run's seed, or 0 without one, so a script shows the same terrain every run.
        request.seed = static_cast<std::uint32_t>(runSeed().value_or(0));
    }
    application->openWorldPreview(request);
}

// world-place CODE X Y Z TEAM PLAYER [FACING]
bool parsePlace(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.size() != 6 && arguments.size() != 7) {
        error = "world-place needs CODE X Y Z TEAM PLAYER and an optional FACING";
        return false;
    }
    if (!readArgument(arguments[0], "CODE", 0, maxTypeCode, values, error)
        || !readCell(arguments.subspan(1), values, error)
        || !readArgument(arguments[4], "TEAM", 0, maxTeam, values, error)
        || !readArgument(arguments[5], "PLAYER", minPlayer, maxPlayer, values, error))
        return false;
    if (arguments.size() == 7)
        return readArgument(arguments[6], "FACING", 0, WorldPreview::maxFacing, values, error);
    values.numbers.push_back(0.0);
    return true;
}

void runPlace(const InputScriptValues& values, InputScriptRunner&)
{
    if (WorldPreview* preview = previewFor("runPlace"); preview != nullptr)
        preview->queuePlace(numberAt(values, 0), numberAt(values, 1), numberAt(values, 2), numberAt(values, 3),
            numberAt(values, 4), numberAt(values, 5), numberAt(values, 6));
}

// world-remove X Y Z
bool parseRemove(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.size() != 3) {
        error = "world-remove needs X Y Z";
        return false;
    }
    return readCell(arguments, values, error);
}

void runRemove(const InputScriptValues& values, InputScriptRunner&)
{
    if (WorldPreview* preview = previewFor("runRemove"); preview != nullptr)
        preview->queueRemove(numberAt(values, 0), numberAt(values, 1), numberAt(values, 2));
}

// world-damage X Y Z AMOUNT
bool parseDamage(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.size() != 4) {
        error = "world-damage needs X Y Z AMOUNT";
        return false;
    }
    if (!readCell(arguments, values, error))
        return false;
    double amount = 0.0;
    if (!InputScriptCommands::readNumber(arguments[3], amount)) {
        error = "world-damage AMOUNT must be a finite number, not '" + std::string(arguments[3]) + "'";
        return false;
    }
    values.numbers.push_back(amount);
    return true;
}

void runDamage(const InputScriptValues& values, InputScriptRunner&)
{
    if (WorldPreview* preview = previewFor("runDamage"); preview != nullptr)
        preview->queueDamage(
            numberAt(values, 0), numberAt(values, 1), numberAt(values, 2), static_cast<float>(values.numbers[3]));
}

// world-light X Y Z INTENSITY RADIUS
bool parseLight(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.size() != 5) {
        error = "world-light needs X Y Z INTENSITY RADIUS";
        return false;
    }
    if (!readCell(arguments, values, error))
        return false;
    const char* names[] = { "INTENSITY", "RADIUS" };
    for (std::size_t i = 0; i < 2; ++i) {
        double number = 0.0;
        if (!InputScriptCommands::readNumber(arguments[3 + i], number)) {
            error = std::string("world-light ") + names[i] + " must be a finite number, not '"
                + std::string(arguments[3 + i]) + "'";
            return false;
        }
        values.numbers.push_back(number);
    }
    return true;
}

void runLight(const InputScriptValues& values, InputScriptRunner&)
{
    if (WorldPreview* preview = previewFor("runLight"); preview != nullptr)
        preview->queueLight(numberAt(values, 0), numberAt(values, 1), numberAt(values, 2),
            static_cast<float>(values.numbers[3]), static_cast<float>(values.numbers[4]));
}

// world-addon X Y Z FACE TYPE TEAM PLAYER
bool parseAddOn(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.size() != 7) {
        error = "world-addon needs X Y Z FACE TYPE TEAM PLAYER";
        return false;
    }
    return readCell(arguments, values, error) && readArgument(arguments[3], "FACE", 0, maxFace, values, error)
        && readArgument(arguments[4], "TYPE", 0, maxAddOnType, values, error)
        && readArgument(arguments[5], "TEAM", 0, maxTeam, values, error)
        && readArgument(arguments[6], "PLAYER", minPlayer, maxPlayer, values, error);
}

void runAddOn(const InputScriptValues& values, InputScriptRunner&)
{
    if (WorldPreview* preview = previewFor("runAddOn"); preview != nullptr)
        preview->queueAddOn(numberAt(values, 0), numberAt(values, 1), numberAt(values, 2), numberAt(values, 3),
            numberAt(values, 4), numberAt(values, 5), numberAt(values, 6));
}

// The commands of the special blocks and face add-ons.
void addSpecialBlockCommands(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "world-addon", parseAddOn, runAddOn });
}
// ---- Targets for the turrets ----
constexpr std::int64_t minTargetTeam = 1;

// world-target X Z TEAM: a column of the grid and a team that turrets of other teams attack.
bool parseTarget(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.size() != 3) {
        error = "world-target needs X Z TEAM";
        return false;
    }
    return readArgument(arguments[0], "X", 0, maxCellX, values, error)
        && readArgument(arguments[1], "Z", 0, maxCellZ, values, error)
        && readArgument(arguments[2], "TEAM", minTargetTeam, maxTeam, values, error);
}

void runTarget(const InputScriptValues& values, InputScriptRunner&)
{
    if (WorldPreview* preview = previewFor("runTarget"); preview != nullptr)
        preview->queueTarget(numberAt(values, 0), numberAt(values, 1), numberAt(values, 2));
}

// The commands that field turret targets.
void addTargetCommands(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "world-target", parseTarget, runTarget });
}

} // namespace

namespace {

// The HUD's control modes a script may select: build, remove, inspect, order the hero.
constexpr std::int64_t controlModes[]
    = { ControlMode::build, ControlMode::remove, ControlMode::inspect, ControlMode::orderHero };

// control-mode N
bool parseControlMode(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    std::int64_t mode = 0;
    if (arguments.size() != 1 || !InputScriptCommands::readInteger(arguments[0], 0, ControlMode::orderHero, mode)
        || std::find(std::begin(controlModes), std::end(controlModes), mode) == std::end(controlModes)) {
        error = "control-mode needs one mode: 6 build, 8 remove, 9 inspect or 10 order the hero";
        return false;
    }
    values.numbers.push_back(static_cast<double>(mode));
    return true;
}

void runControlMode(const InputScriptValues& values, InputScriptRunner&)
{
    // While a preview waits for its battle screen, the mode waits with it for the battle's HUD.
    if (Application* application = getApplication();
        application != nullptr && application->pendingPreview.has_value()) {
        application->pendingPreview->controlMode = numberAt(values, 0);
        return;
    }
    setSceneControlMode(numberAt(values, 0));
}

// The battle scene's script commands.
void addBattleSceneCommands(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "control-mode", parseControlMode, runControlMode });
}

} // namespace

void WorldScriptCommands::addTo(InputScriptCommands& table)
{
    addBattleSceneCommands(table);
    table.add(InputScriptCommand { "world-preview", parsePreview, runPreview });
    table.add(InputScriptCommand { "world-place", parsePlace, runPlace });
    table.add(InputScriptCommand { "world-remove", parseRemove, runRemove });
    table.add(InputScriptCommand { "world-damage", parseDamage, runDamage });
    table.add(InputScriptCommand { "world-light", parseLight, runLight });
    addSpecialBlockCommands(table);
    addTargetCommands(table);
}

INITIALIZER(WorldScriptCommands, { WorldScriptCommands::addTo(InputScriptCommands::instance()); }, {});
