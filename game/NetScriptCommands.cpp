// The game network's input-script commands.
#include "game/NetScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"

#include <cstdint>
#include <span>
#include <string>

namespace {

// Region codes and match names are short words of the command line.
constexpr std::size_t maxWordBytes = 64;
constexpr std::int64_t maxPlayerCount = 255;
constexpr std::int64_t maxGroup = 2147483647;

bool readWord(std::string_view word, const char* what, std::string& out, std::string& error)
{
    if (word.empty() || word.size() > maxWordBytes) {
        error = std::string("net ") + what + " must be 1 to 64 bytes, not '" + std::string(word) + "'";
        return false;
    }
    out = std::string(word);
    return true;
}

bool parseNet(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.empty()) {
        error = "net needs a subcommand: region CODE or named NAME MIN MAX GROUP";
        return false;
    }
    const std::string_view sub = arguments[0];
    std::string word;
    if (sub == "region") {
        if (arguments.size() != 2) {
            error = "net region needs one region code";
            return false;
        }
        if (!readWord(arguments[1], "region", word, error))
            return false;
        values.words = { "region", word };
        return true;
    }
    if (sub == "named") {
        if (arguments.size() != 5) {
            error = "net named needs NAME MIN MAX GROUP";
            return false;
        }
        if (!readWord(arguments[1], "match name", word, error))
            return false;
        std::int64_t minimum = 0;
        std::int64_t maximum = 0;
        std::int64_t group = 0;
        if (!InputScriptCommands::readInteger(arguments[2], 1, maxPlayerCount, minimum)
            || !InputScriptCommands::readInteger(arguments[3], 1, maxPlayerCount, maximum)) {
            error = "net named player counts must be whole numbers from 1 to 255";
            return false;
        }
        if (!InputScriptCommands::readInteger(arguments[4], 0, maxGroup, group)) {
            error = "net named group must be a whole number from 0 to 2147483647, not '" + std::string(arguments[4])
                + "'";
            return false;
        }
        values.words = { "named", word };
        values.numbers = { static_cast<double>(minimum), static_cast<double>(maximum), static_cast<double>(group) };
        return true;
    }
    error = "net has no subcommand '" + std::string(sub) + "'";
    return false;
}

void runNet(const InputScriptValues& values, InputScriptRunner&)
{
    IGameNetwork& network = getGameNetwork();
    if (values.words.size() == 2 && values.words[0] == "region") {
        network.setSessionName(values.words[1]);
        return;
    }
    if (values.words.size() == 2 && values.numbers.size() == 3) {
        const auto minimum = static_cast<int32_t>(values.numbers[0]);
        const auto maximum = static_cast<int32_t>(values.numbers[1]);
        const auto group = static_cast<int32_t>(values.numbers[2]);
        if (!network.startNamedMatchmaking(values.words[1], minimum, maximum, group, false))
            logMessage("NetScriptCommands::runNet - the named matchmaking '%s' was refused", values.words[1].c_str());
    }
}

} // namespace

void NetScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "net", parseNet, runNet });
}

INITIALIZER(NetScriptCommands, { NetScriptCommands::addTo(InputScriptCommands::instance()); }, {});
