// TrapAddOn: a hidden charge on the top face of a block - a land mine (type 2) on solid
// ground, a depth charge (type 3) on liquid. It arms five seconds after it is laid (at once
// while the terrain is still being built or loaded) and goes off when an enemy steps onto its
// face: bursts, force and damage to the area from its weapon, and the trap leaves the face.
//
// Only its owner's device shows the trap. Simulation: armed, the weapon, the model turn drawn
// from the synchronised generator, the arming counted in update steps of the default delay
// manager. Threads: the game thread only.
#pragma once

#include "game/world/BlockFaceAddOn.h"

#include <memory>

class GameWeapon;

class TrapAddOn : public BlockFaceAddOn {
public:
    static constexpr float armingSeconds = 5.0f;

    TrapAddOn(BlockFace* onFace, std::int32_t addOnType);
    ~TrapAddOn() override;

    // The built count, then the weapon from the catalogue entry; hidden from other players.
    void init() override;
    // A land mine only on the top of a solid block, a depth charge only on the top of a liquid
    // one; the face's strength does not matter.
    bool canAttach(BlockFace& target) override;
    // Turns the model at random and arms the trap later (at once while the terrain builds).
    void start() override;
    // Goes off under an enemy once armed.
    void onCharacterEnter(ITerrainCharacter* character) override;
    // Armed from now on; beeps (and a land mine glows) unless the game is paused.
    virtual void arm();

    GameWeapon* getWeapon() const { return weapon.get(); }

    std::uint8_t armed = 1;
    std::unique_ptr<GameWeapon> weapon;

private:
    void explode();
};
