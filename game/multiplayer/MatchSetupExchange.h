// MatchSetupExchange: the players' set-ups at the start of a networked match.
//
// The battle's commanders are built from every player's set-up record (race, first hero type,
// unit type equipment), but the match starts (network events 288 and 289, posted together)
// before any lobby could exchange them. So when a match with remote players starts, every peer
// sends its own record (message 3451, reliable, through the lockstep controller as the lobby
// does) and holds the battle back, checked once a frame, until the record of every remote
// player of the match's table is stored and its own one is acknowledged by all. Then the
// commander list's rebuild hands the stored records to the commanders, alike on every peer.
// When the records are not all in after the connection countdown's 15 seconds, the match ends
// as a start that did not complete (reason 46).
//
// Its own one is waited for as well: the battle screen's lockstep reset forgets the pending
// reliable messages, so a record not yet acknowledged would never be sent again.
//
// Game thread.
#pragma once

#include "engine/online/IGameNetwork.h"

#include <cstdint>
#include <vector>

class MatchSetupExchange {
public:
    static constexpr float WAIT_SECONDS = IGameNetwork::CONNECT_TIMEOUT_SECONDS;

    enum class Step {
        idle, // no exchange runs
        waiting, // records are still missing
        complete, // every record is in: the battle may start
        failed, // the wait ran out and the match was ended
    };

    // In a live match with remote players: sends the local player's set-up record and starts
    // waiting (true). Otherwise nothing to wait for (false).
    bool begin();
    // One frame of the wait; complete or failed once, then idle.
    Step update();
    // Stops waiting without ending the match (the match ended meanwhile).
    void cancel();
    bool isWaiting() const { return waiting; }

    // Whether every remote player of the match's table sent its set-up and the local one is
    // acknowledged by every player.
    static bool allSetupsIn();
    // The remote players of the match's table whose set-up is not stored, ascending.
    static std::vector<int32_t> missingPlayers();

private:
    bool waiting = false;
    int32_t framesLeft = 0;
};
