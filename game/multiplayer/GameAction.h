// GameAction: a command that a block, unit, squad or commander offers to the user interface;
// its queue operations file lockstep action records for the local player.
#pragma once

#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/IActionObject.h"

#include <cstdint>
#include <string>

// The owner fills subject, subjectId, subjectKind and category and keeps the action; the
// action itself is never sent, only the records it queues. Every queue operation returns the
// filed record, or null when the turn queue refused it (nothing is changed then).
//
// The destructor is not virtual and not public: nothing deletes through a GameAction*; the
// game's actions are KMGameActions and are freed through KMGameAction::deleteAction.
class GameAction {
public:
    // What `category` says of the owner.
    static constexpr int32_t CATEGORY_COMMANDER = 0;
    static constexpr int32_t CATEGORY_UNIT = 1; // a unit or a squad
    static constexpr int32_t CATEGORY_BLOCK = 2;

    explicit GameAction(int32_t type);
    GameAction(const GameAction&) = delete;
    GameAction& operator=(const GameAction&) = delete;

    // Files a record of the action type; copies subjectId and the low byte of subjectKind
    // into it.
    virtual ActionRecord* queue(int32_t flags, const ActionParams& params);
    // As `queue` (the subclass's, when it has one), and also writes the object id and the
    // one-byte object kind.
    virtual ActionRecord* queueOnObjectId(int32_t flags, int32_t objectKind, int32_t objectId, const ActionParams& params);
    // As `queue` here; the target is not read.
    virtual ActionRecord* queueOnTarget(
        int32_t flags, int32_t targetKind, const IActionObject* target, const ActionParams& params);

    // The label shown by the user interface.
    std::string name = "Game Action";
    // The object that offers the action (not owned), or null.
    const IActionObject* subject = nullptr;
    int32_t subjectId = -1;
    // Only its low byte is copied into records.
    int32_t subjectKind = -1;
    int32_t actionType = 0;
    int32_t category = -1;
    // Room for the user interface (its two 16-bit target fields); not read here.
    int32_t spare = -1;
    // Not read here.
    float range = 999999.0f;

protected:
    ~GameAction() = default;
};
