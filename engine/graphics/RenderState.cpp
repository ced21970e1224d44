/*
 * Holds the draw state of one drawable and turns it into what a draw call needs: a shader variant,
 * a pipeline, a packed state word and uniform values. Class flags choose a render queue, which
 * supplies shader, controller and key bits unless a custom shader is set; setters then tell the
 * controller about changes so that it can update the shader key, and the key picks the program.
 * Derived flags for blending, culling and depth are kept in the same state. At draw time
 * updateTextureUnits compiles the programs and fills the texture unit ids, prepareDraw settles
 * masks and the pipeline, and applyUniforms reads those ids and writes the shared graphics values.
 */
#include "engine/graphics/RenderState.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderStateController.h"

#include <algorithm>
#include <cmath>

namespace {

namespace P = PipelineState;

constexpr std::uint32_t depthWriteBit = static_cast<std::uint32_t>(P::DEPTH_WRITE);
constexpr std::uint32_t depthTestBit = static_cast<std::uint32_t>(P::DEPTH_TEST);
constexpr std::uint32_t depthCompareMask = static_cast<std::uint32_t>(P::DEPTH_COMPARE_MASK);
constexpr std::uint32_t cullBit = static_cast<std::uint32_t>(P::CULL);
constexpr std::uint32_t cullBackBit = static_cast<std::uint32_t>(P::CULL_BACK);
constexpr int maxLayerTag = 255;
constexpr int maxLineWidth = 15;
constexpr int maxFillMode = 3;
// Marks a texture unit that the program does not sample. It must stay outside the range of
// TextureSlot kinds, because updateTextureUnits tells the two apart with a plain comparison
// against the slot count.
constexpr std::uint8_t noKind = 0xFF;
constexpr std::uint8_t fullStencil = 0xFF;
// Mask id 0 means no mask, so usable ids run from 1 to 254 and fit the 8-bit field.
constexpr std::uint8_t maxStencilMaskId = 254;
constexpr std::array<float, 16> identity { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// The sign tells whether the matrix mirrors: a scale of (-1, 1, 1) gives -1. prepareDraw uses that
// to pick the culled face, and transformedUp divides by the value.
float determinant3x3(const std::array<float, 16>& m)
{
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8])
        + m[2] * (m[4] * m[9] - m[5] * m[8]);
}

// The up vector through the inverse transpose of the matrix's 3 x 3 part, normalised (up
// itself when the part cannot be inverted). Rows are the images of the axes.
std::array<float, 3> transformedUp(const std::array<float, 16>& m)
{
    // The inverse transpose keeps the normal perpendicular to the surface under shear and uneven
    // scale, where the plain matrix would tilt it. With rows (1,1,0), (0,1,0), (0,0,1) the
    // determinant is 1 and n is (-1, 1, 0), which is at right angles to the sheared x axis (1, 1,
    // 0); normalised it is about (-0.707, 0.707, 0).
    const float det = determinant3x3(m);
    if (det == 0.0f || !std::isfinite(det))
        return { 0, 1, 0 };
    // Inverse-transpose times (0, 1, 0) is the second column of the cofactor matrix over det.
    const std::array<float, 3> n { -(m[1] * m[10] - m[2] * m[9]) / det, (m[0] * m[10] - m[2] * m[8]) / det,
        -(m[0] * m[9] - m[1] * m[8]) / det };
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A very large determinant can shrink all three components until their squares sum to zero, so
    // the length is tested apart from the determinant, before the division.
    if (length == 0.0f)
        return { 0, 1, 0 };
    return { n[0] / length, n[1] / length, n[2] / length };
}

bool emptyRect(const std::array<std::int16_t, 4>& r)
{
    return r[2] <= 0 || r[3] <= 0;
}

} // namespace

RenderState::RenderState()
{
    // The material floats double as tiling pairs in applyUniforms, so ones mean no scaling of the
    // mixed textures.
    material.fill(1.0f);
    resetUnitKinds();
}

// Clears the colour, base key and queue key bits, which setDefaults leaves alone, and then runs
// setDefaults for the rest. The key bits have to go first, because setDefaults ends in a queue
// lookup that compares against them when it binds.
void RenderState::init()
{
    color = -1;
    classFlags = 0;
    baseKey = {};
    litKey = { unsetKeyWord, 0 };
    queueKeyBits = {};
    setDefaults();
}

void RenderState::setDefaults()
{
    noBatch = 0;
    lights.fill(0);
    lightCategory = 0;
    textureUnitIds.fill(0);
    firstLayoutValue = 0;
    secondLayoutValue = 0;
    pixelLightId = 0;
    stencilMaskId = 0;
    specular = defaultSpecular;
    // One pixel wide lines.
    lineState = 2;
    glossiness = defaultGlossiness;
    invertedMask = 0;
    stencilForced = 0;
    colorOverlayMode = 0;
    diffuseMixCount = 0;
    normalMapMixCount = 0;
    material.fill(1.0f);
    features = 0;
    textures.fill(nullptr);
    shaderFamily = 0;
    deferral = 0;
    scissor = {};
    pipelineFlags = defaultPipelineFlags;
    stencilRef = 0;
    stencilWriteMask = fullStencil;
    stencilReadMask = 0;
    stencilCompare = P::COMPARE_ALWAYS;
    program = nullptr;
    cachedDrawProgram = nullptr;
    // unsetKeyWord in the first word means that no lit key is stored, and resolveProgram then
    // falls back to the base key. An all-zero key would not do as the marker, since it would count
    // as a stored key.
    litKey = { unsetKeyWord, 0 };
    cachedDrawKey = { unsetKeyWord, 0 };
    resetUnitKinds();
    classFlags = ClassFlag::UNLIT;
    shadowCascadeField = 0;
    // Comes last because the lookup reads the class flags, and binding a queue's shader builds a
    // key from the features, textures and counts reset above.
    updateQueue();
}

