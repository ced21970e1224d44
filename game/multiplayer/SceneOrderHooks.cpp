/*
 * Turns a scene order into a lockstep action record and a carried-out record back into a ping.
 * `queueSceneOrder` first resolves the target, then queues the action, then writes the target into
 * the record it got back. `installSceneOrderHooks` connects both directions to the scene and the
 * action controller.
 */
#include "game/multiplayer/SceneOrderHooks.h"

#include "engine/core/Log.h"
#include "game/flow/CommanderList.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

namespace {

// Keeps the low eight bits of a coordinate: 300 would be stored as 44 and -1 as 255, so only cells
// from 0 to 255 survive unchanged.
constexpr std::uint8_t cellByteMask = 0xFF;

// The object fields of the record: the face of the block in the order's cell, or the
// character; false (logged) when it is gone.
bool describeObject(
    const SceneOrder& order, Terrain& terrain, std::uint8_t& kind, std::int32_t& id, std::array<std::int32_t, 3>& cell)
{
    // For a character the cell is left as the caller set it, all zeros; kind and id alone name the
    // target.
    if (order.onCharacter) {
        const ITerrainCharacter* character = terrain.findCharacterById(order.characterId);
        if (character == nullptr || !character->isAlive()) {
            logMessage("SceneOrderHooks::queueSceneOrder - no character %d: order %d not queued", order.characterId,
                order.actionType);
            return false;
        }
        kind = ActionKind::unit;
        id = order.characterId;
        return true;
    }
    // The face is checked as well as the block, because it is added to `firstFace` below and an
    // out-of-range value would yield a code that means no face.
    const Block* block = terrain.blockAt(order.x, order.y, order.z);
    if (block == nullptr || order.face < 0 || order.face >= ActionKind::faceCount) {
        logMessage("SceneOrderHooks::queueSceneOrder - no block face %d at %d, %d, %d: order %d not queued", order.face,
            order.x, order.y, order.z, order.actionType);
        return false;
    }
    kind = static_cast<std::uint8_t>(ActionKind::firstFace + order.face);
    id = block->id;
    cell = { order.x, order.y, order.z };
    return true;
}

} // namespace

ActionRecord* queueSceneOrder(const SceneOrder& order, Terrain* terrain)
{
    if (terrain == nullptr) {
        logMessage("SceneOrderHooks::queueSceneOrder - there is no battlefield: order %d not queued", order.actionType);
        return nullptr;
    }
    std::uint8_t objectKind = ActionKind::none;
    std::int32_t objectId = -1;
    std::array<std::int32_t, 3> cell { 0, 0, 0 };
    // Resolved before anything is queued: once the queue has handed out a record, this function
    // has no step that takes it back.
    if (!describeObject(order, *terrain, objectKind, objectId, cell))
        return nullptr;
    const ActionParams params { order.parameter, 0.0f, 0.0f, 0.0f, 0.0f };
    ActionRecord* record = nullptr;
    if (order.byHero) {
        // The hero is looked up anew for each order, and one that is dead or destroyed counts as
        // none.
        const PlayerCommander* local = getLocalCommander();
        const NPCUnit* hero = local != nullptr ? local->getHero() : nullptr;
        if (hero == nullptr || hero->dead != 0 || hero->isDestroyed()) {
            logMessage("SceneOrderHooks::queueSceneOrder - the local player has no hero: order %d not queued",
                order.actionType);
            return nullptr;
        }
        // The hero goes into the queue call by its unit id, while the order's target is written
        // afterwards, the same way for hero and commander orders.
        record = queueLockstepActionOnObject(order.actionType, QUEUE_FORCED, ActionKind::unit, hero->unitId, params);
    } else {
        record = queueLockstepAction(order.actionType, QUEUE_FORCED, params);
    }
    if (record == nullptr) {
        logMessage("SceneOrderHooks::queueSceneOrder - the turn queue refused order %d", order.actionType);
        return nullptr;
    }
    // Written through the returned pointer, so the target lands in the queue's record itself and
    // not in a copy. From here on the cell is held as three bytes.
    record->objectKind = objectKind;
    record->objectId = objectId;
    record->objectX = static_cast<std::uint8_t>(cell[0] & cellByteMask);
    record->objectY = static_cast<std::uint8_t>(cell[1] & cellByteMask);
    record->objectZ = static_cast<std::uint8_t>(cell[2] & cellByteMask);
    return record;
}

// Reads back the fields `queueSceneOrder` fills: `params[0]` is the order's parameter, and the
// cell comes as the stored bytes. Nothing is checked here, so the receiver has to judge whether
// the record makes a usable ping.
PingRecord pingRecordOf(const ActionRecord& record)
{
    PingRecord ping;
    ping.kind = record.actionType;
    ping.x = record.objectX;
    ping.y = record.objectY;
    ping.z = record.objectZ;
    ping.faceCode = record.objectKind;
    ping.parameter = record.params[0];
    return ping;
}

// The order hook looks up the current scene on every call and not once at installation, so it
// holds no pointer to a scene that may be gone. Without a live scene it passes a null terrain,
// which `queueSceneOrder` logs and refuses. The returned record is dropped.
void installSceneOrderHooks()
{
    actionControllerHooks().environmentShowPing
        = [](Environment& scene, const ActionRecord& record) { scene.showPing(pingRecordOf(record)); };
    environmentHooks().queueOrder = [](const SceneOrder& order) {
        const Environment* scene = Environment::current();
        queueSceneOrder(order, scene != nullptr && !scene->isDestroyed() ? scene->terrain : nullptr);
    };
}
