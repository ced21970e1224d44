/*
 * Drives a load balancing client without a network: the tests hand it statuses, responses, events
 * and ping results directly, then check the recorded callbacks, the log lines and the state. Each
 * test starts with a new client in the state CREATED, and make replaces it when other options are
 * needed. Tests of room behaviour first call enterRoom, which reaches JOINED through two
 * responses. Tests of the wire format pass raw bytes to feed, which decodes them and calls the
 * same entry points.
 */
#include "libraries/ios/realtime/loadbalancing/Client.h"

#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"
#include "tests/libraries/ios/realtime/loadbalancing/MessageBytes.h"
#include "tests/libraries/ios/realtime/loadbalancing/RecordingListener.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Nexus::LoadBalancing;
using LoadBalancingTest::Bytes;
using LoadBalancingTest::wide;
using Nexus::Common::Dictionary;
using Nexus::Common::Hashtable;
using Nexus::Common::JString;
using Nexus::Common::JVector;
using Nexus::Common::nByte;
using Nexus::Common::Object;
using Nexus::Common::ValueObject;
using Nexus::Realtime::EventData;
using Nexus::Realtime::OperationParameters;
using Nexus::Realtime::OperationResponse;
namespace Level = Nexus::Common::DebugLevel;

namespace {

// An address the peer accepts to connect to (nothing answers there, and nothing is serviced).
const JString SILENT_ADDRESS(L"127.0.0.1:9");

// A return code other than 0 brings the text "failed", which then shows up in the expected
// callbacks and log lines.
OperationResponse response(nByte code, short returnCode = 0, const OperationParameters& parameters = {})
{
    return OperationResponse(code, returnCode, JString(returnCode ? L"failed" : L""), parameters);
}

JVector<JString> strings(std::initializer_list<const wchar_t*> texts)
{
    JVector<JString> list;
    for (const wchar_t* text : texts)
        list.addElement(JString(text));
    return list;
}

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override { make(RegionSelectionMode::DEFAULT, false); }
    // Also called in the middle of a test, so it clears the recorded calls and lines along with
    // the client.
    void make(nByte regionMode, bool alternativePorts)
    {
        // The old client goes first, so that it can't report into the new recording while it is
        // destroyed.
        client.reset();
        listener = LoadBalancingTest::RecordingListener();
        client = std::make_unique<Client>(
            listener, JString(L"krell-app"), JString(L"1.0"), 0, false, regionMode, alternativePorts);
        // Lets lines of low severity through, without which the checks on INFO and DEBUG lines
        // would find nothing.
        client->setDebugOutputLevel(Level::DEBUG);
    }
    // The second byte selects the decoder: 4 is an event, anything else is read as a response. The
    // payload starts after these two bytes.
    void feed(const Bytes& message)
    {
        // Must come before message[1] is read. A failed ASSERT leaves this helper but not the test
        // that called it.
        ASSERT_GE(message.size(), 2u);
        if (message[1] == 4) {
            const auto event = LoadBalancingTest::readEvent(message.data() + 2, static_cast<int>(message.size() - 2));
            ASSERT_TRUE(event);
            client->onEvent(*event);
        } else {
            const auto read = LoadBalancingTest::readResponse(message.data() + 2, static_cast<int>(message.size() - 2));
            ASSERT_TRUE(read);
            client->onOperationResponse(*read);
        }
    }
    // In a room of the game server with the local player 1 and player 2 (the leave response gives state 18, which
    // lies in the game-server range).
    void enterRoom()
    {
        client->onOperationResponse(response(OperationCode::LEAVE));
        OperationParameters parameters;
        parameters.put(ParameterCode::PLAYER_NUMBER, 1);
        // The list holds the local player as well, so the room ends up with two players and not
        // three.
        const int numbers[] = { 1, 2 };
        parameters.put(ParameterCode::PLAYER_LIST, ValueObject<int>(numbers, 2));
        // The outer keys are player numbers, the inner ones the properties of that player.
        Hashtable players;
        Hashtable first;
        first.put(Properties::Player::PLAYER_NAME, JString(L"A"));
        Hashtable second;
        second.put(Properties::Player::PLAYER_NAME, JString(L"B"));
        players.put(1, first);
        players.put(2, second);
        parameters.put(ParameterCode::PLAYER_PROPERTIES, players);
        Hashtable room;
        // Makes the local player the master client, which the later tests of a master change start
        // from.
        room.put(Properties::Room::MASTER_CLIENT_ID, 1);
        parameters.put(ParameterCode::ROOM_PROPERTIES, room);
        // Has to follow the leave response: the state decides how a join response is treated, and
        // JOINED needs one from the game server.
        client->onOperationResponse(response(OperationCode::JOIN_ROOM, 0, parameters));
        ASSERT_EQ(client->getState(), ClientState::JOINED);
    }

