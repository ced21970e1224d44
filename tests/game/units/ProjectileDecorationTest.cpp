// What projectiles carry and show in flight, against the recording stand-in: the carried looks
// and trail settings by type, the trail from the position before each move, the spin, the
// launch-pad glow, and a flight whose looks are dropped moving exactly as one that shows them.
#include "engine/display/Box.h"
#include "engine/display/Model.h"
#include "engine/display/Sprite.h"
#include "engine/effects/LightAuraEffect.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/SingleParticleEffects.h"
#include "game/units/CombatLookHooks.h"
#include "game/units/ProjectileDecoration.h"
#include "tests/game/units/AttackFixture.h"
#include "tests/game/units/RecordingCombatPresentation.h"

#include <gtest/gtest.h>

namespace {

// Runs the attack fixture with the recorder as combat presentation and the look hooks installed,
// so launch() hangs the looks on a projectile and each turn() writes its effects into look->log as
// text lines.
class ProjectileDecorationTest : public AttackTest {
protected:
    void SetUp() override
    {
        AttackTest::SetUp();
        makeTerrain(30, 6, 3);
        // The cosmetic generator is seeded apart from the synced one, so jittered looks repeat
        // from run to run.
        cosmeticRandomGenerator().seed(5);
        look = std::make_unique<recording::Presentation>(terrain.get());
        setCombatPresentation(look.get());
        installCombatLookHooks();
    }
    void TearDown() override
    {
        // The presentation was installed as a raw pointer to look, which dies with the fixture
        // after TearDown, so it is unhooked here first.
        resetCombatPresentation();
        AttackTest::TearDown();
    }

    // Counts direct children only, and through dynamic_cast, so a class derived from T counts as
    // well. A null holder gives 0, which lets projectiles without a carried look be checked
    // against the same table.
    template <typename T> static int childrenOf(const DisplayObject* holder)
    {
        int found = 0;
        if (holder == nullptr) {
            return 0;
        }
        for (int i = 0; i < holder->getNumChildren(); ++i) {
            found += dynamic_cast<const T*>(holder->getChildAt(i)) != nullptr ? 1 : 0;
        }
        return found;
    }

    std::unique_ptr<recording::Presentation> look;
};

} // namespace

TEST_F(ProjectileDecorationTest, EachTypeCarriesItsLookAndTrailSettings)
{
    // One projectile type with its expected trail settings, the number of children of each class
    // in its carried look, the glows alive right after launch, and whether p->model is set. Type 4
    // shows that the last is separate: it carries a Model but leaves p->model null.
    struct Case {
        std::int32_t type;
        float trailSize;
        std::int32_t trailMode;
        std::int32_t red;
        int models, sprites, boxes, auras, bolts, glows;
        bool oriented;
    };
    const Case cases[] = {
        { 0, 30, 0, -1, 0, 0, 0, 0, 0, 0, false },
        { 3, 25, 1, -1, 1, 0, 0, 0, 0, 0, true },
        { 4, 30, 4, -1, 1, 0, 0, 0, 0, 0, false },
        { 5, 25, 2, 109, 0, 0, 0, 0, 0, 1, false },
        { 7, 20, 0, -1, 0, 1, 0, 0, 0, 1, false },
        { 10, 20, 4, 255, 0, 0, 0, 1, 0, 1, false },
        { 13, 60, 4, 109, 0, 0, 0, 0, 1, 0, false },
        { 14, 20, 5, -1, 0, 0, 0, 1, 1, 1, false },
        { 16, 25, 2, 109, 0, 1, 0, 0, 0, 1, false },
        { 19, 35, 3, 51, 0, 0, 1, 0, 0, 0, false },
        { 22, 30, -1, -1, 0, 1, 0, 0, 0, 0, false },
        { 27, 40, 3, 158, 0, 0, 1, 0, 0, 0, false },
    };
    for (const Case& c : cases) {
        WeaponProjectile* p = launch(c.type, nullptr, 1, { 75.0f, 175.0f, 75.0f });
        EXPECT_FLOAT_EQ(p->trailSize, c.trailSize) << c.type;
        EXPECT_EQ(p->trailMode, c.trailMode) << c.type;
        EXPECT_EQ(p->trailColour[0], c.red) << c.type;
        const CarriedLook* carried = carriedLookOf(*p);
        EXPECT_EQ(childrenOf<Model>(carried), c.models) << c.type;
        EXPECT_EQ(childrenOf<Sprite>(carried), c.sprites) << c.type;
        EXPECT_EQ(childrenOf<Box>(carried), c.boxes) << c.type;
        EXPECT_EQ(childrenOf<LightAuraEffect>(carried), c.auras) << c.type;
        EXPECT_EQ(childrenOf<LightningEffect>(carried), c.bolts) << c.type;
        EXPECT_EQ(p->trailEffect->getParticleCount(), c.glows) << c.type;
        EXPECT_EQ(p->model != nullptr, c.oriented) << c.type;
        // Glows are left out of the sum because they live in trailEffect and not in the carried
        // look: type 5 has one glow and no children, so its look must be null.
        EXPECT_EQ(carried == nullptr, c.models + c.sprites + c.boxes + c.auras + c.bolts == 0) << c.type;
    }
    EXPECT_FLOAT_EQ(launch(19, nullptr, 1, { 0, 0, 0 })->fadeDistance, 400.0f);
    EXPECT_FLOAT_EQ(launch(2, nullptr, 1, { 0, 0, 0 })->fadeDistance, WeaponProjectile::unlimited);
}

