/*
 * Drives chargeable blocks and a portal block in a fake turret world by calling their update and
 * performAction directly, then compares charge, recorded forces and effect texts. The fixture
 * routes the turret hooks into its own members, so a test grants a commander by filling a set and
 * reads block effects as "id:mode". Placing a charger also powers the blocks, since an unpowered
 * one gains no charge. Thirty updates make one second, so an expected charge is rate times updates
 * / 30, up to the capacity 1.0.
 */
#include "game/world/ChargeUpBlock.h"

#include "engine/core/StringUtils.h"
#include "engine/effects/LightningEffect.h"
#include "game/world/UnitSpawnLocationBlock.h"
#include "tests/game/world/FakeOwnedUnit.h"
#include "tests/game/world/FakeTurretWorld.h"

#include <cmath>

// The hook lambdas hold this object's address and read its members when they are called, so a test
// can change commanders between two uses without installing anything again.
class ChargeUpBlockTest : public TurretWorldTest {
public:
    void SetUp() override
    {
        // The base set-up runs before the hooks are filled, so nothing it installs can overwrite
        // the recorders below.
        TurretWorldTest::SetUp();
        // The stack test calls TearDown and SetUp again on the same object, so the log has to be
        // emptied here rather than left to construction. commanders is not emptied; that test
        // never fills it.
        effects.clear();
        // Three modes turn up in the tests: 1 on a turn that charges, 0 on the block that is used,
        // 2 on a lower block whose charge is gathered.
        turretHooks().triggerBlockEffect = [this](Block* block, std::int32_t mode) {
            effects.push_back(formatString("%d:%d", block->id, mode));
        };
        turretHooks().hasCommander = [this](std::int32_t player) { return commanders.count(player) != 0; };
        // The point is in cells, not in world units: with cells of 50, cell 12 has its middle at
        // (12 + 0.5) x 50 = 625, which the teleporter test expects.
        turretHooks().commanderSpawnPoint = [](std::int32_t) { return std::array<float, 3> { 12.0f, 1.0f, 12.0f }; };
    }
    void TearDown() override
    {
        // The terrain was given raw pointers, so the units leave it before owned destroys them,
        // and both come before the base teardown.
        for (auto& unit : owned) {
            terrain->removeCharacter(unit.get());
        }
        owned.clear();
        TurretWorldTest::TearDown();
    }
    ChargeUpBlock* charger(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t team = ownTeam)
    {
        // Power is supplied after the placement so that it reaches the new block too. The result
        // may be null, which callers check.
        ChargeUpBlock* made = place<ChargeUpBlock>(type, x, y, z, 0, team);
        powerAll();
        return made;
    }
    FakeOwnedUnit* ownedUnit(std::int32_t team, std::int32_t player, std::array<float, 3> centre)
    {
        // The id is computed before the push, so the units get 100, 101 and so on. When the vector
        // grows it moves the smart pointers, not the units, so the raw pointers handed out stay
        // valid.
        owned.push_back(std::make_unique<FakeOwnedUnit>(100 + static_cast<std::int32_t>(owned.size()), team, player, centre));
        terrain->addCharacter(owned.back().get());
        return owned.back().get();
    }
    static BlockAction useOrder()
    {
        // Player 0 gives the order, so it is commander 0 and the units of player 0 that matter to
        // a teleporter.
        BlockAction order;
        order.type = BlockActionType::use;
        order.actingPlayer = 0;
        return order;
    }
    // Goes round the whole list once per turn instead of running one block to its end, so stacked
    // blocks have had equally many updates when their charges are compared. Blocks left out of the
    // list do not advance.
    static void turns(std::initializer_list<ChargeUpBlock*> blocks, std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            for (ChargeUpBlock* block : blocks) {
                block->update();
            }
        }
    }

    std::vector<std::string> effects;
    std::set<std::int32_t> commanders;
    // Sole owner of the units; the terrain and the tests hold plain pointers into it.
    std::vector<std::unique_ptr<FakeOwnedUnit>> owned;
};

