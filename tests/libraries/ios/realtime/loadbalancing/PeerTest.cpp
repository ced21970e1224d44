#include "libraries/ios/realtime/loadbalancing/Peer.h"

#include "libraries/ios/realtime/loadbalancing/Codes.h"
#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"
#include "tests/libraries/ios/realtime/loadbalancing/MessageBytes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Nexus::LoadBalancing;
using LoadBalancingTest::Bytes;
using Nexus::Common::Hashtable;
using Nexus::Common::JString;
using Nexus::Common::JVector;
using Nexus::Common::nByte;
using Nexus::Common::Object;
using Nexus::Common::ValueObject;

namespace {

std::set<int> codesOf(const OperationRequest& request)
{
    std::set<int> codes;
    const Hashtable& table = request.getParameters().getHashtable();
    for (unsigned int i = 0; i < table.getSize(); ++i)
        codes.insert(ValueObject<nByte>(table.getKeys().getElementAt(i)).getDataCopy());
    return codes;
}

const Object* parameterOf(const OperationRequest& request, nByte code)
{
    return request.getParameters().getValue(code);
}

std::wstring text(const JString& value)
{
    return std::wstring(value.cstr(), value.length());
}

} // namespace

TEST(PeerRequests, DefaultRoomOptionsGiveExactlyTheFourAlwaysSentParameters)
{
    const OperationRequest request = Peer::createRoomRequest(JString(), RoomOptions(), Hashtable(), JVector<JString>());
    EXPECT_EQ(request.getOperationCode(), 227);
    EXPECT_EQ(codesOf(request), (std::set<int> { 250, 248, 241, 232 }));
    const Hashtable room = Internal::valueOf<Hashtable>(parameterOf(request, 248));
    ASSERT_EQ(room.getSize(), 1u);
    const Object* listed = room.getValue(static_cast<nByte>(250));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->getType(), 's');
    EXPECT_EQ(listed->getDimensions(), 1u);
    EXPECT_EQ(listed->getElementCount(), 0);
}

TEST(PeerRequests, ClosedRoomWithSeatsSendsOnlyTheKeysThatDifferFromTheDefaults)
{
    const OperationRequest request
        = Peer::createRoomRequest(JString(L"r"), RoomOptions(true, false, 4), {}, JVector<JString>());
    const Hashtable room = Internal::valueOf<Hashtable>(parameterOf(request, 248));
    EXPECT_EQ(room.getSize(), 3u);
    EXPECT_FALSE(Internal::valueOf<bool>(room.getValue(static_cast<nByte>(253))));
    EXPECT_NE(room.getValue(static_cast<nByte>(253)), nullptr);
    EXPECT_EQ(Internal::valueOf<nByte>(room.getValue(static_cast<nByte>(255))), 4);
    EXPECT_EQ(room.getValue(static_cast<nByte>(254)), nullptr);
    EXPECT_EQ(text(Internal::valueOf<JString>(parameterOf(request, 255))), L"r");
}

TEST(PeerRequests, TimeToLiveRules)
{
    struct Case {
        int playerTtl;
        int emptyRoomTtl;
        bool playerSent;
        bool emptySent;
    };
    const Case cases[]
        = { { -1, -1, true, false }, { -2, 0, false, false }, { 0, 5, false, true }, { 7, 1, true, true } };
    for (const Case& c : cases) {
        const RoomOptions options(true, true, 0, {}, JVector<JString>(), {}, 0, c.playerTtl, c.emptyRoomTtl);
        const std::set<int> codes = codesOf(Peer::createRoomRequest(JString(), options, {}, JVector<JString>()));
        EXPECT_EQ(codes.count(235) == 1, c.playerSent) << c.playerTtl;
        EXPECT_EQ(codes.count(236) == 1, c.emptySent) << c.emptyRoomTtl;
    }
}

TEST(PeerRequests, JoinWithCreateAndRejoinSendsJoinModeOneAndNoSliceIndex)
{
    const OperationRequest request
        = Peer::joinRoomRequest(JString(L"r"), RoomOptions(), Hashtable(), true, true, 4, JVector<JString>());
    EXPECT_EQ(Internal::valueOf<nByte>(parameterOf(request, 215)), 1);
    EXPECT_EQ(parameterOf(request, 205), nullptr);
    EXPECT_NE(parameterOf(request, 248), nullptr);
    const OperationRequest rejoin
        = Peer::joinRoomRequest(JString(L"r"), RoomOptions(), Hashtable(), false, true, 4, JVector<JString>());
    EXPECT_EQ(codesOf(rejoin), (std::set<int> { 250, 255, 215, 205 }));
    EXPECT_EQ(Internal::valueOf<nByte>(parameterOf(rejoin, 215)), 3);
}

TEST(PeerRequests, RaiseEventCachingCommandsCarryOnlyTheCacheParameters)
{
    const OperationRequest inc = Peer::raiseEventRequest(ValueObject<int>(1), 1, RaiseEventOptions(0, 10));
    EXPECT_EQ(codesOf(inc), (std::set<int> { 247 }));
    const OperationRequest set
        = Peer::raiseEventRequest(ValueObject<int>(1), 1, RaiseEventOptions(0, 11, nullptr, 0, 0, 0, WebFlags(), 5));
    EXPECT_EQ(codesOf(set), (std::set<int> { 247, 205 }));
    const OperationRequest purge = Peer::raiseEventRequest(ValueObject<int>(1), 1, RaiseEventOptions(0, 12));
    EXPECT_EQ(codesOf(purge), (std::set<int> { 247, 205 }));
    EXPECT_EQ(Internal::valueOf<int>(parameterOf(purge, 205)), 0);
}

