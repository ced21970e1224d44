// ChatSound: the sound the match plays for every chat line sent or received.
#pragma once

#include <string>

// Empty until the application names it; an empty name plays nothing.
const std::string& chatSoundName();
void setChatSoundName(std::string name);
// Back to empty. For tests.
void resetChatSoundForTests();
