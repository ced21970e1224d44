/*
 * Maps event kinds on units, fields, items and explosions to recipes of glows, pixels, blood,
 * beams, rings and sounds. Each entry point fetches the installed presentation and leaves when it
 * or its terrain is missing; one exception is the arrival's scale tween, which playUnitEffect
 * starts before that test because the unit's scale is simulation state. The helpers above the
 * entry points then build the pieces, sized by the unit's scale, height and collision radius.
 * Display objects get their tweens through a raw pointer first and are handed over to the
 * presentation last, which from then on owns them.
 */
#include "game/units/CombatEffects.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Box.h"
#include "engine/display/Tube.h"
#include "engine/effects/AuraEffect.h"
#include "engine/effects/BloodEffects.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/effects/LightBeamExplosionEffect.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/SingleParticleEffects.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameRace.h"
#include "game/data/GameWeapon.h"
#include "game/units/CharacterWorld.h"
#include "game/units/PlayerCommander.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <memory>

using namespace combatlook;

namespace {

// ---- explosions ----
constexpr int sparkParticleKind = 14;
// Scale 0.25 gives 2 sparks (2.5 cut down); from scale 0.5 on, the limit of 5 holds.
constexpr float sparksPerScale = 10.0f;
constexpr int sparksMax = 5;
// The velocity box of spark and ground debris (the shared effect's units per step).
constexpr Point debrisVelocityMin { -3.0f, 1.0f, -3.0f };
constexpr Point debrisVelocityMax { 3.0f, 6.0f, 3.0f };
constexpr float groundImpactRaise = 10.0f;
constexpr int groundDebrisCount = 6;
constexpr int groundDebrisKind = 4;
constexpr Colour groundDebrisColour { 73, 51, 38 };
constexpr float groundDebrisSize = 50.0f;
constexpr int splashBurstCount = 20;
constexpr int splashBurstKind = 26;
constexpr float splashBurstSize = 8.0f;
constexpr float splashSpreadPerScale = 4.0f;
constexpr float splashSpeedMin = 1.0f;
constexpr float splashSpeedMax = 3.0f;
const std::string defaultExplosionSound = "explosion_medium.wav";
constexpr int explosionPixels = 30;
constexpr Colour explosionPixelColour { 255, 204, 51 };
constexpr float explosionSpreadPerScale = 15.0f;
constexpr float pixelLifetime = 3.0f;
constexpr float colourMinimum = 0.9f;

// ---- unit effects ----
constexpr float hitTowardsCamera = 20.0f;
constexpr float hitSizeJitter = 0.3f;
constexpr float hitSplatSize = 30.0f;
constexpr float deathTowardsCamera = 10.0f;
constexpr int deathSplats = 8;
constexpr int deathSplatsAtCentre = 3;
constexpr int hitPixelsOtherRace = 3;
constexpr Colour greyColour { 102, 102, 102 };
constexpr int raceCount = 5;
constexpr int goblocks = 1;
constexpr int zomblocks = 2;
constexpr int blockbots = 3;
constexpr float quarterTurn = 90.0f;
constexpr float deathSmokeSize = 30.0f;
constexpr float deathSmokeAlpha = 0.75f;
constexpr Colour deathSmokeColour { 153, 153, 153 };
constexpr float deathSoundChance = 0.6f;
constexpr float deathSoundDelayMax = 0.1f;
constexpr int glowKindSpawn = 16;
constexpr int glowKindFlash = 27;
constexpr int smokeKind = 4;
constexpr float spawnBeamScale = 0.3f;
constexpr int spawnPixels = 10;
constexpr int risingPixelsSpawn = 12;
constexpr int risingPixelsLevelUp = 20;
constexpr float arrivalPopScale = 0.2f;
constexpr float arrivalPopSecondsZomblock = 0.4f;
constexpr float arrivalPopSeconds = 0.2f;
constexpr float arrivalExplosionScale = 0.75f;
constexpr int arrivalPuffs = 4;
constexpr Colour arrivalPuffColour { 158, 234, 45 };
constexpr float arrivalPuffSize = 50.0f;
constexpr float arrivalPuffSpread = 30.0f;
constexpr float abilityBeamScale = 0.2f;
constexpr int ringNameRange = 1000;
const std::string powerUpSound = "sfx_powerup5.wav";
const std::string levelUpSound = "sfx_powerup3.wav";
constexpr Colour levelUpColour { 187, 240, 255 };
// The item flash passes this number to the race-colour lookup, which answers white for it.
constexpr std::int32_t itemColourCode = 0xBBFFF7;
constexpr std::int32_t itemColumnSides = 12;
constexpr float itemColumnHeight = 600.0f;
constexpr float itemColumnDrop = 50.0f;
constexpr float itemColumnAlpha = 0.3f;
constexpr float itemColumnStartScale = 1.2f;
constexpr float itemColumnEndScale = 0.4f;
constexpr float itemColumnSeconds = 0.6f;
// Degrees per step.
constexpr float itemColumnSpin = 5.0f;
const std::string itemColumnTexture = "gradient_vertical";
constexpr std::int32_t invulnerableItem = 3;
constexpr std::int32_t invulnerableRingKind = 28;
constexpr float invulnerableRingSize = 1.3f;
constexpr float invulnerableRingWidth = 0.03f;

// ---- field effects ----
constexpr std::int32_t damageField = 105;
constexpr std::int32_t stasisField = 106;
constexpr std::int32_t dampeningField = 107;
constexpr float fieldTowardsCamera = 20.0f;
constexpr float stasisFieldSize = 1.2f;
// Hold and fade together keep the stasis box on screen for one second.
constexpr float stasisHold = 0.7f;
constexpr float stasisFade = 0.3f;

// ---- stasis box ----
constexpr float stasisAlphaMin = 0.25f;
constexpr float stasisAlphaMax = 0.35f;
constexpr float stasisAlphaInSeconds = 0.2f;
constexpr float stasisPopScale = 1.2f;
constexpr float stasisSettleSeconds = 0.4f;
constexpr float stasisTurnMin = 10.0f;
constexpr float stasisTurnMax = 15.0f;
constexpr int linearEasing = 0;

// The race's ring tint (races 0 to 4, white for any other).
constexpr std::int32_t ringTints[raceCount] = { 0xFFF099, 0xFFC200, 0xEEFF00, 0xFFFFFF, 0xFFFFFF };

// What a race leaves behind when it dies. Blood is kept as floats on a 0 to 255 scale because
// bleed multiplies it by a brightness. A null soundStem means a silent death; otherwise the sound
// files are numbered from 1 to soundCount.
struct RaceDeath {
    std::array<float, 3> blood;
    int pixels;
    Colour pixelColour;
    const char* soundStem;
    int soundCount;
};
// Humans, goblocks, zomblocks, blockbots, blockoids, then any other race.
constexpr RaceDeath raceDeaths[raceCount + 1] = {
    { { 0, 34, 0 }, 20, { 222, 163, 130 }, "death_human", 2 },
    { { 0, 34, 0 }, 25, { 0, 34, 0 }, "death_goblock", 4 },
    { { 34, 102, 0 }, 25, { 34, 102, 0 }, "death_zomblock", 3 },
    { { 85, 85, 85 }, 20, { 109, 255, 240 }, "death_explosion", 3 },
    { { 197, 189, 89 }, 20, { 109, 255, 240 }, "death_explosion", 3 },
    { { 102, 102, 102 }, 25, { 102, 102, 102 }, nullptr, 0 },
};

// Any race outside 0 to 4, negative ones included, takes the extra last row, so the result is
// always a valid reference.
const RaceDeath& raceDeath(int race)
{
    return race >= 0 && race < raceCount ? raceDeaths[race] : raceDeaths[raceCount];
}

// The gate for the entry points. It does not vouch for the particle, pixel or blood effects, which
// may still be null and are tested where they are used.
bool drawing(const CombatPresentation* look)
{
    return look != nullptr && look->terrain != nullptr;
}

// Moves the point along the line to the camera so that the effect stands in front of the unit's
// body instead of inside it. Without a camera, or with the camera exactly at the point, the point
// comes back unchanged.
Point towardsCamera(const CombatPresentation& look, const Point& at, float distance)
{
    if (const auto eye = look.cameraEye()) {
        const Direction d = directionBetween(at, *eye);
        if (d.valid) {
            return along(at, d.unit, distance);
        }
    }
    return at;
}

// Fractions are cut off, not rounded: 254.9 becomes 254.
Colour fromFloats(const std::array<float, 3>& c)
{
    return { static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]) };
}

