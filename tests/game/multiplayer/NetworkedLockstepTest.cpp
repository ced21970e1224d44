// Two game networks joined by a test transport (a queue), each with its own turn queue: the
// handshake and player lists to the match start, then a few hundred turns of records carried
// in game-data packets, with one unreliable packet in ten lost. Every turn must run the same
// records on both.
#include "game/multiplayer/MatchMessages.h"

#include "MultiplayerTestSupport.h"
#include "engine/core/DelayObject.h"
#include "engine/online/ByteBuffer.h"
#include "game/multiplayer/LockstepQueue.h"
#include "tests/engine/online/PacketTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// The current network as the turn queue sees it: everything it asks goes to the network of
// the device whose turn it is.
class RouterNetwork : public IGameNetwork {
public:
    bool isConnected() const override { return active->isConnected(); }
    bool isMatchActive() const override { return active->isMatchActive(); }
    bool isMatchStarted() const override { return active->isMatchStarted(); }
    int32_t localPlayerId() const override { return active->localPlayerId(); }
    std::vector<int32_t> playerIds() const override { return active->playerIds(); }
    const GamePlayerRecord* getPlayerByNumber(int32_t number, bool includeLeft) const override
    {
        // The queue asks through whichever device activate() selected last. active is dereferenced
        // without a check, so activate() must have run before the queue puts any question to the
        // router.
        return active->getPlayerByNumber(number, includeLeft);
    }
    bool writePacketBytes(const uint8_t* bytes, int32_t count, bool forceReliable) override
    {
        return active->writePacketBytes(bytes, count, forceReliable);
    }
    bool writePacketBytesAt(const uint8_t* bytes, int32_t offset, int32_t count) override
    {
        return active->writePacketBytesAt(bytes, offset, count);
    }
    int32_t getPacketLength() const override { return active->getPacketLength(); }
    // Not forwarded to the active network: a disconnect asked for by the queue is kept here, and
    // the test ends by requiring that the list is empty.
    void disconnect(int32_t reason) override { disconnects.push_back(reason); }
    IGameNetwork* active = nullptr;
    std::vector<int32_t> disconnects;
};

class NetworkedLockstepTest : public LockstepTest {
protected:
    // One simulated device. The turn queue lives in process-wide state, so each device keeps its
    // own copy in parked and swaps it in while it runs.
    struct Device : ReferenceObject {
        std::unique_ptr<QueueNetwork> network;
        LockstepState parked;
        // Borrowed: the controller is owned by the queue it was installed in, so this pointer
        // holds only as long as that controller stays installed.
        RecordingController* recorder = nullptr;
        std::mt19937 rng;
        std::vector<std::vector<ActionRecord>> turns;
        int dataEvents = 0;
        void onData(Event* event)
        {
            ++dataEvents;
            receiveMatchMessage(dynamic_cast<DataEvent*>(event));
        }
    };

    // The base set-up runs first because it resets the process-wide state; the router and the
    // frame counter hook are put in place after that.
    void SetUp() override
    {
        LockstepTest::SetUp();
        DelayObject::resetForTests();
        router = &installGameNetwork<RouterNetwork>();
        IGameNetwork::hooks().frameCounter = &frameCounter;
    }
    void TearDown() override
    {
        DelayObject::resetForTests();
        LockstepTest::TearDown();
    }

    // Must be paired with deactivate(). Between the two calls parked holds the state that was
    // global before; activating B while A is still active would leave A's queue parked in B.
    void activate(Device& device)
    {
        std::swap(lockstepState(), device.parked);
        router->active = device.network.get();
    }
    void deactivate(Device& device) { std::swap(lockstepState(), device.parked); }

    // Empties the wire, including replies that a receiver appends during the loop. Passing null
    // for loss makes the transport lossless, as the handshake phase wants it.
    void deliver(const std::vector<Device*>& devices, std::mt19937* loss)
    {
        while (!wire.empty()) {
            // The packet is moved out and popped before delivery, since a receiver may push new
            // packets onto the same deque.
            SentPacket sent = std::move(wire.front());
            wire.pop_front();
            int16_t code = 0;
            readInt16At(sent.bytes, 10, code);
            const bool gameData = code == IGameNetwork::PACKET_GAME_DATA;
            // The random draw comes last in the condition, so only unreliable game-data packets
            // use up numbers from the generator. One value of the ten from 0 to 9 drops the
            // packet.
            if (loss != nullptr && gameData && !sent.reliable && std::uniform_int_distribution<int>(0, 9)(*loss) == 0) {
                ++lostPackets;
                continue;
            }
            for (Device* device : devices) {
                if (device->network->id() != sent.from) {
                    device->network->onDataReceived(
                        sent.from, sent.bytes.data(), static_cast<int32_t>(sent.bytes.size()));
                }
            }
        }
    }

    RouterNetwork* router = nullptr;
    std::deque<SentPacket> wire;
    int lostPackets = 0;
};

