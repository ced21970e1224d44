/*
 * Turns the features, textures and lights of a RenderState into the two-word key of its shader
 * program. buildKey runs the updates of the set features as one batch, and the change callbacks
 * later rerun single updates. Each update copies s.baseKey, changes its own bits and stores the
 * copy, so a method must store before it calls another one. updateLights derives a separate lit
 * key from the base key, and drawKey chooses between the two and adds the bits that are settled at
 * draw time.
 */
#include "engine/graphics/ShaderTypeMega.h"

#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderState.h"

namespace {

using KeyBit::bit;

// A false value clears the bit, so callers can pass a condition straight in and no stale bit is
// left behind.
void put(std::uint64_t& word, int n, bool on)
{
    word = on ? word | bit(n) : word & ~bit(n);
}

// Replaces a field of several bits and cuts a value that is too wide, so neighbouring bits stay
// intact. With shift 4 and width 2 the mask is 0x30; value 3 writes 0x30, while value 5 shifts to
// 0x50 and leaves 0x10. The width must be below 64.
void putField(std::uint64_t& word, int shift, int width, std::uint64_t value)
{
    const std::uint64_t mask = ((std::uint64_t { 1 } << width) - 1) << shift;
    word = (word & ~mask) | ((value << shift) & mask);
}

// One bit of the state's base key, by the key update rule.
void setKeyBit0(RenderState& s, int n, bool on)
{
    ShaderKey k = s.baseKey;
    put(k.w0, n, on);
    s.storeBaseKey(k);
}

// The same rule for the second word. Bit numbers count within their own word, so a w1 constant
// given to setKeyBit0 would change an unrelated bit.
void setKeyBit1(RenderState& s, int n, bool on)
{
    ShaderKey k = s.baseKey;
    put(k.w1, n, on);
    s.storeBaseKey(k);
}

// Takes single bit numbers; a field of several bits must be listed bit by bit, as with 36, 37, 38
// for the cascade field.
void clearBits(std::uint64_t& word, std::initializer_list<int> bits)
{
    for (const int n : bits)
        word &= ~bit(n);
}

constexpr std::uint8_t opaqueAlpha = 255;
// The shadow mode that selects shadow maps; updateLights treats other modes as volumetric shadows.
constexpr int shadowModeMaps = 2;
// W0 bits 36-38: the one-shadow-cascade field.
constexpr std::uint64_t cascadeFieldMask = std::uint64_t { 7 } << KeyBit::ONE_SHADOW_CASCADE;

} // namespace

// Works on a copy, so the stored keys do not change. Four bits are overwritten from the current
// state whichever key was chosen, which is why updateColor and updateUniformNormal can leave their
// bits clear in the base key.
ShaderKey ShaderTypeMega::drawKey(const RenderState& s) const
{
    // The unset word marks that there is no lit key; updateLighting writes that mark when lighting
    // goes off.
    ShaderKey key = s.litKey.w0 != RenderState::unsetKeyWord ? s.litKey : s.baseKey;
    put(key.w0, KeyBit::GLOBAL_COLOR, s.feature(Feature::GLOBAL_COLOR));
    // The base key sets this bit for a global colour as well. Here it stands for vertex colours
    // alone, because the global colour has just got its own bit.
    put(key.w0, KeyBit::VARYING_COLOR_ENABLED, s.feature(Feature::VERTEX_COLOR));
    put(key.w0, KeyBit::UNIFORM_NORMAL_ENABLED, s.feature(Feature::UNIFORM_NORMAL));
    put(key.w1, KeyBit::LOCAL_TO_WORLD_TRANSFORM_ENABLED, !s.worldSpaceVertices());
    return key;
}

void ShaderTypeMega::updateCustomState1(RenderState& s)
{
    setKeyBit0(s, KeyBit::CUSTOM_STATE_1_ENABLED, s.feature(Feature::CUSTOM_STATE_1));
}

// The key bits of the four states follow one another, so they are reached by adding 1 to 3. The
// features are reached as two pairs, counted from CUSTOM_STATE_1 and CUSTOM_STATE_3.
void ShaderTypeMega::updateCustomState2(RenderState& s)
{
    setKeyBit0(s, KeyBit::CUSTOM_STATE_1_ENABLED + 1, s.feature(Feature::CUSTOM_STATE_1 + 1));
}

