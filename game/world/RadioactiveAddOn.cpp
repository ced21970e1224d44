/*
 * Gives a block face a coating with a limited life that acts on characters entering it. The
 * constructor draws the life through renew() before it starts the sprite's fade-in, whose target
 * depends on that life. Each update counts the life and the fade delay down by the turn step, then
 * either detaches the coating from its face or may puff a glow particle. Potency scales the life,
 * the effects on characters and the later alpha.
 */
#include "game/world/RadioactiveAddOn.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/DisplayObject.h"
#include "game/data/IDestructable.h"
#include "game/world/BlockFace.h"
#include "game/world/FaceAddOnHooks.h"
#include "game/world/ITerrainCharacter.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* coatingImage = "block_face_radioactive";
constexpr std::int32_t coatingColour = 0x44FF00;
// The sprite's pivot: centred on x and y, z unchanged.
constexpr int pivotCentre = 6;
constexpr int pivotKeep = -1;
constexpr float quarterTurn = 90.0f;
constexpr std::int32_t mostQuarterTurns = 3;
// The sprite shows in over a second up to life / 10 - 0.1, then follows min(life / 10, 0.75).
constexpr float showSeconds = 1.0f;
constexpr float alphaPerSecond = 0.1f;
constexpr float alphaLowering = 0.1f;
constexpr double mostAlpha = 0.75;
constexpr double lifeAlphaDivisor = 10.0;
// Healing of zomblocks, poison and slow of enemies.
constexpr std::int32_t zomblockRace = 2;
constexpr float healPerPotency = 2.0f;
constexpr float poisonSeconds = 5.0f;
constexpr float slowSecondsPerPotency = 3.0f;
// The glow particle: kind, red raised, size range x 50, raise above the anchor, alpha share.
constexpr std::int32_t glowKind = 4;
constexpr std::int32_t glowRedRaise = 51;
constexpr std::int32_t channelMost = 255;
constexpr float glowLeastSize = 0.8f;
constexpr float glowMostSize = 1.5f;
constexpr float glowSizeUnit = 50.0f;
constexpr float glowRaise = 10.0f;
constexpr float glowAlphaShare = 0.6f;

} // namespace

RadioactiveAddOn::RadioactiveAddOn(BlockFace* onFace, std::int32_t addOnType)
    : BlockFaceAddOn(onFace, addOnType)
{
    className = "RadioactiveAddOn";
    updatedEachTurn = 1;
    // Another type gets no sprite and no life: secondsLeft stays 0, so its first update ends it.
    if (addOnType != FaceAddOnType::radioactive) {
        return;
    }
    setModelFile(coatingImage);
    renew();
    if (DisplayObject* sprite = getModel()) {
        sprite->alignPivot(pivotCentre, pivotCentre, pivotKeep);
        sprite->setColor(coatingColour, -1.0f);
        sprite->setRotation(
            sprite->rotationX, sprite->rotationY, static_cast<float>(randomInt(0, mostQuarterTurns)) * quarterTurn);
        sprite->ignoreLighting = true;
        // The lowered target meets the rule in update(): a life of 8 fades in to 0.7, and a second
        // later the 7 seconds left also give 0.7 at potency 1.
        AnimatorObject::animateAlphaFromTo(defaultAnimator(), sprite, 0, &sprite->alpha, 0, showSeconds, 0.0f,
            secondsLeft * alphaPerSecond - alphaLowering, 0.0f);
    }
    fadeDelay = fadeStartDelay;
}

void RadioactiveAddOn::renew()
{
    // Potency above the cap adds no life: 2 counts as 1.5 and gives 12 to 15 seconds. The draw
    // must stay on the synchronised generator, since the life decides when the coating goes.
    secondsLeft = std::min(potency, potencyCap) * syncedRandomFloat(leastLife, mostLife);
}

void RadioactiveAddOn::onCharacterEnter(ITerrainCharacter* character)
{
    BlockFaceAddOn::onCharacterEnter(character);
    if (character == nullptr) {
        return;
    }
    // Race is tested before team, so zomblocks of an enemy team are healed too, and are neither
    // poisoned nor slowed.
    if (character->characterRace() == zomblockRace) {
        if (IDestructable* health = character->destructable()) {
            health->heal(potency * healPerPotency);
        }
        return;
    }
    if (character->characterTeam() == team) {
        return;
    }
    character->poison(potency, poisonSeconds);
    character->slow(potency * slowSecondsPerPotency);
}

void RadioactiveAddOn::update()
{
    CallGuard guard(*this);
    const float step = frameTime();
    secondsLeft -= step;
    fadeDelay -= step;
    DisplayObject* sprite = getModel();
    if (sprite != nullptr && fadeDelay <= 0.0f) {
        sprite->setAlpha(static_cast<float>(
            std::min(static_cast<double>(secondsLeft) / lifeAlphaDivisor * static_cast<double>(potency), mostAlpha)));
    }
    // A life of exactly 0 is over too. The turn ends here, so a coating that has just left its
    // face puffs no glow.
    if (!(secondsLeft > 0.0f)) {
        if (face != nullptr) {
            face->detachAddOn();
        }
        return;
    }
    if (face == nullptr || !randomChance(step)) {
        return;
    }
    const FaceAddOnHooks& hooks = faceAddOnHooks();
    const std::int32_t colour = sprite != nullptr ? sprite->getColor() : coatingColour;
    // The coating's own red, 68, becomes 119; the cap keeps a brighter sprite's red within 255.
    const std::int32_t red = std::min(((colour >> 16) & 0xFF) + glowRedRaise, channelMost);
    // Drawn before the hook is tested, so the cosmetic generator advances alike with or without a
    // hook.
    const float size = randomFloat(glowLeastSize, glowMostSize) * glowSizeUnit;
    const float alpha = glowAlphaShare * (sprite != nullptr ? sprite->alpha : 1.0f);
    if (hooks.spawnFadedParticle) {
        const std::array<float, 3> at = face->getAnchorPoint();
        hooks.spawnFadedParticle(
            glowKind, red, (colour >> 8) & 0xFF, colour & 0xFF, size, at[0], at[1] + glowRaise, at[2], alpha);
    }
}
