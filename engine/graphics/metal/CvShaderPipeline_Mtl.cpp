/*
 * Builds one render pipeline state from a variant's flags, its vertex layout and the shader's
 * functions. The layout code in the flags picks the attachment formats, and these decide in turn
 * whether blending can apply. The build runs at most once per object: ensureBuilt starts it on
 * demand and hands out whatever came of it, null included. Attribute locations and function
 * handles are read from the shader, so they must be in place by then.
 */
#include "engine/graphics/metal/CvShaderPipeline_Mtl.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/metal/CvShader_Mtl.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/platform/host/MetalDevice.h"

#include <cstdio>

namespace {

using P = mtl::PixelFormat;

// Layout codes 14 and 15 (variant bits 7, 8 and 9 all set) are reserved.
constexpr std::uint16_t reservedLayoutBits = 7u << 7;
constexpr int firstDeferredLayout = 6;
constexpr int lastDeferredLayout = 9;
// Key bits (first word) of a texture with discrete alpha: alpha-tested shadow casters.
constexpr int textureEnabledBit = 6;
constexpr int discreteAlphaEnabledBit = 52;
// Blend modes 0 to 2 set their factors; 3 keeps the defaults.
constexpr std::uint8_t blendModeAlpha = 0;
constexpr std::uint8_t blendModeSubtractive = 2;
constexpr std::uint8_t typeSignedByte = 0;
constexpr std::uint8_t typeUnsignedByte = 1;
constexpr std::uint8_t typeShort = 2;
constexpr std::uint8_t typeUnsignedShort = 3;
constexpr std::uint8_t typeFloat = 6;

// Relies on the order of the enum: starting from the two-component format, add components - 2,
// then 3 more if normalised. Four normalised signed bytes give 2 + 3 = 5 places after Char2. A
// single component yields Invalid.
std::uint32_t integerFormat(mtl::VertexFormat two, std::uint8_t components, bool normalised)
{
    if (components < 2 || components > 4)
        return static_cast<std::uint32_t>(mtl::VertexFormat::Invalid);
    // Each integer type lists 2, 3, 4 components, then the same normalised.
    return static_cast<std::uint32_t>(two) + (components - 2u) + (normalised ? 3u : 0u);
}

} // namespace

CvShaderPipeline_Mtl::~CvShaderPipeline_Mtl() = default;

int CvShaderPipeline_Mtl::layoutCode() const
{
    return (variantFlags & PipelineVariant::LAYOUT_MASK) >> PipelineVariant::LAYOUT_SHIFT;
}

CvShaderPipeline_Mtl::AttachmentFormats CvShaderPipeline_Mtl::attachmentFormatsOf(int code)
{
    AttachmentFormats f { { P::Invalid, P::Invalid, P::Invalid, P::Invalid }, P::Invalid, P::Invalid };
    // True for codes 1 and 4 to 11. Code 0 has 32-bit float depth without stencil, 2 and 3 have
    // colour only, and codes above 11 come out with every format Invalid.
    const bool depthStencil = code >= 1 && code != 2 && code != 3 && code <= 11;
    switch (code) {
    case 0:
        f.depth = P::Depth32Float;
        break;
    case 1:
        f.colors[0] = P::R8Unorm;
        break;
    case 2:
    case 4:
        f.colors[0] = P::RGBA8Unorm;
        break;
    case 3:
    case 5:
        f.colors[0] = P::BGRA8Unorm;
        break;
    case 6:
    case 7:
    case 8:
    case 9:
        // Codes 7 and 9 switch the first attachment to integers, 8 and 9 the third to RG16Float;
        // code 9 therefore gives RGBA8Uint, RGBA8Unorm, RG16Float, RGBA8Unorm.
        f.colors = { code == 7 || code == 9 ? P::RGBA8Uint : P::RGBA8Unorm, P::RGBA8Unorm,
            code >= 8 ? P::RG16Float : P::RGBA8Unorm, P::RGBA8Unorm };
        break;
    case 10:
    case 11:
        f.colors = { P::RGBA8Unorm, P::RGBA8Unorm, code == 11 ? P::RG16Float : P::RGBA8Unorm, P::Invalid };
        break;
    default:
        break;
    }
    if (depthStencil) {
        f.depth = P::Depth32Float_Stencil8;
        f.stencil = P::Depth32Float_Stencil8;
    }
    return f;
}

std::uint32_t CvShaderPipeline_Mtl::vertexFormatOf(std::uint8_t type, std::uint8_t components, bool normalised)
{
    switch (type) {
    case typeSignedByte:
        return integerFormat(mtl::VertexFormat::Char2, components, normalised);
    case typeUnsignedByte:
        return integerFormat(mtl::VertexFormat::UChar2, components, normalised);
    case typeShort:
        return integerFormat(mtl::VertexFormat::Short2, components, normalised);
    case typeUnsignedShort:
        return integerFormat(mtl::VertexFormat::UShort2, components, normalised);
    case typeFloat:
        // Unlike the integer types, floats allow one component and ignore normalised.
        if (components >= 1 && components <= 4)
            return static_cast<std::uint32_t>(mtl::VertexFormat::Float) + (components - 1u);
        break;
    default:
        break;
    }
    return static_cast<std::uint32_t>(mtl::VertexFormat::Invalid);
}