// Copies the appearance of another state but gives this one its own layer tag. Keys and resolved
// programs are dropped instead of copied, because they depend on the queue and controller that the
// new tag leads to.
void RenderState::copyFrom(const RenderState& other, int tag)
{
    noBatch = other.noBatch;
    lights = other.lights;
    lightCategory = other.lightCategory;
    textureUnitIds = other.textureUnitIds;
    pixelLightId = other.pixelLightId;
    stencilMaskId = other.stencilMaskId;
    specular = other.specular;
    lineState = other.lineState;
    glossiness = other.glossiness;
    invertedMask = other.invertedMask;
    stencilForced = other.stencilForced;
    colorOverlayMode = other.colorOverlayMode;
    diffuseMixCount = other.diffuseMixCount;
    normalMapMixCount = other.normalMapMixCount;
    color = other.color;
    material = other.material;
    features = other.features;
    textures = other.textures;
    baseKey = {};
    litKey = { unsetKeyWord, 0 };
    program = nullptr;
    cachedDrawProgram = nullptr;
    cachedDrawKey = { unsetKeyWord, 0 };
    // With the old queue forgotten, updateQueue below treats any queue it finds as new and does
    // not return early.
    queue = nullptr;
    const std::uint32_t tagBits = (static_cast<std::uint32_t>(tag) << ClassFlag::TAG_SHIFT) & ClassFlag::TAG_MASK;
    classFlags = (other.classFlags & ~ClassFlag::TAG_MASK) | tagBits;
    if ((other.classFlags & ClassFlag::CUSTOM_SHADER) != 0) {
        // The custom shader and its controller come along; the queue does not bind its own.
        shader = other.shader;
        shaderFamily = other.shaderFamily;
        controller = other.controller;
        queueKeyBits = other.queueKeyBits;
        // With CUSTOM_SHADER set, updateQueue takes the queue and its depth settings but binds
        // nothing, so the key has to be rebuilt here by hand.
        updateQueue();
        rebuildKey();
        return;
    }
    // Shader, controller and key bits are emptied so that bindShader sees a difference. If they
    // still matched the queue's, it would return early and leave the keys cleared above without a
    // rebuild.
    controller = nullptr;
    shader = nullptr;
    queueKeyBits = {};
    updateQueue();
}

// ---- Class flags and queue ----

bool RenderState::addClassFlags(std::uint32_t bits)
{
    // Returns early only when every requested bit is already set; one missing bit is enough to go
    // on. The result reports a change of flags, not a change of queue.
    if ((classFlags | bits) == classFlags)
        return false;
    classFlags |= bits;
    updateQueue();
    return true;
}

bool RenderState::removeClassFlags(std::uint32_t bits)
{
    // The mirror of addClassFlags: one set bit among those requested is enough to count as a
    // change and to look up the queue again.
    if ((classFlags & bits) == 0)
        return false;
    classFlags &= ~bits;
    updateQueue();
    return true;
}

void RenderState::setRenderAtBottom(bool on)
{
    on ? addClassFlags(ClassFlag::BOTTOM) : removeClassFlags(ClassFlag::BOTTOM);
}

void RenderState::setRenderOnTop(bool on)
{
    on ? addClassFlags(ClassFlag::TOP) : removeClassFlags(ClassFlag::TOP);
}

void RenderState::setVariantFlag(bool on)
{
    on ? addClassFlags(ClassFlag::OPAQUE_FIRST) : removeClassFlags(ClassFlag::OPAQUE_FIRST);
}

// The layer tag is part of the class flags that select the queue, and tag 0 means the state
// belongs to no queue. An out-of-range tag is refused, since its high bits would spill out of the
// tag field when shifted.
void RenderState::setShaderType(int tag)
{
    if (tag < 0 || tag > maxLayerTag) {
        logMessage("RenderState::setShaderType - layer tag %d is outside 0-%d", tag, maxLayerTag);
        return;
    }
    const std::uint32_t tagBits = static_cast<std::uint32_t>(tag) << ClassFlag::TAG_SHIFT;
    if ((classFlags & ClassFlag::TAG_MASK) == tagBits)
        return;
    classFlags = (classFlags & ~ClassFlag::TAG_MASK) | tagBits;
    updateQueue();
}

// Setting id 0 takes the mask off. The class flag, and with it possibly the queue, follows the
// forced case only: an ordinary mask stays in its queue and is settled in prepareDraw by scissor
// or stencil.
void RenderState::setStencilMask(int maskId, bool inverted, bool forced)
{
    if (maskId < 0 || maskId > maxStencilMaskId) {
        logMessage("RenderState::setStencilMask - mask id %d is outside 0-%d", maskId, maxStencilMaskId);
        return;
    }
    stencilMaskId = static_cast<std::uint8_t>(maskId);
    invertedMask = inverted ? 1 : 0;
    stencilForced = forced ? 1 : 0;
    (maskId != 0 && forced) ? addClassFlags(ClassFlag::STENCIL_MASKED) : removeClassFlags(ClassFlag::STENCIL_MASKED);
}

// Assigns the queue and its depth settings without binding its shader, controller or key bits.
// syncWithQueue detects such a difference later.
void RenderState::setQueue(RenderQueue* newQueue)
{
    queue = newQueue;
    updateDepthBits();
}

void RenderState::syncWithQueue()
{
    if (queue == nullptr)
        return;
    // The queue's own fields may have changed since it was bound. Clearing the pointer is what
    // makes updateQueue bind again, because it does nothing when the lookup returns the queue
    // already held. If just the key bits differ, the shader stays and only the key is rebuilt.
    if (queue->shader != shader || queue->controller != controller) {
        queue = nullptr;
        updateQueue();
        rebuildKey();
    } else if (!(queue->keyBits == queueKeyBits)) {
        queueKeyBits = queue->keyBits;
        rebuildKey();
    }
}

// Looks up the queue for the current class flags and binds its shader. The result is true only if
// the shader itself changed; a new queue with the same shader, a custom shader or no queue gives
// false.
bool RenderState::updateQueue()
{
    RenderQueue* found = layerTag() == 0 ? nullptr : findRenderQueue(classFlags);
    if (found == queue)
        return false;
    // Stored before bindShader runs, because binding can change the blending flag and so re-enter
    // this method. The inner call then compares against the new queue, not the old one.
    queue = found;
    updateDepthBits();
    if (queue == nullptr || (classFlags & ClassFlag::CUSTOM_SHADER) != 0)
        return false;
    CvShader* before = shader;
    bindShader(queue->shader, queue->controller, queue->keyBits);
    return shader != before;
}

// ---- Shader binding ----

bool RenderState::setCustomShader(int builtinIndex, int controllerIndex)
{
    if (builtinIndex < 0 || builtinIndex >= builtinShaderCount || shaderStateController(controllerIndex) == nullptr) {
        logMessage(
            "RenderState::setCustomShader - no built-in shader %d with controller %d", builtinIndex, controllerIndex);
        return false;
    }
    // The checks all come before the first change, so a failed call leaves the shader, flags and
    // key as they were.
    CvShader* custom = builtinShader(builtinIndex);
    if (custom == nullptr) {
        logMessage("RenderState::setCustomShader - built-in shader %d cannot be made", builtinIndex);
        return false;
    }
    // The flag is set before binding: it makes the queue lookup inside addClassFlags leave the
    // shader alone, so that the queue's shader does not replace the custom one.
    addClassFlags(ClassFlag::CUSTOM_SHADER);
    bindShader(custom, shaderStateController(controllerIndex), ShaderKey {});
    return true;
}

