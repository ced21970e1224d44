/*
 * Checks a single block through its life: taking damage and healing, weapon hits and their
 * rewards, destruction with its side effects, removal, and its place in the grid. The damage
 * arithmetic is tested first on a bare hit point holder, then on blocks in a terrain, where a
 * structure, the terrain's rules and the lockstep log come into play. Recorders stand in for the
 * surroundings and collect triggers, effects, log lines and messages, and their take calls empty
 * what they return, so each check sees what happened since the last one. Blocks held by raw
 * pointer are either in a terrain or removed explicitly, and a deferred removal leaves the object
 * readable until the queue is emptied.
 */
#include "game/world/Block.h"

#include "game/data/GameWeapon.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockStructure.h"
#include "tests/game/world/WorldTestHarness.h"

namespace {

constexpr std::int32_t rock = 42;
constexpr std::int32_t wall = 54;
constexpr std::int32_t water = 32;

} // namespace

class BlockTest : public WorldTest { };

TEST_F(BlockTest, HitPointsTakeThePiercedPartStraightAndTheRestScaled)
{
    struct Case {
        const char* name;
        float hp;
        float multiplier;
        float offset;
        float amount;
        float piercing;
        bool taken;
        float hpAfter;
        bool dead;
    };
    // The pierced part is taken as it is, the rest is multiplied and the offset is added. Half
    // pierced, 20 splits into 10 straight and 10 x 2 = 20, so 30 in all. A multiplier below 0.1 is
    // raised to 0.1, so 50 costs 5. When the total is zero or less (5 - 10), nothing is taken and
    // the call returns false.
    const Case cases[] = {
        { "plain damage", 100.0f, 1.0f, 0.0f, 30.0f, 0.0f, true, 70.0f, false },
        { "wholly piercing still counts and kills", 10.0f, 1.0f, 0.0f, 10.0f, 1.0f, true, 0.0f, true },
        { "a multiplier of 0.05 acts as 0.1", 100.0f, 0.05f, 0.0f, 50.0f, 0.0f, true, 95.0f, false },
        { "half pierced, the rest doubled", 100.0f, 2.0f, 0.0f, 20.0f, 0.5f, true, 70.0f, false },
        { "an offset that swallows the damage", 100.0f, 1.0f, -10.0f, 5.0f, 0.0f, false, 100.0f, false },
        { "an offset adds", 100.0f, 1.0f, 4.0f, 6.0f, 0.0f, true, 90.0f, false },
        { "overkill stops at 0", 10.0f, 1.0f, 0.0f, 500.0f, 0.0f, true, 0.0f, true },
        { "zero damage", 10.0f, 1.0f, 0.0f, 0.0f, 0.0f, false, 10.0f, false },
    };
    for (const Case& c : cases) {
        BlockDestructable holder;
        holder.hp = c.hp;
        // The maximum follows the starting value, so a case with 100 hit points is not above its
        // own maximum.
        holder.maxHp = c.hp;
        holder.damageMultiplier = c.multiplier;
        holder.damageOffset = c.offset;
        EXPECT_EQ(holder.takeDamage(c.amount, 0, c.piercing), c.taken) << c.name;
        EXPECT_FLOAT_EQ(holder.hp, c.hpAfter) << c.name;
        EXPECT_EQ(holder.dead, c.dead) << c.name;
    }
    BlockDestructable dead;
    dead.dead = true;
    EXPECT_FALSE(dead.takeDamage(5.0f, 0, 0.0f));
    // Indestructible wins over everything tried here: fully piercing damage is refused, and a
    // direct destroy changes neither the dead flag nor the default 10 hit points.
    BlockDestructable hard;
    hard.indestructible = true;
    EXPECT_FALSE(hard.takeDamage(5.0f, 0, 1.0f));
    hard.destroy();
    EXPECT_FALSE(hard.dead);
    EXPECT_EQ(hard.hp, 10.0f);
}

TEST_F(BlockTest, HealingStopsAtTheMaximumAndNeverRaisesTheDead)
{
    // Starts from the default maximum of 10: 4 + 3 gives 7, a further 50 is cut off at 10, and
    // once destroyed the holder stays at 0.
    BlockDestructable holder;
    holder.hp = 4.0f;
    holder.heal(3.0f);
    EXPECT_EQ(holder.hp, 7.0f);
    holder.heal(50.0f);
    EXPECT_EQ(holder.hp, 10.0f);
    holder.destroy();
    holder.heal(5.0f);
    EXPECT_EQ(holder.hp, 0.0f);
}