const mtl::RenderPipelineState* CvShaderPipeline_Mtl::ensureBuilt()
{
    if (state_ == nullptr && !buildAttempted_)
        build();
    return state_.get();
}

void CvShaderPipeline_Mtl::build()
{
    if (buildAttempted_)
        return;
    // Set before the checks, so a return for a missing shader or driver also uses up the single
    // attempt.
    buildAttempted_ = true;
    auto* shader = dynamic_cast<CvShader_Mtl*>(this->shader());
    GraphicsDriver_Mtl* driver = getMtlDriver();
    const int code = layoutCode();
    // The mask leaves out the lowest bit of the code, so one test catches both 14 and 15.
    if (shader == nullptr || driver == nullptr || (variantFlags & reservedLayoutBits) == reservedLayoutBits
        || !shader->supportsFramebufferLayout(code))
        return;
    mtl::RenderPipelineDescriptor descriptor;
    char label[96];
    std::snprintf(label, sizeof(label), "%s %016llx%016llx %u", shader->name().c_str(),
        static_cast<unsigned long long>(shader->key().w0), static_cast<unsigned long long>(shader->key().w1),
        static_cast<unsigned>(variantFlags));
    descriptor.label = label;
    const AttachmentFormats formats = attachmentFormatsOf(code);
    for (std::size_t i = 0; i < formats.colors.size(); ++i)
        descriptor.colorAttachments[i].pixelFormat = formats.colors[i];
    descriptor.depthAttachmentPixelFormat = formats.depth;
    descriptor.stencilAttachmentPixelFormat = formats.stencil;
    const int target = code >= firstDeferredLayout && code <= lastDeferredLayout ? deferredBlendAttachment : 0;
    mtl::RenderPipelineColorAttachment& blended = descriptor.colorAttachments[static_cast<std::size_t>(target)];
    // A layout without this attachment, such as depth-only code 0, keeps blending off even if the
    // variant asks for it.
    if (blending() && blended.pixelFormat != P::Invalid) {
        blended.blendingEnabled = true;
        const std::uint8_t mode = blendMode();
        // Take source 0.5 with alpha 0.4 over destination 0.8: mode 0 gives 0.2 + 0.48 = 0.68,
        // mode 1 gives 0.2 + 0.8 = 1.0, and mode 2 gives 0.8 - 0.2 = 0.6, as ReverseSubtract takes
        // the source from the destination.
        if (mode <= blendModeSubtractive) {
            blended.sourceRgbBlendFactor = mtl::BlendFactor::SourceAlpha;
            blended.sourceAlphaBlendFactor = mtl::BlendFactor::SourceAlpha;
            blended.destinationRgbBlendFactor
                = mode == blendModeAlpha ? mtl::BlendFactor::OneMinusSourceAlpha : mtl::BlendFactor::One;
            blended.destinationAlphaBlendFactor = blended.destinationRgbBlendFactor;
            blended.rgbBlendOperation
                = mode == blendModeSubtractive ? mtl::BlendOperation::ReverseSubtract : mtl::BlendOperation::Add;
            blended.alphaBlendOperation = blended.rgbBlendOperation;
        }
    }
    // Index i ties together the layout entry, the shader's active attribute and the element size,
    // so the three must keep the same order.
    for (std::size_t i = 0; i < layout().size() && i < static_cast<std::size_t>(CvShader::maxActiveAttributes); ++i) {
        const VertexLayoutEntry& entry = layout()[i];
        const int location = shader->activeAttributes()[i].location;
        if (location < 0 || static_cast<std::size_t>(location) >= descriptor.vertexDescriptor.attributes.size()
            || entry.bufferIndex >= descriptor.vertexDescriptor.layouts.size())
            continue;
        mtl::VertexAttributeDescriptor& attribute
            = descriptor.vertexDescriptor.attributes[static_cast<std::size_t>(location)];
        attribute.format
            = static_cast<mtl::VertexFormat>(vertexFormatOf(entry.type, entry.components, entry.normalised != 0));
        attribute.bufferIndex = entry.bufferIndex;
        // The start of the data is not part of the pipeline state: bindVertexBuffer supplies it as
        // the buffer offset.
        attribute.offset = 0;
        attribute.used = true;
        mtl::VertexBufferLayoutDescriptor& bufferLayout = descriptor.vertexDescriptor.layouts[entry.bufferIndex];
        bufferLayout.stride = elementSizes()[i];
        bufferLayout.used = true;
    }
    descriptor.vertexFunction = shader->vertexFunctionHandle();
    // A depth-only variant goes without a fragment function unless the texture has discrete alpha,
    // where the function has to run to discard fragments; otherwise the holes would write depth
    // too.
    const bool alphaTested = shader->key().bit0(textureEnabledBit) && shader->key().bit0(discreteAlphaEnabledBit);
    if (!depthOnly() || alphaTested)
        descriptor.fragmentFunction = shader->fragmentFunctionHandle();
    std::string error;
    // A null result stays in state_, and setPipeline and prepareDraw then return early for this
    // pipeline.
    state_ = driver->device()->newRenderPipelineState(descriptor, &error);
    if (state_ == nullptr)
        logMessage(
            "CvShaderPipeline_Mtl::build - %s: no pipeline state (%s); its draws are skipped", label, error.c_str());
}
