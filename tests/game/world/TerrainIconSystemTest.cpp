/*
 * Checks the icons a terrain shows on its blocks: particles of one TerrainIconSystem, each linked
 * to a block id and an icon type. The tests place a block on a live terrain, give it icons, and
 * step the system to see them fade, stay or follow. An icon that is being removed loses its block
 * id at once, while its particle lives on until it has faded. Counting by block and counting
 * particles can therefore give different results.
 */
#include "game/world/TerrainIconSystem.h"

#include "engine/core/FrameRate.h"
#include "tests/game/world/FakeActiveBlocks.h"
#include "tests/game/world/WorldTestHarness.h"

namespace {

// The live icons of the block id, by type.
std::map<std::int32_t, int> iconsOf(const TerrainIconSystem& icons, std::int32_t blockId)
{
    // Icons still fading after their block was removed are left out, because their link no longer
    // names it. A type without icons has no entry, and reading it with [] gives 0.
    std::map<std::int32_t, int> out;
    for (Particle* p = icons.firstParticle(); p != nullptr; p = p->next) {
        const TerrainIconSystem::IconLink* link = icons.linkOf(p);
        if (link != nullptr && link->blockId == blockId) {
            ++out[link->type];
        }
    }
    return out;
}

void runFrames(TerrainIconSystem& icons, int frames)
{
    for (int i = 0; i < frames; ++i) {
        icons.updateSystem();
    }
}

} // namespace

class TerrainIconSystemTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        terrain = std::make_unique<Terrain>(6, 6, 6);
        for (std::int32_t x = 0; x < 6; ++x) {
            for (std::int32_t z = 0; z < 6; ++z) {
                terrain->createBlockAt(42, x, 0, z, 0, -1);
            }
        }
        terrain->setBuildStage(Terrain::buildStageLive);
        icons = terrain->getTerrainIcons();
    }
    void TearDown() override
    {
        terrain.reset();
        WorldTest::TearDown();
    }
    std::unique_ptr<Terrain> terrain;
    // Taken from the terrain in SetUp, so it must not be used once the terrain has been reset.
    TerrainIconSystem* icons = nullptr;
};

TEST_F(TerrainIconSystemTest, EachTypeMakesItsIcons)
{
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->getEventSource(), terrain.get());
    Block* block = terrain->createBlockAt(24, 2, 1, 2, 1, -1);
    ASSERT_NE(block, nullptr);
    struct Case {
        std::int32_t type;
        int count;
        std::uint16_t frame;
        float size;
        float alpha;
    };
    // Types 2 and 3 look alike here and differ only in how long they last. Type 9 gives the same
    // icons as type 0.
    const Case cases[] = {
        { 0, 6, 0, 30.0f, 0.0f },
        { 1, 6, 1, 30.0f, 0.0f },
        { 2, 6, 5, 50.0f, 1.0f },
        { 3, 6, 5, 50.0f, 1.0f },
        { 4, 1, 15, 30.0f, 0.2f },
        { 9, 6, 0, 30.0f, 0.0f },
    };
    for (const Case& c : cases) {
        icons->clearParticles();
        const Particle* returned = icons->addIcons(block, c.type);
        // Only type 4, which makes a single icon, returns its particle. The types with six icons
        // return null although they succeed.
        EXPECT_EQ(returned != nullptr, c.type == 4) << c.type;
        EXPECT_EQ(icons->getParticleCount(), c.count) << c.type;
        for (Particle* p = icons->firstParticle(); p != nullptr; p = p->next) {
            EXPECT_EQ(p->textureFrame, c.frame) << c.type;
            EXPECT_EQ(p->width, c.size) << c.type;
            EXPECT_EQ(p->alpha, c.alpha) << c.type;
        }
    }
    // The six faces: top and bottom lie flat, the sides stand 28 units out from the centre.
    icons->clearParticles();
    icons->addIcons(block, 3);
    std::vector<std::array<float, 3>> at;
    for (Particle* p = icons->firstParticle(); p != nullptr; p = p->next) {
        at.push_back({ p->x - block->centreX, p->y - block->centreY, p->z - block->centreZ });
    }
    // A block reaches 25 from its centre, so 28 keeps the icons 3 clear of its faces. The order is
    // checked too: top, bottom, then the low and high side on x and on z.
    const std::vector<std::array<float, 3>> expected { { 0.0f, 28.0f, 0.0f }, { 0.0f, -28.0f, 0.0f },
        { -28.0f, 0.0f, 0.0f }, { 28.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, -28.0f }, { 0.0f, 0.0f, 28.0f } };
    EXPECT_EQ(at, expected);
}

