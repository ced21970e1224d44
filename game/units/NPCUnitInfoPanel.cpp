// NPCUnit: the unit info panel.
#include "engine/ui/Layout.h"
#include "game/data/NPCUnitType.h"
#include "game/units/NPCUnit.h"
#include "game/units/UnitFactory.h"
#include "game/units/UnitInfoPanel.h"


namespace {

constexpr std::int32_t previewPlayer = -1;
// Doubles as the caller's way to ask for a panel without a comparison.
constexpr std::int32_t noItem = -1;

// A copy of the unit without a terrain: its type, level and items, and the extra item when
// given. None while units cannot be made.
std::unique_ptr<NPCUnit> previewOf(const NPCUnit& unit, std::int32_t extraItem)
{
    NPCUnitType* type = getNPCUnitType(unit.unitTypeId());
    std::unique_ptr<NPCUnit> preview = createUnitFromType(nullptr, type, previewPlayer, nullptr);
    if (!preview) {
        return nullptr;
    }
    preview->level = unit.level;
    // Items are applied at once so their bonuses show in the values read later. With no terrain,
    // applyEquipmentItem makes no synchronised draws for the preview.
    for (const std::int32_t item : unit.equippedItemIds()) {
        preview->equipItem(item, true);
    }
    if (extraItem != noItem) {
        preview->equipItem(extraItem, true);
    }
    return preview;
}

} // namespace

std::unique_ptr<Layout> NPCUnit::createInfoPanel(NPCUnitType* unitType, std::int32_t itemId)
{
    // A given type means the item is tried on that type; without one it is tried on a copy of this
    // unit. The squad size matters in the first case and is 0 otherwise.
    const bool withUnits = unitType != nullptr;
    const float units = withUnits ? static_cast<float>(unitType->getSquadSize()) : 0.0f;
    std::unique_ptr<NPCUnit> current = previewOf(*this, noItem);
    // When no preview can be made, the panel is built from default values.
    if (!current) {
        return buildUnitInfoPanel(UnitPanelValues {}, nullptr, withUnits);
    }
    const UnitPanelValues without = readUnitPanelValues(*current, units);
    if (itemId == noItem) {
        return buildUnitInfoPanel(without, nullptr, withUnits);
    }
    std::unique_ptr<NPCUnit> compared;
    if (withUnits) {
        // The unit is created inside the callback, so withItemOnType decides when that happens;
        // compared stays null if no unit results.
        withItemOnType(*unitType, itemId,
            [&] { compared = createUnitFromType(nullptr, unitType, previewPlayer, nullptr); });
    } else {
        compared = previewOf(*this, itemId);
    }
    if (!compared) {
        return buildUnitInfoPanel(without, nullptr, withUnits);
    }
    const UnitPanelValues with = readUnitPanelValues(*compared, units);
    // The values with the item lead, and those without it serve as the comparison.
    return buildUnitInfoPanel(with, &without, withUnits);
}