// The random suffix, as in "special417", makes it unlikely that a new ring shares its name with
// one already on the unit. Rings that must be found again, such as the one in playItemUseEffect,
// use a fixed name instead.
std::string ringName(const std::string& stem)
{
    return stem + std::to_string(randomInt(0, ringNameRange));
}

// A blood splat: `size` is the size of its droplets, `scale` the blot's size in units of the
// blood effect's blot (28 world units), so a splat stays about as wide as the character hit.
void bleed(const CombatPresentation& look, const Point& at, float size, const std::array<float, 3>& blood,
    float brightness, float scale, float rotation)
{
    if (look.blood == nullptr) {
        return;
    }
    // The brightness darkens all three channels alike: blood 34, 102, 0 at 0.9 becomes about 30.6,
    // 91.8, 0.
    look.blood->bleed(1, at[0], at[1], at[2], size, blood[0] * brightness, blood[1] * brightness, blood[2] * brightness,
        scale, rotation);
}

// Scatters white pixels through a box as wide as the collision diameter and as tall as the scaled
// height, each drifting straight up at its own speed.
void risingPixels(const TerrainCharacter& unit, int count, float k)
{
    const Point base = unit.getCharacterPosition();
    const float h = unit.getHeight() * k;
    for (int i = 0; i < count; ++i) {
        Point at = base;
        at[0] += randomFloat(-unit.getCollisionRadius(), unit.getCollisionRadius());
        at[1] += randomFloat(0.0f, h);
        at[2] += randomFloat(-unit.getCollisionRadius(), unit.getCollisionRadius());
        // A failed spawn means a full pool or no pixel effect, and the remaining pixels would most
        // likely fail as well, so the loop gives up.
        if (!pixel(white, at, { 0.0f, randomFloat(0.5f, 2.0f), 0.0f }, randomFloat(0.6f, 1.0f))) {
            return;
        }
    }
}

