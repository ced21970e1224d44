// The realtime peer against the loopback service whose fault layer sends hostile inputs, ends
// connections at each phase, goes silent or closes its port; one thread, a stepped clock.
#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/peer/RealtimePeer.h"
#include "libraries/ios/realtime/peer/StatusCode.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"
#include "tools/realtime_service/HostileInput.h"
#include "tools/realtime_service/LoopbackService.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <map>

using namespace Nexus::Realtime;
using namespace Nexus::Common;
using namespace PeerTest;
using LoopbackRealtime::Hostile;
using LoopbackRealtime::Phase;
using LoopbackRealtime::ScriptStep;
using LoopbackRealtime::StepAction;

namespace {

// The tests tell answers apart by operation code, so the two codes must differ. ServiceControlTest
// also spells this value out in a log line it looks for ("operation 7 with 1 parameters"), so the
// two change together.
constexpr nByte FIRST_OPERATION = 7;
// Keeps the service's time apart from the peer's own, so a server time equal to serviceClock()
// cannot come from the peer reading its local clock.
constexpr int SERVICE_CLOCK_AHEAD_MS = 5000;

// Stepped milliseconds since `then` (the clock wraps).
int since(int then)
{
    // The subtraction is done unsigned because a signed one would overflow at the wrap. With
    // `then` at 2147483647 and the clock one step on at -2147483648, the unsigned difference is 1.
    return static_cast<int>(static_cast<std::uint32_t>(SteppedClock::read()) - static_cast<std::uint32_t>(then));
}

// A plain function without state, so that its address fits ServiceOptions::clock just as
// SteppedClock::read does. The sum is unsigned for the same reason as in since().
int serviceClock()
{
    return static_cast<int>(static_cast<std::uint32_t>(SteppedClock::read()) + SERVICE_CLOCK_AHEAD_MS);
}
constexpr nByte SECOND_OPERATION = 8;

// The service runs on the test's thread: each round services the peer and passes the service's
// loop once. Both read the stepped clock.
class HostileServiceFixture {
public:
    // Builds both ends but connects nothing, so a test can still change peer data such as
    // crcEnabled before connect(). The script and the rules go into the options before the service
    // is made from them.
    HostileServiceFixture(nByte protocol, std::vector<ScriptStep> script,
        std::vector<LoopbackRealtime::FaultRule> rules = {}, bool crc = false)
    {
        Internal::resetSdkId();
        // Both ends must read the stepped clock. If one followed real time, resends and time-outs
        // would no longer depend on the steps given to runUntil alone.
        options.clock = &SteppedClock::read;
        options.faults.seed = 20261227;
        options.faults.script = std::move(script);
        options.faults.rules = std::move(rules);
        options.crc = crc;
        service = std::make_unique<LoopbackRealtime::LoopbackService>(options);
        // An ASSERT cannot leave a constructor, since it returns from the function it stands in,
        // so the result is kept and the tests assert it first.
        opened = service->open();
        peer = std::make_unique<RealtimePeer>(listener, protocol);
        peer->getPeerData().clock = &SteppedClock::read;
        // Many tests wait for or expect a logged line, so the peer is set to the DEBUG level
        // before it does anything.
        peer->setDebugOutputLevel(DebugLevel::DEBUG);
    }

    // Rounds until `done` holds; each round steps the clock by `stepMs`. False when it never held.
    bool runUntil(const std::function<bool()>& done, int stepMs = 0, int rounds = 200000)
    {
        // A second bound in real time. With a step of 0 the stepped clock stands still and could
        // not end a wait that fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int round = 0; round < rounds && std::chrono::steady_clock::now() < deadline; ++round) {
            // Checked before the round, so a condition that already holds costs no traffic and no
            // clock step. Predicates may have effects of their own; one test services a second
            // peer in here.
            if (done())
                return true;
            // The peer goes first, so what it queued before the call can reach the service in the
            // same round. The clock steps only after both have run, so they see the same time
            // within a round.
            peer->service();
            service->pump();
            SteppedClock::advance(stepMs);
            std::this_thread::yield();
        }
        // The last round ran after the last check in the loop, so its effect is looked at once
        // more.
        return done();
    }
    // Reads the recorded statuses, so it stays true once the connection has ended. The waits
    // include it to stop early instead of using up their rounds.
    bool ended() const { return listener.hasStatus(StatusCode::DISCONNECTED); }
    // The wait stops on either outcome, so the status is asked again afterwards to tell a
    // connection from an early end. It runs with a step of 0: whatever needs time to pass cannot
    // happen during it.
    bool connect()
    {
        return peer->connect(jstring(service->nameServerAddress()), jstring("krellmarkloopback"))
            && runUntil([&] { return listener.hasStatus(StatusCode::CONNECTED) || ended(); })
            && listener.hasStatus(StatusCode::CONNECTED);
    }
    // Looks through the answers recorded so far, so a code used twice on one fixture is found at
    // once through its first answer. Tests use a fresh code or clear the list.
    bool responded(nByte code) const
    {
        for (const OperationResponse& response : listener.responses)
            if (response.getOperationCode() == code)
                return true;
        return false;
    }
    // An operation and its echo (or the end of the connection).
    bool operation(nByte code)
    {
        // Exactly one parameter, holding the code itself. The decoded log reports the number of
        // parameters, and a test compares that text.
        OperationParameters parameters;
        parameters.put(static_cast<nByte>(1), static_cast<int>(code));
        return peer->opCustom(OperationRequest(code, parameters), true)
            && runUntil([&] { return responded(code) || ended(); }) && responded(code);
    }
    // True means the exchange came to some end, be it success, failure or a lost connection. It is
    // false only if the request was not accepted or nothing happened within the rounds, so callers
    // must check which status came.
    bool exchangeKeys()
    {
        return peer->establishEncryption() && runUntil([&] {
            return listener.hasStatus(StatusCode::ENCRYPTION_ESTABLISHED)
                || listener.hasStatus(StatusCode::ENCRYPTION_FAILED) || ended();
        });
    }

