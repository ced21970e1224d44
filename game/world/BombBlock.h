// BombBlock: the acting block with a fuse - the bomb, which arms itself three seconds after it
// is placed, TNT, which explodes on its death or on the owner's "Detonate", and the black
// hole, which kills every unit near it but heroes. Armed by the action, by its countdown or by
// its first death, it explodes once its fuse has burnt in operating time, then destroys
// itself.
//
// Determinism. The countdown counts turn steps every turn; the fuse burns in activeTime, only
// while the block operates, so every peer explodes it in the same turn. Only the weapon's
// damage roll draws from generator B; the bomb model's turn draws from generator A.
//
// Threads: the game thread only.
#pragma once

#include "game/world/ActiveBlock.h"

#include <cstdint>
#include <memory>

class GameWeapon;

namespace BlockType {
inline constexpr std::int32_t bomb = 86;
inline constexpr std::int32_t tnt = 97;
inline constexpr std::int32_t blackHole = 133;
} // namespace BlockType

namespace BlockActionType {
// Sets off a bomb or a kill-all block.
inline constexpr std::int32_t detonate = 41;
} // namespace BlockActionType

class BombBlock : public ActiveBlock {
public:
    static constexpr const char* detonateName = "Detonate";
    static constexpr float bombCountdown = 3.0f;
    static constexpr float tntDetonatedFuse = 10.0f;
    static constexpr float blackHoleFuse = 0.3f;
    // The team of a blast that spares nobody.
    static constexpr std::int32_t blastTeam = -100000;
    static constexpr std::int32_t armEffect = 0;
    static constexpr std::int32_t explosionEffect = 1;

    BombBlock(Terrain* owner, std::int32_t typeCode);
    ~BombBlock() override;

    // ---- the bomb's operations, in the system's order ----
    virtual void arm();
    virtual void explode();

    void destroy() override;
    void init() override;
    void onAddedToTerrain() override;
    void showDestroyEffect() override { }
    bool performAction(const BlockAction& action) override;
    void update() override;
    void trigger() override;

    GameWeapon* getWeapon() const { return weapon.get(); }

    // ---- fields, in the system's order ----
    std::uint8_t armed = 0;
    std::uint8_t explodeOnDeath = 1;
    float fuseDelay = 0.0f;
    float countdown = 0.0f;

private:
    std::unique_ptr<GameWeapon> weapon;
};