    // Declared before the client, so it is destroyed after the client that reports to it.
    LoadBalancingTest::RecordingListener listener;
    std::unique_ptr<Client> client;
};

} // namespace

TEST_F(ClientFixture, StatusesGiveTheirCallbacksAndStates)
{
    struct Case {
        int status;
        const wchar_t* call;
        int state;
    };
    // Three outcomes for a client that never connected: errors end in DISCONNECTED, warnings and
    // server errors leave CREATED alone, and the failed encryption 1049 is reported through
    // onConnected and starts a disconnect.
    const Case cases[] = {
        { 1023, L"onError 1023", ClientState::DISCONNECTED },
        { 1026, L"onError 1026", ClientState::DISCONNECTED },
        { 1039, L"onError 1039", ClientState::DISCONNECTED },
        { 1040, L"onError 1040", ClientState::DISCONNECTED },
        { 1041, L"onError 1041", ClientState::DISCONNECTED },
        { 1042, L"onError 1042", ClientState::DISCONNECTED },
        { 1043, L"onError 1043", ClientState::DISCONNECTED },
        { 1027, L"onWarning 1027", ClientState::CREATED },
        { 1029, L"onWarning 1029", ClientState::CREATED },
        { 1031, L"onWarning 1031", ClientState::CREATED },
        { 1033, L"onWarning 1033", ClientState::CREATED },
        { 1035, L"onWarning 1035", ClientState::CREATED },
        { 1037, L"onWarning 1037", ClientState::CREATED },
        { 1030, L"onClientError 1030", ClientState::CREATED },
        { -1, L"onServerError -1", ClientState::CREATED },
        { -2, L"onServerError -2", ClientState::CREATED },
        { 1025, L"onDisconnected", ClientState::DISCONNECTED },
        { 1049, L"onConnected 1049 [Encryption failed to establish]  ", ClientState::DISCONNECTING },
    };
    for (const Case& c : cases) {
        // A status can change the state, so each case needs a client that is back in CREATED.
        make(RegionSelectionMode::DEFAULT, false);
        client->onStatusChanged(c.status);
        EXPECT_EQ(listener.last(), c.call) << c.status;
        EXPECT_EQ(client->getState(), c.state) << c.status;
    }
}

TEST_F(ClientFixture, AnUnknownStatusIsOnlyLogged)
{
    // 1028 lies between the warning codes 1027 and 1029 but belongs to no group, so neither a
    // callback nor a state change follows.
    client->onStatusChanged(1028);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"received unknown status-code from server"));
    EXPECT_EQ(client->getState(), ClientState::CREATED);
}

TEST_F(ClientFixture, ResponsesWithoutAConnectionStepTheStateTable)
{
    // No request was sent before. The client takes the response at face value and moves to the
    // state that belongs to it.
    client->onOperationResponse(response(OperationCode::JOIN_LOBBY));
    EXPECT_EQ(client->getState(), ClientState::IN_LOBBY);
    EXPECT_EQ(listener.last(), L"onJoinLobbyResult");
    client->onOperationResponse(response(OperationCode::LEAVE_LOBBY));
    EXPECT_EQ(client->getState(), ClientState::AUTHENTICATED_ON_MASTER);
    EXPECT_EQ(listener.last(), L"onLeaveLobbyResult");
    // Codes without a callback of their own go to the general one. Spelling out nByte gives the
    // braced list a single element type.
    for (nByte code : { nByte(248), nByte(252), nByte(253), nByte(1) }) {
        client->onOperationResponse(response(code));
        EXPECT_EQ(listener.last(), L"onUnhandledOperationResponse " + std::to_wstring(code));
    }
    // The leave failed with code 5, yet the state moves on just as for a successful one.
    client->onOperationResponse(response(OperationCode::LEAVE, 5));
    EXPECT_EQ(client->getState(), ClientState::LEAVING_GAME_SERVER);
}

TEST_F(ClientFixture, AServerSwitchThePeerRefusesEndsAsAFailedConnect)
{
    client->onOperationResponse(response(OperationCode::LEAVE));
    ASSERT_EQ(client->getState(), ClientState::LEAVING_GAME_SERVER);
    // In this state a disconnect is the middle of a server switch, so onDisconnected isn't
    // reported. The client has received no address to go on to, the connect is refused, and the
    // caller sees error 1023.
    client->onStatusChanged(1025);
    EXPECT_EQ(listener.last(), L"onError 1023");
    EXPECT_EQ(client->getState(), ClientState::DISCONNECTED);
}

