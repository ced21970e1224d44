// CommanderInfoPanel: the HUD's panel of the local commander.
#pragma once

#include "engine/display/DisplayObject.h"

class PlayerCommander;

// Filled by the commander panel; until then an empty panel that keeps its commander.
class CommanderInfoPanel : public DisplayObject {
public:
    static constexpr float panelWidth = 100.0f;
    static constexpr float panelHeight = 30.0f;

    CommanderInfoPanel()
    {
        className = "CommanderInfoPanel";
        width = panelWidth;
        height = panelHeight;
    }
    virtual void setCommander(PlayerCommander* shown) { commander = shown; }

    PlayerCommander* commander = nullptr;
};
