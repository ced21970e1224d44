/*
 * Turns a unit's combat state into the nine panel rows, compares two such sets and lays the result
 * out as text. readUnitPanelValues fills an array indexed by UnitPanelRow, panelLineColours marks
 * the rows that differ between two arrays, and buildUnitInfoPanel prints one array beside its
 * labels and applies those marks by line number. Row index, label line and value line must
 * therefore stay in step. withItemOnType supplies the other half of a comparison: it changes the
 * type for the length of one callback and then puts it back.
 */
#include "game/units/UnitInfoPanel.h"

#include "engine/text/TextField.h"
#include "engine/ui/Layout.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameWeapon.h"
#include "game/data/NPCUnitType.h"
#include "game/units/TerrainNPC.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* panelStyle = "tinyText";
constexpr std::int32_t panelTextSize = 10;
constexpr std::int32_t panelGridRows = 8;
constexpr std::int32_t panelGridColumns = 9;
constexpr float panelMargin = 0.0f;
constexpr float panelSpacing = 8.0f;
constexpr float percent = 100.0f;
constexpr float halfWeight = 0.5f;

constexpr const char* labelsWithUnits = "HP:\nSpeed:\nAttack:\nPiercing:\nRange:\nArmor:\nDodge:\nBlock:\nUnits:";
constexpr const char* labelsWithoutUnits = "HP:\nSpeed:\nAttack:\nPiercing:\nRange:\nArmor:\nDodge:\nBlock:";

float meanDamage(GameWeapon& weapon)
{
    return (weapon.getStat("minDamage") + weapon.getStat("maxDamage")) * halfWeight;
}

} // namespace

// A cool-down of 1 or more counts as one hit a second. Damage 10 to 30 has the mean 20: a
// cool-down of 0.5 gives 40, one of 2 gives 20.
float panelDamageRate(float minDamage, float maxDamage, float coolDown)
{
    const float mean = (minDamage + maxDamage) * halfWeight;
    return coolDown > 0.0f && coolDown < 1.0f ? mean / coolDown : mean;
}

UnitPanelValues readUnitPanelValues(TerrainNPC& unit, float units)
{
    UnitPanelValues values {};
    values[UnitPanelRow::hp] = unit.maxHp;
    values[UnitPanelRow::speed] = unit.moveSpeed + unit.speedBonus;
    float rate = 0.0f;
    float piercing = 0.0f;
    float range = 0.0f;
    // Without a chosen weapon the attack, piercing and range start from zero.
    if (GameWeapon* weapon = unit.selectWeapon()) {
        rate = panelDamageRate(
            weapon->getStat("minDamage"), weapon->getStat("maxDamage"), weapon->getStat("coolDownDuration"));
        range = weapon->isMelee() ? 0.0f : weapon->getStat("range");
        piercing = weapon->getStat("armorPiercing");
    }
    // Further weapons add up their rates, while range and piercing take the best single value; for
    // a hero they are left out. A rate of 40 plus an extra of 10 to 10 at cool-down 0.5 shows as
    // 60.
    if (!unit.isHero()) {
        for (const auto& extra : unit.furtherWeapons) {
            if (!extra) {
                continue;
            }
            const float coolDown = std::min(extra->getStat("coolDownDuration"), 1.0f);
            const float mean = meanDamage(*extra);
            rate += coolDown > 0.0f ? mean / coolDown : mean;
            range = std::max(range, extra->getStat("range"));
            piercing = std::max(piercing, extra->getStat("armorPiercing"));
        }
    }
    values[UnitPanelRow::attack] = rate;
    values[UnitPanelRow::piercing] = piercing * percent;
    values[UnitPanelRow::range] = range;
    // Ranged and melee armour count half each, and the share of damage not taken is added. With
    // ranged 0.2, melee 0.4, armour 0.1, no bonus and a damage factor of 0.9 the sum is 0.1 + 0.1
    // + 0.2 + 0.1 = 0.5, shown as 50.
    values[UnitPanelRow::armor] = (unit.rangedArmour * halfWeight + unit.armour + unit.armourBonus
                                      + unit.meleeArmour * halfWeight + (1.0f - unit.damageTakenFactor))
        * percent;
    values[UnitPanelRow::dodge] = std::clamp(unit.dodgeChance, 0.0f, 1.0f) * percent;
    values[UnitPanelRow::block] = std::clamp(unit.blockChance, 0.0f, 1.0f) * percent;
    values[UnitPanelRow::units] = units;
    return values;
}

