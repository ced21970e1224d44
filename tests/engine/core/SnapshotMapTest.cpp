/*
 * Checks a copy-on-write holder: beginWalk hands out a view of the current table, and forWrite
 * copies the table first if a walk still shares it. Readers thus keep the state they started with
 * while writers move on, and a copy is paid for only when a walk and a write meet. The single
 * cases look at pointers and isShared to see when copies happen; the parameterized one replays
 * nested walks from a list of steps.
 */
#include "engine/core/SnapshotMap.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Table = std::map<std::string, int>;

// Joins the keys in map order, so a table with b and a reads "ab" whatever the order of insertion.
// One-letter keys keep the result unambiguous.
std::string keys(const Table& table)
{
    std::string text;
    for (const auto& [key, value] : table) {
        text += key;
    }
    return text;
}

TEST(SnapshotMap, WalkSeesTheTableAsItWasWhenItBegan)
{
    SnapshotMap<Table> map;
    map.forWrite()["a"] = 1;
    auto walk = map.beginWalk();
    map.forWrite()["b"] = 2;
    map.forWrite().erase("a");
    EXPECT_EQ(keys(*walk), "a");
    EXPECT_EQ(keys(*map.peek()), "b");
}

TEST(SnapshotMap, OnlyTheFirstWriteOfAWalkCopies)
{
    SnapshotMap<Table> map;
    map.forWrite()["a"] = 1;
    auto walk = map.beginWalk();
    EXPECT_TRUE(map.isShared());
    Table* first = &map.forWrite();
    // The write gave the map a table of its own and left the old one to the walk, so a second
    // write finds nothing shared and changes the same table in place.
    EXPECT_FALSE(map.isShared());
    Table* second = &map.forWrite();
    EXPECT_EQ(first, second);
}

TEST(SnapshotMap, WalksWithoutChangesCopyNothing)
{
    SnapshotMap<Table> map;
    map.forWrite()["a"] = 1;
    const Table* before = map.peek();
    {
        auto outer = map.beginWalk();
        auto inner = map.beginWalk();
        // Comparing addresses rather than contents shows that nested walks read the very table the
        // map holds.
        EXPECT_EQ(&*inner, before);
    }
    EXPECT_EQ(map.peek(), before);
    EXPECT_FALSE(map.isShared());
}

// Scenario table for nested walks: each step is applied at a depth; writes add a key.
struct NestedScenario {
    const char* name;
    std::vector<std::string> steps; // "begin", "end", "+key", "-key"
    std::vector<std::string> seenByWalks; // what each walk saw, in the order the walks began
    std::string finalKeys;
};

class SnapshotMapNested : public ::testing::TestWithParam<NestedScenario> { };

TEST_P(SnapshotMapNested, EveryWalkKeepsItsSnapshotAndEveryWriteSurvives)
{
    const NestedScenario& scenario = GetParam();
    SnapshotMap<Table> map;
    map.forWrite()["a"] = 0;
    // A stack of open walks: removing the last element destroys that walk, which is what ends it.
    // The double dereference elsewhere goes through the optional and then through the walk.
    std::vector<std::optional<SnapshotMap<Table>::Walk>> open;
    std::vector<std::string> seen;
    std::vector<std::string> openSeen;
    for (const std::string& step : scenario.steps) {
        if (step == "begin") {
            open.emplace_back(map.beginWalk());
            seen.push_back(keys(**open.back()));
            openSeen.push_back(seen.back());
        } else if (step == "end") {
            // The walk's snapshot must still read what it saw at its start.
            EXPECT_EQ(keys(**open.back()), openSeen.back());
            open.pop_back();
            openSeen.pop_back();
        } else if (step[0] == '+') {
            map.forWrite()[step.substr(1)] = 1;
        } else {
            map.forWrite().erase(step.substr(1));
        }
    }
    EXPECT_EQ(seen, scenario.seenByWalks);
    EXPECT_EQ(keys(*map.peek()), scenario.finalKeys);
    // Each scenario closes as many walks as it begins, so nothing may share the table at the end.
    EXPECT_FALSE(map.isShared());
}

// In threeDeep the walks begin at "a", "ab" and "abc"; removing a under the innermost walk then
// leaves "bc", while all three walks still read their own text when they end.
INSTANTIATE_TEST_SUITE_P(Scenarios, SnapshotMapNested,
    ::testing::Values(NestedScenario { "writeInNestedAndEnclosing",
                          { "begin", "+b", "begin", "+c", "end", "+d", "end" }, { "a", "ab" }, "abcd" },
        NestedScenario { "writeOnlyInNested", { "begin", "begin", "+b", "end", "end" }, { "a", "a" }, "ab" },
        NestedScenario { "removeDuringWalk", { "begin", "-a", "+z", "end" }, { "a" }, "z" },
        NestedScenario { "threeDeep", { "begin", "+b", "begin", "+c", "begin", "-a", "end", "end", "end" },
            { "a", "ab", "abc" }, "bc" },
        NestedScenario {
            "walkAfterWriteSeesIt", { "+b", "begin", "end", "begin", "+c", "end" }, { "ab", "ab" }, "abc" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotMap, ClearDuringAWalkLeavesTheWalkItsSnapshot)
{
    SnapshotMap<Table> map;
    map.forWrite()["a"] = 1;
    auto walk = map.beginWalk();
    map.clear();
    EXPECT_EQ(keys(*walk), "a");
    // After clear the map holds no table at all, so peek gives null and not an empty table.
    EXPECT_EQ(map.peek(), nullptr);
}

TEST(SnapshotMap, WalkOutlivesItsHolder)
{
    auto map = std::make_unique<SnapshotMap<Table>>();
    map->forWrite()["a"] = 1;
    auto walk = map->beginWalk();
    // Destroys the map while the walk is open; the walk alone has to keep its table alive.
    map.reset();
    EXPECT_EQ(keys(*walk), "a");
}

TEST(SnapshotMap, WorksOverAList)
{
    SnapshotMap<std::vector<int>> list;
    list.forWrite().push_back(1);
    auto walk = list.beginWalk();
    list.forWrite().push_back(2);
    EXPECT_EQ(walk->size(), 1u);
    EXPECT_EQ(list.peek()->size(), 2u);
}

} // namespace
