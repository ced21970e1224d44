// A squad for the object menu's tests: members of one team and player with the hit points
// given, each out of the same maximum.
#pragma once

#include "game/units/Squad.h"
#include "game/units/TerrainCharacter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// The squad ends itself (deferred) when its last member goes: the caller keeps the members in
// `members`, clears them at the end and runs the deferred deletions.
inline Squad* squadOfMembers(std::vector<std::unique_ptr<TerrainCharacter>>& members,
    std::initializer_list<float> hitPoints, float maximum, std::int32_t team, std::int32_t player)
{
    auto* squad = new Squad();
    for (float hp : hitPoints) {
        members.push_back(std::make_unique<TerrainCharacter>(nullptr));
        members.back()->team = team;
        members.back()->playerId = player;
        members.back()->hp = hp;
        members.back()->maxHp = maximum;
        EXPECT_TRUE(squad->addMember(members.back().get()));
    }
    squad->team = team;
    squad->playerNumber = player;
    return squad;
}
