// The equipment of a fielded unit: equipping, the bonuses (applied once for the starting
// items, then item by item), removal and the self-destruction of items.
#include "engine/core/AnimatorObject.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameWeapon.h"
#include "game/units/CharacterWorld.h"
#include "game/units/NPCUnit.h"
#include "game/units/UnitLooks.h"
#include "game/units/UnitWorld.h"
#include "game/world/AOEEffect.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float SCALE_TWEEN_SECONDS = 1.6f;
constexpr int32_t SCALE_TWEEN_EASING = 3;
// A two-model item's second model goes to the left hand.
constexpr const char* SECOND_MODEL_NODE = "left hand";
// Keeps the low 24 bits of an item's colour; whatever sits above them is dropped before the model
// is tinted.
constexpr uint32_t RGB_MASK = 0xFFFFFF;
// The area entries of equipment: their look type (the source kind of equipment).
constexpr int32_t EQUIPMENT_AREA_LOOK = 3;
constexpr float MED_PACK_RESISTANCE = 0.5f;
constexpr float MED_PACK_PERIOD = 10.0f;
constexpr float SERGEANT_DAMAGE = 0.2f;
constexpr float SERGEANT_SPEED = 0.2f;
constexpr float SERGEANT_ACCURACY = 0.1f;
constexpr float RADIOACTIVE_STRENGTH = 2.0f;
constexpr float DAMPENING_SPEED = -0.5f;
// Camouflage distances when no item gives one.
constexpr float NO_ITEM_CAMOUFLAGE = 99999.0f;
// Integer twin of the distance above, written to unitInt when an item is removed and no remaining
// item gives a shorter one.
constexpr int32_t NO_ITEM_CAMOUFLAGE_INT = 99999;
// Applying an item draws random intervals and starts cool-downs in this phase alone; in other
// phases it just adds the bonuses.
constexpr int32_t PHASE_PLAYING = 6;
// Explosion of a self-destructing item.
constexpr int32_t ITEM_EXPLOSION_KIND = 0;
constexpr float ITEM_EXPLOSION_SCALE = 0.4f;
constexpr const char* ITEM_EXPLOSION_SOUND = "explosion_medium.wav";
constexpr int32_t ITEM_BURST_COUNT = 25;
constexpr int32_t ITEM_BURST_RED = 255;
constexpr int32_t ITEM_BURST_GREEN = 204;
constexpr int32_t ITEM_BURST_BLUE = 51;
constexpr float ITEM_BURST_SPEED = 0.5f;
constexpr float ITEM_BURST_SPREAD = 2.0f;
constexpr float ITEM_BURST_SIZE = 3.0f;

// Builds the tag under which an item's weapon modifications are stored: id 12 gives "e12". Adding
// and removing must form the same tag, or the modifications would stay on the weapon. Two items of
// the same id share one tag.
std::string bonusSource(int32_t itemId)
{
    return "e" + std::to_string(itemId);
}

// Tells fighting weapons from items whose weapon serves an effect. equipItem uses it to decide
// which items get a GameWeapon of their own, and applyEquipmentItem to decide whose weapons
// receive the bonuses of other items.
bool takesBonuses(const CharacterEquipmentObject& item)
{
    return item.weapon != nullptr && item.timedEffect == 0 && item.attackWeapon != 0;
}

void addFlat(GameWeapon& weapon, const std::string& source, const char* stat, float amount)
{
    // Most items leave many of these values at zero; skipping them keeps empty entries out of the
    // weapon's modification list.
    if (amount != 0.0f) {
        weapon.addModification(source, stat, false, -1, amount, 0.0f);
    }
}

int32_t currentPhase()
{
    const CharacterWorld& world = characterWorld();
    // Without a gamePhase callback the phase reads 0, which does not match PHASE_PLAYING, so
    // timers stay unarmed.
    return world.gamePhase ? world.gamePhase() : 0;
}

} // namespace

