// The object menu: the descriptions by kind of block (shots and flares left, the editor's id
// line, merged and rounded hit points, food, resources, storage), squads' summed hit points,
// the action buttons with their hot keys and visibility rules, the records its buttons queue
// (forced, with the local player as object; Repair refreshing, the rest closing), the turret's
// reload question and its answer, the line and dot to the object, the weak references and the
// marker, and the opening and closing without a tween.
#include "game/hud/GameObjectMenuWindow.h"

#include "HudFixture.h"
#include "SquadOfMembers.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Camera.h"
#include "engine/display/Canvas.h"
#include "engine/display/Fill.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/hud/BlockPaintingWindow.h"
#include "game/hud/TopLayerRZ.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/units/Squad.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Block.h"
#include "game/world/BlockStructure.h"
#include "game/world/FlareBlock.h"
#include "game/world/FoodBlock.h"
#include "game/world/StorageBlock.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainResourceBlock.h"
#include "game/world/TurretBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the object menu on blocks of a small live terrain in a campaign game and checks what it
// shows and what its buttons do. A block passes from the terrain to the menu, which builds a
// description and, for the local player's own blocks, one button per action slot. Clicks lead to
// queued action records, to another window or to a cost question, and update events drive the
// periodic refresh and the closing. The tests share the fixture's terrain, menu and controls, and
// they count records relative to the queue's size before the click. Descriptions are also read
// directly, without opening the menu.
constexpr std::int32_t localPlayer = 1;
constexpr std::int32_t localTeam = 1;
constexpr std::int32_t rockType = 42;
constexpr std::int32_t turretType = 76;
constexpr std::int32_t foodType = 84;
constexpr std::int32_t storageType = 144;
constexpr std::int32_t markAction = 26;

// Holds the local player's world and the menu under test. The terrain is handed to the environment
// and the menu to the fixture's windows, so both are plain pointers here, while the optional game
// top layer is owned by the test.
class GameObjectMenuWindowTest : public HudFixture {
protected:
    void SetUp() override
    {
        // The base runs first because the following lines already use its environment and
        // controls.
        HudFixture::SetUp();
        play(GAME_TYPE_CAMPAIGN);
        gameState().localPlayerNumber = localPlayer;
        gameState().localTeam = localTeam;
        environment->adoptTerrain(new Terrain(12, 4, 12));
        terrain = environment->terrain;
        terrain->setBuildStage(Terrain::buildStageLive);
        menu = addListedWindow<GameObjectMenuWindow>();
        controls->objectMenuWindow = menu;
        menu->setTerrain(terrain);
        // This is static state that outlives the test, so TearDown switches it off again.
        KeyTable::setKeyboardAttached(true);
    }
    void TearDown() override
    {
        KeyTable::setKeyboardAttached(false);
        // The application must let go of the top layer before it is destroyed, or it would keep a
        // dangling pointer. The base is torn down last.
        CorvaneApplication::setTopLayerForTests(nullptr);
        top.reset();
        resetCurrenciesForTests();
        HudFixture::TearDown();
    }
    // Places the block on the ground level for the local team, whichever player owns it. A failed
    // creation is reported but still returns null, so callers that need the block assert on it
    // themselves.
    Block* block(std::int32_t type, std::int32_t x, std::int32_t z, std::int32_t player)
    {
        Block* made = terrain->createBlockAt(type, x, 0, z, localTeam, player);
        EXPECT_NE(made, nullptr) << type;
        return made;
    }
    // The block with its offered actions taken away (blocks offer Repair of their own).
    Block* bareBlock(std::int32_t type, std::int32_t x, std::int32_t z, std::int32_t player)
    {
        Block* made = block(type, x, z, player);
        // The types are collected first and removed afterwards, because removing an action inside
        // the loop would change the slots being walked.
        std::vector<std::int32_t> types;
        for (const auto& slot : made->getActions())
            if (slot != nullptr)
                types.push_back(slot->type);
        for (std::int32_t offered : types)
            made->removeAction(offered);
        return made;
    }
    // The menu opened on the block as the controls open it.
    void openOn(Block* shown)
    {
        menu->setTerrain(terrain);
        menu->setBlock(shown);
        // The qualified name calls the base layer's version directly, with no virtual dispatch.
        // Terrain and block are set beforehand so that the menu has its subject when it is shown.
        controls->Layer2D::showWindow(menu, 0, true);
    }
    // One update event stands for one frame.
    static void frame() { GlobalEvents::dispatch(GlobalEvent::updateEvent); }
    std::vector<Button*> buttons() const
    {
        std::vector<Button*> found;
        // Children that are not buttons are skipped. Hidden buttons still count, since visibility
        // is not looked at.
        for (int i = 0; i < menu->buttonColumn->getNumChildren(); ++i)
            if (auto* button = dynamic_cast<Button*>(menu->buttonColumn->getChildAt(i)))
                found.push_back(button);
        return found;
    }
    static void click(DisplayObject* button)
    {
        // A failed assertion here leaves just this helper, and the calling test goes on.
        ASSERT_NE(button, nullptr);
        static_cast<Button*>(button)->dispatchButtonEvent(ButtonEventType::click, nullptr);
    }
    // The real game top layer, to ask cost questions on.
    TopLayerRZ& gameTopLayer()
    {
        // The registered pointer is cleared before the assignment, which destroys any layer made
        // earlier, and the new layer is registered once it exists.
        CorvaneApplication::setTopLayerForTests(nullptr);
        top = std::make_unique<TopLayerRZ>();
        CorvaneApplication::setTopLayerForTests(top.get());
        return *top;
    }

