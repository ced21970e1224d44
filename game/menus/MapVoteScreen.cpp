#include "game/menus/MapVoteScreen.h"

MapVoteScreen::MapVoteScreen()
{
    className = "MapVoteScreen";
}

void MapVoteScreen::refreshVotes() { }