    // Kept after construction because a test changes the options and builds a second service from
    // them, and others print the seed.
    LoopbackRealtime::ServiceOptions options;
    std::unique_ptr<LoopbackRealtime::LoopbackService> service;
    bool opened = false;
    // Declared before the peer so that it is destroyed after it: the peer reports to this object
    // for as long as it lives.
    RecordingPeerListener listener;
    std::unique_ptr<RealtimePeer> peer;
};

// A script step for one hostile input at one phase. Other actions use other fields of ScriptStep,
// such as `reason` for a disconnect, and are filled in by their own tests.
ScriptStep hostileAt(Phase phase, Hostile hostile)
{
    ScriptStep step;
    step.at = phase;
    step.action = StepAction::HOSTILE;
    step.hostile = hostile;
    return step;
}

// One row of the answer table: the input, the transports it is run over and a part of the line the
// peer must log when it drops it.
struct HostileCase {
    const char* name;
    Hostile hostile;
    std::vector<nByte> protocols;
    const wchar_t* line;
};

// Any value but UDP gives "Tcp", which fits because the suites use these two only. The result
// becomes part of a test name, where googletest takes letters, digits and underscores only.
const char* protocolName(nByte protocol)
{
    return protocol == ConnectionProtocol::UDP ? "Udp" : "Tcp";
}

std::string caseName(const HostileCase& c, nByte protocol)
{
    return std::string(c.name) + protocolName(protocol);
}

// Indexed by the numeric value of Phase, so the order here must be that of the enumerators.
const char* const PHASE_NAMES[] = { "Connect", "Init", "KeyExchange", "Operation" };

std::string publicValueName(const ::testing::TestParamInfo<std::tuple<Hostile, nByte>>& info)
{
    static const char* const names[] = { "Zero", "One", "PMinusOne", "P", "NinetySevenBytes", "Empty" };
    // The names are found by distance from PUBLIC_ZERO: that value gives 0 and "Zero", and over
    // UDP the name "ZeroUdp". The six enumerators must stay adjacent and in the order of the
    // names, or the index points at a wrong name or past the array.
    const int index = static_cast<int>(std::get<0>(info.param)) - static_cast<int>(Hostile::PUBLIC_ZERO);
    return std::string(names[index]) + protocolName(std::get<1>(info.param));
}

std::string frameName(const ::testing::TestParamInfo<Hostile>& info)
{
    static const char* const names[] = { "HugeLength", "LengthBelowHeader", "ForeignFirstByte" };
    // Same scheme as publicValueName, counted from FRAME_LENGTH_HUGE. The suite is TCP only, so
    // the name carries no transport.
    return names[static_cast<int>(info.param) - static_cast<int>(Hostile::FRAME_LENGTH_HUGE)];
}

std::string fragmentName(const ::testing::TestParamInfo<Hostile>& info)
{
    static const char* const names[] = { "HugeTotal", "HugeCount", "HugeOffset" };
    // Counted from FRAGMENT_TOTAL_HUGE, so the three fragment values must stay adjacent in this
    // order.
    return names[static_cast<int>(info.param) - static_cast<int>(Hostile::FRAGMENT_TOTAL_HUGE)];
}

// Joins phase, reason and transport, as in "InitReason3Tcp". All three are needed, since
// googletest demands unique names within a suite.
std::string disconnectName(const ::testing::TestParamInfo<std::tuple<Phase, int, nByte>>& info)
{
    return std::string(PHASE_NAMES[static_cast<int>(std::get<0>(info.param))]) + "Reason"
        + std::to_string(std::get<1>(info.param)) + protocolName(std::get<2>(info.param));
}

std::string silenceName(const ::testing::TestParamInfo<std::tuple<Phase, nByte>>& info)
{
    return std::string(PHASE_NAMES[static_cast<int>(std::get<0>(info.param))]) + protocolName(std::get<1>(info.param));
}

// Hostile answers to an operation: the message is dropped with a logged line, nothing reaches the
// listener, and the next operation is answered.
class HostileAnswerTest : public ::testing::TestWithParam<std::tuple<HostileCase, nByte>> { };

TEST_P(HostileAnswerTest, IsDroppedWithALoggedLineAndTheConnectionGoesOn)
{
    const auto& [hostileCase, protocol] = GetParam();
    // The script has the service send the hostile input at the operation phase, so connecting goes
    // undisturbed and the first operation meets it.
    HostileServiceFixture fixture(protocol, { hostileAt(Phase::OPERATION, hostileCase.hostile) });
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    OperationParameters parameters;
    ASSERT_TRUE(fixture.peer->opCustom(OperationRequest(FIRST_OPERATION, parameters), true));
    // The log line is the only sign that a dropped message arrived, so the test waits for it
    // before sending more. The message below narrows the wide text character by character, which
    // is enough for the ASCII lines of the table.
    EXPECT_TRUE(fixture.runUntil([&] { return fixture.listener.logged(hostileCase.line); }))
        << "no line with: " << std::string(hostileCase.line, hostileCase.line + std::wcslen(hostileCase.line));
    // Shows that the connection still carries traffic after the drop: the second operation must go
    // out and its own answer must come back.
    ASSERT_TRUE(fixture.operation(SECOND_OPERATION));
    // A hostile message takes the place of the first answer; a hostile command comes besides it
    // (its payload, an event, never arrives).
    const bool replaced
        = LoopbackRealtime::HostileInput::kindOf(hostileCase.hostile) == LoopbackRealtime::HostileInput::Kind::MESSAGE;
    EXPECT_EQ(fixture.responded(FIRST_OPERATION), !replaced);
    // With a hostile message only the second operation was answered, which makes 1. With a hostile
    // command the first answer came as well, which makes 2. More would mean that the hostile input
    // itself was dispatched.
    EXPECT_EQ(fixture.listener.responses.size(), replaced ? 1u : 2u);
    EXPECT_TRUE(fixture.listener.events.empty());
    EXPECT_FALSE(fixture.ended());
    EXPECT_EQ(fixture.peer->getPeerState(), Internal::PeerState::CONNECTED);
}