void ShaderTypeMega::updateCustomState3(RenderState& s)
{
    setKeyBit0(s, KeyBit::CUSTOM_STATE_1_ENABLED + 2, s.feature(Feature::CUSTOM_STATE_3));
}

void ShaderTypeMega::updateCustomState4(RenderState& s)
{
    setKeyBit0(s, KeyBit::CUSTOM_STATE_1_ENABLED + 3, s.feature(Feature::CUSTOM_STATE_3 + 1));
}

// Rebuilds the base key inside one begin/end pair, which must stay balanced. Updates of features
// that are off are skipped, so none of them runs here to clear its bits.
void ShaderTypeMega::buildKey(RenderState& s)
{
    s.beginKeyUpdate();
    s.resetForKeyBuild();
    // A fixed order; each feature is read afresh before its test.
    if (s.feature(Feature::UNIFORM_NORMAL))
        updateUniformNormal(s);
    if (s.feature(Feature::UV_INSET))
        updateUvInset(s);
    if (s.feature(Feature::LIGHTING))
        updateLighting(s);
    // Must follow lighting: updateSpecularity may set SPECULAR_MAP_AS_ALPHA_DIFFUSE, and
    // updateTexture clears it again for a cube map or a missing texture.
    if (s.feature(Feature::TEXTURE))
        updateTexture(s);
    if (s.feature(Feature::LIGHT_MAP))
        updateLightMap(s);
    if (s.feature(Feature::REFLECTION_MAP))
        updateReflectionMap(s);
    if (s.feature(Feature::VERTEX_COLOR))
        updateVertexColor(s);
    // Writes the same varying-colour value as updateVertexColor, so the order of these two does
    // not matter.
    if (s.feature(Feature::GLOBAL_COLOR))
        updateColor(s);
    if (s.feature(Feature::FOG))
        updateFog(s);
    if (s.feature(Feature::COLOR_OVERLAY))
        updateColorOverlay(s);
    if (s.feature(Feature::BLACK_AND_WHITE))
        updateBlackAndWhite(s);
    updateSetCustomStates(s);
    if (s.feature(Feature::SKIP_TRANSFORM))
        setSkipTransform(true, s);
    if (s.feature(Feature::BONES))
        updateBones(s);
    s.endKeyUpdate();
}

// Skips states whose feature is off, so it can only set bits. To clear one, call the matching
// updateCustomState method directly.
void ShaderTypeMega::updateSetCustomStates(RenderState& s)
{
    if (s.feature(Feature::CUSTOM_STATE_1))
        updateCustomState1(s);
    if (s.feature(Feature::CUSTOM_STATE_1 + 1))
        updateCustomState2(s);
    if (s.feature(Feature::CUSTOM_STATE_3))
        updateCustomState3(s);
    if (s.feature(Feature::CUSTOM_STATE_3 + 1))
        updateCustomState4(s);
}

bool ShaderTypeMega::needsColorBlending(const RenderState& s)
{
    if (s.feature(Feature::VERTEX_COLOR) && s.feature(Feature::BLENDING))
        return true;
    // Alpha is the low byte of the colour: 0xFFFFFF80 gives 128 and needs blending, while -1 gives
    // 255 and does not.
    return s.feature(Feature::GLOBAL_COLOR) && static_cast<std::uint8_t>(s.color & 0xFF) != opaqueAlpha;
}

// Beyond the colours, a usable diffuse texture asks for blending when one of the two alpha
// features is set, unless its alpha is discrete.
bool ShaderTypeMega::needsBlending(const RenderState& s) const
{
    if (needsColorBlending(s))
        return true;
    const CvTexture* diffuse = s.usableTexture(TextureSlot::DIFFUSE);
    return s.feature(Feature::TEXTURE) && diffuse != nullptr && !diffuse->discreteAlpha
        && (s.feature(Feature::TEXTURE_ALPHA) || s.feature(Feature::DIFFUSE_ALPHA_ONLY));
}

// The argument is ignored and updateTexture reads the slot, so the state must already hold the new
// texture when this is called. The other callbacks that ignore their argument rely on the same
// order.
void ShaderTypeMega::onDiffuseTextureChanged(CvTexture* /*texture*/, RenderState& s)
{
    if (s.feature(Feature::TEXTURE))
        updateTexture(s);
}

