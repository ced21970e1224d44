// The targeting window: the prompt by mode and device, the unit pick then the face pick with
// their team filters, the square range test and its switch, the refusals that keep the window
// open, the record queued (forced, for the local player's next turn) and the range outline
// rebuilt when the reference changes cell.
#include "game/hud/TargetingWindow.h"

#include "ReferenceWindowFixture.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/text/TextField.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "tests/game/world/FakeUnit.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Block type handed to createBlockAt for the test blocks; the tests never look at it again.
constexpr std::int32_t rockType = 42;
// Action type the tests expect to find unchanged in the queued record.
constexpr std::int32_t targetActionType = 23;
// Face index used for the picks; a record for it carries ActionKind::firstFace + 0 as its object
// kind.
constexpr std::int32_t topFace = 0;

// A terrain whose picks answer what the test sets, and which records its outlines.
class PickTerrain : public Terrain {
public:
    // The grid is 8 x 2 x 8 cells. A cell is 50 units wide, so the terrain spans 400 units along x
    // and z, and the positions below are chosen by that: 125 lies in cell 2, 175 in cell 3.
    PickTerrain()
        : Terrain(8, 2, 8)
    {
        setBuildStage(Terrain::buildStageLive);
    }
    // The filter and team asked for are ignored on purpose: the stub hands back a unit of the
    // wrong team too, so the team cases check what the window itself does with the answer.
    ITerrainCharacter* pickCharacter(std::array<float, 3>& positionOut, std::int32_t filter, std::int32_t team,
        float screenX, float screenY, float maxDistance) override
    {
        (void)filter;
        (void)team;
        (void)screenX;
        (void)screenY;
        (void)maxDistance;
        // The position is written only when there is a unit; on a null answer the caller's array
        // keeps what it held.
        if (character != nullptr)
            positionOut = character->getCharacterPosition();
        return character;
    }
    BlockFace* pickBlockFace(
        std::array<float, 3>& hitOut, bool terrainOnly, float screenX, float screenY, float maxDistance) override
    {
        (void)hitOut;
        (void)terrainOnly;
        (void)screenX;
        (void)screenY;
        (void)maxDistance;
        return face;
    }
    // Records the corners in the order fromX, fromZ, toX, toZ, which the outline tests index
    // directly. The returned object is made a child of the terrain, as the window expects a
    // display object back.
    DisplayObject* showAreaOutline(float fromX, float fromZ, float toX, float toZ) override
    {
        outlines.push_back({ fromX, fromZ, toX, toZ });
        auto* outline = new DisplayObject();
        addChild(outline);
        return outline;
    }
    // Raw pointer to a unit the test owns; null means that no unit is under the touch. A test that
    // lets its unit die before the terrain is asked again must clear it.
    ITerrainCharacter* character = nullptr;
    BlockFace* face = nullptr;
    std::vector<std::array<float, 4>> outlines;
};

class TargetingWindowTest : public HudWindowTest {
protected:
    // The base fixture comes first because host() needs the layer it sets up. The window receives
    // the terrain as a raw pointer.
    void SetUp() override
    {
        HudWindowTest::SetUp();
        terrain = std::make_unique<PickTerrain>();
        window = host(std::make_unique<TargetingWindow>());
        window->setTerrain(terrain.get());
    }
    void TearDown() override
    {
        // The layer goes before the terrain, since the window was given the terrain's raw pointer.
        // The base teardown then finds both already released.
        layer.reset();
        terrain.reset();
        HudWindowTest::TearDown();
    }
    Block* block(std::int32_t x, std::int32_t z, std::int32_t team)
    {
        return terrain->createBlockAt(rockType, x, 0, z, team, -1);
    }
    // Calls the handler directly with an event on the stack, so no button hit test is involved.
    // The position does not affect what is picked, because PickTerrain ignores the screen
    // coordinates.
    void touch()
    {
        ButtonEvent event(ButtonEventType::click);
        event.position = { 100.0f, 80.0f };
        window->onTargetTouched(&event);
    }
    // An action of a unit with the mode, team and range.
    std::unique_ptr<KMGameAction, KMGameActionDeleter> unitAction(std::int16_t mode, std::int16_t team, float range)
    {
        KMGameActionPtr action = newKMGameAction(targetActionType);
        action->category = TargetingWindow::OWNER_UNIT;
        // Differs from the unit ids used with this action (10 and 20), so a record with subject 77
        // must have taken its subject from the action and not from the owner or the picked unit.
        action->subjectId = 77;
        action->range = range;
        // Mode and team are written through the window's own packing helper, the counterpart of
        // targetModeOf and targetTeamOf. A mode of -1 makes an action without a target.
        GameObjectReferenceWindow::setTargetFields(*action, mode, team);
        return action;
    }