// These two lists must stand above HOSTILE_ANSWERS: its rows copy them while the file's objects
// are initialised, which happens in order of definition.
const std::vector<nByte> BOTH = { ConnectionProtocol::UDP, ConnectionProtocol::TCP };
const std::vector<nByte> UDP_ONLY = { ConnectionProtocol::UDP };

// The first six rows break the reading of a message body, which both transports share, so they
// expect the same line. The last four run over UDP only and each expect a line of their own, which
// shows that the intended check refused them.
const HostileCase HOSTILE_ANSWERS[] = {
    { "ParameterCount7FFF", Hostile::PARAMETER_COUNT_7FFF, BOTH, L"could not be read; dropped" },
    { "NegativeParameterCount", Hostile::PARAMETER_COUNT_NEGATIVE, BOTH, L"could not be read; dropped" },
    { "NegativeArrayCount", Hostile::ARRAY_COUNT_NEGATIVE, BOTH, L"could not be read; dropped" },
    { "StringLength7FFF", Hostile::STRING_LENGTH_7FFF, BOTH, L"could not be read; dropped" },
    { "ByteArray7FFFFFFF", Hostile::BYTE_ARRAY_7FFFFFFF, BOTH, L"could not be read; dropped" },
    { "DeepNesting", Hostile::DEEP_NESTING, BOTH, L"could not be read; dropped" },
    { "ReliableNumberPlus2To31", Hostile::RELIABLE_NUMBER_PLUS_2_31, UDP_ONLY, L"old pCommand. not saved" },
    { "UnreliableNumberPlus2To31", Hostile::UNRELIABLE_NUMBER_PLUS_2_31, UDP_ONLY,
        L"incoming unreliable-seq# < dispatched-unrel-seq#. not saved." },
    { "Channel200", Hostile::CHANNEL_200, UDP_ONLY, L"received command for non-existing channel!" },
    { "SecondVerify", Hostile::SECOND_VERIFY, UDP_ONLY, L"second verify-connect" },
};

// Flattens the table into one case per row and transport. Six rows over both transports and four
// over UDP make 16 cases.
std::vector<std::tuple<HostileCase, nByte>> answerCases()
{
    std::vector<std::tuple<HostileCase, nByte>> cases;
    for (const HostileCase& c : HOSTILE_ANSWERS)
        for (nByte protocol : c.protocols)
            cases.emplace_back(c, protocol);
    return cases;
}

// Row name plus transport, as in "DeepNestingTcp". A new row needs a name that no other row has.
std::string answerName(const ::testing::TestParamInfo<std::tuple<HostileCase, nByte>>& info)
{
    return caseName(std::get<0>(info.param), std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileAnswerTest, ::testing::ValuesIn(answerCases()), answerName);

// Unusable public values in the key-exchange answer: 1049, no key, and plain operations go on.
class HostilePublicValueTest : public ::testing::TestWithParam<std::tuple<Hostile, nByte>> { };

TEST_P(HostilePublicValueTest, GivesEncryptionFailedAndTheConnectionGoesOn)
{
    const auto& [hostile, protocol] = GetParam();
    HostileServiceFixture fixture(protocol, { hostileAt(Phase::KEY_EXCHANGE, hostile) });
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    // exchangeKeys() also returns true when the exchange fails, so this only shows that it came to
    // an end. The statuses below tell which end.
    ASSERT_TRUE(fixture.exchangeKeys());
    EXPECT_TRUE(fixture.listener.hasStatus(StatusCode::ENCRYPTION_FAILED));
    EXPECT_FALSE(fixture.listener.hasStatus(StatusCode::ENCRYPTION_ESTABLISHED));
    EXPECT_TRUE(fixture.listener.logged(L"establishing encryption keys failed"));
    // The flag must stay off after the failure. The operation that follows is sent without asking
    // for encryption and shows that the connection is still usable.
    EXPECT_FALSE(fixture.peer->getPeerData().isEncryptionAvailable);
    EXPECT_TRUE(fixture.operation(SECOND_OPERATION));
    EXPECT_FALSE(fixture.ended());
}

// Each of the six values runs over both transports, 12 cases in all. A value added here also needs
// its name in publicValueName.
INSTANTIATE_TEST_SUITE_P(Values, HostilePublicValueTest,
    ::testing::Combine(::testing::Values(Hostile::PUBLIC_ZERO, Hostile::PUBLIC_ONE, Hostile::PUBLIC_P_MINUS_ONE,
                           Hostile::PUBLIC_P, Hostile::PUBLIC_97_BYTES, Hostile::PUBLIC_EMPTY),
        ::testing::Values(ConnectionProtocol::UDP, ConnectionProtocol::TCP)),
    publicValueName);

// Frame headers no reader can follow end a TCP connection with 1039 and 1025.
class HostileFrameTest : public ::testing::TestWithParam<Hostile> { };

TEST_P(HostileFrameTest, EndsTheConnection)
{
    HostileServiceFixture fixture(ConnectionProtocol::TCP, { hostileAt(Phase::OPERATION, GetParam()) });
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    ASSERT_TRUE(fixture.peer->opCustom(OperationRequest(FIRST_OPERATION), true));
    // The wait leaves the clock where it is, so the end cannot come from a time-out. It has to
    // come from the frame itself.
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.ended(); }));
    EXPECT_TRUE(fixture.listener.hasStatus(StatusCode::RECEIVE_FAILED));
    EXPECT_TRUE(fixture.listener.logged(L"receive failed"));
    // The broken frame takes the connection down before any answer to the first operation is
    // dispatched.
    EXPECT_TRUE(fixture.listener.responses.empty());
    EXPECT_EQ(fixture.peer->getPeerState(), Internal::PeerState::DISCONNECTED);
}

