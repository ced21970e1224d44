// The per-turn update of the terrain and its liquid operations. Every step runs in a fixed order
// and walks its lists in insertion order; the ">> " lines between the steps carry the
// synchronised generator's draw count and the running checksum so diverging peers can be found.
// Nothing here draws generator B; the splash draws generator A only.
#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "game/data/IDestructable.h"
#include "game/data/LockstepLog.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockStructure.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/LookoutBlock.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>

namespace {
// Faces of a falling block and the block it meets join when both reach this.
constexpr std::uint8_t joinStrength = 3;
// A liquid cell gets this height when more liquid arrives from above, and update lowers it to
// openLiquidHeight once the cell above has been emptied.
constexpr float fullLiquidHeight = 50.0f;
constexpr float openLiquidHeight = 35.0f;
// Knock-back flight.
constexpr float flightGravityShare = 0.9f;
// The flight keeps a character's centre at least this far inside the outer borders in x and z; its
// height is not limited this way.
constexpr float wallMargin = 5.0f;
// Hitting a ceiling turns a velocity of (8, 20, 0) into (6, -2, 0): the sideways parts keep three
// quarters and the rise becomes a slow fall.
constexpr float ceilingSideKeep = 0.75f;
constexpr float ceilingBounce = -0.1f;
// Hitting a wall in x turns a velocity of (8, 4, 0) into (-2, 3, 0): a quarter is thrown back and
// the other axes keep three quarters.
constexpr float wallBounce = -0.25f;
constexpr float wallKeep = 0.75f;
constexpr float landingRaise = 0.1f;
constexpr float stackStep = 50.0f;
// Pushes the distance marched just past the length, so that the end test holds after the last
// step.
constexpr float lastStepExtra = 0.01f;
// The splash of a falling block meeting liquid (cosmetic).
constexpr float splashChance = 0.5f;
constexpr std::int32_t splashKind = 24;
constexpr float splashMinSize = 60.0f;
constexpr float splashMaxSize = 100.0f;
constexpr std::int32_t defaultParticleColour = 255;

void logTerrainStep(int step)
{
    lockstepLog(formatString(
        ">> terrain update%d: srands = %d, checksum = %d", step, syncedRandomCount(), worldChecksum()));
}

// Compares pointers and never reads the block that is looked for.
bool listed(const std::vector<Block*>& list, const Block* block)
{
    return std::find(list.begin(), list.end(), block) != list.end();
}

// A character without a destructable part counts as not alive, so it is neither ticked nor
// crushed.
bool isAlive(ITerrainCharacter* character)
{
    IDestructable* health = character->destructable();
    return health != nullptr && health->dead == 0;
}

// Taken from the character's position, not from the block it is attached to, so it also holds for
// one that is between blocks.
std::array<std::int32_t, 3> currentCellOf(const ITerrainCharacter& character)
{
    const std::array<float, 3> p = character.getCharacterPosition();
    return { Terrain::worldToCell(p[0]), Terrain::worldToCell(p[1]), Terrain::worldToCell(p[2]) };
}
} // namespace

