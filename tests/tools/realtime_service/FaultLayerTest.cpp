/*
 * Checks how the fault layer drops, doubles, delays, cuts and alters pieces of traffic, with no
 * sockets and with the time handed in as a plain number of milliseconds. A piece goes in through
 * pass, which returns what may travel on at once: nothing when it is lost or held, two pieces when
 * it is doubled. Held pieces come out of due once their time is reached. Messages given to
 * onMessage move a connection through its phases, and rules and scripted steps are picked by
 * phase, so the order of those calls and pass decides the result.
 */
#include "tools/realtime_service/FaultLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace LoopbackRealtime;

namespace {

// All 20 bytes carry the same tag, so a test can recognise a piece by any byte, see that it was
// shortened, or count how many bytes were changed.
FaultLayer::Piece piece(int endpoint, int connection, Direction direction, std::uint8_t tag = 1)
{
    FaultLayer::Piece result;
    result.endpoint = endpoint;
    result.connection = connection;
    result.direction = direction;
    result.bytes = Bytes(20, tag);
    return result;
}

// The second byte tells these three messages apart. In OPERATION the third byte is the operation
// code, which the decoded log shows as "operation 7".
const Bytes INIT = { 0xF3, 0x00 };
const Bytes OPERATION = { 0xF3, 0x02, 0x07, 0x00, 0x00 };
const Bytes KEY_EXCHANGE = { 0xF3, 0x06, 0x00, 0x00, 0x01 };

TEST(FaultLayer, RulesApplyOnlyToTheirEndpointConnectionDirectionAndPhases)
{
    FaultOptions options;
    FaultRule rule;
    rule.endpoint = 1;
    rule.connection = 2;
    rule.direction = Direction::OUT;
    rule.from = Phase::INIT;
    rule.until = Phase::KEY_EXCHANGE;
    // A loss of 100 percent leaves nothing to chance, so an empty result means the rule applied
    // and one piece means it did not.
    rule.lossPercent = 100;
    options.rules = { rule };
    FaultLayer faults(options);
    faults.onConnect(1, 2);
    EXPECT_EQ(faults.pass(piece(1, 2, Direction::OUT), true, 0).size(), 1u) << "before the init";
    faults.onMessage(1, 2, INIT.data(), INIT.size());
    EXPECT_TRUE(faults.pass(piece(1, 2, Direction::OUT), true, 0).empty());
    // Each of these three pieces differs from the rule in a single respect: the direction, then
    // the endpoint, then the connection.
    EXPECT_EQ(faults.pass(piece(1, 2, Direction::IN), true, 0).size(), 1u);
    EXPECT_EQ(faults.pass(piece(0, 2, Direction::OUT), true, 0).size(), 1u);
    EXPECT_EQ(faults.pass(piece(1, 3, Direction::OUT), true, 0).size(), 1u);
    // An operation takes the connection past the rule's last phase, even though no key exchange
    // message was seen on it.
    faults.onMessage(1, 2, OPERATION.data(), OPERATION.size());
    EXPECT_EQ(faults.pass(piece(1, 2, Direction::OUT), true, 0).size(), 1u) << "after the key exchange";
}

TEST(FaultLayer, TheSameSeedGivesTheSameFaults)
{
    FaultOptions options;
    options.seed = 77;
    options.lossPercent = 30;
    options.duplicatePercent = 30;
    // Each run builds a new layer, because the random sequence moves on with the pieces passed and
    // must start again from the seed to be comparable.
    auto run = [&] {
        FaultLayer faults(options);
        std::vector<std::size_t> counts;
        for (int i = 0; i < 200; ++i)
            counts.push_back(faults.pass(piece(0, 1, Direction::OUT), true, 0).size());
        return counts;
    };
    const std::vector<std::size_t> first = run();
    EXPECT_EQ(first, run());
    // Two runs without any fault would be equal as well. Finding both lost pieces (0) and doubled
    // ones (2) shows that the comparison covered real faults.
    EXPECT_NE(std::count(first.begin(), first.end(), 0u), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), 2u), 0);
}

