/*
 * Runs the per-turn life of a block that acts by itself: stun first, then the check whether it may
 * operate, then operating time, stack refresh and the automatic trigger. One process-wide counter
 * ties the stacks together. Additions, moves, disabled-overlay changes and destruction raise it,
 * and a grouped block that sees a newer value in its update recomputes its whole stack. The aura
 * is a child of the terrain, held here only weakly, so removal and destruction have to release it
 * explicitly.
 */
#include "game/world/ActiveBlock.h"

#include "engine/core/FrameRate.h"
#include "engine/effects/AuraEffect.h"
#include "game/world/BlockPower.h"
#include "game/world/Terrain.h"

#include <algorithm>

namespace {

std::int32_t& revision()
{
    static std::int32_t value = 0;
    return value;
}

} // namespace

std::int32_t stackRevision()
{
    return revision();
}

void raiseStackRevision()
{
    ++revision();
}

void resetStackRevision()
{
    revision() = 0;
}

ActiveBlock::ActiveBlock(Terrain* owner, std::int32_t typeCode_)
    : Block(owner, typeCode_)
{
    active = 1;
}

ActiveBlock::~ActiveBlock()
{
    // Above 0 only once a stack refresh has reached this block, so its former mates need new
    // places; a block without a group leaves the counter alone.
    if (stackRevisionSeen > 0) {
        raiseStackRevision();
    }
    releaseAura();
}

void ActiveBlock::addStunTime(float seconds)
{
    const bool wasStunned = isStunned();
    // The last stun step can leave the timer below 0. Clamping first gives the new stun its full
    // length: at -0.02, adding 2 seconds yields 2, not 1.98.
    stunTime = std::max(stunTime, 0.0f) + seconds;
    if (!wasStunned && isStunned()) {
        showOverlay(BlockOverlay::disabled);
    }
}

void ActiveBlock::trigger()
{
    if (triggerCount < maxTriggers) {
        ++triggerCount;
        // Advances from the due time rather than from the current time, so lateness does not add
        // up: due at 10 with an interval of 2, a trigger at 10.03 still sets 12.
        nextTriggerTime += triggerInterval;
    }
}

bool ActiveBlock::canOperate() const
{
    if (falling != 0 || isStunned() || disabled != 0) {
        return false;
    }
    const BlockPower* record = getPower();
    return record == nullptr || record->isSatisfied();
}

bool ActiveBlock::isStackMate(const Block* other) const
{
    // The isActive test must come before the cast below, which is unchecked.
    if (other == nullptr || !other->isActive() || other->dead || other->removed != 0 || other->team != team) {
        return false;
    }
    return static_cast<const ActiveBlock*>(other)->stackGroup == stackGroup;
}

void ActiveBlock::updateStack()
{
    if (stackGroup < 0) {
        return;
    }
    // Noted before the early return, so a dead or removed block does not ask for a refresh again
    // at the same revision.
    stackRevisionSeen = stackRevision();
    if (dead || removed != 0) {
        return;
    }
    ActiveBlock* bottom = this;
    for (Block* below = bottom->getNeighbourDown(); isStackMate(below); below = bottom->getNeighbourDown()) {
        bottom = static_cast<ActiveBlock*>(below);
    }
    // Counting pass: powered members (and those without power) count, by type too.
    std::int32_t stackCount = 0;
    std::map<std::int32_t, std::int32_t> countByType;
    for (Block* member = bottom; isStackMate(member); member = member->getNeighbourUp()) {
        const BlockPower* record = member->getPower();
        if (record == nullptr || record->isSatisfied()) {
            ++stackCount;
            ++countByType[member->typeCode];
        }
    }
    // Assigning pass: every member, counted or not, gets its place.
    std::int32_t index = 0;
    std::map<std::int32_t, std::int32_t> seenByType;
    for (Block* member = bottom; isStackMate(member); member = member->getNeighbourUp()) {
        auto* mate = static_cast<ActiveBlock*>(member);
        // Marks the whole stack as up to date, so mates updating later do not repeat the work
        // until the counter rises again.
        mate->stackRevisionSeen = stackRevision();
        const std::int32_t indexOfType = seenByType[mate->typeCode]++;
        const auto counted = countByType.find(mate->typeCode);
        const std::int32_t countOfType = counted != countByType.end() ? counted->second : 0;
        // Each member caps the count by its own limit, 0 meaning no cap: with 5 counted, a limit
        // of 3 gives 3. The index is not capped.
        const std::int32_t n
            = mate->maxStackHeight > 0 && stackCount > mate->maxStackHeight ? mate->maxStackHeight : stackCount;
        mate->applyStackBonus(index, n, indexOfType, countOfType);
        ++index;
    }
}

