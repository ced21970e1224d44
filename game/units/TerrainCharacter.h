// TerrainCharacter: every unit and hero standing in the block terrain - a terrain model with
// stats, levels and health, its identity (id, type, class, team, owner), its place in the
// terrain's character list, the cell it occupies and the block face it is attached to, timed
// status effects (stun, slow, poison, invulnerability, knock-back, dodge, camouflage,
// resistance), floating status icons and aura rings, selection, the actions it offers and the
// first layer of order handling. Its per-turn tick drives the timers.
//
// Health. Hits are turned into factor x damage + add; weapon hits lose what armour absorbs,
// and the attacker gains experience. Only the hit that kills counts a kill: a hit on a
// character that is already dead changes nothing.
//
// Determinism. Every random test draws from the synchronised generator in a fixed order
// (resistance, then the first dodge, then the melee or ranged dodge only after a failed first);
// once-a-second work reads the character's own frame counter. Icons, rings and the light are
// presentation and feed nothing back. Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/data/Destructable.h"
#include "game/data/Levelable.h"
#include "game/data/Stats.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/TerrainModel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Block;
class BlockFace;
class GameWeapon;
class PlayerCommander;

// A character's commander: read and assigned as a plain pointer, it reads null once the
// commander has been destroyed.
class CommanderLink {
public:
    CommanderLink() = default;
    CommanderLink(const CommanderLink& other) { *this = other.get(); }
    CommanderLink& operator=(const CommanderLink& other) { return *this = other.get(); }
    CommanderLink& operator=(PlayerCommander* commander);

    PlayerCommander* get() const { return reference.isNull() ? nullptr : pointer; }
    operator PlayerCommander*() const { return get(); }
    PlayerCommander* operator->() const { return get(); }

private:
    PlayerCommander* pointer = nullptr;
    WeakReference reference;
};
class Sprite;
class Squad;
class AuraEffect;
class AOEEffect;
struct AreaRecord;
class Terrain;
class TerrainNPC;

using CharacterBase = Destructable<Levelable<Stats<TerrainModel>>>;

// A lockstep order handed to a character: its code, the player who gave it, the face it
// points at (-1 none) and its further arguments.
struct UnitOrder {
    int32_t code = 0;
    int32_t player = -1;
    int32_t face = -1;
    std::array<int32_t, 4> args { 0, 0, 0, 0 };
};

// An action a character offers: its type, name and the lockstep record made for it (none
// while the action layer gives none).
struct CharacterAction {
    int32_t type = 0;
    std::string name;
    std::unique_ptr<Object> record;
    // ---- what the targeting window reads of a unit's order action ----
    // The window's mode (a unit's "Target" order: 7), the team it aims for, the reach.
    int32_t targetMode = 0;
    int32_t targetTeam = 0;
    float range = 0.0f;
};

class TerrainCharacter : public CharacterBase, public ITerrainCharacter {
public:
    // Character states.
    static constexpr int32_t STATE_WALKING = 321;
    static constexpr int32_t STATE_AIRBORNE = 322;
    static constexpr int32_t STATE_JUMPING = 323;
    static constexpr int32_t STATE_ATTACKING = 324;
    static constexpr int32_t STATE_DEAD = 326;
    static constexpr float cellSize = 50.0f;
    static constexpr float meleeReach = 100.0f;
    static constexpr int32_t heroKindCode = 130;
    static constexpr int32_t attacksRunning = 11;
    static constexpr int32_t phasePlaying = 6;
    // Status icon types.
    static constexpr int32_t ICON_MARKER = 0;
    static constexpr int32_t ICON_ORDER_TOGGLE = 1;
    static constexpr int32_t ICON_CLASS_MARKER = 2;
    static constexpr int32_t ICON_DODGED = 3;
    static constexpr int32_t ICON_BLOCKED = 4;
    static constexpr int32_t ICON_SLOWED = 5;
    static constexpr int32_t ICON_STUNNED = 6;
    static constexpr int32_t ICON_RESISTED = 7;
    static constexpr int32_t ICON_TEAM_RING = 8;
    static constexpr int32_t ICON_POISONED = 9;
    static constexpr int32_t ICON_SELECTED_RING = 10;
    static constexpr int32_t ORDER_TOGGLE_CODE = 26;
    // The kind of a unit subject in action records.
    static constexpr int32_t SUBJECT_KIND_UNIT = 10;

