// UnitInfoLabel: the label over a hero - its level (or its player and role), a health bar, an
// experience bar and a work bar for its block work - with a short rising text at each new
// level and when a block is captured.
//
// The label follows the hero through the base's weak target and holds the hero itself weakly
// too: once the hero is gone the label fades out and goes, and nothing reads the hero again.
// Presentation only: it reads the hero and its commander and never writes them. Game thread.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/hud/WorldObjectScreenLabel.h"

#include <cstdint>
#include <string>

class Event;
class ProgressBar;
class TerrainCharacter;
class TextField;

class UnitInfoLabel : public WorldObjectScreenLabel {
public:
    static constexpr const char* levelUpText = "Level Up!";
    static constexpr const char* capturedText = "Captured!";
    static constexpr std::int32_t ownBarColour = 0x33FF33;
    static constexpr std::int32_t enemyBarColour = 0xFF3333;
    static constexpr std::int32_t experienceBarColour = 0xFFCC33;
    static constexpr std::int32_t workBarColour = 0x00C6FF;
    static constexpr float barWidth = 30.0f;
    static constexpr float barHeight = 3.0f;
    static constexpr float barGap = 1.0f;
    static constexpr float boxWidth = 80.0f;
    static constexpr float boxHeight = 20.0f;
    // The label's distances: full size up to the far one (equal distances: nothing beyond).
    static constexpr float labelDistance = 10000.0f;
    static constexpr float heightAbove = 30.0f;
    static constexpr float projectionRaise = 40.0f;
    static constexpr float screenRaise = 18.0f;
    static constexpr float textRaise = 4.0f;

    explicit UnitInfoLabel(TerrainCharacter* shown);
    ~UnitInfoLabel() override;

    // The rising text over the label: fades in, rises and fades out, then goes.
    virtual void showFloatingText(const std::string& text);
    // The hero's block work ended: the work bar shows again, and "Captured!" when the work
    // was running.
    virtual void checkCaptured(Event* event);
    // The text by the hero's owner (see ownerText).
    virtual void updateInfo();
    // The base update, then the bars and a new level.
    void updateScreenPosition(Event* event) override;

    TerrainCharacter* getHero() const { return hero.get(); }

    std::int32_t lastLevel = 0;
    ProgressBar* healthBar = nullptr;
    ProgressBar* experienceBar = nullptr;
    // Every hero has one (all heroes share the hero kind code).
    ProgressBar* workBar = nullptr;

private:
    WeakPointer<TerrainCharacter> hero;
    bool listensToWork_ = false;
};

// The label text of an object of the owner at level L: "L." + L for the local player and for
// computer-controlled commanders, "P." + N + "  Leader" for a human teammate, "P." + N + " L."
// + L for a human enemy.
std::string ownerLabelText(std::int32_t team, std::int32_t player, bool computer, std::int32_t level);

// A hero or barracks bar of the label's look: the colour on the shared bar image over a dark
// background, 30 x 3, range 0 to the maximum.
ProgressBar* makeLabelBar(std::int32_t colour, double maximum, const std::string& image);
