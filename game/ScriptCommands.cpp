// The game's input-script commands.
#include "game/ScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "game/flow/GameFlow.h"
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

// The game type of a match.
constexpr int32_t matchGameType = 1;
// The session id every local session of the game shares; the NAME is the display name.
constexpr const char* localSessionId = "krellmark";
constexpr std::int64_t maxMatchPlayers = 16;
constexpr std::int64_t maxPlayerGroup = 2147483647;

// net matchmake MIN MAX GROUP | net server NAME | net client NAME | net join | net begin |
// net leave.
bool parseNet(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.empty()) {
        error = "net needs matchmake, server, client, join, begin or leave";
        return false;
    }
    const std::string_view what = arguments[0];
    values.words = { std::string(what) };
    if (what == "matchmake") {
        std::int64_t minimum = 0;
        std::int64_t maximum = 0;
        std::int64_t group = 0;
        if (arguments.size() != 4 || !InputScriptCommands::readInteger(arguments[1], 1, maxMatchPlayers, minimum)
            || !InputScriptCommands::readInteger(arguments[2], minimum, maxMatchPlayers, maximum)
            || !InputScriptCommands::readInteger(arguments[3], 0, maxPlayerGroup, group)) {
            error = "net matchmake needs MIN MAX GROUP: 1 <= MIN <= MAX <= 16 and a group from 0";
            return false;
        }
        values.numbers = { static_cast<double>(minimum), static_cast<double>(maximum), static_cast<double>(group) };
        return true;
    }
    if (what == "server" || what == "client") {
        if (arguments.size() != 2) {
            error = "net " + std::string(what) + " needs a NAME";
            return false;
        }
        values.words.emplace_back(arguments[1]);
        return true;
    }
    if (what == "join" || what == "begin" || what == "leave") {
        if (arguments.size() != 1) {
            error = "net " + std::string(what) + " takes nothing more";
            return false;
        }
        return true;
    }
    error = "net knows matchmake, server, client, join, begin and leave, not '" + std::string(what) + "'";
    return false;
}

void runNet(const InputScriptValues& values, InputScriptRunner&)
{
    IGameNetwork& network = getGameNetwork();
    const std::string& what = values.words[0];
    if (what == "matchmake") {
        newGame(matchGameType);
        if (!network.startMatchmaking(static_cast<int32_t>(values.numbers[0]), static_cast<int32_t>(values.numbers[1]),
                static_cast<int32_t>(values.numbers[2]), false))
            logMessage("ScriptCommands::runNet - matchmaking could not start");
    } else if (what == "server") {
        network.startServerSession(values.words[1], localSessionId);
    } else if (what == "client") {
        network.startClientSession(values.words[1], localSessionId);
    } else if (what == "join") {
        const std::vector<std::string> servers = network.knownServerIds();
        if (servers.empty())
            logMessage("ScriptCommands::runNet - no server has been found to join");
        else
            network.connectToPeer(servers.front());
    } else if (what == "begin") {
        network.beginSession(false);
    } else {
        network.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    }
}

} // namespace

void ScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "action", parseAction, runAction });
    table.add(InputScriptCommand { "net", parseNet, runNet });
}

INITIALIZER(ScriptCommands, { ScriptCommands::addTo(InputScriptCommands::instance()); }, {});
