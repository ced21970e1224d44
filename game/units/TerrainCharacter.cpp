/*
 * Keeps one character on a terrain going: its cell and the block face it stands on, light, health,
 * status effects, camouflage, icons and actions. tick drives it, ageing timers and refreshing
 * light, cell, icons and camouflage, and it runs the health part just while attacks run. Hits come
 * in through takeWeaponHit, which works out armour and passes the rest to takeDamage; experience
 * and kills are then read from the change in hp and the dead flag. Random rolls come from the
 * synced generator, so the number and order of draws are part of the game state. Work that needs a
 * terrain is guarded, because clearTerrain may cut the character loose before it is destroyed.
 */
#include "game/units/TerrainCharacter.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Sprite.h"
#include "engine/effects/AuraEffect.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/GameWeapon.h"
#include "game/data/LockstepLog.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CommanderWorld.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"
#include "game/world/AOEEffect.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/TurretBlock.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

constexpr float ICON_LAYER_FADE_SECONDS = 0.2f;
constexpr int LINEAR_EASING = 0;

// The share of a hit's reward a ranged weapon gives, against a melee weapon's whole.
constexpr float MELEE_EXPERIENCE_SHARE = 1.0f;
constexpr float RANGED_EXPERIENCE_SHARE = 0.5f;
// The environmental damage type.
constexpr int32_t NO_DAMAGE_TYPE = -1;
// Dodge chances are capped.
constexpr float DODGE_CAP = 0.8f;
// Knock-back limits of a clamped knock-back.
constexpr float KNOCK_BACK_LIMIT_XZ = 10.0f;
constexpr float KNOCK_BACK_LIMIT_Y = 15.0f;
// Camouflage: at this distance or more a character is never camouflaged, and from the second
// one on it is never revealed by others.
constexpr float CAMOUFLAGE_LIMIT = 1000.0f;
constexpr float CAMOUFLAGE_SCAN_LIMIT = 10000.0f;
constexpr float CAMOUFLAGE_PERIOD_SECONDS = 0.5f;
// Light levels 1 to 15 of the world's level lights.
constexpr int32_t LIGHT_LEVELS = 15;
// Added to the top of the block below, and used alone as groundHeight where no block lies below.
constexpr float GROUND_ABOVE_TOP = 1.0f;
// Icons.
constexpr const char* ICON_IMAGE = "ui_game_icons.pvr";
constexpr float ICON_IMAGE_SIZE = 64.0f;
constexpr int32_t ICON_FRAMES = 16;
constexpr int32_t ICON_GRID = 4;
// A fading icon stays at full alpha for this long and then fades over ICON_FADE_SECONDS, so it is
// gone 0.8 seconds after it was shown.
constexpr float ICON_FADE_DELAY = 0.4f;
constexpr float ICON_FADE_SECONDS = 0.4f;
constexpr int32_t ICON_WHITE = 255;
constexpr int32_t POISON_RED = 136;
constexpr int32_t POISON_GREEN = 238;
constexpr int32_t POISON_BLUE = 0;
constexpr int32_t RING_TYPE = 17;
constexpr float RING_LIFETIME = 999999.0f;
constexpr float RING_INTERVAL = -1.0f;
constexpr float SELECTED_RING_SCALE = 1.0f;
constexpr float TEAM_RING_SCALE = 0.75f;
constexpr int32_t TEAM_FRIEND_RED = 51;
constexpr int32_t TEAM_FRIEND_GREEN = 255;
constexpr int32_t TEAM_FOE_RED = 255;
constexpr int32_t TEAM_FOE_GREEN = 51;
constexpr int32_t TEAM_BLUE = 51;
// The ring names are the keys by which hideStatusIcon takes the rings off the aura again.
constexpr const char* SELECTED_RING = "selected_status";
constexpr const char* TEAM_RING = "team_status";
constexpr float ICON_LAYER_RAISE = 0.8f;
constexpr float ICON_LAYER_TOWARD_CAMERA = 50.0f;

// A negative frame means that the icon is a plain coloured square and not a picture from the
// sheet. With fades set, the icon is put on the fadingIcons list; without it, the icon stays until
// it is hidden.
struct IconLook {
    float size;
    int32_t frame;
    bool fades;
};

// Size, sheet frame and fading by icon type (types 3 to 7 share one name, so each replaces
// the one before).
IconLook iconLook(int32_t type)
{
    switch (type) {
    case TerrainCharacter::ICON_ORDER_TOGGLE:
        return { 50.0f, 5, false };
    case TerrainCharacter::ICON_CLASS_MARKER:
        return { 50.0f, 5, true };
    case TerrainCharacter::ICON_DODGED:
        return { 70.0f, 4, true };
    case TerrainCharacter::ICON_BLOCKED:
        return { 70.0f, 3, true };
    case TerrainCharacter::ICON_SLOWED:
        return { 70.0f, 6, true };
    case TerrainCharacter::ICON_STUNNED:
        return { 70.0f, 7, true };
    case TerrainCharacter::ICON_RESISTED:
        return { 80.0f, 8, true };
    case TerrainCharacter::ICON_POISONED:
        return { 40.0f, 9, false };
    default:
        return { 50.0f, -1, false };
    }
}

std::string iconName(int32_t type)
{
    if (type >= TerrainCharacter::ICON_DODGED && type <= TerrainCharacter::ICON_RESISTED) {
        return std::to_string(TerrainCharacter::ICON_DODGED);
    }
    // Types outside the shared range use their own number, which is the name hideStatusIcon
    // searches for.
    return std::to_string(type);
}

