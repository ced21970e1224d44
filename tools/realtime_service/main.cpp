// The loopback realtime service as a program: serves on 127.0.0.1 until it has been idle for a while.
#include "tools/realtime_service/LoopbackService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr int DEFAULT_IDLE_STOP_MS = 30000;

void usage()
{
    std::fprintf(stderr,
        "usage: loopback_realtime_service [--port N] [--app-id ID] [--idle-ms N] [--no-echo] [--log-decoded]\n"
        "       [--fault-seed N] [--loss PERCENT] [--duplicate PERCENT] [--reorder PERCENT] [--delay-ms N]\n"
        "       [--spike-percent PERCENT] [--spike-ms N] [--load-balancing] [--regions CODE,CODE...]\n"
        "       [--client-timeout-ms N]\n");
}
} // namespace

int main(int argc, char** argv)
{
    LoopbackRealtime::ServiceOptions options;
    options.idleStopMs = DEFAULT_IDLE_STOP_MS;
    // Spikes hold single outgoing datagrams longer than the plain delay.
    LoopbackRealtime::FaultRule spikes;
    spikes.direction = LoopbackRealtime::Direction::OUT;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--port" && hasValue)
            options.port = std::atoi(argv[++i]);
        else if (argument == "--app-id" && hasValue)
            options.appId = argv[++i];
        else if (argument == "--idle-ms" && hasValue)
            options.idleStopMs = std::atoi(argv[++i]);
        else if (argument == "--no-echo")
            options.echo = false;
        else if (argument == "--log-decoded")
            options.logDecoded = true;
        else if (argument == "--fault-seed" && hasValue)
            options.faults.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (argument == "--loss" && hasValue)
            options.faults.lossPercent = std::atoi(argv[++i]);
        else if (argument == "--duplicate" && hasValue)
            options.faults.duplicatePercent = std::atoi(argv[++i]);
        else if (argument == "--reorder" && hasValue)
            options.faults.reorderPercent = std::atoi(argv[++i]);
        else if (argument == "--delay-ms" && hasValue)
            options.faults.delayMs = std::atoi(argv[++i]);
        else if (argument == "--spike-percent" && hasValue)
            spikes.spikePercent = std::atoi(argv[++i]);
        else if (argument == "--spike-ms" && hasValue)
            spikes.spikeMs = std::atoi(argv[++i]);
        else if (argument == "--load-balancing")
            options.loadBalancing = true;
        else if (argument == "--client-timeout-ms" && hasValue)
            options.clientTimeoutMs = std::atoi(argv[++i]);
        else if (argument == "--regions" && hasValue) {
            options.regions.clear();
            std::string list = argv[++i];
            for (std::size_t start = 0; start <= list.size();) {
                const std::size_t comma = std::min(list.find(',', start), list.size());
                if (comma > start)
                    options.regions.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else {
            usage();
            return 2;
        }
    }
    if (options.port < 0 || options.port > 65535 || options.clientTimeoutMs <= 0 || spikes.spikePercent < 0
        || spikes.spikePercent > 100 || spikes.spikeMs < 0) {
        usage();
        return 2;
    }
    if (spikes.spikePercent > 0)
        options.faults.rules.push_back(spikes);
    LoopbackRealtime::LoopbackService service(options);
    if (!service.open())
        return 1;
    std::printf("NAMESERVER %s\n", service.nameServerAddress().c_str());
    std::fflush(stdout);
    service.run();
    return 0;
}
