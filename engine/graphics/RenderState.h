// RenderState: everything that decides how one drawable is drawn - the class flags that
// choose its render queue, the feature flags its shader-state controller turns into the
// shader key, textures by kind, colour, material values, lights, masking, depth, cull, line
// and fill settings, and the resolved shader program.
//
// How a change travels: every setter compares before it writes; a real change updates the
// queue choice (class flags), the pipeline flags (depth and cull) or calls the controller,
// which rewrites key bits and lets the state resolve its program again. Between
// `beginKeyUpdate` and `endKeyUpdate` key changes do not resolve; the end resolves once.
//
// Threads: changed on the game thread, read on the render thread while the queues draw,
// both under the graphics lock; the state holds no lock of its own.
#pragma once

#include "engine/graphics/PipelineState.h"
#include "engine/graphics/ShaderKey.h"

#include <array>
#include <cstdint>
#include <string_view>

class CvShader;
class CvShaderPipeline;
class CvTexture;
class RenderOwner;
class RenderQueue;
class ShaderStateController;

// Class flags (each also a render-queue mask bit); bits 16-23 are the layer tag.
namespace ClassFlag {
constexpr std::uint32_t BOTTOM = 1;
constexpr std::uint32_t ORDERED_OPAQUE = 4;
constexpr std::uint32_t SKYBOX = 8;
constexpr std::uint32_t DISCRETE_ALPHA = 16;
constexpr std::uint32_t BLENDING = 32;
constexpr std::uint32_t TOP = 64;
constexpr std::uint32_t TOP_UI = 128;
// Every mesh item of a model.
constexpr std::uint32_t MODEL_MESH = 256;
constexpr std::uint32_t OPAQUE_FIRST = 512;
constexpr std::uint32_t OBSCURED = 1024;
constexpr std::uint32_t UNLIT = 2048;
constexpr std::uint32_t CUSTOM_SHADER = 4096;
constexpr std::uint32_t STENCIL_MASKED = 8192;
constexpr std::uint32_t NO_DEPTH_WRITE = 16384;
constexpr int TAG_SHIFT = 16;
constexpr std::uint32_t TAG_MASK = 0xFFu << TAG_SHIFT;
} // namespace ClassFlag

// Feature flag bit numbers (48 bits).
namespace Feature {
constexpr int TEXTURE = 0;
constexpr int DIFFUSE_MIX_VARYING_TILING = 1;
constexpr int GLOBAL_COLOR = 2;
constexpr int COLOR_OVERLAY = 3;
constexpr int VERTEX_COLOR = 4;
constexpr int BLENDING = 5;
constexpr int LIGHT_MAP = 6;
constexpr int NORMAL_MAP = 7;
constexpr int SPECULAR_MAP = 8;
constexpr int GLOSS_MAP = 9;
constexpr int REFLECTION_MAP = 10;
constexpr int SPECULARITY = 11;
constexpr int LIGHTING = 12;
constexpr int FOG = 13;
constexpr int TEXTURE_ALPHA = 14;
constexpr int DIFFUSE_ALPHA_ONLY = 15;
constexpr int SKIP_TRANSFORM = 16;
constexpr int BLACK_AND_WHITE = 17;
constexpr int RECEIVES_SHADOWS = 20;
constexpr int AUTO_CULLING = 22;
constexpr int CUBE_MAP_OFFSET_Y = 23;
constexpr int GLOSS_ADD = 24;
constexpr int GLOSS_MULTIPLY = 25;
constexpr int UNIFORM_NORMAL = 26;
constexpr int CUSTOM_STATE_1 = 27;
constexpr int CUSTOM_STATE_3 = 29;
constexpr int PER_PIXEL_DATA = 31;
constexpr int FORCE_PER_PIXEL_DATA = 32;
constexpr int DEPTH_TEST = 33;
constexpr int CULL_FACE = 34;
constexpr int CULLED_SIDE = 35;
constexpr int NO_DEPTH_WRITE = 38;
constexpr int UV_INSET = 39;
constexpr int BONES = 40;
constexpr int SHADOW_MAP_CASTER = 41;
} // namespace Feature

// Texture kinds (index into the textures), also the shader's sampler slots.
namespace TextureSlot {
constexpr int DIFFUSE = 0;
constexpr int LIGHT_MAP = 1;
constexpr int NORMAL_MAP = 2;
constexpr int SPECULAR_MAP = 3;
constexpr int SHADOW_MAP = 4;
constexpr int REFLECTION_MAP = 6;
constexpr int MIX_MASK = 11;
constexpr int SHADOW = 13;
constexpr int GLOSS_MAP = 14;
constexpr int count = 19;
} // namespace TextureSlot

