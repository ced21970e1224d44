// UIGameObjects: what the in-match buttons read of the game's objects (usable state, buildables,
// hero abilities, the local commander and its hero, the all-unlocked mode) as interfaces the
// game fills in, and the tooltip those buttons share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class Button;

// The usable part of an item, a buildable or a weapon: uses, groups, cool-down and reload.
class UIUsable {
public:
    virtual ~UIUsable() = default;
    // The current uses value; negative means unlimited uses.
    virtual float currentUses() const = 0;
    virtual std::int32_t usesLeft() const = 0;
    virtual float groupUses() const = 0;
    virtual float maxUses() const = 0;
    virtual float groupSize() const = 0;
    virtual float coolDownDuration() const = 0;
    virtual bool isCoolingDown() const = 0;
    // Elapsed over duration, rising from 0 to 1 while cooling down.
    virtual float coolDownProgress() const = 0;
    virtual bool isReloading() const = 0;
    // Elapsed over duration, rising from 0 to 1 while reloading.
    virtual float reloadProgress() const = 0;
};

// A catalogue entry the build list shows (a block, turret, unit type, item ...).
class UIBuildable : public UIUsable {
public:
    // The kinds whose usage bar can show.
    static constexpr std::int32_t kindEquipment = 3;
    static constexpr std::int32_t kindHeroAbility = 5;
    static constexpr std::int32_t noBlockType = -1;

    virtual std::string name() const = 0;
    virtual std::string description() const = 0;
    // -1 none.
    virtual std::int32_t kind() const = 0;
    // The tech level it needs.
    virtual std::int32_t level() const = 0;
    // Empty: no icon.
    virtual std::string iconName() const = 0;
    // The block-face index, or noBlockType.
    virtual std::int32_t blockType() const = 0;
    virtual float iconOffsetX() const = 0;
    virtual float iconOffsetY() const = 0;
    virtual bool isEnabled() const = 0;
    // The linked usable object (a weapon, for example), or null.
    virtual const UIUsable* linkedUsable() const = 0;
};

// A hero ability: what it shows and what it needs and costs.
class UIHeroAbility {
public:
    virtual ~UIHeroAbility() = default;
    virtual std::string name() const = 0;
    virtual std::string description() const = 0;
    // The hero level it needs.
    virtual std::int32_t level() const = 0;
    virtual std::string iconName() const = 0;
    virtual float iconOffsetX() const = 0;
    virtual float iconOffsetY() const = 0;
    // Its cool-down value, which is also its cost in hero ability points.
    virtual float cost() const = 0;
};

// The hero unit of a commander.
class UIHero {
public:
    virtual ~UIHero() = default;
    // Changes whenever a new hero is spawned.
    virtual std::int32_t serialNumber() const = 0;
    virtual std::int32_t level() const = 0;
    virtual float abilityPoints() const = 0;
};

// The local player's commander.
class UICommander {
public:
    virtual ~UICommander() = default;
    // Null while there is no hero.
    virtual const UIHero* hero() const = 0;
    virtual std::int32_t techLevel() const = 0;
    // The level the commander gives its hero on spawning.
    virtual std::int32_t heroLevel() const = 0;
};

// The game state the buttons read; unset: no commander and the all-unlocked mode off.
struct UIGameHooks {
    std::function<const UICommander*()> localCommander;
    std::function<bool()> allUnlocked;
};
UIGameHooks& uiGameHooks();
void resetUIGameHooksForTests();
const UICommander* uiLocalCommander();
bool uiAllUnlocked();

// The tooltip of a game object: "name - description" in "tinyText", the box's label 160 wide,
// 8 by 5 inner margins, the label offset (1, 1), laid out again.
namespace GameObjectTooltip {
inline constexpr const char* style = "tinyText";
inline constexpr const char* separator = " - ";
inline constexpr float labelWidth = 160.0f;
inline constexpr float marginA = 8.0f;
inline constexpr float marginB = 5.0f;
inline constexpr float labelOffset = 1.0f;
} // namespace GameObjectTooltip
void setGameObjectTooltip(Button& button, const std::string& name, const std::string& description);

// The look the in-match slot buttons share: a lift they handled still reaches the objects
// behind them, no background frames, the key hint 3 to the left of its corner, and the slot
// image as background at its own size. Their tooltips wait a quarter second.
namespace SlotButton {
inline constexpr const char* slotImage = "ui_controls_slot_bg";
inline constexpr float keyHintOffsetX = -3.0f;
inline constexpr float tooltipDelay = 0.25f;
} // namespace SlotButton
void applySlotButtonLook(Button& button);

// Pivot codes of the icons and arrows of these buttons (alignPivot): a depth code that keeps
// the depth pivot, and the vertical code that puts the pivot on the bottom edge (y 0).
namespace GameObjectIcon {
inline constexpr int keepDepth = -1;
inline constexpr int bottomEdge = 1;
} // namespace GameObjectIcon
