/*
 * Plays the visual and sound effects of special blocks when they are triggered, choosing them by
 * the block's type code and a phase number. triggerBlockEffect checks the block, its terrain and
 * the combat presentation first, and the helpers rely on those checks. Simple blocks are handled
 * inside the switch, while the discharger and charger have their own routines because their look
 * depends on a stack of blocks or on a hero's position. Effect objects are built and configured
 * here, then moved into the presentation, so their fields must be set before addEffect.
 */
#include "game/units/BlockTriggerEffects.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/EnergyExplosionEffect.h"
#include "engine/effects/EnergyPillarExplosion.h"
#include "engine/effects/LightBeamExplosionEffect.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/MassiveExplosionEffect.h"
#include "engine/effects/ShockwaveExplosionEffect.h"
#include "engine/effects/SparkExplosionEffect.h"
#include "game/data/GameWeapon.h"
#include "game/units/CombatEffects.h"
#include "game/units/ShotElements.h"
#include "game/world/AOEBlock.h"
#include "game/world/Block.h"
#include "game/world/BombBlock.h"
#include "game/world/ChargeUpBlock.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <memory>

using namespace shotlook;
using combatlook::along;
using combatlook::directionBetween;
using combatlook::white;

namespace {

namespace Code {
constexpr std::int32_t barracks = 20;
constexpr std::int32_t bomb = 86;
constexpr std::int32_t tnt = 97;
constexpr std::int32_t resurrectionTotem = 106;
constexpr std::int32_t discharger = 119;
constexpr std::int32_t recycler = 120;
constexpr std::int32_t charger = 122;
constexpr std::int32_t blackHole = 133;
constexpr std::int32_t teleporter = 134;
} // namespace Code

constexpr float colourMinimum = 0.9f;
constexpr float pixelLife = 3.0f;
constexpr float beamHeightAboveTop = 10000.0f;
// A discharge's spark chance divides by (0.6 - 0.3 u): u is taken at most 1 there.
constexpr float sparkBase = 0.6f;
constexpr float sparkPerCharge = 0.3f;

constexpr Colour cyan { 109, 255, 240 };
constexpr Colour paleCyan { 221, 255, 255 };
constexpr Colour lime { 153, 255, 0 };

combatlook::Point centreOf(const Block& block)
{
    return { block.centreX, block.centreY, block.centreZ };
}

// Tries the three block classes that carry a weapon. A block of another class, or one without a
// weapon, gives 0, and effect sizes computed from it then become 0 unless the caller sets a
// minimum.
float aoeOf(Block& block)
{
    GameWeapon* weapon = nullptr;
    if (auto* charge = dynamic_cast<ChargeUpBlock*>(&block)) {
        weapon = charge->getWeapon();
    } else if (auto* bomb = dynamic_cast<BombBlock*>(&block)) {
        weapon = bomb->getWeapon();
    } else if (auto* area = dynamic_cast<AOEBlock*>(&block)) {
        weapon = area->getWeapon();
    }
    return weapon != nullptr ? weapon->getStat("aoe") : 0.0f;
}

// The delay is passed on to addEffect, letting a caller stagger this blast behind another one at
// the same point.
void massiveExplosion(CombatPresentation& look, const combatlook::Point& at, float delay)
{
    auto massive = std::make_unique<MassiveExplosionEffect>(1, 0.8f);
    massive->soundName = "explosion_nuke.wav";
    look.addEffect(std::move(massive), at, delay);
}

// Both the class and the type code must match, because other block types can share the
// ChargeUpBlock class. An empty cell yields null through the cast.
ChargeUpBlock* dischargerAt(Terrain& terrain, std::int32_t x, std::int32_t y, std::int32_t z)
{
    auto* block = dynamic_cast<ChargeUpBlock*>(terrain.blockAt(x, y, z));
    return block != nullptr && block->typeCode == Code::discharger ? block : nullptr;
}

// Draws one look for a whole vertical stack of dischargers, scaled by their combined charge.
// Phases 0 and 2 give a single burst at the bottom block; phase 1 gives the beam above the top
// block, with occasional lightning.
void dischargerLook(CombatPresentation& look, ChargeUpBlock& bottom, std::int32_t phase)
{
    Terrain& terrain = *bottom.terrain;
    const std::array<float, 3> cell = bottom.getPosition();
    const auto cx = static_cast<std::int32_t>(cell[0]);
    const auto cy = static_cast<std::int32_t>(cell[1]);
    const auto cz = static_cast<std::int32_t>(cell[2]);
    // Only the bottom block of a stack shows anything.
    Block* below = terrain.blockAt(cx, cy - 1, cz);
    // With dischargers at heights 4, 5 and 6, the calls for 5 and 6 stop here and the call for 4
    // draws for all three. A cell with no block beneath also draws nothing.
    if (below == nullptr || below->typeCode == Code::discharger) {
        return;
    }
    float sum = 0.0f;
    ChargeUpBlock* top = &bottom;
    // Climbs from the bottom block until the first cell that is not a discharger, so a gap ends
    // the stack. The last block reached supplies both the capacity limit and the point the beam
    // starts from.
    for (std::int32_t y = cy;; ++y) {
        ChargeUpBlock* stacked = dischargerAt(terrain, cx, y, cz);
        if (stacked == nullptr) {
            break;
        }
        sum += stacked->charge;
        top = stacked;
    }
    // The stack's total is limited by the top block's capacity alone: charges of 0.5 and 0.8 add
    // up to 1.3, which a capacity of 1 cuts to 1.
    const float t = std::min(top->chargeCapacity, sum);
    const float u = t;
    const float aoe = aoeOf(bottom);
    if (phase == 0 || phase == 2) {
        const combatlook::Point b = centreOf(bottom);
        const combatlook::Point o { b[0], b[1] + 20.0f, b[2] };
        // The lower bound keeps a nearly empty discharge visible: at charge 0 the shockwave is 0.4
        // and the pillar 0.16, against 2.0 and 0.8 at charge 1.
        const float c = std::clamp(u, 0.2f, 1.0f);
        auto wave = std::make_unique<ShockwaveExplosionEffect>(2.0f * c);
        wave->alpha = 0.8f * u + 0.2f;
        look.addEffect(std::move(wave), b, 0.0f);
        // Half the charged area of effect, but at least 80. Full charge with an area of 200 gives
        // 100; half charge gives 50 and is raised to 80.
        const float e = std::max(0.5f * t * aoe, 80.0f);
        const Colour secondary = paleCyan;
        crackle(o, 1.0f, 0.8f * e, 0.4f * e, 1.2f, 0.75f, cyan, &secondary);
        // Reaches its limit of 2 when charge times area is 375; a product of 250 gives 1.5.
        auto spark = std::make_unique<SparkExplosionEffect>(std::min(t * aoe / 250.0f + 0.5f, 2.0f));
        spark->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
        spark->sparksEnabled = false;
        spark->ringsEnabled = false;
        look.addEffect(std::move(spark), o, 0.0f);
        look.addEffect(std::make_unique<EnergyPillarExplosion>(0.8f * c), o, 0.0f);
        look.playSoundAt("explosion_electric2.wav", b);
        return;
    }
    if (phase != 1) {
        return;
    }
    const combatlook::Point tc = centreOf(*top);
    const combatlook::Point topFace { tc[0], tc[1] + Block::halfCell, tc[2] };
    glow(22, paleCyan, 10.0f * t + 2.0f, topFace);
    const combatlook::Point sky { tc[0], beamHeightAboveTop + terrain.getTopHeight(),
        tc[2] };
    // Two beams share the same ends, and each draws its own random width, so the coloured and
    // white layers vary independently. At charge 1 a width lies between 68 and 80; at charge 0 it
    // is 20.
    beam3Between(tc, sky, cyan, 60.0f * t * randomFloat(0.8f, 1.0f) + 20.0f, 0.1f);
    beam3Between(tc, sky, white, 60.0f * t * randomFloat(0.8f, 1.0f) + 20.0f, 0.1f);
    // Without this cap a charge of 2 would make the divisor below zero out (0.6 - 0.3 * 2).
    const float uCapped = std::min(u, 1.0f);
    // Dividing the frame time by an interval keeps the average bolt rate independent of the frame
    // rate. The interval shrinks from 0.6 at no charge to 0.3 at charge 1, so fuller stacks spark
    // about twice as often.
    if (!randomChance(frameTime() / (sparkBase - sparkPerCharge * uCapped))) {
        return;
    }
    combatlook::Point from = topFace;
    from[1] -= 10.0f;
    // Moves the start 10 to 20 units off centre, and the coin toss below picks the x or the z
    // axis, so bolts do not all rise from the middle of the block.
    const float shift = randomFloat(10.0f, 20.0f) * randomSign();
    if (randomChance(0.5f)) {
        from[0] += shift;
    } else {
        from[2] += shift;
    }
    const combatlook::Point to { tc[0], tc[1] + randomFloat(300.0f, 600.0f), tc[2] };
    auto bolt = std::make_unique<LightningEffect>(1.0f);
    bolt->setPrimaryColorHex(0x6DFFF0, colourMinimum);
    bolt->thickness = t * randomFloat(8.0f, 10.0f) + 4.0f;
    bolt->depth = 4;
    bolt->displacement = 50.0f;
    addStruckBolt(std::move(bolt), from, to);
    const Decay decay { 0.4f, 0.1f, 0.2f };
    // One glow marks the bolt's far end and the next sits 50 units above its start; both share the
    // same decay.
    glowDecay({ 204, 255, 255 }, randomFloat(50.0f, 150.0f), to, decay);
    glowDecay({ 204, 255, 255 }, randomFloat(50.0f, 150.0f), { from[0], from[1] + 50.0f, from[2] }, decay);
    glow(22, paleCyan, t * randomFloat(12.0f, 16.0f) + 2.0f, to);
    glow(22, paleCyan, 10.0f * t + 2.0f, from);
}

// Shows energy flowing from the block to the commander hero of the block's player, and draws
// nothing when there is no such hero. The three effects are rolled separately, so one call may
// show none of them or several.
void chargerLook(Block& block)
{
    ITerrainCharacter* hero = commanderHero(block.player);
    if (hero == nullptr) {
        return;
    }
    const combatlook::Point b = centreOf(block);
    const combatlook::Point h = hero->getCenterPosition();
    const Direction w = directionBetween(b, h);
    const float e = w.length;
    const float step = frameTime();
    if (randomChance(step / 0.1f)) {
        // Starts the pixel somewhere on the first 60 percent of the line, less a 30 unit margin:
        // at a distance of 130 that is 0 to 60 units from the block. It then moves on towards the
        // hero.
        const combatlook::Point at = along(b, w.unit, (e - 30.0f) * randomFloat(0.0f, 0.6f));
        const float speed = randomFloat(6.0f, 20.0f);
        const float life = randomFloat(0.6f, 1.0f);
        const Colour c { 255, 255, static_cast<int>(85.0f * randomFloat(0.5f, 1.0f)) };
        combatlook::pixel(c, combatlook::jittered(at, 5.0f), combatlook::scaled(w.unit, speed), life);
    }
    if (randomChance(step / 0.1f)) {
        const float size = 45.0f * randomFloat(0.8f, 1.2f);
        const combatlook::Point at = along(b, w.unit, randomFloat(10.0f, 30.0f));
        combatlook::particle(4, { 255, 255, 153 }, size, at, combatlook::scaled(w.unit, randomFloat(2.2f, 2.4f)));
    }
    // Rolled at an eighth of the rate of the two effects above. It flashes at both ends of the
    // line, with the hero's end shifted at random so repeated flashes do not coincide.
    if (randomChance(step / 0.8f)) {
        combatlook::Point p = h;
        p[0] += randomFloat(-10.0f, 10.0f);
        p[1] += randomFloat(-20.0f, 20.0f);
        p[2] += randomFloat(-10.0f, 10.0f);
        particles(16, 1, { 255, 255, 51 }, 90.0f, b, 0.0f, 1.0f);
        particles(16, 1, white, 80.0f, b, 0.0f, 1.0f);
        glowDecay({ 255, 255, 204 }, 100.0f, b, {});
        sparks(10, { 255, 255, 204 }, b, 0.6f, 2.0f, pixelLife);
        particles(16, 1, { 255, 255, 51 }, 60.0f, p, 0.0f, 1.0f);
        particles(16, 1, white, 50.0f, p, 0.0f, 1.0f);
        glowDecay({ 255, 255, 204 }, 180.0f, p, {});
    }
}

} // namespace

