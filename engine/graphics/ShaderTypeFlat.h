// ShaderTypeFlat: the controller of unlit flat-coloured drawing (controller type 5): colour,
// vertex colour, fog, skipped transforms and bones only.
#pragma once

#include "engine/graphics/ShaderTypeMega.h"

// Narrows ShaderTypeMega to the few key bits that flat drawing uses by overriding the texture,
// lighting, shadow and surface updates with empty bodies. Vertex colour, fog, bones, skipped
// transforms and custom states keep their inherited updates. The inherited drawKey still makes the
// final key.
class ShaderTypeFlat : public ShaderTypeMega {
public:
    static constexpr std::int32_t controllerType = 5;

    ShaderTypeFlat()
        : ShaderTypeMega(controllerType)
    {
    }

    void buildKey(RenderState& state) override;
    // Leaves out the diffuse texture test of the base version, as textures add nothing to a flat
    // key.
    bool needsBlending(const RenderState& state) const override { return needsColorBlending(state); }
    // Looks at the colour value itself, where the base version looks at the GLOBAL_COLOR feature.
    void updateColor(RenderState& state) override;

    // Everything else that writes key bits does nothing here.
    void onDiffuseTextureChanged(CvTexture*, RenderState&) override { }
    void onMixTextureChanged(CvTexture*, RenderState&) override { }
    void onNormalTextureChanged(CvTexture*, RenderState&) override { }
    void onSpecularTextureChanged(CvTexture*, RenderState&) override { }
    void onReflectionTextureChanged(CvTexture*, RenderState&) override { }
    void onGlossTextureChanged(CvTexture*, RenderState&) override { }
    void onLightMapTextureChanged(CvTexture*, RenderState&) override { }
    void updateShadowMapCaster(RenderState&) override { }
    // The base version also drops the lit key and empties the light slots when lighting is off;
    // here that state stays untouched.
    void updateLighting(RenderState&) override { }
    void updateTexture(RenderState&) override { }
    void onTextureFlag14Changed(RenderState&) override { }
    void onTextureFlag15Changed(RenderState&) override { }
    void updateDiffuseMix(RenderState&) override { }
    void updateNormalMapMix(RenderState&) override { }
    void updateNormalMap(RenderState&) override { }
    void updateSpecularMap(RenderState&) override { }
    void updateSpecularity(RenderState&) override { }
    void onSpecularIntensityChanged(RenderState&) override { }
    void updateReflectionMap(RenderState&) override { }
    void updateGlossMap(RenderState&) override { }
    void updateGlossAdd(RenderState&) override { }
    void updateGlossMultiply(RenderState&) override { }
    void updateLightMap(RenderState&) override { }
    void updateReceivesShadows(RenderState&) override { }
    void updateBlackAndWhite(RenderState&) override { }
    void updateCubeMapOffsetY(RenderState&) override { }
    void updateColorOverlay(RenderState&) override { }
    void updateUniformNormal(RenderState&) override { }
    void updateUvInset(RenderState&) override { }
    void resetKey(RenderState&) override { }
    // Stores no lit key, so this controller gives drawKey nothing to prefer over the base key.
    void updateLights(RenderState&) override { }
};
