// ServiceOptions: how a loopback realtime service is set up (application id, regions, clock, test options, faults).
#pragma once

#include "tools/realtime_service/ServiceCodec.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace LoopbackRealtime {

// Faults applied between the sockets and the protocol of every UDP endpoint, seeded.
struct FaultOptions {
    std::uint32_t seed = 1;
    // Percentages per datagram and direction.
    int lossPercent = 0;
    int duplicatePercent = 0;
    int reorderPercent = 0;
    // Every outgoing datagram waits this long.
    int delayMs = 0;
};

struct ServiceOptions {
    // The port of the name server (0: any free one); the others take free ports.
    int port = 0;
    std::string appId = "krellmark-loopback"; // sent without its dashes
    std::vector<std::string> regions = { "eu" };
    // Two game servers per region (tests of the client following the address it is given).
    bool twoGameServers = false;
    // The service clock's start (a wrapping int32 of milliseconds).
    int clockStart = 0;
    // Answers every operation with its own code and parameters.
    bool echo = true;
    // Sends packages with a CRC (flags 0xCC).
    bool crc = false;
    // Tests: the exponent of every key exchange (big-endian); empty: a secure random one.
    Bytes exponent;
    // The loop stops after this long without any connection (0: never by itself).
    int idleStopMs = 0;
    FaultOptions faults;
    // Tests: the return code every operation gets (0: the normal answer).
    int forcedReturnCode = 0;
    // The service disconnects a UDP client silent for this long.
    int clientTimeoutMs = 10000;
    // The name server, masters and game servers answer the load-balancing operations (else: the echo).
    bool loadBalancing = false;
};

} // namespace LoopbackRealtime