bool RenderState::setNamedShader(std::string_view name, int controllerIndex)
{
    ShaderStateController* chosen = shaderStateController(controllerIndex);
    // A bad controller index also yields a null shader here, so one test and one message cover
    // both failures. The message prints the name with an explicit length because a string_view
    // need not end in a zero byte.
    CvShader* named = chosen != nullptr ? shaderByName(name) : nullptr;
    if (named == nullptr) {
        logMessage("RenderState::setNamedShader - no shader %.*s with controller %d", static_cast<int>(name.size()),
            name.data(), controllerIndex);
        return false;
    }
    addClassFlags(ClassFlag::CUSTOM_SHADER);
    bindShader(named, chosen, ShaderKey {});
    return true;
}

void RenderState::clearCustomShader()
{
    if ((classFlags & ClassFlag::CUSTOM_SHADER) == 0)
        return;
    // Queue, shader and controller are emptied so that updateQueue binds the queue's shader even
    // when the same queue is found. If the lookup finds none, the state is left without a shader.
    queue = nullptr;
    controller = nullptr;
    shader = nullptr;
    classFlags &= ~ClassFlag::CUSTOM_SHADER;
    updateQueue();
}

void RenderState::setQueueKeyBits(const ShaderKey& bits)
{
    if (bits == queueKeyBits)
        return;
    queueKeyBits = bits;
    rebuildKey();
}

// Swaps shader, controller and key bits as one step, dropping each program and key derived from
// the old set. Identical arguments leave the state untouched, including a lit key already stored.
void RenderState::bindShader(CvShader* newShader, ShaderStateController* newController, const ShaderKey& keyBits)
{
    if (newShader == shader && newController == controller && keyBits == queueKeyBits)
        return;
    firstLayoutValue = 0;
    baseKey = {};
    litKey = { unsetKeyWord, 0 };
    program = nullptr;
    cachedDrawProgram = nullptr;
    cachedDrawKey = { unsetKeyWord, 0 };
    if (newShader != shader) {
        shader = newShader;
        // The family is updated before updatePerPixelFlag, which reads it, and both come before
        // rebuildKey so that the controller builds from current values.
        shaderFamily = newShader != nullptr ? static_cast<std::uint16_t>(newShader->key().family()) : 0;
        resetUnitKinds();
        updatePerPixelFlag();
    }
    // The key is rebuilt even when only the shader changed: clearing it without a rebuild
    // would lose the drawable's feature bits until some later rebuild.
    controller = newController;
    queueKeyBits = keyBits;
    rebuildKey();
    // A change of blending changes the class flags, which may select another queue and bind again
    // from inside this call. Hence the test that follows: the program may already have been
    // resolved by the inner call.
    updateBlendingFlag();
    if (program == nullptr)
        resolveProgram();
}

// ---- Key and program ----

void RenderState::endKeyUpdate()
{
    // Ends a deferral, during which storeBaseKey stores keys without resolving them. The counter
    // is set to zero instead of lowered by one, so a single call closes any number of deferrals,
    // and the program is resolved once for all the stored changes.
    deferral = 0;
    program = nullptr;
    resolveProgram();
}

void RenderState::rebuildKey()
{
    program = nullptr;
    baseKey = {};
    if (controller != nullptr)
        controller->buildKey(*this);
    // Merged after the controller's build, because storeBaseKey replaces the whole key and would
    // wipe out bits put in earlier.
    baseKey.w0 |= queueKeyBits.w0;
    baseKey.w1 |= queueKeyBits.w1;
}

CvShader* RenderState::resolveProgram()
{
    if (shader == nullptr) {
        program = nullptr;
        return nullptr;
    }
    // A stored lit key wins over the base key. The queue's bits are added without its family
    // field, since joining two family numbers with OR could yield a third. A key with nothing
    // beyond the family needs no variant, so the base shader itself serves.
    ShaderKey key = litKey.w0 != unsetKeyWord ? litKey : baseKey;
    key.w0 |= queueKeyBits.w0 & ~KeyBit::FAMILY_MASK;
    key.w1 |= queueKeyBits.w1;
    program = key.isFamilyOnly() ? shader : shader->variant(key);
    return program;
}

CvShader* RenderState::drawProgram()
{
    // The controller may derive a key for drawing that differs from the base key, so this result
    // is cached apart from program. A null result does not count as a cache hit, and the variant
    // is asked for again on the next call.
    const ShaderKey key = controller != nullptr ? controller->drawKey(*this) : baseKey;
    if (key == cachedDrawKey && cachedDrawProgram != nullptr)
        return cachedDrawProgram;
    cachedDrawKey = key;
    cachedDrawProgram = shader != nullptr ? shader->variant(key) : nullptr;
    return cachedDrawProgram;
}

// Empties the per-build inputs, that is lights, pixel light and unit ids, before the controller
// resets its part of the key. Lights have to be added again afterwards.
void RenderState::resetForKeyBuild()
{
    lights.fill(0);
    pixelLightId = 0;
    textureUnitIds.fill(0);
    if (controller != nullptr)
        controller->resetKey(*this);
}

void RenderState::storeBaseKey(const ShaderKey& key)
{
    if (key == baseKey)
        return;
    baseKey = key;
    if (deferral == 0) {
        program = nullptr;
        resolveProgram();
    }
}

void RenderState::storeLitKey(const ShaderKey& key)
{
    if (key == litKey)
        return;
    // Unlike the base key, a lit key is resolved at once, even during a deferral.
    litKey = key;
    program = nullptr;
    resolveProgram();
}

// ---- Textures, colour and material ----

void RenderState::setTexture(int kind, CvTexture* texture)
{
    if (kind < 0 || kind >= TextureSlot::count) {
        logMessage("RenderState::setTexture - texture kind %d is outside 0-%d", kind, TextureSlot::count - 1);
        return;
    }
    // An unchanged pointer skips all notifications. A caller that alters a texture in place gets
    // no update from setting it again.
    if (textures[static_cast<std::size_t>(kind)] == texture)
        return;
    textures[static_cast<std::size_t>(kind)] = texture;
    resetUnitKinds();
    if (controller == nullptr) {
        if (kind == TextureSlot::DIFFUSE)
            updateDiscreteAlphaFlag();
        return;
    }
    switch (kind) {
    case TextureSlot::DIFFUSE:
        // The controller hears of the new texture first, and then the blending flag is derived by
        // asking the controller's needsBlending.
        controller->onDiffuseTextureChanged(texture, *this);
        updateBlendingFlag();
        updateDiscreteAlphaFlag();
        break;
    case TextureSlot::LIGHT_MAP:
        controller->onLightMapTextureChanged(texture, *this);
        break;
    case TextureSlot::NORMAL_MAP:
        controller->onNormalTextureChanged(texture, *this);
        break;
    case TextureSlot::SPECULAR_MAP:
        controller->onSpecularTextureChanged(texture, *this);
        break;
    case TextureSlot::SHADOW_MAP:
        controller->onTexture4Changed(texture, *this);
        break;
    case TextureSlot::REFLECTION_MAP:
        controller->onReflectionTextureChanged(texture, *this);
        break;
    case TextureSlot::MIX_MASK:
        controller->onMixTextureChanged(texture, *this);
        break;
    case TextureSlot::SHADOW:
        controller->onTexture13Changed(texture, *this);
        break;
    case TextureSlot::GLOSS_MAP:
        controller->onGlossTextureChanged(texture, *this);
        break;
    default:
        break;
    }
}