void ActiveBlock::releaseAura()
{
    AuraEffect* shown = aura.get();
    // Cleared before the effect is destroyed, so nothing reached from the destruction can find it
    // through this block.
    aura.reset();
    if (shown == nullptr) {
        return;
    }
    if (shown->getParent() != nullptr) {
        shown->getParent()->destroyChild(shown);
    } else {
        shown->destroy(true);
    }
}

void ActiveBlock::remove(bool deferred)
{
    releaseAura();
    Block::remove(deferred);
}

void ActiveBlock::raiseStackRevisionInTerrain()
{
    if (terrain != nullptr) {
        raiseStackRevision();
    }
}

void ActiveBlock::onAddedToTerrain()
{
    Block::onAddedToTerrain();
    raiseStackRevision();
}

bool ActiveBlock::canPlaceAt(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (maxStackHeight >= 1 && terrain != nullptr) {
        // Starts at 1 for the block being placed: with a limit of 3, two group members directly
        // below are accepted and three are refused.
        std::int32_t count = 1;
        for (std::int32_t below = y - 1; below >= 0; --below) {
            const Block* other = terrain->blockAt(x, below, z);
            if (other == nullptr || !other->isActive() || static_cast<const ActiveBlock*>(other)->stackGroup != stackGroup) {
                break;
            }
            ++count;
        }
        if (count > maxStackHeight) {
            return false;
        }
    }
    return Block::canPlaceAt(x, y, z);
}

void ActiveBlock::setGridPosition(std::int32_t x, std::int32_t y, std::int32_t z)
{
    Block::setGridPosition(x, y, z);
    raiseStackRevisionInTerrain();
}

void ActiveBlock::hideDisabledOverlay()
{
    Block::hideDisabledOverlay();
    raiseStackRevisionInTerrain();
}

void ActiveBlock::showDisabledOverlay()
{
    Block::showDisabledOverlay();
    raiseStackRevisionInTerrain();
}

void ActiveBlock::createAura()
{
    // Makes repeated calls harmless. Without a terrain no aura is made, and addAuraRing then
    // returns false.
    if (aura.get() != nullptr || terrain == nullptr) {
        return;
    }
    auto* made = new AuraEffect(auraScale);
    made->setWidth(auraSize);
    made->setHeight(auraSize);
    made->depth = auraSize;
    made->setPosition(centreX, centreY, centreZ);
    terrain->addChild(made);
    aura.set(made);
}

bool ActiveBlock::addAuraRing(const std::string& name, const AuraRingSettings& ring)
{
    createAura();
    AuraEffect* shown = aura.get();
    if (shown == nullptr) {
        return false;
    }
    return shown->addAura(name, ring.type, ring.red, ring.green, ring.blue, ring.scale, ring.lifeTime, ring.interval,
               ring.spread)
        != nullptr;
}

void ActiveBlock::removeAuraRing(const std::string& name)
{
    if (AuraEffect* shown = aura.get()) {
        shown->removeAura(name);
    }
}

bool ActiveBlock::performAction(const BlockAction& action)
{
    if (action.type != BlockActionType::trigger) {
        return Block::performAction(action);
    }
    // A record that cannot trigger the block (its trigger lies in the past) is still taken.
    if (!(nextTriggerTime < activeTime)) {
        trigger();
    }
    return true;
}

void ActiveBlock::update()
{
    Block::update();
    if (AuraEffect* shown = aura.get()) {
        shown->setPosition(centreX, cornerY, centreZ);
    }
    const float step = frameTime();
    if (isStunned()) {
        stunTime -= step;
        if (stunTime > 0.0f) {
            // Operating time stands still during a stun, so trigger intervals stretch by its
            // length; the turn that ends the stun goes on to operate.
            return;
        }
        hideOverlay(BlockOverlay::disabled);
    }
    if (!canOperate()) {
        return;
    }
    activeTime += step;
    if (stackGroup >= 0 && stackRevisionSeen < stackRevision()) {
        updateStack();
    }
    if (autoTrigger && (triggerInterval > 0.0f || nextTriggerTime > 0.0f)) {
        // The first pass only schedules: with an interval of 2 at operating time 0.5, the first
        // trigger falls due at 2.5.
        if (nextTriggerTime <= 0.0f) {
            nextTriggerTime = activeTime + triggerInterval;
        } else if (activeTime >= nextTriggerTime && triggerCount < maxTriggers) {
            trigger();
        }
    }
}
