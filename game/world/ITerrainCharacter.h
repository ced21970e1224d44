// ITerrainCharacter: what the world asks of a character standing in the terrain. The units'
// character class implements it; the terrain keeps its characters through it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class Block;
class EventDispatcher;
class GameWeapon;
class IDestructable;
class ILevelable;
class ReferenceObject;
struct AuraRingSettings;

// The character values that areas add to and take away from (their meaning is the units'):
// each area modifier is added on entry and subtracted on release.
struct CharacterAreaValues {
    std::int32_t interceptCount = 0;
    float speedFactor = 1.0f;
    float accuracy = 0.0f;
    float dodgeChance = 0.0f;
    float rangedDodgeChance = 0.0f;
    float meleeDodgeChance = 0.0f;
    float resistance = 0.0f;
    float damageTakenFactor = 1.0f;
    float armour = 0.0f;
    float meleeArmour = 0.0f;
    float rangedArmour = 0.0f;
};

class ITerrainCharacter {
public:
    // Movement modes.
    static constexpr std::int32_t MOVE_CLIMBS_ANYTHING = 0;
    static constexpr std::int32_t MOVE_ORDINARY = 1;
    static constexpr std::int32_t MOVE_NO_PATH = 2;

    virtual ~ITerrainCharacter() = default;

    // The character's object id (the unit id of weapons and actions).
    virtual std::int32_t characterId() const = 0;
    virtual std::int32_t characterTeam() const = 0;
    // Neither dead nor destroyed: only such a character takes orders.
    virtual bool isAlive() const { return true; }
    // The cell of the block the character is attached to, and the face index (-1: none).
    virtual std::array<float, 3> getAttachedBlockCoords() const = 0;
    virtual std::int32_t getAttachedFaceIndex() const = 0;
    virtual std::int32_t movementMode() const = 0;
    virtual bool ignoresStrength() const = 0;
    virtual bool isImmovable() const = 0;
    // The character's level mixin (experience for destroyed blocks), or null.
    virtual ILevelable* levelable() = 0;
    // The terrain is going: the character forgets it, then is destroyed.
    virtual void clearTerrain() = 0;
    virtual void destroyWithTerrain() = 0;

    // ---- Position, motion, knock-back and hits (queries, paths, the update, area force) ----
    // The height a standing character reaches above its feet, and how far its centre sits
    // above them.
    static constexpr float standingHeight = 47.5f;
    static constexpr float centreRaise = 37.5f;
    // The state code of an idle character (a landing one takes it).
    static constexpr std::int32_t STATE_IDLE = 320;

    // The world position of the character's feet.
    virtual std::array<float, 3> getCharacterPosition() const { return { 0.0f, 0.0f, 0.0f }; }
    virtual void setCharacterPosition(float /*x*/, float /*y*/, float /*z*/) { }
    virtual std::array<float, 3> getCenterPosition() const
    {
        const std::array<float, 3> p = getCharacterPosition();
        return { p[0], p[1] + centreRaise, p[2] };
    }
    virtual float getHeight() const { return standingHeight; }
    virtual float getCollisionRadius() const { return 0.0f; }
    // From 0 to 1; 1 is not moved by explosions.
    virtual float getWeight() const { return 0.0f; }
    virtual bool isInvulnerable() const { return false; }
    virtual bool isKnockedBack() const { return false; }
    virtual void setKnockedBack(bool /*flag*/) { }
    virtual std::array<float, 3> getKnockBackVelocity() const { return { 0.0f, 0.0f, 0.0f }; }
    virtual void setKnockBackVelocity(float /*vx*/, float /*vy*/, float /*vz*/) { }
    // Starts or adds to a knock-back; ignored when immovable; with clamp the velocity is held
    // to +-10 horizontally and +-15 vertically.
    virtual void knockBack(bool /*clamp*/, float /*vx*/, float /*vy*/, float /*vz*/) { }
    // Attaches the character to a face of the cell's block (it then stands or climbs there).
    virtual void attachToBlockFace(std::int32_t /*face*/, std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*z*/) { }
    virtual void onKnockBackEnded() { }
    virtual void setCharacterState(std::int32_t /*state*/) { }
    // A weapon hit (ignored while invulnerable).
    virtual void takeWeaponHit(GameWeapon* /*weapon*/, float /*damage*/, float /*dx*/, float /*dy*/, float /*dz*/) { }
    // The character's health mixin, or none.
    virtual IDestructable* destructable() { return nullptr; }
    // Destroyed as an object (it may still be listed until it is deleted).
    virtual bool isCharacterDestroyed() const { return false; }
    // Dead or destroyed characters are never picked.
    virtual bool isDeadOrDestroyed() const { return false; }
    // One turn of the character's model.
    virtual void tick() { }
    virtual void pause() { }
    virtual void resume() { }
    // Selection, which only the player's input reads.
    virtual void setSelected(bool /*selected*/) { }
    virtual bool isSelected() const { return false; }
    // Whether the character's display hit test passes at the screen point.
    virtual bool hitTestScreen(float /*screenX*/, float /*screenY*/) { return false; }