void Terrain::update()
{
    // The flag is borrowed during the walk below to notice list changes, so its earlier value is
    // kept and put back afterwards.
    const bool wasChanged = changed;
    const std::int32_t turn = worldExecutingTurn();
    changed = false;
    logTerrainStep(1);

    // Active blocks, walked with restarts; each is updated at most once a turn.
    bool restarted = false;
    for (std::size_t i = 0; i < activeBlocks.size();) {
        Block* block = activeBlocks[i];
        if (block->lastUpdatedTurn != turn && block->removed == 0) {
            // Stamped before the call, so that a restart caused by this very update does not run
            // the block again. This also makes the restarting walk come to an end.
            block->lastUpdatedTurn = turn;
            block->update();
            if (!changed) {
                lockstepLog(formatString(">> block %d updated -- srands = %d, checksum = %d", block->id,
                    syncedRandomCount(), worldChecksum()));
            }
        }
        // The block's update marked a change, so activeBlocks may have been altered and the index
        // can no longer be relied on.
        if (changed) {
            changed = false;
            restarted = true;
            i = 0;
            continue;
        }
        ++i;
    }
    logTerrainStep(2);
    logTerrainStep(3);
    if (updateActiveFaceAddOns(turn)) {
        restarted = true;
    }
    // Restores what the walk cleared, so that the event at the end is sent for changes from before
    // this turn as well as from the steps so far.
    if (wasChanged || restarted) {
        changed = true;
    }
    logTerrainStep(4);

    // Blocks move first, so they crush characters where these stood before their own flight and
    // tick of this turn.
    updateFallingBlocks();
    updateCharacters();
    // The lookouts watch the characters where they now stand.
    scanLookouts(*this);

    logTerrainStep(5);
    logTerrainStep(6);

    // Support checks; cells queued meanwhile are handled too.
    for (std::size_t i = 0; i < supportCheckQueue.size(); ++i) {
        // A copy, because checkSupport can let blocks fall, which appends to this queue and may
        // move its storage.
        const std::array<float, 3> cell = supportCheckQueue[i];
        const std::int32_t x = truncateToInt(cell[0]);
        const std::int32_t y = truncateToInt(cell[1]);
        const std::int32_t z = truncateToInt(cell[2]);
        checkSupport(x, y, z);
        Block* below = blockAt(x, y - 1, z);
        // Liquid that was full because it was covered gets an open surface, going from 50 to 35.
        // The exact comparison works because flowLiquid sets the full level from the same
        // constant.
        if (below != nullptr && below->liquid != 0 && below->height == fullLiquidHeight) {
            below->setLiquidLevel(openLiquidHeight);
        }
    }
    supportCheckQueue.clear();

    // Liquids: at most twenty cells of each queue a turn; entries added meanwhile wait.
    const std::size_t flows = std::min(liquidFlowQueue.size(), liquidCellsPerTurn);
    for (std::size_t i = 0; i < flows; ++i) {
        const std::array<float, 3> cell = liquidFlowQueue[i];
        flowLiquid(truncateToInt(cell[0]), truncateToInt(cell[1]), truncateToInt(cell[2]));
    }
    liquidFlowQueue.erase(liquidFlowQueue.begin(), liquidFlowQueue.begin() + static_cast<std::ptrdiff_t>(flows));
    const std::size_t drains = std::min(drainQueue.size(), liquidCellsPerTurn);
    for (std::size_t i = 0; i < drains; ++i) {
        // Copied because drainLiquid appends to the same queue. The fourth value is the type code,
        // stored as a float beside the coordinates.
        const std::array<float, 4> cell = drainQueue[i];
        drainLiquid(truncateToInt(cell[0]), truncateToInt(cell[1]), truncateToInt(cell[2]), truncateToInt(cell[3]));
    }
    drainQueue.erase(drainQueue.begin(), drainQueue.begin() + static_cast<std::ptrdiff_t>(drains));

    spreadTerrainLights();
    applyDirtyCellLights();

    if (highlightedBlockId >= 0) {
        const Block* shown = blockAt(truncateToInt(highlightedCell[0]), truncateToInt(highlightedCell[1]),
            truncateToInt(highlightedCell[2]));
        // The id is compared as well, so the highlight also goes when another block has taken the
        // cell.
        if (shown == nullptr || shown->id != highlightedBlockId) {
            clearHighlight();
        }
    }
    if (changed) {
        // Cleared before the event is sent, so a change marked by a listener stays set and reaches
        // the next update through wasChanged.
        changed = false;
        Event event(TerrainEvent::changed);
        dispatchEvent(&event);
    }
}

// Takes a falling block out of the world without landing it. The list gets shorter, so the caller
// must restart its walk.
void Terrain::dropFallingBlock(Block* block)
{
    removeBlock(block);
    // A block the removal could not take (already removed) must still leave the list, or the
    // walk would meet it for ever.
    auto found = std::find(fallingBlocks.begin(), fallingBlocks.end(), block);
    if (found != fallingBlocks.end()) {
        fallingBlocks.erase(found);
    }
}