void addEffect(CombatPresentation& look, std::unique_ptr<Effect> effect, const Point& at)
{
    look.addEffect(std::move(effect), at, 0.0f);
}

// A light-beam flash of the scale and colours half the unit's height above its base.
void abilityFlash(CombatPresentation& look, const TerrainCharacter& unit, float k, Colour primary, Colour secondary)
{
    auto beam = std::make_unique<LightBeamExplosionEffect>(abilityBeamScale * k);
    beam->setPrimaryColor(
        static_cast<float>(primary.r), static_cast<float>(primary.g), static_cast<float>(primary.b), colourMinimum);
    beam->setSecondaryColor(static_cast<float>(secondary.r), static_cast<float>(secondary.g),
        static_cast<float>(secondary.b), colourMinimum);
    // The position is the unit's base, so half the height is added to bring the flash to the
    // middle of the body.
    Point at = unit.getCharacterPosition();
    at[1] += unit.getHeight() * 0.5f;
    addEffect(look, std::move(beam), at);
}

// The local player's own units are heard at no particular place, all others from where they stand.
// If the hook is unset or gives no commander, the unit counts as someone else's and the sound is
// positional.
void powerUpSoundFor(CombatPresentation& look, const TerrainCharacter& unit, const std::string& name)
{
    const CharacterWorld& world = characterWorld();
    PlayerCommander* local = world.localCommander ? world.localCommander() : nullptr;
    if (local != nullptr && local->playerNumber == unit.characterPlayer()) {
        look.playSound(name);
    } else {
        look.playSoundAt(name, unit.getCenterPosition());
    }
}

// The flash shared by the spawn and by the arrival of races other than zomblocks. All sizes derive
// from h, the height times the scale, so a grown unit flashes larger in proportion.
void spawnFlash(CombatPresentation& look, TerrainCharacter& unit, float k)
{
    const Point c = unit.getCenterPosition();
    const float h = unit.getHeight() * k;
    glow(glowKindSpawn, white, h, c);
    glow(glowKindSpawn, white, 0.75f * h, c);
    auto beam = std::make_unique<LightBeamExplosionEffect>(spawnBeamScale * k);
    addEffect(look, std::move(beam), c);
    // The burst speed follows the size: h of 50 gives 0.6, h of 100 gives 1.2.
    pixelBurst(spawnPixels, white, c, 0.6f * h / 50.0f, 1.0f, pixelLifetime);
    risingPixels(unit, risingPixelsSpawn, k);
    // Blockbots alone get a lightning bolt on top of the flash, its displacement and segment
    // length also taken from h.
    if (unit.characterRace() == blockbots) {
        auto bolt = std::make_unique<LightningEffect>(1.0f);
        bolt->thickness = 6.0f * k;
        bolt->depth = 3;
        bolt->displacement = h;
        bolt->segmentLength = 0.5f * h;
        addEffect(look, std::move(bolt), c);
    }
    glow(glowKindFlash, white, 2.0f * h, c);
}