// The world hooks are optional: this and the two helpers below give a fixed fallback when no hook
// is set, so characters also work without a running game.
int32_t phaseNow()
{
    const CharacterWorld& world = characterWorld();
    return world.gamePhase ? world.gamePhase() : 0;
}

int32_t localTeamNow()
{
    const CommanderWorld& world = commanderWorld();
    return world.localTeam ? world.localTeam() : 2;
}

int32_t localPlayerNow()
{
    const CommanderWorld& world = commanderWorld();
    return world.localPlayerNumber ? world.localPlayerNumber() : 1;
}

// Left squared to spare the root; callers must compare it with a squared range.
float squaredDistance(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// A turret that carries a weapon and can operate.
bool blockCarriesWeapon(const Block& block)
{
    const auto* turret = dynamic_cast<const TurretBlock*>(&block);
    return turret != nullptr && turret->getWeapon() != nullptr && turret->canOperate();
}

} // namespace

int32_t camouflagePeriodFrames(float framesPerSecond)
{
    // The result is used as a divisor in tickCamouflage, so it must not be 0. At 30 frames a
    // second it is 15; at 1 frame a second 0.5 truncates to 0 and is raised to 1.
    return std::max(1, static_cast<int32_t>(framesPerSecond * CAMOUFLAGE_PERIOD_SECONDS));
}

// ---- construction and removal ------------------------------------------------------------------

TerrainCharacter* TerrainCharacter::of(ITerrainCharacter* character)
{
    // The class tag is checked before the static_cast, so a character of another class gives null,
    // as a null argument does.
    return character != nullptr && character->characterClassTag() == UNITS_CHARACTER_TAG
        ? static_cast<TerrainCharacter*>(character)
        : nullptr;
}

const TerrainCharacter* TerrainCharacter::of(const ITerrainCharacter* character)
{
    return character != nullptr && character->characterClassTag() == UNITS_CHARACTER_TAG
        ? static_cast<const TerrainCharacter*>(character)
        : nullptr;
}

CommanderLink& CommanderLink::operator=(PlayerCommander* commander)
{
    // The raw pointer and the reference are set together so that they can't name different
    // commanders; assigning null clears both.
    pointer = commander;
    reference.set(commander);
    return *this;
}

TerrainCharacter::TerrainCharacter(Terrain* owner)
{
    className = "TerrainCharacter";
    terrain = owner;
    // Without a terrain no serial number is drawn, and the character has no cell or ground height
    // worked out here. Virtual functions reached from this constructor run in this class's
    // version, since a derived part does not exist yet.
    if (terrain != nullptr) {
        unitId = nextSerialNumber();
        terrain->addCharacter(this);
        updateCell();
    }
    playAnimation();
}

TerrainCharacter::~TerrainCharacter()
{
    // A character that died during play has already been reported by die, which clears commander.
    // This branch therefore reports those that are removed alive, and no death is told twice.
    if (phaseNow() == phasePlaying && terrain != nullptr && commander != nullptr) {
        commander->onUnitDied(this);
        commander = nullptr;
        playerId = -1;
    }
    if (squad != nullptr) {
        squad->removeMember(this);
    }
    if (terrain != nullptr) {
        detachFromBlockFace();
    }
    if (statusIconLayer != nullptr) {
        // The icons outlive the character for their fade; the layer goes at its end.
        Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), statusIconLayer, LINEAR_EASING,
            &statusIconLayer->alpha, AnimatorObject::START_CANCEL_NOW, ICON_LAYER_FADE_SECONDS, 0.0f, 0.0f);
        // Without a fade animation nothing would remove the layer later, so it is destroyed at
        // once.
        if (fade != nullptr) {
            fade->removeTargetOnFinish = true;
        } else {
            statusIconLayer->destroy(true);
        }
        statusIconLayer = nullptr;
    }
    // The aura was handed to the display tree as a child in createAura, so just the pointer is
    // dropped here.
    aura = nullptr;
    actions.clear();
    currentWeapon = nullptr;
    // Leaving the terrain comes last, because detaching from the face above still looks up blocks
    // through it. After clearTerrain the pointer is null and both steps are skipped.
    if (terrain != nullptr) {
        terrain->removeCharacter(this);
    }
}

void TerrainCharacter::onOwnerAssigned() { }

void TerrainCharacter::destroy(bool deferred)
{
    if (isDestroyed()) {
        return;
    }
    // The event goes out before the base class destroys the character, so listeners still find it
    // whole. The isDestroyed test above keeps a second call from sending it again.
    if (terrain != nullptr && !terrain->isDestroyed()) {
        dispatch(EVENT_CHARACTER_REMOVED);
    }
    CharacterBase::destroy(deferred);
}

void TerrainCharacter::clearTerrain()
{
    // The terrain's faces go with it: nothing is told of the leaving.
    if (statusIconLayer != nullptr) {
        statusIconLayer->destroy(true);
        statusIconLayer = nullptr;
    }
    // The attachment is reset by hand and not through detachFromBlockFace, which would call
    // onCharacterLeave on a face. With terrain null, the destructor then skips its own detaching,
    // removal and death report.
    attachedCell = { -1.0f, -1.0f, -1.0f };
    attachedFace = -1;
    terrain = nullptr;
}