TEST(FaultLayer, ASpikeHoldsAPieceUntilItsTimeAcrossTheClockWrap)
{
    FaultOptions options;
    FaultRule rule;
    rule.spikePercent = 100;
    rule.spikeMs = 2500;
    options.rules = { rule };
    FaultLayer faults(options);
    const int start = 0x7FFFF000;
    EXPECT_TRUE(faults.pass(piece(0, 1, Direction::OUT), true, start).empty());
    // One millisecond short of the 2500 nothing may come out. At 2500 the piece is released, and
    // asking again at the same time yields nothing, since due gives up what it returns.
    EXPECT_TRUE(faults.due(start + 2499).empty());
    const int later = static_cast<int>(static_cast<std::uint32_t>(start) + 2500u);
    EXPECT_EQ(faults.due(later).size(), 1u);
    EXPECT_TRUE(faults.due(later).empty());
}

TEST(FaultLayer, StreamPiecesKeepTheirOrderBehindADelayedOne)
{
    FaultOptions options;
    FaultRule rule;
    rule.spikePercent = 100;
    rule.spikeMs = 3000;
    // The last phase is included: a connection that has sent no message yet counts as CONNECT, so
    // the rule holds the first piece, and the init message then ends it.
    rule.until = Phase::CONNECT;
    options.rules = { rule };
    FaultLayer faults(options);
    EXPECT_TRUE(faults.pass(piece(0, 1, Direction::OUT, 1), false, 0).empty());
    // The rule no longer applies, but the next piece may not overtake the held one.
    faults.onMessage(0, 1, INIT.data(), INIT.size());
    // This piece has no delay of its own and still has to wait for the first, which is held until
    // 3000.
    EXPECT_TRUE(faults.pass(piece(0, 1, Direction::OUT, 2), false, 10).empty());
    const std::vector<FaultLayer::Piece> released = faults.due(3000);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0].bytes[0], 1);
    EXPECT_EQ(released[1].bytes[0], 2);
    // The flag follows the second argument of pass, which is false for a stream.
    EXPECT_FALSE(released[0].datagram);
}

