/*
 * Drives the character shadows of a small terrain frame by frame and reads the resulting
 * particles. A test adds a character, and each frame first lets the shadows follow the characters
 * and then updates the particles, which moves alpha towards its target. Shadows are looked up by
 * character id while the character is present; once it is removed, the particle lives on without
 * an id until it has faded.
 */
#include "game/world/TerrainShadowSystem.h"
#include "tests/game/world/WorldTestHarness.h"

namespace {

constexpr std::int32_t rock = 42;

// A character whose feet stand where the test puts them.
class StandingCharacter : public FakeCharacter {
public:
    explicit StandingCharacter(std::int32_t id)
        : FakeCharacter(id)
    {
    }
    std::array<float, 3> getCharacterPosition() const override { return feet; }
    float getHeading() const override { return heading; }
    std::array<float, 3> feet { 0.0f, 0.0f, 0.0f };
    float heading = 0.0f;
};

} // namespace

class TerrainShadowTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        terrain = floorTerrain(8, 6, 8);
        terrain->neverFall = true;
        // A step: column (3, 3) is two blocks high.
        terrain->createBlockAt(rock, 3, 1, 3, 0, -1);
        // This pointer is borrowed from the terrain and is null if the system has another type. It
        // must not be used once the terrain is reset.
        shadows = dynamic_cast<TerrainShadowSystem*>(terrain->getShadowSystem());
    }
    void TearDown() override
    {
        // The terrain goes first, while the base fixture's set-up is still in place.
        terrain.reset();
        WorldTest::TearDown();
    }
    // One drawn frame: the shadows follow, then the particles update.
    void frame()
    {
        shadows->followCharacters(*terrain);
        shadows->updateSystem();
    }
    std::unique_ptr<RecordingTerrain> terrain;
    TerrainShadowSystem* shadows = nullptr;
};

TEST_F(TerrainShadowTest, AShadowFadesOutJumpsDownAStepAndFadesIn)
{
    ASSERT_NE(shadows, nullptr);
    StandingCharacter walker(5);
    // Cells are 50 units wide, so x and z of 175 are the middle of column 3, and y 100 is the top
    // of its second block.
    walker.feet = { 175.0f, 100.0f, 175.0f };
    walker.heading = 30.0f;
    terrain->addCharacter(&walker);
    for (int i = 0; i < 40; ++i) {
        frame();
    }
    Particle* shadow = shadows->shadowOf(5);
    ASSERT_NE(shadow, nullptr);
    // The shadow lies one unit above the ground: 101 here, and 51 after the step down.
    EXPECT_EQ(shadow->y, 101.0f);
    EXPECT_EQ(shadow->rotationY, 30.0f);
    EXPECT_GT(shadow->alpha, 0.9f);
    // One step down, into the next column.
    walker.feet = { 225.0f, 50.0f, 175.0f };
    std::vector<float> seen;
    bool jumped = false;
    for (int i = 0; i < 60; ++i) {
        frame();
        if (!jumped && shadow->y == 51.0f) {
            jumped = true;
            // This frame's alpha is stored only below, so the last entry is still the alpha of the
            // frame before the jump.
            EXPECT_LT(seen.back(), 0.01f) << "it faded out before the jump";
        }
        seen.push_back(shadow->alpha);
    }
    EXPECT_TRUE(jumped);
    EXPECT_GT(shadow->alpha, 0.9f) << "and faded in again";
    // The character lives on this test's stack, so it leaves the terrain before it is destroyed.
    terrain->removeCharacter(&walker);
}

TEST_F(TerrainShadowTest, InsideASolidBlockAShadowStaysAtThreeQuarters)
{
    StandingCharacter buried(6);
    // The raised block spans y 50 to 100, so feet at 51 are inside it.
    buried.feet = { 175.0f, 51.0f, 175.0f };
    terrain->addCharacter(&buried);
    for (int i = 0; i < 40; ++i) {
        frame();
    }
    Particle* shadow = shadows->shadowOf(6);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->type, TerrainShadowSystem::insideBlockKind);
    EXPECT_EQ(shadow->alpha, 0.75f);
    // The factor is 0.6 + 0.1 = 0.7, and 0.7 * 255 = 178.5 is cut to 178.
    EXPECT_EQ(shadow->red, static_cast<std::uint8_t>((0.6f + 0.4f * 0.25f) * 255.0f));
    terrain->removeCharacter(&buried);
}

TEST_F(TerrainShadowTest, AReleasedShadowDiesOnceFaded)
{
    StandingCharacter leaving(7);
    leaving.feet = { 75.0f, 50.0f, 75.0f };
    terrain->addCharacter(&leaving);
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    ASSERT_NE(shadows->shadowOf(7), nullptr);
    EXPECT_EQ(shadows->getParticleCount(), 1);
    terrain->removeCharacter(&leaving);
    frame();
    // The id is forgotten after one frame, although the particle is still fading.
    EXPECT_EQ(shadows->shadowOf(7), nullptr) << "released";
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_EQ(shadows->getParticleCount(), 0) << "faded and gone";
}

TEST_F(TerrainShadowTest, ShowAndHideSetTheTargetAndAReleasedShadowStaysHidden)
{
    Particle* shadow = shadows->newParticle();
    EXPECT_EQ(TerrainShadowSystem::targetVisibility(*shadow), 1.0f);
    EXPECT_EQ(shadow->alpha, 0.0f);
    EXPECT_EQ(shadow->rotationX, 90.0f);
    shadows->hideShadow(shadow, false);
    EXPECT_EQ(TerrainShadowSystem::targetVisibility(*shadow), 0.0f);
    shadows->showShadow(shadow);
    EXPECT_EQ(TerrainShadowSystem::targetVisibility(*shadow), 1.0f);
    // Passing true releases the shadow for good, so the showShadow that follows cannot raise its
    // target again.
    shadows->hideShadow(shadow, true);
    shadows->showShadow(shadow);
    EXPECT_EQ(TerrainShadowSystem::targetVisibility(*shadow), 0.0f);
    // A null shadow is accepted and ignored.
    shadows->hideShadow(nullptr, true);
}
