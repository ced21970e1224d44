/*
 * Sets up unit equipment as a catalogue entry and answers slot questions: the name shown for a
 * slot, and whether two slots compete. The constructor files the entry under the equipment kind
 * and category, and getSlotName turns a code into its name.
 */
#include "game/data/CharacterEquipmentObject.h"

#include <array>

namespace {

const std::array<const char*, 8> kSlotNames
    = { "", "right hand", "right hand", "left hand", "body", "body", "legs", "head" };

bool isHand(int32_t slot)
{
    return slot == SLOT_RIGHT_HAND || slot == SLOT_LEFT_HAND;
}

} // namespace

CharacterEquipmentObject::CharacterEquipmentObject(int32_t equipmentId)
    : BuildableObject(equipmentId)
{
    className = "CharacterEquipmentObject";
    kind = BUILDABLE_EQUIPMENT;
    category = CATEGORY_EQUIPMENT;
}

std::string CharacterEquipmentObject::getSlotName(int32_t slotCode) const
{
    if (slotCode < 0) {
        if (!attachPoint.empty()) {
            return attachPoint;
        }
        slotCode = slot;
    }
    if (slotCode >= SLOT_TWO_HANDS && slotCode <= SLOT_HEAD) {
        return kSlotNames[static_cast<size_t>(slotCode)];
    }
    return attachPoint;
}

bool isEquipmentSlotCompatible(int32_t itemSlot, int32_t slot)
{
    if (itemSlot == SLOT_NONE || slot == SLOT_NONE) {
        return false;
    }
    if (itemSlot == slot) {
        return true;
    }
    // Either argument may be the two-handed one, so their order doesn't matter; right hand against
    // left hand stays incompatible.
    return (isHand(itemSlot) && slot == SLOT_TWO_HANDS) || (itemSlot == SLOT_TWO_HANDS && isHand(slot));
}
