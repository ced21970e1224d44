// BattlePresentation: the combat looks drawn in the battle scene. While a battle scene has its
// content, the looks of combat (CombatPresentation) and the world's particle hooks draw with
// its shared effects - single particles, shots, pixel showers, blood - on its terrain; the
// looks' camera is the scene's camera (its eye, its shake) and their screen flashes go to the
// in-match controls and to the game's 2-D layer (the application's screen layer).
//
// Everything here only shows: nothing is read back by the simulation, and the effects draw
// from generator A only.
//
// Threads: the game thread only.
#pragma once

#include "game/units/CombatPresentation.h"

#include <cstdint>
#include <optional>

class Environment;

class BattlePresentation : public CombatPresentation {
public:
    // The scene's terrain and shared effects; the scene outlives the presentation.
    explicit BattlePresentation(Environment& scene);

    std::optional<Point> cameraEye() const override;
    void flashControls(std::int32_t rgb, float alpha, float fadeSeconds) override;
    void flashGameLayer(std::int32_t rgb, float alpha, float fadeSeconds) override;
    void shakeCamera(int count, float intensity, float seconds) override;

    Environment& scene;
};

// Fills the battle scene's shared-effects hook: a scene that built its content installs its
// presentation and fills the world's particle hooks (single particles, bursts, moving and faded
// particles, the add-ons' pixel showers, the flame turrets' fire) from its effects; when that
// scene goes they are emptied again. A scene that goes after its successor lent its effects
// leaves the successor's in place.
void installBattlePresentationHooks();

// The presentation of the scene that lent its effects last, or null.
BattlePresentation* battlePresentation();