TEST_F(ClientFixture, ConnectAddsTheDefaultPortByTheAddressRules)
{
    struct Case {
        const wchar_t* given;
        nByte type;
        const wchar_t* expected;
    };
    // A port that is given stays. Otherwise type 0 gets 5058 and type 1 gets 5055. A bare IPv6
    // address is put in brackets first, since its own colons would otherwise run into the port;
    // the short name ns is bracketed too, but localhost isn't.
    const Case cases[] = {
        { L"localhost", 0, L"localhost:5058" },
        { L"10.1.2.3:777", 0, L"10.1.2.3:777" },
        { L"10.1.2.3", 1, L"10.1.2.3:5055" },
        { L"fe80::1", 0, L"[fe80::1]:5058" },
        { L"[fe80::1]:6000", 0, L"[fe80::1]:6000" },
        { L"ns", 0, L"[ns]:5058" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wide(client->serverAddressFor(JString(c.given), c.type)), c.expected) << c.given;
    // The fourth argument selects the other protocol, so the default port for type 1 is 4530 and
    // no longer 5055.
    Client tcp(listener, JString(L"a"), JString(L"1"), 1);
    EXPECT_EQ(wide(tcp.serverAddressFor(JString(L"10.0.0.1"), 1)), L"10.0.0.1:4530");
    // With alternative ports turned on, the default for type 0 is 27000 and no longer 5058.
    Client alternative(listener, JString(L"a"), JString(L"1"), 0, false, 0, true);
    EXPECT_EQ(wide(alternative.serverAddressFor(JString(L"10.0.0.1"), 0)), L"10.0.0.1:27000");
}

TEST_F(ClientFixture, AlternativePortsRewriteOnlyAPortThatIsExactly5055)
{
    make(RegionSelectionMode::DEFAULT, true);
    EXPECT_EQ(wide(client->rewritePort(JString(L"10.0.0.1:5055"), 5055, 27001)), L"10.0.0.1:27001");
    // 50551 starts with 5055 but is another port. A plain text replacement would turn it into
    // 270011.
    EXPECT_EQ(wide(client->rewritePort(JString(L"10.0.0.1:50551"), 5055, 27001)), L"10.0.0.1:50551");
    // The port ends at the slash, and what follows it is kept.
    EXPECT_EQ(wide(client->rewritePort(JString(L"10.0.0.1:5056/x"), 5056, 27002)), L"10.0.0.1:27002/x");
    make(RegionSelectionMode::DEFAULT, false);
    // With the option off the address comes back unchanged, even though the port matches.
    EXPECT_EQ(wide(client->rewritePort(JString(L"10.0.0.1:5055"), 5055, 27001)), L"10.0.0.1:5055");
}

TEST_F(ClientFixture, ARegionListOfDifferentLengthsGivesOnlyThePairsBothHold)
{
    // In this mode the client hands the list to the application and doesn't choose a region
    // itself.
    make(RegionSelectionMode::SELECT, false);
    OperationParameters parameters;
    // Names and addresses are paired by index. The third name, jp, has no address and is dropped.
    parameters.put(ParameterCode::REGION, Internal::stringArray(strings({ L"us", L"eu", L"jp" })));
    parameters.put(ParameterCode::ADDRESS, Internal::stringArray(strings({ L"a:1", L"b:2" })));
    client->onOperationResponse(response(OperationCode::GET_REGIONS, 0, parameters));
    EXPECT_EQ(listener.last(), L"onAvailableRegions [\"us\", \"eu\"] [\"a:1\", \"b:2\"]");
}

TEST_F(ClientFixture, AnEmptyRegionListIsLoggedAndFailsTheConnect)
{
    OperationParameters parameters;
    // A single string where an array is expected reads as an empty list, so this is a successful
    // response without a region.
    parameters.put(ParameterCode::REGION, JString(L"us"));
    client->onOperationResponse(response(OperationCode::GET_REGIONS, 0, parameters));
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"no region"));
    EXPECT_EQ(wide(client->getSelectedRegion()), L"");
    // Without a region there is nothing to authenticate for, so the request isn't even attempted.
    EXPECT_FALSE(listener.logged(L"opAuthenticate"));
    // The application is waiting for the result of its connect, so the failure arrives through
    // onConnected with code 1023.
    EXPECT_EQ(listener.last(), L"onConnected 1023 [the name server returned no region]  ");
    EXPECT_EQ(client->getState(), ClientState::DISCONNECTING);
    // A response that itself failed takes another path, and its code and text appear in the log
    // line.
    client->onOperationResponse(response(OperationCode::GET_REGIONS, 3));
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"GetRegions failed with errorcode 3: failed."));
}

