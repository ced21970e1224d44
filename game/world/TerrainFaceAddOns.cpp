// The terrain's walk over its active face add-ons, once a turn.
#include "game/world/BlockFaceAddOn.h"
#include "game/world/Terrain.h"

bool Terrain::updateActiveFaceAddOns(std::int32_t turn)
{
    bool restarted = false;
    for (std::size_t i = 0; i < activeFaceAddOns.size();) {
        BlockFaceAddOn* addOn = activeFaceAddOns[i];
        if (addOn->lastUpdatedTurn != turn) {
            addOn->lastUpdatedTurn = turn;
            // The add-on may leave the list (and be destroyed) during its update.
            addOn->update();
        }
        const bool listMoved = i >= activeFaceAddOns.size() || activeFaceAddOns[i] != addOn;
        if (changed || listMoved) {
            changed = false;
            restarted = true;
            i = 0;
            continue;
        }
        ++i;
    }
    return restarted;
}