    Terrain* terrain = nullptr;
    GameObjectMenuWindow* menu = nullptr;
    std::unique_ptr<TopLayerRZ> top;
};

// Text without a line break comes back whole: "a\nb" gives "b", "a" gives "a", and "a\n" gives an
// empty string.
std::string lastLine(const std::string& text)
{
    const std::size_t cut = text.rfind('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

} // namespace

TEST_F(GameObjectMenuWindowTest, TheDescriptionEndsWithTheLineOfItsKindOfBlock)
{
    resetCurrenciesForTests();
    // The prefix is what turns the stored amount 40 into "m: 40" in the last check of this test.
    registerCurrency("minerals", "Minerals", "", "", 0, -1)->prefix = "m: ";
    struct Case {
        std::int32_t type;
        std::int32_t shots;
        const char* last;
    };
    // One shot takes the singular and zero takes the plural. A turret with -1 shots gets capacity
    // 0 below, which means unlimited, so no line about remaining attacks may appear.
    for (const Case& c : { Case { turretType, 3, "3 attacks remaining" }, Case { turretType, 1, "1 attack remaining" },
             Case { turretType, -1, "" }, Case { FlareBlock::flareType, 0, "0 flares remaining" },
             Case { FlareBlock::flareType, 3, "3 flares remaining" } }) {
        Block* shown = block(c.type, 1, 1, localPlayer);
        if (auto* turret = dynamic_cast<TurretBlock*>(shown)) {
            turret->ammoCapacity = c.shots < 0 ? 0 : 5;
            turret->ammoLeft = c.shots;
        }
        if (auto* flare = dynamic_cast<FlareBlock*>(shown))
            flare->flaresLeft = c.shots;
        const std::string text = menu->blockDescription(*shown);
        if (c.last[0] == '\0')
            EXPECT_EQ(text.find("remaining"), std::string::npos) << "unlimited shots: no line";
        else
            EXPECT_EQ(lastLine(text), c.last);
        // Each case builds on the same cell, so the block is removed and its deferred deletion
        // carried out before the next one is placed.
        terrain->removeBlock(shown);
        deleteDeferredBlocks();
    }

    // Created without the checking helper, so the food lines are skipped when no food block
    // results. A growth of 0.5 reads as 50%.
    auto* food = dynamic_cast<FoodBlock*>(terrain->createBlockAt(foodType, 2, 0, 2, localTeam, localPlayer));
    if (food != nullptr) {
        food->growth = 0.5f;
        EXPECT_EQ(lastLine(menu->blockDescription(*food)), "50% (+100 hp)");
    }
    // The resource block belongs to no player (-1). Its amount is printed with a thousands
    // separator.
    auto* resource = dynamic_cast<TerrainResourceBlock*>(block(GameObjectMenuWindow::resourceTypeCode, 3, 3, -1));
    ASSERT_NE(resource, nullptr);
    resource->amount = 1234;
    EXPECT_EQ(lastLine(menu->blockDescription(*resource)), "1,234 resources left");
    auto* storage = dynamic_cast<StorageBlock*>(block(storageType, 4, 4, localPlayer));
    ASSERT_NE(storage, nullptr);
    auto* amount = new GameCurrencyAmount();
    amount->set("minerals", 40);
    storage->setContents(amount);
    EXPECT_EQ(lastLine(menu->blockDescription(*storage)), "m: 40");
}

TEST_F(GameObjectMenuWindowTest, HitPointsAreRoundedUpUnlessMergedAndTheEditorShowsTheCell)
{
    Block* rock = block(rockType, 3, 4, localPlayer);
    // The two values round differently: 7.2 goes up to 8, while the maximum 10.9 is cut to 10. A
    // block with a little life left therefore never reads 0.
    rock->maxHp = 10.9f;
    rock->hp = 7.2f;
    const std::string plain = menu->blockDescription(*rock);
    EXPECT_EQ(lastLine(plain), "8/10hp");
    EXPECT_EQ(plain.rfind("Id:", 0), std::string::npos);

    // Game type 3 brings the id line. It is put in front of the unchanged description without a
    // line break, so the remainder must equal the plain text exactly.
    gameState().gameType = 3;
    const std::string editor = menu->blockDescription(*rock);
    const std::string head = "Id: " + std::to_string(rock->id) + " - x: 3 z: 4 ";
    EXPECT_EQ(editor.substr(0, head.size()), head);
    EXPECT_EQ(editor.substr(head.size()), plain) << "the name follows the blank directly";
    gameState().gameType = GAME_TYPE_CAMPAIGN;

    auto* structure = new BlockStructure(terrain, 1, 1, 1);
    // Once the block belongs to a structure, the structure's values replace its own 7.2 and 10.9.
    // Here both are cut down, 30.7 to 30 and 40.9 to 40, with no rounding up.
    structure->addBlock(rock);
    structure->hp = 30.7f;
    structure->maxHp = 40.9f;
    EXPECT_EQ(lastLine(menu->blockDescription(*rock)), "30/40hp (merged)");
    structure->releaseBlocks();
}

TEST_F(GameObjectMenuWindowTest, ASquadReportsItsMembersAndTheirWholeHitPoints)
{
    std::vector<std::unique_ptr<TerrainCharacter>> members;
    // Each member's hit points are cut to whole numbers before adding: 10 + 20 + 5 gives 35,
    // whereas the plain sum 37.1 would give 37. The maximum is 3 times 30.
    Squad* squad = squadOfMembers(members, { 10.7f, 20.5f, 5.9f }, 30.0f, localTeam, localPlayer);
    // The two blanks after "Your" are part of the expected text.
    EXPECT_EQ(menu->squadDescription(*squad), "Your  Squad\n3 units\n35 / 90 hp");
    // Another player on the same team makes the squad an ally; changing the team as well makes it
    // an enemy.
    squad->playerNumber = 4;
    EXPECT_EQ(menu->squadDescription(*squad).substr(0, 10), "Ally Squad");
    squad->team = 2;
    EXPECT_EQ(menu->squadDescription(*squad).substr(0, 11), "Enemy Squad");
    members.clear();
    CorvaneApplication::runDeferredDeletions();
}

TEST_F(GameObjectMenuWindowTest, OnlyTheOwnersBlockGetsButtonsWithTheSlotsHotKeys)
{
    Block* own = bareBlock(rockType, 1, 1, localPlayer);
    own->addAction(markAction, "Mark");
    own->addAction(GameObjectMenuWindow::paintAction, "Paint");
    own->addAction(GameObjectMenuWindow::repairAction, "Repair");
    // Removing the middle action leaves slot 1 empty without moving Repair up from slot 2. The
    // second button therefore keeps id 2 and the key firstSlotKey + 2, so button ids must be used
    // as slot numbers and not as positions.
    own->removeAction(GameObjectMenuWindow::paintAction);
    openOn(own);
    ASSERT_TRUE(menu->isOpen());
    EXPECT_FLOAT_EQ(menu->alpha, 1.0f) << "opened at once";
    std::vector<Button*> made = buttons();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->buttonId, 0);
    EXPECT_EQ(made[0]->getHotKey(), GameObjectMenuWindow::firstSlotKey);
    EXPECT_EQ(made[1]->buttonId, 2);
    EXPECT_EQ(made[1]->getHotKey(), GameObjectMenuWindow::firstSlotKey + 2);
    EXPECT_FLOAT_EQ(menu->buttonPanel->alpha, GameObjectMenuWindow::panelAlpha);

    // Player 3 is on the local team, so sharing the team is not enough to get buttons. The block
    // is swapped while the menu is open, and the description is still filled in.
    Block* theirs = bareBlock(rockType, 2, 2, 3);
    theirs->addAction(markAction, "Mark");
    menu->setBlock(theirs);
    EXPECT_TRUE(buttons().empty());
    EXPECT_FLOAT_EQ(menu->buttonPanel->alpha, 0.0f);
    EXPECT_FALSE(menu->description->getText().empty());
}

