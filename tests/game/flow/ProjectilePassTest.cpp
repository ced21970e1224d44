// The world update's projectile pass without a hook of its own: every projectile still flying
// moves once, in creation order, after the terrain and the commanders; a game reset drops the
// list, and the turrets' projectile hook is the units' factory.
#include "game/units/WeaponProjectile.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"
#include "game/world/TurretHooks.h"
#include "tests/game/flow/GameFlowTestSupport.h"

#include <algorithm>

TEST_F(GameFlowTest, TheTurnFliesTheProjectilesInCreationOrderAndAResetDropsThem)
{
    playing(GAME_TYPE_SANDBOX, PLAY_ATTACKS_RUNNING);
    auto environment = std::make_unique<Environment>();
    Terrain terrain(8, 6, 3);
    terrain.setBuildStage(Terrain::buildStageLive);
    environment->terrain = &terrain;
    gameState().environment = environment.get();
    ASSERT_TRUE(turretHooks().createWeaponProjectile);
    // A plain shell (1200 a second) and a bolt (800 a second).
    for (int32_t type : { 0, 7 }) {
        ITurretProjectile* shot = turretHooks().createWeaponProjectile(&terrain, type, nullptr, 1);
        ASSERT_NE(shot, nullptr);
        shot->launchFrom(-1, 25.0f, 125.0f, 75.0f);
        shot->aimAt(375.0f, 125.0f, 75.0f);
    }
    captureLines();
    updateGameWorld();
    ASSERT_EQ(projectileList().size(), 2u);
    EXPECT_FLOAT_EQ(projectileList()[0]->travelled, 40.0f);
    EXPECT_FLOAT_EQ(projectileList()[1]->travelled, 800.0f / 30.0f);
    const auto pass = std::find_if(lines.begin(), lines.end(),
        [](const std::string& line) { return line.rfind(">> update projectiles", 0) == 0; });
    ASSERT_NE(pass, lines.end());
    ASSERT_GE(lines.end() - pass, 3);
    EXPECT_EQ(*(pass + 1), ">> updated projectile type 0 -- srands = 0");
    EXPECT_EQ(*(pass + 2), ">> updated projectile type 7 -- srands = 0");
    resetGameState(1);
    EXPECT_TRUE(projectileList().empty());
    environment->terrain = nullptr;
}
