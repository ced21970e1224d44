#include "game/multiplayer/CharacterOrderHooks.h"

#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/IActionObject.h"
#include "game/multiplayer/KMGameAction.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/units/CharacterWorld.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"

namespace {

// The record flags and the object kind of a hero's build on a face.
constexpr int32_t BUILD_RECORD_FLAGS = 1;
constexpr int32_t FACE_OBJECT_KIND = 13;

// A block as the owner of a face: its id and cell.
class FaceBlockTarget final : public IActionObject {
public:
    explicit FaceBlockTarget(const Block& block)
        : id(block.id)
        , cell { block.gridX, block.gridY, block.gridZ }
    {
    }
    int32_t actionObjectId() const override { return id; }
    BlockCell actionCell() const override { return cell; }

private:
    int32_t id;
    BlockCell cell;
};

// A block face as the object of a record: its block and its index.
class FaceTarget final : public IActionObject {
public:
    FaceTarget(const Block& block, int32_t faceIndex)
        : owner(block)
        , index(faceIndex)
    {
    }
    const IActionObject* actionFaceBlock() const override { return &owner; }
    int32_t actionFaceIndex() const override { return index; }

private:
    FaceBlockTarget owner;
    int32_t index;
};

} // namespace

void installCharacterOrderHooks()
{
    ActionControllerHooks& hooks = actionControllerHooks();
    hooks.characterHandleOrder = [](ITerrainCharacter& unit, const ActionRecord& record) {
        if (TerrainCharacter* c = TerrainCharacter::of(&unit))
            c->handleOrder(unitOrderOf(record));
    };
    hooks.characterHandleUnitOrder
        = [](ITerrainCharacter& unit, const ActionRecord& record, ITerrainCharacter& object) {
              if (TerrainCharacter* c = TerrainCharacter::of(&unit))
                  c->handleUnitOrder(unitOrderOf(record), TerrainCharacter::of(&object));
          };
    hooks.characterHandleOrderHook = [](ITerrainCharacter& unit, const ActionRecord& record, Block& object) {
        TerrainCharacter* c = TerrainCharacter::of(&unit);
        return c != nullptr && c->handleOrderHook(unitOrderOf(record), &object, ActionKind::block);
    };
    hooks.characterHandleBlockOrder = [](ITerrainCharacter& unit, const ActionRecord& record, BlockFace& object) {
        if (TerrainCharacter* c = TerrainCharacter::of(&unit)) {
            UnitOrder order = unitOrderOf(record);
            order.face = object.index;
            c->handleBlockOrder(order, object.block);
        }
    };
    // A hero's build on a face (block working, placing abilities): a record of the local
    // player's commander action of that type, its object the face.
    characterWorld().queueBuildOnFace = [](int32_t actionType, Block& block, int32_t face, float firstParam) {
        const KMGameActionPtr build = newKMGameAction(actionType);
        const FaceTarget target(block, face);
        ActionRecord* record = build->queueOnTarget(
            BUILD_RECORD_FLAGS, FACE_OBJECT_KIND, &target, { firstParam, 0.0f, 0.0f, 0.0f, 0.0f });
        if (record == nullptr)
            return false;
        // The commander of the filing player carries it out: without a subject the record
        // reached nobody on any peer.
        record->subjectKind = ActionKind::player;
        record->subjectId = record->player;
        return true;
    };
}