TEST_F(ClientFixture, TheDefaultModeTakesTheFirstRegionAndAuthenticatesWithoutLoggingSecrets)
{
    OperationParameters parameters;
    parameters.put(ParameterCode::REGION, Internal::stringArray(strings({ L"us", L"eu" })));
    parameters.put(ParameterCode::ADDRESS, Internal::stringArray(strings({ L"a:1", L"b:2" })));
    client->onOperationResponse(response(OperationCode::GET_REGIONS, 0, parameters));
    EXPECT_EQ(wide(client->getSelectedRegion()), L"us");
    // Proves that the request was logged at all, which gives the next check its meaning: the
    // application ID is missing from lines that do exist.
    EXPECT_TRUE(listener.loggedAt(Level::INFO, L"OperationRequest - operationCode: 230"));
    EXPECT_FALSE(listener.logged(L"krell-app"));
}

TEST_F(ClientFixture, BestRegionAveragesUnsignedAndTheEarlierRegionWinsATie)
{
    make(RegionSelectionMode::BEST, false);
    OperationParameters parameters;
    parameters.put(ParameterCode::REGION, Internal::stringArray(strings({ L"us", L"eu", L"jp" })));
    parameters.put(
        ParameterCode::ADDRESS, Internal::stringArray(strings({ L"127.0.0.1:1", L"127.0.0.1:2", L"127.0.0.1:3" })));
    client->onOperationResponse(response(OperationCode::GET_REGIONS, 0, parameters));
    // The five times add up to 201, the same sum as for us below, so both averages are equal. The
    // answers for eu arrive first, to show that the order of the list decides the tie and not the
    // order of arrival.
    for (unsigned int ms : { 41u, 40u, 40u, 40u, 40u })
        client->onPingResponse(JString(L"127.0.0.1:2"), ms);
    for (unsigned int ms : { 40u, 40u, 40u, 40u, 41u })
        client->onPingResponse(JString(L"127.0.0.1:1"), ms);
    // Four answers of 1 ms would make jp the clear winner, but its fifth is still outstanding.
    for (unsigned int ms : { 1u, 1u, 1u, 1u })
        client->onPingResponse(JString(L"127.0.0.1:3"), ms);
    // No region is chosen before all of them have their five answers.
    EXPECT_EQ(wide(client->getBestRegion()), L"");
    // Raises the jp average to 904 / 5, about 180, and completes the measurement. The tie between
    // us and eu then goes to us, the earlier entry.
    client->onPingResponse(JString(L"127.0.0.1:3"), 900);
    EXPECT_EQ(wide(client->getBestRegion()), L"us");
    EXPECT_EQ(wide(client->getSelectedRegion()), L"us");
}

TEST_F(ClientFixture, AShortEncryptionSecretIsRefusedAndTheFlowGoesOn)
{
    ASSERT_TRUE(client->connect(AuthenticationValues(), JString(L"Ann"), SILENT_ADDRESS));
    // Reports the connection as established, as the peer would, and so brings the client to the
    // name server state that the responses below need.
    client->onStatusChanged(1024);
    ASSERT_EQ(client->getState(), ClientState::CONNECTED_TO_NAME_SERVER);
    // One length below the minimum of 32 and one exactly at it.
    for (int size : { 16, 32 }) {
        // Otherwise the error line of the first pass would still be found in the second.
        listener.lines.clear();
        Dictionary<nByte, Object> encryption;
        encryption.put(EncryptionMode::KEY_MODE, ValueObject<nByte>(0));
        const std::vector<nByte> secret(static_cast<std::size_t>(size), 7);
        encryption.put(EncryptionMode::KEY_SECRET, ValueObject<nByte>(secret.data(), size));
        OperationParameters parameters;
        parameters.put(ParameterCode::ENCRYPTION_DATA, encryption);
        parameters.put(ParameterCode::ADDRESS, JString(L"127.0.0.1:5055"));
        // The extra data turns the first response into an intermediate step. The client then waits
        // and can be brought back for the second pass; without it the client would go on to the
        // master server at once.
        if (size == 16)
            parameters.put(ParameterCode::DATA, Dictionary<JString, Object>());
        client->onOperationResponse(response(OperationCode::AUTHENTICATE, 0, parameters));
        // Checks both directions: the refusal must be logged for 16 bytes and must not be logged
        // for 32.
        EXPECT_EQ(listener.loggedAt(Level::ERROR, L"fewer than 32; refused"), size == 16) << size;
        if (size == 16) {
            EXPECT_EQ(client->getState(), ClientState::WAITING_FOR_AUTH_STEP);
            EXPECT_EQ(listener.last(), L"onAuthenticationIntermediateStep");
            // Sends the next step and returns to the state in which another authenticate response
            // is accepted.
            client->continueAuthentication(AuthenticationValues());
            EXPECT_EQ(client->getState(), ClientState::CONNECTED_TO_NAME_SERVER);
        }
    }
    // The second response had no further step, so the client leaves for the address it was given.
    EXPECT_EQ(client->getState(), ClientState::LEAVING_NAME_SERVER);
}

