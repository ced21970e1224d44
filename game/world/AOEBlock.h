// AOEBlock: the acting block behind the totems, banners and auras - it owns one area engine
// with one area around itself, keeps it enabled only while it can operate, and widens it by
// the height of its stack. The radioactive totem coats the ground around it on its trigger;
// the charger feeds its owner's hero.
//
// Determinism. The model turns at construction, the banner's turn over a banner and the
// radioactive trigger draw from generator B in a fixed order; everything else is the area
// engine's. Threads: the game thread only.
#pragma once

#include "game/world/AOEEffect.h"
#include "game/world/ActiveBlock.h"

#include <cstdint>
#include <memory>

class GameWeapon;
class LightningEffect;

namespace BlockType {
inline constexpr std::int32_t banner = 98;
inline constexpr std::int32_t healingTotem = 103;
inline constexpr std::int32_t speedTotem = 104;
inline constexpr std::int32_t attackTotem = 105;
inline constexpr std::int32_t cursedTotem = 107;
inline constexpr std::int32_t radioactiveTotem = 108;
inline constexpr std::int32_t fearTotem = 109;
inline constexpr std::int32_t shroudTotem = 110;
inline constexpr std::int32_t energyAura = 115;
inline constexpr std::int32_t nanoblock = 121;
inline constexpr std::int32_t charger = 122;
} // namespace BlockType

class AOEBlock : public ActiveBlock {
public:
    static constexpr std::int32_t totemStackGroup = 2;
    // The radioactive totem's coating: its add-on type, team and player.
    static constexpr std::int32_t coatingTeam = 0;
    static constexpr std::int32_t coatingPlayer = -1;

    AOEBlock(Terrain* owner, std::int32_t typeCode);
    ~AOEBlock() override;

    // The unique key of the block's catalogue entry, or the type code without one.
    virtual std::int32_t getAreaKey() const;

    void init() override;
    void onAddedToTerrain() override;
    void update() override;
    DisplayObject* createRangeDisplay() override;
    void trigger() override;
    void applyStackBonus(
        std::int32_t indexInStack, std::int32_t stackCount, std::int32_t indexOfType, std::int32_t countOfType) override;

    AOEEffect* getEffect() const { return effect.get(); }
    AreaRecord* getArea() const { return area; }
    GameWeapon* getWeapon() const { return weapon.get(); }

    // ---- fields, in the system's order ----
    float radiusPerStack = 0.0f;

private:
    void setUpArea(AreaRecord& record) const;
    void coatGround();

    std::unique_ptr<AOEEffect> effect;
    AreaRecord* area = nullptr;
    std::unique_ptr<GameWeapon> weapon;
    WeakPointer<LightningEffect> lightning;
};