void TerrainCharacter::destroyWithTerrain()
{
    // The character leaves its parent first, so the parent no longer holds it as a child when it
    // is destroyed.
    if (DisplayObject* holder = getParent()) {
        holder->removeChild(this);
    }
    destroy(true);
}

// ---- light and health --------------------------------------------------------------------------

void TerrainCharacter::updateLightLevel()
{
    if (terrain == nullptr) {
        return;
    }
    float level = 0.0f;
    // Just the sides are tested, not the height. Outside them the level stays 0 and the terrain is
    // not asked.
    const bool outside = currentCell[0] < 0.0f || currentCell[0] >= terrain->sizeX || currentCell[2] < 0.0f
        || currentCell[2] >= terrain->sizeZ;
    if (!outside) {
        const std::array<float, 3> c = getCenterPosition();
        level = terrain->getPositionLight(c[0], c[1], c[2]);
    }
    // The models are touched on a change alone, since setCharacterLight goes through every
    // attached model.
    if (level != characterLight) {
        setCharacterLight(level);
    }
}

void TerrainCharacter::setCharacterLight(float level)
{
    characterLight = level;
    // Maps a level of 0 to 1 onto the steps 1 to 15: 0.5 gives 8.5 and so step 8, while 1.0 gives
    // 16 and is held at 15. The clamp is done on the float before the cast, because casting a
    // value out of the integer's range is undefined; an infinite or NaN level gives step 1.
    const float steps = std::isfinite(level) ? level * static_cast<float>(LIGHT_LEVELS) + 1.0f : 1.0f;
    const int32_t k = std::clamp(static_cast<int32_t>(std::clamp(steps, 1.0f, 16.0f)), 1, LIGHT_LEVELS);
    TerrainModel::setLightLevel(k);
    for (TerrainModel* model : attachedModels) {
        model->setLightLevel(k);
    }
}

bool TerrainCharacter::takeDamage(int32_t damageType, float amount, float piercing)
{
    // This covers every source that comes through here, poison included. The poison's time still
    // runs down while its damage is refused.
    if (invulnerableTime > 0.0f) {
        return false;
    }
    const bool taken = CharacterBase::takeDamage(damageType, amount, piercing);
    // The line carries the count of synced random draws, so the logs of two runs show at which hit
    // their draws went apart.
    lockstepLogf(">> %d: take %f damage (type = %d, piercing = %f) -- srands = %d", unitId, static_cast<double>(amount),
        damageType, static_cast<double>(piercing), syncedRandomCount());
    return taken;
}

void TerrainCharacter::takeWeaponHit(GameWeapon* weapon, float damage, float /*dx*/, float /*dy*/, float /*dz*/)
{
    if (invulnerableTime > 0.0f) {
        return;
    }
    // A hit without a weapon skips armour and gives no reward, but the damage-taken factor and
    // addition still apply.
    if (weapon == nullptr) {
        const float d = damageTakenFactor * damage + damageTakenAdd;
        if (d > 0.0f) {
            takeDamage(NO_DAMAGE_TYPE, d, 0.0f);
        }
        return;
    }
    // With damage 100 and a bonus of 0.2, boosted is 120. Piercing 0.5 makes p 0.5; armour of 0.3
    // in all and 0.1 against this kind of weapon absorb 18 and 6, which leaves 96. The armour
    // shares are added, not applied one after the other.
    const float boosted = damage * (1.0f + weapon->unitDamageBonus);
    if (!(boosted > 0.0f)) {
        return;
    }
    // The floor keeps a trace of the armour working even at full piercing, and stops a piercing
    // above 1 from turning armour into extra damage.
    const float p = std::max(1.0f - weapon->armorPiercing, 0.001f);
    const float kindArmour = weapon->isMelee() ? meleeArmour : rangedArmour;
    const float absorbed = boosted * (armour + armourBonus) * p + boosted * kindArmour * p;
    float d = boosted - absorbed;
    if (!(d > 0.0f)) {
        return;
    }
    // The addition comes after the factor, so it is not scaled by it. A negative one can bring the
    // hit to nothing, hence the second test.
    d = d * damageTakenFactor + damageTakenAdd;
    if (!(d > 0.0f)) {
        return;
    }
    // Both values are read before takeDamage, which can change them; the reward below depends on
    // the difference.
    const float hpBefore = hp;
    const bool wasDead = dead != 0;
    takeDamage(weapon->damageType, d, weapon->armorPiercing);
    // Only the hit that kills counts: one on a character already dead gives neither a kill
    // nor experience again.
    if (wasDead) {
        return;
    }
    ILevelable* attacker = nullptr;
    if (terrain != nullptr) {
        // The weapon holds the attacker's id and not a pointer, so an attacker that has left the
        // terrain is simply not found and earns nothing.
        if (ITerrainCharacter* found = terrain->findCharacterById(weapon->ints[WEAPON_ATTACKER_ID_INT])) {
            attacker = found->levelable();
        }
    }
    const float share = weapon->isMelee() ? MELEE_EXPERIENCE_SHARE : RANGED_EXPERIENCE_SHARE;
    // A kill pays the share of the whole rewardValue, however little hp was left. It needs the
    // owner's commander: if none is found, neither the kill nor the experience is given.
    if (dead != 0) {
        const CharacterWorld& world = characterWorld();
        PlayerCommander* killer
            = world.findCommander ? world.findCommander(weapon->ints[WEAPON_OWNER_PLAYER_INT]) : nullptr;
        if (killer == nullptr) {
            return;
        }
        killer->unitsKilled += 1;
        if (attacker != nullptr) {
            attacker->addExperience(share * static_cast<float>(rewardValue));
        }
        return;
    }
    if (attacker != nullptr && maxHp != 0.0f) {
        // A hit that doesn't kill pays by the part of maxHp it really took off. With maxHp 200, hp
        // going from 150 to 100, a reward of 40 and a ranged weapon, that is 0.5 * 50 / 200 * 40 =
        // 5. A refused hit leaves hp as it was and pays 0.
        attacker->addExperience(share * (hpBefore - hp) / maxHp * static_cast<float>(rewardValue));
    }
}

