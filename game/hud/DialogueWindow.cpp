#include "game/hud/DialogueWindow.h"

DialogueWindow::DialogueWindow()
{
    className = "DialogueWindow";
}

void DialogueWindow::addDialogue(
    const std::string& text, const std::string& title, const std::string& icon, const std::string& separator)
{
    entries.push_back(Entry { text, title, icon, separator });
}
