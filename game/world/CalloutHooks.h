// CalloutHooks: what the terrain's order marks ask of the HUD - the floating screen labels of
// a callout, anchored at a point or following a unit, which live in the HUD's label layer. An
// unfilled hook means there is no label layer: no label is shown. Presentation only.
//
// Threads: the game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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
};

// The hooks in use.
CalloutHooks& calloutHooks();
// Every hook back to unset. For the world reset.
void resetCalloutHooks();
