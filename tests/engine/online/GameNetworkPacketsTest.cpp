// The game network's packets, handshake, player lists and match start, on a steppable frame
// counter and the delayed-call manager's steps (no sleeps), through transport stand-ins that
// exchange their packets through a queue.
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/online/ByteBuffer.h"
#include "engine/online/IGameNetwork.h"
#include "engine/text/Text.h"
#include "tests/engine/online/PacketTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The network's hooks, installed in resetAll, read these values. A test changes them to move time
// or to pose as another device, and resetAll puts them back before the next test.
int32_t testFrame = 0;
std::string testSystemVersion = "5.1";
int32_t testModel = 10;
bool testWiFi = false;

// Compares as text, character by character: "5.1" sorts before "6.0" because '5' is below '6'.
// This holds only while the major version has one digit, since "10.0" would sort before "6.0".
bool versionAtLeast(std::string_view wanted)
{
    // Enough for the versions these tests use: "5.1", "6.0", "7.0".
    return testSystemVersion >= std::string(wanted);
}

// Hears the types of every event of one network.
struct EventLog : ReferenceObject {
    // The data event is copied into `last`, but its KEY_DATA entry is copied as a bare pointer.
    // The bytes are therefore saved separately in `payloads` while the event is being heard, so
    // that tests can compare them afterwards.
    void hear(Event* event)
    {
        types.push_back(event->type);
        if (event->isDataEvent()) {
            last = *static_cast<DataEvent*>(event);
            if (event->type == IGameNetwork::DATA_RECEIVED) {
                const auto* data = static_cast<const uint8_t*>(last.pointers[IGameNetwork::KEY_DATA]);
                payloads.emplace_back(data, data + last.ints[IGameNetwork::KEY_DATA_SIZE]);
            }
        }
    }
    void listenTo(EventDispatcher& network) { network.addAnyEventListener(Functor(this, &EventLog::hear)); }
    int count(int32_t type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
    std::vector<int32_t> types;
    DataEvent last;
    std::vector<Bytes> payloads;
};

// Holds several networks in one process, joined by one shared queue. Nothing moves by itself:
// frames advance, delayed calls fire and packets arrive only when a test asks for it.
class GameNetworkPacketsTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override
    {
        networks.clear();
        resetAll();
    }

    static void resetAll()
    {
        GlobalEvents::resetForTests();
        resetGameNetworkForTests();
        DelayObject::resetForTests();
        Text::resetForTests();
        Text::initialize(std::make_unique<Text>());
        resetFrameRateForTests();
        resetSyncedRandomForTests();
        setRunSeed(std::nullopt);
        Log::resetForTests();
        Log::setLogToFile(false);
        testFrame = 0;
        testSystemVersion = "5.1";
        testModel = 10;
        testWiFi = false;
        // With these hooks the network sees the test's own frame, system version, model and Wi-Fi
        // state instead of the host's, so the results do not depend on the machine.
        GameNetworkHooks& hooks = IGameNetwork::hooks();
        hooks.frameCounter = [] { return testFrame; };
        hooks.isOSVersionAtLeast = &versionAtLeast;
        hooks.deviceModelIndex = [] { return testModel; };
        hooks.isReachableViaWiFi = [] { return testWiFi; };
    }

    QueueNetwork& add(const std::string& id, const std::string& name)
    {
        // Each network is allocated on its own, so the returned reference stays valid when the
        // vector grows. It ends with networks.clear(), which tests looping over cases call before
        // adding the same ids again.
        networks.push_back(std::make_unique<QueueNetwork>(id, &wire));
        QueueNetwork& network = *networks.back();
        network.self().displayName = name;
        return network;
    }

    QueueNetwork* byId(const std::string& id)
    {
        for (auto& network : networks) {
            if (network->id() == id) {
                return network.get();
            }
        }
        return nullptr;
    }

    // Hands every queued packet to its addressees; `lose` may drop unreliable ones.
    void deliver(const std::function<bool(const SentPacket&)>& lose = {})
    {
        // Runs until the queue is empty, so replies that a receiver sends while handling a packet
        // are delivered in the same call. The packet is moved out and popped first because those
        // replies go onto the same queue.
        while (!wire.empty()) {
            SentPacket sent = std::move(wire.front());
            wire.pop_front();
            if (lose && !sent.reliable && lose(sent)) {
                continue;
            }
            for (auto& network : networks) {
                // An empty address list means a broadcast, which reaches everyone but its sender.
                // Otherwise only the listed ids receive the packet.
                const bool addressed = sent.to.empty()
                    ? network->id() != sent.from
                    : std::find(sent.to.begin(), sent.to.end(), network->id()) != sent.to.end();
                if (addressed) {
                    network->onDataReceived(sent.from, sent.bytes.data(), static_cast<int32_t>(sent.bytes.size()));
                }
            }
        }
    }

    // One frame on every network: the pump, the service step, the delayed calls, delivery.
    void frame(const std::function<bool(const SentPacket&)>& lose = {})
    {
        // The frame number moves first, so packets sent below carry the new one. They arrive at
        // the end of the same frame, but the events they raise are heard only when processEvents
        // runs in the next frame.
        ++testFrame;
        for (auto& network : networks) {
            network->processEvents();
        }
        for (auto& network : networks) {
            network->serviceFrame();
        }
        DelayObject::defaultManager().tick();
        deliver(lose);
    }

    // Takes the packets off the wire, so they reach no network. Tests use it to look at what was
    // sent and also to throw away traffic they do not care about.
    std::vector<SentPacket> takeSent()
    {
        std::vector<SentPacket> sent(wire.begin(), wire.end());
        wire.clear();
        return sent;
    }

    // Declared before the networks, and so destroyed after them, because each network holds a
    // pointer to it.
    std::deque<SentPacket> wire;
    std::vector<std::unique_ptr<QueueNetwork>> networks;
};