// Many small pieces each way on one connection, every outgoing one delayed and some incoming ones
// spiked, with the held pieces collected at uneven times (sometimes exactly as a hold ends, before
// the next piece arrives): each direction arrives in the order it was sent.
TEST(FaultLayer, StreamPiecesOfEachDirectionArriveInTheOrderSentUnderDelay)
{
    constexpr int PIECES = 400;
    FaultOptions options;
    options.seed = 5;
    options.delayMs = 3;
    FaultRule spike;
    spike.direction = Direction::IN;
    spike.spikePercent = 20;
    spike.spikeMs = 4;
    options.rules = { spike };
    FaultLayer faults(options);
    // Index 0 collects the incoming numbers and index 1 the outgoing ones.
    std::vector<int> arrived[2];
    auto collect = [&](const std::vector<FaultLayer::Piece>& pieces) {
        for (const FaultLayer::Piece& p : pieces)
            arrived[p.direction == Direction::IN ? 0 : 1].push_back(p.bytes[0] | (p.bytes[1] << 8));
    };
    // The number is split over two bytes because 400 pieces do not fit in one. Piece 300 is stored
    // as 44 and 1, and collect puts it together again as 44 + 256.
    auto tagged = [](Direction direction, int number) {
        FaultLayer::Piece p = piece(0, 1, direction);
        p.bytes[0] = static_cast<std::uint8_t>(number & 0xFF);
        p.bytes[1] = static_cast<std::uint8_t>(number >> 8);
        return p;
    };
    int now = 0;
    for (int i = 0; i < PIECES; ++i) {
        collect(faults.pass(tagged(Direction::IN, i), false, now));
        collect(faults.pass(tagged(Direction::OUT, i), false, now));
        // The clock moves on by 1, 2 and 3 ms in turn, so a hold of 3 or 4 ms can end before, at
        // or after the moment the next piece is sent.
        now += 1 + i % 3;
        // Every fourth collection is left out, so pieces whose time is up can still be lying in
        // the layer when the next one is passed in.
        if (i % 4 != 1)
            collect(faults.due(now));
    }
    // Far enough ahead to release all that is still held. Comparing the full lists then also
    // catches a piece that was lost or delivered twice.
    collect(faults.due(now + 10000));
    std::vector<int> sent(PIECES);
    for (int i = 0; i < PIECES; ++i)
        sent[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(arrived[0], sent) << "incoming";
    EXPECT_EQ(arrived[1], sent) << "outgoing";
}

TEST(FaultLayer, AStreamPieceHeldInOneDirectionHoldsNothingInTheOther)
{
    FaultOptions options;
    options.delayMs = 3;
    FaultLayer faults(options);
    EXPECT_TRUE(faults.pass(piece(0, 1, Direction::OUT, 1), false, 0).empty());
    // The general delay applies to outgoing pieces only, so the incoming one goes straight through
    // although the same connection holds one the other way.
    EXPECT_EQ(faults.pass(piece(0, 1, Direction::IN, 2), false, 1).size(), 1u);
    EXPECT_EQ(faults.due(3).size(), 1u);
}

TEST(FaultLayer, TruncationShortensAndCorruptionChangesOneByte)
{
    FaultOptions options;
    FaultRule truncate;
    truncate.truncatePercent = 100;
    truncate.direction = Direction::IN;
    FaultRule corrupt;
    corrupt.corruptPercent = 100;
    corrupt.direction = Direction::OUT;
    options.rules = { truncate, corrupt };
    FaultLayer faults(options);
    // Where a piece is cut and which byte is changed vary by chance, so the limits are tried 50
    // times.
    for (int i = 0; i < 50; ++i) {
        const auto in = faults.pass(piece(0, 1, Direction::IN), false, 0);
        ASSERT_EQ(in.size(), 1u);
        // Between 1 and 19 of the 20 bytes remain: a cut always removes something but never leaves
        // an empty piece.
        EXPECT_GE(in[0].bytes.size(), 1u);
        EXPECT_LT(in[0].bytes.size(), 20u);
        // A stream piece that was cut is marked as the last of its stream.
        EXPECT_TRUE(in[0].endsStream);
        const auto out = faults.pass(piece(0, 1, Direction::OUT), true, 0);
        ASSERT_EQ(out.size(), 1u);
        ASSERT_EQ(out[0].bytes.size(), 20u);
        // Nineteen untouched tags out of 20 mean that exactly one byte changed, and that it was
        // not replaced by its own old value.
        EXPECT_EQ(std::count(out[0].bytes.begin(), out[0].bytes.end(), std::uint8_t { 1 }), 19);
    }
}

TEST(FaultLayer, SilenceStopsOutgoingPiecesOfAnEndpointOrAConnection)
{
    FaultLayer faults(FaultOptions {});
    faults.setSilent(2, true);
    EXPECT_TRUE(faults.pass(piece(2, 1, Direction::OUT), true, 0).empty());
    EXPECT_EQ(faults.pass(piece(2, 1, Direction::IN), true, 0).size(), 1u);
    faults.setSilent(2, false);
    EXPECT_EQ(faults.pass(piece(2, 1, Direction::OUT), true, 0).size(), 1u);
    // A connection is silenced by its number alone, with no endpoint given. Forgetting it lifts
    // the silence, so the same number can be used again afresh.
    faults.silenceConnection(4);
    EXPECT_TRUE(faults.pass(piece(0, 4, Direction::OUT), false, 0).empty());
    faults.forget(4);
    EXPECT_EQ(faults.pass(piece(0, 4, Direction::OUT), false, 0).size(), 1u);
}

TEST(FaultLayer, ScriptedStepsAreTakenByTheirPhaseAndCountedDown)
{
    FaultOptions options;
    ScriptStep step;
    step.at = Phase::KEY_EXCHANGE;
    step.action = StepAction::DISCONNECT;
    step.reason = 3;
    // The count belongs to the step and not to a connection: connections 1 and 2 use it up between
    // them, and connection 3 finds nothing left.
    step.times = 2;
    options.script = { step };
    FaultLayer faults(options);
    EXPECT_FALSE(faults.onConnect(0, 1).has_value());
    EXPECT_FALSE(faults.onMessage(0, 1, OPERATION.data(), OPERATION.size()).has_value());
    for (int connection : { 1, 2 }) {
        const auto taken = faults.onMessage(0, connection, KEY_EXCHANGE.data(), KEY_EXCHANGE.size());
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->reason, 3);
    }
    EXPECT_FALSE(faults.onMessage(0, 3, KEY_EXCHANGE.data(), KEY_EXCHANGE.size()).has_value());
    // One operation and three key exchanges make four. The call to onConnect is not counted and
    // writes no log line, so the operation stands first in the log.
    EXPECT_EQ(faults.decodedCount(), 4);
    EXPECT_EQ(faults.decodedLog().front(), "endpoint 0 connection 1: operation 7 with 0 parameters");
}