// Starts each axis at a fifth of its size and lets it grow to full. An axis that is already being
// tweened is left alone, since a second tween would fight the first over the same field. The scale
// enters the per-turn state hash, so a change of duration or start value here alters the
// simulation, not just the look.
void arrivalPop(TerrainCharacter& unit, float seconds)
{
    AnimatorObject& animator = defaultAnimator();
    if (!animator.isAnimatingField(&unit, &unit.scaleX, true)) {
        AnimatorObject::animateScaleXFrom(&unit, linearEasing, &unit.scaleX, 0, seconds, arrivalPopScale, 0.0f);
    }
    if (!animator.isAnimatingField(&unit, &unit.scaleY, true)) {
        AnimatorObject::animateScaleYFrom(&unit, linearEasing, &unit.scaleY, 0, seconds, arrivalPopScale, 0.0f);
    }
    if (!animator.isAnimatingField(&unit, &unit.scaleZ, true)) {
        AnimatorObject::animateScaleZFrom(&unit, linearEasing, &unit.scaleZ, 0, seconds, arrivalPopScale, 0.0f);
    }
}

// The item flash's light column: a tube round the unit's base that narrows and fades, a child
// of the unit.
void itemColumn(CombatPresentation& look, TerrainCharacter& unit, float width)
{
    auto tube = std::make_unique<Tube>(itemColumnSides, false, width, width, itemColumnHeight, 1.0f, 0.0f, 0.0f, 1.0f);
    // Kept because the tweens below need the object's fields and the unique_ptr is emptied when
    // the column is handed over at the end.
    Tube* shown = tube.get();
    shown->setImage(itemColumnTexture, 0.0f, 0.0f);
    shown->setColor(itemColourCode, itemColumnAlpha);
    shown->y = -itemColumnDrop;
    shown->rotationY = randomFloat(0.0f, 360.0f);
    // Only x and z are scaled, so the column narrows without getting shorter: a width of 40 shows
    // as 48 at first and 16 at the end.
    shown->scaleX = itemColumnStartScale;
    shown->scaleZ = itemColumnStartScale;
    AnimatorObject& animator = defaultAnimator();
    // The spin is given no duration; it goes on until the column is removed.
    AnimatorObject::spinRotationY(animator, shown, &shown->rotationY, 0, itemColumnSpin, 0.0f);
    AnimatorObject::animateScaleX(
        animator, shown, linearEasing, &shown->scaleX, 0, itemColumnSeconds, itemColumnEndScale, 0.0f);
    AnimatorObject::animateScaleZ(
        animator, shown, linearEasing, &shown->scaleZ, 0, itemColumnSeconds, itemColumnEndScale, 0.0f);
    // The fade runs as long as the narrowing and carries the removal, so the column leaves the
    // display once it is fully transparent.
    if (Animation* fade = AnimatorObject::animateAlpha(
            animator, shown, linearEasing, &shown->alpha, 0, itemColumnSeconds, 0.0f, 0.0f)) {
        fade->removeTargetOnFinish = true;
    }
    look.addDisplayObject(std::move(tube), &unit);
}

// Adds a large ring of size 2.0 and a tighter one of 1.1 in the same colour. Kinds, lives and the
// second ring's last value come from the caller, which is how abilities and items differ. Each
// ring draws its own name, so the second is not simply a repeat of the first.
void abilityRings(TerrainCharacter& unit, Colour colour, std::int32_t firstKind, float firstLife,
    std::int32_t secondKind, float secondLife, float secondValue)
{
    unit.addAuraRing(ringName("special"), firstKind, colour.r, colour.g, colour.b, 2.0f, firstLife, -1.0f, 0.0f);
    unit.addAuraRing(
        ringName("special"), secondKind, colour.r, colour.g, colour.b, 1.1f, secondLife, 0.035f, secondValue);
}

} // namespace

