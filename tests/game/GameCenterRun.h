// Drives several krellmark programs that meet through the GameKit stand-in's rendezvous (or, when
// asked, through a realtime service): each is headless on the real clock with its own data
// folder, the Game Center network and one rendezvous port, and plays its own input script. The
// helper hands out each program's log (the data folder's "bug_report.txt"), waits (bounded) for
// lines in the logs, and stops or kills single programs, so that longer runs (scripted actions,
// a killed peer, hash logs in a desync folder through `extraArguments`) build on it.
#pragma once

#include "KrellmarkProcess.h"
#include "tests/engine/platform/host/ReservedPort.h"
#include "tests/engine/resources/TempFolder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Files a program finds in its data folder when it starts: a name in the folder and its text.
using DataFiles = std::vector<std::pair<std::string, std::string>>;

inline const std::string gameCenterProgram = KM_BINARY_DIR "/game/krellmark";

class GameCenterRun {
public:
    // Longest a run may take before it counts as failed.
    static constexpr long maxFrames = 36000;

    struct Peer {
        std::unique_ptr<TempFolder> dataDir;
        std::unique_ptr<KrellmarkProcess> process;
    };

    GameCenterRun() = default;

    // Starts one more program with the script's text and the extra arguments.
    // `extraEnvironment` holds "NAME=value" entries for that program alone. A `playerId` ("G:"
    // and 19 digits) is the program's player from the start instead of a new one; the match
    // numbers its players in the order of their ids. `dataFiles` (a name in the data folder and
    // its text each) are in the program's data folder when it starts: a saved profile, say.
    KrellmarkProcess& start(const std::string& scriptText, const std::vector<std::string>& extraArguments = {},
        const std::vector<std::string>& extraEnvironment = {}, const std::string& playerId = {},
        const DataFiles& dataFiles = {})
    {
        const std::size_t index = peers_.size();
        const std::string name = "peer" + std::to_string(index);
        scratch_.write(name + ".txt", scriptText);
        Peer peer;
        peer.dataDir = std::make_unique<TempFolder>();
        if (!playerId.empty())
            peer.dataDir->write("game_center_player.txt", playerId);
        for (const auto& [file, text] : dataFiles)
            peer.dataDir->write(file, text);
        std::vector<std::string> arguments = { "--headless", "--realtime", "--seed", "7", "--frames",
            std::to_string(maxFrames), "--data-dir", peer.dataDir->path(), "--script", scratch_.path(name + ".txt") };
        if (nameServer_.empty())
            arguments.insert(arguments.end(),
                { "--game-network", "gamecenter", "--game-center-port", std::to_string(port_.number()) });
        else
            arguments.insert(arguments.end(), { "--nameserver", nameServer_ });
        if (!nameServer_.empty() && localSessions_)
            arguments.insert(arguments.end(), { "--game-center-port", std::to_string(port_.number()) });
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        std::vector<std::string> environment = { "ALSOFT_DRIVERS=null", "EGL_PLATFORM=surfaceless" };
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        peer.process = std::make_unique<KrellmarkProcess>(scratch_, name, gameCenterProgram, arguments,
            environmentWith({ "DISPLAY", "WAYLAND_DISPLAY" }, environment));
        peers_.push_back(std::move(peer));
        return *peers_.back().process;
    }

    // The programs started from now on meet through the realtime service at that name server
    // instead of the rendezvous; with `localSessions` their local sessions still meet through
    // the rendezvous.
    void useRealtimeService(const std::string& nameServer, bool localSessions = false)
    {
        nameServer_ = nameServer;
        localSessions_ = localSessions;
    }
    // The scratch folder that holds the scripts and the programs' output.
    const TempFolder& scratch() const { return scratch_; }

    std::size_t size() const { return peers_.size(); }
    KrellmarkProcess& process(std::size_t index) { return *peers_.at(index).process; }
    const TempFolder& dataDir(std::size_t index) const { return *peers_.at(index).dataDir; }
    std::string log(std::size_t index) const { return fileText(peers_.at(index).dataDir->path("bug_report.txt")); }
    // Every program's log as it stands. Tests read them before stopping the programs: a program
    // still running when another one stops logs that one's departure.
    std::vector<std::string> logs() const
    {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < peers_.size(); ++i)
            texts.push_back(log(i));
        return texts;
    }

    // Waits until every running program's log holds `text`.
    bool waitForEveryLog(const std::string& text, std::chrono::seconds bound = krellmarkStartBound)
    {
        return waitUntil(
            [&] {
                for (std::size_t i = 0; i < peers_.size(); ++i) {
                    if (log(i).find(text) == std::string::npos)
                        return false;
                }
                return true;
            },
            bound);
    }
    bool waitForLog(std::size_t index, const std::string& text, std::chrono::seconds bound = krellmarkStartBound)
    {
        return waitUntil([&] { return log(index).find(text) != std::string::npos; }, bound);
    }

    // Ends every program as closing its window does; true when each exited with status 0.
    bool stopAll()
    {
        bool clean = true;
        for (Peer& peer : peers_)
            peer.process->signal(SIGTERM);
        for (Peer& peer : peers_)
            clean = peer.process->waitForExit() && peer.process->exitCode() == 0 && clean;
        return clean;
    }

    std::string report() const
    {
        std::string text;
        for (std::size_t i = 0; i < peers_.size(); ++i)
            text += "--- peer " + std::to_string(i) + " log:\n" + log(i) + "\n--- its error output:\n"
                + peers_[i].process->err() + "\n";
        return text;
    }

private:
    ReservedPort port_;
    TempFolder scratch_;
    std::string nameServer_;
    bool localSessions_ = false;
    std::vector<Peer> peers_;
};