// Refreshes the mix fields of both the diffuse and the normal maps, each of which checks its own
// count and texture.
void ShaderTypeMega::onMixTextureChanged(CvTexture* /*texture*/, RenderState& s)
{
    updateDiffuseMix(s);
    updateNormalMapMix(s);
}

void ShaderTypeMega::onNormalTextureChanged(CvTexture* /*texture*/, RenderState& s)
{
    if (s.feature(Feature::NORMAL_MAP))
        updateNormalMap(s);
}

// Compares the argument itself with the diffuse slot: the bit is set when one texture object
// serves as both, and null never counts as a match.
void ShaderTypeMega::onSpecularTextureChanged(CvTexture* texture, RenderState& s)
{
    setKeyBit0(
        s, KeyBit::SPECULAR_MAP_AS_ALPHA_DIFFUSE, texture != nullptr && texture == s.textures[TextureSlot::DIFFUSE]);
    updateSpecularMap(s);
}

void ShaderTypeMega::onReflectionTextureChanged(CvTexture* /*texture*/, RenderState& s)
{
    if (s.feature(Feature::REFLECTION_MAP))
        updateReflectionMap(s);
}

void ShaderTypeMega::onGlossTextureChanged(CvTexture* /*texture*/, RenderState& s)
{
    if (s.feature(Feature::GLOSS_MAP))
        updateGlossMap(s);
}

// Needs no feature test here, because updateLightMap tests the feature itself and clears the bit
// when it is off.
void ShaderTypeMega::onLightMapTextureChanged(CvTexture* /*texture*/, RenderState& s)
{
    updateLightMap(s);
}

void ShaderTypeMega::updateBones(RenderState& s)
{
    setKeyBit1(s, KeyBit::BONES_ENABLED, s.feature(Feature::BONES));
}

void ShaderTypeMega::updateShadowMapCaster(RenderState& s)
{
    setKeyBit1(s, KeyBit::RENDERING_TO_CASCADED_SHADOW_MAP, s.feature(Feature::SHADOW_MAP_CASTER));
}

// When lighting is off, strips the lighting bits from the base key, drops the lit key and empties
// the light slots. When it is on, sets the lighting bit and reruns the updates of the set features
// that depend on it.
void ShaderTypeMega::updateLighting(RenderState& s)
{
    if (!s.feature(Feature::LIGHTING)) {
        const ShaderKey mask = lightingKeyMask();
        ShaderKey k = s.baseKey;
        // LIGHTING_ENABLED goes too: the mask does not hold it, and an unlit drawable must
        // not keep it until its next full rebuild.
        k.w0 &= ~(mask.w0 | bit(KeyBit::LIGHTING_ENABLED));
        k.w1 &= ~mask.w1;
        // Both this and keyChanged compare with the old state, so each must be read before the
        // line that overwrites it.
        const bool litWasSet = s.litKey.w0 != RenderState::unsetKeyWord;
        s.litKey = { RenderState::unsetKeyWord, 0 };
        s.pixelLightId = 0;
        s.lights.fill(0);
        const bool keyChanged = !(k == s.baseKey);
        s.storeBaseKey(k);
        // Dropping the lit key changes what drawKey returns even if the base key stays equal, so
        // the program is looked up again here. During a deferred update this is left out.
        if (litWasSet && !keyChanged && s.deferral == 0) {
            s.program = nullptr;
            s.resolveProgram();
        }
        return;
    }
    // Stored first, as the updates below start from s.baseKey and would otherwise lose the bit.
    setKeyBit0(s, KeyBit::LIGHTING_ENABLED, true);
    if (s.feature(Feature::SPECULARITY))
        updateSpecularity(s);
    if (s.feature(Feature::NORMAL_MAP))
        updateNormalMap(s);
    if (s.feature(Feature::GLOSS_MAP))
        updateGlossMap(s);
    if (s.feature(Feature::REFLECTION_MAP))
        updateReflectionMap(s);
}

// A global colour also counts, so switching vertex colours off does not clear the bit while a
// global colour is in use.
void ShaderTypeMega::updateVertexColor(RenderState& s)
{
    setKeyBit0(s, KeyBit::VARYING_COLOR_ENABLED, s.feature(Feature::VERTEX_COLOR) || s.feature(Feature::GLOBAL_COLOR));
}