    // A character without a terrain has unit id -1 and joins no list.
    explicit TerrainCharacter(Terrain* owner);
    ~TerrainCharacter() override;
    TerrainCharacter(const TerrainCharacter&) = delete;
    TerrainCharacter& operator=(const TerrainCharacter&) = delete;

    // ---- light and health ----
    void updateLightLevel() override;
    // The character's light 0..1 (the world's light levels 1 to 15 select the lights).
    virtual void setCharacterLight(float level);
    bool takeDamage(int32_t damageType, float amount, float piercing) override;
    void die() override;
    virtual void addInvulnerableTime(float seconds) { invulnerableTime += seconds; }
    virtual void onInvulnerabilityEnded() { }
    virtual float getInvulnerableTime() const { return invulnerableTime; }
    virtual void playDeathEffect() { }

    // ---- owner, cell and attachment ----
    virtual void onCellChanged() { }
    virtual void onOwnerAssigned();
    virtual std::array<float, 4> getBlockCoords() const;
    virtual void detachFromBlockFace();
    virtual Block* getAttachedBlock() const;
    virtual BlockFace* getAttachedFace() const;
    virtual bool isOnBlockSide() const { return attachedFace > 0; }
    virtual bool isInSolidBlock() const;
    virtual void updateCell();

    // ---- status effects ----
    virtual void stun(float duration);
    virtual void onStunEnded() { }
    virtual void onSlowEnded() { }
    virtual void curePoison();
    virtual bool isStunned() const { return stunTime > 0.0f; }
    virtual bool isSlowed() const { return slowTime > 0.0f; }
    virtual bool isPoisoned() const { return poisonTime > 0.0f; }
    virtual float getStunTime() const { return stunTime; }
    virtual float getSlowTime() const { return slowTime; }
    virtual float getPoisonTime() const { return poisonTime; }
    virtual bool canBeTargeted() const { return true; }
    virtual void updateCamouflage() { }

    // ---- icons, rings ----
    virtual void createStatusIconLayer();
    virtual DisplayObject* showStatusIconOfType(int32_t type, int32_t red, int32_t green, int32_t blue);
    void hideStatusIcon(int32_t type) override;
    virtual void createAura();
    virtual void addAuraRing(const std::string& name, int32_t type, int32_t red, int32_t green, int32_t blue,
        float scale, float lifeTime, float interval, float spread);
    virtual void removeAuraRing(const std::string& name);
    DisplayObject* getStatusIconLayer() const { return statusIconLayer; }
    AuraEffect* getAura() const { return aura; }

    // ---- actions and orders ----
    virtual CharacterAction* getOrCreateAction(int32_t type, const std::string& name);
    virtual void removeActionsOfType(int32_t type);
    virtual CharacterAction* findAction(int32_t type);
    virtual bool hasAction(const CharacterAction* action) const;
    virtual bool hasActionOfType(const CharacterAction* action) const;
    virtual bool handleOrder(const UnitOrder& order);
    virtual bool handleUnitOrder(const UnitOrder& order, TerrainCharacter* unit);
    // An order on an object the other forms do not take (a whole block, object kind 12):
    // nothing is done.
    virtual bool handleOrderHook(const UnitOrder& order, ReferenceObject* object, int32_t objectKind);
    virtual bool handleBlockOrder(const UnitOrder& order, Block* target);

    // Sends the removal event first while the terrain lives.
    void destroy(bool deferred) override;