TEST_F(BlockTest, DamageWritesItsLockstepLineWithTheDrawCountAndChecksum)
{
    SeamRecorder seams;
    seams.checksum = 7;
    LockstepCapture capture;
    auto terrain = floorTerrain(3, 3, 3);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    // Two synced draws whose results are not used; they exist to make the logged draw count 2.
    syncedRandomInt(0, 5);
    syncedRandomInt(0, 5);
    EXPECT_TRUE(block->takeDamage(25.0f, 3, 0.25f));
    EXPECT_EQ(capture.take(),
        (std::vector<std::string> { formatString(
            ">> %d: take 25.000000 damage (type = 3, piercing = 0.250000) -- srands = 2, checksum = 7", block->id) }));
    // A block that takes nothing still logs what it was given.
    block->indestructible = true;
    EXPECT_FALSE(block->takeDamage(5.0f, 0, 0.0f));
    // The call returned false and still wrote one line. Just one is found because the earlier take
    // emptied the capture.
    EXPECT_EQ(capture.take().size(), 1u);
}

TEST_F(BlockTest, SharedAndProtectedNeutralBlocksTakeNothingAndLogNothing)
{
    LockstepCapture capture;
    auto terrain = floorTerrain(3, 3, 3);
    // Team 0 makes this wall neutral, while the second wall belongs to team 1. The terrain's flag
    // protects neutral blocks alone.
    Block* neutral = terrain->createBlockAt(wall, 1, 1, 1, 0, -1);
    Block* owned = terrain->createBlockAt(wall, 2, 1, 1, 1, -1);
    terrain->neutralBlocksDamageable = false;
    EXPECT_FALSE(neutral->takeDamage(5.0f, 0, 0.0f));
    EXPECT_FALSE(neutral->takeHit(nullptr, 5.0f, -1.0f, 0.0f, 0.0f));
    // A wall starts with 200 hit points, so neither the direct damage nor the hit got through.
    EXPECT_EQ(neutral->hp, 200.0f);
    EXPECT_TRUE(owned->takeDamage(5.0f, 0, 0.0f));
    terrain->neutralBlocksDamageable = true;
    EXPECT_TRUE(neutral->takeDamage(5.0f, 0, 0.0f));
    // The terrain's shared interior block refuses damage even when the flag allows it and the
    // damage is fully piercing.
    Block* shared = terrain->sharedInteriorBlock(rock);
    EXPECT_FALSE(shared->takeDamage(5.0f, 0, 1.0f));
    EXPECT_FALSE(shared->takeHit(nullptr, 5.0f, -1.0f, 0.0f, 0.0f));
    // The two lines come from the two calls that were accepted, on the owned wall and on the
    // neutral one after the flag was set. The four refused calls stopped before logging.
    EXPECT_EQ(capture.take().size(), 2u);
}

TEST_F(BlockTest, AStructureSharingHitPointsTakesTheScaledDamage)
{
    LockstepCapture capture;
    auto terrain = floorTerrain(3, 3, 3);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    // Structures end with a deferred destroy: the deletion queue owns them then.
    auto* made = new BlockStructure(terrain.get(), 1, 1, 1);
    BlockStructure& structure = *made;
    structure.addBlock(block);
    ASSERT_EQ(structure.hp, 200.0f);
    // The block's own multiplier and offset still apply before the damage is handed to the
    // structure.
    block->damageMultiplier = 0.5f;
    block->damageOffset = 1.0f;
    EXPECT_TRUE(block->takeDamage(40.0f, 0, 0.9f));
    // The structure takes 0.5 x 40 + 1 without piercing; the block keeps its own.
    EXPECT_FLOAT_EQ(structure.hp, 179.0f);
    EXPECT_EQ(block->hp, 200.0f);
    // The log shows the scaled 21, not the 40 passed in, and prints the piercing although it had
    // no part in the sum.
    EXPECT_EQ(capture.take(),
        (std::vector<std::string> { formatString(
            ">> %d: take 21.000000 damage (type = 0, piercing = 0.900000) -- srands = 0, checksum = 0", block->id) }));
    // 0.5 x 40 - 100 is negative, so the structure takes nothing and no line is written. A block
    // without a structure does log a refused hit when it is indestructible.
    block->damageOffset = -100.0f;
    EXPECT_FALSE(block->takeDamage(40.0f, 0, 0.0f));
    EXPECT_TRUE(capture.lines.empty());
    // Healing is passed on in the same way: the structure rises from 179 to 194.
    block->heal(15.0f);
    EXPECT_FLOAT_EQ(structure.hp, 194.0f);
    structure.releaseBlocks();
}