    std::unique_ptr<PickTerrain> terrain;
    TargetingWindow* window = nullptr;
};

// Walks the eight modes through one window. Device types 0 and 1 are expected to give "Tap", type
// 2 "Left click", and the rest of the sentence depends on the mode.
TEST_F(TargetingWindowTest, ThePromptNamesTheDeviceWordAndTheMode)
{
    struct Case {
        std::int32_t mode;
        std::int32_t device;
        std::string prompt;
    };
    const Case cases[] = {
        { 0, 1, "Tap on a block to target it:" },
        { 1, 0, "Tap on a block to target that area:" },
        { 2, 1, "Tap on a unit to target it:" },
        { 3, 2, "Left click on an enemy to target it:" },
        { 4, 1, "Tap on an ally to target it:" },
        { 5, 2, "Left click on a block to move to it:" },
        { 6, 1, "Tap on a block or unit to target it:" },
        { 7, 2, "Left click on an enemy block or unit to target it:" },
    };
    for (const Case& c : cases) {
        Device::setDeviceType(c.device);
        window->beginTargeting(targetActionType, c.mode, -1);
        show(window);
        EXPECT_EQ(window->getPromptText()->text, c.prompt) << "mode " << c.mode << " device " << c.device;
        // The same window serves the next case, so it is closed again before beginTargeting sets
        // another mode.
        layer->hideWindow(window, false);
    }
    // A mode above 7 keeps the text it had.
    window->beginTargeting(targetActionType, 9, -1);
    show(window);
    EXPECT_EQ(window->getPromptText()->text, cases[7].prompt);
}

// beginTargeting without a unit or block works on an action the window owns itself. Its subject is
// the local player's number from the game state, here 3, and the mode and team are read back
// through the helpers.
TEST_F(TargetingWindowTest, TheOwnActionCarriesTheLocalPlayerAndTheTargetFields)
{
    gameState().localPlayerNumber = 3;
    window->beginTargeting(targetActionType, 7, 2);
    KMGameAction* own = window->getOwnAction();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(window->action, own);
    EXPECT_EQ(own->category, TargetingWindow::OWNER_NONE);
    EXPECT_EQ(own->subjectId, 3);
    EXPECT_EQ(own->subjectKind, TargetingWindow::OWN_SUBJECT_KIND);
    EXPECT_EQ(GameObjectReferenceWindow::targetModeOf(*own), 7);
    EXPECT_EQ(GameObjectReferenceWindow::targetTeamOf(*own), 2);
    // Reused, not remade.
    window->beginTargeting(3, 0, -1);
    // The same pointer with new contents: type 23 becomes 3 and team 2 becomes -1. Code holding
    // this pointer therefore sees it change at the next beginTargeting.
    EXPECT_EQ(window->getOwnAction(), own);
    EXPECT_EQ(own->actionType, 3);
    EXPECT_EQ(GameObjectReferenceWindow::targetTeamOf(*own), -1);
}

