// ShaderTypeMega: the controller of the material shader (controller type 0).
#pragma once

#include "engine/graphics/ShaderStateController.h"

// Holds the rules that turn material state into shader keys, and is the base of the deferred and
// flat controllers, which override parts of it. buildKey makes the base key from scratch order,
// the on... and update... methods adjust it after a single change, and updateLights adds a lit
// key. drawKey is the last step and reads both.
class ShaderTypeMega : public ShaderStateController {
public:
    static constexpr std::int32_t controllerType = 0;

    ShaderTypeMega()
        : ShaderStateController(controllerType)
    {
    }

    // Gives the key to draw with and leaves the state unchanged, so it can differ from both stored
    // keys.
    ShaderKey drawKey(const RenderState& state) const override;
    void updateCustomState1(RenderState& state) override;
    void updateCustomState2(RenderState& state) override;
    void updateCustomState3(RenderState& state) override;
    void updateCustomState4(RenderState& state) override;
    // Calls the virtual updates below, so an override in a subclass also changes what a full build
    // produces.
    void buildKey(RenderState& state) override;
    bool needsBlending(const RenderState& state) const override;
    // Call these once the new texture is in its slot, as the updates behind them read the state.
    void onDiffuseTextureChanged(CvTexture* texture, RenderState& state) override;
    void onMixTextureChanged(CvTexture* texture, RenderState& state) override;
    void onNormalTextureChanged(CvTexture* texture, RenderState& state) override;
    void onSpecularTextureChanged(CvTexture* texture, RenderState& state) override;
    void onReflectionTextureChanged(CvTexture* texture, RenderState& state) override;
    void onGlossTextureChanged(CvTexture* texture, RenderState& state) override;
    void onLightMapTextureChanged(CvTexture* texture, RenderState& state) override;
    void updateBones(RenderState& state) override;
    void updateShadowMapCaster(RenderState& state) override;
    void updateLighting(RenderState& state) override;
    void updateVertexColor(RenderState& state) override;
    void updateTexture(RenderState& state) override;
    void onTextureFlag14Changed(RenderState& state) override;
    void onTextureFlag15Changed(RenderState& state) override;
    void updateDiffuseMix(RenderState& state) override;
    void updateNormalMapMix(RenderState& state) override;
    void updateNormalMap(RenderState& state) override;
    void updateSpecularMap(RenderState& state) override;
    void updateSpecularity(RenderState& state) override;
    void onSpecularIntensityChanged(RenderState& state) override;
    void updateReflectionMap(RenderState& state) override;
    void updateGlossMap(RenderState& state) override;
    void updateGlossAdd(RenderState& state) override;
    void updateGlossMultiply(RenderState& state) override;
    void updateLightMap(RenderState& state) override;
    void updateColor(RenderState& state) override;
    // Can only clear shadow bits; updateLights sets them in the lit key.
    void updateReceivesShadows(RenderState& state) override;
    void updateFog(RenderState& state) override;
    void setSkipTransform(bool on, RenderState& state) override;
    void updateBlackAndWhite(RenderState& state) override;
    void updateCubeMapOffsetY(RenderState& state) override;
    void updateColorOverlay(RenderState& state) override;
    void updateUniformNormal(RenderState& state) override;
    void updateUvInset(RenderState& state) override;
    void resetKey(RenderState& state) override;
    // May reorder the light slots of the state, besides storing the lit key.
    void updateLights(RenderState& state) override;

protected:
    // Lets a subclass pass its own controller type while it keeps the behaviour of this class.
    explicit ShaderTypeMega(std::int32_t type)
        : ShaderStateController(type)
    {
    }
    // The custom-state updates of the features that are set, in order 1 to 4.
    void updateSetCustomStates(RenderState& state);
    // True when features 4 and 5 are both set, or the colour is set and not opaque.
    static bool needsColorBlending(const RenderState& state);
};