TEST_F(BlockTest, ABlockDestroyedWhileItsStructureSharesHitPointsKillsTheWholeStructure)
{
    auto terrain = floorTerrain(3, 3, 3);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    // Structures end with a deferred destroy: the deletion queue owns them then.
    auto* made = new BlockStructure(terrain.get(), 1, 1, 1);
    BlockStructure& structure = *made;
    structure.addBlock(block);
    Block* second = terrain->createBlockAt(wall, 1, 2, 1, 1, -1);
    structure.addBlock(second);
    block->destroy();
    // The structure dies and takes every member with it.
    EXPECT_EQ(structure.dead, 1);
    EXPECT_TRUE(block->dead);
    EXPECT_TRUE(second->dead);
    EXPECT_EQ(terrain->blockAt(1, 1, 1), nullptr);
    EXPECT_EQ(terrain->blockAt(1, 2, 1), nullptr);
    EXPECT_EQ(block->structure, nullptr);
    EXPECT_TRUE(structure.isDestroyed());
    // Without shared hit points the block leaves the structure and dies itself.
    auto* loose = new BlockStructure(terrain.get(), 1, 1, 1);
    // Must be cleared before the block joins, as a new structure shares hit points by default.
    loose->sharedHitPoints = 0;
    Block* other = terrain->createBlockAt(wall, 2, 1, 1, 1, -1);
    loose->addBlock(other);
    other->destroy();
    EXPECT_TRUE(other->dead);
    EXPECT_EQ(other->structure, nullptr);
    // The block was the last member, so its leaving also ends the structure.
    EXPECT_EQ(loose->getBlockCount(), 0);
    EXPECT_TRUE(loose->isDestroyed());
}

TEST_F(BlockTest, TheHitFlashShowsOnlyForALiveBlockInView)
{
    HeadlessLayer3D layer;
    SeamRecorder seams;
    seams.useLayer(&layer);
    auto terrain = floorTerrain(3, 3, 3);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    // The wall in cell 1 has its centre at 1 x 50 + 25 = 75 on each axis, and the camera is aimed
    // there.
    layer.aim({ 75.0f, 400.0f, 600.0f }, { 75.0f, 75.0f, 75.0f });
    ASSERT_TRUE(layer.getCamera()->isPointInView(block->centreX, block->centreY, block->centreZ));
    // Counted after the block is in place, so the one extra child can be put down to the flash.
    const int childrenBefore = terrain->getNumChildren();
    block->takeDamage(50.0f, 0, 0.0f);
    DisplayObject* flash = block->getHitFlash();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getParent(), terrain.get());
    EXPECT_EQ(terrain->getNumChildren(), childrenBefore + 1);
    EXPECT_EQ(flash->x, block->centreX);
    // f = 0.5: alpha 0.1 + 0.3, held 0.1 s, faded over 0.25 s.
    EXPECT_FLOAT_EQ(flash->alpha, 0.4f);
    // A second hit during the flash reuses the same display object instead of stacking another on
    // the terrain.
    block->takeDamage(10.0f, 0, 0.0f);
    EXPECT_EQ(block->getHitFlash(), flash);
    // One second is well past the 0.1 s hold and 0.25 s fade. The block then forgets the flash,
    // though the display object is still there to be read.
    runAnimatorsFor(1.0f);
    EXPECT_EQ(block->getHitFlash(), nullptr);
    EXPECT_EQ(flash->alpha, 0.0f);

    // Out of view, without damage shown, or without a layer: no flash.
    Block* other = terrain->createBlockAt(wall, 2, 1, 1, 1, -1);
    // Aims the camera elsewhere; the assertion after it makes sure the block really is out of
    // view, or the missing flash would prove nothing.
    layer.aim({ 75.0f, 400.0f, 600.0f }, { 75.0f, 800.0f, 600.0f + 400.0f });
    ASSERT_FALSE(layer.getCamera()->isPointInView(other->centreX, other->centreY, other->centreZ));
    other->takeDamage(50.0f, 0, 0.0f);
    EXPECT_EQ(other->getHitFlash(), nullptr);
    layer.aim({ 75.0f, 400.0f, 600.0f }, { 75.0f, 75.0f, 75.0f });
    // With this offset the total is far below zero, so no damage is taken and there is nothing to
    // show.
    other->damageOffset = -1000.0f;
    other->takeDamage(0.0f, 0, 1.0f);
    EXPECT_EQ(other->getHitFlash(), nullptr);
    other->damageOffset = 0.0f;
    // Drops the hooks, and with them the layer, so the damage that follows has no camera to test
    // against.
    resetWorldHooks();
    other->takeDamage(50.0f, 0, 0.0f);
    EXPECT_EQ(other->getHitFlash(), nullptr);
}

