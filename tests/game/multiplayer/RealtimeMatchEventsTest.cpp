// The match events' payloads and what a receiver does with each code, fed to the listener
// directly (no service): names, removal, latency reports, game data and its buffering.
#include "RealtimeNetworkSupport.h"

#include "game/multiplayer/RealtimeMatchEvents.h"
#include "libraries/ios/realtime/common/ValueObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RealtimeTest;
using RealtimeObject = Nexus::Common::Object;
using Nexus::Common::ValueObject;
using Nexus::Common::nByte;

namespace {

std::vector<uint8_t> payloadBytes(const RealtimeMatchEvents::NamePayload& payload)
{
    return { payload.begin(), payload.end() };
}

// Pads with zeros up to size, so withZeros("Zed", 40) is three letters and 37 zeros; a text longer
// than size would be cut to it.
std::vector<uint8_t> withZeros(std::string text, std::size_t size)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.resize(size, 0);
    return bytes;
}

TEST(RealtimeNamePayload, CutsToThirtyOneCharactersThenThirtyOneBytesAndEndsInZeros)
{
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    ASSERT_EQ(forty.size(), 40u);
    EXPECT_EQ(payloadBytes(RealtimeMatchEvents::namePayload(forty)), withZeros(forty.substr(0, 31), 32));

    // Thirty-one two-byte characters make 62 bytes. The character limit lets all of them through,
    // so the byte limit does the cutting: 31 bytes hold fifteen whole characters and the first
    // byte of the sixteenth.
    std::string wide;
    for (int i = 0; i < 31; ++i)
        wide += "\xC3\xA9"; // é
    const std::vector<uint8_t> cut = payloadBytes(RealtimeMatchEvents::namePayload(wide));
    EXPECT_EQ(cut, withZeros(wide.substr(0, 31), 32));
    EXPECT_EQ(cut[30], 0xC3); // inside the sixteenth character
    EXPECT_EQ(cut[31], 0);

    EXPECT_EQ(payloadBytes(RealtimeMatchEvents::namePayload("Ann")), withZeros("Ann", 32));
    EXPECT_EQ(payloadBytes(RealtimeMatchEvents::namePayload("")), withZeros("", 32));
}

TEST(RealtimeEventReader, AByteArrayWhoseCountReadsNegativeIsRefused)
{
    // The count is read as a signed 16-bit number: 40000 becomes 40000 - 65536 = -25536 and is
    // refused, while 32767 is the largest count that still reads positive.
    const std::vector<nByte> big(40000, 7);
    const ValueObject<nByte> negative(big.data(), static_cast<int>(big.size()));
    EXPECT_FALSE(RealtimeMatchEvents::byteArray(negative));
    const std::vector<nByte> most(32767, 7);
    const auto read = RealtimeMatchEvents::byteArray(ValueObject<nByte>(most.data(), static_cast<int>(most.size())));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 32767u);
    // The readers check the type and do not convert: an int is no byte array, and four bytes are
    // no int although they have the size of one.
    EXPECT_FALSE(RealtimeMatchEvents::byteArray(ValueObject<int>(5)));
    EXPECT_FALSE(RealtimeMatchEvents::intValue(ValueObject<nByte>(most.data(), 4)));
    EXPECT_EQ(RealtimeMatchEvents::intValue(ValueObject<int>(-9)), -9);
}

TEST(RealtimeEventReader, ANameIsTheTextBeforeTheFirstZeroOfThirtyTwoBytes)
{
    // The payload is longer than a name on purpose: just its first 32 bytes count, and a name ends
    // there even when no zero is found. With 31 bytes there is no name at all, not a shorter one.
    std::vector<nByte> bytes = withZeros("Zed", 40);
    EXPECT_EQ(RealtimeMatchEvents::nameFromPayload(ValueObject<nByte>(bytes.data(), 40)), "Zed");
    std::vector<nByte> full(40, 'x');
    EXPECT_EQ(RealtimeMatchEvents::nameFromPayload(ValueObject<nByte>(full.data(), 40)), std::string(32, 'x'));
    EXPECT_FALSE(RealtimeMatchEvents::nameFromPayload(ValueObject<nByte>(full.data(), 31)));
}