// One response carries four values, and each must reach its own getter. The user ID has to reach
// both the authentication values and the local player.
TEST_F(ClientFixture, TheNameServerAnswerStoresSecretUserIdAndClusterAndNeverLogsTheSecret)
{
    ASSERT_TRUE(client->connect(AuthenticationValues(), JString(L"Ann"), SILENT_ADDRESS));
    client->onStatusChanged(1024);
    OperationParameters parameters;
    parameters.put(ParameterCode::SECRET, JString(L"v1:SECRETVALUE"));
    parameters.put(ParameterCode::USER_ID, JString(L"u7"));
    parameters.put(ParameterCode::CLUSTER, JString(L"c1"));
    parameters.put(ParameterCode::ADDRESS, JString(L"127.0.0.1:5055"));
    client->onOperationResponse(response(OperationCode::AUTHENTICATE, 0, parameters));
    EXPECT_EQ(listener.last(), L"onSecretReceived");
    EXPECT_EQ(wide(client->getAuthenticationValues().getSecret()), L"v1:SECRETVALUE");
    EXPECT_EQ(wide(client->getAuthenticationValues().getUserID()), L"u7");
    EXPECT_EQ(wide(client->getLocalPlayer().getUserID()), L"u7");
    // The user ID from the server must not replace the name given to connect.
    EXPECT_EQ(wide(client->getLocalPlayer().getName()), L"Ann");
    EXPECT_EQ(wide(client->getCluster()), L"c1");
    EXPECT_EQ(wide(client->getMasterServerAddress()), L"127.0.0.1:5055");
    EXPECT_TRUE(listener.loggedAt(Level::INFO, L"Setting userID sent by server: u7"));
    // Searches for the part after the prefix, so a line that holds the secret in full or without
    // its prefix would be found.
    EXPECT_FALSE(listener.logged(L"SECRETVALUE"));
    EXPECT_EQ(client->getState(), ClientState::LEAVING_NAME_SERVER);
}

// Fails on a client that isn't on a game server, where the application still waits for its
// connect. The code and text of the response are passed on and the client disconnects.
TEST_F(ClientFixture, AFailedAuthenticationOutsideAGameServerReportsThroughOnConnected)
{
    client->onOperationResponse(response(OperationCode::AUTHENTICATE, 111, {}));
    EXPECT_EQ(listener.last(), L"onConnected 111 [failed]  ");
    EXPECT_EQ(client->getState(), ClientState::DISCONNECTING);
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"authentication failed with errorcode 111: failed"));
}

TEST_F(ClientFixture, NoMatchResponseBytesReachTheRandomJoinCallback)
{
    // A response, 03, to operation E1 = 225. The return code 7F F8 is 32760, most significant byte
    // first, 2A is a null message that is reported as empty text, and 00 00 says that no
    // parameters follow.
    feed(Bytes { 0xF3, 0x03, 0xE1, 0x7F, 0xF8, 0x2A, 0x00, 0x00 });
    EXPECT_EQ(listener.last(), L"onJoinRandomRoomResult 0 {} {} 32760 []");
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"Client is therefore staying on masterserver!"));
}

TEST_F(ClientFixture, AJoinResponseOnTheGameServerRebuildsTheLocalPlayerAndAddsTheOthers)
{
    enterRoom();
    const MutableRoom& room = client->getCurrentRoom();
    ASSERT_EQ(room.getPlayers().getSize(), 2u);
    // The number and the name come from the join response, not from values set before it.
    EXPECT_EQ(client->getLocalPlayer().getNumber(), 1);
    EXPECT_EQ(wide(client->getLocalPlayer().getName()), L"A");
    EXPECT_TRUE(client->getLocalPlayer().getIsMasterClient());
    EXPECT_EQ(wide(room.getPlayerForNumber(2)->getName()), L"B");
    // The numbers are the new and the previous master client; 0 stands for none before the join.
    EXPECT_EQ(listener.calls.back(), L"onMasterClientChanged 1 0");
}