TEST_F(BlockTest, AHitStrikesTheFaceTowardItsSource)
{
    auto terrain = floorTerrain(9, 9, 9);
    Block* block = terrain->createBlockAt(wall, 4, 1, 4, 1, -1);
    struct Case {
        std::array<float, 3> source;
        std::int32_t face;
    };
    // Sources are given in cells, relative to the block at (4, 1, 4). The axis with the largest
    // distance decides. On a tie x wins over z, and both win over the vertical: (6, 3, 6) is 2
    // away on each axis and strikes plusX, while (4, 3, 2) ties y with z and strikes minusZ. The
    // source (-1, 0, 0) yields no face, and the huge x checks that a far source still resolves.
    const Case cases[] = {
        { { 6.0f, 3.0f, 6.0f }, FaceIndex::plusX }, // exactly diagonal: an x face
        { { 2.0f, -1.0f, 2.0f }, FaceIndex::minusX },
        { { 4.9f, 1.0f, 7.0f }, FaceIndex::plusZ },
        { { 4.0f, 3.0f, 2.0f }, FaceIndex::minusZ },
        { { 4.0f, 1.0f, 4.0f }, FaceIndex::plusX }, // the same cell
        { { 4.0f, 8.0f, 5.0f }, FaceIndex::top },
        { { 4.0f, 0.0f, 4.0f }, FaceIndex::bottom },
        { { -1.0f, 0.0f, 0.0f }, -1 },
        { { 1.0e30f, 1.0f, 4.0f }, FaceIndex::plusX },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(block->faceHitFrom(c.source[0], c.source[1], c.source[2]), c.face)
            << c.source[0] << " " << c.source[1] << " " << c.source[2];
    }
}

TEST_F(BlockTest, AWeaponHitAddsTheBlockBonusAndTakesTheTypeCodeAsDamageType)
{
    LockstepCapture capture;
    auto terrain = floorTerrain(3, 3, 3);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    GameWeapon sniper;
    // The bonus is a fraction added to 1: 100 x (1 - 0.8) = 20, which takes the wall from 200 to
    // 180. At -1 the product is 0, and the hit counts as not taken.
    sniper.blockDamageBonus = -0.8f;
    EXPECT_TRUE(block->takeHit(&sniper, 100.0f, 1.0f, 1.0f, 3.0f));
    EXPECT_FLOAT_EQ(block->hp, 180.0f);
    ASSERT_EQ(capture.lines.size(), 1u);
    // No damage type is passed to takeHit; the logged 54 equals the type code the wall was created
    // with.
    EXPECT_NE(capture.lines[0].find("(type = 54,"), std::string::npos);
    GameWeapon nothing;
    nothing.blockDamageBonus = -1.0f;
    EXPECT_FALSE(block->takeHit(&nothing, 100.0f, 1.0f, 1.0f, 3.0f));
}