// Linear search in equip order, so the first of two items with the same id is returned. The
// pointer belongs to the items list and dangles once removeEquipmentKind erases the entry.
CharacterEquipmentObject* NPCUnit::findEquipmentByKind(int32_t itemId) const
{
    for (const auto& item : items) {
        if (item->id == itemId) {
            return item.get();
        }
    }
    return nullptr;
}

TerrainModel* NPCUnit::getEquipmentModel(int32_t itemId) const
{
    const auto found = itemModels.find(itemId);
    // Covers first models alone; the left-hand model of a two-handed item is kept in
    // secondItemModels.
    return found != itemModels.end() ? found->second : nullptr;
}

TerrainModel* NPCUnit::attachItemModel(
    const std::string& model, const std::string& node, const CharacterEquipmentObject& item)
{
    // The raw pointer ends up in attachedModels here and in a map by item id in the caller.
    // removeEquipmentKind has to clear both before the model is destroyed.
    auto* made = new TerrainModel(terrain, model);
    made->setName(node);
    made->setColor(item.modelColour & static_cast<int32_t>(RGB_MASK), made->alpha);
    made->setScale(item.modelScale, item.modelScale, item.modelScale);
    attachToNode(node, made);
    attachedModels.push_back(made);
    return made;
}

CharacterEquipmentObject* NPCUnit::equipItem(int32_t itemId, bool apply)
{
    // An id the catalogue cannot build yields null, and the unit is left unchanged.
    CharacterEquipmentObject* made = createCharacterEquipment(itemId, playerId);
    if (made == nullptr) {
        return nullptr;
    }
    // The list takes ownership before anything else happens. Growing the list moves the owning
    // pointers and not the items, so made and item stay valid even when the linked item is added
    // below.
    items.emplace_back(made);
    CharacterEquipmentObject& item = *made;
    if (takesBonuses(item) && item.slot != SLOT_NONE) {
        auto weapon = std::make_unique<GameWeapon>(item.weapon);
        // The item's id on the weapon is the link between the two: applyEquipmentItem finds the
        // weapon's owner through it, and removeEquipmentKind finds the weapon to take away.
        weapon->identifier = item.id;
        weapon->name = item.name;
        if (!weapon->isMelee()) {
            // The ranged slot holds the weapon with the longest range. With 200 held, a new 300
            // takes the slot and the 200 moves to furtherWeapons; a new 200 or less goes to
            // furtherWeapons directly, so a tie keeps the earlier weapon.
            if (rangedWeapon == nullptr) {
                rangedWeapon = std::move(weapon);
            } else if (weapon->range > rangedWeapon->range) {
                furtherWeapons.push_back(std::move(rangedWeapon));
                rangedWeapon = std::move(weapon);
            } else {
                furtherWeapons.push_back(std::move(weapon));
            }
        } else if (meleeWeapon == nullptr) {
            meleeWeapon = std::move(weapon);
        } else {
            furtherWeapons.push_back(std::move(weapon));
        }
    }
    // A ranged weapon is taken in hand over nothing, over a melee weapon and over a shorter range;
    // a melee weapon only when nothing is held. Moving the owning pointers above does not move the
    // weapons, so currentWeapon still points at a live object.
    if (rangedWeapon == nullptr) {
        if (currentWeapon == nullptr && meleeWeapon != nullptr) {
            currentWeapon = meleeWeapon.get();
        }
    } else if (currentWeapon == nullptr || currentWeapon->isMelee() || rangedWeapon->range > currentWeapon->range) {
        currentWeapon = rangedWeapon.get();
    }
    const std::string node = item.getSlotName(-1);
    // Items without a model file or without a named slot node stay invisible but work otherwise.
    if (!item.model.empty() && !node.empty()) {
        itemModels[item.id] = attachItemModel(item.model, node, item);
        if (item.slot == SLOT_TWO_HANDS && !item.secondModel.empty()) {
            secondItemModels[item.id] = attachItemModel(item.secondModel, SECOND_MODEL_NODE, item);
        }
    }
    // With apply false the item is only listed and shown; its bonuses wait for applyAllEquipment,
    // which would otherwise count them twice.
    if (apply) {
        applyEquipmentItem(made);
    }
    // The item is already in the list at this point, so two items that name each other as
    // companions stop after one of each instead of recursing without end.
    if (item.linkedEquipment >= 0 && !hasEquipmentKind(item.linkedEquipment)) {
        equipItem(item.linkedEquipment, apply);
    }
    applyEquipmentLook(made, this);
    return made;
}