// Rewrites the diffuse texture bits in one go for three cases: a cube map, another kind of
// texture, or none usable. Each case also clears the bits of the others, so a texture can change
// kind without a full rebuild.
void ShaderTypeMega::updateTexture(RenderState& s)
{
    ShaderKey k = s.baseKey;
    const CvTexture* diffuse = s.usableTexture(TextureSlot::DIFFUSE);
    if (s.feature(Feature::TEXTURE) && diffuse != nullptr) {
        put(k.w0, KeyBit::TEXTURE_ENABLED, true);
        put(k.w0, KeyBit::DISCRETE_ALPHA_ENABLED, diffuse->discreteAlpha);
        if (diffuse->kind() == TEXTURE_KIND_CUBE) {
            // Mixes, a shared specular map and alpha-only textures do not go with a cube map. Bits
            // 26 and 27 are cleared by number.
            clearBits(k.w0,
                { 26, 27, KeyBit::DIFFUSE_MIX_VARYING_TILING_ENABLED, KeyBit::SPECULAR_MAP_AS_ALPHA_DIFFUSE,
                    KeyBit::DIFFUSE_TEXTURE_IS_ALPHA_ONLY });
            put(k.w0, KeyBit::TEXTURE_CUBE_MAP_ENABLED, true);
            put(k.w0, KeyBit::TEXTURE_CUBE_MAP_OFFSETY_ENABLED, s.feature(Feature::CUBE_MAP_OFFSET_Y));
        } else {
            clearBits(k.w0, { KeyBit::TEXTURE_CUBE_MAP_ENABLED, KeyBit::TEXTURE_CUBE_MAP_OFFSETY_ENABLED });
            // Tests for null first, since two empty slots would otherwise compare equal and set
            // the bit.
            put(k.w0, KeyBit::SPECULAR_MAP_AS_ALPHA_DIFFUSE,
                s.textures[TextureSlot::SPECULAR_MAP] != nullptr
                    && s.textures[TextureSlot::SPECULAR_MAP] == s.textures[TextureSlot::DIFFUSE]);
            // The field has two bits, so it holds 0 to 3.
            putField(k.w0, KeyBit::NUM_DIFFUSE_MIXES, 2, s.diffuseMixCount & 3u);
            put(k.w0, KeyBit::DIFFUSE_MIX_VARYING_TILING_ENABLED,
                s.diffuseMixCount != 0 && s.feature(Feature::DIFFUSE_MIX_VARYING_TILING));
            put(k.w0, KeyBit::DIFFUSE_TEXTURE_IS_ALPHA_ONLY, s.feature(Feature::DIFFUSE_ALPHA_ONLY));
        }
    } else {
        // Without a texture the details go as well as TEXTURE_ENABLED, so that drawables with no
        // texture do not end up with different keys.
        clearBits(k.w0,
            { KeyBit::TEXTURE_ENABLED, 26, 27, KeyBit::DIFFUSE_MIX_VARYING_TILING_ENABLED,
                KeyBit::SPECULAR_MAP_AS_ALPHA_DIFFUSE, KeyBit::ETC_ALPHA_ENABLED, KeyBit::TEXTURE_CUBE_MAP_ENABLED,
                KeyBit::TEXTURE_CUBE_MAP_OFFSETY_ENABLED, KeyBit::DISCRETE_ALPHA_ENABLED,
                KeyBit::DIFFUSE_TEXTURE_IS_ALPHA_ONLY });
    }
    s.storeBaseKey(k);
}

void ShaderTypeMega::onTextureFlag14Changed(RenderState& s)
{
    updateTexture(s);
}

void ShaderTypeMega::onTextureFlag15Changed(RenderState& s)
{
    updateTexture(s);
}

// Without a usable diffuse texture both the count and the tiling bit become 0, whatever the
// state's mix count says. With one, a count of 2 is stored as 2.
void ShaderTypeMega::updateDiffuseMix(RenderState& s)
{
    ShaderKey k = s.baseKey;
    const bool on = s.diffuseMixCount != 0 && s.usableTexture(TextureSlot::DIFFUSE) != nullptr;
    putField(k.w0, KeyBit::NUM_DIFFUSE_MIXES, 2, on ? (s.diffuseMixCount & 3u) : 0);
    put(k.w0, KeyBit::DIFFUSE_MIX_VARYING_TILING_ENABLED, on && s.feature(Feature::DIFFUSE_MIX_VARYING_TILING));
    s.storeBaseKey(k);
}