TEST_F(BlockTest, DestroyingABlockWithAWeaponCountsItAndGivesTheAttackerExperience)
{
    buildBuildableCatalogue();
    SeamRecorder seams;
    // Only player 2 has a commander here. Both the destroyed count and the experience depend on
    // the weapon's owner having one.
    seams.commanders = { 2 };
    auto terrain = floorTerrain(3, 3, 3);
    FakeCharacter attacker(77);
    terrain->addCharacter(&attacker);
    const BuildableObject* entry = getBuildableObject(wall);
    ASSERT_NE(entry, nullptr);
    struct Case {
        std::uint8_t fullFlag;
        float experience;
    };
    // The base is the catalogue's required level times 5. The weapon's flag decides between half
    // of it and the full amount.
    const Case cases[] = { { 0, 0.5f }, { 1, 1.0f } };
    for (const Case& c : cases) {
        // The same cell can be used again, because the block destroyed in the previous round has
        // left the grid.
        Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
        GameWeapon weapon;
        weapon.ints[WEAPON_OWNER_PLAYER_INT] = 2;
        weapon.ints[WEAPON_ATTACKER_ID_INT] = 77;
        weapon.flags[WEAPON_FULL_EXPERIENCE_FLAG] = c.fullFlag;
        // The attacker is shared by both cases and its total keeps growing, so the gain is
        // measured as a difference.
        const float before = attacker.totalExperience;
        EXPECT_TRUE(block->takeHit(&weapon, 1000.0f, -1.0f, 0.0f, 0.0f));
        EXPECT_TRUE(block->dead);
        EXPECT_FLOAT_EQ(
            attacker.totalExperience - before, static_cast<float>(entry->requiredLevel) * 5.0f * c.experience);
    }
    EXPECT_EQ(seams.blocksDestroyed[2], 2);
    // A player without a commander counts nothing and gives nothing.
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    GameWeapon stranger;
    stranger.ints[WEAPON_OWNER_PLAYER_INT] = 3;
    stranger.ints[WEAPON_ATTACKER_ID_INT] = 77;
    const float before = attacker.totalExperience;
    block->takeHit(&stranger, 1000.0f, -1.0f, 0.0f, 0.0f);
    EXPECT_EQ(attacker.totalExperience, before);
    EXPECT_EQ(seams.blocksDestroyed.count(3), 0u);
    // Locals are destroyed in reverse order, so the attacker goes before the terrain and has to be
    // taken off it first.
    terrain->removeCharacter(&attacker);
}

TEST_F(BlockTest, ATypeWithoutACatalogueEntryGivesNoExperience)
{
    // No catalogue is built: no type has an entry.
    ASSERT_EQ(getBuildableObject(wall), nullptr);
    SeamRecorder seams;
    seams.commanders = { 2 };
    auto terrain = floorTerrain(3, 3, 3);
    FakeCharacter attacker(77);
    terrain->addCharacter(&attacker);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    GameWeapon weapon;
    weapon.ints[WEAPON_OWNER_PLAYER_INT] = 2;
    weapon.ints[WEAPON_ATTACKER_ID_INT] = 77;
    weapon.flags[WEAPON_FULL_EXPERIENCE_FLAG] = 1;
    block->takeHit(&weapon, 1000.0f, -1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(block->dead);
    // The destroyed count does not need a catalogue entry; just the experience does, and it stays
    // 0 even with the full flag set.
    EXPECT_EQ(seams.blocksDestroyed[2], 1);
    EXPECT_EQ(attacker.totalExperience, 0.0f);
    terrain->removeCharacter(&attacker);
}

TEST_F(BlockTest, DestroyFiresTheTriggerCountsTheLossShowsDebrisAndRemovesTheBlock)
{
    SeamRecorder seams;
    auto terrain = floorTerrain(3, 3, 3);
    HudRecorder hud(*terrain);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, 4);
    // Empties the recorder of anything written while the block was created, so the later check
    // sees the destruction alone.
    hud.take();
    block->destroy();
    EXPECT_TRUE(block->dead);
    EXPECT_EQ(block->hp, 0.0f);
    ASSERT_EQ(seams.triggers.size(), 1u);
    // The trigger carries the block's id as a float, which is why the expected value is cast.
    EXPECT_EQ(seams.triggers[0],
        (std::pair<std::int32_t, float> { SCENARIO_TRIGGER_BLOCK_DESTROYED, static_cast<float>(block->id) }));
    EXPECT_EQ(seams.blocksLost[4], 1);
    // The debris is placed at the block's centre, 75 on each axis for cell (1, 1, 1).
    EXPECT_EQ(seams.effects, (std::vector<std::string> { "burst 2 x12 (59 49 34) 25 at 75 75 75 spread 15" }));
    EXPECT_EQ(block->removed, 1);
    EXPECT_EQ(terrain->blockAt(1, 1, 1), nullptr);
    EXPECT_EQ(hud.take(), (std::vector<std::string> { formatString("7284 %d 1 1 1", block->id) }));
    // Once dead, nothing happens again.
    block->destroy();
    // A second destroy on a dead block stops early; without that the trigger would fire twice and
    // the loss could be counted twice.
    EXPECT_EQ(seams.triggers.size(), 1u);
}

