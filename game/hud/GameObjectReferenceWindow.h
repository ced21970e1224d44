// GameObjectReferenceWindow: the base of the in-match windows that act on one object of the
// world (a block, a unit or a third kind of object) with the game action being prepared for it.
//
// Blocks, units, the terrain and the third object are held through weak references, so a
// reference reads null once its object leaves the world; the per-frame check then closes the
// window. The action is not owned (its block, unit or the window that made it keeps it).
// Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

#include <array>
#include <cstdint>

class Block;
class Event;
class GameAction;
class ITerrainCharacter;
class Terrain;

class GameObjectReferenceWindow : public Window {
public:
    GameObjectReferenceWindow();
    ~GameObjectReferenceWindow() override;

    virtual void setTerrain(Terrain* newTerrain);
    // Each setter refers to its object alone (the other references are cleared) and clears the
    // action; none clears that reference. A block that stands in no terrain is refused.
    virtual void setBlock(Block* newBlock);
    virtual void setUnit(ITerrainCharacter* newUnit);
    virtual void setReferenceObject(ReferenceObject* object);
    // setBlock, then the action (kept also when the block was refused).
    virtual void setBlockAction(Block* newBlock, GameAction* newAction);

    Terrain* getTerrain() const { return terrain.get(); }
    Block* getBlock() const { return block.get(); }
    // The action, or none once the block it was given with has left the world.
    GameAction* getAction() const { return blockTracked && block.get() == nullptr ? nullptr : action; }
    ITerrainCharacter* getUnit() const;
    ReferenceObject* getReferenceObject() const { return referenceObject.get(); }
    bool hasReference() const { return getBlock() != nullptr || getUnit() != nullptr || getReferenceObject() != nullptr; }
    // The world point the reference stands for: the block's, else the unit's, else
    // (-1, -1, -1).
    virtual std::array<float, 3> getReferencePosition() const;
    // The unit's centre.
    virtual std::array<float, 3> getUnitPosition(const ITerrainCharacter& of) const;
    // The block's centre across, three quarters of its height up.
    virtual std::array<float, 3> getBlockPosition(const Block& of) const;
    // Closes the window (animated) when it had a reference and every one of them died.
    void closeIfReferenceLost();

    // Listens to the terrain's block removals while shown.
    void onShow() override;
    void onHide() override;
    // A block left the terrain: closes when it was the referenced one, or when no reference
    // is left at all.
    virtual void onTerrainBlockEvent(Event* event);

    // The two 16-bit target fields of an action (low half the mode, high half the team).
    static std::int16_t targetModeOf(const GameAction& action);
    static std::int16_t targetTeamOf(const GameAction& action);
    static void setTargetFields(GameAction& action, std::int16_t mode, std::int16_t team);

    std::int32_t blockId = -1;
    GameAction* action = nullptr;

protected:
    void clearReferences();

private:
    WeakPointer<Terrain> terrain;
    WeakPointer<Block> block;
    bool blockTracked = false;
    ITerrainCharacter* unit = nullptr;
    // The unit's own reference object, when it has one: the unit reads null once it died.
    WeakReference unitReference;
    bool unitTracked = false;
    WeakPointer<ReferenceObject> referenceObject;
    bool hadReference = false;
};