void RenderState::setColor(std::int32_t packed)
{
    if (packed == color)
        return;
    color = packed;
    // -1 has all 32 bits set, which applyUniforms unpacks as 1.0 in each of the four channels.
    // Such a colour changes nothing when multiplied, so the global colour feature is switched off
    // for it.
    setFeature(Feature::GLOBAL_COLOR, packed != -1);
    updateBlendingFlag();
    if (controller != nullptr)
        controller->updateColor(*this);
}

void RenderState::setColorOverlay(bool on, int mode)
{
    // Switching off stores mode 0 whatever mode was passed, so repeated calls to switch off
    // compare equal and do not reach the controller again.
    const auto newMode = static_cast<std::uint8_t>(on ? std::clamp(mode, 0, 255) : 0);
    if (feature(Feature::COLOR_OVERLAY) == on && colorOverlayMode == newMode)
        return;
    setFeature(Feature::COLOR_OVERLAY, on);
    colorOverlayMode = newMode;
    if (controller != nullptr)
        controller->updateColorOverlay(*this);
}

void RenderState::setSpecularIntensity(float value)
{
    // The field holds value x 10 in 8 bits: 0 to 25.5, clamped (never wrapped).
    const float scaled = value * 10.0f;
    // The value is truncated to tenths: 0.75 becomes 7.5, is stored as 7 and reaches the shader as
    // 0.7. NaN is replaced by 0 first, because clamp would let it through and converting it to an
    // integer is undefined.
    const auto field = static_cast<std::uint8_t>(
        std::isnan(scaled) ? 0.0f : std::trunc(std::clamp(scaled, 0.0f, static_cast<float>(UINT8_MAX))));
    if (field == specular)
        return;
    specular = field;
    if (controller != nullptr)
        controller->onSpecularIntensityChanged(*this);
}

void RenderState::setDiffuseMix(int count, bool varyingTiling)
{
    const auto stored = static_cast<std::uint8_t>(std::clamp(count, 0, 255));
    if (stored == diffuseMixCount && feature(Feature::DIFFUSE_MIX_VARYING_TILING) == varyingTiling)
        return;
    diffuseMixCount = stored;
    setFeature(Feature::DIFFUSE_MIX_VARYING_TILING, varyingTiling);
    if (controller != nullptr)
        controller->updateDiffuseMix(*this);
}

void RenderState::setNormalMapMix(int count)
{
    const auto stored = static_cast<std::uint8_t>(std::clamp(count, 0, 255));
    if (stored == normalMapMixCount)
        return;
    normalMapMixCount = stored;
    if (controller != nullptr)
        controller->updateNormalMapMix(*this);
}

void RenderState::setFeature(int bit, bool on)
{
    // The one is 64 bits wide because shifting a plain int would be undefined for feature bits
    // from 32 up.
    const std::uint64_t mask = std::uint64_t { 1 } << bit;
    features = on ? features | mask : features & ~mask;
}

bool RenderState::changeFeature(int bit, bool on)
{
    // Reports whether the bit really changed. The feature setters rely on this to skip derived
    // flags and controller calls for a repeated value.
    if (feature(bit) == on)
        return false;
    setFeature(bit, on);
    return true;
}

void RenderState::setTextureEnabled(bool on)
{
    if (!changeFeature(Feature::TEXTURE, on))
        return;
    // Derived flags are updated before the controller is told, since a blending change can move
    // the state to another queue with another controller. The pointer is read after that, so the
    // call goes to the controller now bound.
    updateBlendingFlag();
    updateDiscreteAlphaFlag();
    if (controller != nullptr)
        controller->updateTexture(*this);
}

void RenderState::setVertexColorEnabled(bool on)
{
    if (!changeFeature(Feature::VERTEX_COLOR, on))
        return;
    updateBlendingFlag();
    if (controller != nullptr)
        controller->updateVertexColor(*this);
}

void RenderState::setBlendingEnabled(bool on)
{
    if (!changeFeature(Feature::BLENDING, on))
        return;
    updateBlendingFlag();
    if (controller != nullptr)
        controller->updateBlending(*this);
}

void RenderState::setTextureKeyFlag(bool on)
{
    if (!changeFeature(Feature::TEXTURE_ALPHA, on))
        return;
    updateBlendingFlag();
    if (controller != nullptr)
        controller->onTextureFlag14Changed(*this);
}

void RenderState::setDiffuseAlphaOnly(bool on)
{
    if (!changeFeature(Feature::DIFFUSE_ALPHA_ONLY, on))
        return;
    updateBlendingFlag();
    if (controller != nullptr)
        controller->onTextureFlag15Changed(*this);
}

void RenderState::setLightMapEnabled(bool on)
{
    if (changeFeature(Feature::LIGHT_MAP, on) && controller != nullptr)
        controller->updateLightMap(*this);
}

void RenderState::setNormalMapEnabled(bool on)
{
    if (!changeFeature(Feature::NORMAL_MAP, on))
        return;
    updatePerPixelFlag();
    if (controller != nullptr)
        controller->updateNormalMap(*this);
}

void RenderState::setSpecularMapEnabled(bool on)
{
    if (!changeFeature(Feature::SPECULAR_MAP, on))
        return;
    updatePerPixelFlag();
    if (controller != nullptr)
        controller->updateSpecularMap(*this);
}

void RenderState::setSpecularityEnabled(bool on)
{
    if (!changeFeature(Feature::SPECULARITY, on))
        return;
    updatePerPixelFlag();
    if (controller != nullptr)
        controller->updateSpecularity(*this);
}

void RenderState::setReflectionMapEnabled(bool on)
{
    if (!changeFeature(Feature::REFLECTION_MAP, on))
        return;
    updatePerPixelFlag();
    if (controller != nullptr)
        controller->updateReflectionMap(*this);
}

void RenderState::setGlossMapEnabled(bool on)
{
    if (changeFeature(Feature::GLOSS_MAP, on) && controller != nullptr)
        controller->updateGlossMap(*this);
}

void RenderState::setGlossAddEnabled(bool on)
{
    if (changeFeature(Feature::GLOSS_ADD, on) && controller != nullptr)
        controller->updateGlossAdd(*this);
}

