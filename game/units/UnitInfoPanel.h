// UnitInfoPanel: the rows of the unit info panel read from a unit, and the panel built from
// them - a row of two small text fields, the labels and the values, with each value the item
// raises in green and each it lowers in orange-red.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Layout;
class NPCUnitType;
class TerrainNPC;

namespace UnitPanelRow {
inline constexpr int hp = 0;
inline constexpr int speed = 1;
inline constexpr int attack = 2;
inline constexpr int piercing = 3;
inline constexpr int range = 4;
inline constexpr int armor = 5;
inline constexpr int dodge = 6;
inline constexpr int block = 7;
inline constexpr int units = 8;
inline constexpr int count = 9;
} // namespace UnitPanelRow

inline constexpr std::uint32_t panelRaisedColour = 0x96FF7D;
inline constexpr std::uint32_t panelLoweredColour = 0xFF9A7B;

using UnitPanelValues = std::array<float, UnitPanelRow::count>;

// The rows of the unit; `units` is the unit type's squad size (0 without a type). Reads the
// weapon the unit would choose (`selectWeapon`), so pass a preview copy, not a fielded unit.
UnitPanelValues readUnitPanelValues(TerrainNPC& unit, float units);
// The damage a weapon deals per second as the panel shows it: the mean damage, divided by a
// cool-down below 1 (one at or below 0 leaves it undivided).
float panelDamageRate(float minDamage, float maxDamage, float coolDown);
// The line colours of a comparison (line, colour) in line order: raised values green, lowered
// orange-red, equal ones none; the units line only with a unit type.
std::vector<std::pair<int, std::uint32_t>> panelLineColours(
    const UnitPanelValues& with, const UnitPanelValues& without, bool withUnits);
// The panel of the values, the units row only with a unit type; `without` (may be null) holds
// the values without the item, and colours each line that differs.
std::unique_ptr<Layout> buildUnitInfoPanel(const UnitPanelValues& shown, const UnitPanelValues* without, bool withUnits);
// Runs `read` while the type carries the item (added with replace), then gives the type its
// list back exactly as it was, order included: later spawns draw their equipment per entry in
// list order. The entries the item displaced get their bonuses back.
void withItemOnType(NPCUnitType& type, std::int32_t itemId, const std::function<void()>& read);