TEST_F(GameObjectMenuWindowTest, RepairShowsOnlyWhileDamagedAndKeepsTheMenuOpen)
{
    Block* own = bareBlock(rockType, 1, 1, localPlayer);
    // The damage is set before opening, so Repair is already visible on the first display.
    own->maxHp = 10.0f;
    own->hp = 5.0f;
    own->addAction(GameObjectMenuWindow::repairAction, "Repair");
    openOn(own);
    DisplayObject* repair = menu->buttonFor(0);
    ASSERT_NE(repair, nullptr);
    EXPECT_TRUE(repair->visible);
    // The action was added as "Repair"; the button shows its label in capitals.
    EXPECT_EQ(static_cast<Button*>(repair)->getLabelText(), "REPAIR");

    const std::size_t before = queuedRecords().size();
    click(repair);
    std::vector<ActionRecord> records = queuedRecords();
    ASSERT_EQ(records.size(), before + 1);
    EXPECT_EQ(records.back().actionType, GameObjectMenuWindow::repairAction);
    // The record's object is the acting player's number; the block the action applies to is the
    // subject.
    EXPECT_EQ(records.back().objectId, localPlayer);
    EXPECT_EQ(records.back().subjectId, own->id);
    EXPECT_TRUE(menu->isOpen()) << "Repair refreshes instead of closing";
    // No slot stays selected after the click, so the next one starts afresh.
    EXPECT_EQ(menu->selectedIndex, -1);

    own->hp = own->maxHp;
    // The visibility is not updated at the moment the hit points change but on a periodic refresh,
    // and eight frames are enough to reach one.
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_FALSE(repair->visible) << "hidden on the next periodic refresh";
    EXPECT_FLOAT_EQ(repair->alpha, GameObjectMenuWindow::hiddenButtonAlpha);
    own->hp = 3.0f;
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_TRUE(repair->visible);
    EXPECT_FLOAT_EQ(repair->alpha, GameObjectMenuWindow::hiddenButtonAlpha) << "no step restores the alpha";
}

