/*
 * Checks how an active block spends its turns: when it triggers by itself, how a stun idles it,
 * how it stacks with its neighbours and how its aura comes and goes. The tests drive FakeConsumer
 * blocks with update() or a whole acting turn, then read the counters kept by the fake or the
 * lines recorded by the terrain. No test waits for real time: the fixture fixes 32 steps a second,
 * so times can be compared exactly. The stack revision is shared between blocks, so tests compare
 * it with an earlier reading and not with a fixed number.
 */
#include "game/world/ActiveBlock.h"

#include "engine/core/FrameRate.h"
#include "engine/effects/AuraEffect.h"
#include "tests/game/world/FakeActiveBlocks.h"
#include "tests/game/world/WorldTestHarness.h"

#include <algorithm>

namespace {

// 32 steps a second: the step (1/32) and its sums are exact in floats.
constexpr int exactFrameRate = 32;

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

class ActiveBlockTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        setFrameRate(exactFrameRate);
        terrain = floorTerrain(6, 8, 6);
    }
    void TearDown() override
    {
        terrain.reset();
        WorldTest::TearDown();
    }
    std::unique_ptr<RecordingTerrain> terrain;
};

TEST_F(ActiveBlockTest, AutomaticTriggersCountOnlyOperatingTime)
{
    // What keeps the block from operating for 16 turns (half a second) before it runs again.
    struct Case {
        const char* name;
        void (*hold)(FakeConsumer&);
        void (*release)(FakeConsumer&);
    };
    const Case cases[] = {
        { "nothing", [](FakeConsumer&) {}, [](FakeConsumer&) {} },
        { "disabled", [](FakeConsumer& b) { b.setDisabled(true); }, [](FakeConsumer& b) { b.setDisabled(false); } },
        { "falling", [](FakeConsumer& b) { b.falling = 1; }, [](FakeConsumer& b) { b.falling = 0; } },
        { "unpowered", [](FakeConsumer& b) { b.getPower()->setSupplied(0.0f); },
            [](FakeConsumer& b) { b.getPower()->setSupplied(1.0f); } },
    };
    for (const Case& c : cases) {
        FakeConsumer* block = placeConsumer(*terrain, 1, 1, 1, 1, 0, true);
        ASSERT_NE(block, nullptr);
        block->getPower()->setSupplied(1.0f);
        block->triggerInterval = 2.0f;
        std::vector<int> triggerTurns;
        int operatingTurns = 0;
        // Two seconds are 64 steps, so triggers fall on operating turns 65 and 129. The loop ends
        // after 161 operating turns, too early for a third trigger at 193. It counts operating
        // turns only, so a held case runs 16 turns longer and would never end without the release
        // at turn 26.
        for (int turn = 1; operatingTurns < 5 * exactFrameRate + 1; ++turn) {
            if (turn == 10) {
                c.hold(*block);
            }
            if (turn == 26) {
                c.release(*block);
            }
            const std::int32_t before = block->triggerCount;
            // Asked before update(), because the answer must describe the state in which this turn
            // began. The count is raised before a trigger is noted, so the trigger's own turn is
            // included.
            const bool operating = block->canOperate();
            block->update();
            operatingTurns += operating ? 1 : 0;
            if (block->triggerCount != before) {
                triggerTurns.push_back(operatingTurns);
            }
        }
        // The first trigger is due one interval after the first operating turn (the turn that
        // schedules it), then every interval.
        EXPECT_EQ(triggerTurns, (std::vector<int> { 2 * exactFrameRate + 1, 4 * exactFrameRate + 1 })) << c.name;
        terrain->removeBlock(block);
        deleteDeferredBlocks();
    }
}

TEST_F(ActiveBlockTest, NoTriggerPastTheLimit)
{
    FakeConsumer* block = placeConsumer(*terrain, 1, 1, 1, 1, 0, false);
    ASSERT_NE(block, nullptr);
    // The interval is a single step, so 20 turns would give far more than two triggers if the
    // limit did not hold.
    block->triggerInterval = 1.0f / exactFrameRate;
    block->maxTriggers = 2;
    for (int turn = 0; turn < 20; ++turn) {
        block->update();
    }
    EXPECT_EQ(block->triggerCount, 2);
    block->trigger();
    EXPECT_EQ(block->triggerCount, 2);
    const float due = block->nextTriggerTime;
    // The qualified name bypasses virtual dispatch and runs the base trigger() itself: at the
    // limit it must not move the next due time either.
    block->ActiveBlock::trigger();
    EXPECT_EQ(block->nextTriggerTime, due);
}