void RenderState::setGlossMultiplyEnabled(bool on)
{
    if (changeFeature(Feature::GLOSS_MULTIPLY, on) && controller != nullptr)
        controller->updateGlossMultiply(*this);
}

void RenderState::setLightingEnabled(bool on)
{
    if (!changeFeature(Feature::LIGHTING, on))
        return;
    // Runs first because the UNLIT class flag takes part in the queue lookup, which may replace
    // the controller called below.
    updateUnlitFlag();
    if (controller != nullptr)
        controller->updateLighting(*this);
}

void RenderState::setFogEnabled(bool on)
{
    if (changeFeature(Feature::FOG, on) && controller != nullptr)
        controller->updateFog(*this);
}

void RenderState::setReceivesShadows(bool on)
{
    if (changeFeature(Feature::RECEIVES_SHADOWS, on) && controller != nullptr)
        controller->updateReceivesShadows(*this);
}

void RenderState::setUniformNormal(bool on)
{
    if (changeFeature(Feature::UNIFORM_NORMAL, on) && controller != nullptr)
        controller->updateUniformNormal(*this);
}

void RenderState::setCustomState3(bool on)
{
    if (changeFeature(Feature::CUSTOM_STATE_3, on) && controller != nullptr)
        controller->updateCustomState3(*this);
}

void RenderState::setBonesEnabled(bool on)
{
    if (changeFeature(Feature::BONES, on) && controller != nullptr)
        controller->updateBones(*this);
}

void RenderState::setShadowVolumeCaster(bool on)
{
    if (changeFeature(Feature::SHADOW_MAP_CASTER, on) && controller != nullptr)
        controller->updateShadowMapCaster(*this);
}

// ---- Lights ----

void RenderState::setPixelLight(std::int32_t lightId)
{
    if (lightId < 0 || lightId > maxLightId) {
        logMessage("RenderState::setPixelLight - light id %d is outside 0-%d", lightId, maxLightId);
        return;
    }
    pixelLightId = static_cast<std::uint16_t>(lightId);
}

void RenderState::addLight(std::int32_t lightId)
{
    if (!feature(Feature::LIGHTING))
        return;
    if (lightId < 1 || lightId > maxLightId) {
        logMessage("RenderState::addLight - light id %d is outside 1-%d", lightId, maxLightId);
        return;
    }
    const auto id = static_cast<std::uint16_t>(lightId);
    for (std::size_t i = 0; i < lights.size(); ++i) {
        // Keeps ids in ascending order with zeros at the end. Adding 5 to 3, 9, 0 stops at the 9,
        // moves it back and gives 3, 5, 9. In a full list the highest id drops out, and an id
        // above all the others is not added. Equal ids are not merged.
        if (lights[i] != 0 && lights[i] < id)
            continue;
        if (lights[i] != 0) {
            // The entries from here move one place back; the last one is lost.
            std::copy_backward(lights.begin() + static_cast<std::ptrdiff_t>(i), lights.end() - 1, lights.end());
        }
        lights[i] = id;
        return;
    }
}

void RenderState::setShadowCascadeField(int n)
{
    // The field is three bits wide, so 9 is stored as 1. An unset lit key is left alone, because
    // writing into its first word would destroy the marker and make the key look stored.
    shadowCascadeField = static_cast<std::uint8_t>(n & 7);
    if (litKey.w0 == unsetKeyWord)
        return;
    constexpr std::uint64_t mask = std::uint64_t { 7 } << KeyBit::ONE_SHADOW_CASCADE;
    litKey.w0 = (litKey.w0 & ~mask) | (static_cast<std::uint64_t>(shadowCascadeField) << KeyBit::ONE_SHADOW_CASCADE);
}

void RenderState::updateLights()
{
    if (controller != nullptr)
        controller->updateLights(*this);
}

void RenderState::moveLightToFront(int position)
{
    if (position <= 0 || position >= maxLights)
        return;
    const std::uint16_t id = lights[static_cast<std::size_t>(position)];
    // Moves the entries before the position one place back, so 3, 5, 9 with position 2 becomes 9,
    // 3, 5. That breaks the ascending order addLight depends on, so lights should be added before
    // one is moved to the front.
    std::copy_backward(lights.begin(), lights.begin() + position, lights.begin() + position + 1);
    lights[0] = id;
}

// ---- Depth, cull, line and fill ----

void RenderState::setDepthTestEnabled(bool on)
{
    if (changeFeature(Feature::DEPTH_TEST, on))
        updateDepthBits();
}

void RenderState::setDepthWriteDisabled(bool on)
{
    if (changeFeature(Feature::NO_DEPTH_WRITE, on))
        updateDepthBits();
}

void RenderState::setCullFace(int side)
{
    const bool culledSide = side != 0;
    if (feature(Feature::CULL_FACE) && feature(Feature::CULLED_SIDE) == culledSide)
        return;
    setFeature(Feature::CULL_FACE, true);
    setFeature(Feature::CULLED_SIDE, culledSide);
    updateCulling();
}

void RenderState::disableCulling()
{
    // Culling can stay on after this call if automatic culling is enabled, as updateCulling weighs
    // both features.
    if (changeFeature(Feature::CULL_FACE, false))
        updateCulling();
}

void RenderState::setAutoCulling(bool on)
{
    if (changeFeature(Feature::AUTO_CULLING, on))
        updateCulling();
}

void RenderState::setLineWidth(float width)
{
    const float doubled = 2.0f * width;
    // The field counts half pixels and drops the rest: width 1.75 doubles to 3.5 and is stored as
    // 3, or 1.5 wide. Widths end up between 0.5 and 7.5, and NaN gives the smallest.
    const int field = std::isnan(doubled) ? 1 : static_cast<int>(std::clamp(doubled, 1.0f, float { maxLineWidth }));
    lineState = static_cast<std::uint8_t>((lineState & ~lineWidthMask) | field);
}

void RenderState::setWireframe(bool on)
{
    lineState = static_cast<std::uint8_t>(on ? lineState | lineWireframeBit : lineState & ~lineWireframeBit);
}

void RenderState::setWorldSpaceVertices(bool on)
{
    // applyUniforms reads this bit: such vertices skip the owner's transform buffer, and their
    // local normal equals the world normal.
    lineState = static_cast<std::uint8_t>(on ? lineState | lineWorldSpaceBit : lineState & ~lineWorldSpaceBit);
}

void RenderState::setFillMode(int mode)
{
    if (mode < 0 || mode > maxFillMode) {
        logMessage("RenderState::setFillMode - fill mode %d is outside 0-%d", mode, maxFillMode);
        return;
    }
    // The mode fills a two-bit field, which is why larger values are refused above: they would run
    // into the neighbouring bits.
    lineState = static_cast<std::uint8_t>((lineState & ~(3u << lineFillShift)) | (mode << lineFillShift));
}

