/*
 * Tests how an Equippable and its owner work together through IEquipStats. Equipping makes the
 * owner attach the item and apply its bonuses as stat modifications, and unequipping takes them
 * off again. Wearer is a small owner with one stat, and it holds items weakly, so an item may die
 * first. Recorder collects event types to show which changes were announced.
 */
#include "game/data/Equippable.h"

#include "GameDataTestSupport.h"
#include "game/data/Stats.h"

#include <gtest/gtest.h>

namespace {

using Item = Equippable<EventDispatcher>;

// An owner that applies bonuses as stat modifications and holds its equippables weakly.
class Wearer : public Stats<Object>, public IEquipStats {
public:
    // The stat starts at 10 within 0 to 1000 and writes through the pointer to armor. The member's
    // own initialiser, 0, runs before this body and so cannot overwrite that value.
    Wearer() { registerStat("armor", &armor, 0.0f, 1000.0f, 10.0f); }
    void attachEquippable(IEquippable* equippable) override
    {
        // IEquippable is only an interface, so a cross cast finds the ReferenceObject part that a
        // weak reference needs.
        attached.emplace_back(dynamic_cast<ReferenceObject*>(equippable));
    }
    void detachEquippable(IEquippable* equippable) override
    {
        std::erase_if(
            attached, [&](const WeakReference& r) { return r.get() == dynamic_cast<ReferenceObject*>(equippable); });
    }
    void applyEquipBonuses(IEquippable* equippable) override
    {
        // Taken by reference so that the modification id is stored in the item's own bonus. With a
        // copy the id would be lost and removeEquipBonus could not find the modification.
        for (EquipBonus& bonus : equippable->bonuses) {
            bonus.modificationId
                = addModification(equippable->name, bonus.stat, bonus.isPercent != 0, -1, bonus.amount, 0.0f);
        }
    }
    void removeEquipBonus(EquipBonus& bonus) override { removeModification(bonus.modificationId); }
    // Removes by item name, so two items with the same name on one wearer would lose their bonuses
    // together.
    void removeEquipBonuses(IEquippable* equippable) override { removeModificationsFrom(equippable->name); }
    int liveAttached() const
    {
        return static_cast<int>(
            std::count_if(attached.begin(), attached.end(), [](const WeakReference& r) { return !r.isNull(); }));
    }

    float armor = 0.0f;
    std::vector<WeakReference> attached;
};

class Recorder : public ReferenceObject {
public:
    void hear(Event* event) { types.push_back(event->type); }
    std::vector<int32_t> types;
};

class EquippableTest : public GameDataTest { };

} // namespace

TEST_F(EquippableTest, EquippingAppliesBonusesAndUnequippingTakesThemOff)
{
    Wearer wearer;
    Item item;
    Recorder recorder;
    item.addAnyEventListener(Functor(&recorder, &Recorder::hear));
    // rfind with position 0 can match only at the start, which makes this a prefix test that
    // ignores the rest of the generated name.
    EXPECT_EQ(item.name.rfind("Equippable", 0), 0u);
    item.addEquipBonus("armor", false, 5.0f);
    item.equipTo(&wearer);
    EXPECT_TRUE(item.isEquippedOn(&wearer));
    EXPECT_EQ(item.getIntProperty("equipped"), 1);
    EXPECT_FLOAT_EQ(wearer.armor, 15.0f);
    item.equipTo(&wearer);
    EXPECT_EQ(recorder.types, std::vector<int32_t> { EQUIPPABLE_EQUIPPED }) << "the same owner changes nothing";
    item.unequip();
    EXPECT_FLOAT_EQ(wearer.armor, 10.0f);
    EXPECT_EQ(item.getOwner(), nullptr);
    EXPECT_EQ(recorder.types, (std::vector<int32_t> { EQUIPPABLE_EQUIPPED, EQUIPPABLE_UNEQUIPPED }));
}

TEST_F(EquippableTest, OneRemovalTakesEveryMatchingBonus)
{
    Wearer wearer;
    Item item;
    item.addEquipBonus("armor", false, 2.0f);
    item.addEquipBonus("armor", false, 2.0f);
    const int32_t kept = item.addEquipBonus("armor", true, 1.5f);
    item.equipTo(&wearer);
    // The percentage works on the base: 10 * 1.5 + 2 + 2 = 19. Adding first would give 21.
    EXPECT_FLOAT_EQ(wearer.armor, 19.0f) << "the percentage applies first";
    item.removeEquipBonus("armor", false, 2.0f);
    ASSERT_EQ(item.bonuses.size(), 1u);
    EXPECT_EQ(item.bonuses[0].id, kept);
    // Both flat bonuses are gone and the percentage remains: 10 * 1.5 = 15.
    EXPECT_FLOAT_EQ(wearer.armor, 15.0f);
    item.removeEquipBonusById(12345);
    EXPECT_EQ(item.bonuses.size(), 1u);
    item.clearEquipBonuses();
    EXPECT_FLOAT_EQ(wearer.armor, 10.0f);
}

TEST_F(EquippableTest, DestroyingAnEquippableDoesNotTellItsOwner)
{
    Wearer wearer;
    // On the heap, so that the item can be deleted while its wearer is still alive.
    auto* item = new Item();
    item->equipTo(&wearer);
    EXPECT_EQ(wearer.liveAttached(), 1);
    delete item;
    EXPECT_EQ(wearer.attached.size(), 1u) << "the owner was not told";
    EXPECT_EQ(wearer.liveAttached(), 0) << "but its weak hold reads the item as gone";
}
