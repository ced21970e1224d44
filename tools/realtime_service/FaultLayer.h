// FaultLayer: the loopback service's faults between its sockets and its protocol: seeded loss, duplication,
// reordering, delays, truncation, corruption and silence per endpoint, connection and direction, and steps
// scripted by phase; it also keeps the log of decoded messages.
#pragma once

#include "tools/realtime_service/ServiceOptions.h"

#include <netinet/in.h>

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace LoopbackRealtime {

class FaultLayer {
public:
    // One datagram (UDP) or piece of a stream (TCP) on its way.
    struct Piece {
        int endpoint = 0;
        int connection = ANY;
        Direction direction = Direction::OUT;
        sockaddr_in to {};
        Bytes bytes;
        // False for stream bytes; set by pass().
        bool datagram = true;
        // TCP: the stream ends after this piece (it was truncated).
        bool endsStream = false;
    };

    // The decoded log keeps this many of the latest messages.
    static constexpr std::size_t MAX_LOG_LINES = 4096;

    explicit FaultLayer(const FaultOptions& options);

    std::uint32_t seed() const { return mSeed; }

    // What becomes of a piece now: the pieces to pass on at once (none when dropped or held; two
    // when duplicated). `datagram` is false for stream bytes. Held pieces come back from due().
    std::vector<Piece> pass(Piece piece, bool datagram, int now);
    // The held pieces whose time has come, in the order they were held.
    std::vector<Piece> due(int now);

    // A connection's phase, which only advances; forget() when the connection ends.
    Phase phase(int connection) const;
    void forget(int connection);
    // The connect (TCP: the accept) of a new connection: its scripted step, if any.
    std::optional<ScriptStep> onConnect(int endpoint, int connection);
    // A decoded message: logged, the phase advanced, its scripted step taken, if any.
    std::optional<ScriptStep> onMessage(int endpoint, int connection, const std::uint8_t* message, std::size_t size);
    // The phase a message belongs to (nullopt for messages of no phase, such as responses).
    static std::optional<Phase> phaseOf(const std::uint8_t* message, std::size_t size);

    // Control (any thread).
    void addRule(const FaultRule& rule);
    void addStep(const ScriptStep& step);
    // Nothing leaves the endpoint (ANY: every endpoint) while set.
    void setSilent(int endpoint, bool silent);
    void silenceConnection(int connection);
    void setLogging(bool on) { mLogging = on; }
    std::vector<std::string> decodedLog() const;
    int decodedCount() const;

private:
    bool matches(const FaultRule& rule, const Piece& piece) const;
    bool roll(int percent);
    int below(int bound);
    std::optional<ScriptStep> takeStep(int endpoint, int connection, Phase phase);

    mutable std::mutex mMutex;
    std::uint32_t mSeed;
    std::mt19937 mRandom;
    std::vector<FaultRule> mRules;
    std::vector<ScriptStep> mSteps;
    std::set<int> mSilentEndpoints;
    bool mAllSilent = false;
    std::set<int> mSilentConnections;
    std::map<int, Phase> mPhases;
    // TCP, per connection and direction: when the last held piece is due and how many are still
    // held. While any is held, every later piece of that direction waits behind it.
    struct HeldStream {
        int due = 0;
        int count = 0;
    };
    std::map<std::pair<int, Direction>, HeldStream> mHeldStreams;
    std::vector<std::pair<int, Piece>> mHeld;
    // One decoded message as the log keeps it: only what its line is made from, so that logging
    // a message costs no formatting and no allocation. The line is written when the log is read.
    struct LoggedMessage {
        static constexpr std::size_t HEAD = 5;
        int endpoint = 0;
        int connection = 0;
        std::size_t size = 0;
        std::array<std::uint8_t, HEAD> head {};
    };
    static std::string lineOf(const LoggedMessage& logged);
    // The last messages, oldest at mDecodedFirst once the ring has filled.
    std::vector<LoggedMessage> mDecoded;
    std::size_t mDecodedFirst = 0;
    int mDecodedTotal = 0;
    bool mLogging = false;
};

} // namespace LoopbackRealtime
