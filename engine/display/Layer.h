// Layer: the root of one display tree drawn through one camera - its render queues and
// one-frame nested queues, its lights, its slot in the process-wide layer table, screen-size
// following, coordinate mappings and the transition protocol.
#pragma once

#include "engine/core/ViewRecord.h"
#include "engine/display/DisplayObject.h"
#include "engine/graphics/RenderOwner.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class Camera;
class Light;
class RenderPass;
class RenderQueue;

// Layer itself is abstract: each subclass hands its queues to a render pass. A layer that
// ends a transition dispatches an event of type 0 (itself as sender), which the application
// hears.
class Layer : public DisplayObject, public RenderLayer {
public:
    static constexpr int layerSlots = 255;
    // Slot 255 does not exist: 254 is the last one handed out.
    // Slots 1 to 254 are handed out; 0 is the fall-back that draws nothing.
    static constexpr int fallbackIndex = 0;
    static constexpr float shadowMapBias = 3e-6f;
    static constexpr std::int32_t transitionFinishedEvent = 0;

    Layer();
    ~Layer() override;

    void updateCombinedAlpha() override { }
    void updateCombinedAlphaAsRoot() override;

    virtual void buildContent();
    virtual void setFixedSize(float newWidth, float newHeight);
    virtual void enableAutoResize();
    virtual void disableAutoResize();
    virtual void setCustomViewport();
    virtual float getShadowMapBias() const { return shadowMapBias; }
    void addAttachedObject(RenderOwner* object) override;
    void removeAttachedObject(RenderOwner* object) override;
    const std::vector<RenderOwner*>& attachedObjects() const { return attachedObjects_; }
    virtual std::vector<std::unique_ptr<RenderQueue>>& getRenderQueues() { return renderQueues_; }
    // The nested queue of a key, made when absent (`created` then true); lives one frame.
    RenderQueue* getNestedRenderQueue(int index, bool& created) override;
    virtual void submitRenderQueues(RenderPass* pass) = 0;
    virtual void removeRenderQueuesFromPasses();
    virtual void releaseRenderQueues();
    // Play the opening or closing transition; true when one runs.
    virtual bool transitionIn();
    virtual bool transitionOut();
    virtual void scheduleTransitionComplete(float seconds);
    virtual void transitionComplete();
    virtual void update();
    // Prepares the layer's tree for drawing into its render queues.
    virtual void renderLayer();

    virtual Vector3 layerToScreen3D(float px, float py, float pz) const;
    virtual Vector3 layerToStage3D(float px, float py, float pz) const;
    virtual std::array<float, 2> layerToScreen(float px, float py) const;
    virtual std::array<float, 2> layerToStage(float px, float py) const;
    virtual Vector3 screenToLayer3D(float px, float py, float pz) const;
    virtual Vector3 stageToLayer3D(float px, float py, float pz) const;
    virtual std::array<float, 2> screenToLayer(float px, float py) const;
    virtual std::array<float, 2> stageToLayer(float px, float py) const;
    virtual bool isLandscape() const { return width >= height; }
    virtual bool isPortrait() const { return width < height; }
    virtual void setSize(float newWidth, float newHeight);
    virtual void onScreenResized(Event* event);

    // Lights: the layer owns them.
    void addLight(Light* light);
    void removeLight(Light* light);
    void destroyLight(Light* light);
    void removeAllLights();
    const std::vector<Light*>& getLights() const { return lights_; }
    // Inserts into the frame's active chain in ascending priority (ties keep arrival order).
    void addActiveLight(Light* light, int priority);
    void clearActiveLights() { activeChain_.clear(); }
    // Starts a frame's active chain with the layer's lights that shine this frame, each with
    // its record of this frame.
    void activateFrameLights();
    const std::vector<Light*>& activeLights() const;

    void refreshFogOverride();
    bool hasFogOverride() const { return fogOverride_; }
    virtual Camera* getCamera() const { return camera_; }
    // Installs the camera the subclass created (the subclass deletes it).
    void setCameraPointer(Camera* camera) { camera_ = camera; }
    void clearCamera() { camera_ = nullptr; }
    std::uint8_t layerIndex() const { return layerIndex_; }
    bool isAutoResize() const { return autoResize_; }
    bool hasCustomViewport() const { return customViewport_; }

    // The layer in a table slot, or null.
    static Layer* layerAt(int index);
    // Clears every slot. For tests.
    static void resetLayerTableForTests();
    // The world-space view volume of the layer being prepared; sprite and model culling read it.
    static ViewRecord& currentViewVolume();
    static void resetCurrentViewVolumeForTests();

    // Set by the application while the layer runs its closing transition.
    bool inputBlocked = false;
    // Set from the result of a transition, cleared when the layer reports its end.
    bool transitioning = false;
    // The application destroys the layer when another layer replaces it.
    bool destroyOnReplace = true;

protected:
    std::vector<std::unique_ptr<RenderQueue>> renderQueues_;

private:
    void allocateLayerIndex();
    Functor resizeListener();

    Camera* camera_ = nullptr;
    std::map<int, std::unique_ptr<RenderQueue>> nestedQueues_;
    std::vector<Light*> lights_;
    std::vector<std::pair<int, Light*>> activeChain_;
    mutable std::vector<Light*> activeLights_;
    std::vector<RenderOwner*> attachedObjects_;
    bool autoResize_ = true;
    bool customViewport_ = false;
    bool fogOverride_ = false;
    std::uint8_t layerIndex_ = fallbackIndex;
};
