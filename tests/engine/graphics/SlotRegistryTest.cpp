/*
 * Exercises SlotRegistry, which stores object addresses in numbered slots: add takes the lowest
 * free slot and returns its number, and remove empties a slot when it is given the object held
 * there. The tests follow that cycle through reuse, growth of the table, the handling of slot 0
 * and a full registry. Each test has its own registry, so no state passes between them.
 */
#include "engine/graphics/SlotRegistry.h"

#include <gtest/gtest.h>

#include <vector>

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
    // Fills slots 0 to 1022. The next add takes 1023, the last slot of the table, and that makes
    // the table double, before a further add needs the room.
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

TEST(SlotRegistry, RefusesARegistrationPastTheLastSlotAndKeepsEveryOtherSlot)
{
    // A small test type: the registry only stores its address.
    struct Probe {
        int value = 0;
    };
    SlotRegistry<Probe> registry;
    // Sized once up front, so the addresses given to the registry stay valid.
    std::vector<Probe> objects(SlotRegistry<Probe>::maxSlots);
    for (std::size_t i = 0; i < objects.size(); ++i)
        ASSERT_EQ(registry.add(&objects[i]), static_cast<std::uint16_t>(i));
    EXPECT_EQ(registry.size(), SlotRegistry<Probe>::maxSlots) << "nothing past the table was made";

    Probe extra;
    // Both streams are captured, so the test does not depend on which one the log writes to.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::optional<std::uint16_t> refused = registry.add(&extra);
    const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_FALSE(refused.has_value());
    EXPECT_NE(logged.find("SlotRegistry::add - "), std::string::npos) << logged;
    EXPECT_EQ(registry.size(), SlotRegistry<Probe>::maxSlots);
    EXPECT_EQ(registry.at(0), &objects[0]) << "slot 0 keeps its object";
    // noSlot is also the number of the last real slot, so a refused object that keeps this number
    // shares it with that slot's owner.
    EXPECT_EQ(registry.at(SlotRegistry<Probe>::noSlot), &objects.back());

    // Removing the refused object under the number it keeps touches nobody's slot.
    registry.remove(SlotRegistry<Probe>::noSlot, &extra);
    EXPECT_EQ(registry.at(SlotRegistry<Probe>::noSlot), &objects.back());
    // A sample of the slots, one in every 4099, is enough to notice a disturbed table.
    for (std::size_t i = 0; i < objects.size(); i += 4099)
        EXPECT_EQ(registry.at(i), &objects[i]);
}

} // namespace
