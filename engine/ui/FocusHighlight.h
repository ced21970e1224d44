// FocusHighlight: the one display object that marks the focused item of key and game-pad
// navigation; the top layer gives it its look.
#pragma once

#include "engine/display/DisplayObject.h"

// Draws nothing of its own. Its delayed show is a call bound to the highlight itself, so it
// runs through a game pause and ends with the highlight.
class FocusHighlight : public DisplayObject {
public:
    FocusHighlight();
    ~FocusHighlight() override;

    // Input is off and the pulse restarts: scale x and y go to the pulse scale and back once.
    void resetPulse();
    // The delayed half of FocusManager::showFocusHighlightAfterDelay.
    void showLater();
};