INSTANTIATE_TEST_SUITE_P(Frames, HostileFrameTest,
    ::testing::Values(
        Hostile::FRAME_LENGTH_HUGE, Hostile::FRAME_LENGTH_BELOW_HEADER, Hostile::FRAME_FOREIGN_FIRST_BYTE),
    frameName);

// A fragment the peer refuses was acknowledged all the same would leave a gap in its channel that
// nothing fills: the peer ends the connection with 1039, tells the service, and reports 1025.
class HostileFragmentTest : public ::testing::TestWithParam<Hostile> { };

TEST_P(HostileFragmentTest, EndsTheConnection)
{
    HostileServiceFixture fixture(ConnectionProtocol::UDP, { hostileAt(Phase::OPERATION, GetParam()) });
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    ASSERT_TRUE(fixture.peer->opCustom(OperationRequest(FIRST_OPERATION), true));
    // As with the frames, the clock stands still here, so the peer must act on the fragment itself
    // and not on a time-out.
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.ended(); }));
    EXPECT_TRUE(fixture.listener.logged(L"Received fragment has bad size"));
    EXPECT_TRUE(fixture.listener.logged(L"refused fragment; disconnecting"));
    EXPECT_TRUE(fixture.listener.hasStatus(StatusCode::RECEIVE_FAILED));
    // Nothing of the refused fragment may reach the listener, not even in part.
    EXPECT_TRUE(fixture.listener.events.empty());
    EXPECT_EQ(fixture.peer->getPeerState(), Internal::PeerState::DISCONNECTED);
    // The service heard the disconnect and forgot the connection.
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.service->udpConnectionCount() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Fragments, HostileFragmentTest,
    ::testing::Values(Hostile::FRAGMENT_TOTAL_HUGE, Hostile::FRAGMENT_COUNT_HUGE, Hostile::FRAGMENT_OFFSET_HUGE),
    fragmentName);

