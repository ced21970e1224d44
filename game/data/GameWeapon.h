// GameWeapon: the weapon of turrets, blocks, units, heroes and equipment: shots in groups with
// cool-down and reload, attacks timed in three phases with their sounds, and damage rolled
// with the synchronised generator.
#pragma once

#include "engine/core/Sound.h"
#include "engine/core/Vector3.h"
#include "game/data/Equippable.h"
#include "game/data/GameBehavior.h"
#include "game/data/Upgradable.h"
#include "game/data/Usable.h"
#include "game/data/WeaponStats.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Places in GameWeapon::flags and GameWeapon::ints that other parts read.
// Set: a block destroyed by the weapon gives full experience (else half).
inline constexpr std::size_t WEAPON_FULL_EXPERIENCE_FLAG = 2;
// Set: the weapon's area hits harm blocks (a missing weapon always harms them).
inline constexpr std::size_t WEAPON_HITS_BLOCKS_FLAG = 4;
// The player whose commander the weapon fights for, and the id of the unit that fires it.
inline constexpr std::size_t WEAPON_OWNER_PLAYER_INT = 0;
inline constexpr std::size_t WEAPON_ATTACKER_ID_INT = 3;

// Events a weapon sends, with itself as data.
inline constexpr int32_t WEAPON_ATTACK_STARTED = 9127;
inline constexpr int32_t WEAPON_ATTACK_IMPACT = 9128;
inline constexpr int32_t WEAPON_ATTACK_FINISHED = 9129;

using WeaponChain = Equippable<Upgradable<Usable<WeaponStats<GameBehavior<EventDispatcher>>>>>;

// Where a weapon's owner stands; without an answer the weapon's sounds play unpositioned.
// The display tree installs the real one; the default knows no position.
using WeaponOwnerPosition = std::function<std::optional<Vector3>(Object* owner)>;
void setWeaponOwnerPosition(WeaponOwnerPosition position);

// Catalogues make weapons as templates; whoever fires one makes its own from the template.
// A weapon is pausable (the global pause reaches it). Damage draws come only from generator
// B; which sound of a list plays is drawn from generator A.
class GameWeapon : public WeaponChain {
public:
    explicit GameWeapon(GameWeapon* templateWeapon = nullptr);
    ~GameWeapon() override;

    // --- behaviour and use ------------------------------------------------------------------
    void pause() override;
    void resume() override;
    // One shot (cool-down or reload as the usable state rules), then an attack.
    bool use() override;
    virtual void onUse() { }
    virtual void copyStatsFrom(GameWeapon* other);
    virtual void initFromTemplate(GameWeapon* templateWeapon);
    virtual void attack();
    virtual void onAttackStarted();
    virtual void onAttackImpact();
    virtual void onAttackMidpoint() { }
    virtual void onAttackFinished();
    virtual void cancelAttack();
    virtual void stopAttackSound();
    // Loaded and ready to fire at once.
    virtual void makeReady();
    // The two damage bonus stats follow the provider's stat times (amount -/+ spread).
    virtual void applyDamageBonus(
        const std::string& source, Object* provider, const std::string& providerStat, float amount, float spreadAmount);
    virtual void setOwner(Object* object) { owner = object; }
    virtual void clearOwner() { owner = nullptr; }
    // In [minDamage, maxDamage) times the critical multiplier on a critical hit, times the
    // damage multiplier (0 when negative). One draw, two with a critical chance, three on a
    // critical hit.
    virtual float rollDamage();
    virtual float getDistanceFactor(float distance);
    virtual bool hasSpecialBehaviour() { return false; }
    virtual void retainResources();
    virtual void releaseResources();
    virtual void prepareAttackStart() { }
    virtual void prepareAttackImpact() { }
    virtual void prepareAttackFinish() { }

    // --- ammunition -------------------------------------------------------------------------
    int32_t getGroupSize() const { return static_cast<int32_t>(groupSize); }
    int32_t getGroupUsesCount() const { return static_cast<int32_t>(groupUses); }
    int32_t getUsesCount() const { return static_cast<int32_t>(uses); }
    int32_t getReserveUses() const { return static_cast<int32_t>(uses - groupUses); }
    void setGroupSize(int32_t n) { groupSize = static_cast<float>(n); }
    void setAmmo(int32_t n) { setUses(n, true); }
    void addAmmo(int32_t n) { addUses(n, true); }
    void consumeAmmo(int32_t n) { consumeUses(n, true); }

    // The weapon's kind flag (the second flag) selects the target's melee values.
    bool isMelee() const { return flags[1] != 0; }
    Object* getOwnerObject() const { return owner; }
    const Sound& attackSoundInstance() const { return attackSound; }

    Sound attackSound;
    std::array<std::string, 3> texts;
    std::array<float, 4> parameters { 1.0f, 0.0f, 0.0f, 1.0f };
    float spread = 0.0f;
    float templateScale = 1.0f;
    float minDamageBonus = 0.0f;
    float maxDamageBonus = 0.0f;
    std::array<uint8_t, 9> flags { 0, 0, 0, 0, 1, 1, 0, 0, 0 };
    std::array<float, 3> colour { 255.0f, 255.0f, 255.0f };
    float armorPiercing = 0.0f;
    float damageMultiplier = 1.0f;
    // Damage to blocks is multiplied by 1 + blockDamageBonus, damage to units by 1 +
    // unitDamageBonus; a ranged weapon with meleeUsable 1 still fires while its unit is in melee.
    float blockDamageBonus = 0.0f;
    float unitDamageBonus = 0.0f;
    float meleeUsable = 0.0f;
    // Copied with the stats.
    float statParameter = 0.0f;
    // impactDelay as it was when the current attack started.
    float pendingAttackDelay = 0.0f;
    float templateFactor = 1.0f;
    // The kind of catalogue entry the weapon belongs to and the projectile type it fires.
    int32_t entryKind = -1;
    int32_t projectileType = -1;
    // The commander the weapon fights for, two parameters, the character that fires it.
    std::array<int32_t, 4> ints { -1, 0, -1, -1 };
    int32_t intParameter = 0;
    std::array<float, 4> catalogueFloats { 0.0f, 0.0f, 0.0f, 0.0f };
    int32_t catalogueInt = 0;
    std::string modelName;
    std::array<std::string, 2> statTexts;
    std::string loopSound;
    std::string stopSound;
    std::vector<std::string> startSounds;
    std::vector<std::string> impactSounds;
    // ---- Character weapons ----
    // Set: a character's shot needs a clear line through the block grid; the vertical angle
    // limit in degrees (hero weapons 35).
    uint8_t checksLineOfSight = 0;
    float verticalAngleLimit = 0.0f;
    // ---- Hero weapons ----
    // In the automatic hero weapon mode the ranged weapon is taken only when its weight is at
    // least the melee weapon's. Copied with the stats.
    float autoChoiceWeight = 0.0f;
    // 1 on the weapons of heroes: in a multiplayer game heroes take half damage from weapons
    // without it. Copied with the stats.
    float heroMark = 0.0f;

private:
    void playAtOwner(const std::string& name);
    void playOneOf(const std::vector<std::string>& names);
    void resetStats();

    Object* owner = nullptr;
};
