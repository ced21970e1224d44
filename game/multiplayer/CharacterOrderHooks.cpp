#include "game/multiplayer/CharacterOrderHooks.h"

#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"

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
}
