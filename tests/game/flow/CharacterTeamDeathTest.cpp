/*
 * Checks that stopping the attacks kills characters that belong to a team and spares those without
 * one, and that the editor kills nobody.
 */
#include "tests/game/flow/GameFlowTestSupport.h"

#include "game/units/TerrainNPC.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"

#include <memory>

TEST_F(GameFlowTest, StoppedAttacksKillTheCharactersOfEveryTeamButNone)
{
    struct Case {
        int32_t type;
        bool kills;
    };
    for (const Case& c : { Case { GAME_TYPE_CAMPAIGN, true }, Case { GAME_TYPE_COOP, true },
             Case { GAME_TYPE_SANDBOX, true }, Case { GAME_TYPE_EDITOR, false } }) {
        playing(c.type, PLAY_ATTACKS_RUNNING);
        Environment environment;
        auto terrain = std::make_unique<Terrain>(4, 4, 4);
        environment.terrain = terrain.get();
        gameState().environment = &environment;
        // Keeps the team it was built with, while the second character is put in team 3.
        auto* neutral = new TerrainNPC(terrain.get(), 1);
        auto* attacker = new TerrainNPC(terrain.get(), 1);
        attacker->team = 3;
        setPlaySubState(PLAY_ATTACKS_STOPPED);
        EXPECT_EQ(attacker->dead != 0, c.kills) << c.type;
        EXPECT_EQ(neutral->dead, 0) << c.type;
        // The environment and the terrain end with this pass, so the pointers to them are cleared
        // first and the next game type starts without them.
        gameState().environment = nullptr;
        environment.terrain = nullptr;
        terrain.reset();
        Object::runPendingDeletions();
    }
}