// Shows one of three explosion kinds and then plays the sound, if there is one, at the place where
// the effect ended up. What variant means depends on the kind: sparks ignore it, a ground impact
// throws debris for 1, and an explosion passes it to its effect with negative values raised to 0.
// An unknown kind shows nothing and plays nothing.
void spawnExplosion(std::int32_t kind, std::int32_t variant, int red, int green, int blue, const std::string& sound,
    float x, float y, float z, float scale)
{
    CombatPresentation* look = combatPresentation();
    if (!drawing(look)) {
        return;
    }
    Point at { x, y, z };
    std::string soundName = sound;
    const Colour colour { red, green, blue };
    if (kind == ExplosionKind::sparks) {
        if (look->particles != nullptr) {
            const int count
                = saturatingCount(std::min(sparksPerScale * scale, static_cast<float>(sparksMax)), sparksMax);
            look->particles->spawnBurst(sparkParticleKind, count, red, green, blue, scale, at, debrisVelocityMin,
                debrisVelocityMax, 0.0f, 1.0f);
        }
    } else if (kind == ExplosionKind::groundImpact) {
        // The impact is lifted onto the top of the block below: a corner at 100 with height 50
        // puts it at 160, including the raise of 10. With no block below, the given height stays.
        // The sound uses the moved point too.
        Block* below = look->terrain->findBlockBelowPosition(x, y, z);
        if (below != nullptr) {
            at[1] = below->cornerY + below->height + groundImpactRaise;
        }
        look->terrain->showGroundBurst(0, variant == 1, at[0], at[1], at[2], scale);
        if (variant == 1 && look->particles != nullptr) {
            look->particles->spawnBurst(groundDebrisKind, groundDebrisCount, groundDebrisColour.r, groundDebrisColour.g,
                groundDebrisColour.b, groundDebrisSize * scale, at, debrisVelocityMin, debrisVelocityMax, 0.0f, 1.0f);
            // The extra splash appears only over a terrain block, and only together with the
            // debris of variant 1. Its colours of -1 stand for the effect's own.
            if (below != nullptr && below->kind == BlockKind::terrain) {
                look->particles->spawnSphereBurst(splashBurstKind, splashBurstCount, -1, -1, -1, splashBurstSize, at,
                    splashSpeedMin, splashSpeedMax, splashSpreadPerScale * scale, 1.0f);
            }
        }
    } else if (kind == ExplosionKind::explosion) {
        // Only this kind has a fallback sound; sparks and ground impacts with an empty name stay
        // silent.
        if (soundName.empty()) {
            soundName = defaultExplosionSound;
        }
        auto explosion = std::make_unique<ExplosionEffect>(std::max(variant, 0), scale);
        // A negative red means that no colour was given: the effect then keeps its own colours and
        // the pixels take the fallback colour below. Green and blue are not looked at for this.
        if (red >= 0) {
            explosion->setPrimaryColor(
                static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), colourMinimum);
        }
        // Cleared so that the effect brings no sound of its own beside the one played at the end
        // of this function.
        explosion->soundName.clear();
        look->addEffect(std::move(explosion), at, 0.0f);
        pixelBurst(explosionPixels, red >= 0 ? colour : explosionPixelColour, at, scale,
            explosionSpreadPerScale * scale, pixelLifetime);
    } else {
        // Leaves before the sound, so an unknown kind is not heard either.
        return;
    }
    if (!soundName.empty()) {
        look->playSoundAt(soundName, at);
    }
}

