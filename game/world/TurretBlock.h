// TurretBlock: the block that attacks. It turns towards the nearest enemy character in its
// weapon's range, checks that it can hit it, uses its weapon and either hits the target at
// once, sends a projectile, or leaves the damage to a kind (ArchingTurretBlock and the
// others). It may be mounted on any of the six sides of its cell; its base turns about the
// mounting axis (the heading), its head tilts (the elevation).
//
// Determinism. Every decision (target, aim, firing, damage, scatter) happens inside the turn
// update and draws only from generator B, each draw a statement of its own in a fixed order;
// the aiming trigonometry comes from PortableTrig. The shot's effects, sounds and alerts go
// through the presentation hooks and feed nothing back. The muzzle point is computed from the
// simulation's own state (never from a drawn frame), so headless and windowed runs agree.
//
// Threads: the game thread only.
#pragma once

#include "game/world/ActiveBlock.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class GameCurrencyAmount;
class GameWeapon;
class ITerrainCharacter;
class ITurretProjectile;
class Sound;

namespace BlockActionType {
// Picks a unit for a turret to attack.
inline constexpr std::int32_t target = 23;
// Refills a turret's ammunition.
inline constexpr std::int32_t reload = 24;
} // namespace BlockActionType

class TurretBlock : public ActiveBlock {
public:
    // ---- names of the values ----
    static constexpr std::uint8_t idleMode = 'P';
    static constexpr std::uint8_t attackMode = 'R';
    static constexpr std::int32_t defaultFacing = 1;
    static constexpr std::int32_t facingCount = 6;
    static constexpr float defaultHitPoints = 200.0f;
    static constexpr std::uint8_t defaultFaceStrength = 3;
    static constexpr std::uint8_t mountedFaceStrength = 255;
    static constexpr std::uint8_t freeFaceStrength = 1;
    static constexpr float powerNeed = 1.0f;
    static constexpr float idleTimerLow = 0.2f;
    static constexpr float idleTimerHigh = 2.0f;
    static constexpr float idleRedrawLow = 1.0f;
    static constexpr float idleRedrawHigh = 3.0f;
    static constexpr float idleElevationFactor = 0.25f;
    static constexpr float attackIdleTimer = 10000.0f;
    static constexpr float turnFactor = 0.1f;
    static constexpr float noTargetScore = 1e9f;
    static constexpr float raySteps = 10.0f;
    static constexpr float scatter = 3.0f;
    static constexpr float verticalSpreadFactor = 0.1f;
    static constexpr float headScale = 0.8f;
    static constexpr std::array<float, 3> headOffset { 0.0f, 24.0f, 0.0f };
    static constexpr std::int32_t instantHitKind = 1;
    static constexpr std::int32_t firstProjectileKind = 2;
    static constexpr std::int32_t dodgeIcon = 3;
    static constexpr std::int32_t alertLevel = -1;
    static constexpr std::int32_t targetKindUnit = 3;
    static constexpr const char* reloadRefusal = "You don't have enough resources to reload this turret.";
    // Record offsets of the two turret fields.
    static constexpr std::size_t facingOffset = 32;
    static constexpr std::size_t ammoOffset = 34;
    static constexpr std::size_t recordSize = 40;
    // The recoil: out in 0.2 of its period, back in 0.8; a weapon of kind 24 kicks a second late.
    static constexpr float recoilOutShare = 0.2f;
    static constexpr float recoilBackShare = 0.8f;
    static constexpr std::int32_t lateRecoilKind = 24;
    static constexpr float lateRecoilDelay = 1.0f;
    static constexpr int recoilOutEasing = 2;
    static constexpr int recoilBackEasing = 3;
    // The range display: shown for ranges within (0, 5000), spinning a degree per 30th second.
    static constexpr float rangeDisplayLimit = 5000.0f;
    static constexpr std::int32_t rangeSegments = 40;
    static constexpr std::uint32_t rangeColour = 0xFFFFFF;
    static constexpr float rangeSphereAlpha = 0.1f;
    static constexpr float rangeLineWidth = 2.0f;
    static constexpr float rangeSpinSpeed = 1.0f;
    static constexpr const char* rangeGradient = "ui_range_gradient";
    static constexpr const char* rangeLineGradient = "ui_range_line_gradient";

    TurretBlock(Terrain* owner, std::int32_t typeCode);
    ~TurretBlock() override;

    // ---- the turret's operations ----
    virtual std::int32_t getOrientation() const { return facing; }
    virtual bool canTarget(ITerrainCharacter* unit) const;
    virtual void findTarget();
    virtual float getElevationTo(float x, float y, float z, float distance) const;
    virtual void aimAt(float x, float y, float z);
    virtual void setTargetUnit(ITerrainCharacter* unit);
    virtual void onTargetUnitLost(Event* event);
    virtual void setForcedTarget(ITerrainCharacter* unit);
    virtual void onForcedTargetLost(Event* event);
    virtual void startAttack();
    virtual void markFiringLoop();
    virtual void stopFiringLoop();
    virtual void updateMuzzlePoint(std::int32_t variant);
    virtual ITurretProjectile* fireProjectile(float x, float y, float z);
    virtual void fireAt(float x, float y, float z);
    virtual void discharge();
    virtual std::int32_t getAmmo() const;
    virtual void refillAmmo();
    virtual bool isOutOfAmmo() const;
    virtual bool setMode(std::uint8_t code);
    void offerTargetAction(std::int32_t targetKind, std::int32_t targetTeam);

