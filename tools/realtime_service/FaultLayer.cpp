#include "tools/realtime_service/FaultLayer.h"

#include "tools/realtime_service/MessageHandler.h"

#include <algorithm>
#include <cstdio>

namespace LoopbackRealtime {

namespace {
constexpr int PERCENT = 100;
// A reordered datagram waits this long: it leaves behind the next one.
constexpr int REORDER_HOLD_MS = 1;
constexpr std::uint8_t OPERATION_KEY_EXCHANGE = 0;

bool reached(int now, int due)
{
    return static_cast<int>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(due)) >= 0;
}

int later(int a, int b)
{
    return reached(a, b) ? a : b;
}

std::string describe(const std::uint8_t* message, std::size_t size)
{
    if (size < 2 || message[0] != MessageHandler::MAGIC)
        return "foreign message of " + std::to_string(size) + " bytes";
    const int type = message[1] & ~MessageHandler::ENCRYPTED;
    const bool encrypted = (message[1] & MessageHandler::ENCRYPTED) != 0;
    std::string text = encrypted ? "encrypted " : "";
    switch (type) {
    case MessageHandler::TYPE_INIT:
        return text + "init";
    case MessageHandler::TYPE_OPERATION:
        text += "operation";
        break;
    case MessageHandler::TYPE_INTERNAL:
        text += "internal operation";
        break;
    default:
        return text + "message of type " + std::to_string(type);
    }
    if (!encrypted && size >= 5)
        text += " " + std::to_string(message[2]) + " with " + std::to_string((message[3] << 8) | message[4])
            + " parameters";
    return text;
}
} // namespace

FaultLayer::FaultLayer(const FaultOptions& options)
    : mSeed(options.seed)
    , mRandom(options.seed)
    , mRules(options.rules)
    , mSteps(options.script)
{
    if (options.lossPercent > 0) {
        FaultRule loss;
        loss.lossPercent = options.lossPercent;
        mRules.insert(mRules.begin(), loss);
    }
    if (options.duplicatePercent > 0 || options.reorderPercent > 0 || options.delayMs > 0) {
        FaultRule outgoing;
        outgoing.direction = Direction::OUT;
        outgoing.duplicatePercent = options.duplicatePercent;
        outgoing.reorderPercent = options.reorderPercent;
        outgoing.delayMs = options.delayMs;
        mRules.push_back(outgoing);
    }
}

bool FaultLayer::roll(int percent)
{
    return percent > 0 && static_cast<int>(mRandom() % PERCENT) < percent;
}

int FaultLayer::below(int bound)
{
    return bound > 0 ? static_cast<int>(mRandom() % static_cast<std::uint32_t>(bound)) : 0;
}

bool FaultLayer::matches(const FaultRule& rule, const Piece& piece) const
{
    if ((rule.endpoint != ANY && rule.endpoint != piece.endpoint)
        || (rule.connection != ANY && rule.connection != piece.connection)
        || (rule.direction != Direction::BOTH && rule.direction != piece.direction))
        return false;
    const auto found = mPhases.find(piece.connection);
    const Phase now = found == mPhases.end() ? Phase::CONNECT : found->second;
    return now >= rule.from && now <= rule.until;
}

std::vector<FaultLayer::Piece> FaultLayer::pass(Piece piece, bool datagram, int now)
{
    std::lock_guard<std::mutex> lock(mMutex);
    piece.datagram = datagram;
    if (piece.direction == Direction::OUT
        && (mAllSilent || mSilentEndpoints.count(piece.endpoint) || mSilentConnections.count(piece.connection)))
        return {};
    int copies = 1;
    int wait = 0;
    for (const FaultRule& rule : mRules) {
        if (!matches(rule, piece))
            continue;
        if (rule.silence || (datagram && roll(rule.lossPercent)))
            return {};
        if (datagram && roll(rule.duplicatePercent))
            copies = 2;
        wait = std::max(wait, rule.delayMs);
        if (roll(rule.spikePercent))
            wait = std::max(wait, rule.spikeMs);
        if (datagram && wait == 0 && roll(rule.reorderPercent))
            wait = REORDER_HOLD_MS;
        if (piece.bytes.size() > 1 && roll(rule.truncatePercent)) {
            piece.bytes.resize(static_cast<std::size_t>(1 + below(static_cast<int>(piece.bytes.size()) - 1)));
            piece.endsStream = !datagram;
        }
        if (!piece.bytes.empty() && roll(rule.corruptPercent))
            piece.bytes[static_cast<std::size_t>(below(static_cast<int>(piece.bytes.size())))]
                ^= static_cast<std::uint8_t>(1 + below(255));
    }
    int dueAt = static_cast<int>(static_cast<std::uint32_t>(now) + static_cast<std::uint32_t>(wait));
    std::vector<Piece> out(static_cast<std::size_t>(copies), piece);
    if (!datagram) {
        // A stream keeps its order in each direction: while a piece of it is held (even one whose
        // time has come but which due() has not handed out yet), every later one waits behind it.
        const auto held = mHeldStreams.find({ piece.connection, piece.direction });
        if (held != mHeldStreams.end()) {
            dueAt = later(dueAt, held->second.due);
            wait = std::max(wait, 1);
        }
        if (wait > 0) {
            HeldStream& stream = mHeldStreams[{ piece.connection, piece.direction }];
            stream.due = dueAt;
            stream.count += static_cast<int>(out.size());
        }
    }
    if (wait == 0)
        return out;
    for (Piece& copy : out)
        mHeld.emplace_back(dueAt, std::move(copy));
    return {};
}