// Runs the recipe for one event on a unit, which must stand on a terrain. The order matters: the
// arrival tween comes before the test for a presentation, so peers that draw nothing still
// simulate the same scale.
void playUnitEffect(TerrainCharacter& unit, std::int32_t kind)
{
    if (unit.getTerrain() == nullptr) {
        return;
    }
    const int race = unit.characterRace();
    // The pop is the simulation's: it runs whatever is shown.
    if (kind == UnitEffectKind::arrival) {
        arrivalPop(unit, race == zomblocks ? arrivalPopSecondsZomblock : arrivalPopSeconds);
    }
    CombatPresentation* look = combatPresentation();
    if (!drawing(look)) {
        return;
    }
    // Read after arrivalPop has been called, so for an arrival this may already be the tweened
    // scale rather than the full one.
    const float k = unit.scaleX;
    const Point centre = unit.getCenterPosition();
    const float width = 2.0f * unit.getCollisionRadius();
    const float height = unit.getHeight();
    switch (kind) {
    case UnitEffectKind::hit: {
        Point c = towardsCamera(*look, centre, hitTowardsCamera);
        // Spreads repeated hits over the body: a unit 40 wide gets up to 12 either way in x and z,
        // and the height jitters by the same share of its own.
        c[0] += randomFloat(-hitSizeJitter, hitSizeJitter) * width;
        c[1] += randomFloat(-hitSizeJitter, hitSizeJitter) * height;
        c[2] += randomFloat(-hitSizeJitter, hitSizeJitter) * width;
        // Goblocks and zomblocks bleed, and races from 5 up give off grey pixels. The remaining
        // races show nothing here when hit.
        if (race == goblocks || race == zomblocks) {
            const float scale = randomFloat(1.2f, 1.5f);
            const float rotation = static_cast<float>(randomInt(0, 3)) * quarterTurn;
            bleed(*look, c, hitSplatSize, raceDeath(race).blood, 1.0f, scale, rotation);
        } else if (race >= raceCount) {
            pixelBurst(hitPixelsOtherRace, greyColour, c, 1.0f, 1.0f, pixelLifetime);
        }
        break;
    }
    case UnitEffectKind::death: {
        // Checked before anything is drawn, so a suppressed death leaves neither blood nor smoke
        // nor sound.
        if (suppressDestroyEffects()) {
            return;
        }
        const Point c = towardsCamera(*look, centre, deathTowardsCamera);
        const RaceDeath& values = raceDeath(race);
        for (int i = 0; i < deathSplats; ++i) {
            Point at = c;
            // The first three splats stay at the centre and the other five scatter around it. The
            // vertical offset runs from -10 to 20, which shifts the scatter upwards.
            if (i >= deathSplatsAtCentre) {
                const float dx = randomFloat(-20.0f, 20.0f);
                const float dy = randomFloat(-10.0f, 20.0f);
                const float dz = randomFloat(-20.0f, 20.0f);
                at = add(c, { dx * k, dy * k, dz * k });
            }
            // The random values go into locals first because C++ leaves the evaluation order of
            // function arguments open; drawn inside the call, they could come in a different order
            // from one build to another.
            const float size = randomFloat(30.0f, 50.0f) * k;
            const float brightness = randomFloat(0.9f, 1.0f);
            const float scale = randomFloat(1.2f, 1.6f);
            const float rotation = static_cast<float>(randomInt(0, 3)) * quarterTurn;
            bleed(*look, at, size, values.blood, brightness, scale, rotation);
        }
        const float speed = k * randomFloat(0.6f, 0.8f);
        pixelBurst(values.pixels, values.pixelColour, c, speed, 15.0f, pixelLifetime);
        puffs(smokeKind, 1, deathSmokeColour, deathSmokeSize, c, 0.0f, { 0.0f, 0.0f, 0.0f }, deathSmokeAlpha);
        // A hero's death is always meant to be heard and draws no chance; other units sound about
        // six times in ten, which thins out the noise when many die together.
        const bool sounds = unit.isHero() || randomChance(deathSoundChance);
        // The stem is null for races outside the table, and a std::string must not be built from a
        // null pointer.
        if (sounds && values.soundStem != nullptr) {
            // A goblock with a draw of 3 gives "death_goblock3.wav". The short random delay keeps
            // simultaneous deaths from sounding as one.
            const std::string name
                = std::string(values.soundStem) + std::to_string(randomInt(1, values.soundCount)) + ".wav";
            look->playSoundAtDelayed(name, randomFloat(0.0f, deathSoundDelayMax), c);
        }
        break;
    }
    case UnitEffectKind::spawnFlash:
        spawnFlash(*look, unit, k);
        break;
    case UnitEffectKind::arrival:
        if (race == zomblocks) {
            // Zomblocks land with a ground impact instead of a flash. The empty name keeps it
            // silent, and variant 0 leaves out the debris.
            spawnExplosion(ExplosionKind::groundImpact, 0, -1, -1, -1, "", centre[0], centre[1], centre[2],
                arrivalExplosionScale * k);
            puffs(smokeKind, arrivalPuffs, arrivalPuffColour, arrivalPuffSize, centre, arrivalPuffSpread,
                { 0.0f, 0.0f, 0.0f });
        } else {
            spawnFlash(*look, unit, k);
        }
        break;
    case UnitEffectKind::ability:
    case UnitEffectKind::item: {
        const bool item = kind == UnitEffectKind::item;
        // Both cases share one recipe and differ in colour and rings; only an item adds the light
        // column.
        const Colour colour = fromFloats(getRaceColor(item ? itemColourCode : race));
        abilityFlash(*look, unit, k, colour, colour);
        if (item) {
            abilityRings(unit, colour, 1, 0.3f, 8, 0.8f, 5.0f);
            itemColumn(*look, unit, width);
        } else {
            abilityRings(unit, colour, 3, 0.3f, 7, 0.6f, 3.0f);
        }
        powerUpSoundFor(*look, unit, powerUpSound);
        break;
    }
    case UnitEffectKind::levelUp:
        // Uses its own fixed colours rather than the race's, with white as the beam's secondary
        // colour, and a single ring instead of the pair.
        abilityFlash(*look, unit, k, levelUpColour, white);
        risingPixels(unit, risingPixelsLevelUp, k);
        unit.addAuraRing(
            ringName("level_up"), 26, levelUpColour.r, levelUpColour.g, levelUpColour.b, 2.0f, 0.8f, -1.0f, 0.0f);
        powerUpSoundFor(*look, unit, levelUpSound);
        break;
    default:
        break;
    }
}