TEST_F(ClientFixture, JoinLeaveAndCustomEventBytesReachTheListener)
{
    enterRoom();
    // Player 2 is already in the room after enterRoom, so it is taken out for the join event to
    // add it again.
    client->getCurrentRoom().removePlayer(2);
    // Event FF = 255 with three parameters: FE holds the player number 2, F9 a table with the name
    // B under the byte key FF, and FC the int array 1, 2.
    feed(Bytes { 0xF3, 0x04, 0xFF, 0x00, 0x03, 0xFE, 0x69, 0x00, 0x00, 0x00, 0x02, 0xF9, 0x68, 0x00, 0x01, 0x62, 0xFF,
        0x73, 0x00, 0x01, 0x42, 0xFC, 0x79, 0x00, 0x02, 0x69, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02 });
    EXPECT_EQ(listener.last(), L"onPlayerJoined 2 [1, 2] B");
    // Event code 1 with two parameters: F5 holds the byte array 1, 2, 3 and FE the sender 2. The
    // callback gives the sender first, then the code.
    feed(Bytes { 0xF3, 0x04, 0x01, 0x00, 0x02, 0xF5, 0x78, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03, 0xFE, 0x69, 0x00,
        0x00, 0x00, 0x02 });
    EXPECT_EQ(listener.last(), L"onCustomEvent 2 1 [1, 2, 3]");
    // The content must arrive as a byte array that can be read back, not merely print like one.
    const JVector<nByte> bytes = Internal::arrayOf<nByte>(&listener.contents.back());
    EXPECT_EQ(bytes.getSize(), 3u);
    // Event FE = 254: player 1 leaves, E9 says that it isn't inactive, and CB names player 2 as
    // the new master client.
    feed(Bytes { 0xF3, 0x04, 0xFE, 0x00, 0x03, 0xFE, 0x69, 0x00, 0x00, 0x00, 0x01, 0xE9, 0x6F, 0x00, 0xCB, 0x69, 0x00,
        0x00, 0x00, 0x02 });
    // The change of the master client is reported before the leave, so a listener already knows
    // the new master when the player goes.
    EXPECT_EQ(listener.calls[listener.calls.size() - 2], L"onMasterClientChanged 2 1");
    EXPECT_EQ(listener.last(), L"onPlayerLeft 1 gone");
    // The leave named the local player: it left the list and the client still owns it.
    EXPECT_EQ(client->getLocalPlayer().getNumber(), 1);
    EXPECT_EQ(client->getCurrentRoom().getPlayers().getSize(), 1u);
}

TEST_F(ClientFixture, ALeaveOfAnUnknownPlayerLogsTheWarningAndStillReports)
{
    enterRoom();
    OperationParameters parameters;
    // Nobody in the room has the number 9. The listener is still told, since it may keep a player
    // list of its own.
    parameters.put(ParameterCode::PLAYER_NUMBER, 9);
    // Turns the last word of the callback into "inactive"; the leave in the test above passes
    // false and gets "gone".
    parameters.put(ParameterCode::IS_INACTIVE, true);
    client->onEvent(EventData(EventCode::LEAVE, parameters));
    EXPECT_TRUE(
        listener.loggedAt(Level::WARNING, L"EventCode::LEAVE - player 9 who is leaving the room, has not been found"));
    EXPECT_EQ(listener.last(), L"onPlayerLeft 9 inactive");
}

TEST_F(ClientFixture, RoomPropertiesOfByteKeysOnlyAreCachedAndReportedEmpty)
{
    enterRoom();
    Hashtable changes;
    changes.put(Properties::Room::MAX_PLAYERS, static_cast<nByte>(6));
    OperationParameters parameters;
    // Target 0 means the room itself, any other number the player with that number.
    parameters.put(ParameterCode::TARGET_PLAYER, 0);
    parameters.put(ParameterCode::PROPERTIES, changes);
    client->onEvent(EventData(EventCode::PROPERTIES_CHANGED, parameters));
    // Entries with byte keys update the cached room, as the next check shows, but aren't passed to
    // the listener, which gets the custom properties under string keys.
    EXPECT_EQ(listener.last(), L"onRoomPropertiesChange {}");
    EXPECT_EQ(client->getCurrentRoom().getMaxPlayers(), 6);
    Hashtable player;
    player.put(JString(L"ready"), true);
    // A null value removes a property, so it is absent from the reported table.
    player.put(JString(L"gone"), Object());
    // Putting the same keys again replaces their values, so the event now addresses player 2.
    parameters.put(ParameterCode::TARGET_PLAYER, 2);
    parameters.put(ParameterCode::PROPERTIES, player);
    client->onEvent(EventData(EventCode::PROPERTIES_CHANGED, parameters));
    EXPECT_EQ(listener.last(), L"onPlayerPropertiesChange 2 {\"ready\"=true}");
}

