// KMGameAction: the game's action, which names its action types and describes blocks, block
// faces and units as the subject and the object of the records it queues.
#pragma once

#include "game/multiplayer/GameAction.h"

#include <memory>

class KMGameAction : public GameAction {
public:
    // The action types that have names of their own.
    static constexpr int32_t TYPE_PAINT = 18;
    static constexpr int32_t TYPE_REPAIR = 19;
    static constexpr int32_t TYPE_GET = 20;
    static constexpr int32_t TYPE_PUT = 21;
    static constexpr int32_t TYPE_ROTATE = 22;
    static constexpr int32_t TYPE_TARGET = 23;
    static constexpr int32_t TYPE_RELOAD = 24;
    static constexpr int32_t FIRST_USE_SPECIAL_TYPE = 41;
    static constexpr int32_t LAST_USE_SPECIAL_TYPE = 44;

    // The name comes from the action type ("Game Action" for types without a name).
    explicit KMGameAction(int32_t type);
    virtual ~KMGameAction();

    // `GameAction::queue`, then, when a record was filed and the action has a subject object,
    // the subject's fields from it by subjectKind: a face (13) as its block's id and cell with
    // kind 14 + face index (13 stays for an index above 5), a block (12) as its id and cell, a
    // unit (10) as its id. Cells are stored modulo 256.
    ActionRecord* queue(int32_t flags, const ActionParams& params) override;
    // `queue`, then the object's fields from the target by targetKind with the same rules; any
    // other kind (or no target) leaves the object fields at their defaults.
    ActionRecord* queueOnTarget(
        int32_t flags, int32_t targetKind, const IActionObject* target, const ActionParams& params) override;

    // Frees the action.
    virtual void deleteAction();

    // The name of an action type.
    static const char* nameOfType(int32_t type);
};

// Frees through KMGameAction::deleteAction.
struct KMGameActionDeleter {
    void operator()(KMGameAction* action) const
    {
        if (action != nullptr) {
            action->deleteAction();
        }
    }
};
using KMGameActionPtr = std::unique_ptr<KMGameAction, KMGameActionDeleter>;

// A new action of that type; the caller sets the name afterwards when it needs another.
KMGameActionPtr newKMGameAction(int32_t type);
