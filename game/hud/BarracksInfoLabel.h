// BarracksInfoLabel: the label over a barracks - its level (or its player and role), a health
// bar and a bar of the time to the side's next squad, which fades out while the side is at its
// unit cap - with a rising "Level N!" at each new level.
//
// The label follows the barracks' model and holds the barracks weakly: once either is gone
// the label fades out and goes. Presentation only: it reads the barracks and its commander and
// never writes them. Game thread.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/hud/WorldObjectScreenLabel.h"

#include <array>
#include <cstdint>

class Barracks;
class Event;
class PlayerCommander;
class ProgressBar;

class BarracksInfoLabel : public WorldObjectScreenLabel {
public:
    static constexpr const char* levelFormat = "Level %d!";
    static constexpr std::int32_t spawnBarColour = 0x00C6FF;
    static constexpr float screenRaise = 10.0f;
    // The projection point rises this far per cell of the barracks' height.
    static constexpr float raisePerCell = 50.0f;
    // At the unit cap the spawn bar loses this much alpha per second.
    static constexpr float capFadeRate = 3.0f;

    explicit BarracksInfoLabel(Barracks* shown);
    ~BarracksInfoLabel() override;

    // The text by the barracks' owner; unchanged without a target or a commander.
    virtual void updateInfo();
    // The base update, then the bars and a new level while the commander plays.
    void updateScreenPosition(Event* event) override;

    Barracks* getBarracks() const { return barracks.get(); }
    // The interval and timer of the commander's next squad: its first unit type's, or the
    // second's when the first has no interval; 0 without unit types.
    static std::array<float, 2> nextSquadTiming(const PlayerCommander& commander);

    std::int32_t lastLevel = 0;
    ProgressBar* healthBar = nullptr;
    ProgressBar* spawnBar = nullptr;

private:
    WeakPointer<Barracks> barracks;
};