TEST_F(ClientFixture, RoomListUpdatesAddChangeAndRemoveInOrder)
{
    Hashtable list;
    for (const wchar_t* name : { L"a", L"b", L"c" })
        list.put(JString(name), Hashtable());
    OperationParameters full;
    full.put(ParameterCode::ROOM_LIST, list);
    // The full list must come first, as the update below is applied on top of it.
    client->onEvent(EventData(EventCode::ROOM_LIST, full));
    Hashtable removed;
    removed.put(Properties::Room::REMOVED, true);
    Hashtable changed;
    changed.put(Properties::Room::MAX_PLAYERS, static_cast<nByte>(3));
    Hashtable update;
    // One update with all four kinds of entry: a is removed, d is new, c changes and zz is a
    // removal of a room that was never listed, which must have no effect.
    update.put(JString(L"a"), removed);
    update.put(JString(L"d"), Hashtable());
    update.put(JString(L"c"), changed);
    update.put(JString(L"zz"), removed);
    OperationParameters parameters;
    parameters.put(ParameterCode::ROOM_LIST, update);
    client->onEvent(EventData(EventCode::ROOM_LIST_UPDATE, parameters));
    // The rooms that stay keep their order and the new one goes to the end.
    EXPECT_EQ(wide(client->getRoomNameList().toString()), L"[\"b\", \"c\", \"d\"]");
    // Index 1 is c, which was changed in place and kept its position.
    EXPECT_EQ(client->getRoomList()[1]->getMaxPlayers(), 3);
    EXPECT_EQ(wide(client->getRoomList()[2]->getName()), L"d");
    EXPECT_EQ(listener.last(), L"onRoomListUpdate");
}

TEST_F(ClientFixture, ALongRoomListIsRemovedWholeByOneUpdate)
{
    // The largest number of entries the serialized form of a table allows.
    constexpr int ROOMS = 32767;
    Hashtable list;
    Hashtable removals;
    Hashtable removed;
    removed.put(Properties::Room::REMOVED, true);
    for (int i = 0; i < ROOMS; ++i) {
        JString name(L"room");
        name += i;
        list.put(name, Hashtable());
        // The same small table serves for each removal, as its content doesn't differ between
        // rooms.
        removals.put(name, removed);
    }
    OperationParameters full;
    full.put(ParameterCode::ROOM_LIST, list);
    client->onEvent(EventData(EventCode::ROOM_LIST, full));
    // An assertion, because the final size of 0 would prove nothing if the list had never been
    // filled.
    ASSERT_EQ(client->getRoomList().getSize(), static_cast<unsigned int>(ROOMS));
    OperationParameters update;
    update.put(ParameterCode::ROOM_LIST, removals);
    client->onEvent(EventData(EventCode::ROOM_LIST_UPDATE, update));
    EXPECT_EQ(client->getRoomList().getSize(), 0u);
}

TEST_F(ClientFixture, LobbyStatsAndFriendsUseOnlyWhatEveryArrayHolds)
{
    OperationParameters stats;
    // The names decide the length of the result. There are four names but three room counts, so d
    // gets 0, as do the types and peer counts that weren't sent.
    stats.put(ParameterCode::LOBBY_NAME, Internal::stringArray(strings({ L"a", L"b", L"c", L"d" })));
    const int rooms[] = { 1, 2, 3 };
    stats.put(ParameterCode::ROOM_COUNT, ValueObject<int>(rooms, 3));
    client->onOperationResponse(response(OperationCode::LOBBY_STATS, 0, stats));
    EXPECT_EQ(listener.last(),
        L"onLobbyStatsResult [{name=a, type=0, peerCount=0, roomCount=1}, {name=b, type=0, peerCount=0, roomCount=2}, "
        L"{name=c, type=0, peerCount=0, roomCount=3}, {name=d, type=0, peerCount=0, roomCount=0}]");
    const JString ids[] = { JString(L"x"), JString(L"y"), JString(L"z") };
    // The request is refused because there is no connection, but the names are kept for the
    // response below.
    EXPECT_FALSE(client->opFindFriends(ids, 3));
    OperationParameters friends;
    // Three online flags but two room names: z has no counterpart in the second array and is
    // dropped, although its flag is true.
    const bool online[] = { true, false, true };
    friends.put(ParameterCode::FRIEND_IDS, ValueObject<bool>(online, 3));
    friends.put(ParameterCode::FRIENDS_ROOMS, Internal::stringArray(strings({ L"r", L"" })));
    client->onOperationResponse(response(OperationCode::FIND_FRIENDS, 0, friends));
    EXPECT_EQ(wide(client->getFriendList().toString()), L"[{x on, in room r}, {y off}]");
}

