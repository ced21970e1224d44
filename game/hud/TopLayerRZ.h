// TopLayerRZ: the game's top layer, installed by the application when it starts.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/TopLayer.h"

class TutorialWindowRZ;

// The engine's top layer under the game's name, with the game's help window; the match HUD
// adds its own content.
class TopLayerRZ : public TopLayer {
public:
    TopLayerRZ();

    // The help window, one of the layer's windows (made with the layer).
    WeakPointer<TutorialWindowRZ> tutorialWindow;
};