// What one touch on a unit standing on a block does, by mode and team filter.
TEST_F(TargetingWindowTest, TheUnitPickThenTheFacePickFollowTheModeAndTheTeam)
{
    // The two empty outcomes differ: nothing leaves the window open without a word, while
    // enemyRefusal also shows a message.
    enum class Result { unit, face, nothing, enemyRefusal };
    struct Case {
        std::int32_t mode;
        std::int32_t wantedTeam;
        std::optional<std::int32_t> unitTeam;
        std::int32_t blockTeam;
        Result result;
    };
    // Read a row as mode, wanted team, unit team, block team, result. In { 7, 2, 2, 3 } team 2 is
    // one's own side: the unit of team 2 is passed over, the block of team 3 is an enemy, so its
    // face is queued. In { 7, 2, 2, 2 } both are friendly, which ends in the refusal.
    const Case cases[] = {
        // Mode 6 prefers the unit; a unit of the wrong team falls back to the face.
        { 6, 2, 2, 2, Result::unit },
        { 6, 2, 3, 2, Result::face },
        { 6, -1, 0, 0, Result::unit },
        // Modes 2 and 4 with team -1 take any team; with a team only that one.
        { 2, -1, 0, 1, Result::unit },
        { 4, -1, 3, 1, Result::unit },
        { 4, 2, 3, 1, Result::nothing },
        // Mode 3 takes any non-zero team but the wanted one, and never a block.
        { 3, -1, 3, 3, Result::unit },
        { 3, -1, 0, 3, Result::nothing },
        { 3, 2, 2, 3, Result::nothing },
        // Mode 7: an enemy unit first, else an enemy block's face; a neutral block refused.
        { 7, -1, 1, 0, Result::unit },
        { 7, 2, 2, 3, Result::face },
        { 7, 2, std::nullopt, 3, Result::face },
        { 7, -1, 0, 0, Result::enemyRefusal },
        { 7, 2, 2, 2, Result::enemyRefusal },
        // Block modes do not look at units.
        { 0, -1, 2, 0, Result::face },
        { 1, -1, 2, 0, Result::face },
        { 5, -1, 2, 0, Result::face },
    };
    std::int32_t unitId = 500;
    // Counts the cases to give each its cell. The 17 cases run over x 1 to 6 and z 1 to 3, inside
    // the 8 x 8 grid; the last one, number 16, lands on x = 1 + 16 % 6 = 5 and z = 1 + 16 / 6 = 3.
    std::int32_t cell = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " team " + std::to_string(c.wantedTeam));
        topLayer->messages.clear();
        // The queue is not emptied between cases, so its length is noted here and the older
        // records are cut off after the touch.
        const std::size_t before = queuedRecords().size();
        // A cell of its own for each case: a removed block leaves its cell at the turn's end.
        Block* target = block(1 + cell % 6, 1 + cell / 6, 0);
        ++cell;
        ASSERT_NE(target, nullptr);
        // The block is created with team 0 and then given the case's team directly, so the face
        // picked below belongs to a block of that team.
        target->team = static_cast<std::uint8_t>(c.blockTeam);
        std::unique_ptr<FakeUnit> unit;
        if (c.unitTeam) {
            unit = std::make_unique<FakeUnit>(++unitId, *c.unitTeam);
            // Cell 3 on both axes, well inside the grid, so the rule that ignores units outside it
            // cannot decide a case.
            unit->setCharacterPosition(175.0f, 50.0f, 175.0f);
        }
        // Without a unit in the case this is null, which the pick reports as nobody there.
        terrain->character = unit.get();
        terrain->face = target->getFace(topFace);
        window->beginTargeting(targetActionType, c.mode, c.wantedTeam);
        show(window);
        touch();

        std::vector<ActionRecord> records = queuedRecords();
        // What remains are the records this one touch queued.
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before));
        switch (c.result) {
        case Result::unit:
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].objectKind, TargetingWindow::OBJECT_KIND_UNIT);
            // unitId was raised just before the unit was made, so it still names that unit; the
            // first one is 501.
            EXPECT_EQ(records[0].objectId, unitId);
            EXPECT_FALSE(window->isOpen());
            break;
        case Result::face:
            ASSERT_EQ(records.size(), 1u);
            // A face record names the face through its kind and the block through its id, unlike a
            // unit record, whose kind is one constant.
            EXPECT_EQ(records[0].objectKind, ActionKind::firstFace + topFace);
            EXPECT_EQ(records[0].objectId, target->id);
            EXPECT_FALSE(window->isOpen());
            break;
        case Result::nothing:
            EXPECT_TRUE(records.empty());
            EXPECT_TRUE(topLayer->messages.empty());
            EXPECT_TRUE(window->isOpen());
            break;
        case Result::enemyRefusal:
            EXPECT_TRUE(records.empty());
            EXPECT_EQ(topLayer->messages, std::vector<std::string> { "You must target an enemy object." });
            EXPECT_TRUE(window->isOpen());
            break;
        }
        // The cases that queue nothing leave the window open, so it is closed here before the next
        // case begins.
        layer->hideWindow(window, false);
        // The unit is destroyed at the end of this iteration while the terrain keeps only a raw
        // pointer, so the pick is cleared first.
        terrain->character = nullptr;
        terrain->face = nullptr;
    }
}