// Depends on the count and the texture but not on the NORMAL_MAP feature, unlike updateNormalMap,
// which writes the same field.
void ShaderTypeMega::updateNormalMapMix(RenderState& s)
{
    ShaderKey k = s.baseKey;
    const bool on = s.normalMapMixCount != 0 && s.usableTexture(TextureSlot::NORMAL_MAP) != nullptr;
    putField(k.w1, KeyBit::NUM_NORMAL_MAP_MIXES, 2, on ? (s.normalMapMixCount & 3u) : 0);
    s.storeBaseKey(k);
}

void ShaderTypeMega::updateNormalMap(RenderState& s)
{
    ShaderKey k = s.baseKey;
    const bool on = s.feature(Feature::NORMAL_MAP) && s.usableTexture(TextureSlot::NORMAL_MAP) != nullptr;
    put(k.w0, KeyBit::NORMAL_MAP_ENABLED, on);
    // A normal map replaces the uniform normal in the stored key; drawKey writes this bit again
    // from the feature.
    put(k.w0, KeyBit::UNIFORM_NORMAL_ENABLED, false);
    putField(k.w1, KeyBit::NUM_NORMAL_MAP_MIXES, 2, on ? (s.normalMapMixCount & 3u) : 0);
    s.storeBaseKey(k);
}

void ShaderTypeMega::updateSpecularMap(RenderState& s)
{
    ShaderKey k = s.baseKey;
    // Reads the specularity bit from the key and not from the features, so updateSpecularity must
    // have run first for the result to be current.
    put(k.w0, KeyBit::SPECULAR_MAP_ENABLED,
        k.bit0(KeyBit::SPECULARITY_ENABLED) && s.usableTexture(TextureSlot::SPECULAR_MAP) != nullptr);
    s.storeBaseKey(k);
}

void ShaderTypeMega::updateSpecularity(RenderState& s)
{
    // A specular value of 0 still counts as on when the SPECULAR_MAP feature is set.
    const bool on = s.feature(Feature::SPECULARITY) && s.feature(Feature::LIGHTING)
        && (s.specular != 0 || s.feature(Feature::SPECULAR_MAP));
    ShaderKey k = s.baseKey;
    put(k.w0, KeyBit::SPECULAR_MAP_AS_ALPHA_DIFFUSE,
        s.textures[TextureSlot::SPECULAR_MAP] != nullptr
            && s.textures[TextureSlot::SPECULAR_MAP] == s.textures[TextureSlot::DIFFUSE]);
    // Clears all three first, so that switching off needs no branch of its own.
    clearBits(k.w0, { KeyBit::SPECULAR_MAP_ENABLED, KeyBit::SPECULAR_INTENSITY_ENABLED, KeyBit::SPECULARITY_ENABLED });
    if (on) {
        put(k.w0, KeyBit::SPECULARITY_ENABLED, true);
        // The default intensity gets no bit, so drawables that use it share one key.
        put(k.w0, KeyBit::SPECULAR_INTENSITY_ENABLED, s.specular != RenderState::defaultSpecular);
        put(k.w0, KeyBit::SPECULAR_MAP_ENABLED, s.feature(Feature::SPECULAR_MAP));
    }
    s.storeBaseKey(k);
    // The gloss map depends on specularity, so it is settled again after the store.
    updateGlossMap(s);
}

void ShaderTypeMega::onSpecularIntensityChanged(RenderState& s)
{
    updateSpecularity(s);
}

// Sets or clears the three reflection bits together, in both key words. The capability flag for
// texture LOD counts only while a reflection texture is usable.
void ShaderTypeMega::updateReflectionMap(RenderState& s)
{
    ShaderKey k = s.baseKey;
    const CvTexture* reflection = s.usableTexture(TextureSlot::REFLECTION_MAP);
    if (s.feature(Feature::REFLECTION_MAP) && reflection != nullptr) {
        put(k.w0, KeyBit::REFLECTION_MAP_ENABLED, true);
        put(k.w0, KeyBit::REFLECTION_USES_CUBE_TEXTURE, reflection->kind() == TEXTURE_KIND_CUBE);
        put(k.w1, KeyBit::REFLECTION_USES_LOD, graphicsCapabilities().capShaderTextureLod);
    } else {
        clearBits(k.w0, { KeyBit::REFLECTION_MAP_ENABLED, KeyBit::REFLECTION_USES_CUBE_TEXTURE });
        clearBits(k.w1, { KeyBit::REFLECTION_USES_LOD });
    }
    s.storeBaseKey(k);
    // A reflection map can be the only reason for a gloss map, so a change here may switch the
    // gloss bits on or off.
    updateGlossMap(s);
}

