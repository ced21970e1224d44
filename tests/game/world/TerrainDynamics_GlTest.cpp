// The world dynamics' pictures on llvmpipe, compared with golden images: the sky shade under an
// overhang, a terrain light's glow under it, and the disabled icon on an unpowered consumer.
#include "engine/effects/ParticleSystem.h"
#include "game/world/TerrainIconSystem.h"
#include "game/world/TerrainLight.h"
#include "tests/game/world/FakeActiveBlocks.h"
#include "tests/game/world/TerrainGlFixture.h"

namespace {

constexpr std::int32_t rock = 42;

class TerrainDynamicsGl : public TerrainGlTest {
protected:
    void TearDown() override
    {
        light_.reset();
        TerrainGlTest::TearDown();
    }

    // A 6 x 5 x 6 rock floor with a roof at height 3 over its middle, held by a pillar (the
    // terrain never lets blocks fall here), and the sky shade of every column worked out.
    void makeOverhang()
    {
        makeLayerTerrain(6, 5, 6);
        terrain_->neverFall = true;
        for (std::int32_t x = 0; x < 6; ++x) {
            for (std::int32_t z = 0; z < 6; ++z) {
                terrain_->createBlockAt(rock, x, 0, z, 0, -1);
            }
        }
        terrain_->createBlockAt(rock, 4, 1, 3, 0, -1);
        terrain_->createBlockAt(rock, 4, 2, 3, 0, -1);
        for (std::int32_t x = 2; x < 5; ++x) {
            for (std::int32_t z = 2; z < 5; ++z) {
                terrain_->createBlockAt(rock, x, 3, z, 0, -1);
            }
        }
        whitenBlocks();
        for (std::int32_t x = 0; x < 6; ++x) {
            for (std::int32_t z = 0; z < 6; ++z) {
                terrain_->updateColumnShade(x, z, nullptr);
            }
        }
        // Low and from the open side, so the floor under the roof shows.
        lookFrom(-110.0f, 130.0f, -80.0f, 175.0f, 60.0f, 175.0f);
    }

    std::vector<std::uint8_t> picture()
    {
        frame();
        std::vector<std::uint8_t> out = frame();
        EXPECT_EQ(out.size(), static_cast<std::size_t>(width * height * 4));
        return out;
    }

    std::unique_ptr<TerrainLight> light_;
};

TEST_P(TerrainDynamicsGl, TheFloorUnderAnOverhangIsShadedFromTheSky)
{
    makeOverhang();
    ASSERT_EQ(terrain_->blockAt(3, 0, 3)->getFaces()[FaceIndex::top].shaded, 1);
    expectMatchesGolden("terrain_overhang_shade", width, height, picture(), 3, 64);
}

TEST_P(TerrainDynamicsGl, ATerrainLightGlowsOnTheShadedFloorAroundIt)
{
    makeOverhang();
    light_.reset(terrain_->addLightAtCell(3, 1, 3, 2.0f, 200.0f));
    ASSERT_NE(light_, nullptr);
    terrain_->spreadLight(light_.get(), 3, 1, 3, true);
    terrain_->applyDirtyCellLights();
    ASSERT_GT(terrain_->blockAt(3, 0, 3)->getFaces()[FaceIndex::top].light, 0.9f);
    expectMatchesGolden("terrain_light_glow", width, height, picture(), 3, 64);
}

TEST_P(TerrainDynamicsGl, AnUnpoweredConsumerShowsTheDisabledIconOnItsFaces)
{
    makeLayerTerrain(4, 3, 4);
    terrain_->neverFall = true;
    for (std::int32_t x = 0; x < 4; ++x) {
        for (std::int32_t z = 0; z < 4; ++z) {
            terrain_->createBlockAt(rock, x, 0, z, 0, -1);
        }
    }
    // No generator anywhere: the consumer cannot operate and shows its disabled icon.
    FakeConsumer* consumer = placeConsumer(*terrain_, 2, 1, 2, 1, 0);
    ASSERT_NE(consumer, nullptr);
    ASSERT_FALSE(consumer->canOperate());
    whitenBlocks();
    lookFrom(-60.0f, 150.0f, -60.0f, 125.0f, 50.0f, 125.0f);
    TerrainIconSystem* icons = terrain_->getTerrainIcons();
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(icons->getParticleCount(), FaceIndex::count);
    // The icons fade in by a tenth an update.
    constexpr int fadeInUpdates = 10;
    for (int i = 0; i < fadeInUpdates; ++i) {
        ParticleSystem::updateAll();
    }
    for (const Particle* icon = icons->firstParticle(); icon != nullptr; icon = icon->next) {
        ASSERT_FLOAT_EQ(icon->alpha, 1.0f);
    }
    expectMatchesGolden("terrain_disabled_icon", width, height, picture(), 3, 64);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TerrainDynamicsGl, testing::Values(GlVersion::Es3), glVersionName);

} // namespace
