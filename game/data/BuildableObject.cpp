/*
 * Implements the shared base of catalogue entries: what an entry costs, whether a player can pay,
 * how many were built, and the text describing it. Prices belong to the entry, while built counts
 * live in one process-wide map from player to object id to count, fed by addBuiltCount and
 * removeBuiltCount and read by getBuiltCount. The description grows line by line: describeBlock
 * asks the installed source for block facts, describeWeapon reads the template weapon. Block lines
 * appear only once a source is installed.
 */
#include "game/data/BuildableObject.h"

#include "engine/core/StringUtils.h"
#include "engine/graphics/ModelData.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameWeapon.h"

#include <cmath>
#include <map>

namespace {

std::map<int32_t, std::map<int32_t, int32_t>>& builtCounts()
{
    static std::map<int32_t, std::map<int32_t, int32_t>> counts;
    return counts;
}

bool unrestrictedBuild = false;

BlockDescriptionSource& blockSource()
{
    static BlockDescriptionSource source;
    return source;
}

void addLine(std::string& text, const std::string& line)
{
    text += line + "\n";
}

std::string units(int32_t n)
{
    return pluralize("unit", n, false, true);
}

// The clamp keeps the rounded value inside the int64 range, since casting a larger double is
// undefined; saturateToInt32 then narrows it. 2.5 gives 3 and -2.5 gives -3.
int32_t roundHalfAway(double value)
{
    return saturateToInt32(static_cast<int64_t>(std::round(std::clamp(value, -4.0e18, 4.0e18))));
}

} // namespace

void setBlockDescriptionSource(BlockDescriptionSource source)
{
    blockSource() = std::move(source);
}

BuildableObject::BuildableObject(int32_t entryId)
    : id(entryId)
{
    className = "BuildableObject";
    buildCost = new GameCurrencyAmount();
    unlockPrice = new GameCurrencyAmount();
    registerStat("coolDownDuration", &coolDownDuration, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, coolDownDuration);
    registerStat("reloadDuration", &reloadDuration, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, reloadDuration);
    registerStat("groupSize", &groupSize, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, groupSize);
}

BuildableObject::~BuildableObject()
{
    buildCost->destroy(true);
    unlockPrice->destroy(true);
    if (weapon != nullptr) {
        weapon->destroy(true);
    }
}

// Pair each call with releaseModels while modelFiles is unchanged: both walk the current list, so
// a file removed in between would keep its hold.
void BuildableObject::retainModels()
{
    for (const std::string& file : modelFiles) {
        if (file.find(".pmb") != std::string::npos) {
            ModelData::keepLoaded(file);
        }
    }
}

void BuildableObject::releaseModels()
{
    for (const std::string& file : modelFiles) {
        if (file.find(".pmb") != std::string::npos) {
            ModelData::releaseKeep(file);
        }
    }
}

int32_t BuildableObject::getBuiltCount(int32_t player) const
{
    // Uses find rather than operator[], which would insert an empty map for the player and make
    // hasBuiltCounts answer true.
    auto counts = builtCounts().find(player);
    if (counts == builtCounts().end()) {
        return 0;
    }
    auto count = counts->second.find(id);
    return count == counts->second.end() ? 0 : count->second;
}

int32_t BuildableObject::getCost(const std::string& currency, int32_t player) const
{
    (void)player;
    return buildCost->get(currency);
}

std::unique_ptr<GameCurrencyAmount> BuildableObject::getCostAmount(int32_t player, float factor) const
{
    auto amount = std::make_unique<GameCurrencyAmount>();
    for (const char* currency : { "minerals", "rare_minerals" }) {
        // Goes through the virtual getCost, so an override's price is scaled too. A cost of 25 at
        // factor 0.5 is 12.5 and becomes 13.
        amount->set(currency, roundHalfAway(static_cast<double>(getCost(currency, player)) * factor));
    }
    return amount;
}

bool BuildableObject::canAfford(int32_t player) const
{
    return hasPlayerCurrency("minerals", getCost("minerals", player), player)
        && hasPlayerCurrency("rare_minerals", getCost("rare_minerals", player), player);
}

bool BuildableObject::payCost(int32_t player)
{
    // Both currencies are checked before either is spent, so a shortage of rare minerals can't
    // leave the minerals already taken.
    if (!canAfford(player)) {
        return false;
    }
    spendPlayerCurrency("minerals", getCost("minerals", player), player);
    spendPlayerCurrency("rare_minerals", getCost("rare_minerals", player), player);
    return true;
}