// Shows a field acting at a point. The damage field needs no character, while the stasis and
// dampening fields show only on a character they have just stunned. Any other equipment id shows
// nothing.
void playFieldEffect(std::int32_t equipmentId, TerrainCharacter* character, Block* block, float x, float y, float z)
{
    (void)block;
    CombatPresentation* look = combatPresentation();
    if (!drawing(look)) {
        return;
    }
    Point e = towardsCamera(*look, { x, y, z }, fieldTowardsCamera);
    if (equipmentId == damageField) {
        // Moves each burst by up to 5 per axis so that repeated damage does not stack on one spot.
        e = jittered(e, 5.0f);
        // The glows shrink from 35 to 20 and turn from orange to yellow, which gives a hot core
        // inside a darker rim.
        glow(glowKindSpawn, { 255, 85, 34 }, 35.0f, e);
        glow(glowKindSpawn, { 255, 85, 34 }, 30.0f, e);
        glow(glowKindSpawn, { 255, 221, 34 }, 20.0f, e);
        pixelBurst(6, { 255, 188, 0 }, e, 1.0f, 1.0f, pixelLifetime);
        glow(glowKindFlash, { 255, 85, 34 }, 160.0f, e);
        return;
    }
    if (equipmentId != stasisField && equipmentId != dampeningField) {
        return;
    }
    if (character == nullptr || !character->isStunned()) {
        return;
    }
    CharacterEquipmentObject* equipment = getCharacterEquipment(equipmentId);
    // Exact equality is intended: the stun time must still be the weapon's full duration. With a
    // duration of 2.0, a character at 1.9 shows nothing, so the effect is not repeated for the
    // rest of the stun.
    if (equipment == nullptr || equipment->weapon == nullptr
        || character->getStunTime() != equipment->weapon->stunDuration) {
        return;
    }
    if (equipmentId == stasisField) {
        // The box is a fifth larger than the character: a radius of 20 gives sides of 48, and a
        // height of 50 gives 60.
        const float side = stasisFieldSize * 2.0f * character->getCollisionRadius();
        showStasisBox(e, side, stasisFieldSize * character->getHeight(), side, stasisHold, stasisFade);
        return;
    }
    glow(glowKindSpawn, { 255, 85, 34 }, 50.0f, e);
    glow(glowKindSpawn, { 255, 85, 34 }, 45.0f, e);
    glow(glowKindSpawn, { 255, 221, 34 }, 35.0f, e);
    pixelBurst(10, { 255, 204, 51 }, e, 1.0f, 1.0f, pixelLifetime);
    puffs(smokeKind, 3, { 255, 170, 99 }, 40.0f, e, 0.0f, { 0.0f, 0.0f, 0.0f });
}