TEST_F(BlockTest, TheDestructionEffectSkipsLiquidsAndTheSuppressedAndThinsOutInLowDetail)
{
    SeamRecorder seams;
    auto terrain = floorTerrain(3, 3, 3);
    Block* pool = terrain->createBlockAt(water, 1, 1, 1, 0, -1);
    pool->showDestroyEffect();
    EXPECT_TRUE(seams.effects.empty());
    Block* block = terrain->createBlockAt(wall, 2, 1, 2, 1, -1);
    setSuppressDestroyEffects(true);
    block->showDestroyEffect();
    EXPECT_TRUE(seams.effects.empty());
    // The switch is global, not part of the block, so it has to be turned off again before the low
    // detail calls.
    setSuppressDestroyEffects(false);
    setLowDetailEffects(true);
    const std::int32_t drawsBefore = syncedRandomCount();
    for (int i = 0; i < 100; ++i) {
        block->showDestroyEffect();
    }
    // About three in ten, each one particle of kind 2 sized 40 to 90; generator B untouched.
    EXPECT_GT(seams.effects.size(), 10u);
    EXPECT_LT(seams.effects.size(), 60u);
    for (const std::string& effect : seams.effects) {
        EXPECT_EQ(effect.rfind("particle 2 (59 49 34) ", 0), 0u) << effect;
    }
    // The synced draw count goes into the lockstep log, so an effect that depends on a detail
    // setting must not draw from that generator.
    EXPECT_EQ(syncedRandomCount(), drawsBefore);
}

TEST_F(BlockTest, RemovingTwiceDeferredQueuesOnceAndAnImmediateRemovalTakesItOffTheList)
{
    auto terrain = floorTerrain(3, 3, 3);
    Block* first = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    Block* second = terrain->createBlockAt(wall, 2, 1, 1, 1, -1);
    // The cells are emptied first, so the grid keeps no pointer to a block that is about to be
    // deleted.
    terrain->setCell(nullptr, 1, 1, 1);
    terrain->setCell(nullptr, 2, 1, 1);
    first->remove(true);
    first->remove(true);
    second->remove(true);
    EXPECT_EQ(deferredBlocks(), (std::vector<Block*> { first, second }));
    // Still whole and flagged until the end of the turn.
    EXPECT_EQ(first->removed, 1);
    EXPECT_EQ(first->terrain, nullptr);
    // An immediate removal also has to take the block off the queue, or emptying the queue would
    // delete it a second time. The pointer is not used after this.
    first->remove(false);
    EXPECT_EQ(deferredBlocks(), (std::vector<Block*> { second }));
    deleteDeferredBlocks();
    EXPECT_TRUE(deferredBlocks().empty());
    // Emptying a queue that is already empty does nothing.
    deleteDeferredBlocks();
}

TEST_F(BlockTest, TheIdComesFromTheSerialCounterOnlyWithATerrain)
{
    auto terrain = liveTerrain(2, 2, 2);
    // Without a terrain the block gets -1 and uses up no number, so the two blocks made after it
    // have consecutive ids.
    auto loose = createBlock(nullptr, wall, 0, -1);
    EXPECT_EQ(loose->id, -1);
    auto first = createBlock(terrain.get(), wall, 0, -1);
    auto second = createBlock(terrain.get(), wall, 0, -1);
    EXPECT_EQ(first->id, 101);
    EXPECT_EQ(second->id, 102);
}

