// CalloutHooks: what the world asks of the HUD's label layer - the floating screen labels of
// the terrain's order marks, anchored at a point or following a unit, and the label over each
// barracks the battle set-up places. An unfilled hook means there is no label layer: no label
// is shown. Presentation only.
//
// Threads: the game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class BlockStructure;
class DisplayObject;
class ITerrainCharacter;

struct CalloutHooks {
    // A world-object screen label named `name` anchored at the point, with the text and the
    // callout arrow, sliding in, drifting and sliding out; the label, or none.
    std::function<DisplayObject*(const std::string& name, const std::string& text, float x, float y, float z)>
        showPointLabel;
    // The same following the unit, with the order type's icon; the label, or none.
    std::function<DisplayObject*(
        std::int32_t type, ITerrainCharacter* unit, const std::string& name, const std::string& text)>
        showUnitLabel;
    // The label over a barracks just placed (nothing for any other structure).
    std::function<void(BlockStructure& barracks)> addBarracksLabel;
};

// The hooks in use.
CalloutHooks& calloutHooks();
// Every hook back to unset. For the world reset.
void resetCalloutHooks();
