/*
 * Checks a new equipment object's defaults, the rule for which slots compete, and how a slot code
 * becomes a name. The compatibility rule is a free function on two slot codes, while naming goes
 * through an item because it can fall back on the item's own slot and attach point.
 */
#include "game/data/CharacterEquipmentObject.h"

#include "GameDataTestSupport.h"

#include <gtest/gtest.h>

namespace {

using CharacterEquipmentObjectTest = GameDataTest;

TEST_F(CharacterEquipmentObjectTest, ANewObjectHasItsDefaults)
{
    CharacterEquipmentObject item(20);
    EXPECT_EQ(item.getClassName(), "CharacterEquipmentObject");
    EXPECT_FLOAT_EQ(item.camouflageRange, 999999.0f);
    EXPECT_FLOAT_EQ(item.modelScale, 1.0f);
    EXPECT_FLOAT_EQ(item.spawnChance, 1.0f);
    EXPECT_FLOAT_EQ(item.jumpAccuracy, 1.0f);
    EXPECT_EQ(item.linkedEquipment, -1);
    EXPECT_EQ(item.spawnLocation, -1);
    EXPECT_EQ(item.aiMode, -1);
    EXPECT_EQ(item.slot, 0);
    EXPECT_EQ(item.exclusive, 1);
    EXPECT_EQ(item.attackWeapon, 1);
    EXPECT_EQ(item.modelColour, 0xFFFFFF);
    // The key is not the bare id: 20 becomes 30020.
    EXPECT_EQ(item.getUniqueKey(), 30020);
    EXPECT_EQ(item.category, 12);
}

struct PairCase {
    int32_t itemSlot;
    int32_t slot;
    bool compatible;
};

TEST_F(CharacterEquipmentObjectTest, SlotsCompeteWhenEqualOrHandsAgainstTwoHands)
{
    // Slot 1 competes with 2 and with 3 in either order, yet 2 and 3 do not compete with each
    // other. Slot 0 matches nothing, not even itself.
    const PairCase cases[] = {
        { 1, 2, true },
        { 3, 1, true },
        { 1, 3, true },
        { 2, 1, true },
        { 4, 4, true },
        { 2, 3, false },
        { 4, 5, false },
        { 0, 0, false },
        { 0, 1, false },
        { 2, 0, false },
        { 6, 7, false },
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(isEquipmentSlotCompatible(c.itemSlot, c.slot), c.compatible) << c.itemSlot << " " << c.slot;
    }
}

TEST_F(CharacterEquipmentObjectTest, SlotNamesAndTheAttachPoint)
{
    CharacterEquipmentObject item(40);
    item.slot = 5;
    EXPECT_EQ(item.getSlotName(-1), "body");
    item.attachPoint = "head";
    // Once an attach point is set it wins over the item's slot for code -1, but an explicit 5
    // still gives "body".
    EXPECT_EQ(item.getSlotName(-1), "head");
    EXPECT_EQ(item.getSlotName(5), "body");
    // Codes 1 to 6 have fixed names; 0 and 7 fall back on the attach point, "head" here.
    const char* names[] = { "head", "right hand", "right hand", "left hand", "body", "body", "legs", "head" };
    for (int32_t code = 0; code < 8; ++code) {
        EXPECT_EQ(item.getSlotName(code), names[code]) << code;
    }
    EXPECT_EQ(item.getSlotName(8), "head");
    item.attachPoint.clear();
    EXPECT_EQ(item.getSlotName(0), "");
    EXPECT_EQ(item.getSlotName(12), "");
}

} // namespace
