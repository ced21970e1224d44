// The loopback realtime service as the program tests run it: the game's application id, load
// balancing over four regions, no echo and a long idle time, plus the run's own arguments (its
// faults, say); it prints the name server's address, which the programs are given.
#pragma once

#include "KrellmarkProcess.h"
#include "game/multiplayer/GenericOSPluginRealtimeGameNetwork.h"
#include "tests/engine/resources/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

class LoopbackServiceRun {
public:
    // Starts the service with its output in the scratch folder and reads the name server's
    // address; false when it did not start or printed none.
    bool start(const TempFolder& scratch, const std::vector<std::string>& extraArguments = {})
    {
        std::vector<std::string> arguments = { "--app-id", GenericOSPluginRealtimeGameNetwork::DEFAULT_APPLICATION_ID,
            "--load-balancing", "--no-echo", "--regions", "us,usw,eu,asia", "--idle-ms", "60000" };
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        process_ = std::make_unique<KrellmarkProcess>(scratch, "service", LOOPBACK_SERVICE_PROGRAM, arguments);
        if (!process_->started())
            return false;
        const std::string marker = "NAMESERVER ";
        const bool printed = waitUntil(
            [&] {
                const std::string out = process_->out();
                return out.find(marker) != std::string::npos && out.find('\n', out.find(marker)) != std::string::npos;
            },
            krellmarkStartBound);
        if (!printed)
            return false;
        const std::string out = process_->out();
        const std::size_t from = out.find(marker) + marker.size();
        nameServer_ = out.substr(from, out.find('\n', from) - from);
        return !nameServer_.empty();
    }

    const std::string& nameServer() const { return nameServer_; }

    std::string report() const
    {
        return "--- service output:\n" + (process_ ? process_->out() + process_->err() : std::string()) + "\n";
    }

private:
    std::unique_ptr<KrellmarkProcess> process_;
    std::string nameServer_;
};
