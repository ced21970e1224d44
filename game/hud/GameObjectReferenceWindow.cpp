/*
 * Keeps a window pointed at one world object through three setters that clear one another: a
 * setter given an object passes null to the other two, and a null argument ends that mutual
 * calling. Each setter also drops the prepared action, so an action has to be set after its
 * reference. A block removal on the terrain and closeIfReferenceLost both lead to an animated
 * close, and onHide empties the references. The static helpers at the end pack a mode and a team
 * into one action field.
 */
#include "game/hud/GameObjectReferenceWindow.h"

#include "engine/core/Event.h"
#include "game/multiplayer/GameAction.h"
#include "game/world/Block.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <cstdint>

namespace {

constexpr std::uint32_t halfMask = 0xFFFFu;
constexpr int halfBits = 16;
// A block's reference point stands this share of its height above its bottom.
constexpr float blockPointHeightShare = 0.75f;
constexpr float noPosition = -1.0f;

} // namespace

GameObjectReferenceWindow::GameObjectReferenceWindow()
{
    className = "GameObjectReferenceWindow";
}

GameObjectReferenceWindow::~GameObjectReferenceWindow() = default;

void GameObjectReferenceWindow::setTerrain(Terrain* newTerrain)
{
    Terrain* old = terrain.get();
    if (old == newTerrain)
        return;
    if (old != nullptr)
        old->removeListenersOf(this);
    terrain.set(newTerrain);
    // A window that is not open gets its listener later, from onShow.
    if (newTerrain != nullptr && isOpen())
        newTerrain->addEventListener(TerrainEvent::blockRemoved, Functor(this, &GameObjectReferenceWindow::onTerrainBlockEvent));
}

void GameObjectReferenceWindow::onShow()
{
    if (Terrain* t = terrain.get()) {
        // Removing first leaves one listener even if setTerrain has already added it or the window
        // is shown again.
        t->removeListenersOf(this);
        t->addEventListener(TerrainEvent::blockRemoved, Functor(this, &GameObjectReferenceWindow::onTerrainBlockEvent));
    }
}

void GameObjectReferenceWindow::onTerrainBlockEvent(Event* event)
{
    // A removal without the entry (or not a data event) reads block id 0.
    std::int32_t removedId = 0;
    if (const auto* removed = dynamic_cast<const DataEvent*>(event); removed != nullptr)
        if (const auto id = removed->ints.find("blockId"); id != removed->ints.end())
            removedId = id->second;
    // Compares ids because the weak block reference may already read null by now, while blockId
    // keeps its value.
    if (removedId == blockId) {
        close(true);
        return;
    }
    if (!hasReference())
        close(true);
}

void GameObjectReferenceWindow::setBlock(Block* newBlock)
{
    // A refused or null block clears only the block part; a unit or third object stays referenced.
    if (newBlock != nullptr && newBlock->terrain != nullptr) {
        setReferenceObject(nullptr);
        setUnit(nullptr);
        block.set(newBlock);
        blockTracked = true;
        blockId = newBlock->id;
    } else {
        block.reset();
        blockTracked = false;
        blockId = -1;
    }
    action = nullptr;
    // Taken anew after each change, so a reference cleared on purpose is not later mistaken for a
    // lost one.
    hadReference = hasReference();
}

void GameObjectReferenceWindow::setUnit(ITerrainCharacter* newUnit)
{
    if (newUnit != nullptr) {
        setReferenceObject(nullptr);
        setBlock(nullptr);
    }
    unit = newUnit;
    ReferenceObject* own = newUnit != nullptr ? newUnit->characterReference() : nullptr;
    unitReference.set(own);
    // A unit with no reference object of its own is not tracked, and getUnit then returns the
    // plain pointer.
    unitTracked = own != nullptr;
    action = nullptr;
    hadReference = hasReference();
}

void GameObjectReferenceWindow::setReferenceObject(ReferenceObject* object)
{
    if (object != nullptr) {
        setBlock(nullptr);
        setUnit(nullptr);
    }
    referenceObject.set(object);
    action = nullptr;
    hadReference = hasReference();
}

void GameObjectReferenceWindow::setBlockAction(Block* newBlock, GameAction* newAction)
{
    setBlock(newBlock);
    // Has to follow setBlock, which sets the action to null.
    action = newAction;
}

ITerrainCharacter* GameObjectReferenceWindow::getUnit() const
{
    if (unitTracked && unitReference.isNull())
        return nullptr;
    return unit;
}

std::array<float, 3> GameObjectReferenceWindow::getReferencePosition() const
{
    if (const Block* b = getBlock())
        return getBlockPosition(*b);
    if (const ITerrainCharacter* u = getUnit())
        return getUnitPosition(*u);
    return { noPosition, noPosition, noPosition };
}

std::array<float, 3> GameObjectReferenceWindow::getUnitPosition(const ITerrainCharacter& of) const
{
    return of.getCenterPosition();
}

std::array<float, 3> GameObjectReferenceWindow::getBlockPosition(const Block& of) const
{
    // With cornerY 10 and height 4 the point lies at 10 + 0.75 * 4 = 13.
    return { of.centreX, of.cornerY + blockPointHeightShare * of.height, of.centreZ };
}

void GameObjectReferenceWindow::closeIfReferenceLost()
{
    // A window that never had a reference stays open, and clearing the flag below makes the loss
    // count once.
    if (!hadReference || hasReference())
        return;
    hadReference = false;
    action = nullptr;
    if (isOpen() && !isClosing())
        close(true);
}

void GameObjectReferenceWindow::onHide()
{
    if (Terrain* t = terrain.get())
        t->removeListenersOf(this);
    // Through the setters, so that a subclass hears its block go.
    setReferenceObject(nullptr);
    setBlock(nullptr);
    setUnit(nullptr);
    action = nullptr;
}

// Writes the fields directly, so unlike onHide it runs no overridden setter.
void GameObjectReferenceWindow::clearReferences()
{
    block.reset();
    blockTracked = false;
    blockId = -1;
    unit = nullptr;
    unitReference.reset();
    unitTracked = false;
    referenceObject.reset();
    hadReference = false;
    action = nullptr;
}

std::int16_t GameObjectReferenceWindow::targetModeOf(const GameAction& action)
{
    // A spare of 0x00020005 gives mode 5 here and team 2 in targetTeamOf.
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(action.spare) & halfMask);
}

std::int16_t GameObjectReferenceWindow::targetTeamOf(const GameAction& action)
{
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(action.spare) >> halfBits) & halfMask);
}

void GameObjectReferenceWindow::setTargetFields(GameAction& action, std::int16_t mode, std::int16_t team)
{
    // Going through uint16_t stops a negative mode from spreading its sign bits into the team
    // half: mode -1 with team 2 packs to 0x0002FFFF.
    action.spare = static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(team)) << halfBits)
        | static_cast<std::uint16_t>(mode));
}