TEST(FaultLayer, DecodedLogKeepsTheLatestMessagesInOrder)
{
    FaultLayer faults(FaultOptions {});
    const Bytes foreign = { 0x01, 0x02, 0x03 };
    // Ten messages more than the log holds, so the lines of connections 0 to 9 fall out while
    // decodedCount still counts them.
    const int total = static_cast<int>(FaultLayer::MAX_LOG_LINES) + 10;
    for (int connection = 0; connection < total; ++connection)
        faults.onMessage(connection % 3, connection, connection % 2 ? OPERATION.data() : foreign.data(),
            connection % 2 ? OPERATION.size() : foreign.size());
    const std::vector<std::string> log = faults.decodedLog();
    EXPECT_EQ(faults.decodedCount(), total);
    ASSERT_EQ(log.size(), FaultLayer::MAX_LOG_LINES);
    // Connection 10 is even and so sent the foreign bytes, and 10 % 3 gives endpoint 1.
    EXPECT_EQ(log.front(), "endpoint 1 connection 10: foreign message of 3 bytes");
    EXPECT_EQ(log[1], "endpoint 2 connection 11: operation 7 with 0 parameters");
    // The last connection is total - 1, which is odd, and so an operation, only while
    // MAX_LOG_LINES is even.
    EXPECT_EQ(log.back(),
        "endpoint " + std::to_string((total - 1) % 3) + " connection " + std::to_string(total - 1)
            + ": operation 7 with 0 parameters");
}

TEST(FaultLayer, MessagesBelongToTheirPhases)
{
    // The second byte is that of an operation with its high bit set, and it still counts as one. A
    // response, with 3 in that place, belongs to no phase.
    const Bytes encrypted = { 0xF3, 0x82, 0x11 };
    const Bytes response = { 0xF3, 0x03, 0x07 };
    EXPECT_EQ(FaultLayer::phaseOf(INIT.data(), INIT.size()), Phase::INIT);
    EXPECT_EQ(FaultLayer::phaseOf(KEY_EXCHANGE.data(), KEY_EXCHANGE.size()), Phase::KEY_EXCHANGE);
    EXPECT_EQ(FaultLayer::phaseOf(OPERATION.data(), OPERATION.size()), Phase::OPERATION);
    EXPECT_EQ(FaultLayer::phaseOf(encrypted.data(), encrypted.size()), Phase::OPERATION);
    EXPECT_FALSE(FaultLayer::phaseOf(response.data(), response.size()).has_value());
    // A single byte ends before the one that tells the kind, so no phase can be given.
    EXPECT_FALSE(FaultLayer::phaseOf(INIT.data(), 1).has_value());
}

} // namespace