// A network outside any room with the local player (service number 1) and two remote players
// (numbers 2 and 3); player 3 announced the higher host priority.
class RealtimeReceiving : public RealtimeNetworkTest {
protected:
    void SetUp() override
    {
        // The base fixture must run first, because it resets the shared settings and installs the
        // hooks before the network is built.
        RealtimeNetworkTest::SetUp();
        network = std::make_unique<RecordingNetwork>();
        // Game data is then recorded without being passed on to the base class's handler.
        network->forward = false;
        network->loadAs("me");
        // No service hands out numbers here, so they are set by hand; senders are matched to
        // players by them.
        network->ensureLocalRecord().numericId = 1;
        network->hostPriority = 10;
        add("two", 2, 5);
        add("three", 3, 40);
        // Drops the events raised by the setup, so that a test's counts start from zero.
        network->log.types.clear();
    }
    void TearDown() override
    {
        // The network goes before the base fixture puts the hooks and settings back.
        network.reset();
        RealtimeNetworkTest::TearDown();
    }
    // A failed ASSERT leaves this helper alone, not the calling test, but it does keep a null
    // record from being used.
    void add(const std::string& id, int32_t number, int32_t priority)
    {
        GamePlayerRecord* record = network->addPlayer(id, "", priority, false);
        ASSERT_NE(record, nullptr);
        record->numericId = number;
        record->displayName = "Player " + std::to_string(number);
    }
    void deliver(int sender, nByte code, const RealtimeObject& content)
    {
        // Pumping straight after the call lets the expectations follow at once, with no frames to
        // run.
        network->realtimeListener().onCustomEvent(sender, code, content);
        network->processEvents();
    }
    static ValueObject<nByte> bytes(const std::vector<nByte>& data)
    {
        // A temporary vector passed in lives until the whole deliver statement ends, so its data
        // is there throughout the call.
        return ValueObject<nByte>(data.data(), static_cast<int>(data.size()));
    }
    std::unique_ptr<RecordingNetwork> network;
};

TEST_F(RealtimeReceiving, GameDataReachesTheInterfaceUnlessItIsOnesOwnOrItsCountReadsNegative)
{
    deliver(2, RealtimeMatchEvents::GAME_DATA, bytes({ 1, 2, 3 }));
    ASSERT_EQ(network->received.size(), 1u);
    EXPECT_EQ(network->received[0].first, "two");
    EXPECT_EQ(network->received[0].second, (std::vector<uint8_t> { 1, 2, 3 }));

    // Each of these three is dropped for a different reason: number 1 is the local player, 40000
    // bytes read as a negative count, and an int is not game data. The count therefore stays at
    // the one message above.
    deliver(1, RealtimeMatchEvents::GAME_DATA, bytes({ 4, 5, 6 }));
    deliver(2, RealtimeMatchEvents::GAME_DATA, bytes(std::vector<nByte>(40000, 1)));
    deliver(2, RealtimeMatchEvents::GAME_DATA, ValueObject<int>(7));
    EXPECT_EQ(network->received.size(), 1u);
}

TEST_F(RealtimeReceiving, CodesOutsideOneToFourChangeNothing)
{
    // Each code is sent with a payload that would suit a known event, including a full 32-byte
    // name, so a code handled by mistake would show up in one of the checks below.
    const std::vector<nByte> name = withZeros("Mallory", 32);
    for (int code : { 0, 5, 6, 200, 255 }) {
        deliver(2, static_cast<nByte>(code), bytes({ 1, 2, 3 }));
        deliver(2, static_cast<nByte>(code), ValueObject<int>(1));
        deliver(2, static_cast<nByte>(code), bytes(name));
    }
    EXPECT_TRUE(network->received.empty());
    EXPECT_TRUE(network->peerLatencies().empty());
    EXPECT_EQ(network->remote("two")->displayName, "Player 2");
    EXPECT_TRUE(network->log.types.empty());
}

