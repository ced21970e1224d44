// MenuMusic: the music tracks of the menus and of a match, which the menu screens name.
#pragma once

#include <string>

// Both empty until a screen names them (game thread); an empty track plays nothing.
std::string& menuMusicTrack();
std::string& matchMusicTrack();
// Both back to empty. For tests.
void resetMusicTracksForTests();