TEST_F(ProjectileDecorationTest, WithoutAPresentationOnlyTheTrailSettingsAreTaken)
{
    resetCombatPresentation();
    // With the presentation in place type 14 has an aura, a bolt and a glow, so each of the three
    // would show up here.
    WeaponProjectile* p = launch(14, nullptr, 1, { 75.0f, 175.0f, 75.0f });
    EXPECT_EQ(p->trailMode, 5);
    EXPECT_EQ(carriedLookOf(*p), nullptr);
    EXPECT_EQ(p->trailEffect->getParticleCount(), 0);
}

TEST_F(ProjectileDecorationTest, TheTrailRunsFromThePositionBeforeTheMoveToTheNewOne)
{
    WeaponProjectile* p = launch(19, nullptr, 1, { 75.0f, 175.0f, 75.0f });
    p->hitRadius = 0.0f;
    p->aimAt(1075.0f, 175.0f, 75.0f);
    // Read before the turn, since the check below is on the difference and not on a fixed starting
    // angle.
    const float rotationY = carriedLookOf(*p)->rotationY;
    turn();
    const auto lines = look->linesOf("line");
    ASSERT_EQ(lines.size(), 1u);
    // Mode 3 lowers both ends by 0.2 J, J being at most 1.2 x 35: the line runs 75 to 115
    // (1500 a second, 50 a turn) a little below 175.
    float fromX = 0, fromY = 0, toX = 0;
    // The starred fields (size and z) are skipped and not counted, hence 3 conversions. The type
    // and colour are literal text, so another trail type or colour fails here as well.
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "line 2 51,51,51 %*f %f,%f,%*f %f,", &fromX, &fromY, &toX), 3)
        << lines[0];
    EXPECT_FLOAT_EQ(fromX, 75.0f);
    // One turn carries the rock 50 along x, 75 + 50 = 125, so the line ends at the position after
    // the move.
    EXPECT_FLOAT_EQ(toX, 125.0f);
    EXPECT_LT(fromY, 175.0f);
    // The drop is at most 0.2 x 1.2 x 35 = 8.4, so the line starts no lower than 166.6.
    EXPECT_GT(fromY, 165.0f);
    EXPECT_FLOAT_EQ(carriedLookOf(*p)->rotationY, rotationY + 6.0f) << "the rock turns 6 degrees a turn";
}

TEST_F(ProjectileDecorationTest, APlasmaBoltShedsItsGlowsOnItsFirstTurnWhereItFlies)
{
    WeaponProjectile* p = launch(8, nullptr, 1, { 75.0f, 175.0f, 75.0f });
    p->hitRadius = 0.0f;
    p->aimAt(1075.0f, 175.0f, 75.0f);
    const int launched = p->trailEffect->getParticleCount();
    turn();
    // The launch glow and the two glows of the first turn, in the bolt's own space.
    EXPECT_EQ(p->trailEffect->getParticleCount(), launched + 2);
}

TEST_F(ProjectileDecorationTest, ARocketOnItsPadGlowsBesideItAndOnlyThere)
{
    WeaponProjectile* p = launch(10, nullptr, 1, { 75.0f, 175.0f, 75.0f });
    p->hitRadius = 0.0f;
    p->aimAt(1075.0f, 175.0f, 75.0f);
    runTurns(12);
    // The prefix holds type and whole colour, which picks these glows out of all other particles
    // in the log.
    const auto glows = look->linesOf("particle 4 255,85,34");
    // Without this an empty list would let the loop below pass unchecked.
    ASSERT_FALSE(glows.empty());
    for (const std::string& line : glows) {
        float gx = 0, gy = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "particle 4 255,85,34 40 %f,%f,", &gx, &gy), 2) << line;
        EXPECT_NEAR(gx, 75.0f, 15.0f);
        EXPECT_NEAR(gy, 175.0f, 15.0f);
    }
}

TEST_F(ProjectileDecorationTest, AFlightShowingItsLooksMovesAsOneWithout)
{
    // What must not depend on the looks: each projectile's position after each turn, and how many
    // synced numbers were drawn.
    struct Flight {
        std::vector<std::array<float, 3>> positions;
        std::int32_t draws = 0;
    };
    const auto fly = [this](bool shown) {
        // Starts the second flight with an empty list, so no projectile of the first is flown or
        // compared again.
        resetProjectileList();
        if (shown) {
            setCombatPresentation(look.get());
            installCombatLookHooks();
        } else {
            resetCombatPresentation();
            resetProjectileLooks();
        }
        resetSyncedRandomForTests();
        setSyncedRandomSeed(9);
        // The cosmetic seeds differ between the two flights, so a cosmetic number that reached the
        // movement would part their positions.
        cosmeticRandomGenerator().seed(shown ? 1 : 2);
        Flight flight;
        for (const std::int32_t type : { 3, 9, 10, 14, 19, 22, 25 }) {
            WeaponProjectile* p = launch(type, nullptr, 1, { 75.0f, 175.0f, 75.0f });
            p->hitRadius = 0.0f;
            p->aimAt(1075.0f, 300.0f, 75.0f);
        }
        for (int i = 0; i < 30; ++i) {
            turn();
            for (const WeaponProjectile* p : projectileList()) {
                flight.positions.push_back({ p->x, p->y, p->z });
            }
        }
        flight.draws = syncedRandomCount();
        return flight;
    };
    const Flight shown = fly(true);
    // Proves that the first flight did show something; otherwise two flights without looks would
    // compare equal.
    EXPECT_FALSE(look->log.empty());
    const Flight dropped = fly(false);
    // Compared exactly, without tolerance. A projectile ending on another turn also fails, since
    // the lists then differ in length or content.
    EXPECT_EQ(shown.positions, dropped.positions);
    // One extra synced draw by a look would shift every later synced number, even where these
    // positions still agree.
    EXPECT_EQ(shown.draws, dropped.draws);
}
