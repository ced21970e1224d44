// GameObjectMenuWindow: the menu of the selected unit, block or squad.
#pragma once

#include "engine/ui/Window.h"

class Block;
class ITerrainCharacter;
class Terrain;

// Filled by the object menu; until then it keeps the reference it is handed.
class GameObjectMenuWindow : public Window {
public:
    GameObjectMenuWindow() { className = "GameObjectMenuWindow"; }

    virtual void setTerrain(Terrain* battle) { terrain = battle; }
    virtual void setReferenceObject(Object* object) { reference = object; }
    virtual void setUnit(ITerrainCharacter* shown) { unit = shown; }
    virtual void setBlock(Block* shown) { block = shown; }
    // Whether the window holds a reference (for a block: a block).
    virtual bool hasReference() const { return reference != nullptr || unit != nullptr; }
    virtual bool hasBlock() const { return block != nullptr; }
    // Follows the referenced object on the screen.
    virtual void updateTracking() { }

    Terrain* terrain = nullptr;
    Object* reference = nullptr;
    ITerrainCharacter* unit = nullptr;
    Block* block = nullptr;
};