// A full turn window must not swallow the choice: the record is expected in the latest turn all
// the same.
TEST_F(TargetingWindowTest, TheRecordIsForcedForTheLocalPlayerEvenWhenTheTurnWindowIsFull)
{
    // Only the network's player number is set here, and the record's player is checked against it.
    network.localPlayer = 2;
    // Advances until the latest turn is turnWindow turns ahead of the executing one. Starting from
    // equal turns, that takes turnWindow steps.
    while (getLatestTurn() - getExecutingTurn() < lockstepState().turnWindow)
        advanceLatestTurn();
    FakeUnit unit(41, 3);
    unit.setCharacterPosition(175.0f, 50.0f, 175.0f);
    terrain->character = &unit;
    // The wanted team 2 is the side to spare in enemy mode, so the unit of team 3 is a valid
    // target.
    window->beginTargeting(targetActionType, TargetingWindow::MODE_ENEMY, 2);
    show(window);
    touch();
    const std::vector<ActionRecord> records = queuedRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].actionType, targetActionType);
    EXPECT_EQ(records[0].player, 2);
    EXPECT_EQ(records[0].turn, getLatestTurn());
    // A target choice has no parameters of its own, so they must arrive as zeros and not as
    // leftover values.
    for (float p : records[0].params)
        EXPECT_EQ(p, 0.0f);
}

// The square range around the reference unit: dx = range and dz = range are in, range + 0.001
// is out; switched off, a far target is taken, and the next opening checks again.
TEST_F(TargetingWindowTest, TheRangeTestIsSquareAndTheCallerMaySwitchItOffForOneOpening)
{
    constexpr float range = 100.0f;
    FakeUnit owner(10, 2);
    owner.setCharacterPosition(125.0f, 50.0f, 125.0f);
    // Mode unit with team -1 accepts a unit of any team, which leaves the distance as the only
    // ground for refusal.
    KMGameActionPtr action = unitAction(TargetingWindow::MODE_UNIT, -1, range);
    struct Case {
        float dx;
        float dz;
        bool checkRange;
        bool queued;
    };
    // The corner case tells a square from a circle: at dx = dz = 100 the straight distance is
    // about 141, yet the target is in range. The far targets at 200 stand at 325, still inside the
    // 400 wide terrain, so range alone decides them.
    const Case cases[] = {
        { range, range, true, true },
        { -range, range, true, true },
        { range + 0.001f, 0.0f, true, false },
        { 0.0f, -(range + 0.001f), true, false },
        { range * 2.0f, range * 2.0f, false, true },
        { range * 2.0f, 0.0f, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dx " + std::to_string(c.dx) + " dz " + std::to_string(c.dz));
        topLayer->messages.clear();
        const std::size_t before = queuedRecords().size();
        FakeUnit picked(20, 1);
        picked.setCharacterPosition(125.0f + c.dx, 50.0f, 125.0f + c.dz);
        terrain->character = &picked;
        window->setUnitAction(&owner, action.get());
        // Must be set after the previous hide, which turns the check on again, and before the
        // touch that reads it.
        window->checkRange = c.checkRange;
        show(window);
        touch();
        std::vector<ActionRecord> records = queuedRecords();
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before));
        if (c.queued) {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].objectId, 20);
            // The subject comes from the action, not from the owner, whose id is 10.
            EXPECT_EQ(records[0].subjectId, 77);
            EXPECT_FALSE(window->isOpen());
        } else {
            EXPECT_TRUE(records.empty());
            EXPECT_EQ(topLayer->messages, std::vector<std::string> { "Out of range." });
            EXPECT_TRUE(window->isOpen());
            // A refusal keeps the window open. Closing it by hand also brings back checkRange,
            // which is checked for both branches below.
            layer->hideWindow(window, false);
        }
        EXPECT_TRUE(window->checkRange) << "every hide restores the check";
        terrain->character = nullptr;
    }
}