void NPCUnit::applyAllEquipment()
{
    // Guards against adding the starting bonuses twice. The flag is raised after the loop, because
    // applyEquipmentItem reads it to choose between setting the scale at once and animating it.
    if (equipmentApplied != 0) {
        return;
    }
    // Item sizes add to the scale the unit has now: a scale of 1.0 with items of 0.1 and 0.2 ends
    // at 1.3.
    baseScale = scaleX;
    // By index: an item's effects never add items, but the list is read afresh each time.
    for (std::size_t i = 0; i < items.size(); ++i) {
        applyEquipmentItem(items[i].get());
    }
    equipmentApplied = 1;
}

// Adds the item's character values with sign 1 and takes them back with sign -1. Since these are
// plain sums, removal restores the old values only if the item's own fields have not changed in
// between.
void NPCUnit::addCharacterBonuses(const CharacterEquipmentObject& item, float sign)
{
    const auto hpBonus = static_cast<float>(item.hpBonus) * sign;
    // Current and maximum hit points move together, so a bonus of 20 turns 50 of 100 into 70 of
    // 120. Taking it back can push hp below the minimum, which removeEquipmentKind corrects.
    hp += hpBonus;
    maxHp += hpBonus;
    dodgeChance += item.dodge * sign;
    blockChance += item.block * sign;
    accuracy += item.accuracy * sign;
    statusResistance += item.ailmentResistance * sign;
    unitFloat += item.chargeSpeed * sign;
    knockBackResistance += item.weight * sign;
    // The sign is converted to an integer first, so it must be exactly 1 or -1; a fraction would
    // be cut to 0.
    regenAmount += static_cast<int32_t>(sign) * item.regeneration;
    regenInterval += item.regenerationIntervalChange * sign;
    speedBonus += item.moveSpeed * sign;
    armourBonus += item.armour * sign;
    meleeArmour += item.meleeArmour * sign;
    rangedArmour += item.rangedArmour * sign;
    baseScale += item.size * sign;
    rewardValue += static_cast<int32_t>(sign) * item.points;
}

void NPCUnit::tweenScaleTo(float scale)
{
    AnimatorObject& animator = defaultAnimator();
    // The animation writes through the pointers to the scale fields, which hold values in between
    // until it ends. The three axes share one target, so the unit finishes evenly scaled.
    AnimatorObject::animateScaleX(animator, this, SCALE_TWEEN_EASING, &scaleX, 0, SCALE_TWEEN_SECONDS, scale, 0.0f);
    AnimatorObject::animateScaleY(animator, this, SCALE_TWEEN_EASING, &scaleY, 0, SCALE_TWEEN_SECONDS, scale, 0.0f);
    AnimatorObject::animateScaleZ(animator, this, SCALE_TWEEN_EASING, &scaleZ, 0, SCALE_TWEEN_SECONDS, scale, 0.0f);
}