TEST_F(ActiveBlockTest, AStunOfOneSecondIdlesUntilItsTimerReachesZero)
{
    FakeConsumer* block = placeConsumer(*terrain, 1, 1, 1, 1, 0, false);
    ASSERT_NE(block, nullptr);
    terrain->take();
    block->addStunTime(1.0f);
    EXPECT_TRUE(block->isStunned());
    EXPECT_EQ(terrain->take(), (std::vector<std::string> { formatString("icon 1 for %d", block->id) }));
    // A second stun on a stunned block shows nothing more.
    block->addStunTime(0.0f);
    EXPECT_TRUE(terrain->take().empty());
    // Turns 1 to 31 take 31/32 of a second off the timer and leave 1/32, so the block is still
    // stunned and activeTime must not move.
    for (int turn = 1; turn < exactFrameRate; ++turn) {
        block->update();
        ASSERT_EQ(block->activeTime, 0.0f) << turn;
    }
    // This take() also empties the log, so the hide line looked for below can come only from the
    // 32nd turn.
    EXPECT_FALSE(has(terrain->take(), formatString("hide icon 1 for %d", block->id)));
    // The 32nd turn brings the timer to 0: the overlay goes and the block operates.
    block->update();
    EXPECT_FALSE(block->isStunned());
    EXPECT_EQ(block->activeTime, 1.0f / exactFrameRate);
    EXPECT_TRUE(has(terrain->take(), formatString("hide icon 1 for %d", block->id)));
}

TEST_F(ActiveBlockTest, AStunOnANegativeTimerStartsFromZero)
{
    FakeConsumer* block = placeConsumer(*terrain, 1, 1, 1, 1, 0, false);
    ASSERT_NE(block, nullptr);
    // Adding to the leftover would give -3 + 0.5 = -2.5, which is no stun at all; the negative
    // part has to be dropped first.
    block->stunTime = -3.0f;
    block->addStunTime(0.5f);
    EXPECT_EQ(block->stunTime, 0.5f);
}

TEST_F(ActiveBlockTest, StackLimitRefusesTheThirdOfAGroup)
{
    struct Case {
        std::int32_t limit;
        std::int32_t group;
        bool thirdPlaced;
    };
    // With a limit of 2 the third block is refused, with 3 it fits, and 0 means no limit. Group -1
    // is not exempt: blocks that share it count against the limit like those of another group.
    const Case cases[] = { { 2, 5, false }, { 3, 5, true }, { 0, 5, true }, { 2, -1, false } };
    std::int32_t x = 0;
    for (const Case& c : cases) {
        std::vector<FakeConsumer*> placed;
        for (std::int32_t y = 1; y <= 3; ++y) {
            // Built by hand because team, group and limit must be set before placeBlock(), which
            // is where the limit is applied.
            auto made = std::make_unique<FakeConsumer>(terrain.get(), false);
            made->team = 1;
            made->stackGroup = c.group;
            made->maxStackHeight = c.limit;
            FakeConsumer* block = made.get();
            // The unique_ptr gives up the block only once the terrain has accepted it; a refused
            // block is deleted at the end of this iteration.
            if (terrain->placeBlock(block, x, y, 0) != nullptr) {
                made.release();
                placed.push_back(block);
            }
        }
        EXPECT_EQ(placed.size(), c.thirdPlaced ? 3u : 2u) << "limit " << c.limit << " group " << c.group;
        ++x;
    }
}

TEST_F(ActiveBlockTest, AStackCountsPoweredMembersAndPlacesEveryMember)
{
    // Bottom to top: powered, unpowered, powered, powered (of another type), then one of another team.
    std::vector<FakeConsumer*> stack;
    for (std::int32_t y = 1; y <= 4; ++y) {
        FakeConsumer* block
            = placeConsumer(*terrain, 2, y, 2, 1, 0, true, y == 4 ? FakeConsumer::typeCode + 1 : FakeConsumer::typeCode);
        ASSERT_NE(block, nullptr);
        block->stackGroup = 7;
        stack.push_back(block);
    }
    FakeConsumer* other = placeConsumer(*terrain, 2, 5, 2, 2, 0, false);
    ASSERT_NE(other, nullptr);
    other->stackGroup = 7;
    // No grid stands near: the test powers the members by hand once every placement is done.
    for (std::size_t i = 0; i < stack.size(); ++i) {
        stack[i]->getPower()->setSupplied(i == 1 ? 0.0f : 1.0f);
    }
    // The top member updates first after the change and refreshes all four.
    stack[3]->updateStack();
    // The four numbers are the position in the stack, the powered members of the stack, the
    // position among members of the block's own type, and the powered members of that type.
    // Positions count the unpowered block, so stack[2] is still at 2. The powered counts leave it
    // out: 3 of the 4 members, and 2 of the 3 that share the first type.
    EXPECT_EQ(stack[0]->place, (std::array<std::int32_t, 4> { 0, 3, 0, 2 }));
    EXPECT_EQ(stack[1]->place, (std::array<std::int32_t, 4> { 1, 3, 1, 2 }));
    EXPECT_EQ(stack[2]->place, (std::array<std::int32_t, 4> { 2, 3, 2, 2 }));
    EXPECT_EQ(stack[3]->place, (std::array<std::int32_t, 4> { 3, 3, 0, 1 }));
    EXPECT_EQ(other->stackUpdates, 0);
    // In this turn the others skip their own computation.
    for (FakeConsumer* block : stack) {
        EXPECT_EQ(block->stackRevisionSeen, stackRevision());
    }
    // A member's own limit caps the count it is told.
    stack[0]->maxStackHeight = 2;
    stack[0]->updateStack();
    EXPECT_EQ(stack[0]->place[1], 2);
    EXPECT_EQ(stack[1]->place[1], 3);
}

