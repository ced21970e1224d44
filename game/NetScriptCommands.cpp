// The game network's input-script commands.
#include "game/NetScriptCommands.h"

#include "engine/core/Event.h"
#include "engine/core/Functor.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/host/HostGameKit.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

// The game type of a match.
constexpr int32_t matchGameType = 1;
// The session id every local session of the game shares; the NAME is the display name.
constexpr const char* localSessionId = "krellmark";
constexpr std::int64_t maxMatchPlayers = 16;
constexpr std::int64_t maxPlayerGroup = 2147483647;

// The last word of a matchmaking in which this device's host decides when the match begins.
constexpr std::string_view hostDecidesWord = "host";
// The line on which the player closes the view the game service presents.
constexpr std::string_view closeViewWord = "close-view";
// The words that end a matchmaking whose match plays a scenario of its own: "scenario ID".
constexpr std::string_view scenarioWord = "scenario";
constexpr std::int64_t maxScenarioId = SCENARIO_COUNT - 1;
// The numbers of a matchmaking line: MIN, MAX, GROUP, then the scenario when one is named.
constexpr std::size_t matchmakeScenarioNumber = 3;

// After the handshake of a host-decides match the multiplayer window lets the start go on; a
// script's matchmaking has no window, so the script does the same.
void continueStartAfterHandshake(Event*)
{
    logMessage("NetScriptCommands::continueStartAfterHandshake - the handshake has finished: the session begins");
    getGameNetwork().beginSession(false);
}

// The optional "scenario ID" at the end of a matchmaking line, from `at` on: nothing there, or
// the two words with an id the scenario list holds.
bool readMatchScenario(
    std::span<const std::string_view> arguments, std::size_t at, InputScriptValues& values, std::string& error)
{
    if (arguments.size() == at)
        return true;
    std::int64_t id = 0;
    if (arguments.size() != at + 2 || arguments[at] != scenarioWord
        || !InputScriptCommands::readInteger(arguments[at + 1], 0, maxScenarioId, id)) {
        error = "net matchmake ends in scenario ID: a whole number from 0 to " + std::to_string(maxScenarioId);
        return false;
    }
    values.numbers.push_back(static_cast<double>(id));
    return true;
}

// net matchmake MIN MAX GROUP [host] [scenario ID] | net server NAME | net client NAME | net join |
// net accept | net begin | net leave | net close-view.
bool parseSessionLine(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    const std::string_view what = arguments[0];
    values.words = { std::string(what) };
    if (what == "matchmake") {
        std::int64_t minimum = 0;
        std::int64_t maximum = 0;
        std::int64_t group = 0;
        const bool hostDecides = arguments.size() >= 5 && arguments[4] == hostDecidesWord;
        const std::size_t scenarioAt = hostDecides ? 5 : 4;
        if (arguments.size() < 4 || !InputScriptCommands::readInteger(arguments[1], 1, maxMatchPlayers, minimum)
            || !InputScriptCommands::readInteger(arguments[2], minimum, maxMatchPlayers, maximum)
            || !InputScriptCommands::readInteger(arguments[3], 0, maxPlayerGroup, group)
            || (arguments.size() > scenarioAt && arguments[scenarioAt] != scenarioWord)) {
            error = "net matchmake needs MIN MAX GROUP [host]: 1 <= MIN <= MAX <= 16 and a group from 0";
            return false;
        }
        values.numbers = { static_cast<double>(minimum), static_cast<double>(maximum), static_cast<double>(group) };
        if (!readMatchScenario(arguments, scenarioAt, values, error))
            return false;
        if (hostDecides)
            values.words.emplace_back(hostDecidesWord);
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
    if (what == "join" || what == "accept" || what == "begin" || what == "leave" || what == closeViewWord) {
        if (arguments.size() != 1) {
            error = "net " + std::string(what) + " takes nothing more";
            return false;
        }
        return true;
    }
    error = "net knows matchmake, server, client, join, accept, begin, leave, close-view, region and named, not '"
        + std::string(what) + "'";
    return false;
}

void runSessionLine(const InputScriptValues& values, InputScriptRunner&)
{
    IGameNetwork& network = getGameNetwork();
    const std::string& what = values.words[0];
    if (what == "matchmake") {
        newGame(matchGameType);
        // The match's scenario, as the co-op mode or a mission launched from the campaign page
        // makes it current before the multiplayer window matchmakes: every peer starts its battle
        // on the scenario current when the match starts.
        if (values.numbers.size() > matchmakeScenarioNumber)
            startScenario(static_cast<int32_t>(values.numbers[matchmakeScenarioNumber]));
        const bool hostDecides = values.words.size() == 2;
        if (!network.startMatchmaking(static_cast<int32_t>(values.numbers[0]), static_cast<int32_t>(values.numbers[1]),
                static_cast<int32_t>(values.numbers[2]), hostDecides)) {
            logMessage("NetScriptCommands::runNet - matchmaking could not start");
        } else if (hostDecides) {
            const Functor next(&continueStartAfterHandshake);
            IGameNetwork::events().removeEventListener(IGameNetwork::HANDSHAKE_FINISHED_ONLINE, next);
            IGameNetwork::events().addEventListener(IGameNetwork::HANDSHAKE_FINISHED_ONLINE, next);
        }
    } else if (what == "server") {
        network.startServerSession(values.words[1], localSessionId);
    } else if (what == "client") {
        network.startClientSession(values.words[1], localSessionId);
    } else if (what == "join") {
        const std::vector<std::string> servers = network.knownServerIds();
        if (servers.empty())
            logMessage("NetScriptCommands::runNet - no server has been found to join");
        else
            network.connectToPeer(servers.front());
    } else if (what == "accept") {
        // The lobby's answer to every peer asking to join this server, in id order.
        const std::vector<std::string> peers = network.connectingPeerIds();
        if (peers.empty())
            logMessage("NetScriptCommands::runNet - no peer is asking to join");
        for (const std::string& peer : peers)
            network.acceptPeer(peer);
    } else if (what == "begin") {
        network.beginSession(false);
    } else if (what == closeViewWord) {
        // The player closes the game service's view (its matchmaker's, say) with the view's own
        // button.
        HostGameKit::instance().finishPresentedView();
    } else {
        network.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    }
}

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

bool parseRegionLine(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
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
    return false;
}

void runRegionLine(const InputScriptValues& values, InputScriptRunner&)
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

bool isRegionLine(std::string_view sub)
{
    return sub == "region" || sub == "named";
}

bool parseNet(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (arguments.empty()) {
        error = "net needs matchmake, server, client, join, accept, begin, leave, close-view, region or named";
        return false;
    }
    return isRegionLine(arguments[0]) ? parseRegionLine(arguments, values, error)
                                      : parseSessionLine(arguments, values, error);
}

void runNet(const InputScriptValues& values, InputScriptRunner& runner)
{
    if (!values.words.empty() && isRegionLine(values.words[0]))
        runRegionLine(values, runner);
    else
        runSessionLine(values, runner);
}

} // namespace

void NetScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "net", parseNet, runNet });
}

INITIALIZER(NetScriptCommands, { NetScriptCommands::addTo(InputScriptCommands::instance()); }, {});
