/*
 * Builds the base key of a G-buffer drawable by running the updates inherited from ShaderTypeMega,
 * each only when its feature is set. Lighting runs before texture, so updateTexture has the last
 * word on the key bits that both of them write.
 */
#include "engine/graphics/ShaderTypeDeferredLighting.h"

#include "engine/graphics/RenderState.h"

void ShaderTypeDeferredLighting::buildKey(RenderState& s)
{
    s.beginKeyUpdate();
    ShaderKey k = s.baseKey;
    k.w1 |= KeyBit::bit(KeyBit::DOING_DEFERRED_GBUFFER);
    // The bit must be stored before the updates start: each of them copies s.baseKey afresh, and
    // storing k after them would wipe out their bits.
    s.storeBaseKey(k);
    // A fixed order; each feature is read afresh before its test.
    if (s.feature(Feature::LIGHTING))
        updateLighting(s);
    if (s.feature(Feature::UNIFORM_NORMAL))
        updateUniformNormal(s);
    if (s.feature(Feature::UV_INSET))
        updateUvInset(s);
    if (s.feature(Feature::TEXTURE))
        updateTexture(s);
    if (s.feature(Feature::VERTEX_COLOR))
        updateVertexColor(s);
    if (s.feature(Feature::GLOBAL_COLOR))
        updateColor(s);
    if (s.feature(Feature::LIGHT_MAP))
        updateLightMap(s);
    if (s.feature(Feature::REFLECTION_MAP))
        updateReflectionMap(s);
    if (s.feature(Feature::FOG))
        updateFog(s);
    if (s.feature(Feature::COLOR_OVERLAY))
        updateColorOverlay(s);
    if (s.feature(Feature::BLACK_AND_WHITE))
        updateBlackAndWhite(s);
    if (s.feature(Feature::SKIP_TRANSFORM))
        setSkipTransform(true, s);
    updateSetCustomStates(s);
    if (s.feature(Feature::BONES))
        updateBones(s);
    s.endKeyUpdate();
}