    // ---- What face add-ons do to the characters on them ----
    // The character's race (2 zomblocks; -1 none).
    virtual std::int32_t characterRace() const { return -1; }
    // Poisons with the strength for the seconds (the character may resist).
    virtual void poison(float /*strength*/, float /*seconds*/) { }
    // Slows for the seconds (the character may resist).
    virtual void slow(float /*seconds*/) { }

    // ---- Targeting by turrets ----
    // The events a character's dispatcher sends when it dies and when it is removed.
    static constexpr std::int32_t EVENT_CHARACTER_DIED = 72801;
    static constexpr std::int32_t EVENT_CHARACTER_REMOVED = 72802;

    // The dispatcher of the two events, or none (then nobody hears of the loss).
    virtual EventDispatcher* characterEvents() { return nullptr; }
    virtual bool isSpawned() const { return true; }
    // Hidden inside a block.
    virtual bool isHeadBlocked() const { return false; }
    // 0: no turret or unit may pick the character.
    virtual std::int32_t targetableCount() const { return 1; }
    virtual bool isRevealed() const { return false; }
    virtual bool isCamouflaged() const { return false; }
    // The focus mark a player's order toggles.
    virtual bool hasFocusMark() const { return false; }
    // Whether the character dodges the weapon's hit (draws as the units' rules say).
    virtual bool rollDodge(GameWeapon* /*weapon*/) { return false; }
    // The character's hit effect (presentation).
    virtual void playAttackEffect() { }
    // A status icon over the character (presentation).
    virtual void showStatusIcon(std::int32_t /*icon*/, std::int32_t /*r*/, std::int32_t /*g*/, std::int32_t /*b*/) { }

    // ---- The HUD's team rings ----
    // Hides a status icon over the character (presentation).
    virtual void hideStatusIcon(std::int32_t /*icon*/) { }
    // The character's state code (324 attacking); -1 when it has none.
    virtual std::int32_t characterState() const { return -1; }

    // ---- The units' characters ----
    // Non-zero for the units' own character class (which then answers its tag), so that the
    // units find their characters in the terrain's list without a run-time type search.
    static constexpr std::int32_t UNITS_CHARACTER_TAG = 1;
    virtual std::int32_t characterClassTag() const { return 0; }

    // ---- What unit spawners, areas, reaction blocks and bombs ask of characters ----
    // The unit type id (-1: none) and whether the character is a hero.
    virtual std::int32_t unitTypeId() const { return -1; }
    virtual bool isHero() const { return false; }
    // Neither dead, destroyed nor untargetable.
    virtual bool canBeTargeted() const { return !isDeadOrDestroyed() && targetableCount() > 0; }
    virtual void changeTargetableCount(std::int32_t /*delta*/) { }
    // filled by the character update: the team, the AI mode and the order target cell.
    virtual void setCharacterTeam(std::int32_t /*team*/) { }
    virtual void setAIMode(std::int32_t /*mode*/) { }
    virtual void setOrderTarget(float /*x*/, float /*y*/, float /*z*/) { }
    // Named rings of the character's aura (presentation).
    virtual bool addAuraRing(const std::string& /*name*/, const AuraRingSettings& /*ring*/) { return false; }
    virtual void removeAuraRing(const std::string& /*name*/) { }
    // The values areas change, or none (then only hit points and the weapon change).
    virtual CharacterAreaValues* areaValues() { return nullptr; }
    // The character's weapon, or none.
    virtual GameWeapon* characterWeapon() { return nullptr; }
    // Seconds of stun and slow left.
    virtual float stunTimeLeft() const { return 0.0f; }
    virtual float slowTimeLeft() const { return 0.0f; }
    // The object whose death a weak reference notices, or none.
    virtual ReferenceObject* characterReference() { return nullptr; }
    // The world position of the model's node "chain", or none.
    virtual std::optional<std::array<float, 3>> chainNodePosition() const { return std::nullopt; }
    // ---- What the teleporter does to a player's units ----
    // The state of a unit just teleported.
    static constexpr std::int32_t STATE_TELEPORTED = 80;
    // The unit effect of a teleport.
    static constexpr std::int32_t UNIT_EFFECT_TELEPORT = 3;

    // The player who owns the character (-1: none). Filled by the character update.
    virtual std::int32_t characterPlayer() const { return -1; }
    // The unit's attack target (none drops it). Filled by the character update.
    virtual void setAttackTarget(ITerrainCharacter* /*target*/) { }
    // Sends the unit to a block's face (none stops it). Filled by the character update.
    virtual void moveToBlock(Block* /*block*/, std::int32_t /*face*/, std::int32_t /*flags*/) { }
    // Lets the unit's AI think again. Filled by the character update.
    virtual void refreshAi() { }
    // A unit effect of the kind (presentation). Filled by the character update.
    virtual void playUnitEffect(std::int32_t /*kind*/) { }
    // ---- Shadows (presentation) ----
    // The side of the character's square shadow.
    static constexpr float defaultShadowSize = 45.0f;
    virtual float getShadowSize() const { return defaultShadowSize; }
    // The heading the shadow is turned by (degrees about y).
    virtual float getHeading() const { return 0.0f; }
    // How visible the character is (its display's alpha), 0..1.
    virtual float getDisplayAlpha() const { return 1.0f; }
};