TEST_F(BlockTest, GridPositionMovesCornerAndCentreButNotAFallingBlock)
{
    auto block = createBlock(nullptr, wall, 0, -1);
    EXPECT_EQ(block->gridX, -1);
    block->setGridPosition(2, 3, 4);
    EXPECT_EQ(block->getPosition(), (std::array<float, 3> { 2.0f, 3.0f, 4.0f }));
    // With cells of 50 units, the corner is at 3 x 50 = 150 and the centre at 4 x 50 + 25 = 225.
    EXPECT_EQ(block->cornerY, 150.0f);
    EXPECT_EQ(block->centreZ, 225.0f);
    // While the block falls, setting a grid position is ignored, so all three coordinates keep
    // their old values.
    block->falling = 1;
    block->setGridPosition(0, 0, 0);
    EXPECT_EQ(block->getPosition(), (std::array<float, 3> { 2.0f, 3.0f, 4.0f }));
    block->falling = 0;
    // Moves in world units, not cells: the centre goes from 2 x 50 + 25 = 125 to 0, and the grid
    // cell is worked out again from the new place.
    block->moveBy(-125.0f, 0.0f, 0.0f);
    EXPECT_EQ(block->gridX, 0);
    EXPECT_EQ(block->centreX, 0.0f);
}

TEST_F(BlockTest, NeighboursComeFromTheTerrainAndNoneWhileFallingOrShared)
{
    auto terrain = liveTerrain(3, 3, 3);
    std::array<Block*, 7> made {};
    // The order matters: the centre comes first, then up, down, x plus, x minus, z plus and z
    // minus, and the checks below use these indices.
    const std::array<std::array<std::int32_t, 3>, 7> cells { { { 1, 1, 1 }, { 1, 2, 1 }, { 1, 0, 1 }, { 2, 1, 1 },
        { 0, 1, 1 }, { 1, 1, 2 }, { 1, 1, 0 } } };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        made[i] = createBlock(terrain.get(), wall, 0, -1).release();
        // The terrain's entry and the block's own position are set separately. Neighbour lookups
        // need both, as the block starts from its own cell and asks the terrain about the next
        // one.
        terrain->setCell(made[i], cells[i][0], cells[i][1], cells[i][2]);
        made[i]->setGridPosition(cells[i][0], cells[i][1], cells[i][2]);
    }
    Block* centre = made[0];
    EXPECT_EQ(centre->getNeighbourUp(), made[1]);
    EXPECT_EQ(centre->getNeighbourDown(), made[2]);
    EXPECT_EQ(centre->getNeighbourXPlus(), made[3]);
    EXPECT_EQ(centre->getNeighbourXMinus(), made[4]);
    EXPECT_EQ(centre->getNeighbourZPlus(), made[5]);
    EXPECT_EQ(centre->getNeighbourZMinus(), made[6]);
    // The block sits at y = 2 in a grid three high, so the cell above it is outside, and that
    // reads as no neighbour.
    EXPECT_EQ(made[1]->getNeighbourUp(), nullptr);
    centre->falling = 1;
    // A falling block still finds the one above it, but the neighbours below and to the sides read
    // as null.
    EXPECT_EQ(centre->getNeighbourUp(), made[1]);
    EXPECT_EQ(centre->getNeighbourDown(), nullptr);
    EXPECT_EQ(centre->getNeighbourXPlus(), nullptr);
    EXPECT_EQ(centre->getNeighbourZMinus(), nullptr);
    centre->falling = 0;
    // A shared block has no single place in the grid, so even the upward lookup gives null.
    centre->shared = 1;
    EXPECT_EQ(centre->getNeighbourUp(), nullptr);
    EXPECT_EQ(centre->getNeighbourDown(), nullptr);
    centre->shared = 0;
    // The blocks were released from their unique_ptrs, so the test deletes them itself, emptying
    // each cell before its block goes.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        terrain->setCell(nullptr, cells[i][0], cells[i][1], cells[i][2]);
        made[i]->remove(false);
    }
}

