/*
 * Gives a projectile its trail values and the things it visibly carries, then plays its trail,
 * glows and sounds each turn. decorateProjectile runs first: it copies the trail settings for the
 * type into the projectile and hangs models, sprites or effects on a single CarriedLook child.
 * playProjectileTurn then reads those stored values back, draws the stretch just flown and turns
 * the carried look. Without a combat presentation only the trail values are set and nothing is
 * shown. Random looks therefore come from randomFloat and must not use the synchronised generator,
 * whose draws would be missing wherever nothing is shown.
 */
#include "game/units/ProjectileDecoration.h"

#include "engine/core/RandomGenerator.h"
#include "engine/display/Box.h"
#include "engine/display/Model.h"
#include "engine/display/Sprite.h"
#include "engine/effects/Effect.h"
#include "engine/effects/LightAuraEffect.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/SingleParticleEffects.h"
#include "game/units/CombatPresentation.h"
#include "game/units/ProjectileVisuals.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/Terrain.h"

#include <memory>

namespace {

using combatlook::Colour;

// Used for both the shell and the bomb, which differ in scale, tint and rotation.
constexpr const char* shellModel = "projectile_nuke.pmb2";
constexpr float shellScale = 0.35f;
constexpr float bombScale = 0.5f;
constexpr std::int32_t bombTint = 0xCCCCCC;
constexpr float turnedOver = 180.0f;
constexpr float fullTurn = 360.0f;
// The bolt sprite: frame 5 of the 4 x 4 explosion sheet, tinted pale cyan.
constexpr std::int32_t sheetFrames = 16;
constexpr std::int32_t sheetRows = 4;
constexpr std::int32_t sheetColumns = 4;
constexpr float boltFrame = 5.0f;
constexpr std::int32_t boltTint = 0x6DFFF0;
constexpr float boltSpriteSize = 20.0f;
constexpr float boltSpinLimit = 5.0f;
constexpr float homingSpriteSize = 25.0f;
// The rock: a small tinted box turning as it flies.
constexpr float rockWidth = 10.0f;
constexpr float rockHeight = 15.0f;
constexpr std::int32_t rockTint = 0x665A44;
// Degrees added per turn, so the rock goes round once about x in 90 turns and once about y in 60.
constexpr float rockSpinX = 4.0f;
constexpr float rockSpinY = 6.0f;
// The launch glow: a glow of the projectile's own trail effect that stays lit.
constexpr int launchGlowKind = 27;
constexpr float launchGlowFade = 10.0f;
constexpr Colour cyan { 109, 255, 240 };
constexpr Colour fire { 255, 85, 34 };
constexpr Colour fireGlow { 255, 221, 34 };
constexpr float colourMinimum = 0.9f;
// A carried crackle strikes about its projectile every turn, three levels deep.
constexpr int crackleLevels = 3;
constexpr float crackleRate = 1.0f;
// The crackle's shares are multiplied by the trail size: at a trail size of 20 the orb gets a
// displacement of 18 and segments of 12, the heavy crackle 21.6 and 14.4.
constexpr float orbCrackleShare = 0.9f;
constexpr float orbCrackleLengthShare = 0.6f;
constexpr float heavyCrackleShare = 1.08f;
constexpr float heavyCrackleLengthShare = 0.72f;

// Needs the projectile's own trail effect and does nothing without it. The size varies by a fifth
// either way, so 150 gives 120 to 180.
void launchGlow(WeaponProjectile& projectile, Colour c, float size)
{
    if (projectile.trailEffect == nullptr) {
        return;
    }
    Particle* glow = projectile.trailEffect->spawnParticle(
        launchGlowKind, c.r, c.g, c.b, size * randomFloat(0.8f, 1.2f), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // The effect may return no particle, and the projectile then simply flies without a launch
    // glow.
    if (glow != nullptr) {
        glow->userValue1 = launchGlowFade;
        glow->userValue3 = launchGlowFade;
    }
}

// Finds the projectile's carrier or makes it on first use, so several looks share one: types 14
// and 24 hang both an aura and a crackle on it. The projectile owns the carrier as its child, and
// carriedLook is only a pointer to it.
CarriedLook& carrierOf(WeaponProjectile& projectile)
{
    if (CarriedLook* found = carriedLookOf(projectile)) {
        return *found;
    }
    auto made = std::make_unique<CarriedLook>();
    CarriedLook& carrier = *made;
    projectile.addChild(made.release());
    projectile.carriedLook = &carrier;
    return carrier;
}

void carryShell(WeaponProjectile& projectile)
{
    auto model = std::make_unique<Model>(shellModel);
    model->setScale(shellScale, shellScale, shellScale);
    // Turned along the flight by the projectile.
    projectile.model = model.get();
    carrierOf(projectile).addChild(model.release());
}

void carryBomb(WeaponProjectile& projectile)
{
    // Not stored in projectile.model as the shell is, so the bomb keeps the rotation given here:
    // upside down, at a random heading.
    auto model = std::make_unique<Model>(shellModel);
    model->setColor(bombTint, 1.0f);
    model->setScale(bombScale, bombScale, bombScale);
    model->setRotation(turnedOver, randomFloat(0.0f, fullTurn), 0.0f);
    carrierOf(projectile).addChild(model.release());
}

// Shows a single still frame of the sheet, always facing the viewer, at a random angle about z.
// The returned reference is good for as long as the carrier keeps the sprite.
Sprite& carrySprite(WeaponProjectile& projectile, float size, std::int32_t tint)
{
    auto sprite = std::make_unique<Sprite>(EffectTextures::explosion, size, size);
    sprite->setFrameGridAndSize(size, size, sheetFrames, sheetRows, sheetColumns);
    sprite->gotoFrame(boltFrame);
    sprite->setBillboard(true, false);
    sprite->setRotation(0.0f, 0.0f, randomFloat(0.0f, fullTurn));
    sprite->setColor(tint, 1.0f);
    // Centred on the projectile.
    sprite->alignPivot(AlignCode::centre, AlignCode::centre, AlignCode::centre);
    // Taken before release, which leaves the smart pointer empty.
    Sprite& shown = *sprite;
    carrierOf(projectile).addChild(sprite.release());
    return shown;
}

void carryRock(WeaponProjectile& projectile)
{
    auto rock = std::make_unique<Box>("", Box::halvesLayout, false, rockWidth, rockHeight, rockWidth, 1.0f, 1.0f, 1.0f);
    rock->setColor(rockTint, 1.0f);
    // Turned about its middle.
    rock->alignPivot(AlignCode::centre, AlignCode::centre, AlignCode::centre);
    CarriedLook& carrier = carrierOf(projectile);
    // The spin belongs to the carrier, so it turns everything hung on it.
    carrier.spin = { rockSpinX, rockSpinY, 0.0f };
    carrier.addChild(rock.release());
}

// A null secondary colour leaves the effect with the one it already has.
void carryAura(WeaponProjectile& projectile, Colour primary, const Colour* secondary)
{
    auto aura = std::make_unique<LightAuraEffect>(1.0f);
    aura->setPrimaryColor(
        static_cast<float>(primary.r), static_cast<float>(primary.g), static_cast<float>(primary.b), colourMinimum);
    if (secondary != nullptr) {
        aura->setSecondaryColor(static_cast<float>(secondary->r), static_cast<float>(secondary->g),
            static_cast<float>(secondary->b), colourMinimum);
    }
    // The aura is lowered by half its height to sit centred on the projectile: a height of 80 puts
    // it at y -40. An effect that reports no height is taken to be sizeUnit high.
    const float auraHeight = aura->height > 0.0f ? aura->height : LightAuraEffect::sizeUnit;
    aura->setPosition(0.0f, -0.5f * auraHeight, 0.0f);
    aura->play(0.0f);
    carrierOf(projectile).addChild(aura.release());
}

// Scales with projectile.trailSize, which must be set before this is called; decorateProjectile
// does that first.
void carryCrackle(WeaponProjectile& projectile, float displacementShare, float lengthShare)
{
    auto bolt = std::make_unique<LightningEffect>(1.0f);
    bolt->setPrimaryColor(
        static_cast<float>(cyan.r), static_cast<float>(cyan.g), static_cast<float>(cyan.b), colourMinimum);
    bolt->startStrikeSeries(crackleLevels, displacementShare * projectile.trailSize, crackleRate);
    bolt->segmentLength = lengthShare * projectile.trailSize;
    bolt->keepAlive = true;
    bolt->play(0.0f);
    carrierOf(projectile).addChild(bolt.release());
}

} // namespace

CarriedLook::CarriedLook()
{
    className = "CarriedLook";
    setName(lookName);
}

// Adds one step of spin per call, so the speed follows the number of turns played. With no spin
// the rotation is left untouched.
void CarriedLook::turn()
{
    if (spin[0] != 0.0f || spin[1] != 0.0f || spin[2] != 0.0f) {
        setRotation(rotationX + spin[0], rotationY + spin[1], rotationZ + spin[2]);
    }
}

CarriedLook* carriedLookOf(const WeaponProjectile& projectile)
{
    // Only carrierOf sets the field, always to a CarriedLook child of the projectile, which
    // goes with it.
    return static_cast<CarriedLook*>(projectile.carriedLook);
}

// Meant to run once for a projectile: a second call would add another set of looks to the same
// carrier.
void decorateProjectile(WeaponProjectile& projectile)
{
    const std::int32_t type = projectile.getType();
    const ProjectileTrailSettings settings = projectileTrailSettings(type);
    projectile.trailSize = settings.trailSize;
    projectile.trailMode = settings.trailMode;
    projectile.trailColour = { settings.trailColour.r, settings.trailColour.g, settings.trailColour.b };
    // A setting of zero or less means the projectile keeps the fade distance it already has.
    if (settings.fadeDistance > 0.0f) {
        projectile.fadeDistance = settings.fadeDistance;
    }
    // The trail values above are set regardless, since they belong to the projectile's own fields;
    // everything below is only for show.
    if (combatPresentation() == nullptr) {
        return;
    }
    const float t = projectile.trailSize;
    switch (type) {
    case 2:
    case 3:
    case 9:
        carryShell(projectile);
        break;
    case 4:
        carryBomb(projectile);
        break;
    case 5:
    case 6:
        launchGlow(projectile, cyan, 150.0f);
        break;
    case 7:
        // Between 30 and 40 units across, against a fixed 20 for types 22 and 23.
        carrySprite(projectile, boltSpriteSize * randomFloat(1.5f, 2.0f), boltTint);
        launchGlow(projectile, cyan, 120.0f);
        break;
    case 8:
        launchGlow(projectile, cyan, 180.0f);
        break;
    case 10:
        carryAura(projectile, fire, &fireGlow);
        launchGlow(projectile, fire, 120.0f);
        break;
    case 11:
    case 12:
    case 13:
        carryCrackle(projectile, orbCrackleShare, orbCrackleLengthShare);
        break;
    case 14:
    case 24:
        carryAura(projectile, cyan, nullptr);
        carryCrackle(projectile, heavyCrackleShare, heavyCrackleLengthShare);
        launchGlow(projectile, cyan, 6.0f * t);
        break;
    case WeaponProjectile::TYPE_HOMING_DROP: {
        // Packs the three channels into one number: 109, 255, 240 becomes 0x6DFFF0. Each must lie
        // between 0 and 255, or it would spill into its neighbour.
        const std::int32_t tint
            = (settings.trailColour.r << 16) | (settings.trailColour.g << 8) | settings.trailColour.b;
        carrySprite(projectile, homingSpriteSize * randomFloat(1.2f, 1.6f), tint);
        launchGlow(projectile, cyan, 150.0f);
        break;
    }
    case 19:
    case 27:
        carryRock(projectile);
        break;
    case 22:
    case 23:
        carrySprite(projectile, boltSpriteSize, boltTint);
        // carrySprite has just made the carrier, so this finds the same one. The sprite turns by
        // up to 5 degrees a turn in either direction.
        carrierOf(projectile).spin = { 0.0f, 0.0f, randomFloat(-boltSpinLimit, boltSpinLimit) };
        break;
    // Other types carry nothing and show only their trail and the particles they shed.
    default:
        break;
    }
}

// Call after the projectile has moved, with the position it had before: the trail is drawn from
// there to where it is now.
void playProjectileTurn(WeaponProjectile& projectile, const std::array<float, 3>& before)
{
    if (combatPresentation() == nullptr) {
        return;
    }
    const std::array<float, 3> now { projectile.x, projectile.y, projectile.z };
    // Built from the projectile's fields and not looked up by type, so the fade distance kept in
    // decorateProjectile, or any later change, takes effect.
    ProjectileTrailSettings settings;
    settings.trailSize = projectile.trailSize;
    settings.trailMode = projectile.trailMode;
    settings.trailColour = { projectile.trailColour[0], projectile.trailColour[1], projectile.trailColour[2] };
    settings.fadeDistance = projectile.fadeDistance;
    drawProjectileTrail(settings, projectile.travelled, before, now);
    if (projectile.trailEffect != nullptr) {
        // The projectile's own effect moves with it: its glows are shed at its origin.
        shedProjectileParticles(
            projectile.getType(), projectile.trailSize, projectile.age == 0.0f, *projectile.trailEffect, { 0, 0, 0 });
    }
    if (CarriedLook* carried = carriedLookOf(projectile)) {
        carried->turn();
    }
    // Only the type that carries the bomb makes this sound, which is worked out from the heights
    // before and after the move and the terrain's top height.
    if (projectile.getType() == 4 && projectile.getTerrain() != nullptr) {
        playFallingShellSound(before[1], now[1], projectile.getTerrain()->getTopHeight());
    }
}

void playLaunchPadGlow(WeaponProjectile& projectile)
{
    if (combatPresentation() == nullptr) {
        return;
    }
    // Shown at the projectile's present position, so the call belongs at launch, before it has
    // moved away.
    showLaunchPadGlow(projectile.getType(), { projectile.x, projectile.y, projectile.z });
}