// Moves the falling blocks first and resolves what they meet in a second walk. That walk starts
// over whenever the list may have changed; blocks visited again are not moved again, because the
// motion is finished by then.
void Terrain::updateFallingBlocks()
{
    const float step = stepScale30();
    for (Block* block : fallingBlocks) {
        block->fallVelocity = (block->fallVelocity + gravityPerStep * step) * dampingPerStep;
        block->moveBy(0.0f, step * block->fallVelocity, 0.0f);
    }
    for (std::size_t i = 0; i < fallingBlocks.size();) {
        Block* f = fallingBlocks[i];
        if (f->removed != 0 || f->dead) {
            dropFallingBlock(f);
            i = 0;
            continue;
        }
        // Layer 0 stands in for the height here, so only leaving the grid sideways drops a block;
        // being above the top layer does not.
        if (!isCellInside(f->gridX, 0, f->gridZ)) {
            dropFallingBlock(f);
            i = 0;
            continue;
        }
        if (f->cornerY < 0.0f) {
            // Subtracting the velocity looks back to where the block came from. With cornerY -3
            // and velocity -8 the result is 5, so it came from above the plane and lands in layer
            // 0. If the landing is refused, the block stays in the list and is tested again next
            // turn.
            if (f->cornerY - f->fallVelocity >= 0.0f) {
                // It crossed the ground plane in this very step.
                if (landFallingBlock(f, f->gridX, 0, f->gridZ)) {
                    i = 0;
                    continue;
                }
            } else if (f->gridY < 0) {
                dropFallingBlock(f);
                i = 0;
                continue;
            }
            ++i;
            continue;
        }
        // Only a block on its way down reacts to the block in the cell it has entered; one thrown
        // upwards passes this by.
        if (f->fallVelocity < 0.0f) {
            if (Block* s = blockAt(f->gridX, f->gridY, f->gridZ)) {
                const bool joined = s->getFace(FaceIndex::top)->getStrength() >= joinStrength
                    && f->getFace(FaceIndex::bottom)->getStrength() >= joinStrength;
                if (joined) {
                    // The landing cell is the one above the block that was met. If it is refused
                    // there, the falling block takes no damage here and goes on to the collision
                    // steps.
                    if (landFallingBlock(f, s->gridX, s->gridY + 1, s->gridZ)) {
                        i = 0;
                        continue;
                    }
                } else if (f->liquid == 0) {
                    // Liquid only splashes, unless the falling block is of the kind that rests on
                    // liquid; that kind goes on to the damage cases below.
                    if (s->liquid != 0 && f->liquidContact != Block::restsOnLiquid) {
                        // A maxHp of zero or less marks a block that wears nothing down: the other
                        // one is destroyed outright. The struck block is tested first, so when
                        // both are of this kind it is the falling one that goes.
                        showSplash(*f, *s);
                    } else if (s->maxHp <= 0.0f) {
                        f->destroy();
                    } else if (f->maxHp <= 0.0f) {
                        s->destroy();
                    } else {
                        // Saved first, so the struck block is hit with the strength from before
                        // the exchange. With hp 10 and weight 2 falling on hp 30 and weight 1, the
                        // falling block takes 30 and the struck one 20.
                        const float hpF = f->hp;
                        f->takeDamage(s->hp * static_cast<float>(s->weight), -1, 0.0f);
                        s->takeDamage(hpF * static_cast<float>(f->weight), -1, 0.0f);
                    }
                } else if (s->liquid != 0) {
                    showSplash(*f, *s);
                }
            }
        }
        collideFallingBlock(f);
        crushCharacters(f);
        updateColumnShade(f->gridX, f->gridZ, f);
        applyLightToBlock(f);
        // The steps above may have destroyed the block or taken it off the list. A dead one that
        // is still listed is dropped at the top of the restarted walk.
        if (f->dead || !listed(fallingBlocks, f)) {
            i = 0;
            continue;
        }
        ++i;
    }
}

// Exchanges momentum with other falling blocks in the same column that are no more than a cell
// away. A pair is handled from the side of the block with the greater velocity, so equal
// velocities and blocks of one structure that falls as one are passed over.
void Terrain::collideFallingBlock(Block* f)
{
    for (Block* o : fallingBlocks) {
        if (o == f) {
            continue;
        }
        const bool sameColumn = f->gridX == o->gridX && f->gridZ == o->gridZ;
        const bool oneStructure
            = f->structure != nullptr && f->structure == o->structure && f->structure->fallsAsOne != 0;
        if (f->fallVelocity - o->fallVelocity <= 0.0f || !sameColumn || std::fabs(f->cornerY - o->cornerY) > cellSize
            || oneStructure) {
            continue;
        }
        const float mf = static_cast<float>(f->weight);
        const float mo = static_cast<float>(o->weight);
        if (mf + mo == 0.0f) {
            // Massless blocks keep their velocities (the exchange would divide by zero).
            continue;
        }
        const float vf = f->fallVelocity;
        const float vo = o->fallVelocity;
        // With equal weights and velocities of -2 and -6, f gets (0 - 12) / 2 = -6. The second
        // exchange then gives o (0 - 12) / 2 = -6, so both go on at the same speed.
        const float vfNew = (vf * (mf - mo) + vo * 2.0f * mo) / (mf + mo);
        setFallVelocity(f, vfNew);
        // The second exchange uses f's new velocity.
        const float voNew = ((mo - mf) * vo + 2.0f * mf * vfNew) / (mf + mo);
        setFallVelocity(o, voNew);
    }
}