// The service sends a large reliable event, then a small one, on channel 0. Within the peer's
// limit (256 KB) both arrive; above it the peer ends the connection with 1039 rather than
// waiting for ever on the numbers of the refused series. (The limit itself is probed against a
// raw socket; through the service the burst of a message near it would overflow the loopback
// socket's buffer, which is the machine's.)
TEST(HostileServiceLink, AReliableMessageOverTheFragmentLimitEndsTheConnectionOneWithinItArrives)
{
    // The two codes differ so that the order of arrival can be checked, not only the number of
    // events.
    constexpr nByte LARGE_EVENT = 0x2C;
    constexpr nByte SMALL_EVENT = 0x2D;
    constexpr nByte PAYLOAD_KEY = 5;
    // One size on each side of the limit: 40 * 1024 is 40960 and 300 * 1024 is 307200, against
    // 262144 bytes for 256 KB.
    const struct {
        int bytes;
        bool arrives;
    } cases[] = { { 40 * 1024, true }, { 300 * 1024, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE("a message of " + std::to_string(c.bytes) + " bytes");
        // Each case gets a fixture of its own, because the refused message ends its connection and
        // the statuses and events are only ever added to.
        HostileServiceFixture fixture(ConnectionProtocol::UDP, {});
        ASSERT_TRUE(fixture.opened);
        ASSERT_TRUE(fixture.connect());
        ASSERT_TRUE(fixture.operation(FIRST_OPERATION));
        LoopbackRealtime::Bytes large = { 0xF3, 0x04 };
        const LoopbackRealtime::Bytes body = LoopbackRealtime::eventBody(
            LARGE_EVENT, { { PAYLOAD_KEY, LoopbackRealtime::byteArrayValue(LoopbackRealtime::Bytes(c.bytes, 0xAB)) } });
        large.insert(large.end(), body.begin(), body.end());
        // After the two leading bytes come the event code, a two-byte count of 1, the key, the
        // type 'i' and a four-byte integer with the highest byte first, here 77. The large message
        // has the same two bytes in front of a body made by eventBody().
        const LoopbackRealtime::Bytes small = { 0xF3, 0x04, SMALL_EVENT, 0x00, 0x01, PAYLOAD_KEY, 'i', 0, 0, 0, 77 };
        fixture.service->control().inject(1, large);
        fixture.service->control().inject(1, small);
        // The clock steps so that fragments the loopback socket's buffer could not hold are resent.
        ASSERT_TRUE(fixture.runUntil([&] { return fixture.listener.events.size() == 2 || fixture.ended(); }, 10));
        if (c.arrives) {
            ASSERT_EQ(fixture.listener.events.size(), 2u);
            // The large event was injected first and must be dispatched first, although the small
            // one fits in far less traffic and could be complete earlier.
            EXPECT_EQ(fixture.listener.events[0].getCode(), LARGE_EVENT);
            EXPECT_EQ(fixture.listener.events[1].getCode(), SMALL_EVENT);
            EXPECT_FALSE(fixture.ended());
            EXPECT_TRUE(fixture.operation(SECOND_OPERATION));
        } else {
            // This covers the small event too. It follows the refused series on the same channel
            // and must not overtake it.
            EXPECT_TRUE(fixture.listener.events.empty());
            EXPECT_TRUE(fixture.listener.hasStatus(StatusCode::RECEIVE_FAILED));
            EXPECT_TRUE(fixture.listener.logged(L"refused fragment; disconnecting"));
            EXPECT_EQ(fixture.peer->getPeerState(), Internal::PeerState::DISCONNECTED);
        }
    }
}

// Drives a connection through every phase while it lasts: connect, key exchange, an operation.
void driveThroughThePhases(HostileServiceFixture& fixture, int stepMs)
{
    // A failed ASSERT leaves this function only, not the test that called it. The callers
    // therefore check the outcome themselves.
    ASSERT_TRUE(fixture.peer->connect(jstring(fixture.service->nameServerAddress()), jstring("krellmarkloopback")));
    // The results of these waits are ignored on purpose: the connection may end in any phase, and
    // the checks of ended() decide whether the next phase is tried.
    fixture.runUntil([&] { return fixture.listener.hasStatus(StatusCode::CONNECTED) || fixture.ended(); }, stepMs);
    if (!fixture.ended()) {
        fixture.peer->establishEncryption();
        fixture.runUntil(
            [&] { return fixture.listener.hasStatus(StatusCode::ENCRYPTION_ESTABLISHED) || fixture.ended(); }, stepMs);
    }
    if (!fixture.ended()) {
        fixture.peer->opCustom(OperationRequest(FIRST_OPERATION), true);
        fixture.runUntil([&] { return fixture.responded(FIRST_OPERATION) || fixture.ended(); }, stepMs);
    }
}

// The tests compare phases by this number, so the enumerators must stand in the order in which a
// connection goes through them.
int phaseIndex(Phase phase)
{
    return static_cast<int>(phase);
}

// Each disconnect reason at each phase: the reason's status, then 1025; nothing of a later phase.
class DisconnectAtPhaseTest : public ::testing::TestWithParam<std::tuple<Phase, int, nByte>> { };

TEST_P(DisconnectAtPhaseTest, EndsTheConnectionWithTheReasonsStatus)
{
    const auto& [phase, reason, protocol] = GetParam();
    ScriptStep step;
    step.at = phase;
    step.action = StepAction::DISCONNECT;
    step.reason = static_cast<std::uint8_t>(reason);
    HostileServiceFixture fixture(protocol, { step });
    ASSERT_TRUE(fixture.opened);
    // With a step of 0 no time-out can take part, so the end has to come from the scripted
    // disconnect.
    driveThroughThePhases(fixture, 0);
    ASSERT_TRUE(fixture.ended());
    EXPECT_EQ(fixture.listener.statuses.back(), StatusCode::DISCONNECTED);
    // The UDP peer reports a status that depends on the reason: 1 and 3 have their own, and 0
    // gives the general one. The TCP peer is expected to report a failed receive whatever the
    // reason.
    if (protocol == ConnectionProtocol::UDP) {
        const int expected = reason == 1 ? StatusCode::SERVER_DISCONNECTED_CODE_1
            : reason == 3                ? StatusCode::SERVER_DISCONNECTED_CODE_3
                                         : StatusCode::SERVER_DISCONNECTED;
        EXPECT_TRUE(fixture.listener.hasStatus(expected));
    } else
        EXPECT_TRUE(fixture.listener.hasStatus(StatusCode::RECEIVE_FAILED));
    // A phase counts as reached if the disconnect came after it. At KEY_EXCHANGE the peer must
    // have connected but have no key; at OPERATION it must have both; at CONNECT and INIT neither.
    EXPECT_EQ(fixture.listener.hasStatus(StatusCode::CONNECTED), phaseIndex(phase) > phaseIndex(Phase::INIT));
    EXPECT_EQ(fixture.listener.hasStatus(StatusCode::ENCRYPTION_ESTABLISHED),
        phaseIndex(phase) > phaseIndex(Phase::KEY_EXCHANGE));
    EXPECT_FALSE(fixture.responded(FIRST_OPERATION));
}

// Four phases, three reasons and two transports make 24 cases.
INSTANTIATE_TEST_SUITE_P(Phases, DisconnectAtPhaseTest,
    ::testing::Combine(::testing::Values(Phase::CONNECT, Phase::INIT, Phase::KEY_EXCHANGE, Phase::OPERATION),
        ::testing::Values(0, 1, 3), ::testing::Values(ConnectionProtocol::UDP, ConnectionProtocol::TCP)),
    disconnectName);

// A service silent from a phase on: the peer gives up after its disconnect timeout (1040).
class SilenceAtPhaseTest : public ::testing::TestWithParam<std::tuple<Phase, nByte>> { };

TEST_P(SilenceAtPhaseTest, EndsTheConnectionByTimeOut)
{
    const auto& [phase, protocol] = GetParam();
    ScriptStep step;
    step.at = phase;
    step.action = StepAction::SILENCE;
    HostileServiceFixture fixture(protocol, { step });
    ASSERT_TRUE(fixture.opened);
    // The clock has to move here, since a silent service is noticed only by time passing. With a
    // step of 0 the disconnect timeout would not be reached.
    constexpr int STEP_MS = 50;
    driveThroughThePhases(fixture, STEP_MS);
    const int startedAt = SteppedClock::read();
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.ended(); }, STEP_MS));
    EXPECT_TRUE(fixture.listener.hasStatus(StatusCode::TIMEOUT_DISCONNECTED));
    EXPECT_LE(since(startedAt), 12000);
    // Silence at CONNECT or INIT must keep the peer from connecting, while later silence must come
    // after CONNECTED.
    EXPECT_EQ(fixture.listener.hasStatus(StatusCode::CONNECTED), phaseIndex(phase) > phaseIndex(Phase::INIT));
}

INSTANTIATE_TEST_SUITE_P(Phases, SilenceAtPhaseTest,
    ::testing::Combine(::testing::Values(Phase::CONNECT, Phase::INIT, Phase::KEY_EXCHANGE, Phase::OPERATION),
        ::testing::Values(ConnectionProtocol::UDP, ConnectionProtocol::TCP)),
    silenceName);

// Leaves the fault rates at their defaults, and the caller sets those it needs. The tests start
// their rules at the operation phase because connect() asserts success and runs on a standing
// clock, where delayed packages would not come due.
LoopbackRealtime::FaultRule rule(LoopbackRealtime::Direction direction, Phase from)
{
    LoopbackRealtime::FaultRule result;
    result.direction = direction;
    result.from = from;
    return result;
}

