/*
 * Takes damage off a block's hit points and adds healing back, until destroy marks the block dead;
 * after that takeDamage and heal change nothing.
 */
#include "game/world/BlockDestructable.h"

#include <algorithm>

bool BlockDestructable::takeDamage(float amount, std::int32_t /*damageType*/, float piercing)
{
    if (dead || indestructible) {
        return false;
    }
    const float pierced = amount * piercing;
    hp = hp - pierced;
    const float rest = amount - pierced;
    const float d = std::max(std::max(damageMultiplier, minimumDamageMultiplier) * rest + damageOffset, 0.0f);
    if (!(d > 0.0f) && pierced == 0.0f) {
        return false;
    }
    // Piercing may already have overshot: hp 10, amount 20, piercing 1 gives -10, raised to 0
    // here.
    hp = std::max(hp - d, 0.0f);
    if (hp <= 0.0f) {
        destroy();
    }
    return true;
}

void BlockDestructable::heal(float amount)
{
    if (dead) {
        return;
    }
    hp = hp + std::min(amount, maxHp - hp);
}

void BlockDestructable::destroy()
{
    if (indestructible) {
        return;
    }
    hp = 0.0f;
    dead = true;
}