TEST_F(TerrainIconSystemTest, RemovingABlockFadesAllItsIconsAtOnce)
{
    Block* block = terrain->createBlockAt(24, 2, 1, 2, 1, -1);
    Block* other = terrain->createBlockAt(24, 3, 1, 2, 1, -1);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(other, nullptr);
    icons->addIcons(block, 1);
    icons->addIcons(block, 3);
    icons->addIcons(other, 3);
    // The id is copied first, so the check after the removal need not read the removed block.
    const std::int32_t id = block->id;
    terrain->removeBlock(block);
    EXPECT_TRUE(iconsOf(*icons, id).empty());
    EXPECT_EQ(iconsOf(*icons, other->id)[3], 6);
    for (Particle* p = icons->firstParticle(); p != nullptr; p = p->next) {
        const TerrainIconSystem::IconLink* link = icons->linkOf(p);
        ASSERT_NE(link, nullptr);
        // Icons of the removed block keep a link, but with id -1, and get the fade rate; those of
        // the other block must not fade.
        EXPECT_EQ(p->rates[2], link->blockId == -1 ? TerrainIconSystem::removeFadeRate : 0.0f);
    }
    deleteDeferredBlocks();
    // Faded out within a second; the other block's icons stay.
    runFrames(*icons, 60);
    // Of the 18 icons the removed block's 12 are gone.
    EXPECT_EQ(icons->getParticleCount(), 6);
}

TEST_F(TerrainIconSystemTest, ADestroyedBlockGetsNoIcons)
{
    Block* block = terrain->createBlockAt(24, 2, 1, 2, 1, -1);
    ASSERT_NE(block, nullptr);
    block->destroy();
    // Type 4 normally returns its particle, so null does show a refusal here. For type 1 below
    // null proves nothing, and the particle count has to tell.
    EXPECT_EQ(icons->addIcons(block, 4), nullptr);
    EXPECT_EQ(icons->getParticleCount(), 0);
    EXPECT_EQ(icons->addIcons(nullptr, 1), nullptr);
    EXPECT_EQ(icons->getParticleCount(), 0);
}

TEST_F(TerrainIconSystemTest, AFlashFadesByItselfAMarkStays)
{
    Block* block = terrain->createBlockAt(24, 2, 1, 2, 1, -1);
    ASSERT_NE(block, nullptr);
    icons->addIcons(block, 2);
    icons->addIcons(block, 3);
    // Two seconds' worth of updates, enough for the flash of type 2 to end by itself.
    runFrames(*icons, 2 * static_cast<int>(frameRate()));
    const std::map<std::int32_t, int> left = iconsOf(*icons, block->id);
    EXPECT_EQ(left.count(2), 0u);
    EXPECT_EQ(left.at(3), 6);
    // Type 3 has no end of its own: it has to be removed, and then needs further frames to fade
    // out.
    icons->removeBlockIcons(block, 3);
    runFrames(*icons, static_cast<int>(frameRate()));
    EXPECT_EQ(icons->getParticleCount(), 0);
}

TEST_F(TerrainIconSystemTest, IconsFollowAMovingBlock)
{
    Block* block = terrain->createBlockAt(24, 2, 1, 2, 1, -1);
    ASSERT_NE(block, nullptr);
    icons->addIcons(block, 3);
    block->moveBy(10.0f, -20.0f, 5.0f);
    runFrames(*icons, 1);
    // The first particle is the top icon, since the top face is made first; hence the 28 added to
    // y below.
    const Particle* top = icons->firstParticle();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->x, block->centreX);
    EXPECT_EQ(top->y, block->centreY + 28.0f);
    EXPECT_EQ(top->z, block->centreZ);
    // Without an event source nothing follows.
    icons->setEventSource(nullptr);
    block->moveBy(10.0f, 0.0f, 0.0f);
    runFrames(*icons, 1);
    // The block went on by 10 while the icon kept its old x.
    EXPECT_NE(icons->firstParticle()->x, block->centreX);
}

TEST_F(TerrainIconSystemTest, TheDisabledOverlayOfAnUnpoweredConsumerIsAnIcon)
{
    FakeConsumer* consumer = placeConsumer(*terrain, 1, 1, 1, 1, 0, true);
    ASSERT_NE(consumer, nullptr);
    EXPECT_EQ(iconsOf(*icons, consumer->id)[1], 6);
    // This moves the links of existing icons to another id without making new ones, so the same
    // six are found under 9999.
    icons->changeBlockId(consumer->id, 9999);
    EXPECT_EQ(iconsOf(*icons, 9999)[1], 6);
}