// Clears the four gloss bits, then sets them again only if the gloss map has a use: a reflection
// map, or specularity together with lighting. That is why updateSpecularity and
// updateReflectionMap both end here.
void ShaderTypeMega::updateGlossMap(RenderState& s)
{
    ShaderKey k = s.baseKey;
    clearBits(k.w0,
        { KeyBit::GLOSS_ADD_ENABLED, KeyBit::GLOSS_MULTIPLY_ENABLED, KeyBit::GLOSS_MAP_ENABLED,
            KeyBit::GLOSS_MAP_SEPARATE });
    const CvTexture* gloss = s.usableTexture(TextureSlot::GLOSS_MAP);
    if (s.feature(Feature::GLOSS_MAP) && gloss != nullptr
        && (s.feature(Feature::REFLECTION_MAP) || (s.feature(Feature::SPECULARITY) && s.feature(Feature::LIGHTING)))) {
        put(k.w0, KeyBit::GLOSS_MAP_ENABLED, true);
        put(k.w0, KeyBit::GLOSS_ADD_ENABLED, s.feature(Feature::GLOSS_ADD));
        put(k.w0, KeyBit::GLOSS_MULTIPLY_ENABLED, s.feature(Feature::GLOSS_MULTIPLY));
        // Separate means that the gloss texture is not the one in the normal map slot; if both
        // slots hold the same object, the bit stays clear.
        put(k.w0, KeyBit::GLOSS_MAP_SEPARATE, gloss != s.textures[TextureSlot::NORMAL_MAP]);
    }
    s.storeBaseKey(k);
}

// Relies on the GLOSS_MAP_ENABLED bit already in the key, so updateGlossMap must be up to date
// before this runs.
void ShaderTypeMega::updateGlossAdd(RenderState& s)
{
    ShaderKey k = s.baseKey;
    put(k.w0, KeyBit::GLOSS_ADD_ENABLED, k.bit0(KeyBit::GLOSS_MAP_ENABLED) && s.feature(Feature::GLOSS_ADD));
    s.storeBaseKey(k);
}

void ShaderTypeMega::updateGlossMultiply(RenderState& s)
{
    // Gated by the gloss map like its twin (testing the written bit itself would keep a
    // cleared bit cleared for ever).
    ShaderKey k = s.baseKey;
    put(k.w0, KeyBit::GLOSS_MULTIPLY_ENABLED, k.bit0(KeyBit::GLOSS_MAP_ENABLED) && s.feature(Feature::GLOSS_MULTIPLY));
    s.storeBaseKey(k);
}

void ShaderTypeMega::updateLightMap(RenderState& s)
{
    setKeyBit0(s, KeyBit::LIGHT_MAP_ENABLED,
        s.feature(Feature::LIGHT_MAP) && s.usableTexture(TextureSlot::LIGHT_MAP) != nullptr);
}

void ShaderTypeMega::updateColor(RenderState& s)
{
    ShaderKey k = s.baseKey;
    put(k.w0, KeyBit::VARYING_COLOR_ENABLED, s.feature(Feature::GLOBAL_COLOR) || s.feature(Feature::VERTEX_COLOR));
    // Kept clear in the base key; drawKey sets it from the feature at draw time.
    put(k.w0, KeyBit::GLOBAL_COLOR, false);
    s.storeBaseKey(k);
}

// Only removes shadow bits. Setting them depends on the lights and the shadow mode, which
// updateLights looks at, so there is nothing to do here while the feature is on.
void ShaderTypeMega::updateReceivesShadows(RenderState& s)
{
    if (s.feature(Feature::RECEIVES_SHADOWS))
        return;
    ShaderKey k = s.baseKey;
    clearBits(k.w0,
        { KeyBit::SHADOW_MAP_ENABLED, 36, 37, 38, KeyBit::SHADOW_MAP_SAMPLER_ENABLED, KeyBit::SHADOW_MAP_BLUR_ENABLED,
            KeyBit::SHADOW_VOLUMETRIC_ENABLED, KeyBit::SHADOW_VOLUMETRIC_VLIGHT_ENABLED });
    s.storeBaseKey(k);
}