    // ---- overrides ----
    void destroy() override;
    void init() override;
    void remove(bool deferred) override;
    void setOrientation(std::int32_t facing) override;
    void setColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    DisplayObject* createRangeDisplay() override;
    bool performAction(const BlockAction& action) override;
    bool performActionOnUnit(const BlockAction& action, ITerrainCharacter* unit) override;
    void pause() override;
    void resume() override;
    void update() override;
    // The 40-byte block record's turret fields: facing at offset 32, ammunition at 34. A
    // record of another size is refused with a logged error; a facing outside 0-5 reads as 1.
    bool readSaveRecord(const std::uint8_t* record, std::size_t size) override;
    void writeSaveRecord(std::array<std::uint8_t, recordSize>& record) const override;

    GameWeapon* getWeapon() const { return weapon.get(); }
    // The price of a reload (empty unless the turret's kind sets one).
    const GameCurrencyAmount* getRefillCost() const { return refillCost.get(); }
    ITerrainCharacter* getTargetUnit() const { return targetUnit; }
    ITerrainCharacter* getForcedTarget() const { return forcedTarget; }
    TerrainModel* getHeadModel() const { return headModel.get(); }
    // The weapon's kind: 0 no own damage, 1 instant hit, 2 and above a projectile type.
    std::int32_t weaponKind() const;
    // The head's file name (empty without a head) and the muzzle node for the variant.
    const std::string& headModelName() const { return headName; }
    std::string muzzleNodeName(std::int32_t variant) const;

    // ---- fields, in the system's order ----
    std::uint8_t facing = defaultFacing;
    std::int32_t ammoLeft = 0;
    std::int32_t turnsSinceSearch = 0;
    std::int32_t searchInterval = 0;
    bool firing = false;
    float aimElevation = 0.0f;
    float aimHeading = 0.0f;
    float recoilDistance = 0.0f;
    float recoilPeriod = 0.8f;
    float idleElevationTimer = 0.0f;
    float idleElevation = 0.0f;
    float idleHeadingTimer = 0.0f;
    float idleHeading = 0.0f;
    std::array<float, 3> lastAimPoint { 0.0f, 0.0f, 0.0f };
    Sound* firingSound = nullptr;
    ITerrainCharacter* targetUnit = nullptr;
    ITerrainCharacter* forcedTarget = nullptr;
    std::int32_t ammoCapacity = 0;
    bool seesCamouflaged = false;
    float maxElevationStep = 2.0f;
    float maxHeadingStep = 2.0f;
    float elevationLimit = 45.0f;
    float aimTolerance = 2.0f;
    float heightRangeBonus = 0.1f;
    std::int32_t searchReference = 0;
    float multiHitChance = 1.0f;
    bool checkLineOfSight = true;
    bool limitElevation = true;
    bool turnsHeading = true;
    float elevation = 0.0f;
    float heading = 0.0f;
    std::array<float, 3> muzzlePoint { 0.0f, 0.0f, 0.0f };
    float fireDelay = 0.0f;

protected:
    // Whether a type has a model at all, and a head: from the type and the terrain, never from
    // whether a file loaded.
    bool hasModel() const { return terrain != nullptr && !baseName.empty(); }
    bool hasHead() const { return terrain != nullptr && !headName.empty(); }
    // The base's rotation of the current facing (x, z; the heading gives y) and its offset
    // from the cell's bottom centre.
    std::array<float, 3> baseRotation() const;
    std::array<float, 3> baseOffset() const;
    // A point of the head's model space taken to the world by the simulation's own state.
    std::array<float, 3> headPointToWorld(const std::array<float, 3>& point) const;
    // A point of the base's model space taken to the world.
    std::array<float, 3> basePointToWorld(const std::array<float, 3>& point, float baseScale) const;
    // A line-of-sight ray from the centre to the point struck no face.
    bool hasLineOfSight(const std::array<float, 3>& to) const;
    void listenTo(ITerrainCharacter* unit, void (TurretBlock::*handler)(Event*));
    void stopListening(ITerrainCharacter* unit, void (TurretBlock::*handler)(Event*));
    // The head kicks back and returns (presentation).
    void startRecoil();
    // A draw of the idle timers.
    void drawIdleTimers();
    // The elevation a search tests for a candidate at the distance from the search's reference.
    virtual float searchElevationTo(const std::array<float, 3>& at, float referenceDistance) const
    {
        return getElevationTo(at[0], at[1], at[2], referenceDistance);
    }
    // The base model made from the name (only in a terrain).
    void makeModels(const std::string& base, const std::string& head);

    std::string baseName;
    std::string headName;
    float baseScale = headScale;
    WeakPointer<TerrainModel> headModel;
    std::unique_ptr<GameCurrencyAmount> refillCost;
    std::unique_ptr<GameWeapon> weapon;
};
