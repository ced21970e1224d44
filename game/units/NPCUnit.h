// NPCUnit: the computer-driven soldier of a squad - a computer-moved character that carries
// equipment items and turns them into stat bonuses, attached models and extra weapons, lets
// its AI decide every think interval + 1 frames, blocks frontal hits, tints itself while
// camouflaged and reports its death to the scenario. The hero class derives from it.
//
// Equipment. Items are owned in the order equipped; their models are children of the unit,
// found by item id in an ordered map. Weapons of items are the unit's own copies (made from
// the item's template) and remember the item id as their catalogue id. The bonuses of all
// items are applied once (applyAllEquipment); later items apply as they are equipped, with
// the size tweened. An item's weapon bonuses go to the weapons of the other items as stat
// modifications named "e" + the item id, so that removing the item takes exactly them away.
//
// Determinism. Every decision draws from the synchronised generator in a fixed order (the
// periodic cool-down, the block test, the self-destruct test); the armour-hit sound, the
// explosion and the tint are presentation. Game thread only.
#pragma once

#include "game/units/TerrainNPC.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CharacterEquipmentObject;
class GameCurrencyAmount;
class Layout;
class NPCUnitType;
class Squad;

// Destroys a catalogue object through its own destroy (the objects of the catalogues are
// made with new and end with destroy).
struct DestroyObjectNow {
    void operator()(Object* object) const
    {
        if (object != nullptr) {
            object->destroy(false);
        }
    }
};

class NPCUnit : public TerrainNPC {
public:
    static constexpr int32_t DEFAULT_HIT_POINTS = 30;
    static constexpr int32_t PATH_SEARCH_LIMIT = 300;
    static constexpr float BARE_HANDS_COOL_DOWN = 1.5f;
    static constexpr const char* BARE_HANDS_NAME = "Bare Hands";
    static constexpr float BARE_HANDS_IMPACT_DELAY = 0.5f;
    // Item ids with an effect of their own.
    static constexpr int32_t ITEM_MED_PACK = 10;
    static constexpr int32_t ITEM_SERGEANT = 18;
    static constexpr int32_t ITEM_MELEE_BANNER = 36;
    static constexpr int32_t ITEM_RANGED_BANNER = 37;
    static constexpr int32_t ITEM_SPIKES = 82;
    static constexpr int32_t ITEM_POISON_SPIKES = 83;
    static constexpr int32_t ITEM_RADIOACTIVE_AURA = 89;
    static constexpr int32_t ITEM_DAMAGE_FIELD = 105;
    static constexpr int32_t ITEM_STASIS_FIELD = 106;
    static constexpr int32_t ITEM_DAMPENING_FIELD = 107;
    static constexpr int32_t ITEM_INVULNERABLE = 131;
    // Situations of the situational equipment.
    static constexpr int32_t SITUATION_PATH_STEP = 0;
    static constexpr int32_t SITUATION_HIT = 2;
    static constexpr int32_t SITUATION_BLOCKED = 3;
    static constexpr int32_t SITUATION_DIED = 4;
    // The trigger a unit's death fires with its team.
    static constexpr int32_t TRIGGER_UNIT_DIED = 8;
    static constexpr float BLOCK_SOUND_PAUSE = 0.25f;

    NPCUnit(Terrain* owner, int32_t unitTypeId);
    ~NPCUnit() override;

    using TerrainNPC::getMuzzlePosition;
    using TerrainNPC::launchProjectile;
    using TerrainNPC::playAttackSound;
    using TerrainNPC::updateAttack;

    // ---- overrides, in the system's order ----
    bool setState(int16_t newState) override;
    void tick() override;
    void die() override;
    void onOwnerAssigned() override;
    void takeWeaponHit(GameWeapon* weapon, float damage, float dx, float dy, float dz) override;
    void playAttackEffect() override;
    void onStunEnded() override { TerrainNPC::onStunEnded(); }
    void playDeathEffect() override;
    void onKnockBackEnded() override;
    void updateCamouflage() override;
    void onPathStep() override;
    void onPathNearlyDone() override;
    void goIdle() override;
    void playAttackSound(GameWeapon* weapon) override;
    std::array<float, 3> getMuzzlePosition(GameWeapon* weapon, float x, float y, float z) override;
    // The world point of an item model's node with the item and its holder at their rest poses.
    std::array<float, 3> restEquipmentNodePosition(TerrainModel& model, const std::string& node);
    void launchProjectile(TerrainCharacter* unit, Block* block, GameWeapon* weapon, float x, float y, float z) override;
    void refreshAi() override;
    // The world asks for a unit effect of the kind.
    void playUnitEffect(int32_t kind) override;

