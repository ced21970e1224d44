/*
 * Checks how Stats combines a base value with a list of modifications and writes the result
 * straight into the float registered for the stat. Most tests build a Stated with its single
 * "damage" stat, change its modifications and read the member back. A modification carries a
 * source name, a percentage or flat amount, a group that sets its place in the order, and a
 * lifetime where 0 means no expiry. Linked ones follow a property of another Object instead of a
 * fixed amount.
 */
#include "game/data/Stats.h"

#include "GameDataTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Stated : public Stats<Object> {
public:
    Stated(float initial = 0.0f, float minimum = -999999.0f, float maximum = 999999.0f)
    {
        // Stats keeps the address of the member and writes the initial value through it. Member
        // initializers run before this body, so the 0.0f below does not overwrite that value.
        registerStat("damage", &damage, minimum, maximum, initial);
    }
    float damage = 0.0f;
};

class StatsTest : public GameDataTest { };

} // namespace

TEST_F(StatsTest, RegisteredStatsAreClamped)
{
    Stated stats(0.5f, 0.0f, 1.0f);
    EXPECT_EQ(stats.getIntProperty("Stats"), 1);
    stats.setStat("damage", 1.7f);
    EXPECT_EQ(stats.damage, 1.0f);
    stats.setStat("damage", -3.0f);
    EXPECT_EQ(stats.damage, 0.0f);
    // An unknown name is ignored and creates no stat; reading it gives 0.
    stats.setStat("unknown", 4.0f);
    EXPECT_EQ(stats.getStat("unknown"), 0.0f);
}

TEST_F(StatsTest, GroupsDecideWhetherPercentagesComeFirst)
{
    struct Case {
        int32_t group;
        float expected;
    };
    // In group -1 percentages go first: 100 * 0.5 + 20 = 70. In group 0 the flat amount does: (100
    // + 20) * 0.5 = 60.
    for (const Case& c : { Case { -1, 70.0f }, Case { 0, 60.0f } }) {
        Stated stats(100.0f);
        stats.addModification("a", "damage", true, c.group, 0.5f, 0.0f);
        stats.addModification("b", "damage", false, c.group, 20.0f, 0.0f);
        EXPECT_FLOAT_EQ(stats.damage, c.expected) << c.group;
    }
}

TEST_F(StatsTest, PercentagesOfOneGroupAddUpButEvaluationsMultiply)
{
    Stated stats(10.0f);
    stats.addModification("a", "damage", true, 0, 1.5f, 0.0f);
    stats.addModification("b", "damage", true, 0, 1.5f, 0.0f);
    // Two bonuses of 50% in one group make a factor of 2, not 2.25. The preview instead multiplies
    // them one after the other: 10 * 1.5 * 1.5 = 22.5.
    EXPECT_FLOAT_EQ(stats.damage, 20.0f);
    EXPECT_FLOAT_EQ(stats.previewStat("damage", true, 1.0f), 22.5f);
    EXPECT_FLOAT_EQ(stats.computeStatFromSource("damage", "a"), 15.0f);
    EXPECT_FLOAT_EQ(stats.computeStatWithoutSource("damage", "a"), 15.0f);
    EXPECT_FLOAT_EQ(stats.getUnmodifiedStat("damage"), 10.0f);
}

