#include "tools/realtime_service/MessageHandler.h"

#include "tools/realtime_service/ServiceOptions.h"

#include <cstring>

namespace LoopbackRealtime {

namespace {
constexpr std::uint8_t OPERATION_KEY_EXCHANGE = 0;
constexpr std::uint8_t PARAMETER_PUBLIC_KEY = 1;

MessageHandler::Outcome refused(const std::string& reason)
{
    MessageHandler::Outcome outcome;
    outcome.refuse = true;
    outcome.reason = reason;
    return outcome;
}
} // namespace

MessageHandler::Outcome MessageHandler::handle(
    SessionState& session, const std::uint8_t* message, std::size_t size) const
{
    if (size < 2 || message[0] != MAGIC)
        return refused(size >= 4 && std::memcmp(message, "POST", 4) == 0 ? "init as text request" : "not a message");
    const std::uint8_t type = message[1] & static_cast<std::uint8_t>(~ENCRYPTED);
    const bool encrypted = (message[1] & ENCRYPTED) != 0;
    if (!session.initDone) {
        if (type != TYPE_INIT || encrypted)
            return refused("operation before the init");
        return handleInit(session, message, size);
    }
    if (type == TYPE_INIT)
        return refused("second init");
    if (type == TYPE_OPERATION || type == TYPE_INTERNAL)
        return handleOperation(session, type, encrypted, message + 2, size - 2);
    return {};
}

MessageHandler::Outcome MessageHandler::handleInit(
    SessionState& session, const std::uint8_t* message, std::size_t size) const
{
    // The client sends the configured id without its dashes.
    std::string id;
    for (char c : mOptions.appId)
        if (c != '-')
            id += c;
    const std::size_t end = APP_ID_OFFSET + id.size();
    if (id.empty() || id.size() > APP_ID_FIELD || size < end
        || std::memcmp(message + APP_ID_OFFSET, id.data(), id.size()) != 0 || (size > end && message[end] != 0))
        return refused("wrong application id");
    session.initDone = true;
    Outcome outcome;
    outcome.replies.push_back({ MAGIC, TYPE_INIT_RESPONSE });
    return outcome;
}

std::optional<Bytes> MessageHandler::reply(
    const SessionState& session, std::uint8_t type, bool encrypt, const Bytes& body) const
{
    Bytes message { MAGIC, type };
    if (encrypt) {
        const std::optional<Bytes> cipher = ServiceCrypto::encrypt(*session.key, body);
        if (!cipher)
            return std::nullopt;
        message[1] = static_cast<std::uint8_t>(type | ENCRYPTED);
        message.insert(message.end(), cipher->begin(), cipher->end());
    } else
        message.insert(message.end(), body.begin(), body.end());
    return message;
}

MessageHandler::Outcome MessageHandler::handleOperation(
    SessionState& session, std::uint8_t type, bool encrypted, const std::uint8_t* body, std::size_t size) const
{
    std::optional<Bytes> plain;
    if (encrypted) {
        if (!session.key || !(plain = ServiceCrypto::decrypt(*session.key, body, size)))
            return refused("undecryptable body");
        body = plain->data();
        size = plain->size();
    }
    const std::optional<Request> request = readRequest(body, size);
    if (!request)
        return refused("malformed operation");
    Outcome outcome;
    std::optional<Bytes> message;
    if (type == TYPE_INTERNAL) {
        // The answer to a key exchange is never encrypted; one key per connection.
        std::optional<ServiceCrypto::Exchange> exchange;
        if (request->code == OPERATION_KEY_EXCHANGE && !session.key)
            if (const Parameter* value = request->find(PARAMETER_PUBLIC_KEY))
                if (const std::optional<Bytes> bytes = byteArrayOf(value->value))
                    exchange = ServiceCrypto::answer(*bytes, mOptions.exponent);
        const int code = mOptions.forcedReturnCode ? mOptions.forcedReturnCode : exchange ? 0 : RETURN_REFUSED;
        std::vector<Parameter> parameters;
        if (exchange && code == 0) {
            parameters.push_back({ PARAMETER_PUBLIC_KEY, byteArrayValue(exchange->publicValue) });
            session.key = exchange->key;
        }
        message = reply(session, TYPE_INTERNAL_RESPONSE, false,
            responseBody(request->code, code, code ? "key exchange refused" : "", parameters));
    } else if (mOperationHook) {
        outcome.replies = mOperationHook(session, *request, encrypted);
        return outcome;
    } else if (mOptions.forcedReturnCode)
        message = reply(
            session, TYPE_RESPONSE, encrypted, responseBody(request->code, mOptions.forcedReturnCode, "forced", {}));
    else if (mOptions.echo)
        message = reply(session, TYPE_RESPONSE, encrypted, responseBody(request->code, 0, "", request->parameters));
    else
        message = reply(session, TYPE_RESPONSE, encrypted,
            responseBody(request->code, RETURN_UNKNOWN_OPERATION, "unknown operation", {}));
    if (!message)
        return refused("encryption failed");
    outcome.replies.push_back(std::move(*message));
    return outcome;
}

} // namespace LoopbackRealtime