// Operations sent in a row are all answered, once each and in order.
void expectEchoesInOrder(HostileServiceFixture& fixture, int count, int stepMs)
{
    for (int i = 0; i < count; ++i) {
        OperationParameters parameters;
        parameters.put(static_cast<nByte>(1), i);
        ASSERT_TRUE(fixture.peer->opCustom(OperationRequest(FIRST_OPERATION, parameters), true));
        // A few rounds between operations, so that they travel in packages of their own.
        fixture.runUntil([] { return false; }, stepMs, 3);
    }
    ASSERT_TRUE(fixture.runUntil(
        [&] { return static_cast<int>(fixture.listener.responses.size()) >= count || fixture.ended(); }, stepMs));
    // The statuses go into the failure message, where they tell an ended connection from answers
    // that are merely late.
    std::string statuses;
    for (int status : fixture.listener.statuses)
        statuses += std::to_string(status) + " ";
    // An ASSERT and not an EXPECT, since the loop below indexes the list up to `count`.
    ASSERT_EQ(static_cast<int>(fixture.listener.responses.size()), count) << "statuses " << statuses;
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(ValueObject<int>(fixture.listener.responses[static_cast<std::size_t>(i)].getParameterForCode(1))
                      .getDataCopy(),
            i);
    EXPECT_FALSE(fixture.ended());
}

TEST(HostileServiceLink, CorruptedAndTruncatedPackagesFailTheirCrcAndTheConnectionGoesOn)
{
    // OUT is what the service sends and IN is what it receives. Damage in both directions makes
    // each end detect and drop packages, which is why both counters are checked at the end.
    auto out = rule(LoopbackRealtime::Direction::OUT, Phase::OPERATION);
    out.corruptPercent = 10;
    out.truncatePercent = 10;
    auto in = rule(LoopbackRealtime::Direction::IN, Phase::OPERATION);
    in.corruptPercent = 10;
    // The last argument turns the CRC on at the service only. The peer has a switch of its own,
    // set below before connecting, and both ends must agree.
    HostileServiceFixture fixture(ConnectionProtocol::UDP, {}, { out, in }, true);
    SCOPED_TRACE("fault seed " + std::to_string(fixture.options.faults.seed));
    fixture.peer->getPeerData().crcEnabled = true;
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    fixture.peer->opCustom(OperationRequest(SECOND_OPERATION), true);
    fixture.runUntil([&] { return fixture.responded(SECOND_OPERATION); }, 10);
    // The answer to the first operation would shift every index in expectEchoesInOrder by one, so
    // the list is emptied before the count starts.
    fixture.listener.responses.clear();
    // Reliable operations must come through in spite of the drops. The step of 10 ms lets time
    // pass so that lost packages are sent again.
    expectEchoesInOrder(fixture, 30, 10);
    EXPECT_GT(fixture.peer->getTrafficStatsIncoming().getPackagesLostByCrc(), 0);
    EXPECT_TRUE(fixture.listener.logged(L"Ignored package due to wrong CRC"));
    EXPECT_GT(fixture.service->packagesLostByCrc(), 0);
}

TEST(HostileServiceLink, TruncatedPackagesWithoutCrcAreDroppedWhole)
{
    auto out = rule(LoopbackRealtime::Direction::OUT, Phase::OPERATION);
    out.truncatePercent = 20;
    HostileServiceFixture fixture(ConnectionProtocol::UDP, {}, { out });
    SCOPED_TRACE("fault seed " + std::to_string(fixture.options.faults.seed));
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    expectEchoesInOrder(fixture, 30, 10);
    // Either line will do, because a cut can fall inside a header or further on in the package,
    // and the random cuts decide which occurs.
    EXPECT_TRUE(fixture.listener.logged(L"package dropped") || fixture.listener.logged(L"shorter than its header"));
}

class DelaySpikeTest : public ::testing::TestWithParam<nByte> { };

TEST_P(DelaySpikeTest, AnswersHeldAboveTwoSecondsArriveOnceAndTheConnectionSurvives)
{
    auto spike = rule(LoopbackRealtime::Direction::OUT, Phase::OPERATION);
    // Every package the service sends from the operation phase on is held, so the answer has no
    // quick way through and the check of at least 2500 ms is sure to mean something.
    spike.spikePercent = 100;
    spike.spikeMs = 2500;
    HostileServiceFixture fixture(GetParam(), {}, { spike });
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    ASSERT_TRUE(fixture.peer->opCustom(OperationRequest(FIRST_OPERATION), true));
    // Read after sending, which makes no difference: the clock moves only inside runUntil.
    const int sentAt = SteppedClock::read();
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.responded(FIRST_OPERATION) || fixture.ended(); }, 10));
    EXPECT_GE(since(sentAt), 2500);
    // Resends during the spike are answered too, but dispatched once.
    fixture.runUntil([] { return false; }, 10, 400);
    EXPECT_EQ(fixture.listener.responses.size(), 1u);
    EXPECT_FALSE(fixture.ended());
}

INSTANTIATE_TEST_SUITE_P(Transports, DelaySpikeTest,
    ::testing::Values(ConnectionProtocol::UDP, ConnectionProtocol::TCP),
    [](const auto& info) { return std::string(protocolName(info.param)); });

class ClosedPortTest : public ::testing::TestWithParam<nByte> { };

TEST_P(ClosedPortTest, AConnectToAClosedEndpointFails)
{
    HostileServiceFixture fixture(GetParam(), {});
    ASSERT_TRUE(fixture.opened);
    fixture.service->control().closeEndpoint(0);
    // Gives the service one pass of its loop after the close, before the peer makes its first
    // attempt.
    fixture.service->pump();
    ASSERT_TRUE(fixture.peer->connect(jstring(fixture.service->nameServerAddress()), jstring("krellmarkloopback")));
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.ended(); }, 10));
    EXPECT_FALSE(fixture.listener.hasStatus(StatusCode::CONNECTED));
    // UDP has no connection at the socket level, so a closed port shows only when the peer
    // receives. With TCP the connect itself is refused.
    EXPECT_TRUE(fixture.listener.hasStatus(
        GetParam() == ConnectionProtocol::UDP ? StatusCode::RECEIVE_FAILED : StatusCode::CONNECT_FAILED));
}

