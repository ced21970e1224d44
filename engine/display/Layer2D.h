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

    // Until its four queues exist the 2D layer hands no queues to the passes.
    void submitRenderQueues(RenderPass* pass) override;

    // The topmost open window, or null.
    virtual Window* getTopWindow() const;
    virtual bool isAnyWindowOpen(bool withPending) const;
    // Fades every floating message out; a negative duration means the default one.
    virtual void hideAllMessages(float seconds);
    // A message that stays until hidden; `level` -1 is the layer's default alert level.
    virtual void showStickyMessage(const std::string& text, int value, int level, float seconds);
    // Named alerts and plain alerts; a level of -1 is the layer's default alert level. The
    // listener forms hear the answer (confirm event 5600) and return the alert window.
    virtual void setAlertStringId(const std::string& alertName, const std::string& stringId);
    virtual void setAlertText(const std::string& alertName, const std::string& text);
    virtual void closeAlert(const std::string& alertName);
    virtual bool isAlertOpen(const std::string& alertName);
    virtual void showNamedAlert(const std::string& alertName, int level);
    virtual void showAlert(const std::string& text, int level);
    virtual Window* showNamedAlertWithListener(const std::string& alertName, const Functor& listener, int level);
    virtual Window* showAlertWithListener(const std::string& text, const Functor& listener, int level);
};