TEST_F(ClientFixture, MalformedParametersReadAsTheEmptyValue)
{
    // Inside a room, so the events find players and a room they could damage, and the local player
    // number 1 can be checked at the end.
    enterRoom();
    struct Case {
        nByte code;
        nByte parameter;
        Object value;
    };
    // Each case replaces one parameter by a value of another type. Even a byte in place of the int
    // player number counts as a mismatch.
    const Case cases[] = {
        { EventCode::JOIN, ParameterCode::PLAYER_NUMBER, ValueObject<nByte>(3) },
        { EventCode::JOIN, ParameterCode::PLAYER_LIST, ValueObject<JString>(JString(L"x")) },
        { EventCode::LEAVE, ParameterCode::PLAYER_NUMBER, ValueObject<JString>(JString(L"1")) },
        { EventCode::PROPERTIES_CHANGED, ParameterCode::PROPERTIES, ValueObject<int>(5) },
        { EventCode::ROOM_LIST, ParameterCode::ROOM_LIST, ValueObject<int>(5) },
        { EventCode::ROOM_LIST_UPDATE, ParameterCode::ROOM_LIST, ValueObject<bool>(true) },
        { EventCode::LOBBY_STATS, ParameterCode::LOBBY_NAME, ValueObject<int>(5) },
        { EventCode::CACHE_SLICE_CHANGED, ParameterCode::CACHE_SLICE_INDEX, ValueObject<JString>(JString(L"9")) },
        { 7, ParameterCode::PLAYER_NUMBER, ValueObject<JString>(JString(L"2")) },
    };
    for (const Case& c : cases) {
        OperationParameters parameters;
        parameters.put(c.parameter, c.value);
        client->onEvent(EventData(c.code, parameters));
    }
    // A string can't be read as the slice index, so 0 is reported. The event itself isn't dropped,
    // and the same holds for the two below.
    EXPECT_TRUE(listener.called(L"onCacheSliceChanged 0"));
    EXPECT_TRUE(listener.called(L"onCustomEvent 0 7 NULL"));
    EXPECT_TRUE(listener.called(L"onLobbyStatsUpdate []"));
    // The join event without a readable player number must not be taken for the local player.
    EXPECT_EQ(client->getLocalPlayer().getNumber(), 1);
}

// The refusals depend on the state, so the steps are ordered: first an unconnected client, then
// one in a lobby, then one in a room.
TEST_F(ClientFixture, RefusalsLogTheirTexts)
{
    EXPECT_FALSE(client->opLeaveLobby());
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"lobby isn't currently joined"));
    EXPECT_FALSE(client->opLeaveRoom());
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"no gameroom is currently joined"));
    EXPECT_FALSE(client->reconnectAndRejoin());
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"No gameserver address known."));
    // The fixture's client uses the default mode, in which the region isn't chosen by the
    // application.
    EXPECT_FALSE(client->selectRegion(JString(L"eu")));
    EXPECT_TRUE(listener.loggedAt(Level::ERROR,
        L"this function should only be called, when you have explicitly specified in the constructor to use "
        L"RegionSelectionMode::SELECT."));
    // Moves the client into a lobby, from which a second join is refused.
    client->onOperationResponse(response(OperationCode::JOIN_LOBBY));
    EXPECT_FALSE(client->opJoinLobby());
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"already in a room"));
    enterRoom();
    EXPECT_FALSE(client->opCreateRoom(JString(L"r")));
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"already in a gameroom"));
    // Lobby statistics aren't available from a game server, so being in a room is enough for the
    // refusal.
    EXPECT_FALSE(client->opLobbyStats(JVector<LobbyStatsRequest>()));
    EXPECT_TRUE(listener.loggedAt(Level::ERROR, L"lobby stats can't be retrieved while being inside a game room"));
}

TEST_F(ClientFixture, EventsAreLoggedAtDebugUpTo200AndAt220)
{
    // 200 is the last code of the range logged at DEBUG.
    client->onEvent(EventData(200, {}));
    EXPECT_TRUE(listener.loggedAt(Level::DEBUG, L"EventData - code: 200"));
    // 221 lies above that range and is logged at INFO. It also has no callback of its own, so it
    // arrives as a custom event with sender 0 and no content.
    client->onEvent(EventData(221, {}));
    EXPECT_TRUE(listener.loggedAt(Level::INFO, L"EventData - code: 221"));
    EXPECT_EQ(listener.last(), L"onCustomEvent 0 221 NULL");
}