TEST_F(GameObjectMenuWindowTest, AnUntargetedActionQueuesItsRecordAndCloses)
{
    Block* own = bareBlock(rockType, 1, 1, localPlayer);
    own->addAction(markAction, "Mark");
    openOn(own);
    const std::size_t before = queuedRecords().size();
    click(menu->buttonFor(0));
    // The record is queued and the menu closed within the same click; no frame is needed in
    // between.
    ASSERT_EQ(queuedRecords().size(), before + 1);
    EXPECT_EQ(queuedRecords().back().actionType, markAction);
    EXPECT_EQ(queuedRecords().back().objectId, localPlayer);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->getBlock(), nullptr) << "hiding drops the references";
}

TEST_F(GameObjectMenuWindowTest, AnEmptyTurretAsksItsReloadCostAndQueuesTheReloadOnceConfirmed)
{
    resetCurrenciesForTests();
    registerCurrency("minerals", "Minerals", "", "", 0, -1);
    // The cost question opens on this layer, so it has to be registered before the reload button
    // is clicked.
    TopLayerRZ& layer = gameTopLayer();
    auto* turret = dynamic_cast<TurretBlock*>(block(turretType, 1, 1, localPlayer));
    ASSERT_NE(turret, nullptr);
    turret->ammoCapacity = 4;
    turret->ammoLeft = 0;
    turret->addAction(GameObjectMenuWindow::reloadAction, "Reload");
    openOn(turret);
    // The turret keeps the actions it offers by itself, so the reload slot is searched for instead
    // of assumed. Empty slots are null and tested first; -1 means not found and stops the test
    // below.
    const std::int32_t slot = [&] {
        for (std::int32_t i = 0; i < Block::actionSlots; ++i)
            if (menu->slotAction(static_cast<std::size_t>(i)) != nullptr
                && menu->slotAction(static_cast<std::size_t>(i))->actionType == GameObjectMenuWindow::reloadAction)
                return i;
        return -1;
    }();
    ASSERT_GE(slot, 0);

    // Free (no cost): the window closes and nothing is queued.
    const std::size_t before = queuedRecords().size();
    click(menu->buttonFor(slot));
    EXPECT_EQ(queuedRecords().size(), before);
    EXPECT_FALSE(menu->isOpen());

    // The getter returns a const pointer, and the cast writes a price of 30 straight into the
    // turret's own cost.
    const_cast<GameCurrencyAmount*>(turret->getRefillCost())->set("minerals", 30);
    // The free click closed the menu and dropped its block, so it has to be opened again before
    // the priced attempt.
    openOn(turret);
    click(menu->buttonFor(slot));
    ASSERT_TRUE(menu->isOpen()) << "the question is open";
    // The chosen slot stays selected while the question is open, which tells the answer which
    // action to queue. Nothing is queued until then.
    EXPECT_EQ(menu->selectedIndex, slot);
    HostedWindow* question = layer.getTopWindow();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(queuedRecords().size(), before);

    // Calls the answer's handler directly, without pressing a button in the question; the handler
    // accepts a null event.
    menu->onCostConfirmed(nullptr);
    ASSERT_EQ(queuedRecords().size(), before + 1);
    EXPECT_EQ(queuedRecords().back().actionType, GameObjectMenuWindow::reloadAction);
    EXPECT_EQ(queuedRecords().back().objectId, localPlayer);
    EXPECT_FALSE(menu->isOpen());
    // The flag and the selection are back at rest, so the repeated answer below finds no pending
    // slot.
    EXPECT_FALSE(menu->costConfirmed);
    EXPECT_EQ(menu->selectedIndex, -1);
    // An answer after the window went does nothing.
    menu->onCostConfirmed(nullptr);
    EXPECT_EQ(queuedRecords().size(), before + 1);
}