void BuildableObject::describeBlock(std::string& text) const
{
    // Until a source is installed this is an empty std::function, and calling it would throw
    // std::bad_function_call.
    if (!blockSource()) {
        return;
    }
    const std::optional<BlockDescriptionFacts> block = blockSource()(id);
    if (!block) {
        return;
    }
    addLine(text, "HP: " + formatNumberGrouped(0, block->hitPoints));
    if (block->hasPower) {
        // The cast drops the fraction toward zero, so 5 provided against 7.5 needed gives -2 and
        // reads as 2 units needed; a balance strictly between -1 and 1 adds no line.
        const auto n = static_cast<int32_t>(block->powerProvided - block->powerNeeded);
        if (n >= 1) {
            addLine(text, "Power: " + units(n) + " provided");
            if (block->role == BLOCK_ROLE_POWER_GRID) {
                // World units become whole blocks with the fraction dropped: a range of 375 is 7.5
                // blocks and shows as 7.
                addLine(text,
                    "Power Range: " + intToString(static_cast<int>(block->powerRangeX / BLOCK_SIZE)) + "x"
                        + intToString(static_cast<int>(block->powerRangeZ / BLOCK_SIZE)) + " blocks");
            }
        } else if (n <= -1) {
            addLine(text, "Power: " + units(-n) + " needed");
        }
    }
    if (block->role == BLOCK_ROLE_FOOD) {
        addLine(text, "Nourishment: " + intToString(block->nourishment) + " HP");
    }
}

// Dereferences weapon untested, so the caller has to check it for null first, as
// getDescriptionText does.
void BuildableObject::describeWeapon(std::string& text) const
{
    const GameWeapon& w = *weapon;
    const bool damages = w.minDamage > 0.0f || w.maxDamage > 0.0f;
    if (damages) {
        addLine(text, "Damage: " + formatNumberGrouped(1, w.minDamage) + "-" + formatNumberGrouped(1, w.maxDamage));
    }
    if (w.range > 0.0f) {
        addLine(text,
            w.isMelee() ? std::string("Range: 1 block")
                        : "Range: " + formatNumberGrouped(0, w.range / BLOCK_SIZE) + " blocks");
    }
    if (w.aoe > 0.0f) {
        addLine(text, "AOE Radius: " + formatNumberGrouped(1, w.aoe / BLOCK_SIZE) + " blocks");
    }
    if (damages) {
        // The float widened to double: a stored 0.3 lies just above the double 0.3.
        const double piercing = w.armorPiercing;
        // The bounds are inclusive but compared in double, so a weapon storing 0.3f grades Medium,
        // while 0.25 is Low.
        const char* grade = piercing <= 0.3 ? "Low"
            : piercing <= 0.6               ? "Medium"
            : piercing <= 0.8               ? "High"
                                            : "Very High";
        addLine(text, std::string("Armor Piercing: ") + grade);
    }
    if (w.coolDownDuration > 0.0f && w.groupSize != 1.0f) {
        // Up to one second the cool-down is shown as a rate per second, 0.25 giving 4; above that
        // it is shown as seconds. A group size of exactly 1 gets no rate line.
        if (w.coolDownDuration <= 1.0f) {
            addLine(text, "Rate of Fire: " + formatNumberGrouped(1, 1.0f / w.coolDownDuration) + "/sec");
        } else {
            addLine(text, "Rate of Fire: " + formatNumberGrouped(1, w.coolDownDuration) + " secs");
        }
    }
    if (w.groupSize > 0.0f) {
        addLine(text, "Capacity: " + formatNumberGrouped(0, w.groupSize));
        if (w.reloadDuration > 0.0f) {
            addLine(text, "Reload Time: " + formatNumberGrouped(1, w.reloadDuration) + " secs");
        }
    }
    if (w.slowChance > 0.0f) {
        addLine(text, "Slow Chance: " + formatNumberGrouped(0, w.slowChance * 100.0f) + "% (per attack)");
    }
    if (w.stunChance > 0.0f) {
        addLine(text, "Stun Chance: " + formatNumberGrouped(0, w.stunChance * 100.0f) + "% (per attack)");
    }
}

std::string BuildableObject::getDescriptionText()
{
    std::string text;
    if (!unlocked) {
        return text;
    }
    if (kind == BUILDABLE_BLOCK) {
        describeBlock(text);
    }
    if (weapon != nullptr) {
        describeWeapon(text);
    }
    return text;
}

void addBuiltCount(int32_t objectId, int32_t player)
{
    if (player >= 0) {
        ++builtCounts()[player][objectId];
    }
}

void removeBuiltCount(int32_t objectId, int32_t player)
{
    auto counts = builtCounts().find(player);
    if (player < 0 || counts == builtCounts().end()) {
        return;
    }
    auto count = counts->second.find(objectId);
    if (count == counts->second.end()) {
        return;
    }
    // Stored counts stay at 1 or more: the last removal erases the entry, and then the player's
    // map once that is empty, so hasBuiltCounts can test for presence alone. Two adds and two
    // removes go 1, 2, 1, then no entry.
    if (count->second > 1) {
        --count->second;
        return;
    }
    counts->second.erase(count);
    if (counts->second.empty()) {
        builtCounts().erase(counts);
    }
}

bool hasBuiltCounts(int32_t player)
{
    return builtCounts().count(player) != 0;
}

void clearBuiltCounts()
{
    builtCounts().clear();
}

bool isUnrestrictedBuild()
{
    return unrestrictedBuild;
}
void setUnrestrictedBuild(bool on)
{
    unrestrictedBuild = on;
}
