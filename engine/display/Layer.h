// Layer: one of the application's three picture layers (world, screen, top), in the part the
// application shell drives: transitions, content, update, recording and render queues.
#pragma once

#include "engine/display/DisplayObject.h"

class Camera;
class RenderPass;

// The operations answer as a layer with no content and no transitions; the scene graph
// fills them in. A layer that ends a transition dispatches an event of type 0 (itself as
// sender), which the application hears.
class Layer : public DisplayObject {
public:
    Layer();
    ~Layer() override;

    // Creates the layer's children; called once when the layer is installed.
    virtual void buildContent();
    virtual void update();
    // Records the layer's draw calls into its render queues.
    virtual void renderLayer();
    virtual void submitRenderQueues(RenderPass* pass);
    virtual void removeRenderQueuesFromPasses();
    virtual void releaseRenderQueues();
    // Play the opening or closing transition; true when one runs.
    virtual bool transitionIn();
    virtual bool transitionOut();
    virtual Camera* getCamera() const;

    // Set from the result of a transition, cleared when the layer reports its end.
    bool transitioning = false;
    // The application destroys the layer when another layer replaces it.
    bool destroyOnReplace = true;
};
