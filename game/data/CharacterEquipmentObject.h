// CharacterEquipmentObject: one piece of unit equipment or one unit trait: what it is, where it
// is worn and what it changes on the unit and its weapons.
#pragma once

#include "game/data/BuildableObject.h"

#include <cstdint>
#include <string>

// Where an item is worn; two-handed items compete with both hands.
enum EquipmentSlot : int32_t {
    SLOT_NONE = 0,
    SLOT_TWO_HANDS = 1,
    SLOT_RIGHT_HAND = 2,
    SLOT_LEFT_HAND = 3,
    SLOT_BODY = 4,
    SLOT_BACK = 5,
    SLOT_LEGS = 6,
    SLOT_HEAD = 7,
};
inline constexpr uint32_t NO_MODEL_TINT = 0xFFFFFF;
inline constexpr float NO_CAMOUFLAGE_RANGE = 999999.0f;

class CharacterEquipmentObject : public BuildableObject {
public:
    explicit CharacterEquipmentObject(int32_t equipmentId);

    // The name of the slot code; a negative code: the attach point when set, else the name of
    // the item's own slot. Codes outside 1 to 7 give the attach point.
    virtual std::string getSlotName(int32_t slotCode) const;

    uint8_t timedEffect = 0;
    uint8_t exclusive = 1;
    uint8_t attackWeapon = 1;
    int32_t slot = SLOT_NONE;
    int32_t linkedEquipment = -1;
    int32_t modelColour = static_cast<int32_t>(NO_MODEL_TINT);
    float modelScale = 1.0f;
    float spawnChance = 1.0f;
    int32_t onePerSquad = 0;
    float effectTimeMin = 0.0f;
    float effectTimeMax = 0.0f;
    float selfDestructChance = 0.0f;
    float spawnTimeExtra = 0.0f;
    float auraRadius = 0.0f;
    int32_t spawnLocation = -1;
    int32_t squadSizeChange = 0;
    int32_t aiMode = -1;
    float meleeDamage = 0.0f;
    float rangedDamage = 0.0f;
    float meleeBlockDamageBonus = 0.0f;
    float meleeUnitDamageBonus = 0.0f;
    float rangedBlockDamageBonus = 0.0f;
    float rangedUnitDamageBonus = 0.0f;
    float weaponRange = 0.0f;
    float aoe = 0.0f;
    float meleeForce = 0.0f;
    float rangedForce = 0.0f;
    float meleeSplashRadius = 0.0f;
    float rangedSplashRadius = 0.0f;
    float stunChance = 0.0f;
    float slowChance = 0.0f;
    float meleeCoolDownFactor = 0.0f;
    float meleeCoolDownCut = 0.0f;
    float rangedCoolDownFactor = 0.0f;
    float rangedCoolDownCut = 0.0f;
    float armourPiercing = 0.0f;
    int32_t hpBonus = 0;
    int32_t regeneration = 0;
    float regenerationIntervalChange = 0.0f;
    float moveSpeed = 0.0f;
    float chargeSpeed = 0.0f;
    float armour = 0.0f;
    float rangedArmour = 0.0f;
    float meleeArmour = 0.0f;
    float accuracy = 0.0f;
    float dodge = 0.0f;
    float block = 0.0f;
    float ailmentResistance = 0.0f;
    float weight = 0.0f;
    uint8_t jumps = 0;
    float jumpDistance = 0.0f;
    float jumpAccuracy = 1.0f;
    uint8_t teleports = 0;
    float teleportDistance = 0.0f;
    uint8_t detectsCamouflage = 0;
    uint8_t hovers = 0;
    float camouflageRange = NO_CAMOUFLAGE_RANGE;
    float size = 0.0f;
    std::string attachPoint;
};

// Whether two slots compete for the same place: equal slots, or a two-handed item and one
// hand; never the slot of nothing.
bool isEquipmentSlotCompatible(int32_t itemSlot, int32_t slot);