void TerrainCharacter::die()
{
    if (lockstepLinesWanted()) {
        appendLog("TerrainCharacter::die - character %d dies at %g, %g, %g", unitId, static_cast<double>(x),
            static_cast<double>(y), static_cast<double>(z));
    }
    CharacterBase::die();
    setState(static_cast<int16_t>(STATE_DEAD));
    playDeathEffect();
    // Clearing the link after the report is what keeps the destructor from reporting the same
    // death again. Outside the playing phase the commander is not told and the link stays.
    if (commander != nullptr && phaseNow() == phasePlaying) {
        commander->onUnitDied(this);
        commander = nullptr;
        playerId = -1;
    }
    setSelected(false);
    if (terrain != nullptr && !terrain->isDestroyed()) {
        dispatch(EVENT_CHARACTER_DIED);
    }
}

void TerrainCharacter::tickHealth()
{
    const float rate = frameRate();
    // Regeneration stands still while the character is poisoned.
    if (poisonTime <= 0.0f) {
        const int32_t n = static_cast<int32_t>(rate * regenInterval);
        // Heals every n frames: at 30 frames a second and an interval of 2 seconds, on every 60th.
        // An interval shorter than a frame makes n 0 and heals on each tick; testing n first also
        // avoids the division by zero.
        if (n < 1 || frameCounter % n == 0) {
            heal(static_cast<float>(regenAmount));
        }
    }
    if (poisonTime > 0.0f) {
        poisonTime -= frameTime();
        const int32_t second = std::max(1, static_cast<int32_t>(rate));
        // Poison strikes once a second on multiples of the character's own frame count, not
        // counted from the moment of poisoning, so the first strike can come less than a second
        // after it.
        if (frameCounter % second == 0) {
            takeDamage(NO_DAMAGE_TYPE, poisonStrength, 0.0f);
        }
        if (poisonTime <= 0.0f) {
            curePoison();
        }
    }
    if (invulnerableTime > 0.0f) {
        invulnerableTime -= frameTime();
        // The time is set to exactly 0 before the hook runs, so the hook already sees a vulnerable
        // character.
        if (invulnerableTime <= 0.0f) {
            invulnerableTime = 0.0f;
            onInvulnerabilityEnded();
        }
    }
}

// ---- cell and attachment -----------------------------------------------------------------------

void TerrainCharacter::setCharacterPosition(float px, float py, float pz)
{
    setPosition(px, py, pz);
}

std::array<float, 4> TerrainCharacter::getBlockCoords() const
{
    const std::array<float, 3> c = getCenterPosition();
    // These cells are taken from the character's centre, whereas updateCell uses its position, so
    // the two can differ in height. The fourth value is the cell size and not a coordinate.
    return { std::trunc(c[0] / cellSize), std::trunc(c[1] / cellSize), std::trunc(c[2] / cellSize), cellSize };
}

void TerrainCharacter::updateCell()
{
    const std::array<float, 3> cell { std::trunc(x / cellSize), std::trunc(y / cellSize), std::trunc(z / cellSize) };
    if (cell == currentCell) {
        return;
    }
    // The block below is searched for again just when the column changes. A move straight up or
    // down keeps groundHeight but still calls onCellChanged.
    const bool across = cell[0] != currentCell[0] || cell[2] != currentCell[2];
    currentCell = cell;
    if (across && terrain != nullptr) {
        const std::array<float, 3> c = getCenterPosition();
        const Block* below = terrain->findBlockBelowPosition(c[0], c[1], c[2]);
        // A block with its corner at 20 and a height of 10 gives 31.
        groundHeight = below != nullptr ? below->cornerY + below->height + GROUND_ABOVE_TOP : GROUND_ABOVE_TOP;
    }
    onCellChanged();
}

void TerrainCharacter::attachToBlockFace(int32_t face, int32_t cx, int32_t cy, int32_t cz)
{
    const std::array<float, 3> cell { static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz) };
    // Attaching again to the same face does nothing, so the face does not get a second enter call
    // without a leave between.
    if (cell == attachedCell && face == attachedFace) {
        return;
    }
    // Onto a side face from anything else: the character starts to climb.
    if (face >= FaceIndex::minusX && attachedFace < FaceIndex::minusX && lockstepLinesWanted()) {
        appendLog("TerrainCharacter::attachToBlockFace - character %d climbs face %d of cell %d %d %d", unitId, face,
            cx, cy, cz);
    }
    // The old face must be left before the new cell is stored: detachFromBlockFace finds it
    // through attachedCell and attachedFace and then resets both.
    if (attachedFace >= 0) {
        detachFromBlockFace();
    }
    attachedCell = cell;
    attachedFace = face;
    // Normal speed holds unless a real face is found below. A negative face stores the cell but
    // enters nothing.
    surfaceSpeedFactor = 1.0f;
    if (face < 0 || terrain == nullptr) {
        return;
    }
    if (Block* block = terrain->blockAt(cx, cy, cz)) {
        if (BlockFace* f = block->getFace(face)) {
            surfaceSpeedFactor = f->getSpeedFactor();
            f->onCharacterEnter(this);
        }
    }
}

