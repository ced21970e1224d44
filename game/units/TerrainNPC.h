// TerrainNPC: the character that walks by itself. It keeps a destination cell, asks its path
// for a way there over block faces, walks the path point by point on block tops and up and
// down block sides with turning and climbing transitions, falls when its support disappears,
// is lifted out of blocks that grow around it and is removed when it leaves the map. It holds
// an attack target (a character or a block cell), follows a unit, chooses its weapon, tests
// its reach and locks onto melee opponents, and it attacks: one attempt per frame in the
// attacking state with instant hits, area blows or projectiles, or a delayed melee strike
// (TerrainNPCAttack.cpp). Its decisions live in its AI, which it refreshes; the unit classes
// come later through the neutral virtual operations below.
//
// Determinism. The walk draws only the start of the AI's think countdown; the attack draws in
// the fixed order its file describes, and its delayed strike is counted in turns; angles that
// feed positions and facings come from PortableTrig; the landing dust and the attack voice
// draw from the cosmetic generator. Characters are searched in the terrain's list order. Game
// thread.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/units/TerrainCharacter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DisplayObject;
class Event;
class NPCAI;
class TerrainPath;

class TerrainNPC : public TerrainCharacter {
public:
    // Move-animation kinds.
    static constexpr int32_t MOVE_ANIM_RESET = -1;
    static constexpr int32_t MOVE_ANIM_TOP = 2;
    static constexpr int32_t MOVE_ANIM_BOTTOM = 3;
    static constexpr int32_t MOVE_ANIM_CLIMB_UP = 4;
    static constexpr int32_t MOVE_ANIM_CLIMB_DOWN = 5;
    static constexpr int32_t MOVE_ANIM_SIDEWAYS = 6;
    static constexpr int32_t MOVE_ANIM_TOP_SOLID = 7;
    // Transitions between face types, decided at each path step.
    static constexpr int32_t TRANSITION_NONE = -1;
    static constexpr int32_t TRANSITION_TOP_TO_WALL_UP = 10;
    static constexpr int32_t TRANSITION_TOP_TO_WALL = 11;
    static constexpr int32_t TRANSITION_CLIMB_TO_TOP = 12;
    static constexpr int32_t TRANSITION_TO_TOP = 13;
    static constexpr int32_t TRANSITION_TO_BOTTOM = 14;
    static constexpr int32_t TRANSITION_TO_BOTTOM_LOWER = 15;
    static constexpr int32_t TRANSITION_BOTTOM_TO_SIDE_UP = 16;
    static constexpr int32_t TRANSITION_BOTTOM_TO_SIDE = 17;
    // Ground modes: 2 needs no supporting block.
    static constexpr int32_t GROUND_FREE = 2;
    // AI modes the orders set.
    static constexpr int32_t AI_MODE_ATTACK_STRUCTURE = 5;
    static constexpr int32_t AI_MODE_ATTACK_TARGET = 11;
    static constexpr int32_t PROBE_SEARCH_CAP = 20;

    TerrainNPC(Terrain* owner, int32_t unitTypeId);
    ~TerrainNPC() override;

    // ---- states, model, removal ----
    bool setState(int16_t newState) override;
    void loadModel(const std::string& modelName) override;
    void destroy(bool deferred) override;
    virtual void removeSelf();
    void tick() override;
    void die() override;

    // ---- destinations and walking ----
    virtual bool moveToCell(int32_t cx, int32_t cy, int32_t cz, int32_t mode, bool flag);
    virtual bool moveToBlock(Block* block, int32_t mode, bool flag);
    virtual Block* getDestinationBlock() const;
    virtual bool hasDestination() const { return hasDestinationFlag != 0; }
    virtual void stopMoving();
    virtual void resumeMoving();
    virtual bool canMove() const { return true; }
    virtual void setAutoResume() { autoResume = 1; }
    virtual void requestAutoResume() { autoResume = 1; }
    virtual bool isDestinationValid() const;
    virtual Block* getOrderTargetBlock() const;
    virtual bool isCellOnPath(int32_t cx, int32_t cy, int32_t cz) const;
    virtual bool isNearPath(int32_t cx, int32_t cy, int32_t cz) const;
    virtual bool isNearCurrentPathPoint(int32_t cx, int32_t cy, int32_t cz) const;
    virtual void onPathStep() { }
    virtual void onDestinationLost() { stopMoving(); }
    virtual void onPathNearlyDone();
    virtual void goIdle() { setState(static_cast<int16_t>(ITerrainCharacter::STATE_IDLE)); }
    virtual void refreshAi();
    virtual void setMoveAnimation(int32_t kind);
    virtual void updateFacingTarget();