bool logHas(const std::string& text)
{
    return Log::text().find(text) != std::string::npos;
}

// --- Golden bytes ------------------------------------------------------------------------------

TEST_F(GameNetworkPacketsTest, AHelloOfAnnIsAFullUnreliablePacketOf960Bytes)
{
    QueueNetwork& ann = add("A", "Ann");
    ann.online = true;
    ann.meet("B", "Bob");
    ann.endMatch();
    testFrame = 5;
    ASSERT_TRUE(ann.handshakeStep());
    const std::vector<SentPacket> sent = takeSent();
    ASSERT_EQ(sent.size(), 3u) << "at most three hellos a frame";
    // The header is 12 bytes: a and b of 4 bytes each, c of 2 and the signed packet code of 2. A
    // hello puts its number in a and the frame in b. With the 64-byte name that makes 76 bytes,
    // and 884 zeros fill the packet up to 960. The third hello of the frame differs only in its
    // number, 2.
    const Bytes expected = ByteComposer().header(0, 5, 0, -998).text("Ann", 64).zeros(960 - 76).bytes;
    EXPECT_EQ(sent[0].bytes, expected);
    EXPECT_FALSE(sent[0].reliable);
    EXPECT_TRUE(sent[0].to.empty());
    EXPECT_EQ(sent[2].bytes, ByteComposer().header(2, 5, 0, -998).text("Ann", 64).zeros(960 - 76).bytes);
}

TEST_F(GameNetworkPacketsTest, AReadyCarriesTheHellosOfTheAddresseeAndTheLowestCount)
{
    QueueNetwork& ann = add("A", "Ann");
    ann.online = true;
    ann.endMatch();
    // 97 hellos from B, 95 from C.
    for (int32_t n = 0; n < 97; ++n) {
        const Bytes hello = ByteComposer().header(n, 1, 0, -998).text("Bob", 64).bytes;
        ann.onDataReceived("B", hello.data(), static_cast<int32_t>(hello.size()));
        if (n < 95) {
            const Bytes other = ByteComposer().header(n, 1, 0, -998).text("Cy", 64).bytes;
            ann.onDataReceived("C", other.data(), static_cast<int32_t>(other.size()));
        }
    }
    // Puts the device straight into the ready stage with its timer run out, so the next step sends
    // the readies without a hundred hellos going out first.
    ann.handshakeState = IGameNetwork::HANDSHAKE_READY;
    ann.handshakeTimer = 0;
    testFrame = 9;
    ASSERT_TRUE(ann.handshakeStep());
    const std::vector<SentPacket> sent = takeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].to, std::vector<std::string> { "B" });
    // Here a is how many hellos came from the addressee, 97 for B and 95 for C, while c is the
    // lowest count over all players, 95 in both packets. The frame, 9, is in b.
    EXPECT_EQ(sent[0].bytes, ByteComposer().header(97, 9, 95, -997).bytes);
    EXPECT_TRUE(sent[0].reliable);
    EXPECT_EQ(sent[1].to, std::vector<std::string> { "C" });
    EXPECT_EQ(sent[1].bytes, ByteComposer().header(95, 9, 95, -997).bytes);
}

TEST_F(GameNetworkPacketsTest, TheDeviceThatDecidesSendsABeginPacketAndStartsTheHandshake)
{
    QueueNetwork& ann = add("A", "Ann");
    EventLog events;
    events.listenTo(ann);
    ann.online = true;
    ann.hostDecides = true;
    ann.meet("B", "Bob");
    ann.beginSession(false);
    const std::vector<SentPacket> sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, ByteComposer().header(0, 0, 0, -996).bytes);
    EXPECT_TRUE(sent[0].reliable);
    EXPECT_EQ(ann.handshakeState, IGameNetwork::HANDSHAKE_HELLO);
    EXPECT_FALSE(ann.sessionBegun) << "the session begins after the handshake";
    // Events wait in a queue until processEvents runs, so the log is still empty up to this call.
    ann.processEvents();
    EXPECT_EQ(events.types, std::vector<int32_t> { IGameNetwork::HANDSHAKE_STARTED });
}

TEST_F(GameNetworkPacketsTest, ALocalServerBroadcastsAPeerListAndAPlayerListWithEveryPlayer)
{
    QueueNetwork& server = add("S", "Sam");
    server.local = true;
    server.sessionMode = IGameNetwork::SESSION_SERVER;
    server.matchGroup = 7;
    server.fixedSeed = 1234;
    server.onPeerStateChanged("C", "Cleo", IGameNetwork::PEER_CONNECTED);
    // Discards whatever the connection itself sent, so that the next count covers the broadcast
    // alone.
    takeSent();
    server.broadcastPeerList();
    std::vector<SentPacket> sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    // An entry is an id and a name, each padded to 32 bytes, so 64 bytes a player. The entries are
    // sorted by id: C comes before S, although S is the server that sends them.
    const Bytes entries = ByteComposer().text("C", 32).text("Cleo", 32).text("S", 32).text("Sam", 32).bytes;
    EXPECT_EQ(sent[0].bytes, ByteComposer().header(-1, -1, 0, -999).raw(entries).bytes);
    EXPECT_TRUE(sent[0].reliable);

    server.beginSession(false);
    sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    // A player list has no code of its own. The code field carries the sender's host priority, 100
    // for this local server, and the negative codes mark the other kinds. The match group 7 goes
    // into a, followed after the header by the seed, the sender's name and the entries.
    EXPECT_EQ(sent[0].bytes, ByteComposer().header(7, -1, 0, 100).i32(1234).text("Sam", 32).raw(entries).bytes);
    EXPECT_TRUE(sent[0].reliable);
    EXPECT_EQ(server.pendingPlayerLists, 1) << "the client's list is awaited";
    EXPECT_EQ(server.stopAdvertisingCalls, 1);
}