// A structure that falls as one must keep one velocity, or its members would drift apart; the new
// value therefore goes to all of them.
void Terrain::setFallVelocity(Block* block, float velocity)
{
    block->fallVelocity = velocity;
    if (block->structure != nullptr && block->structure->fallsAsOne != 0) {
        for (Block* member : block->structure->getBlocks()) {
            member->fallVelocity = velocity;
        }
    }
}

// Settles the meeting of a falling block with the living characters in its cell. Characters
// already knocked back are left to their flight.
void Terrain::crushCharacters(Block* f)
{
    // A copy: a crushed character may leave the list.
    const std::vector<ITerrainCharacter*> present = characters;
    for (ITerrainCharacter* c : present) {
        if (!isStillPresent(c)) {
            continue;
        }
        const std::array<std::int32_t, 3> cell = currentCellOf(*c);
        if (cell[0] != f->gridX || cell[1] != f->gridY || cell[2] != f->gridZ || !isAlive(c) || c->isKnockedBack()) {
            continue;
        }
        IDestructable* health = c->destructable();
        // The same rule as between blocks: a maxHp of zero or less cannot be worn down, and the
        // character is tested before the block.
        if (health->maxHp <= 0.0f) {
            f->destroy();
        } else if (f->maxHp <= 0.0f) {
            health->die();
        } else {
            // Saved before the block is damaged. A block with hp 40 and weight 2 meeting a
            // character with hp 25 takes 25 and deals 80.
            const float hpF = f->hp;
            f->takeDamage(health->hp, -1, 0.0f);
            health->takeDamage(-1, hpF * static_cast<float>(f->weight), 0.0f);
        }
        if (f->dead) {
            break;
        }
    }
}

// Membership is looked up by pointer first, so a character that has left the list is never called.
bool Terrain::isStillPresent(ITerrainCharacter* character) const
{
    return characters.contains(character) && !character->isCharacterDestroyed();
}

void Terrain::showSplash(const Block& f, const Block& s)
{
    // Presentation only: generator A.
    if (!randomChance(splashChance)) {
        return;
    }
    // Drawn before the hook is tested, so generator A moves on alike whether or not a particle
    // hook is set.
    const float size = randomFloat(splashMinSize, splashMaxSize);
    if (worldHooks().spawnParticle) {
        worldHooks().spawnParticle(splashKind, defaultParticleColour, defaultParticleColour, defaultParticleColour,
            size, f.centreX, s.cornerY + s.height + 1.0f, f.centreZ);
    }
}

// A character flies before it ticks. Presence is tested again in between because the end of a
// flight calls back into the character; a dead one still flies but does not tick.
void Terrain::updateCharacters()
{
    // A copy: a character's tick or landing may change the list; one destroyed meanwhile is
    // passed over.
    const std::vector<ITerrainCharacter*> present = characters;
    for (ITerrainCharacter* c : present) {
        if (!isStillPresent(c)) {
            continue;
        }
        if (c->isKnockedBack() && !c->isImmovable()) {
            flyKnockedBack(c);
        }
        if (!isStillPresent(c) || !isAlive(c)) {
            continue;
        }
        c->tick();
    }
}

// Liquid counts as open space here, so a flying character passes through it sideways and upwards.
bool Terrain::probeSolid(float px, float py, float pz) const
{
    const Block* block = blockAtPosition(px, py, pz);
    return block != nullptr && block->liquid == 0;
}