std::vector<FaultLayer::Piece> FaultLayer::due(int now)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<Piece> out;
    for (auto it = mHeld.begin(); it != mHeld.end();) {
        if (reached(now, it->first)) {
            if (!it->second.datagram) {
                const auto stream = mHeldStreams.find({ it->second.connection, it->second.direction });
                if (stream != mHeldStreams.end() && --stream->second.count <= 0)
                    mHeldStreams.erase(stream);
            }
            out.push_back(std::move(it->second));
            it = mHeld.erase(it);
        } else
            ++it;
    }
    return out;
}

Phase FaultLayer::phase(int connection) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mPhases.find(connection);
    return found == mPhases.end() ? Phase::CONNECT : found->second;
}

void FaultLayer::forget(int connection)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPhases.erase(connection);
    mHeldStreams.erase({ connection, Direction::IN });
    mHeldStreams.erase({ connection, Direction::OUT });
    mSilentConnections.erase(connection);
}

std::optional<ScriptStep> FaultLayer::takeStep(int endpoint, int connection, Phase phase)
{
    for (ScriptStep& step : mSteps) {
        if (step.times <= 0 || step.at != phase || (step.endpoint != ANY && step.endpoint != endpoint)
            || (step.connection != ANY && step.connection != connection))
            continue;
        --step.times;
        if (step.action == StepAction::SILENCE)
            mSilentConnections.insert(connection);
        std::fprintf(stderr, "FaultLayer::takeStep - connection %d, phase %d: scripted step %d\n", connection,
            static_cast<int>(phase), static_cast<int>(step.action));
        return step;
    }
    return std::nullopt;
}

std::optional<ScriptStep> FaultLayer::onConnect(int endpoint, int connection)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPhases[connection] = Phase::CONNECT;
    return takeStep(endpoint, connection, Phase::CONNECT);
}

std::optional<Phase> FaultLayer::phaseOf(const std::uint8_t* message, std::size_t size)
{
    if (size < 2 || message[0] != MessageHandler::MAGIC)
        return std::nullopt;
    const int type = message[1] & ~MessageHandler::ENCRYPTED;
    if (type == MessageHandler::TYPE_INIT)
        return Phase::INIT;
    if (type == MessageHandler::TYPE_INTERNAL && size > 2 && message[2] == OPERATION_KEY_EXCHANGE)
        return Phase::KEY_EXCHANGE;
    if (type == MessageHandler::TYPE_OPERATION)
        return Phase::OPERATION;
    return std::nullopt;
}

std::optional<ScriptStep> FaultLayer::onMessage(
    int endpoint, int connection, const std::uint8_t* message, std::size_t size)
{
    std::lock_guard<std::mutex> lock(mMutex);
    LoggedMessage logged;
    logged.endpoint = endpoint;
    logged.connection = connection;
    logged.size = size;
    std::copy_n(message, std::min(size, LoggedMessage::HEAD), logged.head.begin());
    if (mLogging)
        std::fprintf(stderr, "FaultLayer::onMessage - %s\n", lineOf(logged).c_str());
    if (mDecoded.size() < MAX_LOG_LINES)
        mDecoded.push_back(logged);
    else {
        mDecoded[mDecodedFirst] = logged;
        mDecodedFirst = (mDecodedFirst + 1) % MAX_LOG_LINES;
    }
    ++mDecodedTotal;
    const std::optional<Phase> phase = phaseOf(message, size);
    if (!phase)
        return std::nullopt;
    Phase& current = mPhases[connection];
    current = std::max(current, *phase);
    return takeStep(endpoint, connection, *phase);
}

void FaultLayer::addRule(const FaultRule& rule)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRules.push_back(rule);
}

void FaultLayer::addStep(const ScriptStep& step)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSteps.push_back(step);
}

void FaultLayer::setSilent(int endpoint, bool silent)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (endpoint == ANY)
        mAllSilent = silent;
    else if (silent)
        mSilentEndpoints.insert(endpoint);
    else
        mSilentEndpoints.erase(endpoint);
}

void FaultLayer::silenceConnection(int connection)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSilentConnections.insert(connection);
}

std::vector<std::string> FaultLayer::decodedLog() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> lines;
    lines.reserve(mDecoded.size());
    for (std::size_t i = 0; i < mDecoded.size(); ++i)
        lines.push_back(lineOf(mDecoded[(mDecodedFirst + i) % mDecoded.size()]));
    return lines;
}

std::string FaultLayer::lineOf(const LoggedMessage& logged)
{
    return "endpoint " + std::to_string(logged.endpoint) + " connection " + std::to_string(logged.connection) + ": "
        + describe(logged.head.data(), logged.size);
}

int FaultLayer::decodedCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mDecodedTotal;
}

} // namespace LoopbackRealtime