    // ---- attacks (TerrainNPCAttack.cpp) ----
    // One attack attempt of the attacking state with the weapon, or the one chosen when null;
    // true when the character attacked this frame.
    virtual bool updateAttack(GameWeapon* weapon);
    // The attack voice (cosmetic draws only).
    virtual void playAttackSound(GameWeapon* weapon);
    // The attack clip of the weapon (null: the current weapon).
    virtual void playAttackAnimation(GameWeapon* weapon);
    // The delayed melee strike, as the delayed call makes it.
    virtual void performAttackNow(Event* event);
    virtual void performAttack(GameWeapon* weapon);
    // The point shots start from, kept in `muzzlePoint`: here the centre.
    virtual std::array<float, 3> getMuzzlePosition(GameWeapon* weapon, float px, float py, float pz);
    // Called after every attack with its target and aim point; the unit class draws its shot.
    virtual void launchProjectile(
        TerrainCharacter* /*unit*/, Block* /*block*/, GameWeapon* /*weapon*/, float /*px*/, float /*py*/, float /*pz*/)
    {
    }
    // Seconds until the pending melee strike lands; 0 when none is pending.
    float pendingStrikeSeconds() const;

    // ---- what the shot looks read of the shooter ----
    // The catalogue ids of the equipped items, in equipping order (filled by the fielded unit).
    virtual std::vector<int32_t> equippedItemIds() const { return {}; }
    // The hero kind (race x 6 + 0..2), -1 for a unit that is no hero (filled by the hero).
    virtual int32_t heroKind() const { return -1; }
    // The model the unit shows for an equipped item, or none (filled by the fielded unit).
    virtual DisplayObject* equipmentModel(int32_t itemId) const
    {
        (void)itemId;
        return nullptr;
    }
    // The strength of the unit's last landing (filled by the fielded unit's jumps).
    virtual float landingPower() const { return 1.0f; }

    // ---- targets, weapons, melee ----
    virtual bool canAttackTarget();
    virtual bool canWeaponReach(GameWeapon* weapon, float px, float py, float pz) const;
    virtual void setAttackTargetUnit(TerrainCharacter* unit);
    virtual void setAttackTarget(Block* block);
    virtual void setAttackTargetCell(int32_t cx, int32_t cy, int32_t cz);
    virtual Block* getAttackTargetBlock() const;
    // Drops every attack target (block, cell and unit).
    void clearAttackTarget() { setAttackTarget(static_cast<Block*>(nullptr)); }
    // What the world's blocks ask of a unit: a character target (a units' character, or none
    // to drop it) and a walk to a block's face (none stops the unit).
    void setAttackTarget(ITerrainCharacter* target) override;
    // A block's orders to the character it made (a beast block's guard): the AI's mode, and the
    // cell the AI walks to and keeps to (no face).
    void setAIMode(std::int32_t mode) override;
    void setOrderTarget(float x, float y, float z) override;
    void moveToBlock(Block* block, int32_t face, int32_t flags) override { moveToBlock(block, face, flags != 0); }
    virtual bool hasAttackTarget() const { return attackTargetId >= 0; }
    virtual void clearAttackTargetCell();
    virtual GameWeapon* selectWeapon();
    virtual void findMeleeOpponent();
    virtual void engageMelee(TerrainNPC* unit);
    virtual void onMeleeEngaged() { }
    virtual void disengageMelee();
    virtual void onMeleeDisengaged() { }
    virtual bool isValidBlock(const Block* block) const;
    virtual bool isEnemyBlock(const Block* block) const;
    virtual bool isAliveUnit(const TerrainCharacter* unit) const;
    virtual bool isEnemyUnit(const TerrainCharacter* unit) const;
    virtual bool isTargetUnitValid() const;
    virtual bool isAttackTargetBlockValid() const;
    virtual void followTargetUnit(TerrainCharacter* unit);
    virtual TerrainCharacter* getTargetUnit() const { return followedTarget(); }
    // The followed unit while it lives, or null (what getTargetUnit gives, without a virtual call).
    TerrainCharacter* followedTarget() const { return followedLink.isNull() ? nullptr : followedUnit; }
    virtual bool hasTargetUnit() const { return getTargetUnit() != nullptr; }
    virtual void dropTargetUnit(Event* event);

    // ---- status overrides ----
    void takeWeaponHit(GameWeapon* weapon, float damage, float dx, float dy, float dz) override;
    void stun(float duration) override;
    void onStunEnded() override;
    void slow(float duration) override;
    void onSlowEnded() override;
    void knockBack(bool clamp, float vx, float vy, float vz) override;
    void onKnockBackEnded() override;
    bool isHeadBlocked() const override;
    void onCellChanged() override { }
    void playAttackEffect() override { }
    void playDeathEffect() override { }

    // ---- orders ----
    bool handleOrder(const UnitOrder& order) override;
    bool handleUnitOrder(const UnitOrder& order, TerrainCharacter* unit) override;
    bool handleBlockOrder(const UnitOrder& order, Block* target) override;