// Two faces a unit cannot move to are treated differently: a covered one gives no answer at all,
// one without strength gives a message. Both touches go to the same open window.
TEST_F(TargetingWindowTest, RefusedAndIgnoredMoveDestinationsKeepTheWindowOpen)
{
    Block* target = block(2, 2, 0);
    BlockFace* face = target->getFace(topFace);
    terrain->face = face;
    window->beginTargeting(targetActionType, TargetingWindow::MODE_MOVE, -1);
    show(window);

    face->covered = 1;
    touch();
    EXPECT_TRUE(topLayer->messages.empty()) << "a covered face is ignored silently";
    // Uncovered again, or the touch would be ignored before the strength could matter.
    face->covered = 0;
    face->strength = 0;
    touch();
    EXPECT_EQ(topLayer->messages, std::vector<std::string> { "You can't move a unit there." });
    EXPECT_TRUE(window->isOpen());
    EXPECT_TRUE(queuedRecords().empty());
}

// Separates two touches that queue nothing: one that finds a unit it cannot use, and one that
// finds neither unit nor face. Only the second leaves a marker.
TEST_F(TargetingWindowTest, AUnitOutsideTheGridIsIgnoredAndNothingFoundLeavesATouchMarker)
{
    FakeUnit outside(30, 3);
    // At x = -60 the unit is more than one cell of 50 below zero, so its cell is negative whether
    // the division truncates or rounds down. A position such as -10 would truncate to cell 0.
    outside.setCharacterPosition(-60.0f, 50.0f, 100.0f);
    terrain->character = &outside;
    window->beginTargeting(targetActionType, TargetingWindow::MODE_UNIT_OR_BLOCK, -1);
    show(window);
    // Counted after the opening, so children added by showing the window are not taken for a
    // marker.
    const int childrenBefore = window->getNumChildren();
    touch();
    EXPECT_TRUE(queuedRecords().empty());
    EXPECT_EQ(window->getNumChildren(), childrenBefore) << "no feedback for a pick outside the grid";

    // The face was never set, so now both picks come back null.
    terrain->character = nullptr;
    touch();
    EXPECT_EQ(window->getNumChildren(), childrenBefore + 1) << "the touch marker";
    advance(1.0f);
    EXPECT_EQ(window->getNumChildren(), childrenBefore) << "the marker leaves when its fade ends";
    EXPECT_TRUE(window->isOpen());
}

// Being open without an action is a permitted state that the next touch ends, without queueing a
// record.
TEST_F(TargetingWindowTest, WithoutAnActionOrAReferenceTheFirstTouchCloses)
{
    FakeUnit owner(10, 2);
    KMGameActionPtr action = unitAction(TargetingWindow::MODE_UNIT, -1, 999999.0f);
    // An action without a target: no reference kept, no action.
    KMGameActionPtr untargeted = unitAction(-1, -1, 999999.0f);
    window->setUnitAction(&owner, untargeted.get());
    EXPECT_EQ(window->action, nullptr);
    show(window);
    touch();
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(queuedRecords().empty());
}

