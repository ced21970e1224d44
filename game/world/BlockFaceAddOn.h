// BlockFaceAddOn: what a face carries on one side of its block (a ladder, wall armour, a trap,
// a coating, a light). The add-on kinds derive from it; here is the base the face talks to.
//
// While a face carries an add-on, the add-on's strength, movement costs and climbable flag
// replace the face's own. Ownership: the face owns its add-on.
#pragma once

#include <cstdint>
#include <memory>

class BlockFace;
class ITerrainCharacter;

class BlockFaceAddOn {
public:
    static constexpr std::uint8_t defaultStrength = 1;

    virtual ~BlockFaceAddOn() = default;

    // Whether the add-on may sit on the face.
    virtual bool canAttach(BlockFace& /*target*/) { return true; }
    // The add-on begins its work once attached.
    virtual void start() { }
    virtual bool hasModel() const { return false; }
    virtual void removeModel() { }
    virtual void moveModelBy(float /*dx*/, float /*dy*/, float /*dz*/) { }
    virtual void onCharacterEnter(ITerrainCharacter* /*character*/) { }
    virtual void onCharacterLeave(ITerrainCharacter* /*character*/) { }

    std::int32_t type = -1;
    BlockFace* face = nullptr;
    std::uint8_t strength = defaultStrength;
    std::int8_t moveCostPercent = 0;
    std::int8_t speedPercent = 0;
    std::uint8_t climbable = 0;
    // Set: the terrain updates the add-on every turn.
    std::uint8_t updatedEachTurn = 0;
};

// Makes the add-on of a type for a face, or none for a type without an add-on kind.
using FaceAddOnMaker
    = std::unique_ptr<BlockFaceAddOn> (*)(std::int32_t type, BlockFace& face, std::int32_t team, std::int32_t player);
// The add-on of the type for the face through the installed maker; none while no add-on kind
// is installed.
std::unique_ptr<BlockFaceAddOn> createFaceAddOn(
    std::int32_t type, BlockFace& face, std::int32_t team, std::int32_t player);
// Installs the maker of the add-on kinds (null: none). The world reset clears it.
void setFaceAddOnMaker(FaceAddOnMaker maker);
