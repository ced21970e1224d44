/*
 * Runs a hidden charge on a block's top face from laying to blast. init() makes its weapon from
 * the catalogue entry, start() either arms the charge at once or schedules arm(), and a character
 * stepping onto the face reaches explode() through onCharacterEnter(). The armed flag links these
 * steps: nothing goes off while it is 0. The area force can take away the block and the trap with
 * it, so explode() reads what it needs from the face beforehand.
 */
#include "game/world/TrapAddOn.h"

#include "engine/core/DelayObject.h"
#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/DisplayObject.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameWeapon.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/FaceAddOnHooks.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"

#include <array>

namespace {

constexpr float fullTurnDegrees = 360.0f;
// The glow of an armed land mine.
constexpr std::int32_t glowKind = 18;
constexpr std::int32_t glowRed = 255;
constexpr std::int32_t glowGreen = 51;
constexpr std::int32_t glowBlue = 0;
constexpr float glowSize = 20.0f;
constexpr float glowRaise = 10.0f;
// The explosion: bursts and pixels this far above the anchor point, sized by the weapon's aoe.
constexpr float blastRaise = 20.0f;
// At an aoe of 300 the ground burst is drawn at scale 2, and the pixels get speed 1.5 and spread
// 30.
constexpr float burstScaleDivisor = 150.0f;
constexpr float pixelSpeedDivisor = 200.0f;
constexpr float pixelSpreadFactor = 0.1f;
constexpr std::int32_t pixelCount = 15;
constexpr float pixelSize = 3.0f;
constexpr std::int32_t groundBurstVariant = 1;
// The two single-particle bursts: sparks, then smoke in the kind's own colour (-1).
constexpr std::int32_t sparkKind = 12;
constexpr std::int32_t sparkCount = 3;
constexpr float sparkSize = 8.0f;
constexpr float sparkSpread = 20.0f;
constexpr std::int32_t smokeKind = 0;
constexpr std::int32_t smokeCount = 10;
constexpr float smokeSize = 36.0f;
constexpr float smokeSpread = 30.0f;
constexpr std::int32_t ownColour = -1;
constexpr std::array<std::int32_t, 3> sparkColour { 255, 136, 0 };
constexpr std::array<std::int32_t, 3> pixelColour { 255, 204, 51 };

} // namespace

TrapAddOn::TrapAddOn(BlockFace* onFace, std::int32_t addOnType)
    : BlockFaceAddOn(onFace, addOnType)
{
    className = "TrapAddOn";
    // The field starts at 1 in the header, so only these two kinds begin unarmed; a trap of
    // another type keeps 1 but is turned away by the type tests in start() and onCharacterEnter().
    if (addOnType == FaceAddOnType::depthCharge) {
        armed = 0;
        setModelFile("depthcharge.pmb2");
    } else if (addOnType == FaceAddOnType::landMine) {
        armed = 0;
        setModelFile("mine.pmb2");
    }
}

TrapAddOn::~TrapAddOn() = default;

void TrapAddOn::init()
{
    BlockFaceAddOn::init();
    const BuildableObject* entry = getBuildableObject(type);
    if (entry != nullptr && entry->weapon != nullptr) {
        weapon = std::make_unique<GameWeapon>(entry->weapon);
        weapon->ints[WEAPON_ATTACKER_ID_INT] = id;
        weapon->ints[WEAPON_OWNER_PLAYER_INT] = player;
    }
    DisplayObject* shown = getModel();
    // The model is made fully transparent rather than left out, so getModel() still returns it and
    // start() can turn it.
    if (shown != nullptr && player != worldLocalPlayer()) {
        shown->setAlpha(0.0f);
    }
}

bool TrapAddOn::canAttach(BlockFace& target)
{
    if (target.index != FaceIndex::top || target.block == nullptr) {
        return false;
    }
    const bool liquid = target.block->liquid != 0;
    if (type == FaceAddOnType::landMine) {
        return !liquid;
    }
    if (type == FaceAddOnType::depthCharge) {
        return liquid;
    }
    return false;
}