TEST_F(GameNetworkPacketsTest, TheFramesPacketGoesOutWithItsLengthAndFrameOrAsReliable)
{
    QueueNetwork& ann = add("A", "Ann");
    ann.online = true;
    ann.matchStarted = true;
    const Bytes payload = { 1, 2, 3, 4, 5 };
    ASSERT_TRUE(ann.writePacketBytes(payload.data(), 5, false));
    testFrame = 41;
    ann.serviceFrame();
    std::vector<SentPacket> sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    // For unreliable game data a is the payload length, 5, and b the frame, 41, which lets the
    // receiver refuse old or incomplete packets. The reliable packet further down has -1 in b
    // instead of a frame.
    EXPECT_EQ(sent[0].bytes, ByteComposer().header(5, 41, 0, -1).raw(payload).bytes);
    EXPECT_FALSE(sent[0].reliable);
    EXPECT_EQ(ann.getPacketLength(), 0);

    ASSERT_TRUE(ann.writePacketBytes(payload.data(), 2, true));
    ann.serviceFrame();
    sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    // Integers are written low byte first, so 0x0201 stands for the payload bytes 1 and 2.
    EXPECT_EQ(sent[0].bytes, ByteComposer().header(2, -1, 0, -1).i16(0x0201).bytes);
    EXPECT_TRUE(sent[0].reliable);
    EXPECT_FALSE(ann.packetReliable) << "unreliable again once sent";

    // One list still awaited is enough to hold back the packet, even though the match has started
    // and bytes have been written.
    ann.pendingPlayerLists = 1;
    ASSERT_TRUE(ann.writePacketBytes(payload.data(), 2, false));
    ann.sendKeepAlive();
    EXPECT_TRUE(takeSent().empty()) << "nothing goes out while lists are pending";
}

// --- Beginning the session ----------------------------------------------------------------------

TEST_F(GameNetworkPacketsTest, TheHostPriorityComesFromTheModelAndWiFiAndTheSeedFromTheFixedSeed)
{
    struct Case {
        int32_t model;
        bool wifi;
        int32_t priority;
    };
    const Case cases[] = { { 1, false, 1 }, { 4, false, 3 }, { 10, false, 1 }, { 11, true, 25 }, { 13, false, 6 },
        { 0, false, 11 }, { 14, true, 31 } };
    for (const Case& c : cases) {
        networks.clear();
        QueueNetwork& ann = add("A", "Ann");
        ann.online = true;
        ann.meet("B", "Bob");
        ann.fixedSeed = 7;
        testModel = c.model;
        testWiFi = c.wifi;
        ann.beginSession(false);
        EXPECT_EQ(ann.hostPriority, c.priority) << "model " << c.model;
        EXPECT_EQ(ann.seed, 7);
        EXPECT_EQ(ann.seedSum, 7);
        // No list from Bob has arrived yet, so the sum holds only this device's own seed, and it
        // counts as host until a list says otherwise.
        EXPECT_TRUE(ann.isHost);
        EXPECT_TRUE(ann.sessionBegun);
        EXPECT_EQ(ann.connectTimeout, 15 * 30);
    }
}

TEST_F(GameNetworkPacketsTest, WithoutAFixedSeedTheRunSeedStandsInForTheClock)
{
    QueueNetwork& ann = add("A", "Ann");
    ann.online = true;
    ann.meet("B", "Bob");
    // No fixed seed is set in this test, so the run seed is the one that counts; resetAll clears
    // it again afterwards.
    setRunSeed(4242);
    ann.beginSession(false);
    EXPECT_EQ(ann.seed, 4242);
}

TEST_F(GameNetworkPacketsTest, BeginningTheSessionFinishesMatchmakingOnlyWhileItRuns)
{
    for (const bool running : { false, true }) {
        networks.clear();
        QueueNetwork& ann = add("A", "Ann");
        ann.online = true;
        ann.meet("B", "Bob");
        ann.matchmakingRunning = running;
        ann.beginSession(false);
        EXPECT_EQ(ann.finishMatchmakingCalls, running ? 1 : 0) << "running " << running;
        EXPECT_FALSE(ann.matchmakingRunning);
    }
}

TEST_F(GameNetworkPacketsTest, AnOnlineSessionWithoutPlayersEndsWithReason47UnlessInviteesAreAwaited)
{
    QueueNetwork& ann = add("A", "Ann");
    EventLog events;
    events.listenTo(ann);
    ann.online = true;
    ann.startLocalMatchWithInvitees({ "B" });
    ann.beginSession(false);
    ann.processEvents();
    EXPECT_TRUE(events.types.empty()) << "waits for the invitee";
    // With the invitee gone nobody is left to wait for, so the same beginSession call that was
    // silent before now ends the session.
    ann.cancelInvites();
    ann.beginSession(false);
    ann.processEvents();
    ASSERT_EQ(events.types, std::vector<int32_t> { IGameNetwork::DISCONNECTED_OUTSIDE_MATCH });
    EXPECT_EQ(events.last.ints[IGameNetwork::KEY_REASON], IGameNetwork::REASON_NO_PLAYERS);
}

// --- The handshake ---------------------------------------------------------------------------------

// Two or three devices running the handshake to its end, each hello lost when `lose` says so.
struct HandshakeCase {
    const char* what;
    int lostOfHundred; // hellos of device A that B never receives
    int32_t finishedEvent;
    bool failed; // ends with reason 49
};