TEST_P(ClosedPortTest, AnEndpointClosedUnderAConnectionEndsIt)
{
    HostileServiceFixture fixture(GetParam(), {});
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    fixture.service->control().closeEndpoint(0);
    // Gives the peer something to send, since a UDP socket learns of a closed port only as an
    // answer to what it sent. The result is not checked, as the connection is about to go anyway.
    fixture.peer->opCustom(OperationRequest(FIRST_OPERATION), true);
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.ended(); }, 10));
    EXPECT_TRUE(fixture.listener.hasStatus(StatusCode::RECEIVE_FAILED));
}

INSTANTIATE_TEST_SUITE_P(Transports, ClosedPortTest,
    ::testing::Values(ConnectionProtocol::UDP, ConnectionProtocol::TCP),
    [](const auto& info) { return std::string(protocolName(info.param)); });

class ServiceControlTest : public ::testing::TestWithParam<nByte> { };

TEST_P(ServiceControlTest, InjectedMessagesArriveAndDecodedOnesAreLogged)
{
    HostileServiceFixture fixture(GetParam(), {});
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    ASSERT_TRUE(fixture.operation(FIRST_OPERATION));
    // Laid out like the small event above: code 0x2C and one parameter with key 5 that holds the
    // integer 77, which is what the loop below reads back.
    const LoopbackRealtime::Bytes event = { 0xF3, 0x04, 0x2C, 0x00, 0x01, 0x05, 'i', 0, 0, 0, 77 };
    // The same event is injected through two forms of the call, once with the default arguments
    // and once with both given. As the content is equal, the order of arrival does not matter.
    fixture.service->control().inject(1, event);
    fixture.service->control().inject(1, event, 1, false);
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.listener.events.size() >= 2; }));
    for (const EventData& received : fixture.listener.events) {
        EXPECT_EQ(received.getCode(), 0x2C);
        EXPECT_EQ(ValueObject<int>(received.getParameterForCode(5)).getDataCopy(), 77);
    }
    const std::vector<std::string> log = fixture.service->decodedLog();
    // The text depends on operation(), which sends one parameter with the first code. The
    // connection is number 1 because it is the first the service took.
    EXPECT_NE(std::find(log.begin(), log.end(), "endpoint 0 connection 1: operation 7 with 1 parameters"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "endpoint 0 connection 1: init"), log.end());
}

TEST_P(ServiceControlTest, DisconnectsOnePeerAndLeavesTheOther)
{
    HostileServiceFixture fixture(GetParam(), {});
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    RecordingPeerListener otherListener;
    // The second peer needs the stepped clock as well, and its listener is declared first so that
    // it outlives the peer.
    RealtimePeer other(otherListener, GetParam());
    other.getPeerData().clock = &SteppedClock::read;
    ASSERT_TRUE(other.connect(jstring(fixture.service->nameServerAddress()), jstring("krellmarkloopback")));
    // runUntil services the fixture's own peer only, so the other one is serviced inside the
    // predicate, once before each check. Without this it would neither connect nor see its
    // disconnect.
    auto both = [&](const std::function<bool()>& done) {
        return fixture.runUntil([&] {
            other.service();
            return done();
        });
    };
    ASSERT_TRUE(both([&] { return otherListener.hasStatus(StatusCode::CONNECTED); }));
    // Connection 2 is the other peer, which connected second, and 3 is the reason, which the UDP
    // peer reports as a status of its own.
    fixture.service->control().disconnect(2, 3);
    ASSERT_TRUE(both([&] { return otherListener.hasStatus(StatusCode::DISCONNECTED); }));
    if (GetParam() == ConnectionProtocol::UDP) {
        EXPECT_TRUE(otherListener.hasStatus(StatusCode::SERVER_DISCONNECTED_CODE_3));
    }
    EXPECT_TRUE(fixture.operation(SECOND_OPERATION));
    EXPECT_FALSE(fixture.ended());
}

TEST_P(ServiceControlTest, ASilencedEndpointTimesItsPeersOut)
{
    HostileServiceFixture fixture(GetParam(), {});
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    // Silences endpoint 0 under a running connection with no operation waiting, unlike the
    // scripted silence that is tied to a phase. The clock steps by 50 ms so that the timeout can
    // pass.
    fixture.service->faults().setSilent(0, true);
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.ended(); }, 50));
    EXPECT_TRUE(fixture.listener.hasStatus(StatusCode::TIMEOUT_DISCONNECTED));
}

INSTANTIATE_TEST_SUITE_P(Transports, ServiceControlTest,
    ::testing::Values(ConnectionProtocol::UDP, ConnectionProtocol::TCP),
    [](const auto& info) { return std::string(protocolName(info.param)); });

TEST(HostileServiceLink, UnreliableRequestsGetUnreliableAnswers)
{
    HostileServiceFixture fixture(ConnectionProtocol::UDP, {});
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    // Clears what the connect added to the counters, so that the count of exactly 1 below is the
    // answer alone.
    fixture.peer->resetTrafficStats();
    ASSERT_TRUE(fixture.peer->opCustom(OperationRequest(FIRST_OPERATION), false, 1));
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.responded(FIRST_OPERATION); }));
    EXPECT_EQ(fixture.peer->getTrafficStatsIncoming().getUnreliableCommandCount(), 1);
}