// The dispatched layersUpdated stands for one frame. The window compares the reference's cell with
// the one it stored and draws a new outline only when they differ.
TEST_F(TargetingWindowTest, TheOutlineFollowsTheReferenceWhenItChangesCell)
{
    FakeUnit owner(10, 2);
    owner.setCharacterPosition(125.0f, 50.0f, 125.0f);
    KMGameActionPtr near = unitAction(TargetingWindow::MODE_UNIT, -1, 100.0f);
    window->setUnitAction(&owner, near.get());
    show(window);
    ASSERT_EQ(terrain->outlines.size(), 1u);
    // The outline is the reference's position minus and plus the range on both axes: 125 - 100 =
    // 25 and 125 + 100 = 225.
    EXPECT_EQ(terrain->outlines[0], (std::array<float, 4> { 25.0f, 25.0f, 225.0f, 225.0f }));
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_EQ(terrain->outlines.size(), 1u) << "same cell";
    // 140 / 50 still gives cell 2, so a moving unit does not cause a rebuild in every frame.
    owner.setCharacterPosition(140.0f, 50.0f, 140.0f);
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_EQ(terrain->outlines.size(), 1u) << "moved inside its cell";
    // Only x changes cell, from 2 to 3, and that is enough. The new left edge is 175 - 100 = 75.
    owner.setCharacterPosition(175.0f, 50.0f, 125.0f);
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    ASSERT_EQ(terrain->outlines.size(), 2u);
    EXPECT_EQ(terrain->outlines[1][0], 75.0f);
}

// A reach as wide as the terrain draws nothing at opening; the first frame in which the
// reference's cell differs from the stored one (zero after construction) builds it.
TEST_F(TargetingWindowTest, AReachAsWideAsTheTerrainIsOutlinedOnlyOnceTheReferenceLeavesTheStoredCell)
{
    FakeUnit owner(10, 2);
    owner.setCharacterPosition(125.0f, 50.0f, 125.0f);
    // A range of 400 equals the terrain's width of 8 cells of 50.
    KMGameActionPtr wide = unitAction(TargetingWindow::MODE_UNIT, -1, 400.0f);
    window->setUnitAction(&owner, wide.get());
    show(window);
    EXPECT_TRUE(terrain->outlines.empty());
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    // The unit is in cell 2 and the stored cell is still 0, so this frame counts as a change. It
    // stores cell 2, and the next frame therefore draws nothing more.
    ASSERT_EQ(terrain->outlines.size(), 1u);
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_EQ(terrain->outlines.size(), 1u);
}

// retarget reads the action's mode and category anew, so changes the test makes to the action
// after setBlockAction take effect.
TEST_F(TargetingWindowTest, RetargetQueuesAnUntargetedActionAtOnceAndOnlyForItsOwnerKind)
{
    Block* source = block(1, 1, 2);
    KMGameActionPtr blockAction = newKMGameAction(targetActionType);
    blockAction->category = TargetingWindow::OWNER_BLOCK;
    // The action starts with a real target mode so that the block is kept as the reference, which
    // the check on getBlock confirms.
    GameObjectReferenceWindow::setTargetFields(*blockAction, 0, -1);
    window->setBlockAction(source, blockAction.get());
    ASSERT_EQ(window->getBlock(), source);
    // A negative mode now: queued at once with five zero parameters.
    GameObjectReferenceWindow::setTargetFields(*blockAction, -1, -1);
    window->retarget();
    // One record in all, so setting the block action queued nothing by itself.
    ASSERT_EQ(queuedRecords().size(), 1u);
    // A unit's action over a block reference does nothing.
    blockAction->category = TargetingWindow::OWNER_UNIT;
    // The mode is still negative, so the owner kind alone keeps a second record from being queued.
    window->retarget();
    EXPECT_EQ(queuedRecords().size(), 1u);
}

// The window must notice by itself that its block has gone: the reference reads as null after the
// deletion, and the next frame closes the window.
TEST_F(TargetingWindowTest, AReferenceThatLeavesTheWorldClosesTheWindow)
{
    Block* source = block(1, 1, 2);
    KMGameActionPtr blockAction = newKMGameAction(targetActionType);
    blockAction->category = TargetingWindow::OWNER_BLOCK;
    GameObjectReferenceWindow::setTargetFields(*blockAction, 0, -1);
    window->setBlockAction(source, blockAction.get());
    show(window);
    // Removed from its cell, the block ends with the turn's deferred deletions.
    terrain->removeBlockAt(1, 0, 1);
    // The block is deleted here, not at its removal from the cell; source must not be used from
    // this point on.
    deleteDeferredBlocks();
    EXPECT_EQ(window->getBlock(), nullptr);
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_FALSE(window->isOpen());
}

} // namespace