TEST(PeerRequests, RaiseEventTargetsWinOverGroupsAndWebFlagsNeedHttpForward)
{
    const int targets[] = { 2, 3 };
    const OperationRequest request
        = Peer::raiseEventRequest(ValueObject<int>(1), 1, RaiseEventOptions(0, 0, targets, 2, 1, 0, WebFlags(8)));
    EXPECT_EQ(codesOf(request), (std::set<int> { 245, 244, 252 }));
    EXPECT_EQ(Internal::arrayOf<int>(parameterOf(request, 252)).getSize(), 2u);
    const OperationRequest forwarded
        = Peer::raiseEventRequest(ValueObject<int>(1), 1, RaiseEventOptions(0, 3, nullptr, 0, 1, 2, WebFlags(9)));
    EXPECT_EQ(codesOf(forwarded), (std::set<int> { 245, 244, 247, 240, 234 }));
}

TEST(PeerRequests, RaiseEventOfThreeBytesHasTheExpectedWireForm)
{
    const nByte content[] = { 1, 2, 3 };
    const OperationRequest request = Peer::raiseEventRequest(ValueObject<nByte>(content, 3), 1, RaiseEventOptions());
    EXPECT_EQ(LoadBalancingTest::requestBytes(request),
        (Bytes {
            0xF3, 0x02, 0xFD, 0x00, 0x02, 0xF5, 0x78, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03, 0xF4, 0x62, 0x01 }));
}

TEST(PeerRequests, ClosingARoomHasTheExpectedWireForm)
{
    Hashtable properties;
    properties.put(static_cast<nByte>(253), false);
    const OperationRequest request = Peer::setPropertiesRequest(properties, Hashtable(), WebFlags(8), nullptr);
    EXPECT_EQ(LoadBalancingTest::requestBytes(request),
        (Bytes { 0xF3, 0x02, 0xFC, 0x00, 0x02, 0xFB, 0x68, 0x00, 0x01, 0x62, 0xFD, 0x6F, 0x00, 0xFA, 0x6F, 0x01 }));
}

TEST(PeerRequests, InterestGroupListsAbsentAndEmptyStayApart)
{
    const JVector<nByte> empty;
    EXPECT_EQ(codesOf(Peer::changeGroupsRequest(&empty, nullptr)), (std::set<int> { 239 }));
    EXPECT_EQ(codesOf(Peer::changeGroupsRequest(nullptr, nullptr)), (std::set<int> {}));
    EXPECT_EQ(Internal::arrayOf<nByte>(parameterOf(Peer::changeGroupsRequest(&empty, nullptr), 239)).getSize(), 0u);
}

TEST(PeerRequests, JoinLobbySendsTheTypeOnlyWithAName)
{
    EXPECT_EQ(codesOf(Peer::joinLobbyRequest(JString(), 2)), (std::set<int> {}));
    EXPECT_EQ(codesOf(Peer::joinLobbyRequest(JString(L"l"), 2)), (std::set<int> { 213, 212 }));
    EXPECT_EQ(codesOf(Peer::lobbyStatsRequest(JVector<LobbyStatsRequest>())), (std::set<int> {}));
}

TEST(PeerRequests, AuthenticationWithASecretSendsOnlyTheSecret)
{
    AuthenticationValues values;
    values.setSecret(JString(L"s")).setUserID(JString(L"u")).setType(0).setParameters(JString(L"p"));
    EXPECT_EQ(codesOf(Peer::authenticateRequest(JString(L"a"), JString(L"1"), values, true, JString(L"eu"))),
        (std::set<int> { 211, 221 }));
    values.setSecret(JString());
    EXPECT_EQ(codesOf(Peer::authenticateRequest(JString(L"a"), JString(L"1"), values, false, JString(L"eu"))),
        (std::set<int> { 224, 220, 210, 225, 217, 216 }));
    EXPECT_EQ(codesOf(Peer::authenticateRequest(JString(L"a"), JString(L"1"), AuthenticationValues(), false, {})),
        (std::set<int> { 224, 220 }));
}

TEST(PeerRequests, LeaveAndRandomJoinParameters)
{
    EXPECT_EQ(codesOf(Peer::leaveRoomRequest(true, true)), (std::set<int> { 233, 234 }));
    EXPECT_EQ(Internal::valueOf<nByte>(parameterOf(Peer::leaveRoomRequest(false, true), 234)), 2);
    Hashtable expected;
    expected.put(JString(L"mode"), 3);
    expected.put(static_cast<nByte>(7), 1);
    const OperationRequest random
        = Peer::joinRandomRoomRequest(expected, 2, 0, JString(), 5, JString(L"f"), JVector<JString>());
    EXPECT_EQ(codesOf(random), (std::set<int> { 248, 245 }));
    EXPECT_EQ(Internal::valueOf<Hashtable>(parameterOf(random, 248)).getSize(), 2u);
}

TEST(ParameterText, SecretParametersShowTheirCodesOnly)
{
    Nexus::Realtime::OperationParameters parameters;
    parameters.put(static_cast<nByte>(221), JString(L"SECRET221"));
    parameters.put(static_cast<nByte>(224), JString(L"APPID224"));
    parameters.put(static_cast<nByte>(216), JString(L"PARAM216"));
    const nByte data[] = { 0x5A };
    parameters.put(static_cast<nByte>(214), ValueObject<nByte>(data, 1));
    parameters.put(static_cast<nByte>(225), JString(L"user"));
    const std::wstring logged = text(Internal::parametersText(parameters, false));
    for (const wchar_t* secret : { L"SECRET221", L"APPID224", L"PARAM216", L"90" })
        EXPECT_EQ(logged.find(secret), std::wstring::npos) << logged;
    EXPECT_NE(logged.find(L"221"), std::wstring::npos);
    EXPECT_NE(logged.find(L"user"), std::wstring::npos);
}
