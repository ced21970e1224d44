/*
 * Takes a shader variant from composed source to two Metal stage functions and fills the tables
 * that link its attributes, blocks, uniforms and samplers. compile drives the sequence: compose,
 * translate, build the library, fetch the functions, and on the first success reflect and create
 * the pipeline variants. releaseGpuObjects can drop the functions later, and another compile
 * brings them back without repeating the reflection.
 */
#include "engine/graphics/metal/CvShader_Mtl.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/graphics/metal/MetalTranslator.h"
#include "engine/platform/host/MetalDevice.h"

#include <array>

namespace {

// The type code of a type that is none of the above.
constexpr int uniformTypeOther = 11;
// Key bit of the cascaded-shadow-map variants (second word).
constexpr int cascadedShadowMapBit = 17;

// A function-local static is constructed on first use, so the query can be installed even during
// static initialisation of another source file.
std::function<bool()>& deferredPassQuery()
{
    static std::function<bool()> query;
    return query;
}

} // namespace

void setMetalDeferredPassQuery(std::function<bool()> query)
{
    deferredPassQuery() = std::move(query);
}

int metalUniformTypeOf(std::string_view type)
{
    if (type == "float")
        return UNIFORM_FLOAT;
    if (type == "float2")
        return UNIFORM_VEC2;
    if (type == "float3")
        return UNIFORM_VEC3;
    if (type == "float4")
        return UNIFORM_VEC4;
    if (type == "float3x3")
        return UNIFORM_MAT3;
    if (type == "float4x4")
        return UNIFORM_MAT4;
    return uniformTypeOther;
}

CvShader_Mtl::CvShader_Mtl(std::string name, const ShaderKey& key)
    : CvShader(std::move(name), key)
{
}

CvShader_Mtl::~CvShader_Mtl()
{
    CvShader_Mtl::releaseGpuObjects();
}

std::string CvShader_Mtl::translateToMetal()
{
    MetalTranslationOptions options;
    GraphicsDriver_Mtl* driver = getMtlDriver();
    const bool multiViewport = driver != nullptr && driver->supportsViewportArrays && driver->allowSinglePassCascades;
    options.viewportKey = multiViewport && key().bit1(cascadedShadowMapBit);
    // The first test guards against calling an empty std::function, which would throw.
    options.rasterOrder
        = deferredPassQuery() && deferredPassQuery()() && driver != nullptr && driver->supportsRasterOrderGroups();
    // A copy, so changes made to it during translation do not reach the model that reflect reads.
    ShaderSourceModel model = sourceModel();
    return translateShaderToMetal(model, options);
}

void CvShader_Mtl::compile()
{
    // The function is tested as well as the flag, because releaseGpuObjects clears the function
    // and leaves the flag set. A library failure ends all later tries.
    if ((compiled() && vertexFunction_ != nullptr) || buildFailed_)
        return;
    setWarmedUp(true);
    composeSource();
    metalText_ = translateToMetal();
    GraphicsDriver_Mtl* driver = getMtlDriver();
    if (driver == nullptr || driver->device() == nullptr) {
        logMessage("CvShader_Mtl::compile - %s: no Metal device", name().c_str());
        // buildFailed_ stays false here, so compile can be tried again once a device exists.
        return;
    }
    std::string error;
    std::shared_ptr<mtl::Library> library = driver->device()->newLibraryWithSource(metalText_, &error);
    if (library == nullptr) {
        buildFailed_ = true;
        logMessage("CvShader_Mtl::compile - %s: the library could not be built (%s); its draws are refused",
            name().c_str(), error.c_str());
        return;
    }
    vertexFunction_ = library->newFunctionWithName(std::string(vertexFunctionName));
    fragmentFunction_ = library->newFunctionWithName(std::string(fragmentFunctionName));
    // On a rebuild after releaseGpuObjects the tables and variants already exist, so they are not
    // made again.
    const bool wasCompiled = compiled();
    setCompiled(true);
    if (!wasCompiled) {
        reflect();
        createPipelineVariants();
    }
}

void CvShader_Mtl::reflect()
{
    resetSamplerSlots();
    beginAttributes();
    beginUniformBlocks();
    beginUniformLinkers(0);
    ShaderSourceModel& model = const_cast<ShaderSourceModel&>(sourceModel());
    const std::vector<ShaderMember>& vertexIn = model.structMembers("VertexIn");
    for (std::size_t i = 0; i < vertexIn.size(); ++i) {
        const int id = vertexAttributeIdOf(vertexIn[i].name);
        // The location is the member's position in the struct, so a member with an unknown name
        // still uses up its number.
        if (id != unknownVertexAttribute)
            addAttribute(id, static_cast<int>(i), vertexIn[i].name);
    }
    int textures = 0;
    for (const auto& [name, function] : model.functions) {
        const bool vertexStage = name == vertexFunctionName;
        if (!vertexStage && name != fragmentFunctionName)
            continue;
        std::array<int, uniformBlockKinds> counters {};
        int bufferIndex = 0;
        int textureIndex = 0;
        // Blocks and plain uniforms share the buffer count, textures have their own, and both
        // restart for each function. Parameters in the order block, texture, float4, block get
        // buffer 0, texture 0, buffer 1, buffer 2. A name with no known semantic takes no index.
        for (const ShaderMember& parameter : function.parameters) {
            const int kind = uniformBlockKindOf(parameter.type);
            if (kind >= 0 && kind < uniformBlockKinds) {
                addUniformBlock(kind, counters[static_cast<std::size_t>(kind)]++, bufferIndex++, vertexStage);
                continue;
            }
            const int code = uniformSemanticOf(parameter.name);
            const int slot = samplerSlotOfSemantic(code);
            if (slot >= 0) {
                setSamplerSlot(slot, textureIndex++);
                ++textures;
            } else if (code != unknownUniformSemantic) {
                addUniformLinker(
                    parameter.name, code, metalUniformTypeOf(parameter.type), bufferIndex++, vertexStage ? 1 : 0);
            }
        }
    }
    // The sum over both stages, so a sampler present in both counts twice.
    setTextureCount(static_cast<std::uint8_t>(textures));
    endAttributes();
    endUniformBlocks();
    endUniformLinkers();
}

void CvShader_Mtl::warmUp()
{
    if (warmedUp())
        return;
    GraphicsLock lock;
    compile();
    // Needed for the case where compile returns at its first test, before it sets the flag itself.
    setWarmedUp(true);
}

void CvShader_Mtl::releaseGpuObjects()
{
    vertexFunction_.reset();
    fragmentFunction_.reset();
}
