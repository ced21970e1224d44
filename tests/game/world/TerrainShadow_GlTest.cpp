// The characters' ground shadows on llvmpipe, compared with golden images: one shadow under a
// character in the open, one at three quarters under a character inside a block, and one
// fading out after its character left. The shadows draw the shared atlas's square_shadow
// region, registered as the application registers it at start-up.
#include "engine/graphics/TextureRegistry.h"
#include "game/StartupAtlases.h"
#include "game/world/TerrainShadowSystem.h"
#include "tests/game/world/TerrainGlFixture.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cstring>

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

// The start-up atlas's row of the shadow image.
const StartupAtlases::SharedRegion* shadowRegion()
{
    for (const StartupAtlases::SharedRegion& row : StartupAtlases::sharedRegions) {
        if (std::strcmp(row.name, TerrainShadowSystem::imageName) == 0)
            return &row;
    }
    return nullptr;
}

class TerrainShadowGl : public TerrainGlTest {
protected:
    // A 6 x 4 x 6 rock floor with one raised column at (3, 1, 3).
    void makeFloor()
    {
        const StartupAtlases::SharedRegion* row = shadowRegion();
        ASSERT_NE(row, nullptr);
        ASSERT_NE(registerTextureRegion(row->name, StartupAtlases::sharedFile, static_cast<float>(row->width),
                      static_cast<float>(row->height), static_cast<float>(row->x), static_cast<float>(row->y), 1.0f),
            nullptr);
        makeLayerTerrain(6, 4, 6);
        terrain_->neverFall = true;
        for (std::int32_t x = 0; x < 6; ++x) {
            for (std::int32_t z = 0; z < 6; ++z)
                terrain_->createBlockAt(rock, x, 0, z, 0, -1);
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
    static int brightness(const std::vector<std::uint8_t>& out, int x, int y)
    {
        const std::array<std::uint8_t, 4> p = pixelAt(out, width, x, y);
        return p[0] + p[1] + p[2];
    }
    // The picture point (bottom row first) of a world point, as the last frame drew it.
    std::pair<int, int> pixelOf(float x, float y, float z)
    {
        const std::array<int, 2> pixel = layer_->getCamera()->worldToPixel(x, y, z);
        return { pixel[0], pixel[1] };
    }
    TerrainShadowSystem* shadows = nullptr;
};

TEST_P(TerrainShadowGl, ShadowsInTheOpenInsideABlockAndFading)
{
    makeFloor();
    if (HasFatalFailure())
        return;
    ASSERT_NE(shadows, nullptr);
    // Bare ground first: the points under the characters as they look without shadows.
    const std::vector<std::uint8_t> bare = picture();
    StandingCharacter open(1, { 75.0f, 50.0f, 75.0f });
    StandingCharacter buried(2, { 175.0f, 51.0f, 175.0f });
    StandingCharacter leaving(3, { 225.0f, 50.0f, 75.0f });
    for (StandingCharacter* c : { &open, &buried, &leaving })
        terrain_->addCharacter(c);
    step(40);
    ASSERT_NE(shadows->shadowOf(2), nullptr);
    EXPECT_EQ(shadows->shadowOf(2)->alpha, TerrainShadowSystem::insideBlockVisibility);
    const std::vector<std::uint8_t> shaded = picture();
    expectMatchesGolden("terrain_shadows", width, height, shaded, 3, 64);
    const auto [openX, openY] = pixelOf(75.0f, 51.0f, 75.0f);
    const auto [leavingX, leavingY] = pixelOf(225.0f, 51.0f, 75.0f);
    EXPECT_LT(brightness(shaded, openX, openY), brightness(bare, openX, openY) - 60) << "a shadow in the open";
    EXPECT_LT(brightness(shaded, leavingX, leavingY), brightness(bare, leavingX, leavingY) - 60);
    // The third character goes: its shadow fades, the others stay.
    terrain_->removeCharacter(&leaving);
    step(6);
    const std::vector<std::uint8_t> fading = picture();
    expectMatchesGolden("terrain_shadows_fading", width, height, fading, 3, 64);
    EXPECT_GT(brightness(fading, leavingX, leavingY), brightness(shaded, leavingX, leavingY) + 20) << "it fades";
    EXPECT_NEAR(brightness(fading, openX, openY), brightness(shaded, openX, openY), 6) << "the other stays";
    // Once faded it is gone: the ground is as bare as before.
    step(20);
    const std::vector<std::uint8_t> gone = picture();
    EXPECT_NEAR(brightness(gone, leavingX, leavingY), brightness(bare, leavingX, leavingY), 6);
    terrain_->removeCharacter(&open);
    terrain_->removeCharacter(&buried);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TerrainShadowGl, testing::Values(GlVersion::Es3), glVersionName);

} // namespace