void TerrainCharacter::detachFromBlockFace()
{
    if (attachedFace >= 0) {
        // The face is looked up afresh from the cell and index and no pointer to it is kept, so a
        // block that has gone since gives null and is skipped.
        if (BlockFace* f = getAttachedFace()) {
            f->onCharacterLeave(this);
        }
    }
    attachedCell = { -1.0f, -1.0f, -1.0f };
    attachedFace = -1;
    surfaceSpeedFactor = 1.0f;
}

Block* TerrainCharacter::getAttachedBlock() const
{
    // An x of -1 marks the detached state set by detachFromBlockFace.
    if (terrain == nullptr || attachedCell[0] < 0.0f) {
        return nullptr;
    }
    return terrain->blockAt(Terrain::truncateToInt(attachedCell[0]), Terrain::truncateToInt(attachedCell[1]),
        Terrain::truncateToInt(attachedCell[2]));
}

BlockFace* TerrainCharacter::getAttachedFace() const
{
    if (attachedFace < 0) {
        return nullptr;
    }
    Block* block = getAttachedBlock();
    return block != nullptr ? block->getFace(attachedFace) : nullptr;
}

bool TerrainCharacter::isInSolidBlock() const
{
    const Block* block = getAttachedBlock();
    return block != nullptr && block->isSolid();
}

bool TerrainCharacter::isHeadBlocked() const
{
    return isInSolidBlock() && terrain != nullptr && terrain->blockAtPosition(x, y + getHeight(), z) != nullptr;
}

// ---- status effects ----------------------------------------------------------------------------

bool TerrainCharacter::resists()
{
    // No random number is drawn when there is no resistance. The order of the two tests matters: a
    // draw made on one machine and not on another would put their synced generators out of step.
    if (statusResistance > 0.0f && syncedRandomChance(statusResistance)) {
        showStatusIconOfType(ICON_RESISTED, ICON_WHITE, ICON_WHITE, ICON_WHITE);
        return true;
    }
    return false;
}

void TerrainCharacter::stun(float duration)
{
    // Invulnerability is tested first, so an invulnerable character makes no resistance roll and
    // shows no icon. slow and poison do the same.
    if (isInvulnerable() || resists()) {
        return;
    }
    // Stuns don't add up; the longer one holds. A stun of 2 seconds on one with 3 left leaves 3.
    stunTime = std::max(stunTime, duration);
    if (stunTime > 0.0f) {
        showStatusIconOfType(ICON_STUNNED, ICON_WHITE, ICON_WHITE, ICON_WHITE);
    }
}

void TerrainCharacter::slow(float duration)
{
    if (isInvulnerable() || resists()) {
        return;
    }
    slowTime = std::max(slowTime, duration);
    if (slowTime > 0.0f) {
        showStatusIconOfType(ICON_SLOWED, ICON_WHITE, ICON_WHITE, ICON_WHITE);
    }
}

void TerrainCharacter::poison(float strength, float duration)
{
    if (isInvulnerable() || resists()) {
        return;
    }
    if (poisonTime <= 0.0f && strength > 0.0f && duration > 0.0f && lockstepLinesWanted()) {
        appendLog("TerrainCharacter::poison - character %d is poisoned (%g a second for %g s)", unitId,
            static_cast<double>(strength), static_cast<double>(duration));
    }
    // The poison with more damage still to deal wins, and strength and time are replaced together.
    // With 5 a second for 4 seconds left (20), a new one of 3 for 6 seconds (18) is ignored; once
    // 3 seconds are left (15), it would take over.
    if (strength * duration > poisonStrength * poisonTime) {
        poisonStrength = strength;
        poisonTime = duration;
    }
    if (poisonTime > 0.0f) {
        showStatusIconOfType(ICON_POISONED, POISON_RED, POISON_GREEN, POISON_BLUE);
    }
}

void TerrainCharacter::curePoison()
{
    poisonStrength = 0.0f;
    poisonTime = 0.0f;
    hideStatusIcon(ICON_POISONED);
}

bool TerrainCharacter::rollDodge(GameWeapon* weapon)
{
    if (isStunned()) {
        return false;
    }
    // The general chance is rolled first, and the one for the weapon's kind only if that fails.
    // Each is capped by itself, so with both at the cap the chance to dodge is 1 - 0.2 * 0.2 =
    // 0.96. A stunned character makes no roll.
    if (syncedRandomChance(std::min(dodgeChance, DODGE_CAP))) {
        return true;
    }
    if (weapon == nullptr) {
        return false;
    }
    const float second = weapon->isMelee() ? meleeDodgeChance : rangedDodgeChance;
    return syncedRandomChance(std::min(second, DODGE_CAP));
}

