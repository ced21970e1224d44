// ControlsEffects: the HUD's screen-space particle system over the battle - edge flashes and
// vignettes, a red edge glow whose strength follows the caller, a grey haze with a white flash,
// a darkening overlay and a white flash - and the particles of the HUD's markers.
//
// Every particle keeps its effect kind in `tag` (-1 for markers); the edge and screen
// particles (type 6) keep their fade delay (seconds of age) in `userValue1` and their fade rate
// in `userValue2`; the glow (kind 2) keeps its target alpha in `userValue1` and the weight times
// the base alpha it was made with in `userValue3`. Cosmetic draws come from generator A only.
// While `frozen` (the game is paused) nothing advances.
#pragma once

#include "engine/effects/ParticleSystem.h"

#include <array>
#include <cstdint>

class ControlsEffects : public ParticleSystem {
public:
    static constexpr const char* image = "ui_game_icons.pvr";
    static constexpr float imageSize = 64.0f;
    static constexpr std::int32_t frameCount = 16;
    static constexpr std::int32_t frameRows = 4;
    static constexpr std::int32_t frameColumns = 4;
    // About this many units per grid cell.
    static constexpr float cellTarget = 32.0f;
    // Particle types: edge and screen effects, and markers.
    static constexpr int screenType = 6;
    static constexpr int markerType = 7;
    static constexpr std::int32_t edgeFrame = 4;
    static constexpr std::int32_t markerFrame = 5;
    static constexpr float markerSize = 20.0f;
    static constexpr float defaultFadeRate = -0.1f;
    // The effect kinds.
    static constexpr std::int32_t redFlash = 0;
    static constexpr std::int32_t greenFlash = 1;
    static constexpr std::int32_t edgeGlow = 2;
    static constexpr std::int32_t haze = 3;
    static constexpr std::int32_t darkening = 4;
    static constexpr std::int32_t whiteFlash = 5;
    static constexpr std::int16_t noKind = -1;
    static constexpr float flashBand = 100.0f;
    static constexpr float glowBand = 90.0f;
    static constexpr float glowStep = 0.05f;
    static constexpr float coverMargin = 10.0f;

    ControlsEffects(float layerWidth, float layerHeight);

    // Plays one effect kind (0 to 5) at the intensity; other kinds do nothing.
    virtual void playEffect(std::int32_t kind, float intensity);

    // Every particle gets kind -1; type 6 the cell size, frame 4 and its fade defaults; type 7
    // the marker size and frame 5.
    Particle* emitParticle(int type) override;
    // After the base update: the fades of type-6 particles and the death of faded ones.
    void updateParticle(Particle* particle, int index) override;
    // Nothing while frozen.
    void updateSystem() override;

    // (SW / floor(SW / 32), SH / floor(SH / 32)), at least one cell per axis.
    static std::array<float, 2> cellSizeFor(float screenWidth, float screenHeight);

    bool darkeningOn = false;
    std::array<float, 2> cellSize { cellTarget, cellTarget };

private:
    // The weight of an edge grid position for a band of b units (0 inside).
    static float edgeWeight(float value, float band, float limit);
    // Walks the edge grid, calling the visitor with each cell's corner and weight (band 0: the
    // whole screen, weight 1).
    template <typename Visit> void walkGrid(float band, Visit visit);
    void killKind(std::int16_t kind);
};