TEST_F(ChargeUpBlockTest, ADischargerChargesWhileItOperatesAndIsUsedOnlyFromItsThreshold)
{
    ChargeUpBlock* discharger = charger(ChargeUpBlock::dischargerType, 2, 1, 2);
    ASSERT_NE(discharger, nullptr);
    EXPECT_EQ(discharger->kind, BlockKind::chargeUp);
    ASSERT_NE(discharger->findAction(BlockActionType::use), nullptr);
    EXPECT_EQ(discharger->findAction(BlockActionType::use)->name, "Use");
    // At 30 turns a second and 0.03 a second, the threshold 0.1 lies at turn 100.
    turns({ discharger }, 99);
    EXPECT_LT(discharger->charge, 0.1f);
    // True means that the order was taken, not that anything went off: at 0.099 the use releases
    // nothing, so the counters and the force list are what tell.
    EXPECT_TRUE(discharger->performAction(useOrder()));
    EXPECT_EQ(discharger->triggerCount, 0);
    EXPECT_TRUE(terrain->forces.empty());
    EXPECT_EQ(effects.size(), 99u);
    EXPECT_EQ(effects.back(), formatString("%d:1", discharger->id));
    // Two turns, not one: a hundred float steps of 0.001 may add up to just under 0.1, while 101
    // of them lie clearly above it.
    turns({ discharger }, 2);
    EXPECT_GE(discharger->charge, 0.1f);
    // Unpowered, it keeps its charge and shows nothing.
    discharger->getPower()->setSupplied(0.0f);
    const float held = discharger->charge;
    effects.clear();
    turns({ discharger }, 30);
    EXPECT_FLOAT_EQ(discharger->charge, held);
    EXPECT_TRUE(effects.empty());
    // Powered again it fills to its capacity 1.0 after about 33.3 seconds.
    discharger->getPower()->setSupplied(1.0f);
    // 1000 turns add 1.0 to the roughly 0.101 already held. The sum would be 1.101, so the exact
    // 1.0 below also shows the cap.
    turns({ discharger }, 1000);
    EXPECT_FLOAT_EQ(discharger->charge, 1.0f);
    // The blast grows with the charge, then the block is empty.
    effects.clear();
    EXPECT_TRUE(discharger->performAction(useOrder()));
    ASSERT_EQ(terrain->forces.size(), 1u);
    const ForceRecordingTerrain::Force& blast = terrain->forces[0];
    EXPECT_TRUE(blast.toCharactersOnly);
    EXPECT_EQ(blast.team, ownTeam);
    EXPECT_FLOAT_EQ(blast.radius, discharger->getWeapon()->aoe);
    EXPECT_FLOAT_EQ(blast.damage, 160.0f);
    EXPECT_EQ(blast.point, (std::array<float, 3> { discharger->centreX, discharger->centreY, discharger->centreZ }));
    EXPECT_EQ(effects, (std::vector<std::string> { formatString("%d:0", discharger->id) }));
    EXPECT_FLOAT_EQ(discharger->charge, 0.0f);
    EXPECT_EQ(discharger->triggerCount, 1);
}

