// DialogueWindow: the window that shows a tutorial or story dialogue one entry at a time.
#pragma once

#include "engine/ui/Window.h"

#include <string>
#include <vector>

class DialogueWindow : public Window {
public:
    // One entry: its text, title, icon and separator.
    struct Entry {
        std::string text;
        std::string title;
        std::string icon;
        std::string separator;
    };

    DialogueWindow();

    virtual void addDialogue(
        const std::string& text, const std::string& title, const std::string& icon, const std::string& separator);
    const std::vector<Entry>& getEntries() const { return entries; }

private:
    std::vector<Entry> entries;
};