// ---- Derived flags ----

CvTexture* RenderState::usableTexture(int kind) const
{
    if (kind < 0 || kind >= TextureSlot::count)
        return nullptr;
    CvTexture* texture = textures[static_cast<std::size_t>(kind)];
    return texture != nullptr && texture->isComplete() ? texture : nullptr;
}

void RenderState::updatePerPixelFlag()
{
    bool on = false;
    // The forced feature wins for every shader family. Otherwise only family 0 derives the flag,
    // from a normal map, a reflection map, or a specular map together with specularity; a specular
    // map alone is not enough.
    if (feature(Feature::FORCE_PER_PIXEL_DATA))
        on = true;
    else if (shaderFamily == 0)
        on = feature(Feature::NORMAL_MAP) || feature(Feature::REFLECTION_MAP)
            || (feature(Feature::SPECULAR_MAP) && feature(Feature::SPECULARITY));
    setFeature(Feature::PER_PIXEL_DATA, on);
}

void RenderState::updateBlendingFlag()
{
    const bool wanted = controller != nullptr && controller->needsBlending(*this);
    if (wanted == ((classFlags & ClassFlag::BLENDING) != 0))
        return;
    wanted ? addClassFlags(ClassFlag::BLENDING) : removeClassFlags(ClassFlag::BLENDING);
    // Both depend on the blending flag. They are called here because the queue lookup refreshes
    // the depth bits only when the queue changes, and it does not touch culling.
    updateCulling();
    updateDepthBits();
}

void RenderState::updateDiscreteAlphaFlag()
{
    // An incomplete texture counts as none, so the flag stays off for it.
    const CvTexture* diffuse = usableTexture(TextureSlot::DIFFUSE);
    const bool wanted = feature(Feature::TEXTURE) && diffuse != nullptr && diffuse->discreteAlpha;
    wanted ? addClassFlags(ClassFlag::DISCRETE_ALPHA) : removeClassFlags(ClassFlag::DISCRETE_ALPHA);
}

void RenderState::updateUnlitFlag()
{
    feature(Feature::LIGHTING) ? removeClassFlags(ClassFlag::UNLIT) : addClassFlags(ClassFlag::UNLIT);
}

void RenderState::updateDepthBits()
{
    // Without a queue the bits keep their last values, and setQueue or updateQueue computes them
    // once a queue is there.
    if (queue == nullptr)
        return;
    const bool test = queue->depthTest || feature(Feature::DEPTH_TEST);
    if (test) {
        pipelineFlags = (pipelineFlags & ~depthCompareMask) | depthTestBit
            | static_cast<std::uint32_t>(P::depthCompare(queue->depthCompare));
    } else {
        pipelineFlags &= ~depthTestBit;
    }
    // Blended drawables do not write depth, so they cannot hide what is drawn behind them later.
    // The queue's noDepthWrite and the drawable's own feature veto the write as well, even when
    // the depth test feature asks for it.
    const bool write = (queue->depthWrite || feature(Feature::DEPTH_TEST)) && queue->noDepthWrite == 0
        && (classFlags & ClassFlag::BLENDING) == 0 && !feature(Feature::NO_DEPTH_WRITE);
    pipelineFlags = write ? pipelineFlags | depthWriteBit : pipelineFlags & ~depthWriteBit;
}

void RenderState::updateCulling()
{
    // Explicit culling wins. Automatic culling applies only to drawables with neither blending nor
    // discrete alpha, where back faces may show through the gaps. When culling is off, the bit for
    // the side keeps its old value.
    const bool on = feature(Feature::CULL_FACE)
        || (feature(Feature::AUTO_CULLING) && (classFlags & (ClassFlag::DISCRETE_ALPHA | ClassFlag::BLENDING)) == 0);
    pipelineFlags = on ? pipelineFlags | cullBit : pipelineFlags & ~cullBit;
    if (on)
        pipelineFlags = feature(Feature::CULLED_SIDE) ? pipelineFlags | cullBackBit : pipelineFlags & ~cullBackBit;
}

std::uint64_t RenderState::pipelineStateWord() const
{
    return pipelineFlags | P::stencilBytes(stencilRef, stencilWriteMask, stencilReadMask, stencilCompare);
}

// ---- Draw time ----

void RenderState::updateTextureUnits()
{
    CvShader* draw = drawProgram();
    // Compiled before the strides and sampler slots are read below. The program from drawProgram
    // is the preferred source, and the resolved program stands in when there is none.
    if (draw != nullptr && !draw->compiled())
        draw->compile();
    if (program != nullptr && !program->compiled())
        program->compile();
    const CvShader* source = draw != nullptr ? draw : program;
    if (source == nullptr)
        return;
    firstLayoutValue = source->vertexStride();
    secondLayoutValue = source->verticesPerBatch();
    for (int kind = 0; kind < TextureSlot::count; ++kind) {
        const std::int32_t unit = source->textureIndexOfSamplerSlot(kind);
        if (unit < 0 || unit >= textureUnits)
            continue;
        const CvTexture* texture = textures[static_cast<std::size_t>(kind)];
        // Runs on each call, even with an unchanged unit layout, so a texture whose registry slot
        // has changed is picked up here. Slot 0 stands for no texture.
        textureUnitIds[static_cast<std::size_t>(unit)] = texture != nullptr ? texture->registrySlot() : 0;
    }
    std::array<std::uint8_t, textureUnits> kinds {};
    for (int unit = 0; unit < textureUnits; ++unit)
        kinds[static_cast<std::size_t>(unit)] = source->samplerSlotOfTextureIndex(unit);
    if (std::all_of(kinds.begin(), kinds.end(), [](std::uint8_t k) { return k == noKind; })) {
        textureUnitIds.fill(0);
        resetUnitKinds();
        return;
    }
    if (kinds == unitKinds)
        return;
    unitKinds = kinds;
    for (std::size_t unit = 0; unit < kinds.size(); ++unit) {
        const std::uint8_t kind = kinds[unit];
        // The comparison also rejects noKind, which would index far past the texture array. On a
        // new layout every unit is rewritten, so units the program no longer samples drop to 0 and
        // keep no old id.
        const CvTexture* texture = kind < TextureSlot::count ? textures[kind] : nullptr;
        textureUnitIds[unit] = texture != nullptr ? texture->registrySlot() : 0;
    }
}