// Plays the item flash for every item and, for the invulnerability item, adds a ring that lasts as
// long as the given duration.
void playItemUseEffect(std::int32_t itemId, float duration, TerrainCharacter& unit)
{
    if (unit.getTerrain() == nullptr) {
        return;
    }
    playUnitEffect(unit, UnitEffectKind::item);
    if (itemId != invulnerableItem || combatPresentation() == nullptr) {
        return;
    }
    // A fixed name, here "item_3", so that a further use finds the ring that is still showing.
    const std::string name = "item_" + std::to_string(itemId);
    // The lookup below needs an aura, so one is created first; it is then fetched again because
    // the earlier result was null.
    if (unit.getAura() == nullptr) {
        unit.createAura();
    }
    if (AuraEffect* aura = unit.getAura()) {
        // A further use lengthens the existing ring instead of laying a second one over it: a
        // lifeTime of 5 with another 5 becomes 10.
        if (AuraEffect::Aura* ring = aura->getAura(name)) {
            ring->lifeTime += duration;
            return;
        }
    }
    unit.addAuraRing(
        name, invulnerableRingKind, 255, 255, 255, invulnerableRingSize, duration, invulnerableRingWidth, 0.0f);
}

// Shows nothing for any ability kind and never touches the hero, so a null hero is accepted.
void onAbilityEnded(std::int32_t abilityKind, TerrainCharacter* hero)
{
    (void)abilityKind;
    (void)hero;
}

// Shows a white, translucent box that appears slightly enlarged and tilted, settles into place,
// holds and fades away. It belongs to no unit, so it stays where it was put even if the character
// moves.
void showStasisBox(const Point& at, float width, float height, float depth, float holdSeconds, float fadeSeconds)
{
    CombatPresentation* look = combatPresentation();
    if (!drawing(look)) {
        return;
    }
    auto box = std::make_unique<Box>("", 0, false, width, height, depth, 1.0f, 1.0f, 1.0f);
    Box* shown = box.get();
    shown->setName("effect_stasis_box");
    // Starts fully transparent; the first alpha tween brings it to between 0.25 and 0.35 in 0.2
    // seconds.
    shown->setColor(0xFFFFFF, 0.0f);
    shown->setPosition(at[0], at[1], at[2]);
    AnimatorObject& animator = defaultAnimator();
    const float alpha = randomFloat(stasisAlphaMin, stasisAlphaMax);
    AnimatorObject::animateAlpha(animator, shown, linearEasing, &shown->alpha, 0, stasisAlphaInSeconds, alpha, 0.0f);
    // The box starts at 1.2 times its size and shrinks to normal while the tilt below turns back
    // to straight, both over 0.4 seconds.
    AnimatorObject::animateScaleXFrom(
        shown, linearEasing, &shown->scaleX, 0, stasisSettleSeconds, stasisPopScale, 0.0f);
    AnimatorObject::animateScaleYFrom(
        shown, linearEasing, &shown->scaleY, 0, stasisSettleSeconds, stasisPopScale, 0.0f);
    AnimatorObject::animateScaleZFrom(
        shown, linearEasing, &shown->scaleZ, 0, stasisSettleSeconds, stasisPopScale, 0.0f);
    // The random sign lets the box tilt either way, while the minimum of 10 degrees keeps the turn
    // visible.
    const float turnX = randomFloat(stasisTurnMin, stasisTurnMax) * randomSign();
    const float turnY = randomFloat(stasisTurnMin, stasisTurnMax) * randomSign();
    AnimatorObject::animateRotationXFrom(shown, linearEasing, &shown->rotationX, 0, stasisSettleSeconds, turnX, 0.0f);
    AnimatorObject::animateRotationYFrom(shown, linearEasing, &shown->rotationY, 0, stasisSettleSeconds, turnY, 0.0f);
    // The second alpha tween waits for holdSeconds. The hold should be longer than the 0.2 seconds
    // of the fade-in, or both tweens would drive alpha at once; with 0.7 there is ample room. Its
    // end also removes the box.
    if (Animation* fade = AnimatorObject::animateAlpha(
            animator, shown, linearEasing, &shown->alpha, 0, fadeSeconds, 0.0f, holdSeconds)) {
        fade->removeTargetOnFinish = true;
    }
    look->addDisplayObject(std::move(box), nullptr);
}