void TerrainCharacter::knockBack(bool clamp, float vx, float vy, float vz)
{
    if (immovable != 0) {
        return;
    }
    // A push on a character already in the air adds to its velocity; otherwise it replaces
    // whatever an earlier knock-back left.
    if (knockedBack != 0) {
        knockBackVelocity = { knockBackVelocity[0] + vx, knockBackVelocity[1] + vy, knockBackVelocity[2] + vz };
    } else {
        knockBackVelocity = { vx, vy, vz };
        // A push with no sideways part is a fall (the ground went, or the character stepped off).
        if (!lockstepLinesWanted()) {
            // The event lines are for checking runs only.
        } else if (vx != 0.0f || vz != 0.0f) {
            appendLog("TerrainCharacter::knockBack - character %d is knocked back (%g, %g, %g)", unitId,
                static_cast<double>(vx), static_cast<double>(vy), static_cast<double>(vz));
        } else {
            appendLog("TerrainCharacter::knockBack - character %d falls from cell %g %g %g", unitId,
                static_cast<double>(attachedCell[0]), static_cast<double>(attachedCell[1]),
                static_cast<double>(attachedCell[2]));
        }
    }
    // The limit applies to the sum: 8 along x followed by 6 gives 14 and is held at 10.
    if (clamp) {
        knockBackVelocity[0] = std::clamp(knockBackVelocity[0], -KNOCK_BACK_LIMIT_XZ, KNOCK_BACK_LIMIT_XZ);
        knockBackVelocity[1] = std::clamp(knockBackVelocity[1], -KNOCK_BACK_LIMIT_Y, KNOCK_BACK_LIMIT_Y);
        knockBackVelocity[2] = std::clamp(knockBackVelocity[2], -KNOCK_BACK_LIMIT_XZ, KNOCK_BACK_LIMIT_XZ);
    }
    knockedBack = 1;
    // Detaching has to follow the log line above, which still reads attachedCell.
    detachFromBlockFace();
    setState(static_cast<int16_t>(STATE_AIRBORNE));
}

bool TerrainCharacter::isCamouflaged() const
{
    // The attacking state counts at once, but revealed is the result of the last scan in
    // tickCamouflage, so others coming near can show up to one period late.
    return camouflageDistance < CAMOUFLAGE_LIMIT && (camouflageDistance < 0.0f || state != STATE_ATTACKING)
        && revealed == 0;
}

void TerrainCharacter::tickCamouflage()
{
    // The test is written as a negation so that a NaN distance also ends here.
    if (!(camouflageDistance < CAMOUFLAGE_SCAN_LIMIT) || frameCounter % camouflagePeriodFrames(frameRate()) != 0) {
        return;
    }
    const uint8_t old = revealed;
    // An attacking character is revealed without a scan. Otherwise the two loops look for one
    // opponent within reach and stop at the first, characters before turrets.
    revealed = state == STATE_ATTACKING ? 1 : 0;
    const float reach = camouflageDistance * camouflageDistance;
    const std::array<float, 3> centre = getCenterPosition();
    if (revealed == 0 && terrain != nullptr) {
        for (std::size_t i = 0; i < terrain->characters.size(); ++i) {
            const ITerrainCharacter* other = terrain->characters[i];
            if (other->characterTeam() != team && squaredDistance(other->getCenterPosition(), centre) < reach) {
                revealed = 1;
                break;
            }
        }
    }
    if (revealed == 0 && terrain != nullptr) {
        for (std::size_t i = 0; i < terrain->activeBlocks.size(); ++i) {
            const Block* block = terrain->activeBlocks[i];
            // The cheap team and kind tests come before blockCarriesWeapon, which needs a
            // dynamic_cast.
            if (block->team == team || block->kind != BlockKind::turret || !blockCarriesWeapon(*block)) {
                continue;
            }
            if (squaredDistance({ block->centreX, block->centreY, block->centreZ }, centre) < reach) {
                revealed = 1;
                break;
            }
        }
    }
    if (revealed != old) {
        updateCamouflage();
    }
}

// ---- the tick ----------------------------------------------------------------------------------

void TerrainCharacter::tick()
{
    updateLightLevel();
    // Counted before the periodic work below, so camouflage and health see the same number within
    // a tick.
    frameCounter += 1;
    updateCell();
    if (isSlowed()) {
        slowTime -= frameTime();
        if (slowTime <= 0.0f) {
            onSlowEnded();
        }
    }
    if (stunTime > 0.0f) {
        stunTime -= frameTime();
        if (stunTime <= 0.0f) {
            onStunEnded();
        }
    }
    tickPresentation();
    tickCamouflage();
    const CharacterWorld& world = characterWorld();
    // Poison, regeneration and invulnerability stand still outside this sub-state, while slow and
    // stun above run down regardless.
    if (world.playSubState && world.playSubState() == attacksRunning) {
        tickHealth();
    }
}