TEST_F(ChargeUpBlockTest, AStackChargesFasterAndOneUseGathersItsCharge)
{
    struct Case {
        const char* name;
        std::int32_t middleTeam;
        float topRate;
        // Indices into members (bottom, middle) of the blocks a use empties, in the order of their
        // effects: 1 then 0 means from the top downwards.
        std::vector<std::int32_t> emptied;
    };
    // Three of a team: each charges at 0.03 + 0.02 x 2. A middle block of another team breaks
    // the stack: the top block stands alone, the bottom too.
    const Case cases[] = {
        { "three of a team", ownTeam, 0.07f, { 1, 0 } },
        { "another team in the middle", enemyTeam, 0.03f, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case. The framework has already made one SetUp call and makes the
        // last TearDown call, so calling them in this order keeps the pairs matched.
        TearDown();
        SetUp();
        ChargeUpBlock* bottom = charger(ChargeUpBlock::dischargerType, 2, 1, 2);
        ChargeUpBlock* middle = charger(ChargeUpBlock::dischargerType, 2, 2, 2, c.middleTeam);
        ChargeUpBlock* top = charger(ChargeUpBlock::dischargerType, 2, 3, 2);
        ASSERT_NE(top, nullptr);
        turns({ bottom, middle, top }, 30);
        // Thirty turns are one second, so the charge reached is the rate itself: 0.07 in the
        // stack, 0.03 alone.
        EXPECT_NEAR(top->charge, c.topRate, 1e-4f);
        EXPECT_NEAR(bottom->charge, c.topRate, 1e-4f);
        turns({ bottom, middle, top }, 270);
        effects.clear();
        // Both sums are read before the use, which empties the blocks they come from.
        const float own = top->charge;
        const float below = middle->charge + bottom->charge;
        EXPECT_TRUE(top->performAction(useOrder()));
        const ChargeUpBlock* members[] = { bottom, middle };
        std::vector<std::string> expected;
        for (std::int32_t index : c.emptied) {
            expected.push_back(formatString("%d:2", members[index]->id));
            EXPECT_FLOAT_EQ(members[index]->charge, 0.0f);
        }
        // The used block's own effect comes after those of the blocks it drew from.
        expected.push_back(formatString("%d:0", top->id));
        EXPECT_EQ(effects, expected);
        ASSERT_EQ(terrain->forces.size(), 1u);
        // After 300 turns each stacked block holds about 0.7, so 0.7 + 1.4 is cut to 1.0 and the
        // radius is the full aoe. Alone, the top block releases about 0.3 and reaches three tenths
        // of it.
        const float released = c.emptied.empty() ? own : std::min(own + below, 1.0f);
        EXPECT_FLOAT_EQ(terrain->forces[0].radius, top->getWeapon()->aoe * released);
        if (c.emptied.empty()) {
            EXPECT_GT(bottom->charge, 0.0f);
        }
    }
}

TEST_F(ChargeUpBlockTest, ATeleporterSendsOnlyItsOwnersNearUnitsAndNeedsACommander)
{
    ChargeUpBlock* teleporter = charger(ChargeUpBlock::teleporterType, 2, 1, 2);
    ASSERT_NE(teleporter, nullptr);
    EXPECT_EQ(teleporter->getCrackle(), nullptr);
    turns({ teleporter }, 30);
    EXPECT_FLOAT_EQ(teleporter->charge, 1.0f);
    // The cell's lowest corner is (100, 50, 100).
    FakeOwnedUnit* mine = ownedUnit(ownTeam, 0, { 300.0f, 87.5f, 300.0f });
    FakeOwnedUnit* ally = ownedUnit(ownTeam, 1, { 150.0f, 87.5f, 150.0f });
    FakeOwnedUnit* far = ownedUnit(ownTeam, 0, { 600.0f, 87.5f, 100.0f + 50.0f });
    FakeOwnedUnit* hidden = ownedUnit(ownTeam, 0, { 100.0f, 87.5f, 400.0f });
    hidden->targetable = 0;
    // Without a commander the use keeps the charge and moves nobody.
    EXPECT_TRUE(teleporter->performAction(useOrder()));
    EXPECT_FLOAT_EQ(teleporter->charge, 1.0f);
    EXPECT_TRUE(mine->calls.empty());
    // The empty check comes first because back() on an empty vector is undefined.
    EXPECT_TRUE(effects.empty() || effects.back() != formatString("%d:0", teleporter->id));
    commanders.insert(0);
    EXPECT_TRUE(teleporter->performAction(useOrder()));
    const std::vector<std::string> moved { "effect 3", "state 80", "drop target", "move none -1 0", "think", "effect 3" };
    EXPECT_EQ(mine->calls, moved);
    // An untargetable unit is sent along as well, but it drops no target, gets no move order and
    // does not think.
    EXPECT_EQ(hidden->calls, (std::vector<std::string> { "effect 3", "state 80", "effect 3" }));
    EXPECT_TRUE(ally->calls.empty());
    EXPECT_TRUE(far->calls.empty());
    EXPECT_FLOAT_EQ(mine->centre[0], 625.0f);
    EXPECT_FLOAT_EQ(mine->centre[2], 625.0f);
    EXPECT_FLOAT_EQ(teleporter->charge, 0.0f);
    EXPECT_EQ(effects.back(), formatString("%d:0", teleporter->id));
}

TEST_F(ChargeUpBlockTest, UnownedBlocksOfferNoUseAndOtherCodesKeepTheirCharge)
{
    // Without a terrain the block still gets its type's kind, but no use action, no model and no
    // crackle.
    std::unique_ptr<Block> loose = createBlock(nullptr, ChargeUpBlock::dischargerType, ownTeam, -1);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->findAction(BlockActionType::use), nullptr);
    EXPECT_EQ(loose->getModel(), nullptr);
    auto* charged = dynamic_cast<ChargeUpBlock*>(loose.get());
    ASSERT_NE(charged, nullptr);
    EXPECT_EQ(charged->getCrackle(), nullptr);
    // The crackle stands on a discharger built in a terrain, coloured, and draws nothing of B.
    const std::int32_t draws = syncedRandomCount();
    ChargeUpBlock* shown = charger(ChargeUpBlock::dischargerType, 4, 1, 4);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(syncedRandomCount(), draws);
    ASSERT_NE(shown->getCrackle(), nullptr);
    EXPECT_FLOAT_EQ(shown->getCrackle()->y, ChargeUpBlock::crackleHeight);
    // A code of the class without a kind of its own: common values only.
    ChargeUpBlock plain(nullptr, 200);
    plain.charge = 0.5f;
    plain.trigger();
    EXPECT_FLOAT_EQ(plain.charge, 0.5f);
    EXPECT_EQ(plain.getPower(), nullptr);
    EXPECT_FLOAT_EQ(plain.chargeRate, 0.01f);
}