std::vector<std::pair<int, std::uint32_t>> panelLineColours(
    const UnitPanelValues& with, const UnitPanelValues& without, bool withUnits)
{
    std::vector<std::pair<int, std::uint32_t>> colours;
    const int rows = withUnits ? UnitPanelRow::count : UnitPanelRow::units;
    // The values are compared before rounding, so 10.4 against 10.1 gets a colour though both
    // print as 10.
    for (int row = 0; row < rows; ++row) {
        const float after = with[static_cast<std::size_t>(row)];
        const float before = without[static_cast<std::size_t>(row)];
        if (after > before) {
            colours.emplace_back(row, panelRaisedColour);
        } else if (after < before) {
            colours.emplace_back(row, panelLoweredColour);
        }
    }
    return colours;
}

std::unique_ptr<Layout> buildUnitInfoPanel(const UnitPanelValues& shown, const UnitPanelValues* without, bool withUnits)
{
    auto panel = std::make_unique<Layout>(LayoutCode::horizontal, panelMargin, panelSpacing);
    auto labels = std::make_unique<TextField>(panelStyle, panelTextSize, panelGridRows, panelGridColumns);
    labels->setText(withUnits ? labelsWithUnits : labelsWithoutUnits);
    auto values = std::make_unique<TextField>(panelStyle, panelTextSize, panelGridRows, panelGridColumns);
    const auto v = [&](int row) { return static_cast<double>(shown[static_cast<std::size_t>(row)]); };
    if (withUnits) {
        values->setTextFormat("%.0f\n%.1f\n%.0f\n%.0f\n%.0f\n%.0f\n%.0f%%\n%.0f%%\n%.0f", v(UnitPanelRow::hp),
            v(UnitPanelRow::speed), v(UnitPanelRow::attack), v(UnitPanelRow::piercing), v(UnitPanelRow::range),
            v(UnitPanelRow::armor), v(UnitPanelRow::dodge), v(UnitPanelRow::block), v(UnitPanelRow::units));
    } else {
        values->setTextFormat("%.0f\n%.1f\n%.0f\n%.0f\n%.0f\n%.0f\n%.0f%%\n%.0f%%", v(UnitPanelRow::hp),
            v(UnitPanelRow::speed), v(UnitPanelRow::attack), v(UnitPanelRow::piercing), v(UnitPanelRow::range),
            v(UnitPanelRow::armor), v(UnitPanelRow::dodge), v(UnitPanelRow::block));
    }
    if (without != nullptr) {
        for (const auto& [line, colour] : panelLineColours(shown, *without, withUnits)) {
            values->setLineColor(line, colour);
        }
    }
    panel->addChild(labels.release());
    panel->addChild(values.release());
    return panel;
}

void withItemOnType(NPCUnitType& type, std::int32_t itemId, const std::function<void()>& read)
{
    // A type that carries the item already is read as it is.
    if (type.hasEquipment(itemId)) {
        read();
        return;
    }
    const std::vector<CharacterEquipmentObject*> before = type.equipment;
    std::vector<std::int32_t> displaced;
    // Gathered before the item goes in, since adding with replace can take these entries off the
    // list. An item unknown to the catalogue displaces nothing.
    if (const CharacterEquipmentObject* item = getCharacterEquipment(itemId)) {
        for (const CharacterEquipmentObject* entry : before) {
            if (entry != nullptr && item->exclusive != 0 && entry->exclusive != 0
                && isEquipmentSlotCompatible(item->slot, entry->slot)) {
                displaced.push_back(entry->id);
            }
        }
    }
    const bool added = type.addEquipment(itemId, true) != nullptr;
    read();
    if (added) {
        type.removeEquipment(itemId);
        // Adding them back by id restores their effect on the type; those still on the list are
        // skipped so that none counts twice.
        for (const std::int32_t id : displaced) {
            if (!type.hasEquipment(id)) {
                type.addEquipment(id, true);
            }
        }
    }
    // Last, because the removal and additions above may leave the entries in another order.
    type.equipment = before;
}
