// GameMessageWindow: the quick-chat window of a networked match, and its table of messages.
#pragma once

#include "engine/ui/Window.h"

#include <string>

class GameMessageWindow : public Window {
public:
    GameMessageWindow();
};

// The quick-chat message of the index; empty for an index outside the table.
std::string getQuickChatMessage(double index);