class RenderState {
public:
    static constexpr int maxLights = 8;
    static constexpr int textureUnits = 16;
    static constexpr int materialFloats = 10;
    static constexpr int tilingFloats = 8;
    static constexpr std::uint32_t defaultPipelineFlags = 0x44;
    static constexpr std::uint8_t defaultSpecular = 10;
    static constexpr std::uint16_t defaultGlossiness = 100;
    // Ids above this in the light list are not lights the draw sets.
    static constexpr std::uint16_t maxDrawnLightId = 31998;
    static constexpr std::uint64_t unsetKeyWord = ~std::uint64_t { 0 };

    RenderState();

    // Colour -1, no class flags, keys or queue key bits, then the defaults.
    void init();
    // Every field to its default (class flags 2048), then the queue lookup.
    void setDefaults();
    // Copies the drawing settings of `other` under another layer tag (see the source).
    void copyFrom(const RenderState& other, int tag);

    // ---- Class flags and queue ----
    bool addClassFlags(std::uint32_t bits);
    bool removeClassFlags(std::uint32_t bits);
    void setRenderAtBottom(bool on);
    void setRenderOnTop(bool on);
    void setVariantFlag(bool on);
    void setShaderType(int tag);
    void setStencilMask(int maskId, bool inverted, bool forced);
    void setQueue(RenderQueue* queue);
    void syncWithQueue();
    // Re-reads the queue's shader, controller and key bits and rebuilds key and program when
    // they changed (what `syncWithQueue` does).
    void reresolveProgram() { syncWithQueue(); }
    // Looks the queue up by class flags; true when the bound shader changed.
    bool updateQueue();

    // ---- Shader binding ----
    // An index outside the built-in or controller table is logged and changes nothing.
    bool setCustomShader(int builtinIndex, int controllerIndex);
    bool setNamedShader(std::string_view name, int controllerIndex);
    void clearCustomShader();
    void setQueueKeyBits(const ShaderKey& bits);
    void bindShader(CvShader* shader, ShaderStateController* controller, const ShaderKey& keyBits);

    // ---- Key and program ----
    void beginKeyUpdate() { deferral = 1; }
    void endKeyUpdate();
    void rebuildKey();
    CvShader* resolveProgram();
    CvShader* drawProgram();
    void resetForKeyBuild();
    // The key update rule: store a changed base key and, unless deferred, resolve again.
    void storeBaseKey(const ShaderKey& key);
    // Stores a changed lit key and resolves (whatever the deferral flag says).
    void storeLitKey(const ShaderKey& key);

    // ---- Textures, colour and material (each does nothing when unchanged) ----
    // A kind outside 0-18 is logged and changes nothing.
    void setTexture(int kind, CvTexture* texture);
    void setColor(std::int32_t packed);
    void setColorOverlay(bool on, int mode);
    void setSpecularIntensity(float value);
    void setDiffuseMix(int count, bool varyingTiling);
    void setNormalMapMix(int count);
    void setTextureEnabled(bool on);
    void setVertexColorEnabled(bool on);
    void setBlendingEnabled(bool on);
    void setTextureKeyFlag(bool on);
    void setDiffuseAlphaOnly(bool on);
    void setLightMapEnabled(bool on);
    void setNormalMapEnabled(bool on);
    void setSpecularMapEnabled(bool on);
    void setSpecularityEnabled(bool on);
    void setReflectionMapEnabled(bool on);
    void setGlossMapEnabled(bool on);
    void setGlossAddEnabled(bool on);
    void setGlossMultiplyEnabled(bool on);
    void setLightingEnabled(bool on);
    // Leaves the drawable unlit (lighting off) or lit again.
    void setUnlit(bool on) { setLightingEnabled(!on); }
    void setFogEnabled(bool on);
    void setReceivesShadows(bool on);
    void setUniformNormal(bool on);
    void setCustomState3(bool on);
    void setBonesEnabled(bool on);
    void setShadowVolumeCaster(bool on);

    // ---- Lights ----
    void setPixelLight(std::int32_t lightId);
    // Only while lighting is on; ids outside 1-31999 are logged and dropped.
    void addLight(std::int32_t lightId);
    void setShadowCascadeField(int n);
    void updateLights();
    void moveLightToFront(int position);

    // ---- Depth, cull, line and fill ----
    void setDepthTestEnabled(bool on);
    void setDepthWriteDisabled(bool on);
    void setCullFace(int side);
    void disableCulling();
    void setAutoCulling(bool on);
    void setLineWidth(float width);
    void setWireframe(bool on);
    void setWorldSpaceVertices(bool on);
    void setFillMode(int mode);

