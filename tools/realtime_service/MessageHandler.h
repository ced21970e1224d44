// MessageHandler: what the loopback service answers to one connection's realtime messages (init, key exchange,
// operations), the same for UDP and TCP.
#pragma once

#include "tools/realtime_service/ServiceCodec.h"
#include "tools/realtime_service/ServiceCrypto.h"

#include <functional>
#include <optional>
#include <string>

namespace LoopbackRealtime {

struct ServiceOptions;

// The protocol state of one connection.
struct SessionState {
    bool initDone = false;
    std::optional<Key> key;
    // The connection's number (never 0), its endpoint and the channel of the message being handled.
    std::uint64_t id = 0;
    int endpoint = -1;
    std::uint8_t channel = 0;
};

class MessageHandler {
public:
    static constexpr std::uint8_t MAGIC = 0xF3;
    static constexpr std::uint8_t TYPE_INIT = 0;
    static constexpr std::uint8_t TYPE_INIT_RESPONSE = 1;
    static constexpr std::uint8_t TYPE_OPERATION = 2;
    static constexpr std::uint8_t TYPE_RESPONSE = 3;
    static constexpr std::uint8_t TYPE_EVENT = 4;
    static constexpr std::uint8_t TYPE_INTERNAL = 6;
    static constexpr std::uint8_t TYPE_INTERNAL_RESPONSE = 7;
    static constexpr std::uint8_t ENCRYPTED = 0x80;
    static constexpr int APP_ID_OFFSET = 9;
    static constexpr int APP_ID_FIELD = 32;
    static constexpr int RETURN_REFUSED = 1;
    static constexpr int RETURN_UNKNOWN_OPERATION = -2;

    // Outcome of one message: the replies to send (whole messages, 0xF3 first), or `refuse` when
    // the connection must end with reason 1 (protocol violation, wrong application id).
    struct Outcome {
        std::vector<Bytes> replies;
        bool refuse = false;
        std::string reason;
    };

    explicit MessageHandler(const ServiceOptions& options)
        : mOptions(options)
    {
    }

    Outcome handle(SessionState& session, const std::uint8_t* message, std::size_t size) const;
    // Operations (not internal ones) go to this hook instead of the echo when it is set; it returns the whole
    // messages to send back on the same connection.
    using OperationHook = std::function<std::vector<Bytes>(SessionState&, const Request&, bool encrypted)>;
    void setOperationHook(OperationHook hook) { mOperationHook = std::move(hook); }
    // A message of `type` with `body`, encrypted under the session's key when asked.
    std::optional<Bytes> reply(const SessionState& session, std::uint8_t type, bool encrypt, const Bytes& body) const;

private:
    Outcome handleInit(SessionState& session, const std::uint8_t* message, std::size_t size) const;
    Outcome handleOperation(
        SessionState& session, std::uint8_t type, bool encrypted, const std::uint8_t* body, std::size_t size) const;
    const ServiceOptions& mOptions;
    OperationHook mOperationHook;
};

} // namespace LoopbackRealtime
