// A load-balancing listener that records every callback as a line of text, and the log lines with their levels.
#pragma once

#include "libraries/ios/realtime/loadbalancing/Listener.h"
#include "libraries/ios/realtime/loadbalancing/Player.h"

#include <string>
#include <utility>
#include <vector>

namespace LoadBalancingTest {

// Copies by explicit length instead of stopping at a terminator, so a null character inside the
// text stays in the record. The result owns its characters and doesn't depend on how long the
// JString lives.
inline std::wstring wide(const Nexus::Common::JString& text)
{
    return std::wstring(text.cstr(), text.length());
}

// Callbacks become one line each in calls, and the tests match those lines by their beginning. The
// order of the fields and the spaces between them are therefore something the tests rely on:
// changing a line's form here breaks the prefixes they wait for.
class RecordingListener : public Nexus::LoadBalancing::Listener {
public:
    using JString = Nexus::Common::JString;
    using Hashtable = Nexus::Common::Hashtable;

    // Log output goes to its own list, so it never satisfies called() and never shows up in last()
    // or history().
    void onDebugOutput(int level, const JString& line) override { lines.emplace_back(level, wide(line)); }
    void onError(int code) override { add(L"onError " + std::to_wstring(code)); }
    void onClientError(int code) override { add(L"onClientError " + std::to_wstring(code)); }
    void onWarning(int code) override { add(L"onWarning " + std::to_wstring(code)); }
    void onServerError(int code) override { add(L"onServerError " + std::to_wstring(code)); }
    void onPlayerJoined(
        int number, const Nexus::Common::JVector<int>& numbers, const Nexus::LoadBalancing::Player& player) override
    {
        add(L"onPlayerJoined " + std::to_wstring(number) + L" " + wide(numbers.toString()) + L" "
            + wide(player.getName()));
    }
    // The closing word tells a player whose seat is kept from one who is out for good, as in
    // "onPlayerLeft 2 inactive" and "onPlayerLeft 2 gone".
    void onPlayerLeft(int number, bool inactive) override
    {
        add(L"onPlayerLeft " + std::to_wstring(number) + (inactive ? L" inactive" : L" gone"));
    }
    // Bytes 4, 5, 6 sent by player 2 with code 9 give "onCustomEvent 2 9 [4, 5, 6]". The code is
    // written as a number, since to_wstring promotes the small integer.
    void onCustomEvent(int sender, Nexus::Common::nByte code, const Nexus::Common::Object& content) override
    {
        add(L"onCustomEvent " + std::to_wstring(sender) + L" " + std::to_wstring(code) + L" "
            + wide(content.toString()));
        // The object is kept beside its text for tests that need the value itself. Entries line up
        // with the custom events alone, not with the positions in calls.
        contents.push_back(content);
    }
    // The brackets keep an empty text visible: code 0, no text and region us begin with
    // "onConnected 0 [] us".
    void onConnected(int code, const JString& text, const JString& region, const JString& cluster) override
    {
        add(L"onConnected " + std::to_wstring(code) + L" [" + wide(text) + L"] " + wide(region) + L" " + wide(cluster));
    }
    void onDisconnected() override { add(L"onDisconnected"); }
    // The four room results go through result(), so they share one field order and differ only in
    // the leading name.
    void onCreateRoomResult(
        int nr, const Hashtable& room, const Hashtable& players, int code, const JString& text) override
    {
        result(L"onCreateRoomResult", nr, room, players, code, text);
    }
    void onJoinOrCreateRoomResult(
        int nr, const Hashtable& room, const Hashtable& players, int code, const JString& text) override
    {
        result(L"onJoinOrCreateRoomResult", nr, room, players, code, text);
    }
    void onJoinRoomResult(
        int nr, const Hashtable& room, const Hashtable& players, int code, const JString& text) override
    {
        result(L"onJoinRoomResult", nr, room, players, code, text);
    }
    void onJoinRandomRoomResult(
        int nr, const Hashtable& room, const Hashtable& players, int code, const JString& text) override
    {
        result(L"onJoinRandomRoomResult", nr, room, players, code, text);
    }
    void onLeaveRoomResult(int code, const JString& text) override
    {
        add(L"onLeaveRoomResult " + std::to_wstring(code) + L" [" + wide(text) + L"]");
    }
    void onJoinLobbyResult() override { add(L"onJoinLobbyResult"); }
    void onLeaveLobbyResult() override { add(L"onLeaveLobbyResult"); }
    void onFindFriendsResult() override { add(L"onFindFriendsResult"); }
    void onLobbyStatsResult(const Nexus::Common::JVector<Nexus::LoadBalancing::LobbyStatsResponse>& stats) override
    {
        add(L"onLobbyStatsResult " + wide(stats.toString()));
    }
    void onRoomListUpdate() override { add(L"onRoomListUpdate"); }
    void onRoomPropertiesChange(const Hashtable& changes) override
    {
        add(L"onRoomPropertiesChange " + wide(changes.toString()));
    }
    void onPlayerPropertiesChange(int number, const Hashtable& changes) override
    {
        add(L"onPlayerPropertiesChange " + std::to_wstring(number) + L" " + wide(changes.toString()));
    }
    void onAppStatsUpdate() override { add(L"onAppStatsUpdate"); }
    void onLobbyStatsUpdate(const Nexus::Common::JVector<Nexus::LoadBalancing::LobbyStatsResponse>& stats) override
    {
        add(L"onLobbyStatsUpdate " + wide(stats.toString()));
    }
    void onCacheSliceChanged(int index) override { add(L"onCacheSliceChanged " + std::to_wstring(index)); }
    // Writes id before oldID, so a prefix ending after the first number matches whatever the
    // second one is.
    void onMasterClientChanged(int id, int oldID) override
    {
        add(L"onMasterClientChanged " + std::to_wstring(id) + L" " + std::to_wstring(oldID));
    }
    // Notes only that the step happened; the data is not written down.
    void onAuthenticationIntermediateStep(const Data&) override { add(L"onAuthenticationIntermediateStep"); }
    void onAvailableRegions(
        const Nexus::Common::JVector<JString>& regions, const Nexus::Common::JVector<JString>& servers) override
    {
        add(L"onAvailableRegions " + wide(regions.toString()) + L" " + wide(servers.toString()));
    }
    // The parameter stays unnamed and its value is left out, so the secret can't reach a failure
    // message through history().
    void onSecretReceived(const JString&) override { add(L"onSecretReceived"); }
    void onDirectMessage(const Nexus::Common::Object& message, int remoteID, bool relay) override
    {
        add(L"onDirectMessage " + wide(message.toString()) + L" " + std::to_wstring(remoteID)
            + (relay ? L" relayed" : L" direct"));
    }
    void onUnhandledOperationResponse(const Nexus::Realtime::OperationResponse& response) override
    {
        add(L"onUnhandledOperationResponse " + std::to_wstring(response.getOperationCode()));
    }

