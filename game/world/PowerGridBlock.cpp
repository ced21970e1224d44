/*
 * Implements the blocks that supply a power area and, for the mines, dig up minerals. The type
 * code sets hit points, ranges and model in the constructor, and init then adapts the ranges to
 * the game mode and terrain shape. A mine placed on a deposit takes over its amount as stock,
 * which update pays out to the player and the save record keeps. When a producing mine goes, what
 * is left can return to the terrain as a deposit. The range outline follows the ranges as boosts
 * change them.
 */
#include "game/world/PowerGridBlock.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/GameCurrency.h"
#include "game/data/Player.h"
#include "game/world/BlockPower.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/TerrainResourceBlock.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float plainGridHitPoints = 250.0f;
constexpr float generatorHitPoints = 800.0f;
constexpr float goblockMineHitPoints = 500.0f;
constexpr float smallMineHitPoints = 100.0f;
constexpr float zomblockMineHitPoints = 1000.0f;
constexpr float otherMineHitPoints = 600.0f;
constexpr std::int32_t wideRange = 300;
constexpr std::int32_t mineRange = 200;
constexpr std::int32_t smallMineRange = 50;
constexpr std::int32_t zomblockRange = 1;
constexpr std::int32_t tallRange = 500;
constexpr std::int32_t zomblockRangeY = 300;
constexpr float smallMineInterval = 60.0f;
constexpr float smallMineAmount = 10.0f;
constexpr float smallMineScale = 0.75f;
constexpr float smallMineMaxTurn = 20.0f;
constexpr std::int32_t quarterTurns = 3;
constexpr float quarterTurnDegrees = 90.0f;
constexpr std::int32_t maxIdleStartFrame = 20;
constexpr const char* idleAnimation = "idle";

constexpr const char* generatorModel = "block_generator.pmb2";
constexpr const char* goblockMineModel = "goblock_mine.pmb2";
constexpr const char* zomblockMineModel = "zomblock_mine.pmb2";
constexpr const char* blockbotMineModel = "viravadi_mine.pmb2";
constexpr const char* blockoidMineModel = "blockoid_mine.pmb2";

constexpr std::int32_t raceHumans = 0;
constexpr std::int32_t raceGoblocks = 1;
constexpr std::int32_t raceZomblocks = 2;
constexpr std::int32_t raceBlockbots = 3;
constexpr std::int32_t raceBlockoids = 4;

// The stock as the record's signed 16-bit value: truncated, saturating, NaN as 0.
std::int16_t stockAsRecordValue(float stock)
{
    // NaN needs its own test because clamping lets it through, and converting it to an integer is
    // undefined.
    if (std::isnan(stock)) {
        return 0;
    }
    // Limited before the cast, since an out-of-range conversion is undefined too: 40000 becomes
    // 32767, and 12.9 becomes 12.
    const float limited = std::clamp(stock, static_cast<float>(std::numeric_limits<std::int16_t>::min()),
        static_cast<float>(std::numeric_limits<std::int16_t>::max()));
    return static_cast<std::int16_t>(limited);
}

} // namespace

