/*
 * Defines the six items a player can spend in battle and carries out their effects. use() finds
 * the commander through the installed lookup, checks canUse, applies the effect chosen by the
 * item's id and then hands over to BuildableObject::use. An effect that cannot apply ends the call
 * before that last step. Until a lookup is installed, use() does nothing but log and return false.
 * The catalogue of the local player's items is built and released by separate calls.
 */
#include "game/data/UsableItemObject.h"

#include "game/data/CatalogueTable.h"
#include "game/data/GameCurrency.h"
#include "game/data/IDestructable.h"
#include "game/data/LockstepLog.h"

#include <memory>
#include <string>
#include <vector>

namespace {

struct ItemRow {
    const char* name;
    const char* description;
    const char* icon;
    int32_t cost;
};

// Indexed by item type, so the rows must keep the order of UsableItemType. The amounts in the
// descriptions are plain text: changing HEAL_ITEM_AMOUNT or MINERALS_ITEM_AMOUNT means changing
// them here too.
const ItemRow kItems[USABLE_ITEM_COUNT] = {
    { "Heal", "Instantly heals your hero 500 hp.", "ui_icon_health", 50 },
    { "Ability Points", "Instantly recharges your hero's ability points.", "ui_icon_power", 150 },
    { "Revive", "Instantly respawns your hero when he is dead.", "ui_icon_resurrect", 250 },
    { "Invulnerable", "Your hero becomes invulnerable for a period of time.", "ui_icon_shield_aura", 400 },
    { "Reinforce", "All your active units spawn from your barracks immediately.", "ui_icon_spawn_human", 300 },
    { "Minerals", "Get an instant shipment of 100 minerals.", "ui_icon_mining", 200 },
};

std::function<ItemCommander*(int32_t)>& commanderLookup()
{
    // Allocated once and not destroyed at exit, so it stays valid for code that runs during
    // shutdown.
    static auto* lookup = new std::function<ItemCommander*(int32_t)>();
    return *lookup;
}

CatalogueTable<UsableItemObject>& itemList()
{
    static auto* items = new CatalogueTable<UsableItemObject>();
    return *items;
}

} // namespace

void setItemCommanderLookup(std::function<ItemCommander*(int32_t player)> lookup)
{
    commanderLookup() = std::move(lookup);
}

UsableItemObject::UsableItemObject(int32_t itemType, int32_t owner)
    : BuildableObject(itemType)
    , player(owner)
{
    className = "UsableItemObject";
    kind = BUILDABLE_USABLE_ITEM;
    category = CATEGORY_USABLE_ITEM;
    race = RACE_ANY;
    maxUses = USABLE_ITEM_MAX_USES;
    setUses(0, false);
}

// Returns false, with the commander unchanged, when the effect would be pointless or impossible,
// such as healing a hero at full health.
bool UsableItemObject::applyEffect(ItemCommander& commander)
{
    IDestructable* hero = commander.hero();
    switch (id) {
    case ITEM_HEAL:
        if (hero == nullptr || hero->hp == hero->maxHp) {
            return false;
        }
        hero->heal(HEAL_ITEM_AMOUNT);
        return true;
    case ITEM_ABILITY_POINTS:
        if (hero == nullptr || commander.abilityPoints() == commander.maxAbilityPoints()) {
            return false;
        }
        commander.setAbilityPoints(commander.maxAbilityPoints());
        return true;
    case ITEM_REVIVE:
        // The reverse of the other hero items: this one needs the hero to be absent, and a hero
        // type whose timer can be set.
        if (hero != nullptr || commander.heroTypeCount() == 0 || !commander.isActive()
            || !commander.isHeroSpawningEnabled()) {
            return false;
        }
        commander.setFirstHeroTypeRespawnTimer(SPAWN_NOW_TIMER);
        return true;
    case ITEM_INVULNERABLE:
        if (hero == nullptr) {
            return false;
        }
        commander.addHeroInvulnerableTime(duration);
        return true;
    case ITEM_REINFORCE:
        if (!commander.isActive() || !commander.isSpawningEnabled()) {
            return false;
        }
        commander.setAvailableUnitTypeSpawnTimers(SPAWN_NOW_TIMER);
        return true;
    case ITEM_MINERALS:
        // Credited to the commander's own number, because the item's player may be -1 for the
        // local player.
        addPlayerCurrency("minerals", MINERALS_ITEM_AMOUNT, commander.playerNumber());
        return true;
    default:
        return false;
    }
}

bool UsableItemObject::use()
{
    // An empty std::function throws when called, so it is tested first. Any negative player is
    // passed on as -1.
    ItemCommander* commander = commanderLookup() ? commanderLookup()(player < 0 ? -1 : player) : nullptr;
    lockstepLog(">> player commander " + std::to_string(player) + " (" + std::to_string(commander != nullptr ? 1 : 0)
        + ") trying to use item...");
    if (commander == nullptr) {
        return false;
    }
    const bool usable = canUse();
    lockstepLog(">> item " + std::to_string(id) + " used = " + std::to_string(usable ? 1 : 0) + " (for player "
        + std::to_string(commander->playerNumber()) + ")");
    if (usable) {
        // Returning here skips BuildableObject::use, which is what keeps the use when the effect
        // is refused.
        if (!applyEffect(*commander)) {
            return false;
        }
        if (commander->hero() != nullptr) {
            commander->showItemOnHero(*this);
        }
    }
    lockstepLog(
        ">> item " + std::to_string(id) + " used (for player " + std::to_string(commander->playerNumber()) + ")");
    // Also reached when canUse was false: no effect was applied, yet the call goes on and returns
    // true.
    BuildableObject::use();
    if (commander->hero() != nullptr) {
        commander->showItemIconEffect(*this);
    }
    return true;
}

UsableItemObject* createUsableItemObject(int32_t itemType, int32_t player)
{
    if (itemType < 0 || itemType >= USABLE_ITEM_COUNT) {
        return nullptr;
    }
    const ItemRow& row = kItems[itemType];
    auto* item = new UsableItemObject(itemType, player);
    item->name = row.name;
    item->description = row.description;
    item->icon = row.icon;
    item->buildCost->set("rare_minerals", row.cost);
    // Only the invulnerability item has a duration, 45 seconds, which applyEffect passes to the
    // commander.
    item->duration = itemType == ITEM_INVULNERABLE ? INVULNERABLE_ITEM_SECONDS : 0.0f;
    item->resetUnlocked();
    item->onDefinitionComplete();
    return item;
}

void buildUsableItemCatalogue()
{
    // Going in type order on an empty list makes each item's index equal its type. A second call
    // without a release between appends six more.
    for (int32_t type = 0; type < USABLE_ITEM_COUNT; ++type) {
        itemList().entries.emplace_back(createUsableItemObject(type, -1));
    }
}

UsableItemObject* getUsableItem(int32_t index)
{
    return itemList().at(index);
}

void releaseUsableItemCatalogue()
{
    itemList().release();
}
