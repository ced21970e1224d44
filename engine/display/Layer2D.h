// Layer2D: the 2D layer in the part the application shell uses: windows and messages.
#pragma once

#include "engine/display/Layer.h"

#include <string>

class Window;

// Without the UI toolkit's windows a 2D layer has no window open and no messages.
class Layer2D : public Layer {
public:
    Layer2D();
    ~Layer2D() override;

    // The topmost open window, or null.
    virtual Window* getTopWindow() const;
    virtual bool isAnyWindowOpen(bool withPending) const;
    // Fades every floating message out; a negative duration means the default one.
    virtual void hideAllMessages(float seconds);
    // A message that stays until hidden; `level` -1 is the layer's default alert level.
    virtual void showStickyMessage(const std::string& text, int value, int level, float seconds);
};
