/*
 * Keeps a process-wide list of lookout blocks and periodically reports which characters they
 * watch. A block built with a terrain joins the list and leaves it in its destructor. scanLookouts
 * tests the given terrain's characters against that list and returns pairs of character id and
 * lookout id. The list and the countdown are shared statics, which resetLookouts clears.
 */
#include "game/world/LookoutBlock.h"

#include "engine/core/FrameRate.h"
#include "game/world/BlockPower.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"

#include <algorithm>

namespace {

std::vector<LookoutBlock*>& registry()
{
    static std::vector<LookoutBlock*> lookouts;
    return lookouts;
}

std::int32_t& countdown()
{
    static std::int32_t turns = 0;
    return turns;
}

} // namespace

LookoutBlock::LookoutBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    kind = BlockKind::utility;
    power = std::make_unique<BlockPower>(this, powerDemand, 0.0f);
    lightPasses = 1;
    hp = hitPoints;
    maxHp = hitPoints;
    getFace(FaceIndex::top)->strength = faceStrength;
    setSideStrengths(faceStrength);
    if (terrain != nullptr) {
        // Each new lookout puts the next scan off by a full period.
        restartLookoutScan();
        setModel(std::make_unique<TerrainModel>(terrain, model));
        registry().push_back(this);
    }
}

LookoutBlock::~LookoutBlock()
{
    std::vector<LookoutBlock*>& list = registry();
    // The list holds plain pointers it does not own, so a block must take itself out before it
    // goes.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LookoutBlock::watches(const std::array<float, 3>& point) const
{
    if (dead || removed != 0) {
        return false;
    }
    const BlockPower* record = getPower();
    if (record != nullptr && !record->isSatisfied()) {
        return false;
    }
    const float dx = point[0] - centreX;
    const float dy = point[1] - centreY;
    const float dz = point[2] - centreZ;
    // Squared distances are compared, which needs no root; a point exactly on the radius is
    // watched.
    return dx * dx + dy * dy + dz * dz <= watchRadius * watchRadius;
}

const std::vector<LookoutBlock*>& lookoutRegistry()
{
    return registry();
}

std::int32_t lookoutScanCountdown()
{
    return countdown();
}

void restartLookoutScan()
{
    countdown() = static_cast<std::int32_t>(frameRate());
}

std::vector<std::array<std::int32_t, 2>> scanLookouts(Terrain& terrain)
{
    std::vector<std::array<std::int32_t, 2>> matches;
    countdown() -= 1;
    // From a countdown of 30, 29 calls return nothing and the 30th scans; after a reset to 0 the
    // next call scans at once.
    if (countdown() >= 1) {
        return matches;
    }
    restartLookoutScan();
    if (registry().empty()) {
        return matches;
    }
    for (ITerrainCharacter* character : terrain.characters) {
        if (character == nullptr || !character->isAlive() || character->isDeadOrDestroyed()
            || character->isCharacterDestroyed()) {
            continue;
        }
        const std::array<float, 3> centre = character->getCenterPosition();
        for (const LookoutBlock* lookout : registry()) {
            if (lookout->watches(centre)) {
                matches.push_back({ character->characterId(), lookout->id });
                // One match per character: where ranges overlap, the lookout earliest in the list
                // is reported.
                break;
            }
        }
    }
    return matches;
}

void resetLookouts()
{
    registry().clear();
    countdown() = 0;
}