PowerGridBlock::PowerGridBlock(Terrain* owner, std::int32_t typeCode_)
    : PowerBlock(owner, typeCode_)
{
    kind = BlockKind::powerGrid;
    replaceOnPlace = 1;
    // The base gave the record only its small own supply; every grid block raises it here.
    power->setSupply(gridSupply);
    productionInterval = worldIsMultiplayerGame() ? multiplayerInterval : singlePlayerInterval;
    // Cases override the defaults set above, such as replaceOnPlace and the production interval.
    // An unlisted type keeps the base's hit points and gets no ranges here.
    switch (typeCode) {
    case plainGridType:
        hp = plainGridHitPoints;
        rangeX = wideRange;
        rangeY = tallRange;
        rangeZ = wideRange;
        facesVisible = 0;
        productionInterval = 0.0f;
        productionAmount = 0.0f;
        replaceOnPlace = 0;
        // Undoes the weak top and side faces set by the base, so the plain grid block carries like
        // an ordinary one.
        for (BlockFace& face : faces) {
            face.strength = BlockFace::defaultStrength;
        }
        break;
    case humanGeneratorType:
        hp = generatorHitPoints;
        rangeX = mineRange;
        rangeY = tallRange;
        rangeZ = mineRange;
        if (terrain != nullptr) {
            setModel(std::make_unique<TerrainModel>(terrain, generatorModel));
        }
        break;
    case goblockMineType:
        hp = goblockMineHitPoints;
        rangeX = mineRange;
        rangeY = tallRange;
        rangeZ = mineRange;
        setUpMineModel(goblockMineModel);
        break;
    case smallGoblockMineType:
        hp = smallMineHitPoints;
        rangeX = smallMineRange;
        rangeY = tallRange;
        rangeZ = smallMineRange;
        replaceOnPlace = 0;
        productionInterval = smallMineInterval;
        productionAmount = smallMineAmount;
        setUpMineModel(goblockMineModel);
        if (terrain != nullptr) {
            // Both turns are drawn: the quarter turn of the mine, then this one.
            modelTurn = syncedRandomFloat(-smallMineMaxTurn, smallMineMaxTurn);
            // The small turn replaces the quarter turn already shown, it is not added to it. The
            // draw above stays outside this test so that it does not depend on the model.
            if (TerrainModel* shown = getModel()) {
                shown->setScale(smallMineScale, smallMineScale, smallMineScale);
                shown->setRotation(shown->rotationX, modelTurn, shown->rotationZ);
            }
        }
        break;
    case zomblockMineType:
        hp = zomblockMineHitPoints;
        rangeX = zomblockRange;
        rangeY = zomblockRangeY;
        rangeZ = zomblockRange;
        getFace(FaceIndex::top)->strength = BlockFace::defaultStrength;
        if (terrain != nullptr) {
            setModel(std::make_unique<TerrainModel>(terrain, zomblockMineModel));
        }
        break;
    case blockbotMineType:
    case blockoidMineType:
        hp = otherMineHitPoints;
        rangeX = mineRange;
        rangeY = tallRange;
        rangeZ = mineRange;
        if (terrain != nullptr) {
            setModel(std::make_unique<TerrainModel>(
                terrain, typeCode == blockbotMineType ? blockbotMineModel : blockoidMineModel));
        }
        break;
    default:
        break;
    }
    // Placed after the switch so that every type starts at full health.
    maxHp = hp;
    if (terrain != nullptr) {
        // The flag records the listing, so the destructor takes out only a block that was really
        // added.
        addPowerGridBlock(this);
        addedToGridList = true;
    }
}

PowerGridBlock::~PowerGridBlock()
{
    if (addedToGridList) {
        removePowerGridBlock(this);
    }
    // The pointer is cleared before the outline is destroyed, so it is never left on a dying
    // object.
    if (DisplayObject* shown = rangeDisplay.get()) {
        rangeDisplay.reset();
        shown->destroy(true);
    }
}

void PowerGridBlock::setUpMineModel(const char* file)
{
    // The draws follow the block having a terrain, never whether the model file loads.
    if (terrain == nullptr) {
        return;
    }
    // A draw of 3 gives a turn of 270 degrees. The order of the two draws, turn then start frame,
    // is part of the synced sequence and must stay.
    modelTurn = static_cast<float>(syncedRandomInt(0, quarterTurns)) * quarterTurnDegrees;
    animationStart = static_cast<float>(syncedRandomInt(0, maxIdleStartFrame));
    setModel(std::make_unique<TerrainModel>(terrain, file));
    if (TerrainModel* shown = getModel()) {
        shown->setRotation(shown->rotationX, modelTurn, shown->rotationZ);
        shown->playNamedAnimationLooped(idleAnimation, true, animationStart);
    }
}

