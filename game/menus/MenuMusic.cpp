/*
 * Keeps each track name in a function-local static, returned by reference so callers assign it
 * directly.
 */
#include "game/menus/MenuMusic.h"

std::string& menuMusicTrack()
{
    static std::string track;
    return track;
}

std::string& matchMusicTrack()
{
    static std::string track;
    return track;
}

void resetMusicTracksForTests()
{
    menuMusicTrack().clear();
    matchMusicTrack().clear();
}