void TerrainCharacter::tickPresentation()
{
    // The layer is a child of the terrain and not of the character, which lets it outlive the
    // character for its fade. Its position and alpha must therefore be copied over on each tick.
    if (statusIconLayer != nullptr) {
        std::array<float, 3> at { x, y + auraSize[1] * scaleY * ICON_LAYER_RAISE, z };
        const CharacterWorld& world = characterWorld();
        if (world.cameraPosition) {
            if (const auto eye = world.cameraPosition()) {
                const std::array<float, 3> d { (*eye)[0] - at[0], (*eye)[1] - at[1], (*eye)[2] - at[2] };
                const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // The direction is divided by its length, so the shift toward the camera is the
                // same at any distance; with the camera exactly on the point there is no direction
                // and no shift.
                if (len > 0.0f) {
                    const float step = ICON_LAYER_TOWARD_CAMERA * scaleY / len;
                    at = { at[0] + d[0] * step, at[1] + d[1] * step, at[2] + d[2] * step };
                }
            }
        }
        statusIconLayer->setPosition(at[0], at[1], at[2]);
        statusIconLayer->alpha = alpha;
    }
    for (std::size_t i = 0; i < fadingIcons.size();) {
        auto& [icon, age] = fadingIcons[i];
        age += frameTime();
        // At an age of 0.6 seconds t is 0.5 and the icon is half faded.
        const float t = std::clamp((age - ICON_FADE_DELAY) / ICON_FADE_SECONDS, 0.0f, 1.0f);
        icon->alpha = 1.0f - t;
        if (t >= 1.0f) {
            // Erasing moves the next entry to index i, so i is not advanced here. The faded icon
            // itself stays in the layer at alpha 0, and showing its name again reuses it.
            fadingIcons.erase(fadingIcons.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (aura != nullptr) {
        placeAura();
    }
}

// ---- icons and rings ---------------------------------------------------------------------------

void TerrainCharacter::createStatusIconLayer()
{
    if (terrain == nullptr || statusIconLayer != nullptr) {
        return;
    }
    statusIconLayer = new DisplayObject();
    statusIconLayer->setBillboardMode(1);
    terrain->addChild(statusIconLayer);
}

DisplayObject* TerrainCharacter::showStatusIconOfType(int32_t type, int32_t red, int32_t green, int32_t blue)
{
    if (terrain == nullptr) {
        return nullptr;
    }
    // The two rings belong to the aura and not to the icon layer. Null is returned for them even
    // when they are shown, so callers can't read null as a failure.
    if (type == ICON_SELECTED_RING) {
        addAuraRing(SELECTED_RING, RING_TYPE, ICON_WHITE, ICON_WHITE, ICON_WHITE, SELECTED_RING_SCALE, RING_LIFETIME,
            RING_INTERVAL, 0.0f);
        return nullptr;
    }
    if (type == ICON_TEAM_RING) {
        const bool friendly = team == localTeamNow();
        addAuraRing(TEAM_RING, RING_TYPE, friendly ? TEAM_FRIEND_RED : TEAM_FOE_RED,
            friendly ? TEAM_FRIEND_GREEN : TEAM_FOE_GREEN, TEAM_BLUE, TEAM_RING_SCALE, RING_LIFETIME, RING_INTERVAL,
            0.0f);
        return nullptr;
    }
    createStatusIconLayer();
    if (statusIconLayer == nullptr) {
        return nullptr;
    }
    const std::string name = iconName(type);
    Sprite* icon = nullptr;
    // An icon of the same name is reused and given the new type's look, so a name appears once in
    // the layer.
    if (DisplayObject* existing = statusIconLayer->getChildByName(name)) {
        icon = dynamic_cast<Sprite*>(existing);
    }
    if (icon == nullptr) {
        icon = new Sprite();
        icon->setName(name);
        statusIconLayer->addChild(icon);
    }
    icon->alpha = 1.0f;
    const IconLook look = iconLook(type);
    if (look.frame >= 0) {
        icon->setImage(ICON_IMAGE, ICON_IMAGE_SIZE, ICON_IMAGE_SIZE);
        icon->setFrameGrid(ICON_FRAMES, ICON_GRID, ICON_GRID);
        icon->gotoFrame(static_cast<float>(look.frame));
    } else {
        icon->setSolidColor(true);
    }
    icon->setLighting(false);
    icon->setBillboardMode(1);
    icon->setWidth(look.size);
    icon->setHeight(look.size);
    icon->alignPivot(6, 6, 6);
    // Packs the colour as 0xRRGGBB: the poison colour 136, 238, 0 becomes 0x88EE00.
    icon->setColor((red << 16) | (green << 8) | blue, 1.0f);
    // Any earlier fade entry is dropped first. Otherwise an icon shown again would be faded by its
    // old age too, or stand in the list twice.
    std::erase_if(fadingIcons, [icon](const auto& entry) { return entry.first == icon; });
    if (look.fades) {
        fadingIcons.emplace_back(icon, 0.0f);
    }
    return icon;
}

void TerrainCharacter::hideStatusIcon(int32_t type)
{
    if (type == ICON_SELECTED_RING) {
        removeAuraRing(SELECTED_RING);
        return;
    }
    if (type == ICON_TEAM_RING) {
        removeAuraRing(TEAM_RING);
        return;
    }
    if (statusIconLayer == nullptr) {
        return;
    }
    const std::string name = std::to_string(type);
    while (DisplayObject* icon = statusIconLayer->getChildByName(name)) {
        // The list holds plain pointers to the sprites, so the entry must go before the sprite is
        // destroyed, or tickPresentation would write to freed memory.
        std::erase_if(fadingIcons, [icon](const auto& entry) { return entry.first == icon; });
        statusIconLayer->destroyChild(icon);
    }
    // An empty layer is not kept; createStatusIconLayer makes a new one for the next icon.
    if (statusIconLayer->getNumChildren() == 0) {
        statusIconLayer->destroy(true);
        statusIconLayer = nullptr;
    }
}

void TerrainCharacter::createAura()
{
    if (aura != nullptr) {
        return;
    }
    auto made = std::make_unique<AuraEffect>(1.0f);
    aura = made.get();
    // release gives the aura to the display tree, and the member stays as a pointer that doesn't
    // own it.
    addChild(made.release());
    placeAura();
    aura->play(0.0f);
}

void TerrainCharacter::placeAura()
{
    auto inverse = [](float scale) { return scale != 0.0f ? 1.0f / scale : 1.0f; };
    // The inverse scale cancels the character's own, which the aura inherits as its child; the
    // size is then multiplied by the scale instead. At scaleX 2 the aura gets scale 0.5 and twice
    // the width. A scale of 0 has no inverse and counts as 1.
    aura->setScale(inverse(scaleX), inverse(scaleY), inverse(scaleZ));
    aura->setWidth(auraSize[0] * scaleX);
    aura->setHeight(auraSize[1] * scaleY);
    aura->depth = auraSize[2] * scaleZ;
    aura->setPosition(auraOffset[0], auraOffset[1], auraOffset[2]);
}

void TerrainCharacter::addAuraRing(const std::string& ringName, int32_t type, int32_t red, int32_t green, int32_t blue,
    float scale, float lifeTime, float interval, float spread)
{
    createAura();
    aura->addAura(ringName, type, red, green, blue, scale, lifeTime, interval, spread);
}

bool TerrainCharacter::addAuraRing(const std::string& ringName, const AuraRingSettings& ring)
{
    addAuraRing(
        ringName, ring.type, ring.red, ring.green, ring.blue, ring.scale, ring.lifeTime, ring.interval, ring.spread);
    return aura != nullptr;
}

void TerrainCharacter::removeAuraRing(const std::string& ringName)
{
    if (aura != nullptr) {
        aura->removeAura(ringName);
    }
}

// ---- selection and pause -----------------------------------------------------------------------

void TerrainCharacter::setSelected(bool flag)
{
    const uint8_t value = flag ? 1 : 0;
    if (value == selected) {
        return;
    }
    selected = value;
    // The flag is kept for any player's character, but the ring is shown and hidden just for those
    // of the local player.
    if (playerId == localPlayerNow()) {
        if (flag) {
            showStatusIconOfType(ICON_SELECTED_RING, ICON_WHITE, ICON_WHITE, ICON_WHITE);
        } else {
            hideStatusIcon(ICON_SELECTED_RING);
        }
    }
}

bool TerrainCharacter::hitTestScreen(float screenX, float screenY)
{
    if (!isVisible() || !std::isfinite(screenX) || !std::isfinite(screenY)) {
        return false;
    }
    return hitTest(nullptr, true, screenX, screenY) != 0;
}

void TerrainCharacter::pause()
{
    stopAnimation();
    pauseAnimationsOf(this);
}

void TerrainCharacter::resume()
{
    resumeAnimationsOf(this);
    // A stunned character gets its other animations back, but its own stays stopped.
    if (!isStunned()) {
        playAnimation();
    }
}

// ---- actions and orders ------------------------------------------------------------------------

CharacterAction* TerrainCharacter::getOrCreateAction(int32_t type, const std::string& actionName)
{
    // An action that exists is returned as it is; the given name is then ignored and no new record
    // is made.
    if (CharacterAction* found = findAction(type)) {
        return found;
    }
    CharacterAction entry;
    entry.type = type;
    entry.name = actionName;
    const CharacterWorld& world = characterWorld();
    if (world.makeAction) {
        entry.record = world.makeAction(type, actionName, *this);
    }
    actions.push_back(std::move(entry));
    // The pointer leads into the actions container itself, so it must not be used after its entry
    // has been removed.
    return &actions.back();
}

void TerrainCharacter::removeActionsOfType(int32_t type)
{
    std::erase_if(actions, [type](const CharacterAction& action) { return action.type == type; });
}

CharacterAction* TerrainCharacter::findAction(int32_t type)
{
    for (CharacterAction& action : actions) {
        if (action.type == type) {
            return &action;
        }
    }
    return nullptr;
}

bool TerrainCharacter::hasAction(const CharacterAction* action) const
{
    // Compares addresses and does not read through the pointer, so null simply gives false.
    return std::any_of(actions.begin(), actions.end(), [action](const CharacterAction& a) { return &a == action; });
}

bool TerrainCharacter::hasActionOfType(const CharacterAction* action) const
{
    // Compares types, so a different entry of the same type counts. Unlike hasAction it reads
    // through the pointer, which must still be valid.
    return action != nullptr && std::any_of(actions.begin(), actions.end(), [action](const CharacterAction& a) {
        return a.type == action->type;
    });
}

bool TerrainCharacter::handleOrder(const UnitOrder& order)
{
    if (order.code != ORDER_TOGGLE_CODE) {
        return false;
    }
    const bool wasOn = orderToggle != 0;
    // The toggle changes whichever player gave the order, so this state does not depend on the
    // machine. Just the icon below is limited to the local player's own orders.
    orderToggle = wasOn ? 0 : 1;
    if (order.player == localPlayerNow()) {
        if (wasOn) {
            hideStatusIcon(ICON_ORDER_TOGGLE);
        } else {
            showStatusIconOfType(ICON_ORDER_TOGGLE, ICON_WHITE, ICON_WHITE, ICON_WHITE);
        }
    }
    return true;
}

bool TerrainCharacter::handleUnitOrder(const UnitOrder& /*order*/, TerrainCharacter* /*unit*/)
{
    // False reports the order as not handled. This and the two hooks below take nothing in this
    // class; handleOrder takes the toggle order alone.
    return false;
}

bool TerrainCharacter::handleOrderHook(const UnitOrder& /*order*/, ReferenceObject* /*object*/, int32_t /*objectKind*/)
{
    return false;
}

bool TerrainCharacter::handleBlockOrder(const UnitOrder& /*order*/, Block* /*target*/)
{
    return false;
}