TEST_F(GameNetworkPacketsTest, TheHandshakeSendsAHundredHellosAndEndsBelowTheActivityThreshold)
{
    // The limit lies between the last two rows: with 10 lost B has heard 90 of A's hellos, which
    // is enough, and with 11 lost it has heard 89, which is not. B finishes its own handshake in
    // all three cases; it is A that gets disconnected.
    const HandshakeCase cases[] = {
        { "no loss", 0, IGameNetwork::HANDSHAKE_FINISHED_ONLINE, false },
        { "10 of 100 lost", 10, IGameNetwork::HANDSHAKE_FINISHED_ONLINE, false },
        { "11 of 100 lost", 11, IGameNetwork::HANDSHAKE_FINISHED_ONLINE, true },
    };
    for (const HandshakeCase& c : cases) {
        networks.clear();
        // The next round uses the same ids, so packets left over from the last one would be
        // delivered to the new networks.
        wire.clear();
        QueueNetwork& a = add("A", "Ann");
        QueueNetwork& b = add("B", "Bob");
        QueueNetwork& d = add("D", "Dee");
        EventLog aEvents;
        EventLog bEvents;
        aEvents.listenTo(a);
        bEvents.listenTo(b);
        for (QueueNetwork* n : { &a, &b, &d }) {
            n->online = true;
            for (const char* other : { "A", "B", "D" }) {
                if (n->id() != other) {
                    n->meet(other, other);
                }
            }
            n->endMatch();
        }
        std::map<std::string, int> hellosPerFrameMax;
        std::map<std::string, int> hellosSent;
        int lostSoFar = 0;
        // deliver drops a lost packet for all its addressees at once. To lose a hello for B alone,
        // this function gives D its copy itself and then reports the packet as lost. Packets of
        // other kinds or from other senders pass untouched.
        auto lose = [&](const SentPacket& sent) {
            int16_t code = 0;
            readInt16At(sent.bytes, 10, code);
            if (code != IGameNetwork::PACKET_HELLO || sent.from != "A") {
                return false;
            }
            // A's hellos reach D whole; to B the first few are lost.
            if (lostSoFar < c.lostOfHundred) {
                ++lostSoFar;
                // Delivered to D only.
                d.onDataReceived(sent.from, sent.bytes.data(), static_cast<int32_t>(sent.bytes.size()));
                return true;
            }
            return false;
        };
        // A hundred hellos at three a frame take 34 frames, so 400 leaves ample room for the
        // readies. The limit turns a handshake that never finishes into failed expectations
        // instead of an endless loop.
        for (int f = 0; f < 400 && !(a.handshakeState == IGameNetwork::HANDSHAKE_DONE
                                        && b.handshakeState == IGameNetwork::HANDSHAKE_DONE
                                        && d.handshakeState == IGameNetwork::HANDSHAKE_DONE);
             ++f) {
            // The steps are written out instead of calling frame(), because the hellos have to be
            // counted on the wire after the service step and before deliver empties it.
            ++testFrame;
            for (auto& n : networks) {
                n->processEvents();
                n->serviceFrame();
            }
            std::map<std::string, int> thisFrame;
            for (const SentPacket& sent : wire) {
                int16_t code = 0;
                readInt16At(sent.bytes, 10, code);
                if (code == IGameNetwork::PACKET_HELLO) {
                    ++thisFrame[sent.from];
                    ++hellosSent[sent.from];
                }
            }
            for (const auto& [from, count] : thisFrame) {
                hellosPerFrameMax[from] = std::max(hellosPerFrameMax[from], count);
            }
            deliver(lose);
        }
        // Hands out the events raised by the last delivery, which no further frame would do once
        // the loop has ended.
        for (auto& n : networks) {
            n->processEvents();
        }
        SCOPED_TRACE(c.what);
        for (const char* id : { "A", "B", "D" }) {
            EXPECT_EQ(hellosSent[id], 100) << id;
            EXPECT_EQ(hellosPerFrameMax[id], 3) << id;
        }
        EXPECT_EQ(b.handshakeState, IGameNetwork::HANDSHAKE_DONE);
        EXPECT_EQ(bEvents.count(c.finishedEvent), 1);
        EXPECT_EQ(aEvents.count(IGameNetwork::DISCONNECTED_OUTSIDE_MATCH), c.failed ? 1 : 0)
            << "A hears from B's ready how many of its hellos arrived";
        EXPECT_EQ(b.getConnectionQuality(), 100) << "the tables are reset when the handshake finishes";
    }
}

TEST_F(GameNetworkPacketsTest, ReadiesLowerTheConnectionQualityWithinTheirRange)
{
    struct Case {
        int32_t hellos;
        int32_t a;
        uint16_t c;
        int32_t quality;
        int32_t recorded;
    };
    // In each row the expected quality is the smaller of the hellos heard and c, with c limited to
    // 100: 90 heard and c 95 give 90, while c 60000 counts as 100. The recorded value is a held
    // within 0 to 100, so -5 becomes 0 and 5000 becomes 100.
    const Case cases[] = { { 100, 100, 95, 95, 100 }, { 90, 100, 95, 90, 100 }, { 100, 100, 60000, 100, 100 },
        { 100, -5, 99, 99, 0 }, { 100, 5000, 100, 100, 100 } };
    for (const Case& c : cases) {
        networks.clear();
        QueueNetwork& ann = add("A", "Ann");
        ann.online = true;
        ann.endMatch();
        for (int32_t n = 0; n < c.hellos; ++n) {
            const Bytes hello = ByteComposer().header(n, 1, 0, -998).text("Bob", 64).bytes;
            ann.onDataReceived("B", hello.data(), static_cast<int32_t>(hello.size()));
        }
        const Bytes ready = ByteComposer().header(c.a, 3, c.c, -997).bytes;
        ann.onDataReceived("B", ready.data(), static_cast<int32_t>(ready.size()));
        EXPECT_EQ(ann.getConnectionQuality(), c.quality) << c.a << " " << c.c;
        ASSERT_EQ(ann.readies().count("B"), 1u);
        EXPECT_EQ(ann.readies().at("B"), c.recorded);
        // A second ready is ignored.
        const Bytes again = ByteComposer().header(1, 3, 1, -997).bytes;
        ann.onDataReceived("B", again.data(), static_cast<int32_t>(again.size()));
        EXPECT_EQ(ann.getConnectionQuality(), c.quality);
    }
}