// Turns an item's weapon values into tagged flat modifications. Proportional values are taken from
// the unmodified stat, so items do not compound: on a minDamage of 10, two items of 0.5 add 5
// apiece. The default weapon takes the melee group alone and returns early.
void NPCUnit::addWeaponBonuses(const CharacterEquipmentObject& item, GameWeapon& weapon, bool isDefault)
{
    const std::string source = bonusSource(item.id);
    if (isDefault) {
        addFlat(weapon, source, "minDamage", weapon.getUnmodifiedStat("minDamage") * item.meleeDamage);
        addFlat(weapon, source, "maxDamage", weapon.getUnmodifiedStat("maxDamage") * item.meleeDamage);
        addFlat(weapon, source, "aoe", item.meleeSplashRadius);
        // The cool-down gets two entries, one proportional and one fixed. A base of 2.0 with a
        // factor of -0.25 and a cut of 0.3 receives -0.5 and -0.3. A negative factor shortens the
        // wait, while a positive cut does.
        addFlat(weapon, source, "coolDownDuration",
            weapon.getUnmodifiedStat("coolDownDuration") * item.meleeCoolDownFactor);
        addFlat(weapon, source, "coolDownDuration", -item.meleeCoolDownCut);
        weapon.blockDamageBonus += item.meleeBlockDamageBonus;
        weapon.unitDamageBonus += item.meleeUnitDamageBonus;
        return;
    }
    // These four apply to ranged and melee weapons alike. Splash can therefore receive two entries
    // from one item, this general one and the radius of the branch below.
    addFlat(weapon, source, "aoe", item.aoe);
    addFlat(weapon, source, "stunChance", item.stunChance);
    addFlat(weapon, source, "slowChance", item.slowChance);
    addFlat(weapon, source, "armorPiercing", item.armourPiercing);
    if (weapon.isMelee()) {
        addFlat(weapon, source, "minDamage", weapon.getUnmodifiedStat("minDamage") * item.meleeDamage);
        addFlat(weapon, source, "maxDamage", weapon.getUnmodifiedStat("maxDamage") * item.meleeDamage);
        addFlat(weapon, source, "aoe", item.meleeSplashRadius);
        addFlat(weapon, source, "force", item.meleeForce);
        addFlat(weapon, source, "coolDownDuration",
            weapon.getUnmodifiedStat("coolDownDuration") * item.meleeCoolDownFactor);
        addFlat(weapon, source, "coolDownDuration", -item.meleeCoolDownCut);
        weapon.blockDamageBonus += item.meleeBlockDamageBonus;
        weapon.unitDamageBonus += item.meleeUnitDamageBonus;
    } else {
        addFlat(weapon, source, "minDamage", weapon.getUnmodifiedStat("minDamage") * item.rangedDamage);
        addFlat(weapon, source, "maxDamage", weapon.getUnmodifiedStat("maxDamage") * item.rangedDamage);
        addFlat(weapon, source, "aoe", item.rangedSplashRadius);
        addFlat(weapon, source, "force", item.rangedForce);
        // Range grows in proportion and for ranged weapons alone: 200 with a weaponRange of 0.1
        // gains 20.
        addFlat(weapon, source, "range", weapon.getUnmodifiedStat("range") * item.weaponRange);
        addFlat(weapon, source, "coolDownDuration",
            weapon.getUnmodifiedStat("coolDownDuration") * item.rangedCoolDownFactor);
        addFlat(weapon, source, "coolDownDuration", -item.rangedCoolDownCut);
        weapon.blockDamageBonus += item.rangedBlockDamageBonus;
        weapon.unitDamageBonus += item.rangedUnitDamageBonus;
    }
}

