// NPCHero: the one unit per side that its player commands directly. It takes its numbers,
// weapons, sounds and extras from its kind (race x 6 + 0..2, the hero type's id), holds up to
// three abilities with the points they cost, grows stronger with each level, heals near its
// barracks and its side's power-grid blocks, and works resource blocks: standing idle at one
// long enough orders the race's power-grid block built on it.
//
// Files: NPCHero.cpp (the hero's overrides and own operations), NPCHeroKinds.cpp (the fifteen
// kinds' tables, their abilities and passive auras), NPCHeroAbilityUse.cpp (using an ability:
// checks, cost, approach, the six target modes, activation and end), HeroAbilities.cpp (what
// each ability does by id when it starts, while it runs and when it ends).
//
// Determinism. Every decision draws from the synchronised generator in the order the code
// gives, each draw its own statement; the voice lines and the healing sparkle draw from the
// cosmetic generator; the lockstep log takes the ">> " lines of ability use. Messages and
// sounds are shown only on the device of the hero's player. Game thread only.
#pragma once

#include "game/units/NPCUnit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BlockFace;
class HeroAbilityObject;
class TerrainCharacter;

// The catalogue ids of the abilities with rules of their own.
namespace HeroAbilityId {
inline constexpr int32_t bodyguard = 1;
inline constexpr int32_t airStrike = 2;
inline constexpr int32_t emp = 5;
inline constexpr int32_t camouflage = 7;
inline constexpr int32_t jump = 10;
inline constexpr int32_t dig = 12;
inline constexpr int32_t overdrive = 15;
inline constexpr int32_t goblockBarrage = 16;
inline constexpr int32_t consume = 20;
inline constexpr int32_t charge = 21;
inline constexpr int32_t mutate = 22;
inline constexpr int32_t split = 23;
inline constexpr int32_t transmutate = 24;
inline constexpr int32_t blast = 25;
inline constexpr int32_t highYield = 29;
inline constexpr int32_t cloak = 30;
inline constexpr int32_t powerSurge = 31;
inline constexpr int32_t discharge = 32;
inline constexpr int32_t blockbotBarrage = 35;
inline constexpr int32_t teleport = 37;
inline constexpr int32_t cosmicRays = 38;
inline constexpr int32_t thrusters = 40;
inline constexpr int32_t psychicBlast = 42;
inline constexpr int32_t stasis = 43;
inline constexpr int32_t mindControl = 44;
} // namespace HeroAbilityId

class NPCHero : public NPCUnit {
public:
    static constexpr int32_t MAX_ABILITIES = 3;
    static constexpr int32_t FIRST_ABILITY_ORDER = 35;
    static constexpr int32_t LAST_ABILITY_ORDER = 38;
    static constexpr float START_ABILITY_POINTS = 16.0f;
    static constexpr float ABILITY_POINT_CAP = 80.0f;
    static constexpr int32_t MINING_NONE = -1;
    static constexpr int32_t MINING_WORKING = 0;
    static constexpr float MINING_SECONDS = 10.0f;
    // Sent from the hero at every end of its block work.
    static constexpr int32_t EVENT_BLOCK_WORK_ENDED = 3890;
    // The hero's own order types.
    static constexpr int32_t ORDER_DEFEND = 27;
    static constexpr int32_t ORDER_MOVE = 28;
    static constexpr int32_t ORDER_MAIN = 16;
    static constexpr int32_t ORDER_TARGET = 17;
    // The commander's offered action that builds on a block face.
    static constexpr int32_t COMMANDER_BUILD_ACTION = 7;
    // The source kind of ability weapons.
    static constexpr int32_t ABILITY_ENTRY_KIND = 5;

    // A hero of the kind; kinds without a table get the fallback hero.
    NPCHero(Terrain* owner, int32_t heroKindId);
    ~NPCHero() override;

    // ---- overrides, in the system's order ----
    void tick() override;
    void die() override;
    void onOwnerAssigned() override;
    void addExperience(float amount) override;
    void onLevelChanged(int32_t oldLevel) override;
    void takeWeaponHit(GameWeapon* weapon, float damage, float dx, float dy, float dz) override;
    void playAttackEffect() override;
    void updateCamouflage() override;
    void setSelected(bool flag) override;
    void onPathStep() override;
    void goIdle() override;
    void performAttack(GameWeapon* weapon) override;
    std::array<float, 3> getMuzzlePosition(GameWeapon* weapon, float x, float y, float z) override;
    bool handleOrder(const UnitOrder& order) override;
    bool handleBlockOrder(const UnitOrder& order, Block* target) override;
    bool handleUnitOrder(const UnitOrder& order, TerrainCharacter* unit) override;
    int32_t heroKind() const override { return kindId; }

