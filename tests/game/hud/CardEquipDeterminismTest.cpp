// One seeded battle run by two instances in one process with a full reset between them, in
// which the local player's unit types are equipped and stripped through the pause window's
// unit cards: an item chosen in the window and the card's tap area activated (as a click or
// its key activates it) files the equip record, a card's item button activated files the
// removal, and the commander performs the records in turn order before the turn's update
// (delayed calls, tweens, the terrain, the projectiles). Squads of those types are fielded and
// fight the computer's, so every item a card puts on or takes off changes what the fielded
// units carry and do. The first instance also browses the cards every turn (info panels,
// rebuilt cards with their preview units); the second does nothing else. Every turn's state
// hash, generator B's draw count and the types' items agree.
#include "ReferenceWindowFixture.h"
#include "engine/display/Layer2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/ToggleManager.h"
#include "game/flow/CommanderList.h"
#include "game/hud/PauseWindow.h"
#include "game/hud/UnitEditorPanel.h"
#include "tests/game/units/AttackFixture.h"
#include "tests/game/units/UnitFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int battleTurns = 150;
constexpr std::int32_t battleSeed = 31;
constexpr std::int32_t west = 1;
constexpr std::int32_t east = 2;
constexpr std::int32_t humans = 0;
constexpr std::int32_t goblocks = 1;
constexpr std::int32_t machete = 2;
constexpr std::int32_t machineGun = 3;
constexpr std::int32_t medPack = 10;
constexpr std::array<std::int32_t, 3> offeredItems { machineGun, machete, medPack };
constexpr std::array<std::int32_t, 2> westTypeIds { 150, 151 };
constexpr std::int32_t eastTypeId = 152;
constexpr std::int32_t slots = 3;
// Squads go out every this many turns; a card equips on one turn of each cycle of this many
// turns, and on another turn of every third cycle it strips an item.
constexpr int squadPeriod = 40;
constexpr int cardPeriod = 6;
constexpr int equipTurnOfCycle = 1;
constexpr int removeTurnOfCycle = 4;
constexpr int removalCycles = 3;

struct TurnRecord {
    std::uint64_t hash = 0;
    std::string equipment;
    bool operator==(const TurnRecord&) const = default;
};

struct BattleRun {
    std::vector<TurnRecord> turns;
    int equipped = 0;
    int removals = 0;
    // Fielded west units that carried an item when the battle ended.
    int armedUnits = 0;
};

} // namespace

class CardEquipDeterminismTest : public UnitTest {
public:
    void SetUp() override
    {
        HudWindowTest::resetAll();
        UnitTest::SetUp();
        AttackTest::resetAttacks();
        HudWindowTest::installStageHooks();
        layer = std::make_unique<Layer2D>();
        topLayer = std::make_unique<RecordingTopLayer>();
        CorvaneApplication::setTopLayerForTests(topLayer.get());
        installGameNetwork<FakeGameNetwork>().localPlayer = west;
        gameState().localPlayerNumber = west;
        installLockstepController(std::make_unique<RecordingController>());
        advanceLatestTurn();
    }
    void TearDown() override
    {
        commanderWorld().refreshUnitPanels = nullptr;
        layer.reset();
        UnitTest::TearDown();
        AttackTest::resetAttacks();
        resetCommandersForTests();
        CorvaneApplication::setTopLayerForTests(nullptr);
        topLayer.reset();
        HudWindowTest::resetAll();
        resetGameNetworkForTests();
    }

    // Offers only the three items, to the west's race, unlocked at level 1.
    static void offerItems()
    {
        for (std::int32_t id = 0; id <= PauseWindow::LAST_EQUIPMENT_ID; ++id) {
            if (CharacterEquipmentObject* entry = getCharacterEquipment(id))
                entry->hidden = true;
        }
        for (const std::int32_t id : offeredItems) {
            CharacterEquipmentObject* entry = getCharacterEquipment(id);
            entry->hidden = false;
            entry->race = humans;
            entry->unlocked = true;
            entry->requiredLevel = 1;
        }
    }

    // The local commander (the game state's, which the window and the cards read) on the
    // fixture's terrain, with two empty unit types; the fixture's hooks find it as player 1.
    PlayerCommander& localSide()
    {
        auto owned = std::make_unique<PlayerCommander>(west);
        PlayerCommander* commander = owned.get();
        commander->team = west;
        commander->terrain = terrain.get();
        commander->held = 0;
        commander->race = humans;
        commander->startCell = { 4.0f, 1.0f, 10.0f };
        for (const std::int32_t id : westTypeIds) {
            auto type = std::make_unique<NPCUnitType>(id);
            type->category = CATEGORY_UNIT_TYPE;
            type->race = humans;
            type->model.clear();
            type->equipment.clear();
            type->slotCount = slots;
            type->squadSize = 2;
            commander->unitTypes.push_back(std::move(type));
        }
        setLocalCommander(owned.release());
        characterWorld().findCommander = [this](std::int32_t player) -> PlayerCommander* {
            return player == west ? getLocalCommander() : (player == east ? sides.front().get() : nullptr);
        };
        commanderWorld().commanders = [this] {
            return std::vector<PlayerCommander*> { getLocalCommander(), sides.front().get() };
        };
        return *commander;
    }