// Registers the aura or field of the item ids that have one; other ids fall through to the default
// and add none. Helpful auras go to the own side, harmful fields to the others.
void NPCUnit::addItemAreaEffect(const CharacterEquipmentObject& item)
{
    auto area = [this, &item](int32_t side) -> AreaRecord* {
        // The unique key ties the area to this item, and removeEquipmentKind uses the same key to
        // take it away. A null result makes the calling case skip its settings.
        AreaRecord* entry = addAreaEffect(item.getUniqueKey(), AreaTarget::characters, side, item.auraRadius);
        if (entry != nullptr) {
            entry->lookType = EQUIPMENT_AREA_LOOK;
        }
        return entry;
    };
    switch (item.id) {
    case ITEM_MED_PACK:
        if (AreaRecord* entry = area(AreaSide::own)) {
            entry->resistanceBonus = MED_PACK_RESISTANCE;
            entry->periodicValue = MED_PACK_PERIOD;
        }
        break;
    case ITEM_SERGEANT:
        if (AreaRecord* entry = area(AreaSide::own)) {
            entry->damageBonus = SERGEANT_DAMAGE;
            entry->speedBonus = SERGEANT_SPEED;
            entry->accuracyBonus = SERGEANT_ACCURACY;
        }
        break;
    case ITEM_MELEE_BANNER:
    case ITEM_RANGED_BANNER:
        if (AreaRecord* entry = area(AreaSide::own)) {
            // Banners spread the item's own values instead of fixed constants, so changing the
            // item's data changes the aura as well as the carrier's bonus.
            entry->maxHpBonus = static_cast<float>(item.hpBonus);
            entry->speedBonus = item.moveSpeed;
            entry->meleeDamageBonus = item.meleeDamage;
            entry->rangedDamageBonus = item.rangedDamage;
            entry->distanceBonus = item.weaponRange;
            entry->accuracyBonus = item.accuracy;
        }
        break;
    case ITEM_SPIKES:
    case ITEM_POISON_SPIKES:
    case ITEM_DAMAGE_FIELD:
    case ITEM_STASIS_FIELD:
        if (AreaRecord* entry = area(AreaSide::others)) {
            if (item.weapon != nullptr) {
                // The field works with a weapon of its own built from the item's, stamped with
                // this unit and player, so these marks do not touch the item's weapon.
                entry->weapon = std::make_unique<GameWeapon>(item.weapon);
                entry->weapon->name = item.name;
                entry->weapon->ints[WEAPON_ATTACKER_ID_INT] = unitId;
                entry->weapon->ints[WEAPON_OWNER_PLAYER_INT] = playerId;
                // The field's weapon names its equipment entry (the catalogue gives an item's
                // weapon the item's id): every pass plays that entry's reaction on what it hits.
                entry->fieldEquipmentId = entry->weapon->identifier;
            }
        }
        break;
    case ITEM_RADIOACTIVE_AURA:
        if (AreaRecord* entry = area(AreaSide::others)) {
            entry->furtherValue = RADIOACTIVE_STRENGTH;
        }
        break;
    case ITEM_DAMPENING_FIELD:
        if (AreaRecord* entry = area(AreaSide::others)) {
            entry->speedBonus = DAMPENING_SPEED;
        }
        break;
    case ITEM_INVULNERABLE:
        // A flag on the unit and not an area; removeEquipmentKind lowers it again.
        invulnerable = 1;
        break;
    default:
        break;
    }
}