    // ---- own operations, in the system's order ----
    // The new ability of the catalogue id, or null when three are held or no order results.
    virtual HeroAbilityObject* addAbility(int32_t abilityId);
    // The first held ability of the catalogue id, or none.
    virtual HeroAbilityObject* findAbility(int32_t abilityType);
    virtual void setMiningState(int32_t flag);
    virtual int32_t getMiningState() const { return miningState; }
    virtual float getMiningTimerB() const { return miningTimerB; }
    virtual float getMiningTimerA() const { return miningTimerA; }
    virtual void updateMining();
    virtual void resetMiningState();
    virtual void setAiModeAndHold(int32_t mode, bool refresh);
    // True when the ability was used; false when refused or while the hero approaches.
    virtual bool useAbility(HeroAbilityObject* ability, BlockFace* face, TerrainCharacter* target);
    virtual void applyAbilityEffect(HeroAbilityObject* ability);
    virtual void endAbilityEffect(HeroAbilityObject* ability);

    const std::vector<std::unique_ptr<HeroAbilityObject, DestroyObjectNow>>& getAbilities() const { return abilities; }
    // The ability in the slot, or none.
    HeroAbilityObject* abilityAt(int32_t slot) const;
    // Whether the device shows this hero's messages: its player is the local one.
    bool isLocalHero() const;

    // ---- fields, in the system's order ----
    std::vector<std::unique_ptr<HeroAbilityObject, DestroyObjectNow>> abilities;
    float abilityPoints = START_ABILITY_POINTS;
    float abilityPointCap = ABILITY_POINT_CAP;
    float maxAbilityPointCap = ABILITY_POINT_CAP;
    float regenDelay = 0.0f;
    float baseMaxHp = 0.0f;
    int32_t miningState = MINING_NONE;
    float miningTimerA = 0.0f;
    float miningTimerB = 0.0f;
    // The hero kind (the hero type's id) and its voice prefix.
    int32_t kindId = -1;
    std::string voicePrefix;
    // Where the bouncing psychic beam starts next (presentation only).
    std::array<float, 3> beamStart { 0.0f, 0.0f, 0.0f };
    // Set while Cloak has faded the hero and its attached models out (presentation only).
    bool cloakHidden = false;

protected:
    // ---- the kinds (NPCHeroKinds.cpp) ----
    // Settings common to every hero, before its kind.
    void applyCommonSettings();
    // The weights, owner, readiness and hero mark of every hero weapon; then the base hit points.
    void finishKind();
    // The Radioactive's follower spawner and green ring, the Striker's resting teleporter, the
    // Psychic's aura.
    void addKindExtras();
    // Stats, aura, side offset, weapons and extras of the kind; false for the fallback.
    bool applyKind();
    void applyFallback();
    // The three abilities and the passive aura of the kind.
    void addKindAbilitiesAndAura();
    // ---- ability effects by id (HeroAbilities.cpp) ----
    // The start effect; false refuses the use (no points taken).
    bool startAbilityEffect(HeroAbilityObject& ability, BlockFace* face, TerrainCharacter* target);
    void undoAbilityEffect(HeroAbilityObject& ability);
    // The blockbot's salvo: one shot at a random enemy unit or block when the weapon is ready.
    void fireBarrage(HeroAbilityObject& ability);
    // ---- target modes (NPCHeroAbilityUse.cpp) ----
    bool strikeWithWeapon(HeroAbilityObject& ability, BlockFace* face, TerrainCharacter* target);
    bool lendWeapon(HeroAbilityObject& ability);
    void addAbilityArea(HeroAbilityObject& ability);
    bool summonUnits(HeroAbilityObject& ability, BlockFace* face);
    bool teleportTo(HeroAbilityObject& ability, BlockFace* face);
    // The terrain's force of the weapon around a point, the hero standing firm meanwhile.
    void strikeArea(GameWeapon& weapon, float px, float py, float pz);
    // The look of the ability for the phase.
    void showAbility(const HeroAbilityObject& ability, BlockFace* face, TerrainCharacter* unit, int32_t phase);
    // The text on this device when the hero is the local player's.
    void tellOwner(const std::string& text) const;
    // Whether this device files the hero's build records (the owner's peer only).
    bool queuesBuildsHere() const;
    // Queues the commander's offered build on the face with the block type; true when queued.
    bool queueBuildOnFace(BlockFace& face, int32_t blockTypeId);
    bool isEnemyOf(const TerrainCharacter* unit) const;
};

// The voice line of the hero kind: the kind's prefix, a number and ".wav"; empty for other
// kinds. A negative index takes the next line of a process-wide counter (cosmetic draws).
std::string getHeroVoiceSound(int32_t kind, int32_t index);
// The counter back to its start. For tests.
void resetHeroVoiceCounterForTests();