// An unknown race gives -1, which callers must not use as a type code.
std::int32_t PowerGridBlock::getMineTypeForRace(std::int32_t race)
{
    switch (race) {
    case raceHumans:
        return humanGeneratorType;
    case raceGoblocks:
        return goblockMineType;
    case raceZomblocks:
        return zomblockMineType;
    case raceBlockbots:
        return blockbotMineType;
    case raceBlockoids:
        return blockoidMineType;
    default:
        return -1;
    }
}

// The pool is found by team and race on each call, so blocks sharing both share one pool, and a
// block that changes either moves to another.
PowerPool& PowerGridBlock::getPool()
{
    return powerPoolOf(team, race);
}

void PowerGridBlock::addBoost(float amount)
{
    // A boost that would pass the limit is refused whole, not cut down to fit; one that reaches it
    // exactly is taken.
    if (boostTotal + amount > maxBoostTotal) {
        return;
    }
    boostTotal += amount;
    // Only the horizontal ranges grow: a booster's 50 turns a range of 200 into 250, and the
    // height stays.
    rangeX += Terrain::truncateToInt(amount);
    rangeZ += Terrain::truncateToInt(amount);
    if (rangeDisplay.get() != nullptr) {
        showRangeDisplay();
    }
}

void PowerGridBlock::clearBoost()
{
    rangeX -= Terrain::truncateToInt(boostTotal);
    rangeZ -= Terrain::truncateToInt(boostTotal);
    boostTotal = 0.0f;
    // An outline is redrawn only if one is already up; changing the boost does not open one.
    if (rangeDisplay.get() != nullptr) {
        showRangeDisplay();
    }
}

// Rebuilds the outline from the current ranges, so it serves both for opening it and for
// refreshing it after a boost. Only the local player's own blocks show one.
void PowerGridBlock::showRangeDisplay()
{
    if (terrain == nullptr || player < 0 || player != worldLocalPlayer()) {
        return;
    }
    // Remembered before the old outline goes, since the fade-in at the end is for a first showing;
    // a refresh would otherwise flicker.
    const bool hadDisplay = rangeDisplay.get() != nullptr;
    if (DisplayObject* old = rangeDisplay.get()) {
        rangeDisplay.reset();
        // An outline with a parent is destroyed through it, so that the parent does not keep a
        // dead child.
        if (old->getParent() != nullptr) {
            old->getParent()->destroyChild(old);
        } else {
            old->destroy(true);
        }
    }
    const auto rx = static_cast<float>(rangeX);
    const auto rz = static_cast<float>(rangeZ);
    // Ranges reach out from the centre both ways: a centre of 500 with a range of 200 spans 300 to
    // 700.
    DisplayObject* shown = terrain->showAreaOutline(centreX - rx, centreZ - rz, centreX + rx, centreZ + rz);
    if (shown == nullptr) {
        return;
    }
    rangeDisplay.set(shown);
    if (!hadDisplay) {
        AnimatorObject::animateAlphaFromTo(
            defaultAnimator(), shown, 0, &shown->alpha, 0, rangeFadeSeconds, 0.0f, 1.0f, 0.0f);
    }
}

void PowerGridBlock::hideRangeDisplay()
{
    DisplayObject* shown = rangeDisplay.get();
    rangeDisplay.reset();
    if (shown == nullptr) {
        return;
    }
    // The outline is presentation only: it goes at once.
    if (shown->getParent() != nullptr) {
        shown->getParent()->destroyChild(shown);
    } else {
        shown->destroy(true);
    }
}