// Moves a knocked-back character for one step. It tries the full move first and keeps it when the
// corners of its box are free at head and foot height. Otherwise it marches again from the old
// position, which ends in a landing or in a changed velocity for the next turn.
void Terrain::flyKnockedBack(ITerrainCharacter* c)
{
    std::array<float, 3> v = c->getKnockBackVelocity();
    const float step = stepScale30();
    v[0] = v[0] * dampingPerStep;
    v[1] = (v[1] + gravityPerStep * step * flightGravityShare) * dampingPerStep;
    v[2] = v[2] * dampingPerStep;
    // Tested before the position is touched, so a bad velocity never reaches it. The flight is
    // ended in full, with the same callback as a landing.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
        KM_LOG_ERROR("Terrain::update - character %d has a non-finite knock-back velocity; its flight stops",
            c->characterId());
        c->setKnockBackVelocity(0.0f, 0.0f, 0.0f);
        c->setKnockedBack(false);
        c->onKnockBackEnded();
        return;
    }
    const float width = sizeX * cellSize;
    const float depth = sizeZ * cellSize;
    const float r = c->getCollisionRadius();
    const float h = c->getHeight();
    const std::array<float, 3> p0 = c->getCharacterPosition();
    std::array<float, 3> q { p0[0] + v[0] * step, p0[1] + v[1] * step, p0[2] + v[2] * step };
    q[0] = std::clamp(q[0], wallMargin, width - wallMargin);
    q[2] = std::clamp(q[2], wallMargin, depth - wallMargin);
    // Set before the test. When something is hit, the march starts from p0 again and overwrites
    // this position.
    c->setCharacterPosition(q[0], q[1], q[2]);

    // The box's corners at head height, then at foot height.
    auto cornersHit = [this, r](float x, float y, float z) {
        return probeSolid(x - r, y, z + r) || probeSolid(x + r, y, z - r) || probeSolid(x - r, y, z - r)
            || probeSolid(x + r, y, z + r);
    };
    if (!cornersHit(q[0], q[1] + h, q[2]) && !cornersHit(q[0], q[1], q[2])) {
        c->setKnockBackVelocity(v[0], v[1], v[2]);
        return;
    }

    // March from the old position in unit steps along the velocity, bouncing off what it meets.
    std::array<float, 3> p = p0;
    float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Without a length there is no direction to divide out; the character stays where it was just
    // put and remains in flight.
    if (len == 0.0f) {
        c->setKnockBackVelocity(v[0], v[1], v[2]);
        return;
    }
    std::array<float, 3> d { v[0] / len, v[1] / len, v[2] / len };
    // Must follow each change of v, after the step has been taken back with the old d. When the
    // length is zero, d keeps its last value and the end test of the march stops it.
    auto recompute = [&]() {
        len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len > 0.0f) {
            d = { v[0] / len, v[1] / len, v[2] / len };
        }
    };
    // However the bounces change the length, the march never takes more unit steps than the
    // grid's diagonal.
    const float height = sizeY * cellSize;
    const auto maxSteps
        = static_cast<std::int64_t>(std::ceil(std::sqrt(width * width + height * height + depth * depth))) + 1;
    float t = 0.0f;
    for (std::int64_t count = 0; count < maxSteps; ++count) {
        // With a length of 3.5, t runs 1, 2, 3 and then 3.51, which ends the march after four
        // steps. A bounce that shortens the length ends it sooner.
        t = t < len - 1.0f ? t + 1.0f : len + lastStepExtra;

        // Vertical.
        p[1] += d[1];
        static constexpr std::array<std::array<float, 2>, 4> corners { { { -1, 1 }, { 1, -1 }, { -1, -1 }, { 1, 1 } } };
        Block* struck = nullptr;
        std::array<float, 3> probe {};
        for (const auto& corner : corners) {
            const float px = p[0] + corner[0] * r;
            const float pz = p[2] + corner[1] * r;
            // Rising, the head is tested; otherwise the feet.
            const float py = d[1] > 0.0f ? p[1] + h : p[1];
            Block* block = blockAtPosition(px, py, pz);
            if (block == nullptr || block->liquid != 0) {
                continue;
            }
            // From below, a block stops the character only if its bottom face is not covered. From
            // above, its top must reach the feet, so a low block is not met until the feet come
            // down to it.
            const bool meets = d[1] > 0.0f ? block->getFace(FaceIndex::bottom)->covered == 0
                                           : block->cornerY + block->height >= p[1];
            if (meets) {
                struck = block;
                probe = { px, py, pz };
                break;
            }
        }
        if (struck != nullptr) {
            if (v[1] > 0.0f) {
                p[1] -= d[1];
                v[0] *= ceilingSideKeep;
                v[1] *= ceilingBounce;
                v[2] *= ceilingSideKeep;
                recompute();
            } else {
                c->setKnockedBack(false);
                std::array<float, 3> above { probe[0], probe[1] + stackStep, probe[2] };
                // The landing may be at the side of a pile, so the search climbs from the corner
                // that hit until a cell is empty. The topmost block found becomes the one to stand
                // on.
                while (Block* stacked = blockAtPosition(above[0], above[1], above[2])) {
                    struck = stacked;
                    above[1] += stackStep;
                }
                // On a solid block with cornerY 100 and height 50 the feet come to 150.1. On
                // liquid the height is left out, so the character is placed at the bottom of the
                // liquid.
                const float landY = struck->cornerY + (struck->liquid == 0 ? struck->height : 0.0f) + landingRaise;
                c->setCharacterPosition(p[0], landY, p[2]);
                c->attachToBlockFace(FaceIndex::top, struck->gridX, struck->gridY, struck->gridZ);
                c->setCharacterState(ITerrainCharacter::STATE_IDLE);
                c->onKnockBackEnded();
                c->setKnockBackVelocity(0.0f, 0.0f, 0.0f);
                const std::array<float, 3> at = c->getCharacterPosition();
                showImpactDust(at[0], at[1], at[2], 1.0f);
                return;
            }
        }

        // Horizontal x.
        p[0] = std::clamp(p[0] + d[0], wallMargin, width - wallMargin);
        {
            // The side of the box that faces the motion is tested at both its corners, at foot and
            // head height.
            const float lead = d[0] > 0.0f ? p[0] + r : p[0] - r;
            if (probeSolid(lead, p[1], p[2] + r) || probeSolid(lead, p[1], p[2] - r)
                || probeSolid(lead, p[1] + h, p[2] + r) || probeSolid(lead, p[1] + h, p[2] - r)) {
                // Taken back with the old direction before recompute changes it. The z step below
                // then already uses the direction after the bounce.
                p[0] -= d[0];
                v[0] *= wallBounce;
                v[1] *= wallKeep;
                v[2] *= wallKeep;
                recompute();
            }
        }
        // Horizontal z.
        p[2] = std::clamp(p[2] + d[2], wallMargin, depth - wallMargin);
        {
            const float lead = d[2] > 0.0f ? p[2] + r : p[2] - r;
            if (probeSolid(p[0] + r, p[1], lead) || probeSolid(p[0] - r, p[1], lead)
                || probeSolid(p[0] + r, p[1] + h, lead) || probeSolid(p[0] - r, p[1] + h, lead)) {
                p[2] -= d[2];
                v[0] *= wallKeep;
                v[1] *= wallKeep;
                v[2] *= wallBounce;
                recompute();
            }
        }
        if (t >= len || len == 0.0f) {
            break;
        }
    }
    // Reached without a landing: the character stays in flight, and the bounced velocity carries
    // into the next turn.
    c->setCharacterPosition(p[0], p[1], p[2]);
    c->setKnockBackVelocity(v[0], v[1], v[2]);
}

