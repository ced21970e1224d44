// WeaponTemplate: the values a catalogue sets on a new template weapon, and the maker that
// applies them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

class GameWeapon;

// One template weapon; an absent value keeps the weapon's initial value.
struct WeaponTemplate {
    int32_t id = 0;
    std::optional<float> range {};
    std::optional<float> minRange {};
    std::optional<float> minDamage {};
    std::optional<float> maxDamage {};
    std::optional<float> aoe {};
    std::optional<float> force {};
    std::optional<float> armorPiercing {};
    std::optional<float> coolDownDuration {};
    std::optional<int32_t> projectileType {};
    std::optional<float> spread {};
    std::optional<float> slowChance {};
    std::optional<float> slowDuration {};
    std::optional<float> poisonChance {};
    std::optional<float> stunChance {};
    std::optional<float> stunDuration {};
    std::optional<float> poisonDuration {};
    std::optional<int32_t> groupSize {};
    std::optional<float> reloadDuration {};
    // The flame thrower's parameters after minRange.
    std::optional<float> rangeLimit {};
    bool impactFlag = false;
    std::optional<float> firstCatalogueFloat {};
    // The melee selector (the second flag) and the ninth flag.
    std::optional<uint8_t> meleeSelector {};
    std::optional<uint8_t> ninthFlag {};
    // The float parameter after damageMultiplier.
    std::optional<float> statParameter {};
    const char* loopSound = "";
    std::array<const char*, 3> startSounds {};
};

// An absent value in a catalogue's weapon rows.
inline constexpr std::nullopt_t KEEP = std::nullopt;

// A new weapon with the given values set; the caller owns it.
GameWeapon* makeTemplateWeapon(const WeaponTemplate& values);
// Names the weapon after its catalogue entry (the entry's id as identifier, its kind as entry
// kind) and makes it ready to fire.
void readyTemplateWeapon(GameWeapon& weapon, int32_t entryId, int32_t entryKind);