    // ---- what the world asks of a character ----
    int32_t characterId() const override { return unitId; }
    int32_t characterTeam() const override { return team; }
    bool isAlive() const override { return dead == 0 && !isDestroyed(); }
    std::array<float, 3> getAttachedBlockCoords() const override { return attachedCell; }
    int32_t getAttachedFaceIndex() const override { return attachedFace; }
    int32_t movementMode() const override { return movementModeValue; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return immovable != 0; }
    ILevelable* levelable() override { return this; }
    void clearTerrain() override;
    void destroyWithTerrain() override;
    std::array<float, 3> getCharacterPosition() const override { return { x, y, z }; }
    void setCharacterPosition(float px, float py, float pz) override;
    std::array<float, 3> getCenterPosition() const override { return { x, y + centreRaise, z }; }
    float getHeight() const override { return standingHeight; }
    float getCollisionRadius() const override { return collisionRadius; }
    float getWeight() const override { return weightValue; }
    bool isInvulnerable() const override { return invulnerableTime > 0.0f || invulnerable != 0; }
    bool isKnockedBack() const override { return knockedBack != 0; }
    void setKnockedBack(bool flag) override { knockedBack = flag ? 1 : 0; }
    std::array<float, 3> getKnockBackVelocity() const override { return knockBackVelocity; }
    void setKnockBackVelocity(float vx, float vy, float vz) override { knockBackVelocity = { vx, vy, vz }; }
    void knockBack(bool clamp, float vx, float vy, float vz) override;
    void attachToBlockFace(int32_t face, int32_t cx, int32_t cy, int32_t cz) override;
    void onKnockBackEnded() override { }
    void setCharacterState(int32_t newState) override { setState(static_cast<int16_t>(newState)); }
    void takeWeaponHit(GameWeapon* weapon, float damage, float dx, float dy, float dz) override;
    IDestructable* destructable() override { return this; }
    bool isCharacterDestroyed() const override { return isDestroyed(); }
    bool isDeadOrDestroyed() const override { return dead != 0 || isDestroyed(); }
    void tick() override;
    void pause() override;
    void resume() override;
    void setSelected(bool flag) override;
    bool isSelected() const override { return selected != 0; }
    // The model's own hit test along the battle camera's ray through the screen point; a hidden
    // character is never under the point.
    bool hitTestScreen(float screenX, float screenY) override;
    int32_t characterRace() const override { return race; }
    float getShadowSize() const override { return shadowSize; }
    void poison(float strength, float seconds) override;
    void slow(float seconds) override;
    EventDispatcher* characterEvents() override { return this; }
    bool isSpawned() const override { return spawned != 0; }
    bool isHeadBlocked() const override;
    int32_t targetableCount() const override { return targetableCountValue; }
    bool isRevealed() const override { return revealed != 0; }
    bool isCamouflaged() const override;
    bool hasFocusMark() const override { return orderToggle != 0; }
    bool rollDodge(GameWeapon* weapon) override;
    void playAttackEffect() override { }
    void showStatusIcon(int32_t icon, int32_t r, int32_t g, int32_t b) override { showStatusIconOfType(icon, r, g, b); }

    int32_t characterClassTag() const override { return UNITS_CHARACTER_TAG; }

    // ---- What spawners, areas, reaction blocks and bombs ask of the character ----
    int32_t unitTypeId() const override { return typeId; }
    int32_t characterPlayer() const override { return playerId; }
    bool isHero() const override { return characterKind == heroKindCode; }
    void changeTargetableCount(int32_t delta) override { targetableCountValue += delta; }
    void setCharacterTeam(int32_t newTeam) override { team = newTeam; }
    bool addAuraRing(const std::string& name, const AuraRingSettings& ring) override;
    GameWeapon* characterWeapon() override { return currentWeapon; }
    float stunTimeLeft() const override { return stunTime; }
    float slowTimeLeft() const override { return slowTime; }
    ReferenceObject* characterReference() override { return this; }
    // The character as the computer-moved class, or null.
    virtual TerrainNPC* asNPC() { return nullptr; }
    virtual const TerrainNPC* asNPC() const { return nullptr; }
    // The terrain's character as one of this class, or null (a stand-in of the world's tests).
    static TerrainCharacter* of(ITerrainCharacter* character);
    static const TerrainCharacter* of(const ITerrainCharacter* character);

    // ---- area effects of the character's equipment, items and abilities ----
    // The entry of the character's own area effect (made on first use on its terrain, with its
    // unit id, team and race); null without a terrain.
    virtual AreaRecord* addAreaEffect(int32_t key, int32_t targetClass, int32_t side, float radius);
    // Ends the entries of the key; nothing without an area effect.
    virtual void removeAreaEffect(int32_t key);
    AOEEffect* getAreaEffect() const { return areaEffect.get(); }

    int32_t characterState() const override { return state; }
    Terrain* getTerrain() const { return terrain; }