TEST_F(RealtimeReceiving, ANameEventRenamesAKnownSenderOnly)
{
    deliver(2, RealtimeMatchEvents::PLAYER_NAME, bytes(withZeros("Alice", 32)));
    EXPECT_EQ(network->remote("two")->displayName, "Alice");
    EXPECT_EQ(network->remote("two")->alias, "Alice");
    EXPECT_EQ(network->log.count(IGameNetwork::PLAYER_NAME_CHANGED), 1);

    // Number 9 matches no player, and 31 bytes are one short of a name, so neither event renames
    // anyone or adds to the count.
    deliver(9, RealtimeMatchEvents::PLAYER_NAME, bytes(withZeros("Ghost", 32)));
    deliver(3, RealtimeMatchEvents::PLAYER_NAME, bytes(withZeros("Short", 31)));
    EXPECT_EQ(network->remote("three")->displayName, "Player 3");
    EXPECT_EQ(network->log.count(IGameNetwork::PLAYER_NAME_CHANGED), 1);
}

TEST_F(RealtimeReceiving, LatencyReportsAreKeptBySenderAndOnlyChangeTheQuality)
{
    deliver(2, RealtimeMatchEvents::LATENCY, ValueObject<int>(250));
    // A report is kept even for a number without a player, and its value is not limited. The
    // smallest int is written as a subtraction because 2147483648 does not fit in an int literal.
    deliver(9, RealtimeMatchEvents::LATENCY, ValueObject<int>(-2147483647 - 1));
    // A later report replaces the sender's earlier one: 250 gives way to 300.
    deliver(2, RealtimeMatchEvents::LATENCY, ValueObject<int>(300));
    EXPECT_EQ(network->peerLatencies(), (std::map<int32_t, int32_t> { { 2, 300 }, { 9, -2147483647 - 1 } }));
}

// Removal: obeyed from the presumed host only, and only when it names this device's service number.
struct RemovalCase {
    // Becomes the suffix of the test's name, so it may hold letters, digits and underscores only.
    const char* what;
    int sender;
    int named;
    bool removed;
};

// The base fixture is already a Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RealtimeRemoval : public RealtimeReceiving, public ::testing::WithParamInterface<RemovalCase> {
};

TEST_P(RealtimeRemoval, ObeysOnlyTheHostNamingThisDevice)
{
    const RemovalCase& row = GetParam();
    deliver(row.sender, RealtimeMatchEvents::REMOVE_PLAYER, ValueObject<int>(row.named));
    // Looks for this one reason, so a disconnect for another reason would not pass as a removal.
    const bool removed = std::count(network->disconnects.begin(), network->disconnects.end(),
                             IGameNetwork::REASON_REMOVED_BY_HOST)
        > 0;
    EXPECT_EQ(removed, row.removed);
}

// Player 3 is the presumed host because its priority of 40 beats the local 10 and player 2's 5.
// Only the first row has both the host as sender and the local number 1 as the one named; number 9
// belongs to no player.
INSTANTIATE_TEST_SUITE_P(Cases, RealtimeRemoval,
    ::testing::Values(RemovalCase { "hostNamesMe", 3, 1, true }, RemovalCase { "hostNamesAnother", 3, 2, false },
        RemovalCase { "nonHostNamesMe", 2, 1, false }, RemovalCase { "unknownNamesMe", 9, 1, false }),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RealtimeReceiving, GameDataFromANumberOutsideTheRoomIsNotBuffered)
{
    // Outside a room no number belongs to the room's player list.
    deliver(7, RealtimeMatchEvents::GAME_DATA, bytes(std::vector<nByte>(20, 1)));
    deliver(8, RealtimeMatchEvents::GAME_DATA, bytes(std::vector<nByte>(20, 1)));
    EXPECT_TRUE(network->bufferedMessages().empty());
    EXPECT_TRUE(network->received.empty());
}

TEST(RealtimeSending, ATargetedSendWithoutAKnownNameRaisesNothing)
{
    GenericOSPluginRealtimeGameNetwork network;
    const uint8_t data[] = { 1, 2, 3 };
    // This network has loaded no player and joined no room, so both sends report failure through
    // their return value.
    EXPECT_FALSE(network.platformSendToPlayers({ "nobody" }, data, 3, true));
    EXPECT_FALSE(network.platformSendToAll(data, 3, true));
}

} // namespace