TEST_F(GameNetworkPacketsTest, RepeatedAndOlderHellosAndHellosOfPlayersThatLeftAreNotCounted)
{
    QueueNetwork& ann = add("A", "Ann");
    ann.online = true;
    ann.endMatch();
    // Only a number above the last one heard counts: 0, 1 and 2 do, the second 1 and the late 0 do
    // not, which leaves 3.
    for (const int32_t number : { 0, 1, 1, 0, 2 }) {
        const Bytes hello = ByteComposer().header(number, 1, 0, -998).text("Bob", 64).bytes;
        ann.onDataReceived("B", hello.data(), static_cast<int32_t>(hello.size()));
    }
    EXPECT_EQ(ann.hellos().at("B"), 3);
    // The test never calls meet, so it was the hello that added the player and gave it the name
    // "Bob".
    ASSERT_NE(ann.getPlayerByName("B", false), nullptr);
    EXPECT_EQ(ann.getPlayerByName("B", false)->displayName, "Bob");
    ann.removePlayer("B");
    const Bytes late = ByteComposer().header(3, 1, 0, -998).text("Bob", 64).bytes;
    ann.onDataReceived("B", late.data(), static_cast<int32_t>(late.size()));
    EXPECT_EQ(ann.getPlayerByName("B", false), nullptr) << "a player that left is not added again by a hello";
}

// --- Player lists, host and seed -------------------------------------------------------------------

// Two devices of an online match agreeing on host and seed after their handshake.
class TwoDeviceMatch : public GameNetworkPacketsTest {
protected:
    // Takes two devices from their first meeting to the exchange of player lists. With hostDecides
    // set, beginSession only starts the handshake, so startMatch has to be called once both sides
    // are done. The last deliver passes on what the two starts have queued.
    void join(QueueNetwork& a, QueueNetwork& b)
    {
        for (QueueNetwork* n : { &a, &b }) {
            n->online = true;
            n->hostDecides = true;
        }
        a.meet(b.id(), b.self().displayName);
        b.meet(a.id(), a.self().displayName);
        a.beginSession(false);
        b.beginSession(false);
        deliver();
        runUntil([&] { return a.handshakeState == IGameNetwork::HANDSHAKE_DONE && b.handshakeState == IGameNetwork::HANDSHAKE_DONE; });
        // The multiplayer window continues the start.
        a.startMatch();
        b.startMatch();
        deliver();
    }
    // Gives up quietly after `limit` frames; the expectations that follow then show what was not
    // reached.
    void runUntil(const std::function<bool()>& done, int limit = 1000)
    {
        for (int f = 0; f < limit && !done(); ++f) {
            frame();
        }
    }
};

TEST_F(TwoDeviceMatch, BothDevicesSeedTheSynchronisedGeneratorWithTheSumOfTheirSeeds)
{
    QueueNetwork& a = add("A", "Ann");
    QueueNetwork& b = add("B", "Bob");
    a.fixedSeed = 1000;
    b.fixedSeed = 2500;
    EventLog aEvents;
    EventLog bEvents;
    aEvents.listenTo(a);
    bEvents.listenTo(b);
    join(a, b);
    runUntil([&] { return aEvents.count(IGameNetwork::MATCH_BATTLE_START) == 1 && bEvents.count(IGameNetwork::MATCH_BATTLE_START) == 1; });
    EXPECT_EQ(a.seed, 3500);
    EXPECT_EQ(b.seed, 3500);
    // Both networks share the one generator of the process, so this reads whichever seed was set
    // last. That the devices agree is shown by their own seeds above, each 1000 + 2500.
    EXPECT_EQ(getSyncedRandomSeed(), 3500);
    EXPECT_TRUE(a.matchStarted);
    EXPECT_TRUE(b.matchStarted);
    EXPECT_EQ(aEvents.count(IGameNetwork::HANDSHAKE_STARTED), 1);
    EXPECT_EQ(aEvents.count(IGameNetwork::HANDSHAKE_FINISHED_ONLINE), 1);
    EXPECT_EQ(aEvents.count(IGameNetwork::MATCH_STARTED), 1);
    // Equal priorities (model 10 on both): the smaller id is the host on both devices.
    EXPECT_TRUE(a.isHost);
    EXPECT_FALSE(b.isHost);
}

TEST_F(TwoDeviceMatch, TheMatchStartsTwoAndAHalfSecondsAfterTheLastList)
{
    QueueNetwork& a = add("A", "Ann");
    QueueNetwork& b = add("B", "Bob");
    EventLog aEvents;
    aEvents.listenTo(a);
    for (QueueNetwork* n : { &a, &b }) {
        n->online = true;
    }
    a.meet("B", "Bob");
    b.meet("A", "Ann");
    // Marks the handshake as done, so that beginSession goes on to the player lists at once.
    a.handshakeState = IGameNetwork::HANDSHAKE_DONE;
    b.handshakeState = IGameNetwork::HANDSHAKE_DONE;
    a.beginSession(false);
    b.beginSession(false);
    deliver();
    EXPECT_TRUE(a.isPlayerListSettled());
    // 2.5 s at 30 steps a second: 75 steps of the delayed calls.
    for (int step = 0; step < 74; ++step) {
        // Steps only the delayed calls, not whole frames, so that nothing but the start's delay
        // moves. After 74 steps the start is still pending, and the 75th fires it.
        DelayObject::defaultManager().tick();
    }
    a.processEvents();
    EXPECT_EQ(aEvents.count(IGameNetwork::MATCH_STARTED), 0);
    DelayObject::defaultManager().tick();
    a.processEvents();
    EXPECT_EQ(aEvents.count(IGameNetwork::MATCH_STARTED), 1);
}

