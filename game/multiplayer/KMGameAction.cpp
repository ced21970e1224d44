/*
 * Files action records and writes into them who acts and what is acted on. The base class creates
 * the record; describe then fills the subject half in queue and the object half in queueOnTarget,
 * through a RecordSide that points at the right fields. The kinds written here are the ones
 * KMGameActionController later uses to find the objects again, so both have to change together.
 */
#include "game/multiplayer/KMGameAction.h"

namespace {

// The fields of a record that describe one object.
struct RecordSide {
    // References, so filling a side writes straight into the record; a side must not outlive it.
    int32_t& id;
    uint8_t& kind;
    uint8_t& x;
    uint8_t& y;
    uint8_t& z;
};

void fillCell(const RecordSide& side, const BlockCell& cell)
{
    // Only the low bytes travel: records name cells modulo 256.
    side.x = static_cast<uint8_t>(cell.x);
    // For example, a y of 260 is stored as 4 and a y of -1 as 255.
    side.y = static_cast<uint8_t>(cell.y);
    side.z = static_cast<uint8_t>(cell.z);
}

// Describes the object by kind; true when the kind is one that describes it.
bool describe(const RecordSide& side, int32_t kind, const IActionObject& object)
{
    switch (kind) {
    case ActionKind::face: {
        const IActionObject* block = object.actionFaceBlock();
        // Leaves before anything is written, so a face without a block keeps the record's fields
        // as they were.
        if (block == nullptr) {
            return false;
        }
        side.id = block->actionObjectId();
        fillCell(side, block->actionCell());
        const int32_t face = object.actionFaceIndex();
        // Face 3 becomes kind 17. The range check keeps a bad index from producing a kind that
        // belongs to something else.
        side.kind = face >= 0 && face < ActionKind::faceCount ? static_cast<uint8_t>(ActionKind::firstFace + face)
                                                              : ActionKind::face;
        return true;
    }
    case ActionKind::block:
        side.id = object.actionObjectId();
        side.kind = ActionKind::block;
        fillCell(side, object.actionCell());
        return true;
    // No cell is written: a unit moves, so it is found again by its id alone.
    case ActionKind::unit:
        side.id = object.actionObjectId();
        side.kind = ActionKind::unit;
        return true;
    default:
        return false;
    }
}

} // namespace

KMGameAction::KMGameAction(int32_t type)
    : GameAction(type)
{
    name = nameOfType(type);
}

KMGameAction::~KMGameAction() = default;

const char* KMGameAction::nameOfType(int32_t type)
{
    switch (type) {
    case TYPE_PAINT:
        return "Paint";
    case TYPE_REPAIR:
        return "Repair";
    case TYPE_GET:
        return "Get";
    case TYPE_PUT:
        return "Put";
    case TYPE_ROTATE:
        return "Rotate";
    case TYPE_TARGET:
        return "Target";
    case TYPE_RELOAD:
        return "Reload";
    default:
        return type >= FIRST_USE_SPECIAL_TYPE && type <= LAST_USE_SPECIAL_TYPE ? "Use Special" : "Game Action";
    }
}

ActionRecord* KMGameAction::queue(int32_t flags, const ActionParams& params)
{
    ActionRecord* record = GameAction::queue(flags, params);
    if (record != nullptr && subject != nullptr) {
        const RecordSide side { record->subjectId, record->subjectKind, record->subjectX, record->subjectY,
            record->subjectZ };
        describe(side, subjectKind, *subject);
    }
    return record;
}

ActionRecord* KMGameAction::queueOnTarget(
    int32_t flags, int32_t targetKind, const IActionObject* target, const ActionParams& params)
{
    // The qualified call skips virtual dispatch, so a subclass's own queue does not run from here.
    ActionRecord* record = KMGameAction::queue(flags, params);
    if (record != nullptr && target != nullptr) {
        const RecordSide side { record->objectId, record->objectKind, record->objectX, record->objectY,
            record->objectZ };
        describe(side, targetKind, *target);
    }
    return record;
}

void KMGameAction::deleteAction()
{
    // Requires an action made with new, and nothing may touch it after this call.
    delete this;
}

KMGameActionPtr newKMGameAction(int32_t type)
{
    return KMGameActionPtr(new KMGameAction(type));
}