// Applies one item: timers, character values, scale, behaviour, weapon bonuses, counters,
// camouflage and area. A repeated call for the same item adds its bonuses again, which
// usePeriodicEquipment relies on for ITEM_VETERANCY.
void NPCUnit::applyEquipmentItem(CharacterEquipmentObject* item)
{
    if (item == nullptr) {
        return;
    }
    // Units without a terrain, such as the previews of the info panel, make no synchronised draw
    // here, so building one does not shift the random sequence of the game.
    if (currentPhase() == PHASE_PLAYING && terrain != nullptr) {
        if (item->effectTimeMin > 0.0f) {
            // Drawn before the cool-down starts, so the first wait can already have the random
            // length.
            item->coolDownDuration = syncedRandomFloat(item->effectTimeMin, item->effectTimeMax);
        }
        if (item->timedEffect != 0) {
            item->startCoolDown();
        }
    }
    addCharacterBonuses(*item, 1.0f);
    // Starting items set the scale at once; an item gained later grows or shrinks the unit
    // visibly.
    if (equipmentApplied == 0) {
        setScale(baseScale, baseScale, baseScale);
    } else {
        tweenScaleTo(baseScale);
    }
    // A negative mode means the item has no say. Mode 0 counts, and the last applied item with a
    // mode wins.
    if (item->aiMode >= 0) {
        behaviourCode = item->aiMode;
    }
    if (item->detectsCamouflage != 0) {
        detectsCamouflage = 1;
    }
    if (item->hovers != 0) {
        hovering = 1;
    }
    // The weapons of the other items, in the order they were sorted in.
    for (GameWeapon* weapon : allWeapons()) {
        // The default weapon is handled after the loop with its smaller set of bonuses, and an
        // item does not raise its own weapon.
        if (weapon == defaultWeapon.get() || weapon->identifier == item->id) {
            continue;
        }
        const CharacterEquipmentObject* owner = findEquipmentByKind(weapon->identifier);
        if (owner != nullptr && takesBonuses(*owner)) {
            addWeaponBonuses(*item, *weapon, false);
        }
    }
    if (defaultWeapon != nullptr) {
        addWeaponBonuses(*item, *defaultWeapon, true);
    }
    // Counted instead of flagged, so that losing one of two jump items leaves the unit able to
    // jump.
    if (item->jumps != 0) {
        jumpItemCount += 1;
    }
    if (item->teleports != 0) {
        teleportItemCount += 1;
    }
    // The shortest range among the items wins, so an item with a longer one changes nothing.
    camouflageDistance = std::min(camouflageDistance, item->camouflageRange);
    // The cap comes before the conversion because a float beyond the int32_t range has no defined
    // integer value; 1.0e10 becomes 2000000000.
    unitInt = std::min(unitInt, static_cast<int32_t>(std::min(item->camouflageRange, 2.0e9f)));
    addItemAreaEffect(*item);
}