    // ---- own operations, in the system's order ----
    virtual void updateTargeting();
    // ---- jumps, teleports and the self-acting items ----
    // Every frame while jumping: the jet trail (cosmetic).
    virtual void emitJumpTrail();
    // The landing, from the end of the knock-back (only while jumping).
    virtual void endJump();
    // Moves the unit ahead on its path by the item's teleport distance (never past the end).
    virtual void teleportAlongPath(CharacterEquipmentObject* item);
    // Refused once done.
    virtual void applyAllEquipment();
    virtual void applyEquipmentItem(CharacterEquipmentObject* item);
    // The new item, or null for an id without a catalogue entry.
    virtual CharacterEquipmentObject* equipItem(int32_t itemId, bool apply);
    virtual void removeEquipmentKind(int32_t itemId);
    virtual void selfDestructEquipment(int32_t itemId);
    virtual bool hasEquipmentKind(int32_t itemId) const { return findEquipmentByKind(itemId) != nullptr; }
    virtual CharacterEquipmentObject* findEquipmentByKind(int32_t itemId) const;
    virtual TerrainModel* getEquipmentModel(int32_t itemId) const;
    // The items that act in a situation (0 a path step, 2 a hit of `amount` hit points, 3 a
    // blocked hit, 4 death); nothing off a terrain or in other situations.
    virtual void useSituationalEquipment(int32_t situation, float amount);
    // Every frame: the periodic items whose cool-down is over act, in the battle phase only.
    virtual void usePeriodicEquipment();
    virtual bool hasJumpEquipment() const { return jumpItemCount > 0; }
    // Launches a jump with the item (or none); a target x below 0 lets the unit choose it.
    virtual void updateJump(CharacterEquipmentObject* item, bool forced, float targetX, float targetY, float targetZ);
    // Marks a knock-back that is already running as a jump.
    virtual void beginJump();

    // The weapons in the owner order: default, ranged, melee, then the extra weapons.
    std::vector<GameWeapon*> allWeapons() const;
    const std::vector<std::unique_ptr<CharacterEquipmentObject, DestroyObjectNow>>& getItems() const { return items; }
    const std::map<int32_t, TerrainModel*>& getItemModels() const { return itemModels; }

    // ---- fields, in the system's order ----
    std::vector<std::unique_ptr<CharacterEquipmentObject, DestroyObjectNow>> items;
    // Children of the unit, by item id (a two-model item's second model is kept apart).
    std::map<int32_t, TerrainModel*> itemModels;
    std::map<int32_t, TerrainModel*> secondItemModels;
    std::unique_ptr<GameCurrencyAmount> currency;
    uint8_t equipmentApplied = 0;
    float baseScale = 1.0f;
    int32_t jumpItemCount = 0;
    uint8_t jumping = 0;
    std::array<float, 3> jumpPoint { 0.0f, 0.0f, 0.0f };
    CharacterEquipmentObject* jumpItem = nullptr;
    int32_t teleportItemCount = 0;
    uint8_t extraWeaponsWaitForMain = 0;
    float blockSoundTimer = 0.0f;
    uint8_t useRaceStats = 1;
    // Not in the system's list: set when the bare hands became the melee weapon (the melee slot
    // holds them, the default slot a copy).
    uint8_t defaultWeaponIsMelee = 0;
    // The bare hands: the default weapon, or the melee weapon when they became it.
    GameWeapon* bareHands() const { return defaultWeaponIsMelee != 0 ? meleeWeapon.get() : defaultWeapon.get(); }
    // The id of the squad the unit belongs to, or -1 for none.
    int32_t squadId() const;

    // ---- the unit info panel ----
    // The stat panel of this unit (or of the unit type when given), comparing the values with
    // and without the item when itemId is not -1. The caller owns it. The unit, the type and
    // the synchronised draws are left as they were: every pass reads a preview copy.
    std::unique_ptr<Layout> createInfoPanel(NPCUnitType* unitType, int32_t itemId);

protected:
    // The item's weapon bonuses on one weapon of another item (or the default weapon).
    void addWeaponBonuses(const CharacterEquipmentObject& item, GameWeapon& weapon, bool isDefault);
    // Adds (sign 1) or takes away (sign -1) the item's character bonuses.
    void addCharacterBonuses(const CharacterEquipmentObject& item, float sign);
    void addItemAreaEffect(const CharacterEquipmentObject& item);
    TerrainModel* attachItemModel(
        const std::string& model, const std::string& node, const CharacterEquipmentObject& item);
    void tweenScaleTo(float scale);
    bool canShootFromHere() const;
    // The "Multiply" item's offspring.
    void multiply(CharacterEquipmentObject* item);
    std::vector<std::unique_ptr<GameWeapon>>& extraWeapons() { return furtherWeapons; }
};