TEST_F(BlockTest, ActionsFillFourSlotsOneOfEachType)
{
    auto block = createBlock(nullptr, wall, 0, -1);
    EXPECT_EQ(block->findAction(BlockActionType::repair), nullptr);
    BlockAction* paint = block->addAction(18, "Paint");
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->name, "Paint");
    // Refused because type 18 is already present, although three slots are still free. Type 23
    // further down is refused for the other reason: 18, 20, 21 and 22 fill all four.
    EXPECT_EQ(block->addAction(18, "Again"), nullptr);
    EXPECT_NE(block->addAction(20, ""), nullptr);
    EXPECT_NE(block->addAction(21, ""), nullptr);
    EXPECT_NE(block->addAction(22, ""), nullptr);
    EXPECT_EQ(block->addAction(23, ""), nullptr);
    EXPECT_EQ(block->findAction(18), paint);
    EXPECT_TRUE(block->ownsAction(paint));
    // Same type as an action of the block but a separate object. Owning goes by address and gives
    // false, while the type check gives true.
    BlockAction outside { 20, "", -1 };
    EXPECT_FALSE(block->ownsAction(&outside));
    EXPECT_TRUE(block->hasActionOfType(outside));
    block->removeAction(20);
    EXPECT_FALSE(block->hasActionOfType(outside));
    // Removing type 20 freed a slot, so the type that was refused before now fits.
    EXPECT_NE(block->addAction(23, ""), nullptr);
    EXPECT_FALSE(block->ownsAction(nullptr));
}

TEST_F(BlockTest, InitCountsAnOwnedBlockAndOffersRepairAndTheDestructorUncountsIt)
{
    auto terrain = liveTerrain(2, 2, 2);
    {
        auto owned = createBlock(terrain.get(), wall, 1, 3);
        EXPECT_TRUE(hasBuiltCounts(3));
        ASSERT_NE(owned->findAction(BlockActionType::repair), nullptr);
        EXPECT_EQ(owned->findAction(BlockActionType::repair)->subjectId, owned->id);
        EXPECT_EQ(owned->findAction(BlockActionType::repair)->name, "");
        // Player -1 means no owner, and such a block is not offered the repair action.
        auto unowned = createBlock(terrain.get(), wall, 1, -1);
        EXPECT_EQ(unowned->findAction(BlockActionType::repair), nullptr);
    }
    EXPECT_FALSE(hasBuiltCounts(3));
}

TEST_F(BlockTest, FacesStateCodeContentsAndOverlays)
{
    auto terrain = liveTerrain(2, 2, 2);
    Block* block = createBlock(terrain.get(), wall, 1, -1).release();
    // Faces have the indices 0 to 5; one step outside either end gives null instead of reading
    // past the array.
    EXPECT_EQ(block->getFace(-1), nullptr);
    EXPECT_EQ(block->getFace(6), nullptr);
    EXPECT_EQ(block->getFace(5)->index, 5);
    EXPECT_EQ(block->getFace(0)->moveCostPercent, 0);
    EXPECT_EQ(block->getFace(1)->moveCostPercent, 50);
    EXPECT_FALSE(block->setStateCode('P'));
    EXPECT_TRUE(block->setStateCode('R'));
    EXPECT_EQ(block->stateCode, 'R');

    auto* held = new Object();
    block->setContents(held);
    // Taking the contents hands the object to the caller and empties the slot, so a second take
    // gives null and the test has to destroy the object itself.
    EXPECT_EQ(block->takeContents(), held);
    EXPECT_EQ(block->takeContents(), nullptr);
    held->destroy(false);

    block->showOverlay(BlockOverlay::disabled);
    block->showOverlay(BlockOverlay::second);
    block->showOverlay(BlockOverlay::marked);
    block->hideOverlay(BlockOverlay::disabled);
    block->hideOverlay(BlockOverlay::second);
    block->hideOverlay(BlockOverlay::marked);
    // For a block of this kind the call that follows writes no message.
    block->kind = BlockKind::powerGrid;
    block->showDisabledOverlay();
    // Seven calls lead to five messages: hiding the second overlay writes nothing, and neither
    // does the last call on the power grid block.
    EXPECT_EQ(terrain->take(),
        (std::vector<std::string> { formatString("icon 1 for %d", block->id), formatString("icon 2 for %d", block->id),
            formatString("icon 3 for %d", block->id), formatString("hide icon 1 for %d", block->id),
            formatString("hide icon 3 for %d", block->id) }));
    block->remove(false);
}