TEST(HostileServiceLink, AnUnsolicitedTimeResponseSetsTheServerTimeOverTcp)
{
    HostileServiceFixture fixture(ConnectionProtocol::TCP, {});
    fixture.options.tcpTimeResponse = true;
    fixture.options.clock = &serviceClock;
    // The constructor has already made a service with the earlier options, so it is replaced. The
    // assignment destroys the old one before the new one is opened, and connect() reads the
    // address from the new one.
    fixture.service = std::make_unique<LoopbackRealtime::LoopbackService>(fixture.options);
    ASSERT_TRUE(fixture.service->open());
    ASSERT_TRUE(fixture.connect());
    // The clock stands still: no second ping is sent, so only the response can set the time.
    ASSERT_TRUE(fixture.runUntil([&] { return fixture.peer->getServerTime() != 0; }));
    // Exact equality works only because the clock stands still: the response took no stepped time,
    // so the round trip is 0 and the server time is the peer's clock plus 5000.
    EXPECT_EQ(fixture.peer->getServerTime(), serviceClock());
    EXPECT_EQ(fixture.peer->getRoundTripTime(), 0);
}

// Loss, duplication and reordering both ways with reliable and unreliable operations mixed: every
// reliable answer arrives once and in order; an unreliable answer arrives at most once and never
// ahead of the reliable answers the service had sent before it.
TEST(HostileServiceLink, UnreliableAnswersOnALossyLinkComeAtMostOnceAndNeverAheadOfTheReliableStream)
{
    // Loss hits both directions, so operations and answers both go missing. Duplicates and
    // reordering are added on the way to the peer, whose handling is what the checks below look
    // at.
    auto lossy = rule(LoopbackRealtime::Direction::BOTH, Phase::OPERATION);
    lossy.lossPercent = 15;
    auto shuffled = rule(LoopbackRealtime::Direction::OUT, Phase::OPERATION);
    shuffled.duplicatePercent = 15;
    shuffled.reorderPercent = 15;
    HostileServiceFixture fixture(ConnectionProtocol::UDP, {}, { lossy, shuffled });
    SCOPED_TRACE("fault seed " + std::to_string(fixture.options.faults.seed));
    ASSERT_TRUE(fixture.opened);
    ASSERT_TRUE(fixture.connect());
    constexpr int ROUNDS = 20;
    constexpr int RELIABLE_PER_ROUND = 5;
    // Each round uses its own code, 100 to 119, so an unreliable answer is known by its code alone
    // and cannot be confused with FIRST_OPERATION.
    constexpr nByte UNRELIABLE_BASE = 100;
    for (int round = 0; round < ROUNDS; ++round) {
        for (int i = 0; i < RELIABLE_PER_ROUND; ++i) {
            OperationParameters parameters;
            // Numbers the reliable operations from 0 to 99 without a gap: round 2 with i at 3
            // gives 13.
            parameters.put(static_cast<nByte>(1), round * RELIABLE_PER_ROUND + i);
            ASSERT_TRUE(fixture.peer->opCustom(OperationRequest(FIRST_OPERATION, parameters), true));
        }
        ASSERT_TRUE(fixture.peer->opCustom(OperationRequest(static_cast<nByte>(UNRELIABLE_BASE + round)), false));
        fixture.runUntil([] { return false; }, 10, 3);
    }
    auto reliableAnswers = [&] {
        return std::count_if(fixture.listener.responses.begin(), fixture.listener.responses.end(),
            [](const OperationResponse& r) { return r.getOperationCode() == FIRST_OPERATION; });
    };
    ASSERT_TRUE(
        fixture.runUntil([&] { return reliableAnswers() == ROUNDS * RELIABLE_PER_ROUND || fixture.ended(); }, 10));
    // Another 3000 ms after the last reliable answer, so that late duplicates and unreliable
    // answers still arrive and are judged too.
    fixture.runUntil([] { return false; }, 10, 300);
    // The reliable operations the service had decoded before each unreliable one.
    std::map<int, int> reliableBefore;
    int decodedReliable = 0;
    for (const std::string& line : fixture.service->decodedLog()) {
        const std::size_t at = line.find("operation ");
        if (at == std::string::npos)
            continue;
        // "operation " is 10 characters long, so the number starts at that offset, and atoi stops
        // at the space after it: "operation 7 with 1 parameters" gives 7. Lines without the word,
        // such as "init", are skipped above.
        const int code = std::atoi(line.c_str() + at + 10);
        if (code == FIRST_OPERATION)
            ++decodedReliable;
        else if (code >= UNRELIABLE_BASE)
            reliableBefore[code] = decodedReliable;
    }
    // Serves two ends: it is the value the next reliable answer must carry and the number of
    // reliable answers dispatched so far. The two agree because the values start at 0 and rise by
    // one.
    int next = 0;
    std::map<int, int> unreliableSeen;
    for (const OperationResponse& response : fixture.listener.responses) {
        const int code = response.getOperationCode();
        if (code == FIRST_OPERATION) {
            EXPECT_EQ(ValueObject<int>(response.getParameterForCode(1)).getDataCopy(), next);
            ++next;
            continue;
        }
        // Must come before the lookup below, since operator[] would add a missing code with the
        // value 0 and the order check would pass without testing anything.
        ASSERT_TRUE(reliableBefore.count(code)) << "an answer to an operation the service never decoded";
        EXPECT_EQ(++unreliableSeen[code], 1) << "unreliable answer " << code << " came twice";
        // If the service had decoded 5 reliable operations before number 100, at least 5 reliable
        // answers must have been dispatched when the answer 100 turns up. Coming later than that
        // is allowed.
        EXPECT_GE(next, reliableBefore[code]) << "unreliable answer " << code << " came ahead of the reliable stream";
    }
    EXPECT_EQ(next, ROUNDS * RELIABLE_PER_ROUND);
    // Unreliable answers may be lost, so no exact number is asked for. At least one must have
    // come, or the checks in the loop would have proved nothing about them.
    EXPECT_FALSE(unreliableSeen.empty());
    EXPECT_FALSE(fixture.ended());
}

} // namespace