// Takes away the first item with this id and undoes its effects while the item still exists, then
// erases it and follows with its companion. An id the unit does not carry is ignored.
void NPCUnit::removeEquipmentKind(int32_t itemId)
{
    const auto found
        = std::find_if(items.begin(), items.end(), [itemId](const auto& item) { return item->id == itemId; });
    if (found == items.end()) {
        return;
    }
    CharacterEquipmentObject& item = **found;
    // The companion is read while the item still lives.
    const int32_t companion = item.linkedEquipment;
    addCharacterBonuses(item, -1.0f);
    // The hit points keep above the minimum; the maximum never stays below them.
    if (hp <= minHp) {
        hp = minHp + 1.0f;
    }
    if (hp > maxHp) {
        maxHp = hp;
    }
    tweenScaleTo(scaleX - item.size);
    const std::string source = bonusSource(itemId);
    for (GameWeapon* weapon : { rangedWeapon.get(), meleeWeapon.get() }) {
        if (weapon != nullptr) {
            weapon->removeModificationsFrom(source);
        }
    }
    // The item's own weapon leaves its slot.
    auto fromItem = [itemId](const std::unique_ptr<GameWeapon>& weapon) {
        return weapon != nullptr && weapon->identifier == itemId;
    };
    // The weapon is looked up in the ranged slot, the melee slot and then the further weapons. It
    // stays null for items that brought no weapon of their own.
    GameWeapon* own = nullptr;
    if (fromItem(rangedWeapon)) {
        own = rangedWeapon.get();
    } else if (fromItem(meleeWeapon)) {
        own = meleeWeapon.get();
    } else {
        for (const auto& weapon : furtherWeapons) {
            if (fromItem(weapon)) {
                own = weapon.get();
                break;
            }
        }
    }
    // Holds the weapon until the function ends. The code below still asks own whether it is melee
    // and compares it with the weapons in use, which needs a live object after the slot is
    // emptied.
    std::unique_ptr<GameWeapon> leaving;
    if (own != nullptr) {
        if (own == rangedWeapon.get()) {
            leaving = std::move(rangedWeapon);
        } else if (own == meleeWeapon.get()) {
            leaving = std::move(meleeWeapon);
        } else {
            const auto extra = std::find_if(furtherWeapons.begin(), furtherWeapons.end(),
                [own](const std::unique_ptr<GameWeapon>& weapon) { return weapon.get() == own; });
            leaving = std::move(*extra);
            furtherWeapons.erase(extra);
        }
        // The replacement is chosen after the slot was emptied, in the order ranged, melee,
        // default, so the leaving weapon cannot be picked again. Losing a ranged weapon also
        // resets the stance animations.
        if (currentWeapon == own) {
            if (!own->isMelee()) {
                walkAnimation = "walk";
                idleAnimation = "idle";
            }
            currentWeapon = rangedWeapon != nullptr ? rangedWeapon.get()
                : meleeWeapon != nullptr            ? meleeWeapon.get()
                                                    : defaultWeapon.get();
        }
        // A plain pointer that would dangle once the weapon is destroyed.
        if (tempWeapon == own) {
            tempWeapon = nullptr;
        }
    }
    if (item.jumps != 0) {
        jumpItemCount -= 1;
    }
    if (item.teleports != 0) {
        teleportItemCount -= 1;
    }
    // A minimum cannot be undone by subtraction, so it is worked out again from the remaining
    // items: of 300 and 500, removing the 300 leaves 500.
    float camouflage = NO_ITEM_CAMOUFLAGE;
    for (const auto& other : items) {
        if (other.get() != &item) {
            camouflage = std::min(camouflage, other->camouflageRange);
        }
    }
    camouflageDistance = camouflage;
    unitInt = camouflage < NO_ITEM_CAMOUFLAGE ? static_cast<int32_t>(camouflage) : NO_ITEM_CAMOUFLAGE_INT;
    removeAreaEffect(item.getUniqueKey());
    if (itemId == ITEM_INVULNERABLE) {
        invulnerable = 0;
    }
    for (auto* models : { &itemModels, &secondItemModels }) {
        const auto model = models->find(itemId);
        if (model != models->end()) {
            // The entry leaves attachedModels before the model is destroyed, so the list does not
            // keep a dead pointer.
            std::erase(attachedModels, model->second);
            destroyChild(model->second);
            models->erase(model);
        }
    }
    // endJump reads jumpItem on landing, so it must be cleared when the item is lost in flight.
    if (jumpItem == &item) {
        jumpItem = nullptr;
    }
    // From here on item and found are invalid, which is why the companion's id was copied at the
    // start.
    items.erase(found);
    // This item is already off the list, so a companion that links back does not start the removal
    // again.
    if (companion >= 0 && hasEquipmentKind(companion)) {
        removeEquipmentKind(companion);
    }
}

void NPCUnit::selfDestructEquipment(int32_t itemId)
{
    if (!hasEquipmentKind(itemId)) {
        return;
    }
    // The place of the blast comes from the item's model, so it is read before the removal
    // destroys that model. Without a model or terrain the item goes without a show.
    TerrainModel* model = getEquipmentModel(itemId);
    if (model != nullptr && terrain != nullptr) {
        Model* holder = this;
        const std::string node = holder->getAttachmentNode(model);
        const std::array<float, 3> at = holder->getNodePosition(node, true);
        const UnitWorld& world = unitWorld();
        // Both effects are optional callbacks; an empty one is skipped and the removal still takes
        // place.
        if (world.showExplosion) {
            world.showExplosion(
                *terrain, ITEM_EXPLOSION_KIND, ITEM_EXPLOSION_SCALE, ITEM_EXPLOSION_SOUND, at[0], at[1], at[2]);
        }
        if (world.burstPixels) {
            world.burstPixels(*terrain, ITEM_BURST_COUNT, ITEM_BURST_RED, ITEM_BURST_GREEN, ITEM_BURST_BLUE, at[0],
                at[1], at[2], ITEM_BURST_SPEED, ITEM_BURST_SPREAD, ITEM_BURST_SIZE);
        }
    }
    removeEquipmentKind(itemId);
}
