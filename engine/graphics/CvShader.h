// CvShader: one compiled shader program (a program name plus a 128-bit key), the process-wide
// shader cache, and the reflection tables that the back-ends fill after compiling.
//
// How a shader comes to be drawn:
//   1. A render state's key picks a variant: `builtinShaderVariant` / `shaderVariantByName`
//      find the base shader (by built-in index or by name) and then `CvShader::variant`,
//      which caches one `CvShader` per full 128-bit key (the family bits alone never make a
//      variant). Every shader is made through `GraphicsFactory::createShader`, which picks
//      the back-end class (`CvShader_Gl` on OpenGL ES).
//   2. On first use the back-end's `compile` assembles the source (`composeSource`: preamble,
//      the key's "#define" lines, at most one snippet, "<name>.vsh" with its includes),
//      preprocesses and parses it (ShaderPreprocessor, ShaderParser), translates it, builds
//      the program and reflects it through the begin/add/end operations into the tables
//      below (uniform linkers, uniform blocks per stage, vertex attributes, sampler slots),
//      then makes its 1024 pipeline objects (index = framebuffer layout code x 64 + state).
//   3. Drawing reads the tables; the OpenGL ES class binds the program and its uniforms.
//
// Ownership: the shader registry owns every shader made through the cache functions and
// deletes them all in `destroyAllShaders` (the application's last teardown phase). The
// registry, the built-in table, the name map and the variant maps take no lock: they are
// used under the graphics lock, inside compilation and drawing.
//
// GPU life: every shader listens to GlobalEvent::graphicsLost (the graphics context goes:
// `releaseGpuObjects` drops pipelines, linkers and, in the back-end, the program) and 32
// (it returns: `compileIfNeeded` rebuilds exactly the shaders that had been built), through
// bindings that die with the shader. GlobalEvent::shadersReleased, the application's last teardown phase,
// deletes every shader (`destroyAllShaders`).
#pragma once

#include "engine/core/ReferenceObject.h"
#include "engine/graphics/ShaderComposition.h"
#include "engine/graphics/ShaderKey.h"
#include "engine/graphics/ShaderParser.h"
#include "engine/graphics/ShaderPreprocessor.h"
#include "engine/graphics/ShaderVocabulary.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CvShaderPipeline;
class CvShaderUniformLinker;
class Event;

// The key as the factory passes it: 16 bytes, W0 then W1, each little-endian.
std::array<std::uint8_t, 16> shaderKeyBytes(const ShaderKey& key);
ShaderKey shaderKeyFromBytes(const std::array<std::uint8_t, 16>& bytes);

class CvShader : public ReferenceObject {
public:
    static constexpr int pipelineCount = 1024;
    static constexpr int maxActiveAttributes = 64;
    static constexpr int textureIndexCount = 16;
    // Bytes of one batch of vertices; a shader's vertices per batch is this over its stride.
    static constexpr int batchBytes = 10836;

    // One reflected vertex attribute.
    struct Attribute {
        std::uint8_t id = 0xFF;
        bool present = false;
        std::uint8_t order = 0xFF;
        std::int32_t location = -1;
        std::int32_t streamChannel = 0;
        const VertexAttributeDescriptor* descriptor = nullptr;
    };

    CvShader(std::string name, const ShaderKey& key);
    ~CvShader() override;
    CvShader(const CvShader&) = delete;
    CvShader& operator=(const CvShader&) = delete;

    // Reflection, filled by the back-ends after compiling.
    virtual void beginUniformLinkers(int count);
    virtual void addUniformLinker(std::string_view name, int semantic, int typeCode, int location, int stage);
    virtual void endUniformLinkers() { }
    virtual void beginUniformBlocks();
    // Appends `binding` to the stage's list of the block kind (0-5; other kinds are ignored).
    virtual void addUniformBlock(int kind, int ordinal, int binding, bool vertexStage);
    virtual void endUniformBlocks() { }
    virtual void beginAttributes();
    // `id` 0-17 (callers skip unknown names; an id outside is ignored).
    virtual void addAttribute(int id, int location, std::string_view name);
    virtual void endAttributes();

    // Back-end work: compile and link (under the graphics lock), and warm the program up.
    virtual void warmUp() = 0;
    virtual void compile() = 0;
    // Assembles, preprocesses and parses this variant's source into `sourceModel`.
    virtual void composeSource();
    virtual void createPipelineVariants();
    // Compiles again when the program had been built before (after a release).
    virtual void compileIfNeeded();
    virtual void releaseGpuObjects();

    // Whether the program's fragment outputs fit a framebuffer of this attachment layout.
    bool supportsFramebufferLayout(int layoutCode);

    // The variant of this shader for a key (this shader itself for a family-only key, and a
    // variant asked for a variant answers itself). Null only when the factory cannot make
    // shaders.
    CvShader* variant(const ShaderKey& key);