bool RenderState::isMaskedOut() const
{
    // A cheap test that answers true only when the mask's rectangle surely misses the scissor.
    // Inverted, forced or rectangle-less masks need the stencil, so they count as visible here. A
    // missing mask also gives false, and it is prepareDraw that refuses that draw.
    if (stencilMaskId == 0 || invertedMask != 0 || stencilForced != 0)
        return false;
    const RenderOwner* mask = getMaskById(stencilMaskId);
    ScreenRect rect;
    if (mask == nullptr || !mask->getScreenRect(rect))
        return false;
    if (scissor[2] == 0 || rect.width == 0)
        return false;
    // Edges that merely touch do not overlap: a scissor from x 0 with width 100 and a mask
    // starting at x 100 share no pixel, so the drawable is masked out.
    const bool overlap = scissor[0] < rect.x + rect.width && rect.x < scissor[0] + scissor[2]
        && scissor[1] < rect.y + rect.height && rect.y < scissor[1] + scissor[3];
    return !overlap;
}

bool RenderState::maskToStencil(RenderOwner* mask, std::uint64_t& word) const
{
    CvFramebuffer* framebuffer = getCurrentFramebuffer();
    // A mask already in the framebuffer's stencil is reused by its level. Otherwise it is rendered
    // now, between pushMask and popMask, and popMask gives the level. If there is still none, the
    // word is left unchanged and the result is false.
    int level = framebuffer != nullptr ? framebuffer->findMask(mask) : -1;
    if (level < 0 && framebuffer != nullptr) {
        framebuffer->pushMask(mask, stencilForced != 0);
        mask->renderAsMask(queue != nullptr ? queue->camera : nullptr);
        level = framebuffer->popMask();
    }
    if (level < 0)
        return false;
    const std::uint8_t compare = invertedMask != 0 ? P::COMPARE_NOT_EQUAL : P::COMPARE_EQUAL;
    // Each mask level has one stencil bit: level 3 reads through 0x08. As the reference has all
    // bits set, COMPARE_EQUAL passes where that bit is set, and COMPARE_NOT_EQUAL, for inverted
    // masks, where it is clear.
    const auto readMask = static_cast<std::uint8_t>(1u << (level & 7));
    const auto writeMask = static_cast<std::uint8_t>(P::field(word, P::STENCIL_WRITE_MASK_SHIFT, P::BYTE_MASK));
    // The write mask was read out beforehand because only the flags survive this line. Clearing
    // the operation bits makes the draw test the stencil without altering it.
    word = ((word & P::FLAGS_MASK) | P::STENCIL_TEST) & ~P::STENCIL_OPS_MASK;
    word |= P::stencilBytes(fullStencil, writeMask, readMask, compare);
    return true;
}

bool RenderState::prepareDraw(RenderOwner* owner, std::uint16_t variantBits, PipelineStateRecord& record,
    CvShaderPipeline*& pipeline, CvShader** programOut, CvShader* drawnProgram)
{
    // Works on a local copy, so mask, stencil and mirroring changes apply to this draw alone and
    // the stored pipeline flags stay as set.
    std::uint64_t word = pipelineStateWord();
    std::array<std::int16_t, 4> rect = scissor;
    bool stencilMasked = false;
    if (stencilMaskId != 0) {
        RenderOwner* mask = getMaskById(stencilMaskId);
        // A mask whose object is gone draws nothing.
        if (mask == nullptr)
            return false;
        ScreenRect maskRect;
        const bool hasRect = mask->getScreenRect(maskRect);
        // A plain rectangular mask becomes a scissor, which needs no extra rendering. Inverted,
        // forced or non-rectangular masks go through the stencil.
        if (invertedMask != 0 || stencilForced != 0 || !hasRect) {
            stencilMasked = maskToStencil(mask, word);
        } else {
            const std::array<std::int16_t, 4> m { maskRect.x, maskRect.y, maskRect.width, maskRect.height };
            if (m[2] != 0) {
                if (rect[2] == 0) {
                    rect = m;
                } else {
                    // Intersects as corners and converts back to a size. Scissor 0, 0, 100, 100
                    // with mask 50, 20, 100, 40 gives corners 50, 20 and 100, 60, stored as 50,
                    // 20, 50, 40. Corners are computed as int because the sum of two 16-bit values
                    // may not fit 16 bits.
                    const int x0 = std::max(rect[0], m[0]);
                    const int y0 = std::max(rect[1], m[1]);
                    const int x1 = std::min(rect[0] + rect[2], m[0] + m[2]);
                    const int y1 = std::min(rect[1] + rect[3], m[1] + m[3]);
                    rect = { static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                        static_cast<std::int16_t>(std::max(x1 - x0, 0)),
                        static_cast<std::int16_t>(std::max(y1 - y0, 0)) };
                    // This must be caught here, because a width of 0 elsewhere means no scissor,
                    // and an empty intersection would then draw unclipped.
                    if (emptyRect(rect))
                        return false;
                }
            }
            word |= P::SCISSOR_TEST;
        }
    }
    CvFramebuffer* framebuffer = getCurrentFramebuffer();
    const bool drawingMask = framebuffer != nullptr && framebuffer->getMaskDepth() > 0;
    if (drawingMask) {
        const IGraphics* graphics = getGraphics();
        const bool keepOnDepthFail
            = graphics != nullptr && graphics->maskStencilKeepsOnDepthFail && framebuffer->isMaskActive();
        word = (word | P::STENCIL_TEST) & ~P::STENCIL_OPS_MASK;
        word |= keepOnDepthFail ? P::stencilOps(0, 0, 1, 0, 0, 1) : P::stencilOps(0, 1, 1, 0, 1, 1);
        // Drawing into a mask touches just the bit of that mask's level, 0x04 for level 2, so bits
        // of the enclosing masks survive.
        const auto writeMask = static_cast<std::uint8_t>(1u << (framebuffer->getMaskLevel() & 7));
        // A drawable that is itself stencil-masked keeps the comparison and read mask from
        // maskToStencil, and only its write mask is replaced. Otherwise every pixel passes the
        // stencil test.
        if (stencilMasked) {
            const std::uint64_t upper = word & ~P::FLAGS_MASK & ~(P::BYTE_MASK << P::STENCIL_WRITE_MASK_SHIFT);
            word = (word & P::FLAGS_MASK) | upper | (std::uint64_t { writeMask } << P::STENCIL_WRITE_MASK_SHIFT);
        } else {
            word = (word & P::FLAGS_MASK) | P::stencilBytes(fullStencil, writeMask, fullStencil, P::COMPARE_ALWAYS);
        }
    }
    // An explicit program takes precedence. With an owner the draw-time variant is used, without
    // one the resolved program.
    CvShader* drawn = drawnProgram != nullptr ? drawnProgram : (owner != nullptr ? drawProgram() : program);
    const int group = drawingMask ? 1 : (queue != nullptr ? queue->pipelineGroup : 0);
    const int layout = framebuffer != nullptr ? framebuffer->attachmentLayoutCode() : 0;
    // Packs variant bits, blending, fill mode, group and framebuffer layout into one index, so
    // each combination has its own pipeline. Mask drawing uses group 1 whatever the queue says.
    const int index = variantBits | ((classFlags & ClassFlag::BLENDING) != 0 ? PipelineVariant::BLENDING : 0)
        | (fillMode() << PipelineVariant::FILL_MODE_SHIFT) | (group << PipelineVariant::GROUP_SHIFT)
        | (layout << PipelineVariant::LAYOUT_SHIFT);
    if (index < 0 || index >= PipelineVariant::count) {
        logMessage("RenderState::prepareDraw - pipeline index %d is outside 0-%d", index, PipelineVariant::count - 1);
        return false;
    }
    CvShaderPipeline* chosen = drawn != nullptr ? drawn->pipeline(index) : nullptr;
    if (chosen == nullptr) {
        logMessage("RenderState::prepareDraw - the program has no pipeline %d", index);
        return false;
    }
    // Mirroring reverses the winding of triangles, so the culled side is flipped to match. A flat
    // owner, with determinant 0, is treated the same way.
    if (owner != nullptr && (word & P::CULL) != 0 && determinant3x3(owner->worldMatrix()) <= 0.0f)
        word ^= P::CULL_BACK; // mirrored owners cull the other face
    // The outputs are written only after every check has passed, so a false result leaves the
    // caller's record, pipeline and program untouched.
    record = { packScissor(rect[0], rect[1], rect[2], rect[3]), word };
    pipeline = chosen;
    if (programOut != nullptr)
        *programOut = drawn;
    return true;
}

