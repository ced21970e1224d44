#include "game/hud/GameObjectReferenceWindow.h"

#include "game/world/Block.h"

GameObjectReferenceWindow::GameObjectReferenceWindow()
{
    className = "GameObjectReferenceWindow";
}

GameObjectReferenceWindow::~GameObjectReferenceWindow() = default;

void GameObjectReferenceWindow::setBlock(Block* newBlock)
{
    block = newBlock;
}

void GameObjectReferenceWindow::setBlockAction(Block* newBlock, GameAction* newAction)
{
    setBlock(newBlock);
    action = newAction;
}

void GameObjectReferenceWindow::onHide()
{
    setBlockAction(nullptr, nullptr);
}