class UnitSpawnLocationBlockTest : public TurretWorldTest { };

TEST_F(UnitSpawnLocationBlockTest, APortalIsAPoweredBlockThatOnlyOperates)
{
    std::unique_ptr<Block> loose = createBlock(nullptr, UnitSpawnLocationBlock::portalType, ownTeam, 0);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getModel(), nullptr);
    EXPECT_EQ(loose->kind, BlockKind::spawnLocation);
    EXPECT_FLOAT_EQ(loose->maxHp, 200.0f);
    ASSERT_NE(loose->getPower(), nullptr);
    EXPECT_FLOAT_EQ(loose->getPower()->getDemand(), 1.0f);
    // Indexed by face number: face 1 alone has strength 255, the other five have 1.
    const std::array<std::uint8_t, 6> strengths { 1, 255, 1, 1, 1, 1 };
    for (std::size_t face = 0; face < strengths.size(); ++face) {
        EXPECT_EQ(loose->getFaces()[face].strength, strengths[face]) << face;
    }
    auto* portal = place<UnitSpawnLocationBlock>(UnitSpawnLocationBlock::portalType, 3, 1, 3);
    ASSERT_NE(portal, nullptr);
    EXPECT_NE(portal->getModel(), nullptr);
    // A trigger record counts while the trigger is due (the acting block's rule).
    BlockAction order;
    order.type = BlockActionType::trigger;
    EXPECT_TRUE(portal->performAction(order));
    EXPECT_EQ(portal->triggerCount, 1);
    portal->getPower()->setSupplied(0.0f);
    for (std::int32_t turn = 0; turn < 30; ++turn) {
        portal->update();
    }
    // Thirty unpowered turns add nothing to activeTime, so the second counted below comes wholly
    // from the powered turns.
    EXPECT_FALSE(portal->canOperate());
    EXPECT_FLOAT_EQ(portal->activeTime, 0.0f);
    portal->getPower()->setSupplied(1.0f);
    for (std::int32_t turn = 0; turn < 30; ++turn) {
        portal->update();
    }
    EXPECT_NEAR(portal->activeTime, 1.0f, 1e-4f);
    // Its trigger interval is 0: the update never triggers it.
    EXPECT_EQ(portal->triggerCount, 1);
    EXPECT_EQ(portal->stackGroup, -1);
    // Once it has operated its trigger lies in the past: a record is still taken, and counts
    // nothing, as on every acting block.
    EXPECT_TRUE(portal->performAction(order));
    EXPECT_EQ(portal->triggerCount, 1);
}
