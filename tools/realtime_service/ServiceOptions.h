// ServiceOptions: how a loopback realtime service is set up (application id, regions, clock, test options, faults).
#pragma once

#include "tools/realtime_service/ServiceCodec.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LoopbackRealtime {

// How far a connection has come: its connect (TCP: its accept), its init, its key exchange, its
// operations. Faults and scripted steps apply by phase.
enum class Phase { CONNECT, INIT, KEY_EXCHANGE, OPERATION };

// Any endpoint or connection (endpoints are numbered in the order opened, the name server first;
// connections from 1 in the order they arrived, over both protocols).
inline constexpr int ANY = -1;

enum class Direction { IN, OUT, BOTH };

// Faults on the datagrams (UDP) or stream bytes (TCP) of matching connections while their phase
// lies in from .. until. Loss, duplication and reordering apply to datagrams only; delays, spikes,
// truncation, corruption and silence to both (TCP keeps its order in each direction: bytes behind a
// delayed piece of the same direction wait for it, and a truncated piece ends the stream).
struct FaultRule {
    int endpoint = ANY;
    int connection = ANY;
    Direction direction = Direction::BOTH;
    Phase from = Phase::CONNECT;
    Phase until = Phase::OPERATION;
    // Percentages per datagram or piece.
    int lossPercent = 0;
    int duplicatePercent = 0;
    int reorderPercent = 0;
    // Every matching datagram waits this long; a spike makes one wait spikeMs instead.
    int delayMs = 0;
    int spikePercent = 0;
    int spikeMs = 2500;
    // A truncated datagram loses a random number of its last bytes; a corrupted one has one
    // random byte changed.
    int truncatePercent = 0;
    int corruptPercent = 0;
    // Nothing matching passes.
    bool silence = false;
};

// Hostile inputs the service can send in place of (messages, public values) or besides (commands)
// its normal answer.
enum class Hostile {
    // Messages (an operation response; over TCP too).
    PARAMETER_COUNT_7FFF,
    PARAMETER_COUNT_NEGATIVE,
    ARRAY_COUNT_NEGATIVE,
    STRING_LENGTH_7FFF,
    BYTE_ARRAY_7FFFFFFF,
    DEEP_NESTING,
    // Commands (UDP).
    FRAGMENT_TOTAL_HUGE,
    FRAGMENT_COUNT_HUGE,
    FRAGMENT_OFFSET_HUGE,
    RELIABLE_NUMBER_PLUS_2_31,
    UNRELIABLE_NUMBER_PLUS_2_31,
    CHANNEL_200,
    SECOND_VERIFY,
    // Public values of the key-exchange answer.
    PUBLIC_ZERO,
    PUBLIC_ONE,
    PUBLIC_P_MINUS_ONE,
    PUBLIC_P,
    PUBLIC_97_BYTES,
    PUBLIC_EMPTY,
    // Stream bytes (TCP).
    FRAME_LENGTH_HUGE,
    FRAME_LENGTH_BELOW_HEADER,
    FRAME_FOREIGN_FIRST_BYTE,
};

enum class StepAction {
    HOSTILE,
    // Ends the connection with `reason` (UDP: a disconnect command; TCP: closing the stream).
    DISCONNECT,
    // The connection receives nothing more from the service.
    SILENCE,
};

// A scripted step: taken by the first matching message of phase `at` (CONNECT: the connect
// itself), `times` times.
struct ScriptStep {
    Phase at = Phase::OPERATION;
    StepAction action = StepAction::HOSTILE;
    Hostile hostile = Hostile::PARAMETER_COUNT_7FFF;
    std::uint8_t reason = 0;
    int endpoint = ANY;
    int connection = ANY;
    int times = 1;
};

// Faults applied between the sockets and the protocol, seeded (the seed is logged when the service
// opens) or scripted by phase.
struct FaultOptions {
    std::uint32_t seed = 1;
    // Shorthands for one rule on every endpoint, connection and direction: percentages per
    // datagram; every outgoing datagram waits delayMs.
    int lossPercent = 0;
    int duplicatePercent = 0;
    int reorderPercent = 0;
    int delayMs = 0;
    std::vector<FaultRule> rules;
    std::vector<ScriptStep> script;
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
    // The service disconnects a UDP client silent for this long, or one that has not
    // acknowledged a command for this long.
    int clientTimeoutMs = 10000;
    // Tests: the service clock (wrapping int32 milliseconds); empty: the steady clock from clockStart.
    std::function<int()> clock;
    // Tests, TCP: the first ping after the init is answered by an internal operation response 1
    // (parameter 1 the echoed time, 2 the service time), a message the client never asked for,
    // rather than by the bare ping reply.
    bool tcpTimeResponse = false;
    // Every decoded message is logged on stderr (the lines are kept either way).
    bool logDecoded = false;
    // The name server, masters and game servers answer the load-balancing operations (else: the echo).
    bool loadBalancing = false;
};

} // namespace LoopbackRealtime
