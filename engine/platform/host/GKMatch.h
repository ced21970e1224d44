// GKMatch: a match of the GameKit stand-in: its other players, their states, and the sends to
// them. Game thread only. A player is either another process (reached through the stand-in's
// links) or a test's player, whose messages the match keeps in `sent` for the test to read.
#pragma once

#include "engine/platform/host/GameKitTypes.h"

#include <map>
#include <string>
#include <vector>

class GKMatch {
public:
    struct Member {
        GKPlayer player;
        // The process of the player; empty for a test's player.
        std::string endpointId;
        int state = GKPlayerStateUnknown;
    };
    struct SentMessage {
        std::string playerID;
        std::string bytes;
        int mode = GKMatchSendDataReliable;
    };

    GKMatchDelegate* delegate = nullptr;

    std::vector<std::string> playerIDs() const;
    // The players not connected yet.
    int expectedPlayerCount() const;
    bool sendData(const std::string& bytes, const std::vector<std::string>& playerIDs, int mode, GKErrorResult& error);
    bool sendDataToAllPlayers(const std::string& bytes, int mode, GKErrorResult& error);
    void disconnect();
    bool isDisconnected() const { return disconnected_; }

    // For the stand-in and its tests.
    void addMember(Member member);
    Member* findMember(const std::string& playerID);
    Member* findMemberByEndpoint(const std::string& endpointId);
    const std::vector<Member>& members() const { return members_; }
    std::vector<SentMessage> sent;

private:
    std::vector<Member> members_;
    bool disconnected_ = false;
};