    // ---- fields, in the system's order ----
    std::array<float, 3> attachedCell { -1.0f, -1.0f, -1.0f };
    int32_t attachedFace = -1;
    float surfaceSpeedFactor = 1.0f;
    int32_t frameCounter = 0;
    float stunTime = 0.0f;
    float slowTime = 0.0f;
    float poisonStrength = 0.0f;
    float poisonTime = 0.0f;
    float invulnerableTime = 0.0f;
    float slowFactor = 0.4f;
    uint8_t selected = 0;
    int32_t unitId = -1;
    int32_t typeId = -1;
    int32_t unitClass = 100;
    // 130 for heroes (the display tree has its own kind code).
    int32_t characterKind = 0;
    int32_t team = 0;
    int32_t playerId = -1;
    // Held weakly: a commander that goes before its characters (a rebuilt commander list
    // destroys the old commanders first) reads as null, so no character reads it, nor reports
    // its death to it, after it has gone.
    CommanderLink commander;
    uint8_t spawned = 1;
    int32_t targetableCountValue = 1;
    uint8_t revealed = 1;
    uint8_t immovable = 0;
    uint8_t knockedBack = 0;
    uint8_t secondaryPriority = 0;
    uint8_t spareFlag = 0;
    uint8_t orderToggle = 0;
    int32_t rewardValue = 0;
    std::array<float, 3> knockBackVelocity { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> currentCell { -1.0f, -1.0f, -1.0f };
    std::array<float, 3> muzzlePoint { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> auraSize { 50.0f, 50.0f, 50.0f };
    std::array<float, 3> auraOffset { 0.0f, 0.0f, 0.0f };
    float auraHeight = 10.0f;
    // The side of the square shadow (presentation only).
    float shadowSize = ITerrainCharacter::defaultShadowSize;
    float moveSpeed = 2.5f;
    float speedMultiplier = 1.0f;
    float baseMoveSpeed = 2.5f;
    float unitFloat = 0.0f;
    float knockBackResistance = 0.5f;
    float damageTakenFactor = 1.0f;
    float damageTakenAdd = 0.0f;
    float heightRangeBonus = 0.1f;
    float armour = 0.0f;
    float dodgeChance = 0.0f;
    float rangedDodgeChance = 0.0f;
    float meleeDodgeChance = 0.0f;
    float blockChance = 0.0f;
    float accuracy = 1.0f;
    uint8_t detectsCamouflage = 0;
    float camouflageDistance = 99999.0f;
    float statusResistance = 0.0f;
    int32_t regenAmount = 0;
    float regenInterval = 1.0f;
    float speedBonus = 0.0f;
    float armourBonus = 0.0f;
    float meleeArmour = 0.0f;
    float rangedArmour = 0.0f;
    int32_t unitInt = 99999;
    // Carried equipment models (not owned; light and pause reach them).
    std::vector<TerrainModel*> attachedModels;
    std::vector<CharacterAction> actions;
    // The weapon in hand (one of the slots below, not owned) and the owned slots.
    GameWeapon* currentWeapon = nullptr;
    std::unique_ptr<GameWeapon> defaultWeapon;
    std::unique_ptr<GameWeapon> meleeWeapon;
    std::unique_ptr<GameWeapon> rangedWeapon;
    std::vector<std::unique_ptr<GameWeapon>> furtherWeapons;
    std::vector<std::string> attackSounds;
    // Not in the system's list: the race the face add-ons read, the movement mode of its
    // paths, the radius of its knock-back flight and its weight.
    int32_t race = -1;
    int32_t movementModeValue = MOVE_ORDINARY;
    float collisionRadius = 0.0f;
    float weightValue = 0.0f;
    // The light last set (0..1), and the height of the ground under the character's column.
    float characterLight = 0.0f;
    float groundHeight = 1.0f;

    // ---- squad membership ----
    // The squad the character belongs to (set and cleared by the squad), or none.
    Squad* squad = nullptr;

protected:
    // Regeneration, poison and invulnerability of one tick (attacks running only).
    void tickHealth();
    void tickCamouflage();
    void tickPresentation();
    void placeAura();
    // The synchronised resistance test; true (and the resisted icon) when it succeeds.
    bool resists();

    DisplayObject* statusIconLayer = nullptr;
    AuraEffect* aura = nullptr;
    // The character's own area effect (equipment, items, abilities), or null.
    std::unique_ptr<AOEEffect> areaEffect;
    // Icons fading out: the icon and its seconds since it was shown.
    std::vector<std::pair<DisplayObject*, float>> fadingIcons;
};

// The camouflage reveal runs every this many frames: int(frame rate x 0.5), at least 1 (below
// 2 frames a second the product truncates to 0).
int32_t camouflagePeriodFrames(float framesPerSecond);