TEST_F(NetworkedLockstepTest, TwoDevicesHandshakeStartTheMatchAndRunTheSameTurnsOverALossyTransport)
{
    Device a;
    Device b;
    a.network = std::make_unique<QueueNetwork>("A", &wire);
    b.network = std::make_unique<QueueNetwork>("B", &wire);
    a.network->self().displayName = "Ann";
    b.network->self().displayName = "Bob";
    a.network->fixedSeed = 1000;
    b.network->fixedSeed = 2500;
    a.rng.seed(3);
    b.rng.seed(4);
    std::vector<Device*> devices = { &a, &b };
    for (Device* device : devices) {
        device->network->online = true;
        device->network->hostDecides = true;
        device->network->addEventListener(IGameNetwork::DATA_RECEIVED, Functor(device, &Device::onData));
        // The controller has to be installed while the device is active, or it would land in the
        // other device's queue. The raw pointer is taken before ownership moves away.
        activate(*device);
        auto owned = std::make_unique<RecordingController>();
        device->recorder = owned.get();
        installLockstepController(std::move(owned));
        deactivate(*device);
    }
    a.network->meet("B", "Bob");
    b.network->meet("A", "Ann");

    // The handshake, the window's go-ahead, the lists and the delayed start.
    for (Device* device : devices) {
        device->network->beginSession(false);
    }
    int started = 0;
    for (int frame = 0; frame < 1000 && started < 2; ++frame) {
        // Counted once per frame and not once per device, as both devices share the process-wide
        // clock. The same holds for the delay manager's tick below.
        countUpdateStep(1.0f / 30.0f);
        for (Device* device : devices) {
            device->network->processEvents();
            device->network->serviceFrame();
            if (device->network->getMatchState() == IGameNetwork::HANDSHAKE_DONE && !device->network->sessionBegun) {
                device->network->startMatch();
            }
        }
        DelayObject::defaultManager().tick();
        deliver(devices, nullptr);
        started = (a.network->matchStarted ? 1 : 0) + (b.network->matchStarted ? 1 : 0);
    }
    ASSERT_EQ(started, 2) << "both devices saw 288";
    // The agreed seed is the sum of the two fixed seeds, 1000 + 2500, so each side must have
    // received the other's.
    EXPECT_EQ(a.network->seed, 3500);
    EXPECT_EQ(b.network->seed, 3500);
    EXPECT_EQ(a.network->localPlayerId(), 1);
    EXPECT_EQ(b.network->localPlayerId(), 2);
    for (Device* device : devices) {
        activate(*device);
        // Each queue starts the match afresh. The recorder pointers are read afterwards, so this
        // reset must leave the installed controllers alive.
        resetLockstep();
        deactivate(*device);
    }

    // The match: one game-data packet per device and frame.
    std::mt19937 loss(5);
    for (int frame = 0; frame < 4000 && (a.turns.size() < 300 || b.turns.size() < 300); ++frame) {
        countUpdateStep(1.0f / 30.0f);
        for (Device* device : devices) {
            activate(*device);
            device->network->processEvents();
            // About one frame in three queues an action. The devices' generators have different
            // fixed seeds, so their actions differ from each other but repeat from run to run.
            if (std::uniform_int_distribution<int>(0, 2)(device->rng) == 0) {
                const auto type = std::uniform_int_distribution<int>(1, 200)(device->rng);
                queueLockstepAction(type, 0, { static_cast<float>(type), 0, 0, 0, 0 });
            }
            // Marks where this turn's records begin: with 12 applied before and 15 after, the turn
            // gets records 12 to 14. A turn without actions is stored as an empty list, which
            // keeps the indexes aligned.
            const std::size_t before = device->recorder->applied.size();
            if (executeTurnActions()) {
                device->turns.emplace_back(device->recorder->applied.begin() + static_cast<std::ptrdiff_t>(before),
                    device->recorder->applied.end());
            }
            LockstepState& s = lockstepState();
            // No further turn opens while turns are open but none is complete, or once the latest
            // is getTurnDelay() ahead of the executing one. With a delay of 3 and turn 10
            // executing, latest turn 12 may advance to 13, and 13 must wait.
            if (!(s.latestTurn >= 1 && getCompleteTurn() < 0) && s.latestTurn - s.executingTurn < getTurnDelay()) {
                advanceLatestTurn();
            }
            // Sent in every frame, even when no turn opened, so a lost packet is followed by
            // another. Executed turns are pruned only after the message is built.
            sendMatchMessage(TURN_MESSAGE_CODE, true);
            pruneExecutedTurns();
            device->network->serviceFrame();
            deactivate(*device);
        }
        // Both queues are parked here, so match messages have to reach them through
        // processEvents() in a later frame, between activate() and deactivate().
        deliver(devices, &loss);
    }
    ASSERT_GE(a.turns.size(), 300u);
    ASSERT_GE(b.turns.size(), 300u);
    std::size_t records = 0;
    // The devices may have run different numbers of turns by now, so just the first 300 are
    // compared. Empty turns would match trivially, which is why the records are counted too.
    for (std::size_t t = 0; t < 300; ++t) {
        ASSERT_EQ(a.turns[t], b.turns[t]) << "turn " << t;
        records += a.turns[t].size();
    }
    EXPECT_GT(records, 100u);
    EXPECT_GT(lostPackets, 30) << "about one packet in ten was lost";
    EXPECT_GT(a.dataEvents, 200);
    EXPECT_TRUE(router->disconnects.empty());
    for (Device* device : devices) {
        // The listeners refer to devices on this function's stack, so they are taken off before
        // those go out of scope.
        device->network->removeEventListener(IGameNetwork::DATA_RECEIVED, Functor(device, &Device::onData));
    }
}

} // namespace
