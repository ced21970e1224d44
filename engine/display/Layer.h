// Layer: one of the application's three picture layers (world, screen, top), in the part the
// application shell drives: transitions, content, update, recording and render queues.
#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/graphics/RenderOwner.h"

#include <map>
#include <memory>
#include <vector>

class Camera;
class RenderPass;
class RenderQueue;

// The operations answer as a layer with no content and no transitions; the scene graph
// fills them in. A layer that ends a transition dispatches an event of type 0 (itself as
// sender), which the application hears.
class Layer : public DisplayObject, public RenderLayer {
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

    // The nested queue ("nested") of an index, made when absent (`created` then true).
    RenderQueue* getNestedRenderQueue(int index, bool& created) override;
    void addAttachedObject(RenderOwner* object) override;
    void removeAttachedObject(RenderOwner* object) override;
    const std::vector<RenderOwner*>& attachedObjects() const { return attachedObjects_; }

    // Set from the result of a transition, cleared when the layer reports its end.
    bool transitioning = false;
    // The application destroys the layer when another layer replaces it.
    bool destroyOnReplace = true;

private:
    std::map<int, std::unique_ptr<RenderQueue>> nestedQueues_;
    std::vector<RenderOwner*> attachedObjects_;
};
