// A hero's build on a face leaves as a record of the filing player's commander on that face.
#include "game/multiplayer/CharacterOrderHooks.h"

#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/CharacterWorld.h"
#include "game/world/Block.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Goes from the character world through the installed hook to the lockstep queue and reads the
// record found there.
TEST(CharacterOrderHooksTest, AHerosBuildOnAFaceIsTheFilingPlayersCommanderRecordOnThatFace)
{
    resetLockstepForTests();
    resetCharacterWorldForTests();
    installLockstepController(std::make_unique<GameActionController>());
    // Opens a turn, so that there is a turn list for the build to be queued in.
    advanceLatestTurn();
    installCharacterOrderHooks();
    Block block(nullptr, 42);
    block.id = 77;
    block.gridX = 3;
    block.gridY = 1;
    block.gridZ = 4;
    // Type 6 on face 2 with 58 as first parameter. The face is stored in the object kind as
    // firstFace + 2, and the block supplies the id and cell.
    ASSERT_TRUE(characterWorld().queueBuildOnFace(6, block, 2, 58.0f));
    const LockstepState& s = lockstepState();
    ASSERT_EQ(s.turnLists.back().size(), 1U);
    // The reference points into the lockstep state, so it must not be used after the resets at the
    // end.
    const ActionRecord& record = s.turnLists.back().at(0);
    EXPECT_EQ(record.actionType, 6);
    EXPECT_EQ(record.subjectKind, ActionKind::player);
    EXPECT_EQ(record.subjectId, record.player);
    EXPECT_EQ(record.objectKind, ActionKind::firstFace + 2);
    EXPECT_EQ(record.objectId, 77);
    EXPECT_EQ(record.objectX, 3);
    EXPECT_EQ(record.objectZ, 4);
    EXPECT_EQ(record.params[0], 58.0f);
    resetCharacterWorldForTests();
    resetLockstepForTests();
}

} // namespace