TEST_F(ActiveBlockTest, TheUpdateRefreshesTheStackOnceAfterEachChange)
{
    FakeConsumer* lower = placeConsumer(*terrain, 3, 1, 3, 1, 0, false);
    FakeConsumer* upper = placeConsumer(*terrain, 3, 2, 3, 1, 0, false);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    lower->stackGroup = 1;
    upper->stackGroup = 1;
    runActingTurn(*terrain);
    // Two placements raised the revision, yet each block is told once: the first to act refreshes
    // both, and the other finds that it has already seen this revision.
    EXPECT_EQ(lower->stackUpdates, 1);
    EXPECT_EQ(upper->stackUpdates, 1);
    runActingTurn(*terrain);
    EXPECT_EQ(lower->stackUpdates, 1);
    // A third member joining raises the revision: both refresh again, once.
    const std::int32_t before = stackRevision();
    FakeConsumer* top = placeConsumer(*terrain, 3, 3, 3, 1, 0, false);
    ASSERT_NE(top, nullptr);
    top->stackGroup = 1;
    EXPECT_GT(stackRevision(), before);
    runActingTurn(*terrain);
    EXPECT_EQ(lower->stackUpdates, 2);
    EXPECT_EQ(upper->stackUpdates, 2);
    EXPECT_EQ(lower->place[1], 3);
    // Destroying a member that took part raises it too.
    const std::int32_t afterJoin = stackRevision();
    terrain->removeBlock(top);
    // The revision is compared only after the deferred deletion, so the check holds whether the
    // removal or the deletion raises it.
    deleteDeferredBlocks();
    EXPECT_GT(stackRevision(), afterJoin);
}

TEST_F(ActiveBlockTest, ATriggerActionIsHandledEvenWhenItCannotTrigger)
{
    struct Case {
        float activeTime;
        float nextTriggerTime;
        std::int32_t maxTriggers;
        std::int32_t triggersAfter;
    };
    // A trigger is allowed until activeTime has passed nextTriggerTime: 1 and 2 against a due time
    // of 2 trigger, 3 does not. The last row is in time but has a limit of 0.
    const Case cases[] = {
        { 1.0f, 2.0f, 10, 1 },
        { 2.0f, 2.0f, 10, 1 },
        { 3.0f, 2.0f, 10, 0 },
        { 1.0f, 2.0f, 0, 0 },
    };
    for (const Case& c : cases) {
        FakeConsumer block(nullptr, false);
        block.activeTime = c.activeTime;
        block.nextTriggerTime = c.nextTriggerTime;
        block.maxTriggers = c.maxTriggers;
        BlockAction action;
        action.type = BlockActionType::trigger;
        // True means that the action was recognised, not that a trigger followed. The repair below
        // is not recognised and gives false.
        EXPECT_TRUE(block.performAction(action)) << c.activeTime;
        EXPECT_EQ(block.triggerCount, c.triggersAfter) << c.activeTime;
        action.type = BlockActionType::repair;
        EXPECT_FALSE(block.performAction(action));
    }
}

TEST_F(ActiveBlockTest, TheAuraStandsAtTheBlocksFootAndGoesWithIt)
{
    FakeConsumer* block = placeConsumer(*terrain, 2, 1, 2, 1, 0, false);
    ASSERT_NE(block, nullptr);
    AuraRingSettings ring;
    EXPECT_TRUE(block->addAuraRing("glow", ring));
    AuraEffect* aura = block->getAura();
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->getParent(), terrain.get());
    EXPECT_EQ(aura->width, ActiveBlock::auraSize);
    block->update();
    EXPECT_EQ(aura->y, block->cornerY);
    EXPECT_EQ(aura->x, block->centreX);
    terrain->removeBlock(block);
    // The block can still be asked here, since a removed block is deleted only by
    // deleteDeferredBlocks(); its aura must already be gone.
    EXPECT_EQ(block->getAura(), nullptr);
    // A block in no terrain makes none.
    FakeConsumer loose(nullptr, false);
    EXPECT_FALSE(loose.addAuraRing("glow", ring));
}
