/*
 * Checks that the character list keeps joining order, holds each character once and answers
 * membership in step with its entries. The first test drives a list directly through pushes,
 * erasures, assignment and clearing. The second goes through a terrain's add and remove calls and
 * reads the same kind of list in its characters member.
 */
#include "game/world/Terrain.h"
#include "game/world/TerrainCharacterList.h"
#include "tests/game/world/WorldTestHarness.h"

#include <algorithm>
#include <vector>

using TerrainCharacterListTest = WorldTest;

TEST_F(TerrainCharacterListTest, KeepsJoiningOrderThroughRemovalsAndAnswersMembershipLikeTheList)
{
    FakeCharacter a(1);
    FakeCharacter b(2);
    FakeCharacter c(3);
    FakeCharacter d(4);
    TerrainCharacterList list;
    list.push_back(&a);
    list.push_back(&b);
    list.push_back(&c);
    list.push_back(&b);
    list.push_back(nullptr);
    EXPECT_EQ(list.entries(), (std::vector<ITerrainCharacter*> { &a, &b, &c })) << "no second entry, no null";
    list.erase(&b);
    list.push_back(&d);
    // An erased character may join again, but at the end: b stood second before and now follows d.
    list.push_back(&b);
    EXPECT_EQ(list.entries(), (std::vector<ITerrainCharacter*> { &a, &c, &d, &b }));
    // Membership agrees with a search of the list for every character, listed or not.
    for (const ITerrainCharacter* character : { &a, &b, &c, &d }) {
        const bool searched = std::find(list.begin(), list.end(), character) != list.end();
        EXPECT_EQ(list.contains(character), searched);
    }
    list.erase(&c);
    // Erasing a character that is no longer listed changes nothing, so four entries less c leave
    // three.
    list.erase(&c);
    EXPECT_FALSE(list.contains(&c));
    EXPECT_EQ(list.size(), 3u);
    // Assigning replaces both the order and the membership.
    list = { &d, &a };
    EXPECT_EQ(list.entries(), (std::vector<ITerrainCharacter*> { &d, &a }));
    EXPECT_FALSE(list.contains(&b));
    list.clear();
    EXPECT_FALSE(list.contains(&a));
    EXPECT_TRUE(list.empty());
}

TEST_F(TerrainCharacterListTest, TheTerrainsCharactersLeaveAndRejoinAtTheEnd)
{
    auto terrain = liveTerrain(4, 2, 4);
    FakeCharacter a(1);
    FakeCharacter b(2);
    terrain->addCharacter(&a);
    terrain->addCharacter(&b);
    terrain->addCharacter(&a);
    terrain->removeCharacter(&a);
    EXPECT_FALSE(terrain->characters.contains(&a));
    terrain->addCharacter(&a);
    EXPECT_EQ(terrain->characters.entries(), (std::vector<ITerrainCharacter*> { &b, &a }));
    // Both characters are declared after the terrain and so destroyed before it; removing them
    // first keeps its list from holding dead pointers.
    terrain->removeCharacter(&a);
    terrain->removeCharacter(&b);
}
