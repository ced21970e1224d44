// HostileInput: the bytes of the hostile inputs the loopback service's fault layer sends to clients.
#pragma once

#include "tools/realtime_service/ServiceOptions.h"
#include "tools/realtime_service/UdpSession.h"

namespace LoopbackRealtime {

class HostileInput {
public:
    enum class Kind { MESSAGE, COMMAND, PUBLIC_VALUE, STREAM };
    static Kind kindOf(Hostile hostile);

    // A whole operation response (0xF3 first) to `operationCode` whose body lies about its counts
    // or lengths; the bytes after the lie are far fewer than it claims.
    static Bytes message(Hostile hostile, std::uint8_t operationCode);
    // A command on the session's channel 0 (or control channel) whose numbers or fields are out of
    // bounds; it uses no number of the session's own sequencing.
    static UdpCommand command(Hostile hostile, const UdpSession& session);
    // The key-exchange answer to a request: return code 0 and an unusable public value.
    static Bytes publicValueAnswer(Hostile hostile);
    // Stream bytes: a frame header no reader can follow.
    static Bytes stream(Hostile hostile);

    static constexpr int NESTING_DEPTH = 300;
};

} // namespace LoopbackRealtime