TEST_F(StatsTest, AClampedModificationRecordsWhatSurvivedAndComesBackOff)
{
    Stated stats(0.9f, 0.0f, 1.0f);
    const int32_t id = stats.addModification("a", "damage", false, -1, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(stats.damage, 1.0f);
    // Only 0.1 of the requested 0.5 fits under the maximum. Removal takes back that 0.1; taking
    // back 0.5 would leave 0.5 instead of 0.9.
    EXPECT_NEAR(stats.modifications.front()->applied, 0.1f, 1e-6f);
    stats.removeModification(id);
    EXPECT_FLOAT_EQ(stats.damage, 0.9f);
}

TEST_F(StatsTest, NeutralRequestsCreateNothing)
{
    Stated stats(1.0f);
    // A factor of 1, a flat 0 and a null provider change nothing, so each returns -1, which is not
    // a valid id.
    EXPECT_EQ(stats.addModification("a", "damage", true, -1, 1.0f, 0.0f), -1);
    EXPECT_EQ(stats.addModification("a", "damage", false, -1, 0.0f, 0.0f), -1);
    EXPECT_EQ(stats.addLinkedModification("a", "damage", nullptr, "x", false, -1, 1.0f), -1);
    EXPECT_FALSE(stats.hasModifications());
}

TEST_F(StatsTest, ATimedModificationRemovedEarlyLeavesTheStatAlone)
{
    Stated stats(10.0f);
    stats.addModification("buff", "damage", false, -1, 5.0f, 1.0f);
    EXPECT_TRUE(stats.removeModificationsFrom("buff"));
    EXPECT_FLOAT_EQ(stats.damage, 10.0f);
    // If the removed buff's timer still ran, it would take 5 off this new value.
    stats.setStat("damage", 12.0f);
    runSeconds(1.5f);
    EXPECT_FLOAT_EQ(stats.damage, 12.0f);

    stats.addModification("buff", "damage", false, -1, 5.0f, 1.0f);
    EXPECT_FLOAT_EQ(stats.damage, 17.0f);
    runSeconds(1.5f);
    EXPECT_FLOAT_EQ(stats.damage, 12.0f);
}

TEST_F(StatsTest, ALinkedModificationIsRecreatedWhenTheProviderChangesAndGoesWithIt)
{
    Stated stats(100.0f);
    auto* provider = new Object();
    float power = 10.0f;
    provider->bindFloatProperty("power", &power, 10.0f);
    const int32_t first = stats.addLinkedModification("aura", "damage", provider, "power", false, -1, 1.0f);
    EXPECT_FLOAT_EQ(stats.damage, 110.0f);
    provider->setFloatProperty("power", 12.0f);
    ASSERT_EQ(stats.modifications.size(), 1u);
    // The modification is replaced, not edited, so an id kept from before the change no longer
    // finds it.
    EXPECT_NE(stats.modifications.front()->id, first);
    EXPECT_FLOAT_EQ(stats.modifications.front()->amount, 12.0f);
    EXPECT_FLOAT_EQ(stats.damage, 112.0f);
    delete provider;
    EXPECT_FALSE(stats.hasModifications());
    EXPECT_FLOAT_EQ(stats.damage, 100.0f);
}

TEST_F(StatsTest, SuspensionShowsTheBaseAndResumeReappliesOnce)
{
    Stated stats(10.0f);
    stats.addModification("a", "damage", false, -1, 5.0f, 0.0f);
    stats.suspendModifications();
    EXPECT_FLOAT_EQ(stats.damage, 10.0f);
    // The 5 must come back once: 15, not 20.
    stats.resumeModifications();
    EXPECT_FLOAT_EQ(stats.damage, 15.0f);
}

TEST_F(StatsTest, PlaceholdersAreFilledByTheCharacterAfterThem)
{
    // A percent sign right after the placeholder scales the value by 100, so 0.25 shows as 25.
    // Otherwise the value is printed as it is, without trailing zeros.
    struct Case {
        float value;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { 0.25f, "[damage]% chance", "25% chance" },
        { 2.5f, "lasts [damage]s", "lasts 2.5s" },
        { 3.0f, "[damage]x", "3x" },
        { 2.5f, "[damage] hp/s", "2.5 hp/s" },
        { 3.0f, "[damage] and [damage]", "3 and 3" },
        { 3.0f, "", "" },
    };
    for (const Case& c : cases) {
        Stated stats(c.value);
        EXPECT_EQ(stats.fillStatPlaceholders(c.text, "[", "]"), c.expected) << c.text;
    }
}

TEST_F(StatsTest, AnEmptyPlaceholderIsSkippedInsteadOfLoopingForever)
{
    class Unnamed : public Stats<Object> {
    public:
        // An empty name between empty brackets gives an empty search text, which matches at every
        // position, so a plain replace loop would never end.
        Unnamed() { registerStat("", &value, 0.0f, 10.0f, 1.0f); }
        float value = 0.0f;
    } stats;
    EXPECT_EQ(stats.fillStatPlaceholders("text", "", ""), "text");
}

TEST_F(StatsTest, ApplicationOrderPutsDefaultPercentagesFirstThenGroupsAscending)
{
    Stated stats(10.0f);
    stats.addModification("flatDefault", "damage", false, -1, 1.0f, 0.0f);
    stats.addModification("percentDefault", "damage", true, -1, 2.0f, 0.0f);
    stats.addModification("late", "damage", false, 3, 1.0f, 0.0f);
    stats.addModification("early", "damage", true, -5, 2.0f, 0.0f);
    std::vector<std::string> sources;
    for (StatModification* modification : stats.getModificationsOf("damage")) {
        sources.push_back(modification->source);
    }
    EXPECT_EQ(sources, (std::vector<std::string> { "early", "percentDefault", "flatDefault", "late" }));
    // Step by step: 10 * 2 = 20 (group -5), * 2 = 40, + 1 = 41 (both group -1), + 1 = 42 (group
    // 3).
    EXPECT_FLOAT_EQ(stats.damage, 10.0f * 2.0f * 2.0f + 1.0f + 1.0f);
}

TEST_F(StatsTest, LoadStatsCopiesOnlyRegisteredFloatsClamped)
{
    Stated stats(0.0f, 0.0f, 5.0f);
    Object source;
    source.addFloatProperty("damage", 9.0f);
    source.addFloatProperty("other", 3.0f);
    stats.loadStats(&source);
    EXPECT_FLOAT_EQ(stats.damage, 5.0f);
    EXPECT_FALSE(stats.hasProperty("other"));
}
