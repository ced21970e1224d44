/*
 * Builds the key for flat drawing from a few inherited updates and its own updateColor, then
 * zeroes the texture unit ids.
 */
#include "engine/graphics/ShaderTypeFlat.h"

#include "engine/graphics/RenderState.h"

void ShaderTypeFlat::buildKey(RenderState& s)
{
    s.beginKeyUpdate();
    updateVertexColor(s);
    updateBlending(s);
    updateColor(s);
    setSkipTransform(s.feature(Feature::SKIP_TRANSFORM), s);
    updateFog(s);
    if (s.feature(Feature::BONES))
        updateBones(s);
    s.resetForKeyBuild();
    s.textureUnitIds.fill(0);
    s.endKeyUpdate();
}

void ShaderTypeFlat::updateColor(RenderState& s)
{
    ShaderKey k = s.baseKey;
    // Colour -1 has all its bits set and alone needs no varying colour; another value or vertex
    // colour does.
    const bool on = s.color != -1 || s.feature(Feature::VERTEX_COLOR);
    k.w0 = on ? k.w0 | KeyBit::bit(KeyBit::VARYING_COLOR_ENABLED) : k.w0 & ~KeyBit::bit(KeyBit::VARYING_COLOR_ENABLED);
    k.w0 &= ~KeyBit::bit(KeyBit::GLOBAL_COLOR);
    s.storeBaseKey(k);
}
