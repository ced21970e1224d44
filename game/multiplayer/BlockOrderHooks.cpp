/*
 * Connects the action controller's block hooks to the handlers of the block itself. Each hook
 * turns the record into a BlockAction and passes it on, with the object, if there is one, as a
 * pointer.
 */
#include "game/multiplayer/BlockOrderHooks.h"

#include "game/multiplayer/ActionControllerHooks.h"
#include "game/world/BlockFace.h"
#include "game/world/ITerrainCharacter.h"

BlockAction blockActionOf(const Block& block, const ActionRecord& record)
{
    BlockAction action;
    action.type = record.actionType;
    action.subjectId = block.id;
    action.actingPlayer = record.player;
    // Stops at the shorter of the two arrays, so their sizes need not agree.
    for (std::size_t i = 0; i < action.parameters.size() && i < record.params.size(); ++i) {
        action.parameters[i] = record.params[i];
    }
    // A type the block doesn't offer is still passed on, with name and spare left at their
    // defaults.
    if (const BlockAction* offered = block.findAction(record.actionType); offered != nullptr) {
        action.name = offered->name;
        action.spare = offered->spare;
    }
    return action;
}

void installBlockOrderHooks()
{
    // The table is taken by reference, so these assignments replace whatever the four hooks held
    // before.
    ActionControllerHooks& hooks = actionControllerHooks();
    hooks.blockPerformAction
        = [](Block& block, const ActionRecord& record) { block.performAction(blockActionOf(block, record)); };
    hooks.blockPerformActionOnBlock = [](Block& block, const ActionRecord& record, Block& object) {
        block.performActionOnBlock(blockActionOf(block, record), &object);
    };
    hooks.blockPerformActionOnUnit = [](Block& block, const ActionRecord& record, ITerrainCharacter& object) {
        block.performActionOnUnit(blockActionOf(block, record), &object);
    };
    hooks.blockPerformActionOnFace = [](Block& block, const ActionRecord& record, BlockFace& object) {
        block.performActionOnFace(blockActionOf(block, record), &object);
    };
}