    // Looks only: info panels opened and closed, and every card rebuilt with a new preview unit.
    static void browse(PauseWindow& window, int turn)
    {
        UnitEditorPanel& card = *window.getUnitPanels()[static_cast<std::size_t>(turn) % westTypeIds.size()];
        card.toggleInfo();
        window.refreshUnitPanels(nullptr);
    }

    BattleRun battle(bool browsing)
    {
        BattleRun run;
        setSyncedRandomSeed(battleSeed);
        makeTerrain(20, 4, 20);
        offerItems();
        PlayerCommander& raiderSide = side(east, east, 1);
        raiderSide.startCell = { 15.0f, 1.0f, 10.0f };
        NPCUnitType& raiders = makeType(eastTypeId, goblocks, 1, { machete });
        raiders.squadSize = 2;
        PlayerCommander& local = localSide();

        auto owned = std::make_unique<PauseWindow>();
        PauseWindow& window = *owned;
        layer->addWindow(owned.release());
        layer->showWindow(&window, 1, true);
        // A record that changes a type refreshes its card, as in the match.
        commanderWorld().refreshUnitPanels = [&window](NPCUnitType* type) { window.refreshUnitPanels(type); };

        std::size_t executed = 0;
        for (int turn = 0; turn < battleTurns; ++turn) {
            if (turn % squadPeriod == 0) {
                for (auto& type : local.unitTypes)
                    local.spawnSquad(type.get(), -1.0f, -1.0f, -1.0f);
                raiderSide.spawnSquad(&raiders, -1.0f, -1.0f, -1.0f);
            }
            const int cycle = turn / cardPeriod;
            UnitEditorPanel& card = *window.getUnitPanels()[static_cast<std::size_t>(cycle) % westTypeIds.size()];
            if (turn % cardPeriod == equipTurnOfCycle) {
                const std::int32_t item = offeredItems[static_cast<std::size_t>(cycle) % offeredItems.size()];
                EXPECT_TRUE(window.getEquipmentToggles().selectById(item, true)) << "turn " << turn;
                EXPECT_EQ(card.getState(), UnitEditorPanel::MODE_EQUIPPING) << "turn " << turn;
                card.getTapArea()->activate();
            } else if (turn % cardPeriod == removeTurnOfCycle && cycle % removalCycles == removalCycles - 1
                && !card.getEquipmentButtons().empty()) {
                card.getEquipmentButtons().front()->activate();
            }
            if (browsing)
                browse(window, turn);
            for (std::size_t i = executed; i < HudWindowTest::queuedRecords().size(); ++i)
                run.removals += HudWindowTest::queuedRecords()[i].actionType == UnitEditorPanel::REMOVE_ACTION_TYPE;
            run.equipped += HudWindowTest::performQueuedRecords(local, executed);
            runUnitsTurn(*terrain);
            run.turns.push_back({ unitStateHash() ^ stateHash(), HudWindowTest::equipmentTurnState(local) });
        }
        for (const TerrainCharacter* c : charactersInIdOrder(*terrain)) {
            const auto* unit = dynamic_cast<const NPCUnit*>(c);
            bool armed = false;
            for (const std::int32_t id : offeredItems)
                armed = armed || (unit != nullptr && unit->playerId == west && unit->hasEquipmentKind(id));
            run.armedUnits += armed ? 1 : 0;
        }
        commanderWorld().refreshUnitPanels = nullptr;
        layer->destroyWindow(&window);
        return run;
    }

    void resetBattle()
    {
        TearDown();
        SetUp();
    }

    std::unique_ptr<Layer2D> layer;
    std::unique_ptr<RecordingTopLayer> topLayer;
};

TEST_F(CardEquipDeterminismTest, TwoInstancesEquippingAndStrippingThroughCardsHashAlikeEveryTurn)
{
    const BattleRun browsed = battle(true);
    resetBattle();
    const BattleRun plain = battle(false);
    ASSERT_EQ(browsed.turns.size(), static_cast<std::size_t>(battleTurns));
    ASSERT_EQ(plain.turns.size(), browsed.turns.size());
    for (std::size_t turn = 0; turn < browsed.turns.size(); ++turn) {
        ASSERT_EQ(browsed.turns[turn].hash, plain.turns[turn].hash) << "turn " << turn;
        ASSERT_EQ(browsed.turns[turn].equipment, plain.turns[turn].equipment) << "turn " << turn;
    }
    // The cards did the work: every cycle's tap equipped, items came off, and units in the
    // field carried what the cards put on.
    EXPECT_EQ(browsed.equipped, battleTurns / cardPeriod);
    EXPECT_GT(browsed.removals, 0);
    EXPECT_GT(browsed.armedUnits, 0);
    EXPECT_EQ(browsed.equipped, plain.equipped);
    EXPECT_EQ(browsed.removals, plain.removals);
    EXPECT_NE(browsed.turns.front().hash, browsed.turns.back().hash);
}