namespace blocklook {

void triggerBlockEffect(Block* block, std::int32_t phase)
{
    // The terrain check matters for the discharger, whose routine dereferences the block's terrain
    // without testing it.
    if (block == nullptr || block->terrain == nullptr) {
        return;
    }
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->terrain == nullptr) {
        return;
    }
    const combatlook::Point b = centreOf(*block);
    switch (block->typeCode) {
    case Code::barracks:
        if (phase == 1) {
            spawnExplosion(ExplosionKind::explosion, 1, -1, -1, -1, "", b[0], b[1], b[2], 1.5f);
            // Follows the first explosion by 0.15, giving a second blast from the same centre.
            massiveExplosion(*look, b, 0.15f);
        }
        break;
    case Code::bomb:
        if (phase == 1) {
            // The scale follows the weapon's area: 300 gives 1.5, the fixed size used for the
            // barracks.
            spawnExplosion(ExplosionKind::explosion, 1, -1, -1, -1, "", b[0], b[1], b[2], aoeOf(*block) / 200.0f);
            massiveExplosion(*look, b, 0.0f);
        }
        break;
    case Code::tnt:
        if (phase == 1) {
            spawnExplosion(ExplosionKind::explosion, 0, -1, -1, -1, "", b[0], b[1], b[2], aoeOf(*block) / 200.0f);
        }
        break;
    case Code::resurrectionTotem: {
        // The phase is not consulted here, so the beam, sparks and sound play on each trigger of
        // this block.
        auto beam = std::make_unique<LightBeamExplosionEffect>(1.0f);
        beam->setPrimaryColor(51.0f, 255.0f, 0.0f, colourMinimum);
        beam->setSecondaryColor(204.0f, 255.0f, 0.0f, colourMinimum);
        beam->beamLength = 0.1f;
        look->addEffect(std::move(beam), b, 0.0f);
        sparks(12, lime, b, 0.8f, 2.0f, pixelLife);
        look->playSoundAt("sfx_dark1.wav", b);
        break;
    }
    case Code::discharger:
        if (auto* discharger = dynamic_cast<ChargeUpBlock*>(block)) {
            dischargerLook(*look, *discharger, phase);
        }
        break;
    case Code::recycler:
        // The crackle appears in every phase; the glow, particles and chime are kept for phase 1.
        crackle(b, 1.0f, 56.0f, 35.0f, 1.6f, 0.75f);
        if (phase == 1) {
            glowDecay(cyan, 100.0f, b, {});
            particles(16, 1, cyan, 80.0f, b, 0.0f, 1.0f);
            particles(16, 1, white, 70.0f, b, 0.0f, 1.0f);
            particles(4, 4, paleCyan, 50.0f, b, 20.0f, 1.0f);
            sparks(10, white, b, 0.8f, 2.0f, pixelLife);
            look->playSoundAt("sfx_chime1.wav", b);
        }
        break;
    case Code::charger:
        chargerLook(*block);
        break;
    case Code::blackHole:
        if (phase == 0) {
            combatlook::Point p = b;
            // Moves the effects 50 units towards the camera, so they appear in front of the block
            // instead of inside it. Without a camera position they stay at the centre, and the
            // sound plays from the block's centre either way.
            if (const auto eye = look->cameraEye()) {
                p = along(b, directionBetween(b, *eye).unit, 50.0f);
            }
            const float aoe = aoeOf(*block);
            // Sized by the weapon's area: 280 gives 2.0 here and about 2.15 for the beams below.
            auto energy = std::make_unique<EnergyExplosionEffect>(aoe / 140.0f);
            energy->setPrimaryColorHex(0x000000, colourMinimum);
            energy->setSecondaryColor(0.0f, 0.0f, 0.0f, colourMinimum);
            look->addEffect(std::move(energy), p, 0.0f);
            for (int i = 0; i < 3; ++i) {
                auto beam = std::make_unique<LightBeamExplosionEffect>(aoe / 130.0f);
                beam->setPrimaryColorHex(0x000000, colourMinimum);
                beam->setSecondaryColor(0.0f, 0.0f, 0.0f, colourMinimum);
                beam->beamLength = 1.0f;
                look->addEffect(std::move(beam), p, 0.0f);
            }
            look->playSoundAt("explosion_black_hole.wav", b);
        }
        break;
    case Code::teleporter:
        if (phase == 0) {
            auto beam = std::make_unique<LightBeamExplosionEffect>(1.0f);
            beam->beamLength = 0.4f;
            look->addEffect(std::move(beam), b, 0.0f);
            sparks(12, white, b, 0.8f, 2.0f, pixelLife);
            look->playSoundAt("sfx_teleport.wav", b);
        }
        break;
    default:
        break;
    }
}

} // namespace blocklook