TEST_F(GameNetworkPacketsTest, TheSeedSumWrapsAndAHigherPriorityTakesTheHost)
{
    struct Case {
        int32_t own;
        int32_t contribution;
        int32_t sum;
        int32_t senderPriority;
        bool host;
    };
    // Model 10 without Wi-Fi gives Ann priority 1. A sender with 0 leaves her host, one with 2
    // takes the role, and at 1 the smaller id decides. The first row adds 1 to INT_MAX and must
    // wrap to INT_MIN, which plain signed addition in C++ does not guarantee.
    const Case cases[] = {
        { INT_MAX, 1, INT_MIN, 0, true },
        { -5, 3, -2, 2, false },
        { 10, 20, 30, 1, true }, // equal priority, the sender's id "Z" sorts after "A"
    };
    for (const Case& c : cases) {
        networks.clear();
        QueueNetwork& ann = add("A", "Ann");
        ann.online = true;
        ann.meet("Z", "Zed");
        ann.fixedSeed = 0;
        ann.beginSession(false);
        // Set after beginSession, which puts the device's own seed into the sum.
        ann.seedSum = c.own;
        // Two lists are awaited so that this one leaves the count at 1. The last list would settle
        // the player lists and move the match on.
        ann.pendingPlayerLists = 2;
        const Bytes list = ByteComposer()
                               .header(-1, -1, 0, static_cast<int16_t>(c.senderPriority))
                               .i32(c.contribution)
                               .text("Zed", 32)
                               .bytes;
        ann.onDataReceived("Z", list.data(), static_cast<int32_t>(list.size()));
        EXPECT_EQ(ann.seedSum, c.sum);
        EXPECT_EQ(ann.isHost, c.host);
        EXPECT_EQ(ann.getPlayerByName("Z", false)->hostPriority, c.senderPriority);
        EXPECT_EQ(ann.pendingPlayerLists, 1);
        // The same list again changes nothing: the sender's priority is no longer -1.
        ann.onDataReceived("Z", list.data(), static_cast<int32_t>(list.size()));
        EXPECT_EQ(ann.seedSum, c.sum);
        EXPECT_EQ(ann.pendingPlayerLists, 1);
    }
}

TEST_F(GameNetworkPacketsTest, BelowSystemVersion6AnInvitedDeviceTakesTheGroupFromTheList)
{
    struct Case {
        const char* version;
        bool invited;
        int32_t group;
        int32_t expected;
        int events292;
    };
    // The group is taken only when the version is below 6.0, the device was invited and the list
    // names a group, that is, something other than -1. Each later row breaks one of these
    // conditions. In the first row 123456 is kept as 456, its last three digits.
    const Case cases[] = { { "5.1", true, 123456, 456, 1 }, { "6.0", true, 123, -1, 0 }, { "5.1", false, 123, -1, 0 },
        { "5.1", true, -1, -1, 0 } };
    for (const Case& c : cases) {
        networks.clear();
        testSystemVersion = c.version;
        QueueNetwork& ann = add("A", "Ann");
        EventLog events;
        events.listenTo(ann);
        ann.online = true;
        ann.meet("Z", "Zed");
        ann.joiningByInvite = c.invited;
        ann.pendingPlayerLists = 2;
        const Bytes list = ByteComposer().header(c.group, -1, 0, 3).i32(1).text("Zed", 32).bytes;
        ann.onDataReceived("Z", list.data(), static_cast<int32_t>(list.size()));
        ann.processEvents();
        EXPECT_EQ(ann.playerGroup, c.expected) << c.version << " " << c.invited;
        EXPECT_EQ(events.count(IGameNetwork::PLAYER_GROUP_INVITE), c.events292);
    }
}

TEST_F(GameNetworkPacketsTest, ALocalSessionReachesItsMatchThroughPeerListsPlayerListsAndTheDelayedStart)
{
    QueueNetwork& server = add("S", "Sam");
    QueueNetwork& c1 = add("C", "Cleo");
    QueueNetwork& c2 = add("D", "Dan");
    server.local = true;
    server.sessionMode = IGameNetwork::SESSION_SERVER;
    std::vector<EventLog> logs(3);
    for (std::size_t i = 0; i < networks.size(); ++i) {
        logs[i].listenTo(*networks[i]);
    }
    for (QueueNetwork* client : { &c1, &c2 }) {
        client->local = true;
        client->sessionMode = IGameNetwork::SESSION_CLIENT;
        // Each client is connected to the server only. The clients learn of each other from the
        // server's peer lists, which is why three players in C's list after the lobby frames is
        // the proof that those lists arrived.
        client->onPeerStateChanged("S", "Sam", IGameNetwork::PEER_CONNECTED);
        server.onPeerStateChanged(client->id(), client->self().displayName, IGameNetwork::PEER_CONNECTED);
    }
    server.fixedSeed = 10;
    c1.fixedSeed = 20;
    c2.fixedSeed = 30;
    // The peer lists of the lobby.
    for (int f = 0; f < 30; ++f) {
        frame();
    }
    EXPECT_EQ(c1.numberedPlayerList().size(), 3u);
    // The lobby's start.
    server.beginSession(false);
    // Stops as soon as the server has heard the start of the battle. The five frames after it give
    // the clients time to hear their own events.
    for (int f = 0; f < 200 && logs[0].count(IGameNetwork::MATCH_BATTLE_START) == 0; ++f) {
        frame();
    }
    for (int f = 0; f < 5; ++f) {
        frame();
    }
    for (std::size_t i = 0; i < networks.size(); ++i) {
        SCOPED_TRACE(networks[i]->id());
        EXPECT_EQ(logs[i].count(IGameNetwork::MATCH_STARTED), 1);
        // The sum of all three fixed seeds: 10 + 20 + 30.
        EXPECT_EQ(networks[i]->seed, 60);
        // Numbers follow the sorted ids: C is 1, D is 2 and S is 3. The networks were added as S,
        // C, D, so index 0 has number 3 and the others have their index.
        EXPECT_EQ(networks[i]->localRecord()->playerNumber, i == 0 ? 3 : i);
    }
    // S sorts after both clients, so the tie-break by id would not choose it; the server wins by
    // its higher priority.
    EXPECT_TRUE(server.isHost);
    EXPECT_FALSE(c1.isHost);
    EXPECT_FALSE(c2.isHost);
}