void TrapAddOn::start()
{
    BlockFaceAddOn::start();
    if (type != FaceAddOnType::landMine && type != FaceAddOnType::depthCharge) {
        return;
    }
    // The turn is simulation (every peer draws it), the model only shows it.
    const float turn = syncedRandomFloat(0.0f, fullTurnDegrees);
    if (DisplayObject* shown = getModel()) {
        shown->setRotation(0.0f, turn, 0.0f);
    }
    // While the terrain is still being built the flag is set directly, without arm(), so such a
    // trap gives no beep and no glow. A trap with no face, block or terrain goes the same way.
    Terrain* terrain = face != nullptr && face->block != nullptr ? face->block->terrain : nullptr;
    if (terrain != nullptr && terrain->isBuilt()) {
        callLater(Functor(this, &TrapAddOn::arm), armingSeconds);
    } else {
        armed = 1;
    }
}

void TrapAddOn::arm()
{
    // The flag goes up before the checks below: a paused game or a missing face silences the beep
    // and the glow but does not keep the trap from being armed.
    armed = 1;
    if (faceAddOnGamePaused() || face == nullptr) {
        return;
    }
    const std::array<float, 3> at = face->getAnchorPoint();
    faceAddOnPlaySound("beep.wav", at[0], at[1], at[2]);
    if (type == FaceAddOnType::landMine && worldHooks().spawnParticle) {
        worldHooks().spawnParticle(glowKind, glowRed, glowGreen, glowBlue, glowSize, at[0], at[1] + glowRaise, at[2]);
    }
}

void TrapAddOn::onCharacterEnter(ITerrainCharacter* character)
{
    BlockFaceAddOn::onCharacterEnter(character);
    // A character of the trap's own team passes without effect. One that enters before arming is
    // not remembered, so staying on the face until the trap arms sets nothing off here.
    if (character == nullptr || armed == 0 || character->characterTeam() == team) {
        return;
    }
    if (type != FaceAddOnType::landMine && type != FaceAddOnType::depthCharge) {
        return;
    }
    if (weapon == nullptr) {
        logMessage("TrapAddOn::onCharacterEnter - trap %d of type %d has no weapon; it does not go off", id, type);
        return;
    }
    explode();
}

void TrapAddOn::explode()
{
    // The blast may remove the block and with it this trap: it is destroyed once this call
    // is over, and only detached here while its face still holds it.
    CallGuard guard(*this);
    BlockFace* onFace = face;
    Terrain* terrain = onFace != nullptr && onFace->block != nullptr ? onFace->block->terrain : nullptr;
    if (terrain == nullptr) {
        return;
    }
    // Position and reach are read before the area force is applied, since that call can take the
    // face away.
    const std::array<float, 3> at = onFace->getAnchorPoint();
    const float aoe = weapon->aoe;
    const float x = at[0];
    const float y = at[1];
    const float z = at[2];
    terrain->showGroundBurst(groundBurstVariant, false, x, y + blastRaise, z, aoe / burstScaleDivisor);
    const WorldHooks& hooks = worldHooks();
    if (hooks.spawnBurst) {
        hooks.spawnBurst(sparkKind, sparkCount, sparkColour[0], sparkColour[1], sparkColour[2], sparkSize, x,
            y + blastRaise, z, sparkSpread);
        hooks.spawnBurst(
            smokeKind, smokeCount, ownColour, ownColour, ownColour, smokeSize, x, y + blastRaise, z, smokeSpread);
    }
    if (faceAddOnHooks().burstPixels) {
        faceAddOnHooks().burstPixels(pixelCount, pixelColour[0], pixelColour[1], pixelColour[2], x, y + blastRaise, z,
            aoe / pixelSpeedDivisor, aoe * pixelSpreadFactor, pixelSize);
    }
    const float damage = weapon->rollDamage();
    terrain->applyForceToArea(team, true, false, weapon.get(), x, y, z, aoe, weapon->force, damage);
    // The member is read again instead of using onFace: if the blast has already detached the
    // trap, there is nothing left to detach.
    if (face != nullptr) {
        face->detachAddOn();
    }
}