void ShaderTypeMega::updateFog(RenderState& s)
{
    setKeyBit0(s, KeyBit::FOG_ENABLED, s.feature(Feature::FOG));
}

// Takes the value from the caller and does not read the feature, so the caller decides what off
// means.
void ShaderTypeMega::setSkipTransform(bool on, RenderState& s)
{
    setKeyBit0(s, KeyBit::SKIP_TRANSFORM_ENABLED, on);
}

void ShaderTypeMega::updateBlackAndWhite(RenderState& s)
{
    setKeyBit0(s, KeyBit::BLACK_AND_WHITE_ENABLED, s.feature(Feature::BLACK_AND_WHITE));
}

// The offset applies to cube maps alone, so updateTexture must have settled the cube map bit
// first.
void ShaderTypeMega::updateCubeMapOffsetY(RenderState& s)
{
    ShaderKey k = s.baseKey;
    put(k.w0, KeyBit::TEXTURE_CUBE_MAP_OFFSETY_ENABLED,
        k.bit0(KeyBit::TEXTURE_CUBE_MAP_ENABLED) && s.feature(Feature::CUBE_MAP_OFFSET_Y));
    s.storeBaseKey(k);
}

void ShaderTypeMega::updateColorOverlay(RenderState& s)
{
    // Modes up to 2 leave the bit clear even with the feature set; mode 3 is the first that sets
    // it.
    setKeyBit0(s, KeyBit::COLOR_OVERLAY_ENABLED, s.feature(Feature::COLOR_OVERLAY) && s.colorOverlayMode > 2);
}

// Clears the bit whatever the feature says, since drawKey supplies it for each draw.
void ShaderTypeMega::updateUniformNormal(RenderState& s)
{
    setKeyBit0(s, KeyBit::UNIFORM_NORMAL_ENABLED, false);
}

void ShaderTypeMega::updateUvInset(RenderState& s)
{
    setKeyBit1(s, KeyBit::UV_TILED_MIPMAP_INSET_ENABLED, s.feature(Feature::UV_INSET));
}

// Takes light and shadow bits out of the base key. The lit key is not touched, so one that exists
// stays in force in drawKey.
void ShaderTypeMega::resetKey(RenderState& s)
{
    ShaderKey k = s.baseKey;
    clearBits(k.w0,
        { 0, 1, 2, 3, KeyBit::REVERSE_DIFFUSE_ENABLED, KeyBit::SHADOW_MAP_ENABLED, 36, 37, 38,
            KeyBit::SHADOW_MAP_SAMPLER_ENABLED, KeyBit::SHADOW_MAP_BLUR_ENABLED, KeyBit::PIXEL_LIGHT_ENABLED,
            KeyBit::VERTEX_LIGHT_REVERSE_DIFFUSE_ENABLED, KeyBit::SHADOW_VOLUMETRIC_ENABLED,
            KeyBit::SHADOW_VOLUMETRIC_VLIGHT_ENABLED });
    s.storeBaseKey(k);
}

