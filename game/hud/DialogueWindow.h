// DialogueWindow: the in-match window of tutorial and story lines, one page at a time.
#pragma once

#include "engine/ui/Window.h"

#include <string>
#include <vector>

// Filled by the dialogue window; until then it keeps the entries and settings it is given.
class DialogueWindow : public Window {
public:
    struct Entry {
        std::string body;
        std::string title;
        std::string icon;
        std::string separator;
    };

    DialogueWindow() { className = "DialogueWindow"; }

    virtual void clearEntries() { entries.clear(); }
    virtual void addDialogue(const std::string& body, const std::string& title, const std::string& icon,
        const std::string& separator)
    {
        entries.push_back({ body, title, icon, separator });
    }

    std::vector<Entry> entries;
    float textOffsetY = 0.0f;
    float nextButtonFadeDelay = 0.0f;
    bool ownsEntries = false;
    bool clearOnHide = false;
    bool fullWindowNextButton = false;
    float horizontalInset = 0.0f;
};
