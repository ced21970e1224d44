// The game's input-script commands.
#include "game/ScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "game/multiplayer/LockstepQueue.h"

#include <span>
#include <string>
#include <tuple>

namespace {

constexpr std::int64_t maxActionType = 255;
constexpr std::int64_t maxActionFlags = 1;

// action TYPE FLAGS P1 P2 P3 P4 P5: type 0-255, flags 0-1, five finite parameters.
bool parseAction(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    constexpr std::size_t argumentCount = 2 + std::tuple_size_v<ActionParams>;
    if (arguments.size() != argumentCount) {
        error = "action needs TYPE FLAGS and five parameters";
        return false;
    }
    std::int64_t type = 0;
    if (!InputScriptCommands::readInteger(arguments[0], 0, maxActionType, type)) {
        error = "action type must be a whole number from 0 to 255, not '" + std::string(arguments[0]) + "'";
        return false;
    }
    std::int64_t flags = 0;
    if (!InputScriptCommands::readInteger(arguments[1], 0, maxActionFlags, flags)) {
        error = "action flags must be 0 or 1, not '" + std::string(arguments[1]) + "'";
        return false;
    }
    values.numbers = { static_cast<double>(type), static_cast<double>(flags) };
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        double number = 0.0;
        if (!InputScriptCommands::readNumber(arguments[i], number)) {
            error = "action parameter " + std::to_string(i - 1) + " must be a finite number, not '"
                + std::string(arguments[i]) + "'";
            return false;
        }
        values.numbers.push_back(number);
    }
    return true;
}

void runAction(const InputScriptValues& values, InputScriptRunner&)
{
    ActionParams params {};
    for (std::size_t i = 0; i < params.size(); ++i)
        params[i] = static_cast<float>(values.numbers[2 + i]);
    const auto type = static_cast<int32_t>(values.numbers[0]);
    const auto flags = static_cast<int32_t>(values.numbers[1]);
    if (queueLockstepAction(type, flags, params) == nullptr)
        logMessage("ScriptCommands::runAction - the action of type %d was refused", type);
}

} // namespace

void ScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "action", parseAction, runAction });
}

INITIALIZER(ScriptCommands, { ScriptCommands::addTo(InputScriptCommands::instance()); }, {});