// Derives the lit key from the base key plus the listed lights, the pixel light and the shadow
// settings. Starting from the base key each time keeps bits of an earlier set of lights from
// piling up.
void ShaderTypeMega::updateLights(RenderState& s)
{
    int count = 0;
    int shadowPosition = -1;
    bool reverseDiffuse = false;
    bool directionalField = false;
    bool spot = false;
    // Stops at the first empty slot or unknown id, so the lights must be packed at the front.
    // Slots 7, 9, 0, 4 give a count of 2 at most, and light 4 is not seen.
    for (; count < RenderState::maxLights; ++count) {
        const LightEntry* light = s.lights[static_cast<std::size_t>(count)] != 0
            ? findLight(s.lights[static_cast<std::size_t>(count)])
            : nullptr;
        if (light == nullptr)
            break;
        // Keeps the first shadow caster; later ones do not replace it.
        if (shadowPosition < 0 && light->castsShadows)
            shadowPosition = count;
        reverseDiffuse = reverseDiffuse || light->reverseDiffuse;
        directionalField = directionalField || light->kind == LightEntry::KIND_DIRECTIONAL_FIELD;
        spot = spot || light->kind == LightEntry::KIND_SPOT;
    }
    const IGraphics* graphics = getGraphics();
    const bool cascaded = graphics != nullptr && graphics->shadowMapCascaded;
    // The cascade field that `RenderState::setShadowCascadeField` wrote survives while
    // cascades are on: the rebuilt key would lose it.
    const std::uint64_t keptCascade
        = cascaded ? static_cast<std::uint64_t>(s.shadowCascadeField & 7u) << KeyBit::ONE_SHADOW_CASCADE : 0;
    ShaderKey k = s.baseKey;
    putField(k.w0, KeyBit::NUM_LIGHTS, 4, static_cast<std::uint64_t>(count));
    put(k.w0, KeyBit::VERTEX_LIGHT_REVERSE_DIFFUSE_ENABLED, reverseDiffuse);
    put(k.w0, KeyBit::DIRECTIONAL_FIELD_LIGHTS_ENABLED, directionalField);
    put(k.w1, KeyBit::SPOT_LIGHTS_ENABLED, spot);
    const LightEntry* pixel = s.pixelLightId != 0 ? findLight(s.pixelLightId) : nullptr;
    bool pixelCastsShadows = false;
    if (pixel != nullptr) {
        put(k.w0, KeyBit::REVERSE_DIFFUSE_ENABLED, pixel->reverseDiffuse);
        put(k.w0, KeyBit::PIXEL_LIGHT_ENABLED, true);
        if (pixel->kind == LightEntry::KIND_DIRECTIONAL_FIELD)
            put(k.w1, KeyBit::PIXEL_LIGHT_DIR_FIELD_ENABLED, true);
        if (pixel->kind == LightEntry::KIND_SPOT)
            put(k.w1, KeyBit::PIXEL_SPOT_LIGHT_ENABLED, true);
        pixelCastsShadows = pixel->castsShadows;
    } else {
        // Specular bits go when there is no pixel light. Normal and gloss maps go too, unless a
        // reflection map still needs them.
        clearBits(
            k.w0, { KeyBit::SPECULAR_MAP_ENABLED, KeyBit::SPECULAR_INTENSITY_ENABLED, KeyBit::SPECULARITY_ENABLED });
        if (!s.baseKey.bit0(KeyBit::REFLECTION_MAP_ENABLED))
            clearBits(k.w0, { KeyBit::NORMAL_MAP_ENABLED, KeyBit::GLOSS_MAP_ENABLED, KeyBit::GLOSS_MAP_SEPARATE });
    }
    // Shadows need a receiver and at least one caster, which may be the pixel light or a listed
    // one.
    if (s.feature(Feature::RECEIVES_SHADOWS) && (pixelCastsShadows || shadowPosition >= 0)) {
        if (shadowPosition >= 0) {
            put(k.w0, KeyBit::SHADOW_VOLUMETRIC_VLIGHT_ENABLED, true);
            // The key records that a listed light casts shadows but not which one, so that light
            // is moved to the front.
            s.moveLightToFront(shadowPosition);
        }
        // Without a graphics object the mode is 0, so the branch for shadow maps can use the
        // pointer without another test.
        const int mode = graphics != nullptr ? graphics->shadowMode : 0;
        if (mode == shadowModeMaps) {
            put(k.w0, KeyBit::SHADOW_MAP_SAMPLER_ENABLED, graphics->shadowMapSamplerEnabled);
            put(k.w0, KeyBit::SHADOW_MAP_BLUR_ENABLED, graphics->shadowMapBlur1);
            put(k.w0, KeyBit::SHADOW_MAP_ENABLED, true);
            // A single shadow map is stored as field value 1. With cascades the state's value is
            // used: 5 sets bits 36 and 38.
            if (!cascaded)
                putField(k.w0, KeyBit::ONE_SHADOW_CASCADE, 3, 1);
            else
                k.w0 = (k.w0 & ~cascadeFieldMask) | keptCascade;
        } else {
            put(k.w0, KeyBit::SHADOW_VOLUMETRIC_ENABLED, true);
        }
    } else if (cascaded) {
        k.w0 = (k.w0 & ~cascadeFieldMask) | keptCascade;
    }
    // Goes to the lit key alone; the base key stays free of these lights for the next call.
    s.storeLitKey(k);
}
