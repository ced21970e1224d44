// GameObjectReferenceWindow: a window about one block of the battlefield and an action it
// offers; the block is held through a weak reference, so its removal clears it.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

class Block;
class GameAction;

// The least the block windows need: the referenced block and action, set together, cleared
// when the window hides. The menu and unit parts of the window are built with the object menu.
class GameObjectReferenceWindow : public Window {
public:
    GameObjectReferenceWindow();
    ~GameObjectReferenceWindow() override;

    virtual void setBlock(Block* block);
    // Sets the block (through setBlock), then keeps the action (not owned; it lives with the
    // block that offers it).
    virtual void setBlockAction(Block* block, GameAction* action);
    void onHide() override;

    Block* getBlock() const { return block.get(); }
    GameAction* getAction() const { return block.get() != nullptr ? action : nullptr; }

protected:
    WeakPointer<Block> block;
    GameAction* action = nullptr;
};
