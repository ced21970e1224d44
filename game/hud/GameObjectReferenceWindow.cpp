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
    if (newTerrain != nullptr && isOpen())
        newTerrain->addEventListener(TerrainEvent::blockRemoved, Functor(this, &GameObjectReferenceWindow::onTerrainBlockEvent));
}

void GameObjectReferenceWindow::onShow()
{
    if (Terrain* t = terrain.get()) {
        t->removeListenersOf(this);
        t->addEventListener(TerrainEvent::blockRemoved, Functor(this, &GameObjectReferenceWindow::onTerrainBlockEvent));
    }
}

void GameObjectReferenceWindow::onTerrainBlockEvent(Event* event)
{
    const auto* removed = dynamic_cast<const DataEvent*>(event);
    if (removed == nullptr)
        return;
    const auto id = removed->ints.find("blockId");
    if (id != removed->ints.end() && id->second == blockId && blockId >= 0) {
        close(true);
        return;
    }
    if (!hasReference())
        close(true);
}

void GameObjectReferenceWindow::setBlock(Block* newBlock)
{
    block.set(newBlock);
    blockTracked = newBlock != nullptr;
    blockId = newBlock != nullptr ? newBlock->id : -1;
    hadReference = hasReference();
}

void GameObjectReferenceWindow::setUnit(ITerrainCharacter* newUnit)
{
    unit = newUnit;
    ReferenceObject* own = newUnit != nullptr ? newUnit->characterReference() : nullptr;
    unitReference.set(own);
    unitTracked = own != nullptr;
    hadReference = hasReference();
}

void GameObjectReferenceWindow::setReferenceObject(ReferenceObject* object)
{
    referenceObject.set(object);
    hadReference = hasReference();
}

void GameObjectReferenceWindow::setBlockAction(Block* newBlock, GameAction* newAction)
{
    clearReferences();
    setBlock(newBlock);
    action = newAction;
}

ITerrainCharacter* GameObjectReferenceWindow::getUnit() const
{
    if (unitTracked && unitReference.isNull())
        return nullptr;
    return unit;
}

std::array<float, 3> GameObjectReferenceWindow::getReferencePoint() const
{
    if (const Block* b = getBlock())
        return { b->centreX, b->centreY, b->centreZ };
    if (const ITerrainCharacter* u = getUnit())
        return u->getCenterPosition();
    return { 0.0f, 0.0f, 0.0f };
}

void GameObjectReferenceWindow::closeIfReferenceLost()
{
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
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(action.spare) & halfMask);
}

std::int16_t GameObjectReferenceWindow::targetTeamOf(const GameAction& action)
{
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(action.spare) >> halfBits) & halfMask);
}

void GameObjectReferenceWindow::setTargetFields(GameAction& action, std::int16_t mode, std::int16_t team)
{
    action.spare = static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(team)) << halfBits)
        | static_cast<std::uint16_t>(mode));
}