// --- Receiving ------------------------------------------------------------------------------------

TEST_F(GameNetworkPacketsTest, UnreliableGameDataMustBeNewerAndWholeWhileReliableDataIsAlwaysTaken)
{
    QueueNetwork& ann = add("A", "Ann");
    EventLog events;
    events.listenTo(ann);
    ann.online = true;
    ann.meet("B", "Bob");
    ann.assignPlayerNumbers();
    ann.matchStarted = true;
    struct Case {
        int32_t a;
        int32_t b;
        uint16_t c;
        Bytes body;
        bool taken;
        Bytes payload;
    };
    const Case cases[] = {
        { 2, 41, 0, { 7, 8 }, true, { 7, 8 } },
        { 2, 40, 0, { 7, 9 }, false, {} }, // older frame
        { 2, 41, 0, { 7, 9 }, false, {} }, // same frame
        { 3, 42, 0, { 7, 9 }, false, {} }, // a differs from the payload's size
        { 2, 43, 1, { 5, 7, 9 }, true, { 7, 9 } }, // the payload starts after c bytes
        { 999, -1, 0, { 1 }, true, { 1 } }, // reliable: a is not trusted
        { 0, -1, 0, {}, true, {} },
    };
    // The rows run in order on one network, and each depends on the newest frame taken so far: 41
    // from the first row makes the next two too old. In the fifth row c is 1, so byte 5 is skipped
    // and a has to equal the 2 bytes that remain.
    for (const Case& c : cases) {
        const Bytes packet = ByteComposer().header(c.a, c.b, c.c, -1).raw(c.body).bytes;
        // Emptied for each row so that a payload found below can only come from this packet.
        events.payloads.clear();
        events.types.clear();
        ann.onDataReceived("B", packet.data(), static_cast<int32_t>(packet.size()));
        ann.processEvents();
        ASSERT_EQ(events.count(IGameNetwork::DATA_RECEIVED), c.taken ? 1 : 0) << "b " << c.b << " a " << c.a;
        if (c.taken) {
            EXPECT_EQ(events.payloads.at(0), c.payload);
            EXPECT_EQ(events.last.strings[IGameNetwork::KEY_PLAYER_ID], "B");
            // A is player 1 and B player 2, as the numbers follow the ids.
            EXPECT_EQ(events.last.ints[IGameNetwork::KEY_PLAYER_NUMBER], 2);
        }
    }
}

TEST_F(GameNetworkPacketsTest, PacketsBeforeTheListsAreAwaitedAreHeldPerSenderAndReplayedOnce)
{
    QueueNetwork& ann = add("A", "Ann");
    ann.online = true;
    ann.meet("Z", "Zed");
    ann.fixedSeed = 20;
    // Z's list arrives before this device awaits lists: held, a newer one replacing it.
    const Bytes early = ByteComposer().header(-1, -1, 0, 1).i32(5).text("Zed", 32).bytes;
    ann.onDataReceived("Z", early.data(), static_cast<int32_t>(early.size()));
    const Bytes newer = ByteComposer().header(-1, -1, 0, 1).i32(6).text("Zed", 32).bytes;
    ann.onDataReceived("Z", newer.data(), static_cast<int32_t>(newer.size()));
    EXPECT_EQ(ann.heldPacketCount(), 1u) << "one held packet per sender";
    // A priority of -1 marks a player whose list has not been counted yet, so holding the packet
    // has not touched the player's record.
    EXPECT_EQ(ann.getPlayerByName("Z", false)->hostPriority, -1);
    // The session begins; the transport then awaits both lists and counts its own.
    ann.beginSession(false);
    EXPECT_EQ(ann.heldPacketCount(), 0u);
    // Only the newer list is replayed. Had the replaced one been counted as well, the sum would be
    // 20 + 5 + 6 = 31.
    EXPECT_EQ(ann.seedSum, 26) << "its own 20 and the replayed newer list's 6";
    EXPECT_EQ(ann.getPlayerByName("Z", false)->hostPriority, 1);
    EXPECT_TRUE(ann.isPlayerListSettled());
}

TEST_F(GameNetworkPacketsTest, ListsWithAHugeCOrMoreThan255PlayersAreIgnored)
{
    struct Case {
        const char* what;
        Bytes packet;
    };
    ByteComposer many;
    many.header(-1, -1, 0, -999);
    // One entry more than the 255 that are allowed, each of them well formed.
    for (int i = 0; i < 256; ++i) {
        many.text("P" + std::to_string(i), 32).text("N", 32);
    }
    ByteComposer bigC;
    // The packet really holds the 65531 bytes that c announces, so it is refused for the value of
    // c and not for being cut short.
    bigC.header(-1, -1, 65531, 5).i32(1).text("Zed", 32).zeros(65531);
    const Case cases[] = { { "c above 65530", bigC.bytes }, { "256 players", many.bytes } };
    for (const Case& c : cases) {
        networks.clear();
        QueueNetwork& ann = add("A", "Ann");
        ann.local = true;
        ann.sessionMode = IGameNetwork::SESSION_CLIENT;
        ann.meet("Z", "Zed");
        ann.pendingPlayerLists = 1;
        ann.onDataReceived("Z", c.packet.data(), static_cast<int32_t>(c.packet.size()));
        // A list that was taken would have lowered this to 0, set Zed's priority and possibly
        // added players. All three values have to stay as they were.
        EXPECT_EQ(ann.pendingPlayerLists, 1) << c.what;
        EXPECT_EQ(ann.getPlayerByName("Z", false)->hostPriority, -1) << c.what;
        EXPECT_EQ(ann.matchPlayerTableSize(), 1u) << c.what;
    }
}

