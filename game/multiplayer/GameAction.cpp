/*
 * Files an action's records in the lockstep queue and completes the filed record in place, first
 * with the subject and then, for an object id, with the object.
 */
#include "game/multiplayer/GameAction.h"

#include "game/multiplayer/LockstepQueue.h"

GameAction::GameAction(int32_t type)
    : actionType(type)
{
}

ActionRecord* GameAction::queue(int32_t flags, const ActionParams& params)
{
    ActionRecord* record = queueLockstepAction(actionType, flags, params);
    if (record != nullptr) {
        record->subjectId = subjectId;
        // The cast keeps the low byte: the default kind -1 is stored as 255.
        record->subjectKind = static_cast<uint8_t>(subjectKind);
    }
    return record;
}

ActionRecord* GameAction::queueOnObjectId(int32_t flags, int32_t objectKind, int32_t objectId, const ActionParams& params)
{
    // Through the subclass's queue, which fills the subject from the subject object.
    ActionRecord* record = queue(flags, params);
    // A refused record is null, and the null is passed on.
    if (record != nullptr) {
        record->objectId = objectId;
        record->objectKind = static_cast<uint8_t>(objectKind);
    }
    return record;
}

ActionRecord* GameAction::queueOnTarget(
    int32_t flags, int32_t targetKind, const IActionObject* target, const ActionParams& params)
{
    (void)targetKind;
    (void)target;
    return queue(flags, params);
}