void RenderState::applyUniforms(RenderOwner* owner, CvShader* drawn)
{
    IGraphics* graphics = getGraphics();
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (graphics == nullptr || drawn == nullptr)
        return;
    if (drawsLines() && driver != nullptr)
        driver->setLineWidth(lineWidth());
    // An owner with an identity matrix uses the shared transform buffer, as do world-space
    // vertices and owners without a buffer of their own.
    const bool ownTransform = owner != nullptr && !worldSpaceVertices() && owner->worldMatrix() != identity
        && owner->transformUniformBuffer() != nullptr;
    graphics->blockBindings[BLOCK_TRANSFORM]
        = { ownTransform ? owner->transformUniformBuffer() : graphics->transformBuffer(), 0 };
    if (owner != nullptr && owner->hasBones() && owner->boneUniformBuffer() != nullptr)
        graphics->blockBindings[BLOCK_BONES] = { owner->boneUniformBuffer(), 0 };
    IGraphics::ShaderValues& values = graphics->shaderValues;
    // Stored glossiness is in hundredths: 50 with a multiplier of 1 and an addend of 0 gives 0.5.
    // Only the upper end is capped.
    values.glossiness
        = std::min(static_cast<float>(glossiness) * 0.01f * graphics->glossMultiply + graphics->glossAdd, 1.0f);
    values.specularIntensity = static_cast<float>(specular) * 0.1f;
    values.lightCategory = static_cast<float>(lightCategory);
    if (driver != nullptr) {
        for (int unit = 0; unit < textureUnits; ++unit) {
            if (drawn->samplerSlotOfTextureIndex(unit) == noKind)
                continue;
            // Relies on updateTextureUnits having filled the ids for this program.
            const std::uint32_t id = textureUnitIds[static_cast<std::size_t>(unit)];
            CvTexture* texture = textureRegistry().at(id);
            // A receiver of mapped shadows samples the shadow-map pass's depth texture unless
            // it brings its own.
            if (id == 0 && drawn->samplerSlotOfTextureIndex(unit) == TextureSlot::SHADOW_MAP)
                texture = graphics->getShadowMapTexture();
            // A sampled unit without a texture gets the default one, so it does not keep the
            // texture of an earlier draw.
            driver->bindTexture(unit, texture != nullptr ? texture : driver->getDefaultTexture());
        }
    }
    const ShaderKey& key = drawn->key();
    graphics->clearPixelLights();
    // The low four bits of the program's key hold its light count, so no more lights are sent than
    // the variant was built for. An id above maxDrawnLightId is skipped, whereas an id that is not
    // found ends the loop.
    const auto lightCount = static_cast<int>(key.w0 & 0x0F);
    for (int i = 0; i < lightCount && i < maxLights; ++i) {
        const std::uint16_t id = lights[static_cast<std::size_t>(i)];
        if (id > maxDrawnLightId)
            continue;
        const LightEntry* light = findLight(id);
        if (light == nullptr)
            break;
        graphics->addPixelLight(light->colors.data(), light->params.data(), false);
    }
    if (key.bit0(KeyBit::PIXEL_LIGHT_ENABLED)) {
        if (const LightEntry* light = findLight(pixelLightId))
            graphics->addPixelLight(light->colors.data(), light->params.data(), true);
    }
    constexpr int globalColorSemantic = 2;
    if (drawn->hasSemantic(globalColorSemantic)) {
        const auto packed = static_cast<std::uint32_t>(color);
        // The first channel is in the top byte: 0xFF8000FF gives 1, about 0.502, 0 and 1.
        for (int c = 0; c < 4; ++c)
            values.globalColor[static_cast<std::size_t>(c)]
                = static_cast<float>((packed >> (24 - 8 * c)) & 0xFFu) / 255.0f;
    }
    constexpr int localNormalSemantic = 81;
    constexpr int worldNormalSemantic = 82;
    if (drawn->hasSemantic(localNormalSemantic) || drawn->hasSemantic(worldNormalSemantic)) {
        const std::array<float, 3> world
            = owner != nullptr ? transformedUp(owner->worldMatrix()) : std::array<float, 3> { 0, 1, 0 };
        values.uniformWorldNormal = world;
        // World-space vertices have no local space of their own, so both normals are the same.
        // Otherwise the local one is plain up, and only the world one follows the owner's matrix.
        values.uniformLocalNormal = worldSpaceVertices() ? world : std::array<float, 3> { 0, 1, 0 };
    }
    if (key.bit0(KeyBit::DIFFUSE_MIX_VARYING_TILING_ENABLED)) {
        // Count + 1 pairs, at most four: the eight tiling floats hold no more.
        const int pairs = std::min(static_cast<int>((key.w0 >> KeyBit::NUM_DIFFUSE_MIXES) & 3u) + 1, tilingFloats / 2);
        // Each pair takes two neighbouring material floats: a key field of 2 gives three pairs,
        // read from material 0 to 5.
        for (int n = 0; n < pairs; ++n)
            values.mixTiling[static_cast<std::size_t>(n)]
                = { material[static_cast<std::size_t>(2 * n)], material[static_cast<std::size_t>(2 * n + 1)] };
    }
}