    TerrainNPC* asNPC() override { return this; }
    const TerrainNPC* asNPC() const override { return this; }
    // The terrain's character as a computer-moved one, or null.
    static TerrainNPC* npcOf(ITerrainCharacter* character)
    {
        TerrainCharacter* c = TerrainCharacter::of(character);
        return c != nullptr ? c->asNPC() : nullptr;
    }

    TerrainPath* getMovePath() const { return movePath.get(); }
    TerrainPath* getProbePath() const { return probePath.get(); }
    NPCAI* getAi() const { return ai.get(); }

    // ---- fields, in the system's order ----
    int32_t aiThinkCountdown = 0;
    int32_t aiThinkInterval = 0;
    int32_t savedSearchCap = -1;
    uint8_t searchWidened = 0;
    uint8_t spareByte = 0;
    int32_t destinationBlockId = -1;
    uint8_t hasDestinationFlag = 0;
    uint8_t autoResume = 0;
    int32_t stepIndex = -1;
    int32_t moveAnimKind = -1;
    int32_t moveTransition = -1;
    uint8_t canAttack = 1;
    GameWeapon* tempWeapon = nullptr;
    int32_t groundMode = 0;
    float stepSaved = 0.0f;
    float desiredFacing = 0.0f;
    float desiredTilt = 0.0f;
    uint8_t hovering = 0;
    uint8_t meleeEngaged = 0;
    uint8_t noMeleeEngage = 0;
    int32_t meleeOpponentId = -1;
    std::string walkAnimation = "walk";
    std::string idleAnimation = "idle";
    std::string climbAnimation = "climb";
    float aimTime = 0.0f;
    float aimTimer = 0.0f;
    std::array<float, 3> attackTargetCell { -1.0f, -1.0f, -1.0f };
    int32_t attackTargetId = -1;
    std::array<float, 3> destinationCell { -1.0f, -1.0f, -1.0f };
    int32_t pathMode = 0;
    uint8_t pathFlag = 0;
    std::array<float, 3> orderTargetCell { -1.0f, -1.0f, -1.0f };
    int32_t orderFace = -1;
    int32_t behaviourCode = 0;

protected:
    // The walking step of the tick; false when the rest of the tick is skipped.
    bool walkStep();
    // A pending transition near the next point; true while it holds the walker.
    bool handleTransition(float speed);
    // The new path step's checks, attachment, facing, animation and next transition; false
    // when the path was replaced and the rest of the tick is skipped.
    bool beginPathStep(float speed);
    void chooseTransition();
    // Whether the path point still matches the block and face it was planned over.
    bool isPathPointValid(int32_t index) const;
    // Restores a widened path search.
    void restoreSearchCap();
    void meleeBookkeeping();
    void liftOutOfBlock();
    // The attacking state's facing and reach check.
    void tickAttacking();
    void playAnimationNamed(const std::string& animation);
    void queueAnimationNamed(const std::string& animation);
    bool isPlaying(const std::string& animation) const;
    // `angle` brought within 180 degrees of the current facing by whole turns.
    float nearFacing(float angle) const;
    void cancelDelayedStrike();
    // The attack's way out when the target cannot be attacked: idle, no target, no walk.
    void giveUpAttack();
    // The melee flag, or no range: a weapon that strikes hand to hand.
    static bool strikesInMelee(const GameWeapon* weapon);
    bool rangedAttack(
        GameWeapon* weapon, bool given, const std::array<float, 3>& centre, std::array<float, 3> aim, float distance);
    bool meleeAttack(GameWeapon* weapon, bool given, const std::array<float, 3>& aim);
    // The reach of a shot at the aim point, with the height bonus.
    float shotReach(
        const GameWeapon* weapon, const std::array<float, 3>& centre, const std::array<float, 3>& aim) const;
    // Whether the weapon reaches the aim; out of reach, a target not given is given up.
    bool keepsInReach(GameWeapon* weapon, const std::array<float, 3>& aim, bool given);
    // The weapon's use (false while it is not ready), a depleted temporary weapon released.
    bool useWeapon(GameWeapon* weapon);
    // Uses a temporary weapon up: once depleted it reloads and the slot clears.
    void releaseTempWeaponIfDepleted(GameWeapon* weapon);
    // A piercing shot's way on through the cells behind a destroyed block.
    void pierceBlocks(GameWeapon* weapon, const std::array<float, 3>& centre, const std::array<float, 3>& aim);
    void fireProjectile(GameWeapon* weapon, const std::array<float, 3>& aim, bool fullReach, float reach);

    std::unique_ptr<TerrainPath> movePath;
    std::unique_ptr<TerrainPath> probePath;
    std::unique_ptr<NPCAI> ai;
    // The followed unit; the weak reference reads null once the unit is deleted.
    TerrainCharacter* followedUnit = nullptr;
    WeakReference followedLink;
    std::array<float, 3> pendingPosition { 0.0f, 0.0f, 0.0f };
};