// Works in both directions. An empty cell above solid ground is filled from a neighbour at its
// side; a liquid cell runs down if it can and spreads sideways only when it cannot.
void Terrain::flowLiquid(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (!isCellInside(x, y, z)) {
        return;
    }
    Block* block = blockAt(x, y, z);
    if (block == nullptr) {
        const Block* below = blockAt(x, y - 1, z);
        if (below == nullptr || below->liquid != 0) {
            return;
        }
        static constexpr std::array<std::array<std::int32_t, 2>, 4> sides { { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } } };
        for (const auto& side : sides) {
            const Block* source = blockAt(x + side[0], y, z + side[1]);
            // The first side that holds liquid or ice decides, in the order of the table. Ice
            // yields water, and the new cell takes the level of its source.
            if (source == nullptr || (source->liquid == 0 && source->typeCode != BlockType::ice)) {
                continue;
            }
            const std::int32_t type = source->typeCode == BlockType::ice ? BlockType::water : source->typeCode;
            const float level = source->height;
            // An empty source ends the search, even if a later side holds more.
            if (level <= 0.0f) {
                return;
            }
            if (Block* made = createBlockAt(type, x, y, z, 0, -1)) {
                made->setLiquidLevel(level);
            }
            return;
        }
        return;
    }
    if (block->liquid == 0) {
        return;
    }
    const std::int32_t type = block->typeCode;
    const float level = block->height;
    if (isCellInside(x, y - 1, z)) {
        Block* below = blockAt(x, y - 1, z);
        if (below == nullptr) {
            // Falling comes before spreading: the liquid drops one cell and nothing goes sideways
            // in this call.
            createBlockAt(type, x, y - 1, z, 0, -1);
            return;
        }
        if (below->liquid != 0) {
            below->setLiquidLevel(fullLiquidHeight);
            return;
        }
    }
    if (level <= 0.0f) {
        return;
    }
    // Takes a cell that is empty or holds shallower liquid of the same type. At level 35 a cell at
    // 20 is raised, while one at 35 is refused, so settled liquid is not replaced again and again.
    auto fill = [&](std::int32_t cx, std::int32_t cz) {
        if (!isCellInside(cx, y, cz)) {
            return false;
        }
        const Block* there = blockAt(cx, y, cz);
        if (there != nullptr && !(there->liquid != 0 && there->typeCode == type && there->height < level)) {
            return false;
        }
        if (Block* made = replaceCellWithType(type, cx, y, cz)) {
            made->setLiquidLevel(level);
        }
        return true;
    };
    struct Side {
        std::int32_t dx, dz;
        std::array<std::array<std::int32_t, 2>, 2> diagonals;
    };
    static constexpr std::array<Side, 4> sides { {
        { 1, 0, { { { 1, 1 }, { 1, -1 } } } },
        { -1, 0, { { { -1, -1 }, { -1, 1 } } } },
        { 0, 1, { { { -1, 1 }, { 1, 1 } } } },
        { 0, -1, { { { 1, -1 }, { -1, -1 } } } },
    } };
    // A diagonal is tried only from a side that was filled, so liquid does not slip between two
    // closed corners. Each diagonal is listed under both of its sides, and one open side is
    // enough.
    for (const Side& side : sides) {
        if (!fill(x + side.dx, z + side.dz)) {
            continue;
        }
        for (const auto& diagonal : side.diagonals) {
            fill(x + diagonal[0], z + diagonal[1]);
        }
    }
}

