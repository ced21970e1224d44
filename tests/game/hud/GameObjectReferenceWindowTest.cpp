// The object reference window: one reference at a time with every setter clearing the others
// and the action, blocks outside a terrain refused, block removals (a missing id reads 0)
// closing the window, and the reference positions.
#include "game/hud/GameObjectReferenceWindow.h"

#include "ReferenceWindowFixture.h"
#include "engine/core/Event.h"
#include "game/multiplayer/GameAction.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks which object the reference window points at and when a terrain event closes it. The tests
// set a block, a block with an action, or a reference object standing for a squad, then read the
// window's fields or dispatch a removal event on the terrain the window was given. Setting one
// kind of reference clears the other, and a window without a block has the id -1. Closing is
// observed after advancing time, as the window does not have to be gone at once.
constexpr std::int32_t rockType = 42;

// The least that can be passed as an action. The tests compare its address and never run it.
class PreparedAction final : public GameAction {
public:
    PreparedAction()
        : GameAction(1)
    {
    }
};

class GameObjectReferenceWindowTest : public HudWindowTest {
protected:
    void SetUp() override
    {
        HudWindowTest::SetUp();
        // The terrain is made live and both blocks are placed before the window is given the
        // terrain, so creating them cannot affect the window.
        terrain = std::make_unique<Terrain>(4, 2, 4);
        terrain->setBuildStage(Terrain::buildStageLive);
        first = terrain->createBlockAt(rockType, 1, 0, 1, 0, -1);
        second = terrain->createBlockAt(rockType, 2, 0, 2, 0, -1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        window = host(std::make_unique<GameObjectReferenceWindow>());
        window->setTerrain(terrain.get());
    }
    void TearDown() override
    {
        // The layer goes before the terrain, because the hosted window holds a plain pointer to
        // that terrain.
        layer.reset();
        terrain.reset();
        HudWindowTest::TearDown();
    }
    void open()
    {
        show(window);
        advance(0.5f);
        ASSERT_TRUE(window->isOpen());
    }
    // Sends just the notification. The block itself stays in the terrain, which lets the table of
    // cases use the same two blocks again and again.
    void removal(DataEvent& event) { terrain->dispatchEvent(&event); }

    std::unique_ptr<Terrain> terrain;
    Block* first = nullptr;
    Block* second = nullptr;
    GameObjectReferenceWindow* window = nullptr;
    PreparedAction action;
    ReferenceObject squad;
};

} // namespace

TEST_F(GameObjectReferenceWindowTest, EachSetterReplacesTheOtherReferencesAndClearsTheAction)
{
    window->setBlockAction(first, &action);
    EXPECT_EQ(window->getBlock(), first);
    EXPECT_EQ(window->action, &action);
    window->setReferenceObject(&squad);
    EXPECT_EQ(window->getBlock(), nullptr) << "a squad replaces the block";
    EXPECT_EQ(window->blockId, -1);
    EXPECT_EQ(window->action, nullptr);
    EXPECT_EQ(window->getReferenceObject(), &squad);
    // The action is put back by hand so that the next line can show setBlock clearing it.
    window->action = &action;
    window->setBlock(second);
    EXPECT_EQ(window->getReferenceObject(), nullptr) << "a block replaces the squad";
    EXPECT_EQ(window->blockId, second->id);
    EXPECT_EQ(window->action, nullptr);
}

TEST_F(GameObjectReferenceWindowTest, ABlockOutsideATerrainIsRefusedButTheActionKept)
{
    // A null terrain makes the block unusable as a reference. The action passed in the same call
    // is still stored.
    Block loose(nullptr, rockType);
    window->setBlockAction(&loose, &action);
    EXPECT_EQ(window->getBlock(), nullptr);
    EXPECT_EQ(window->blockId, -1);
    EXPECT_EQ(window->action, &action);
}

TEST_F(GameObjectReferenceWindowTest, RemovalsCloseTheWindowOfTheirBlockOrOfNothing)
{
    struct Case {
        const char* name;
        bool referToFirst;
        bool withId;
        bool removeFirst;
        bool closes;
    };
    // In the third case the missing id reads as 0, which is not the first block's id, so the
    // window stays open. In the last case the window refers to nothing, and the removal of any
    // block closes it.
    const Case cases[] = {
        { "the referenced block", true, true, true, true },
        { "another block", true, true, false, false },
        { "a removal without an id reads block 0", true, false, false, false },
        { "any removal closes a window of nothing", false, true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.referToFirst)
            window->setBlock(first);
        else
            window->setBlock(nullptr);
        open();
        DataEvent event(TerrainEvent::blockRemoved);
        if (c.withId)
            event.ints["blockId"] = (c.removeFirst ? first : second)->id;
        removal(event);
        advance(0.5f);
        EXPECT_EQ(window->isOpen(), !c.closes);
        // Closes the window whatever the case left behind, so the next one starts from a closed
        // window.
        window->close(false);
        advance(0.5f);
    }
}

TEST_F(GameObjectReferenceWindowTest, AMissingIdMatchesBlockZero)
{
    // Forces the id that a missing entry reads as, so the same bare event that was ignored above
    // now matches.
    first->id = 0;
    window->setBlock(first);
    open();
    DataEvent event(TerrainEvent::blockRemoved);
    removal(event);
    advance(0.5f);
    EXPECT_FALSE(window->isOpen());
}

TEST_F(GameObjectReferenceWindowTest, TheReferencePositionIsThreeQuartersUpTheBlockOrNone)
{
    // The height is measured from the block's corner: 100 + 0.75 × 50 = 137.5. The x and z values
    // are the block's centre.
    first->cornerY = 100.0f;
    first->height = 50.0f;
    window->setBlock(first);
    const std::array<float, 3> point = window->getReferencePosition();
    EXPECT_FLOAT_EQ(point[0], first->centreX);
    EXPECT_FLOAT_EQ(point[1], 137.5f);
    EXPECT_FLOAT_EQ(point[2], first->centreZ);
    window->setReferenceObject(&squad);
    // With the squad set there is no block to measure, and -1 in all three places stands for no
    // position.
    EXPECT_EQ(window->getReferencePosition(), (std::array<float, 3> { -1.0f, -1.0f, -1.0f }));
}