void PowerGridBlock::init()
{
    Block::init();
    // The first matching case wins: multiplayer changes the height only, and a neutral block gets
    // the fixed range even in the endless scenario.
    if (worldIsMultiplayerGame()) {
        rangeY = multiplayerRangeY;
    } else if (static_cast<std::uint8_t>(team) == neutralTeam) {
        // The team byte 255: the computer sides' team -1.
        rangeX = neutralRange;
        rangeZ = neutralRange;
    } else if (worldScenarioId() == endlessScenario) {
        // The gain is for ranges already at the minimum, so blocks with a short reach stay short.
        if (rangeX >= endlessRangeMinimum) {
            rangeX += endlessRangeGain;
        }
        if (rangeZ >= endlessRangeMinimum) {
            rangeZ += endlessRangeGain;
        }
    }
    // Comes after the mode's changes and so doubles their result: a range of 200 becomes 400 along
    // the terrain's much shorter side. The plain grid type is left out.
    if (terrain != nullptr && typeCode != plainGridType) {
        if (terrain->sizeZ * longSideRatio < terrain->sizeX) {
            rangeZ *= 2;
        }
        if (terrain->sizeX * longSideRatio < terrain->sizeZ) {
            rangeX *= 2;
        }
    }
}

bool PowerGridBlock::readSaveRecord(const std::uint8_t* record, std::size_t size)
{
    // Checked before any byte is read; a refused record leaves the block as it was.
    if (record == nullptr || size != blockRecordSize) {
        KM_LOG_ERROR("PowerGridBlock::readSaveRecord - a stored block record holds %zu bytes, not %zu: ignored",
            record == nullptr ? std::size_t { 0 } : size, blockRecordSize);
        return false;
    }
    PowerBlock::readSaveRecord(record, size);
    // The low byte comes first: bytes 44 and 1 give 44 + 256 = 300. The signed cast brings
    // negative values back, so 65535 reads as -1.
    const auto value = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(record[stockOffset]) | static_cast<std::uint16_t>(record[stockOffset + 1] << 8));
    stock = static_cast<float>(value);
    // A negative stock is no deposit: the block does not produce.
    producing = stock > 0.0f ? 1 : 0;
    return true;
}

