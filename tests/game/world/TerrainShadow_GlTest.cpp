// The characters' ground shadows on llvmpipe, compared with golden images: one shadow under a
// character in the open, one at three quarters under a character inside a block, and one
// fading out after its character left.
#include "game/world/TerrainShadowSystem.h"
#include "tests/game/world/TerrainGlFixture.h"
#include "tests/game/world/WorldTestHarness.h"

namespace {

constexpr std::int32_t rock = 42;

// A character whose feet stand where the test puts them.
class StandingCharacter : public FakeCharacter {
public:
    StandingCharacter(std::int32_t id, std::array<float, 3> at)
        : FakeCharacter(id)
        , feet(at)
    {
    }
    std::array<float, 3> getCharacterPosition() const override { return feet; }
    float getHeading() const override { return 30.0f; }
    std::array<float, 3> feet;
};

class TerrainShadowGl : public TerrainGlTest {
protected:
    // A 6 x 4 x 6 rock floor with one raised column at (3, 1, 3).
    void makeFloor()
    {
        makeLayerTerrain(6, 4, 6);
        terrain_->neverFall = true;
        for (std::int32_t x = 0; x < 6; ++x) {
            for (std::int32_t z = 0; z < 6; ++z) {
                terrain_->createBlockAt(rock, x, 0, z, 0, -1);
            }
        }
        terrain_->createBlockAt(rock, 3, 1, 3, 0, -1);
        whitenBlocks();
        lookFrom(150.0f, 420.0f, -120.0f, 150.0f, 40.0f, 150.0f);
        shadows = dynamic_cast<TerrainShadowSystem*>(terrain_->getShadowSystem());
    }
    // Drawn frames: the shadows follow their characters and fade.
    void step(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            shadows->followCharacters(*terrain_);
            shadows->updateSystem();
        }
    }
    std::vector<std::uint8_t> picture()
    {
        frame();
        return frame();
    }
    TerrainShadowSystem* shadows = nullptr;
};

TEST_P(TerrainShadowGl, ShadowsInTheOpenInsideABlockAndFading)
{
    makeFloor();
    ASSERT_NE(shadows, nullptr);
    StandingCharacter open(1, { 75.0f, 50.0f, 75.0f });
    StandingCharacter buried(2, { 175.0f, 51.0f, 175.0f });
    StandingCharacter leaving(3, { 225.0f, 50.0f, 75.0f });
    for (StandingCharacter* c : { &open, &buried, &leaving }) {
        terrain_->addCharacter(c);
    }
    step(40);
    ASSERT_NE(shadows->shadowOf(2), nullptr);
    EXPECT_EQ(shadows->shadowOf(2)->alpha, TerrainShadowSystem::insideBlockVisibility);
    expectMatchesGolden("terrain_shadows", width, height, picture(), 3, 64);
    // The third character goes: its shadow fades, the others stay.
    terrain_->removeCharacter(&leaving);
    step(6);
    expectMatchesGolden("terrain_shadows_fading", width, height, picture(), 3, 64);
    terrain_->removeCharacter(&open);
    terrain_->removeCharacter(&buried);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TerrainShadowGl, testing::Values(GlVersion::Es3), glVersionName);

} // namespace