TEST_F(GameObjectMenuWindowTest, PaintingOpensThePaintingWindowOnTheBlock)
{
    auto* painting = addListedWindow<BlockPaintingWindow>();
    // The controls must know the painting window before the click, since the menu reaches it
    // through them.
    controls->blockPaintingWindow = painting;
    Block* own = bareBlock(rockType, 1, 1, localPlayer);
    own->addAction(GameObjectMenuWindow::paintAction, "Paint");
    openOn(own);
    click(menu->buttonFor(0));
    // The window may still be waiting to open when the click returns, so either state counts.
    EXPECT_TRUE(painting->isOpen() || painting->isOpenPending());
    EXPECT_EQ(painting->getBlock(), own);
    ASSERT_NE(painting->action, nullptr);
    EXPECT_EQ(painting->action->actionType, GameObjectMenuWindow::paintAction);
    EXPECT_FALSE(menu->isOpen());
}

TEST_F(GameObjectMenuWindowTest, TheLineFollowsTheObjectAndHidesBehindTheCamera)
{
    Block* own = block(rockType, 6, 6, localPlayer);
    Camera* camera = environment->getCamera();
    // The camera stands 400 above the block's centre and 400 back along z, looking straight at it.
    camera->setPosition(own->centreX, own->centreY + 400.0f, own->centreZ - 400.0f);
    camera->lookAt(own->centreX, own->centreY, own->centreZ);
    openOn(own);
    menu->updateTracking();
    EXPECT_FLOAT_EQ(menu->connectorDot->alpha, 1.0f);

    // The camera stays where it is and turns to look level along negative z. The block lies
    // towards positive z, and so behind it.
    camera->lookAt(own->centreX, own->centreY + 400.0f, own->centreZ - 800.0f);
    menu->updateTracking();
    EXPECT_FLOAT_EQ(menu->connectorDot->alpha, 0.0f);
    EXPECT_TRUE(menu->isOpen()) << "out of sight does not close";
}

TEST_F(GameObjectMenuWindowTest, ARemovedBlockClosesTheMenuAndLeavesNothingBehind)
{
    auto* turret = dynamic_cast<TurretBlock*>(block(turretType, 2, 2, localPlayer));
    ASSERT_NE(turret, nullptr);
    openOn(turret);
    ASSERT_TRUE(menu->isOpen());
    DisplayObject* shownMarker = menu->getMarker();
    // The marker checks run just when the turret shows one. The closing checks below hold either
    // way.
    if (shownMarker != nullptr) {
        EXPECT_EQ(shownMarker->getParent(), terrain) << "the range display stands in the world";
        EXPECT_FLOAT_EQ(shownMarker->scaleX, 0.1f) << "a turret's display grows from a tenth";
    }
    // The block is destroyed before the next frame runs, so the update has to notice the loss
    // through its weak reference without touching the block.
    terrain->removeBlock(turret);
    deleteDeferredBlocks();
    frame();
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->getBlock(), nullptr);
    EXPECT_EQ(menu->getMarker(), nullptr);
    EXPECT_FLOAT_EQ(menu->alpha, 0.0f) << "closed at once";
}

TEST_F(GameObjectMenuWindowTest, ABlockBeyondTheMaximumDistanceIsRefused)
{
    Block* own = block(rockType, 1, 1, localPlayer);
    // The block stands farther off than this limit, so setBlock leaves the menu as if no block had
    // been given, with the id at -1.
    menu->maxDistance = 1.0f;
    menu->setBlock(own);
    EXPECT_EQ(menu->getBlock(), nullptr);
    EXPECT_EQ(menu->blockId, -1);
}
