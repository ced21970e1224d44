// MapVoteScreen: the screen on which the match's players vote for the map. For now it has its
// name and the operation the lobby messages call; its page is built on it later.
#pragma once

#include "engine/display/Layer2D.h"

class MapVoteScreen : public Layer2D {
public:
    MapVoteScreen();

    // Rebuilds the map-vote text; nothing yet.
    virtual void refreshVotes();
};