// Every truncation of every kind of packet: nothing is read beyond the end, a packet too short
// for its kind is dropped whole with a log line.
TEST_F(GameNetworkPacketsTest, EveryTruncationOfEveryPacketKindIsDroppedWithALogLine)
{
    struct Kind {
        const char* what;
        Bytes whole;
        std::size_t needed; // a shorter packet is dropped whole
        std::size_t takenFrom; // from this size on the list is taken
        bool lists; // read while lists are pending
        bool started; // read during the match
    };
    const Bytes entries = ByteComposer().text("Z", 32).text("Zed", 32).text("A", 32).text("Ann", 32).bytes;
    // The player list needs 12 bytes of header, 4 of seed, 32 of name and the 3 that c announces,
    // 51 in all. A peer list is readable from its 12-byte header on, but tells of Z only once the
    // first 64-byte entry is complete, at 76. Game data needs its header and the 2 bytes of c, 14.
    const Kind kinds[] = {
        { "hello", ByteComposer().header(0, 1, 0, -998).text("Zed", 64).bytes, 76, 0, false, false },
        { "ready", ByteComposer().header(100, 1, 100, -997).bytes, 12, 0, false, false },
        { "player list", ByteComposer().header(-1, -1, 3, 100).i32(9).text("Zed", 32).raw({ 1, 2, 3 }).raw(entries).bytes,
            51, 51, true, false },
        { "peer list", ByteComposer().header(-1, -1, 0, -999).raw(entries).bytes, 12, 76, true, false },
        { "game data", ByteComposer().header(2, 4, 2, -1).raw({ 9, 9, 1, 2 }).bytes, 14, 0, false, true },
    };
    for (const Kind& kind : kinds) {
        // Stops one byte short of the whole packet, so every size tried is a real truncation,
        // starting with no bytes at all.
        for (std::size_t size = 0; size < kind.whole.size(); ++size) {
            networks.clear();
            // The log is emptied for each cut; otherwise a line from a shorter cut would satisfy
            // the checks for this one.
            Log::resetForTests();
            Log::setLogToFile(false);
            QueueNetwork& ann = add("A", "Ann");
            EventLog events;
            events.listenTo(ann);
            ann.local = true;
            ann.sessionMode = IGameNetwork::SESSION_CLIENT;
            ann.meet("Z", "Zed");
            ann.assignPlayerNumbers();
            ann.endMatch();
            // Each kind is read only in its own phase: lists while one is awaited, game data
            // during the match, hellos and readies in neither. In the wrong phase the packet could
            // be left aside for that reason and not for its length.
            ann.pendingPlayerLists = kind.lists ? 1 : 0;
            ann.matchStarted = kind.started;
            const Bytes cut(kind.whole.begin(), kind.whole.begin() + static_cast<std::ptrdiff_t>(size));
            // A packet of no bytes is passed as a null pointer with size 0, which the receiver has
            // to accept without reading from it.
            ann.onDataReceived("Z", cut.empty() ? nullptr : cut.data(), static_cast<int32_t>(cut.size()));
            ann.processEvents();
            SCOPED_TRACE(std::string(kind.what) + " cut to " + std::to_string(size));
            if (size < kind.needed) {
                EXPECT_TRUE(logHas("IGameNetwork::onDataReceived - "));
                EXPECT_EQ(ann.pendingPlayerLists, kind.lists ? 1 : 0);
                EXPECT_EQ(ann.hellos().count("Z"), 0u);
                EXPECT_EQ(ann.readies().count("Z"), 0u);
                EXPECT_EQ(events.count(IGameNetwork::DATA_RECEIVED), 0);
                EXPECT_EQ(ann.getPlayerByName("Z", false)->hostPriority, -1);
            } else if (kind.lists) {
                // Whole entries only: a cut entry is left out, with a log line.
                EXPECT_EQ(ann.getPlayerByName("Z", false)->hostPriority != -1, size >= kind.takenFrom);
                // A peer list cut to 80 bytes has 68 after its header: one whole entry of 64 bytes
                // is used and the 4 left over are reported. A cut that falls exactly between two
                // entries leaves nothing to report.
                if ((size - kind.needed) % IGameNetwork::LIST_ENTRY_BYTES != 0 && size > kind.needed) {
                    EXPECT_TRUE(logHas("the partial entry is ignored"));
                }
            }
        }
    }
}

TEST_F(GameNetworkPacketsTest, ABeginPacketBeginsTheSessionOnlyForAnInvitedDeviceOrANamedMatchsGuest)
{
    struct Case {
        bool invited;
        const char* matchName;
        bool host;
        bool begins;
    };
    // An invited device begins in any case. Without an invitation it takes both a match name and
    // not being the host, which is why only the first two rows begin.
    const Case cases[] = { { true, "", false, true }, { false, "room", false, true }, { false, "room", true, false },
        { false, "", false, false } };
    for (const Case& c : cases) {
        networks.clear();
        QueueNetwork& ann = add("A", "Ann");
        ann.online = true;
        ann.meet("Z", "Zed");
        ann.joiningByInvite = c.invited;
        ann.matchName = c.matchName;
        ann.isHost = c.host;
        ann.hostDecides = true;
        const Bytes begin = ByteComposer().header(0, 0, 0, -996).bytes;
        ann.onDataReceived("Z", begin.data(), static_cast<int32_t>(begin.size()));
        // With hostDecides set, beginning the session shows first as the start of the handshake,
        // so the hello state is what tells the rows apart.
        EXPECT_EQ(ann.handshakeState == IGameNetwork::HANDSHAKE_HELLO, c.begins) << c.invited << " " << c.matchName;
        EXPECT_TRUE(takeSent().empty()) << "a begin packet is not sent on";
    }
}

} // namespace
