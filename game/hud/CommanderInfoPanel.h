// CommanderInfoPanel: the small panel at the top left of the battle HUD that tells how the local
// commander stands - the barracks' level, hit points and progress to the next level, the hero's
// level and hit points or its respawn countdown, and in the first scenario a match clock.
#pragma once

#include "engine/display/DisplayObject.h"

#include <cstdint>
#include <string>

class Event;
class Fill;
class PlayerCommander;
class TextField;

class CommanderInfoPanel : public DisplayObject {
public:
    static constexpr float panelWidth = 185.0f;
    static constexpr float panelHeight = 42.0f;
    static constexpr std::int32_t backgroundColour = 0x000000;
    static constexpr float backgroundAlpha = 0.25f;
    static constexpr const char* textStyle = "tinyText";
    static constexpr std::int32_t textSize = 10;
    static constexpr std::int32_t textRows = 8;
    static constexpr std::int32_t textColumns = 9;
    static constexpr float clockX = 8.0f;
    static constexpr float textX = 8.0f;
    // The texts are rebuilt at most this often.
    static constexpr float refreshSeconds = 0.25f;
    // The scenario that shows a clock, and the room the clock takes.
    static constexpr std::int32_t clockScenario = 1;
    static constexpr float clockRoom = 12.0f;
    static constexpr float statusDrop = 5.0f;
    static constexpr float clockGap = 2.0f;
    static constexpr const char* deadHeroText = "Your hero is dead!";
    static constexpr const char* respawnText = "\nRespawn in ";

    CommanderInfoPanel();
    ~CommanderInfoPanel() override;

    // Binds the panel to the commander (not owned; null unbinds) and refreshes at once.
    virtual void setCommander(PlayerCommander* shown);
    // Rebuilds both texts; throttled, only when 0.25 s have passed since the last rebuild.
    virtual void refresh(bool throttled);
    // The status text the commander's values give.
    static std::string statusLine(const PlayerCommander& shown);

    float refreshTimer = 0.0f;
    Fill* background = nullptr;
    TextField* statusText = nullptr;
    TextField* clockText = nullptr;
    PlayerCommander* commander = nullptr;

private:
    void onFrame(Event* event);
};
