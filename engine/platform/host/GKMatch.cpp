/*
 * Keeps a match's members in a vector and routes each message by the member's endpoint: an empty
 * endpointId stores it in `sent`, another goes through HostGameKit to that process.
 * sendDataToAllPlayers builds a list of ids and leaves the work to sendData, which looks every id
 * up again. Once disconnect has run, sends fail.
 */
#include "engine/platform/host/GKMatch.h"

#include "engine/platform/host/HostGameKit.h"

#include <algorithm>

std::vector<std::string> GKMatch::playerIDs() const
{
    std::vector<std::string> ids;
    for (const Member& member : members_)
        ids.push_back(member.player.playerID);
    return ids;
}

int GKMatch::expectedPlayerCount() const
{
    return static_cast<int>(std::count_if(
        members_.begin(), members_.end(), [](const Member& member) { return member.state == GKPlayerStateUnknown; }));
}

bool GKMatch::sendData(const std::string& bytes, const std::vector<std::string>& ids, int mode, GKErrorResult& error)
{
    if (disconnected_) {
        error = GKError { GKError::NOT_CONNECTED, "The match has ended." };
        return false;
    }
    // Stops at the first id that fails: with ids a, b, c and b disconnected, a has its message, c
    // gets none and the result is false.
    for (const std::string& id : ids) {
        Member* member = findMember(id);
        if (member == nullptr || member->state == GKPlayerStateDisconnected) {
            error = GKError { GKError::NOT_CONNECTED, "The player is not connected." };
            return false;
        }
        if (member->endpointId.empty()) {
            sent.push_back(SentMessage { id, bytes, mode });
        } else if (!HostGameKit::instance().sendToProcess(
                       member->endpointId, GameKitConnections::CHANNEL_MATCH, bytes, mode == GKMatchSendDataReliable)) {
            error = GKError { GKError::FAILED, "The data could not be sent." };
            return false;
        }
    }
    return true;
}

bool GKMatch::sendDataToAllPlayers(const std::string& bytes, int mode, GKErrorResult& error)
{
    std::vector<std::string> ids;
    for (const Member& member : members_) {
        if (member.state != GKPlayerStateDisconnected)
            ids.push_back(member.player.playerID);
    }
    return sendData(bytes, ids, mode, error);
}

void GKMatch::disconnect()
{
    if (disconnected_)
        return;
    // Set before HostGameKit is told, so a disconnect made again from inside that call returns at
    // once.
    disconnected_ = true;
    delegate = nullptr;
    HostGameKit::instance().onMatchDisconnected(*this);
}

void GKMatch::addMember(Member member)
{
    if (findMember(member.player.playerID) == nullptr)
        members_.push_back(std::move(member));
}

// The pointer leads into members_, so a later addMember may invalidate it.
GKMatch::Member* GKMatch::findMember(const std::string& playerID)
{
    const auto found = std::find_if(
        members_.begin(), members_.end(), [&](const Member& member) { return member.player.playerID == playerID; });
    return found == members_.end() ? nullptr : &*found;
}

GKMatch::Member* GKMatch::findMemberByEndpoint(const std::string& endpointId)
{
    // Test players have an empty endpoint, so an empty id would match the first of them.
    if (endpointId.empty())
        return nullptr;
    const auto found = std::find_if(
        members_.begin(), members_.end(), [&](const Member& member) { return member.endpointId == endpointId; });
    return found == members_.end() ? nullptr : &*found;
}
