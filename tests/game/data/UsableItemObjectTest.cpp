/*
 * Checks the six usable items by what they do to a fake commander. An item made by the fixture
 * carries a player number; using it looks up the commander for that number through the installed
 * lookup, applies the effect and writes lines to the lock-step log. The fake keeps what it was
 * asked to do in plain fields, and the fixture records the looked-up players and the log lines.
 * Tests switch the fake's state to make an effect possible or impossible.
 */
#include "game/data/UsableItemObject.h"

#include "GameDataTestSupport.h"
#include "game/data/Destructable.h"
#include "game/data/GameCurrency.h"
#include "game/data/LockstepLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Hero : public Destructable<EventDispatcher> { };

// A commander with a hero the test may take away, recording what the items asked of it.
class TestCommander : public ItemCommander {
public:
    int32_t playerNumber() const override { return number; }
    // A dead hero is reported as null, while theHero itself stays, so a test can flip the flag
    // without losing the hit points it set.
    IDestructable* hero() override { return heroAlive ? &theHero : nullptr; }
    float abilityPoints() const override { return points; }
    float maxAbilityPoints() const override { return 10.0f; }
    void setAbilityPoints(float value) override { points = value; }
    int32_t heroTypeCount() const override { return heroTypes; }
    bool isActive() const override { return active; }
    bool isSpawningEnabled() const override { return spawning; }
    void setFirstHeroTypeRespawnTimer(float timer) override { respawnTimer = timer; }
    // Adds up instead of overwriting like the two timer setters, so a second application would
    // show as 90 and not 45.
    void addHeroInvulnerableTime(float seconds) override { invulnerableSeconds += seconds; }
    void setAvailableUnitTypeSpawnTimers(float timer) override { unitSpawnTimer = timer; }
    void showItemOnHero(const BuildableObject& item) override { shown.push_back("on hero " + item.name); }
    void showItemIconEffect(const BuildableObject& item) override { shown.push_back("icon " + item.name); }

    int32_t number = 2;
    Hero theHero;
    bool heroAlive = true;
    // Starts below the maximum of 10, so that the first recharge has something to fill.
    float points = 3.0f;
    int32_t heroTypes = 3;
    bool active = true;
    bool spawning = true;
    float respawnTimer = 0.0f;
    float invulnerableSeconds = 0.0f;
    float unitSpawnTimer = 0.0f;
    std::vector<std::string> shown;
};

class UsableItemObjectTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        commander = std::make_unique<TestCommander>();
        commander->theHero.maxHp = 1000.0f;
        commander->theHero.hp = 1000.0f;
        // Players -1 and 2 share the one commander and any other number gets null. The lambda
        // reads the commander at call time and notes each number, so a test can also check how
        // often and for whom it was asked.
        setItemCommanderLookup([this](int32_t player) -> ItemCommander* {
            asked.push_back(player);
            return player == -1 || player == 2 ? commander.get() : nullptr;
        });
        setLockstepLogWriter([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override
    {
        // The items go first, while the lookup, the log writer and the commander still exist. The
        // lookup and the writer capture this fixture, so both are cleared before it ends, and the
        // commander is released only once the lookup can no longer hand it out.
        items.clear();
        releaseUsableItemCatalogue();
        setItemCommanderLookup({});
        setLockstepLogWriter({});
        commander.reset();
        resetCurrenciesForTests();
        GameDataTest::TearDown();
    }
    // A new item has 0 uses, so the uses are added here. The returned reference stays valid when
    // later calls grow the vector, because the vector holds pointers and the items themselves do
    // not move.
    UsableItemObject& make(int32_t type, int32_t player, int32_t uses = 1)
    {
        items.emplace_back(createUsableItemObject(type, player));
        items.back()->addUses(uses, true);
        return *items.back();
    }

    // Items are ended through destroy rather than a plain delete, so the owning pointer needs its
    // own deleter.
    struct DestroyNow {
        void operator()(UsableItemObject* item) const { item->destroy(false); }
    };
    std::vector<std::unique_ptr<UsableItemObject, DestroyNow>> items;
    std::unique_ptr<TestCommander> commander;
    std::vector<int32_t> asked;
    std::vector<std::string> log;
};

struct ItemCase {
    int32_t type;
    const char* name;
    const char* description;
    const char* icon;
    int32_t cost;
};

TEST_F(UsableItemObjectTest, TheSixItemsHoldTheirListedValues)
{
    const ItemCase cases[] = {
        { 0, "Heal", "Instantly heals your hero 500 hp.", "ui_icon_health", 50 },
        { 1, "Ability Points", "Instantly recharges your hero's ability points.", "ui_icon_power", 150 },
        { 2, "Revive", "Instantly respawns your hero when he is dead.", "ui_icon_resurrect", 250 },
        { 3, "Invulnerable", "Your hero becomes invulnerable for a period of time.", "ui_icon_shield_aura", 400 },
        { 4, "Reinforce", "All your active units spawn from your barracks immediately.", "ui_icon_spawn_human", 300 },
        { 5, "Minerals", "Get an instant shipment of 100 minerals.", "ui_icon_mining", 200 },
    };
    buildUsableItemCatalogue();
    for (const ItemCase& c : cases) {
        UsableItemObject* item = getUsableItem(c.type);
        // Stops the test here, since the lines below read through the pointer.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getClassName(), "UsableItemObject");
        EXPECT_EQ(item->name, c.name);
        EXPECT_EQ(item->description, c.description);
        EXPECT_EQ(item->icon, c.icon);
        EXPECT_EQ(item->buildCost->get("rare_minerals"), c.cost);
        // The key is the type added to 40000, so Invulnerable with type 3 has 40003.
        EXPECT_EQ(item->getUniqueKey(), 40000 + c.type);
        EXPECT_EQ(item->player, -1);
        EXPECT_EQ(item->getUses(), 0);
        EXPECT_FLOAT_EQ(item->maxUses, 5.0f);
        // Invulnerable is the one item with a duration.
        EXPECT_FLOAT_EQ(item->duration, c.type == 3 ? 45.0f : 0.0f);
    }
    // Valid types run from 0 to 5; one step outside on either side gives null from both the
    // catalogue and the factory.
    EXPECT_EQ(getUsableItem(6), nullptr);
    EXPECT_EQ(getUsableItem(-1), nullptr);
    EXPECT_EQ(createUsableItemObject(6, -1), nullptr);
    EXPECT_EQ(createUsableItemObject(-1, -1), nullptr);
}

TEST_F(UsableItemObjectTest, HealingAHeroAtFullHealthFailsAndKeepsTheUse)
{
    UsableItemObject& heal = make(ITEM_HEAL, -1);
    // The hero has 1000 of 1000 hit points, so the heal is refused and the use is not spent.
    EXPECT_FALSE(heal.use());
    EXPECT_EQ(heal.getUses(), 1);
    commander->theHero.hp = 100.0f;
    EXPECT_TRUE(heal.use());
    // 100 plus the 500 of the item, well below the maximum of 1000.
    EXPECT_FLOAT_EQ(commander->theHero.hp, 600.0f);
    EXPECT_EQ(heal.getUses(), 0);
    // One pair of effects for two attempts: the refused heal showed nothing.
    EXPECT_EQ(commander->shown, (std::vector<std::string> { "on hero Heal", "icon Heal" }));
}

TEST_F(UsableItemObjectTest, ReviveNeedsADeadHeroAnActiveSpawningCommander)
{
    UsableItemObject& revive = make(ITEM_REVIVE, 2, 2);
    // Refused because the hero is alive; the next attempt is refused because spawning is off,
    // although the hero is then dead. Only the third meets both conditions.
    EXPECT_FALSE(revive.use());
    commander->heroAlive = false;
    commander->spawning = false;
    EXPECT_FALSE(revive.use());
    commander->spawning = true;
    EXPECT_TRUE(revive.use());
    EXPECT_FLOAT_EQ(commander->respawnTimer, 10000.0f);
    EXPECT_TRUE(commander->shown.empty());
}

TEST_F(UsableItemObjectTest, MineralsNeedNoHeroAndGiveExactlyOneHundred)
{
    commander->heroAlive = false;
    // Item and commander both carry -1 here, so the minerals land in the wallet that is read
    // below.
    commander->number = -1;
    UsableItemObject& minerals = make(ITEM_MINERALS, -1);
    EXPECT_TRUE(minerals.use());
    EXPECT_EQ(getPlayerCurrency("minerals", -1), 100);
    // One use asks for the commander exactly once.
    EXPECT_EQ(asked, std::vector<int32_t> { -1 });
}

TEST_F(UsableItemObjectTest, AnItemWithoutUsesReportsSuccessAndChangesNothing)
{
    commander->theHero.hp = 100.0f;
    UsableItemObject& heal = make(ITEM_HEAL, 2, 0);
    // True does not mean that an effect took place: with no uses left the call still succeeds, the
    // hero stays at 100 hit points and the log says used = 0 before its closing line.
    EXPECT_TRUE(heal.use());
    EXPECT_FLOAT_EQ(commander->theHero.hp, 100.0f);
    EXPECT_EQ(log,
        (std::vector<std::string> { ">> player commander 2 (1) trying to use item...",
            ">> item 0 used = 0 (for player 2)", ">> item 0 used (for player 2)" }));
}

TEST_F(UsableItemObjectTest, WithoutACommanderNothingIsUsed)
{
    UsableItemObject& minerals = make(ITEM_MINERALS, 7);
    EXPECT_FALSE(minerals.use());
    // The 0 in brackets marks that no commander was found, where the previous test has 1. The log
    // ends after this first line, and the use is kept.
    EXPECT_EQ(log, std::vector<std::string> { ">> player commander 7 (0) trying to use item..." });
    EXPECT_EQ(minerals.getUses(), 1);
}

TEST_F(UsableItemObjectTest, TheOtherEffectsReachTheCommander)
{
    UsableItemObject& points = make(ITEM_ABILITY_POINTS, 2);
    EXPECT_TRUE(points.use());
    EXPECT_FLOAT_EQ(commander->points, 10.0f);
    // The points are already at 10, so a recharge is refused. A fresh item with a use of its own
    // is needed, as one without uses would return true.
    EXPECT_FALSE(make(ITEM_ABILITY_POINTS, 2).use());
    EXPECT_TRUE(make(ITEM_INVULNERABLE, 2).use());
    EXPECT_FLOAT_EQ(commander->invulnerableSeconds, 45.0f);
    commander->active = false;
    // An inactive commander refuses the reinforcement; the same kind of item works once he is
    // active again.
    EXPECT_FALSE(make(ITEM_REINFORCE, 2).use());
    commander->active = true;
    EXPECT_TRUE(make(ITEM_REINFORCE, 2).use());
    EXPECT_FLOAT_EQ(commander->unitSpawnTimer, 10000.0f);
    commander->heroAlive = false;
    EXPECT_FALSE(make(ITEM_INVULNERABLE, 2).use());
}

} // namespace
