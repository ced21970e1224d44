// The shader-state controllers that turn a render state's switches into the bits of its
// shader key, and the process-wide controller table.
//
// Every render state points at one controller (chosen by its queue or by a custom shader)
// and calls it whenever an input changes; the controller rewrites the affected key bits in
// the state and lets it resolve its program again (the key update rule of
// `RenderState::storeBaseKey`). Three controllers exist, one object each: `ShaderTypeMega`
// (the material shader, type 0), `ShaderTypeDeferredLighting` (G-buffer drawing, 1) and
// `ShaderTypeFlat` (unlit flat colour, 5). They keep no state; everything they read and
// write lives in the render state, the light table and the graphics object's settings.
#pragma once

#include "engine/core/GlobalEventKind.h"
#include "engine/graphics/ShaderKey.h"

#include <cstdint>

class CvTexture;
class RenderState;

class ShaderStateController {
public:
    explicit ShaderStateController(std::int32_t type)
        : type_(type)
    {
    }
    virtual ~ShaderStateController() = default;
    ShaderStateController(const ShaderStateController&) = delete;
    ShaderStateController& operator=(const ShaderStateController&) = delete;

    std::int32_t type() const { return type_; }

    // The key of the draw-time program lookup; changes nothing.
    virtual ShaderKey drawKey(const RenderState& state) const = 0;
    virtual void updateCustomState1(RenderState& state) = 0;
    virtual void updateCustomState2(RenderState& state) = 0;
    virtual void updateCustomState3(RenderState& state) = 0;
    virtual void updateCustomState4(RenderState& state) = 0;
    // The full key computation (the state has zeroed its base key).
    virtual void buildKey(RenderState& state) = 0;
    virtual bool needsBlending(const RenderState& state) const = 0;
    virtual void onDiffuseTextureChanged(CvTexture* texture, RenderState& state) = 0;
    virtual void reservedHook() { }
    virtual void onMixTextureChanged(CvTexture* texture, RenderState& state) = 0;
    virtual void onNormalTextureChanged(CvTexture* texture, RenderState& state) = 0;
    virtual void onSpecularTextureChanged(CvTexture* texture, RenderState& state) = 0;
    virtual void onReflectionTextureChanged(CvTexture* texture, RenderState& state) = 0;
    virtual void onGlossTextureChanged(CvTexture* texture, RenderState& state) = 0;
    virtual void onLightMapTextureChanged(CvTexture* texture, RenderState& state) = 0;
    virtual void onTexture4Changed(CvTexture* /*texture*/, RenderState& /*state*/) { }
    virtual void onTexture13Changed(CvTexture* /*texture*/, RenderState& /*state*/) { }
    virtual void updateBones(RenderState& state) = 0;
    virtual void updateShadowMapCaster(RenderState& state) = 0;
    virtual void updateLighting(RenderState& state) = 0;
    virtual void updateVertexColor(RenderState& state) = 0;
    virtual void updateBlending(RenderState& /*state*/) { }
    virtual void updateTexture(RenderState& state) = 0;
    virtual void onTextureFlag14Changed(RenderState& state) = 0;
    virtual void onTextureFlag15Changed(RenderState& state) = 0;
    virtual void updateDiffuseMix(RenderState& state) = 0;
    virtual void updateNormalMapMix(RenderState& state) = 0;
    virtual void updateNormalMap(RenderState& state) = 0;
    virtual void updateSpecularMap(RenderState& state) = 0;
    virtual void updateSpecularity(RenderState& state) = 0;
    virtual void onSpecularIntensityChanged(RenderState& state) = 0;
    virtual void updateReflectionMap(RenderState& state) = 0;
    virtual void updateGlossMap(RenderState& state) = 0;
    virtual void updateGlossAdd(RenderState& state) = 0;
    virtual void updateGlossMultiply(RenderState& state) = 0;
    virtual void updateLightMap(RenderState& state) = 0;
    virtual void updateColor(RenderState& state) = 0;
    virtual void updateReceivesShadows(RenderState& state) = 0;
    virtual void updateFog(RenderState& state) = 0;
    virtual void setSkipTransform(bool on, RenderState& state) = 0;
    virtual void updateBlackAndWhite(RenderState& state) = 0;
    virtual void updateCubeMapOffsetY(RenderState& state) = 0;
    virtual void updateColorOverlay(RenderState& state) = 0;
    virtual void updateUniformNormal(RenderState& state) = 0;
    virtual void updateUvInset(RenderState& state) = 0;
    virtual void resetKey(RenderState& state) = 0;
    // Computes the lit key from the light list (see `ShaderTypeMega`).
    virtual void updateLights(RenderState& state) = 0;

private:
    std::int32_t type_;
};

// Entries of the controller table.
inline constexpr int shaderControllerCount = 8;

// The controller of a table index 0-7, or null (outside the table, or before the table is
// made).
ShaderStateController* shaderStateController(int index);
// Makes the three controllers and fills the table [Mega, DeferredLighting, Mega, Mega, Mega,
// Flat, Mega, Mega] (once; GlobalEvent::bootStaticTables).
void createShaderStateControllers();
// Deletes the controllers and empties the table (GlobalEvent::shadersReleased, before the shaders go).
void destroyShaderStateControllers();
