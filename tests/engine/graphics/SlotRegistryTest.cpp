#include "engine/graphics/SlotRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(SlotRegistry, ReusesTheLowestFreedSlot)
{
    SlotRegistry<int> registry;
    int objects[5] = {};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(registry.add(&objects[i]), i);
    registry.remove(1, &objects[1]);
    EXPECT_EQ(registry.add(&objects[4]), 1);
    EXPECT_EQ(registry.nextFree(), 4);
}

TEST(SlotRegistry, DoublesWhenTheLastSlotIsTaken)
{
    SlotRegistry<int> registry;
    int object = 0;
    for (int i = 0; i < 1023; ++i)
        registry.add(&object);
    EXPECT_EQ(registry.size(), 1024u);
    EXPECT_EQ(registry.add(&object), 1023);
    EXPECT_EQ(registry.size(), 2048u);
    EXPECT_EQ(registry.add(&object), 1024);
}

TEST(SlotRegistry, EmptiesSlotZeroOnlyForItsOwnObjectAndHandsItOutAgain)
{
    SlotRegistry<int> registry(true);
    int a = 0;
    int b = 0;
    int c = 0;
    registry.add(&a);
    registry.add(&b);
    registry.remove(1, &a);
    EXPECT_EQ(registry.at(1), &b) << "a slot is only emptied by the object it holds";
    registry.remove(0, &b);
    EXPECT_EQ(registry.at(0), &a);
    // The driver's object dies with the graphics: no stale pointer stays in slot 0, and the
    // next driver's object takes it.
    registry.remove(0, &a);
    EXPECT_EQ(registry.at(0), nullptr);
    EXPECT_EQ(registry.add(&c), 0u);
}

} // namespace