    std::uint16_t registrySlot() const { return registrySlot_; }
    const std::string& name() const { return name_; }
    const ShaderKey& key() const { return key_; }
    CvShader* baseShader() const { return baseShader_; }
    const std::map<ShaderKey, CvShader*>& variants() const { return variants_; }
    CvShaderPipeline* pipeline(int index) const;
    std::uint16_t vertexStride() const { return vertexStride_; }
    std::uint16_t verticesPerBatch() const { return verticesPerBatch_; }
    std::uint16_t attributeCount() const { return attributeCount_; }
    std::uint8_t textureCount() const { return textureCount_; }
    bool compiled() const { return compiled_; }
    bool compiledOnce() const { return compiledOnce_; }
    bool warmedUp() const { return warmedUp_; }
    const std::array<Attribute, maxActiveAttributes>& activeAttributes() const { return activeAttributes_; }
    const std::array<Attribute, vertexAttributeCount>& attributesById() const { return attributesById_; }
    std::int32_t attributeOrder(int id) const;
    const std::vector<std::int32_t>& blockBindings(int kind, bool vertexStage) const;
    std::span<CvShaderUniformLinker* const> uniformLinkers() const { return linkerPointers_; }
    bool hasSemantic(int code) const { return code >= 0 && code < uniformSemanticCount && hasSemantic_[code]; }
    std::int32_t textureIndexOfSamplerSlot(int slot) const;
    std::uint8_t samplerSlotOfTextureIndex(int index) const;
    const ShaderSourceModel& sourceModel() const { return sourceModel_; }
    ShaderPreprocessor& preprocessor() { return preprocessor_; }

    // The next token of the assembled text with all directives applied.
    ShaderToken nextToken() { return preprocessor_.nextToken(); }

protected:
    // What the preamble depends on; the base reads the bootstrap and driver globals.
    virtual ShaderPreambleOptions preambleOptions() const;

    // For the back-ends.
    void setCompiled(bool compiled) { compiled_ = compiled; }
    void setCompiledOnce() { compiledOnce_ = true; }
    void setWarmedUp(bool warmedUp) { warmedUp_ = warmedUp; }
    void setTextureCount(std::uint8_t count) { textureCount_ = count; }
    void resetSamplerSlots();
    void setSamplerSlot(int slot, int textureIndex);
    // The fallback renames the shader and changes its key for the rest of its life.
    void renameForFallback(std::string name, const ShaderKey& key);

private:
    // Listeners of the global events that announce the graphics context's loss (30) and
    // return (32).
    void onGraphicsReleased(Event* event);
    void onGraphicsRestored(Event* event);

    std::uint16_t registrySlot_ = 0;
    std::string name_;
    ShaderKey key_;
    std::array<std::unique_ptr<CvShaderPipeline>, pipelineCount> pipelines_;
    std::uint16_t vertexStride_ = 0;
    std::uint16_t verticesPerBatch_ = 0;
    std::uint16_t attributeCount_ = 0;
    std::uint8_t textureCount_ = 0;
    bool compiled_ = false;
    bool compiledOnce_ = false;
    bool warmedUp_ = false;
    std::map<ShaderKey, CvShader*> variants_;
    CvShader* baseShader_ = nullptr;
    std::array<Attribute, maxActiveAttributes> activeAttributes_ {};
    std::array<Attribute, vertexAttributeCount> attributesById_ {};
    std::array<std::int32_t, vertexAttributeCount> attributeOrder_ {};
    std::array<std::vector<std::int32_t>, uniformBlockKinds> vertexBlockBindings_;
    std::array<std::vector<std::int32_t>, uniformBlockKinds> fragmentBlockBindings_;
    std::vector<std::unique_ptr<CvShaderUniformLinker>> linkers_;
    std::vector<CvShaderUniformLinker*> linkerPointers_;
    std::array<bool, uniformSemanticCount> hasSemantic_ {};
    std::array<std::int32_t, samplerSlotCount> textureIndexOfSamplerSlot_ {};
    std::array<std::uint8_t, textureIndexCount> samplerSlotOfTextureIndex_ {};
    ShaderComposition composition_;
    ShaderPreprocessor preprocessor_;
    ShaderSourceModel sourceModel_;
};

// ---- Built-in programs and the cache ----

inline constexpr int builtinShaderCount = 8;

// 0 "FL_PBR", 6 "Blur", 4 "Ssao", 1 "DL_FirstPass", 2 "DL_NoLight", 3 "ShadowMap"; otherwise -1
// ("PerPixelMultipleLights", built-in 5, is not found by name).
int builtinShaderIndex(std::string_view name);
// The built-in name of index 0-6; empty for any other index.
std::string_view builtinShaderName(int index);
// The built-in shader of index 0-7 (made on first use with the key of family `index`); null
// for other indices or when no factory can make it.
CvShader* builtinShader(int index);
// The shader made by name with the all-zero key (made on first use).
CvShader* shaderByName(std::string_view name);
CvShader* builtinShaderVariant(int index, const ShaderKey& key);
CvShader* shaderVariantByName(std::string_view name, const ShaderKey& key);
// The variant, compiled now when not yet compiled, then its pipeline (null when compiling
// failed or the index is outside 0-1023).
CvShaderPipeline* builtinPipeline(int index, const ShaderKey& key, int pipelineIndex);
CvShaderPipeline* shaderPipelineByName(std::string_view name, const ShaderKey& key, int pipelineIndex);

// Prints nothing (the warm-up list is not kept).
void printShaderWarmUpList();

// The shader in a registry slot, or null.
CvShader* shaderInSlot(int slot);
// Number of live shaders in the registry.
int liveShaderCount();

// Runs `releaseGpuObjects` / `compileIfNeeded` over every registered shader, in slot order
// (what GlobalEvent::graphicsLost and graphicsRestored do, without sending them).
void releaseAllShaderGpuObjects();
void recompileAllShaders();
// Deletes every shader the registry owns, in slot order, and empties the tables.
void destroyAllShaders();

// Deletes every shader. For tests.
void resetShaderCacheForTests();