    // Looks for the text anywhere in a line, at whatever level. With no lines the answer is false;
    // an empty text matches as soon as one line exists.
    bool logged(const std::wstring& text) const
    {
        for (const auto& line : lines)
            if (line.second.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    // One and the same line must have both the text and exactly this level; a higher or lower
    // level doesn't count.
    bool loggedAt(int level, const std::wstring& text) const
    {
        for (const auto& line : lines)
            if (line.first == level && line.second.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    // Searches the whole record, which is never cleared here, so an old call still counts when the
    // same one is expected again. A prefix that ends in a number also matches longer numbers:
    // "onPlayerJoined 2" fits player 20 as well.
    bool called(const std::wstring& prefix) const
    {
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    // An empty string stands for no calls yet, so it can be used before the first callback.
    std::wstring last() const { return calls.empty() ? std::wstring() : calls.back(); }
    // The client's state and every call so far, for failure messages.
    std::wstring history(int state) const
    {
        // With state 5 and one call this reads "state 5: | onConnected 0 [] us".
        std::wstring text = L"state " + std::to_wstring(state) + L":";
        for (const auto& call : calls)
            text += L" | " + call;
        return text;
    }

    // Grows only at the end, so a test can note the size, start an operation and look only at the
    // entries from there on.
    std::vector<std::wstring> calls;
    std::vector<std::pair<int, std::wstring>> lines;
    std::vector<Nexus::Common::Object> contents;

private:
    // Takes the string by value and moves it in, so the temporaries built by the callbacks aren't
    // copied again.
    void add(std::wstring call) { calls.push_back(std::move(call)); }
    // The order is number, room, players, code and bracketed text. A refused join, for example,
    // begins "onJoinRoomResult 0 {} {} 101".
    void result(
        const wchar_t* name, int nr, const Hashtable& room, const Hashtable& players, int code, const JString& text)
    {
        // The name has to become a wstring first, because two wide character pointers can't be
        // joined with a plus.
        add(std::wstring(name) + L" " + std::to_wstring(nr) + L" " + wide(room.toString()) + L" "
            + wide(players.toString()) + L" " + std::to_wstring(code) + L" [" + wide(text) + L"]");
    }
};

} // namespace LoadBalancingTest