// Removes the liquid around a cell and queues the removed cells, so the drain spreads outward from
// turn to turn. It ends by itself, because cells without liquid add nothing. A negative type code
// drains any liquid; the code is handed on unchanged.
void Terrain::drainLiquid(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t typeCode)
{
    static constexpr std::array<std::array<std::int32_t, 3>, 6> neighbours { {
        { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } } };
    for (const auto& offset : neighbours) {
        const std::int32_t nx = x + offset[0];
        const std::int32_t ny = y + offset[1];
        const std::int32_t nz = z + offset[2];
        Block* block = blockAt(nx, ny, nz);
        if (block == nullptr || block->liquid == 0 || (typeCode >= 0 && block->typeCode != typeCode)) {
            continue;
        }
        removeBlock(block);
        drainQueue.push_back(
            { static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz), static_cast<float>(typeCode) });
    }
}

// A second call does nothing, so characters and blocks are not paused twice. The lists are copied
// because the calls may change them.
void Terrain::pause()
{
    if (paused) {
        return;
    }
    paused = true;
    const std::vector<ITerrainCharacter*> present = characters;
    for (ITerrainCharacter* character : present) {
        character->pause();
    }
    const std::vector<Block*> blocks = activeBlocks;
    for (Block* block : blocks) {
        block->pause();
    }
}

// The counterpart of pause, in the same order. It reaches the characters and active blocks listed
// now, which need not be those that were paused.
void Terrain::resume()
{
    if (!paused) {
        return;
    }
    paused = false;
    const std::vector<ITerrainCharacter*> present = characters;
    for (ITerrainCharacter* character : present) {
        character->resume();
    }
    const std::vector<Block*> blocks = activeBlocks;
    for (Block* block : blocks) {
        block->resume();
    }
}
