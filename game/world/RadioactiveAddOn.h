// RadioactiveAddOn: a glowing coating on a face that the radioactive totem spreads. It heals
// zomblock characters, poisons and then slows enemies stepping on it, fades with its life and
// leaves the face when its 8 to 10 seconds run out; a renewal gives it a fresh life.
//
// Simulation: potency, the seconds left (drawn from the synchronised generator, counted down
// by the turn step) and the fade delay. The sprite, its turn and the glow particles are
// presentation and draw only from the cosmetic generator. Threads: the game thread only.
#pragma once

#include "game/world/BlockFaceAddOn.h"

class RadioactiveAddOn : public BlockFaceAddOn {
public:
    static constexpr float defaultPotency = 1.0f;
    // A renewal's life: min(potency, 1.5) x a draw in [8, 10] seconds.
    static constexpr float potencyCap = 1.5f;
    static constexpr float leastLife = 8.0f;
    static constexpr float mostLife = 10.0f;
    // Seconds before the alpha follows the life.
    static constexpr float fadeStartDelay = 1.0f;

    RadioactiveAddOn(BlockFace* onFace, std::int32_t addOnType);

    // A fresh life from now.
    virtual void renew();
    void onCharacterEnter(ITerrainCharacter* character) override;
    // One turn of life: fading, the glow, and leaving the face once the life is over.
    void update() override;

    float fadeDelay = 0.0f;
    float potency = defaultPotency;
    float secondsLeft = 0.0f;
};
