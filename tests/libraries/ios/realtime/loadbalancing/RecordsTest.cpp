/*
 * Pins the exact text forms of the small load-balancing records and the way RoomOptions keeps its
 * plugin list. Most tests build a record, turn it into a std::wstring through text() and compare
 * it with a full literal, so a changed space, name or field order fails here. The odd spots in the
 * literals are expected output too and must stay as they are.
 */
#include "libraries/ios/realtime/loadbalancing/AuthenticationValues.h"
#include "libraries/ios/realtime/loadbalancing/FriendInfo.h"
#include "libraries/ios/realtime/loadbalancing/LobbyStatsRequest.h"
#include "libraries/ios/realtime/loadbalancing/LobbyStatsResponse.h"
#include "libraries/ios/realtime/loadbalancing/RaiseEventOptions.h"
#include "libraries/ios/realtime/loadbalancing/RoomOptions.h"
#include "libraries/ios/realtime/loadbalancing/WebFlags.h"

#include <gtest/gtest.h>

#include <string>

using namespace Nexus::LoadBalancing;
using Nexus::Common::JString;
using Nexus::Common::JVector;

namespace {
// Holds the result in a local so that the pointer and the length come from one string that is
// still alive while it's copied.
std::wstring text(const Nexus::Common::ToString& value)
{
    const JString out = value.toString();
    return std::wstring(out.cstr(), out.length());
}
} // namespace

TEST(WebFlags, TextFormNamesEveryBitAndSetSendAuthCookieKeepsTheOthers)
{
    // 5 is 1 + 4, which the text shows as httpForward and sendSync.
    EXPECT_EQ(text(WebFlags(5)), L"5 {httpForward: true, SendAuthCookie: false, sendSync: true, sendState: false}");
    WebFlags flags(7);
    // Taking the cookie bit, 2, out of 7 leaves 5. The next call works on the same object and
    // brings it back to 7.
    EXPECT_EQ(flags.setSendAuthCookie(false).getFlags(), 5);
    EXPECT_EQ(flags.setSendAuthCookie(true).getFlags(), 7);
}

TEST(FriendInfo, TextFormTellsOnlineRoomAndOffline)
{
    EXPECT_EQ(text(FriendInfo(JString(L"u"), true)), L"{u on, not in a room}");
    EXPECT_EQ(text(FriendInfo(JString(L"u"), true, JString(L"r"))), L"{u on, in room r}");
    EXPECT_EQ(text(FriendInfo(JString(L"u"), false)), L"{u off}");
}

TEST(AuthenticationValues, TextFormNeverHoldsTheSecret)
{
    AuthenticationValues values;
    values.setSecret(JString(L"TOPSECRET")).setUserID(JString(L"user")).setParameters(JString(L"p=1"));
    const std::wstring form = text(values);
    // Searched for separately, so a leaked secret is reported as such and not just as a different
    // text.
    EXPECT_EQ(form.find(L"TOPSECRET"), std::wstring::npos);
    EXPECT_EQ(form, L"{255 p=1 [] user}");
}

TEST(LobbyStats, TextForms)
{
    EXPECT_EQ(text(LobbyStatsRequest(JString(L"l"), 2)), L"{name=l, type=2}");
    EXPECT_EQ(text(LobbyStatsResponse(JString(L"l"), 2, 7, 3)), L"{name=l, type=2, peerCount=7, roomCount=3}");
}

TEST(RaiseEventOptions, TextFormListsTargetsAndHasNoEqualsSignAfterTwoNames)
{
    const int targets[] = { 2, 3 };
    const RaiseEventOptions options(1, 0, targets, 2, 1, 4, WebFlags(0), 9);
    // The array and its count, 2, print as [2, 3].
    EXPECT_EQ(text(options),
        L"{channelID=1, eventCaching=0, targetPlayers=[2, 3], receiverGroup=1, interestGroup4, webFlags=0 "
        L"{httpForward: false, SendAuthCookie: false, sendSync: false, sendState: false}, cacheSliceIndex9}");
    // Without targets the getter gives null, not an empty array.
    EXPECT_EQ(RaiseEventOptions().getTargetPlayers(), nullptr);
}

TEST(RoomOptions, PluginsAreDeepCopiedAndNoneStaysNone)
{
    JVector<JString> plugins;
    plugins.addElement(JString(L"p"));
    const JVector<JString> none;
    RoomOptions with(true, true, 0, {}, none, {}, 0, 0, 0, false, &plugins);
    // Changes the source list after construction; a shared list would now have size 2.
    plugins.addElement(JString(L"q"));
    ASSERT_NE(with.getPlugins(), nullptr);
    EXPECT_EQ(with.getPlugins()->getSize(), 1u);
    const RoomOptions copy = with;
    // Different pointers show that copying the options makes a second list.
    EXPECT_NE(copy.getPlugins(), with.getPlugins());
    EXPECT_EQ(RoomOptions().getPlugins(), nullptr);
    const JVector<JString> empty;
    // An empty list is still a list; only a missing one gives null.
    EXPECT_NE(RoomOptions(true, true, 0, {}, none, {}, 0, 0, 0, false, &empty).getPlugins(), nullptr);
}

TEST(RoomOptions, TextForm)
{
    EXPECT_EQ(text(RoomOptions(true, false, 4)),
        L"{isVisible=true, isOpen=false, maxPlayers=4, customRoomProperties={}, propsListedInLobby=[], lobbyName=, "
        L"lobbyType0, playerTtl=0, emptyRoomTtl=0, suppressRoomEvents=false, plugins=, publishUserID=false, "
        L"direct=0}");
}
