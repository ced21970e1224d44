#include "game/units/Squad.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(SquadTest, ASquadIsListedFromItsCreationUntilItIsDeleted)
{
    resetSquadsForTests();
    auto first = std::make_unique<Squad>(3);
    auto second = std::make_unique<Squad>(3);
    auto third = std::make_unique<Squad>(8);
    EXPECT_EQ(squads(), (std::vector<Squad*> { first.get(), second.get(), third.get() }));
    EXPECT_EQ(findSquadById(3), first.get());
    first.reset();
    EXPECT_EQ(findSquadById(3), second.get());
    EXPECT_EQ(findSquadById(8), third.get());
    EXPECT_EQ(findSquadById(9), nullptr);
    second.reset();
    third.reset();
    EXPECT_TRUE(squads().empty());
}

} // namespace
