// BlockFaceAddOn: what a face carries on one side of its block - a ladder, wall armour, a
// trap, a radioactive coating or a light. The base is the ladder and the wall armour; the
// other kinds derive from it (TrapAddOn, RadioactiveAddOn, LightAddOn).
//
// While a face carries an add-on, the add-on's strength, movement costs and climbable flag
// replace the face's own, and hits through the face pass its armour. The face owns its
// add-on; the terrain lists the add-ons it updates every turn. An add-on that detaches itself
// from inside one of its own calls (a trap going off, a coating running out) is destroyed
// when that call returns, not under it.
//
// Simulation state: id (a serial number), type, team, player, the overrides and the armour.
// The model is presentation. Threads: the game thread only.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/WeakReference.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class BlockFace;
class DisplayObject;
class ITerrainCharacter;

// Add-on types.
namespace FaceAddOnType {
inline constexpr std::int32_t wallArmour = 1;
inline constexpr std::int32_t landMine = 2;
inline constexpr std::int32_t depthCharge = 3;
inline constexpr std::int32_t radioactive = 4;
inline constexpr std::int32_t sideLight = 6;
inline constexpr std::int32_t ladder = 7;
} // namespace FaceAddOnType

class BlockFaceAddOn : public Object {
public:
    static constexpr std::uint8_t defaultStrength = 1;
    // The least face strength an add-on needs.
    static constexpr std::uint8_t leastFaceStrength = 2;
    static constexpr float wallArmourMultiplier = 0.5f;
    static constexpr float wallArmourOffset = -1.0f;
    static constexpr std::int8_t ladderSpeedPercent = 100;
    // How far outside its face a model sits, and the size of an image shown on a face.
    static constexpr float modelOffset = 1.0f;
    static constexpr float imageSize = 50.0f;

    // The defaults, the face's movement values copied, the set-up of the wall armour and the
    // ladder, then the type's model when the face belongs to a block. The id is the next
    // serial number when the face's block has a terrain, else -1.
    BlockFaceAddOn(BlockFace* onFace, std::int32_t addOnType);
    ~BlockFaceAddOn() override;
    BlockFaceAddOn(const BlockFaceAddOn&) = delete;
    BlockFaceAddOn& operator=(const BlockFaceAddOn&) = delete;

    // Counts the add-on as built by its player.
    virtual void init();
    // The add-on begins its work once attached; nothing in the base.
    virtual void start() { }
    // Replaces the shown model: a name holding ".pmb" is a terrain model, any other an image
    // of 50 x 50; an empty name only removes the old one.
    virtual void setModelFile(const std::string& name);
    virtual void removeModel();
    // Strength 2 or more, and side faces only for an add-on with a model.
    virtual bool canAttach(BlockFace& target);
    virtual void moveBy(float dx, float dy, float dz);
    virtual void onCharacterEnter(ITerrainCharacter* /*character*/) { }
    virtual void onCharacterLeave(ITerrainCharacter* /*character*/) { }
    // Once a turn while updatedEachTurn is set; nothing in the base.
    virtual void update() { }

    DisplayObject* getModel() const { return model.get(); }
    // The damage a hit of `damage` does through this add-on, never below 0.
    float armouredDamage(float damage) const;

    // ---- Detaching from inside the add-on's own calls ----
    // Held on the stack for the length of a call that may detach the add-on: a detachment
    // meanwhile hands the add-on to the guard, which destroys it when the call ends.
    class CallGuard {
    public:
        explicit CallGuard(BlockFaceAddOn& addOn);
        ~CallGuard();
        CallGuard(const CallGuard&) = delete;
        CallGuard& operator=(const CallGuard&) = delete;

    private:
        BlockFaceAddOn& addOn_;
    };
    // Takes the add-on its face let go of: destroyed now, or when the running call ends.
    static void dispose(std::unique_ptr<BlockFaceAddOn> detached);

    // ---- fields, in the system's order ----
    std::uint8_t hasModel = 0;
    BlockFace* face = nullptr;
    WeakPointer<DisplayObject> model;
    std::int32_t id = -1;
    std::uint8_t type = 0;
    std::uint8_t team = 0;
    std::int8_t player = -1;
    // Set: the terrain updates the add-on every turn.
    std::uint8_t updatedEachTurn = 0;
    std::int8_t moveCostPercent = 0;
    std::int8_t speedPercent = 0;
    std::uint8_t climbable = 0;
    std::uint8_t strength = defaultStrength;
    float armourMultiplier = 1.0f;
    float armourOffset = 0.0f;
    // The turn in which the terrain last updated the add-on.
    std::int32_t lastUpdatedTurn = 0;

private:
    // Calls of the add-on now running that may detach it, and whether one did.
    std::int32_t runningCalls_ = 0;
    bool detachedWhileRunning_ = false;
};

// Makes the add-on of a type for a face, or none for a type without an add-on kind.
using FaceAddOnMaker
    = std::unique_ptr<BlockFaceAddOn> (*)(std::int32_t type, BlockFace& face, std::int32_t team, std::int32_t player);
// The add-on of the type for the face with team and player, initialised; none for a type
// without a kind (logged). Made by the installed maker, the system's own kinds by default.
std::unique_ptr<BlockFaceAddOn> createFaceAddOn(
    std::int32_t type, BlockFace& face, std::int32_t team, std::int32_t player);
// The system's own kinds: 1 wall armour, 2 and 3 traps, 4 radioactive coating, 6 side light,
// 7 ladder.
std::unique_ptr<BlockFaceAddOn> makeStandardFaceAddOn(
    std::int32_t type, BlockFace& face, std::int32_t team, std::int32_t player);
// Installs another maker (null: the system's own kinds again). The world reset clears it.
void setFaceAddOnMaker(FaceAddOnMaker maker);
