// UnitTypeIds: the hero and unit type ids that other catalogues refer to.
#pragma once

#include <cstdint>

// Hero types, three per race.
inline constexpr int32_t HERO_GENERAL = 0;
inline constexpr int32_t HERO_ENGINEER = 1;
inline constexpr int32_t HERO_SCOUT = 2;
inline constexpr int32_t HERO_DA_BOSS = 6;
inline constexpr int32_t HERO_DIGGER = 7;
inline constexpr int32_t HERO_GUNNER = 8;
inline constexpr int32_t HERO_OVERLORD = 12;
inline constexpr int32_t HERO_BRUTE = 13;
inline constexpr int32_t HERO_RADIOACTIVE = 14;
inline constexpr int32_t HERO_ALPHA = 18;
inline constexpr int32_t HERO_STRIKER = 19;
inline constexpr int32_t HERO_TANK = 20;
inline constexpr int32_t HERO_ANCIENT = 24;
inline constexpr int32_t HERO_DREADNAUGHT = 25;
inline constexpr int32_t HERO_PSYCHIC = 26;

// Unit types the hero abilities summon.
inline constexpr int32_t UNIT_HUMAN_BODYGUARD = 108;
inline constexpr int32_t UNIT_GOBLOCK_SKY_TEAM = 118;
inline constexpr int32_t UNIT_BRUTE_SPLIT = 128;
inline constexpr int32_t UNIT_ZOMBLOCK_HORDE = 130;

// Each race's base, customisable unit type.
inline constexpr int32_t UNIT_HUMAN_BASE = 100;
inline constexpr int32_t UNIT_GOBLOCK_BASE = 110;
inline constexpr int32_t UNIT_ZOMBLOCK_BASE = 122;
inline constexpr int32_t UNIT_BLOCKBOT_BASE = 131;
inline constexpr int32_t UNIT_BLOCKOID_BASE = 140;