void PowerGridBlock::writeSaveRecord(BlockRecord& record) const
{
    PowerBlock::writeSaveRecord(record);
    const auto value = static_cast<std::uint16_t>(stockAsRecordValue(stock));
    // Must mirror the byte order of readSaveRecord. The base writes first, so these two bytes are
    // the last word on the stock.
    record[stockOffset] = static_cast<std::uint8_t>(value & 0xFFu);
    record[stockOffset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A block that is not producing leaves nothing, and neither does the local player's own block in a
// campaign; in all other cases the remaining stock goes back to the ground.
bool PowerGridBlock::leavesDeposit() const
{
    if (producing == 0) {
        return false;
    }
    return !(player >= 0 && player == worldLocalPlayer() && worldGameType() == GAME_TYPE_CAMPAIGN);
}

void PowerGridBlock::replaceByDeposit()
{
    Terrain* owner = terrain;
    if (owner == nullptr) {
        return;
    }
    // Read before the replacement, as this block gives up its place there and no member is used
    // afterwards.
    const std::int32_t left = Terrain::truncateToInt(stock);
    Block* deposit = owner->replaceBlock(this, BlockType::rareMineralDeposit);
    // The type is tested before the cast, because the replacement may give no block or another
    // kind.
    if (deposit != nullptr && deposit->typeCode == BlockType::rareMineralDeposit) {
        static_cast<TerrainResourceBlock*>(deposit)->setAmount(left);
    }
}

void PowerGridBlock::removeFromTerrain()
{
    // Stops a second removal from laying another deposit.
    if (removed != 0) {
        return;
    }
    if (!leavesDeposit()) {
        Block::removeFromTerrain();
        return;
    }
    replaceByDeposit();
}

void PowerGridBlock::destroy()
{
    if (dead || shared != 0) {
        return;
    }
    // Takes back what onPlaced granted; the early return above keeps it from being taken twice.
    if (techBonusFlag != 0 && worldHooks().changeTechBonus) {
        worldHooks().changeTechBonus(player, -techBonus);
    }
    if (!leavesDeposit()) {
        Block::destroy();
        return;
    }
    // This path does not go through Block::destroy, so the loss count and the effect are handled
    // here before the deposit takes the cell.
    BlockDestructable::destroy();
    if (worldHooks().countBlockLost) {
        worldHooks().countBlockLost(player);
    }
    if (shape == nullptr || !shape->isCulled()) {
        showDestroyEffect();
    }
    replaceByDeposit();
}

void PowerGridBlock::onAddedToTerrain()
{
    PowerBlock::onAddedToTerrain();
}

void PowerGridBlock::onRemovedFromTerrain()
{
    PowerBlock::onRemovedFromTerrain();
    hideRangeDisplay();
}

void PowerGridBlock::onPlaced()
{
    PowerBlock::onPlaced();
    if (techBonusFlag != 0 && worldHooks().changeTechBonus) {
        worldHooks().changeTechBonus(player, techBonus);
    }
}

// More than a question: finding a deposit also makes this block a producer and copies the amount
// into its stock, before any replacement. The plain grid type may stand anywhere, even without a
// terrain.
bool PowerGridBlock::canPlaceAt(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (typeCode == plainGridType) {
        return true;
    }
    if (terrain == nullptr) {
        return false;
    }
    // Such a block takes the place of the ground block in the cell itself; the others stand on top
    // of one.
    if (replaceOnPlace != 0) {
        Block* there = terrain->blockAt(x, y, z);
        if (there == nullptr) {
            return false;
        }
        if (there->typeCode == BlockType::rareMineralDeposit) {
            producing = 1;
            stock = static_cast<float>(static_cast<TerrainResourceBlock*>(there)->getAmount());
        }
        return there->typeCode == groundType || there->kind == BlockKind::terrain;
    }
    // Needs plain terrain underneath; a deposit does not serve as a base here.
    const Block* below = terrain->blockAt(x, y - 1, z);
    return below != nullptr && below->kind == BlockKind::terrain && below->typeCode != BlockType::rareMineralDeposit;
}

void PowerGridBlock::update()
{
    PowerBlock::update();
    if (!canOperate()) {
        return;
    }
    if (race == raceGoblocks) {
        // The chance is the frame's share of a puff's period, so the average rate does not depend
        // on the frame rate.
        if (TerrainModel* shown = getModel()) {
            // Presentation: generator A only.
            if (randomChance(frameTime() / smokeSecondsPerPuff) && worldHooks().spawnMovingParticle) {
                const std::array<float, 3> at = shown->getNodePosition(smokeNode, true);
                worldHooks().spawnMovingParticle(smokeKind, smokeRed, smokeGreen, smokeBlue,
                    randomFloat(smokeMinSize, smokeMaxSize), at[0], at[1], at[2], 0.0f, 0.0f, smokeRise);
            }
        }
    }
    const std::int32_t type = worldGameType();
    if (type != GAME_TYPE_CAMPAIGN && type != GAME_TYPE_COOP) {
        return;
    }
    // The interval test also guards the division below, as the plain grid type has an interval of
    // 0.
    if (!(productionInterval > 0.0f) || producing == 0 || !(stock > 0.0f)) {
        return;
    }
    // The timer is a fraction of one cycle: with an interval of 60 at 30 frames a second each
    // update adds 1/1800, so a payout takes about 1800 updates.
    productionTimer += (1.0f / productionInterval) / frameRate();
    if (productionTimer >= 1.0f) {
        if (productionAmount > 0.0f) {
            addPlayerCurrency(mineralsCurrency, Terrain::truncateToInt(productionAmount), player);
        }
        // Any overshoot past 1 is dropped, not carried into the next cycle.
        productionTimer = 0.0f;
        // In multiplayer the stock is not used up, so a mine with a deposit goes on paying.
        if (!worldIsMultiplayerGame()) {
            stock -= productionAmount;
        }
    }
}