    // ---- Draw time ----
    void updateTextureUnits();
    bool isMaskedOut() const;
    // The draw's program, pipeline and 16-byte record; false when the draw must not happen
    // (masked out, a vanished mask, no pipeline for the index: the last two logged). A given
    // `drawnProgram` is drawn instead of the state's own (merged draws lay their vertices out
    // for a program of their own).
    bool prepareDraw(RenderOwner* owner, std::uint16_t variantBits, PipelineStateRecord& record,
        CvShaderPipeline*& pipeline, CvShader** programOut = nullptr, CvShader* drawnProgram = nullptr);
    // Writes the per-draw built-in values of the graphics object and binds the textures.
    void applyUniforms(RenderOwner* owner, CvShader* program);

    // ---- Reads ----
    bool feature(int bit) const { return ((features >> bit) & 1u) != 0; }
    void setFeature(int bit, bool on);
    std::uint32_t layerTag() const { return (classFlags & ClassFlag::TAG_MASK) >> ClassFlag::TAG_SHIFT; }
    // Usable: present and complete.
    CvTexture* usableTexture(int kind) const;
    bool drawsLines() const { return (lineState & lineWireframeBit) != 0; }
    bool worldSpaceVertices() const { return (lineState & lineWorldSpaceBit) != 0; }
    int lineWidth() const { return lineState & lineWidthMask; }
    int fillMode() const { return (lineState >> lineFillShift) & 3; }
    std::uint64_t pipelineStateWord() const;

    // The line state byte: bits 0-3 width x 2, bit 4 wireframe, bit 5 world-space vertices,
    // bits 6-7 fill mode.
    static constexpr std::uint8_t lineWidthMask = 0x0F;
    static constexpr std::uint8_t lineWireframeBit = 0x10;
    static constexpr std::uint8_t lineWorldSpaceBit = 0x20;
    static constexpr int lineFillShift = 6;

    // ---- Fields (read by the controllers, the queues and the items) ----
    std::uint8_t noBatch = 0;
    std::array<std::uint16_t, maxLights> lights {};
    // The light category the deferred path lights the drawable by: 0 every light, n the
    // lights of category n - 1 (set with the lights, from the drawable's one light-mask bit).
    std::uint8_t lightCategory = 0;
    std::array<std::uint16_t, textureUnits> textureUnitIds {};
    std::uint16_t firstLayoutValue = 0;
    std::uint16_t pixelLightId = 0;
    std::uint8_t stencilMaskId = 0;
    std::uint8_t specular = defaultSpecular;
    std::uint8_t lineState = 0;
    std::uint16_t glossiness = defaultGlossiness;
    std::uint8_t invertedMask = 0;
    std::uint8_t stencilForced = 0;
    std::uint8_t colorOverlayMode = 0;
    std::uint8_t diffuseMixCount = 0;
    std::uint8_t normalMapMixCount = 0;
    std::int32_t color = -1;
    std::array<float, materialFloats> material {};
    std::uint64_t features = 0;
    std::array<CvTexture*, TextureSlot::count> textures {};
    ShaderKey baseKey;
    ShaderKey litKey { unsetKeyWord, 0 };
    std::uint16_t secondLayoutValue = 0;
    std::uint32_t classFlags = 0;
    RenderQueue* queue = nullptr;
    ShaderStateController* controller = nullptr;
    CvShader* shader = nullptr;
    std::uint16_t shaderFamily = 0;
    std::uint8_t deferral = 0;
    std::array<std::int16_t, 4> scissor {};
    std::uint32_t pipelineFlags = defaultPipelineFlags;
    std::uint8_t stencilRef = 0;
    std::uint8_t stencilWriteMask = 0xFF;
    std::uint8_t stencilReadMask = 0;
    std::uint8_t stencilCompare = PipelineState::COMPARE_ALWAYS;
    CvShader* program = nullptr;
    CvShader* cachedDrawProgram = nullptr;
    std::array<std::uint8_t, 16> unitKinds {};
    ShaderKey queueKeyBits;
    ShaderKey cachedDrawKey { unsetKeyWord, 0 };
    // The cascade written by `setShadowCascadeField`, kept for the light update.
    std::uint8_t shadowCascadeField = 0;

private:
    void updatePerPixelFlag();
    void updateBlendingFlag();
    void updateDiscreteAlphaFlag();
    void updateUnlitFlag();
    void updateDepthBits();
    void updateCulling();
    void resetUnitKinds() { unitKinds.fill(0xFF); }
    // Sets a feature bit; false when it already had that value.
    bool changeFeature(int bit, bool on);
    bool maskToStencil(RenderOwner* mask, std::uint64_t& word) const;
};
