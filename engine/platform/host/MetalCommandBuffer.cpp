/*
 * Records command encoding as text entries on a device instead of drawing anything. A queue makes
 * command buffers, a command buffer makes encoders, and the same device pointer is passed down the
 * chain, so their entries land in one log in call order. Each entry has a call name and an
 * argument string, and inline data adds a copy of its bytes. Buffer copies are the exception to
 * pure recording: they move memory during the call, without waiting for the commit.
 */
#include "engine/platform/host/MetalCommandBuffer.h"

#include "engine/platform/host/MetalLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mtl {

namespace {

// Six significant digits are kept: 0.5 gives "0.5" and 1234567 gives "1.23457e+06", so close
// values can read the same in the log.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Kind and id give a name such as "texture#7", which ties together the entries that use one
// object.
std::string objectName(const char* kind, int id)
{
    return std::string(kind) + "#" + std::to_string(id);
}

std::string viewportText(const Viewport& v)
{
    return number(v.originX) + " " + number(v.originY) + " " + number(v.width) + " " + number(v.height) + " "
        + number(v.znear) + " " + number(v.zfar);
}

std::string scissorText(const ScissorRect& r)
{
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " "
        + std::to_string(r.height);
}

// A multisampled target may read "texture#3 load Clear store MultisampleResolve resolve
// texture#4". The resolve part appears whenever a resolve texture is set, whatever the store
// action is.
std::string attachmentText(const RenderPassAttachment& attachment)
{
    std::string text = attachment.texture != nullptr ? objectName("texture", attachment.texture->id()) : "none";
    text += std::string(" load ") + loadActionName(attachment.loadAction) + " store "
        + storeActionName(attachment.storeAction);
    if (attachment.resolveTexture != nullptr)
        text += " resolve " + objectName("texture", attachment.resolveTexture->id());
    return text;
}

// A null pointer gives an empty vector even for a nonzero length, as pointer arithmetic on null
// must be avoided. The caller still logs the length it was given.
std::vector<std::uint8_t> copyBytes(const void* bytes, std::size_t length)
{
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    return first == nullptr ? std::vector<std::uint8_t> {} : std::vector<std::uint8_t>(first, first + length);
}

} // namespace

// The returned names become part of the log text, so renaming one changes the recorded passes.
const char* loadActionName(LoadAction action)
{
    switch (action) {
    case LoadAction::Load:
        return "Load";
    case LoadAction::Clear:
        return "Clear";
    default:
        return "DontCare";
    }
}

const char* storeActionName(StoreAction action)
{
    switch (action) {
    case StoreAction::Store:
        return "Store";
    case StoreAction::MultisampleResolve:
        return "MultisampleResolve";
    default:
        return "DontCare";
    }
}

RenderCommandEncoder::RenderCommandEncoder(Device* device)
    : device_(device)
{
}

void RenderCommandEncoder::setRenderPipelineState(const RenderPipelineState* state)
{
    // A pipeline's label is preferred to its numbered name; the name is the fallback when the
    // label is empty.
    device_->record("setRenderPipelineState",
        state == nullptr
            ? "none"
            : (state->descriptor.label.empty() ? objectName("pipeline", state->id) : state->descriptor.label));
}

void RenderCommandEncoder::setCullMode(CullMode mode)
{
    device_->record("setCullMode", mode == CullMode::None ? "None" : (mode == CullMode::Front ? "Front" : "Back"));
}

void RenderCommandEncoder::setFrontFacingWinding(Winding winding)
{
    device_->record("setFrontFacingWinding", winding == Winding::Clockwise ? "Clockwise" : "CounterClockwise");
}

void RenderCommandEncoder::setDepthStencilState(const DepthStencilState* state)
{
    device_->record("setDepthStencilState", state == nullptr ? "none" : objectName("depthStencil", state->id));
}

void RenderCommandEncoder::setStencilReferenceValue(std::uint32_t value)
{
    device_->record("setStencilReferenceValue", std::to_string(value));
}

void RenderCommandEncoder::setViewport(const Viewport& viewport)
{
    device_->record("setViewport", viewportText(viewport));
}

void RenderCommandEncoder::setViewports(const std::vector<Viewport>& viewports)
{
    std::string text;
    // The separator depends on the text so far, so the first viewport gets none. An empty list is
    // logged with an empty argument.
    for (const Viewport& v : viewports)
        text += (text.empty() ? "" : ", ") + viewportText(v);
    device_->record("setViewports", text);
}

void RenderCommandEncoder::setScissorRect(const ScissorRect& rect)
{
    device_->record("setScissorRect", scissorText(rect));
}

void RenderCommandEncoder::setScissorRects(const std::vector<ScissorRect>& rects)
{
    std::string text;
    for (const ScissorRect& r : rects)
        text += (text.empty() ? "" : ", ") + scissorText(r);
    device_->record("setScissorRects", text);
}

void RenderCommandEncoder::setFragmentTexture(const Texture* texture, std::uint32_t index)
{
    // The object comes first and the slot second: texture 3 at slot 0 reads "texture#3 0", and
    // unbinding that slot reads "none 0".
    device_->record("setFragmentTexture",
        (texture == nullptr ? std::string("none") : objectName("texture", texture->id())) + " "
            + std::to_string(index));
}

void RenderCommandEncoder::setFragmentSamplerState(const SamplerState* sampler, std::uint32_t index)
{
    device_->record("setFragmentSamplerState",
        (sampler == nullptr ? std::string("none") : objectName("sampler", sampler->id)) + " " + std::to_string(index));
}

void RenderCommandEncoder::setFragmentBuffer(const Buffer* buffer, std::uint32_t offset, std::uint32_t index)
{
    // The order is buffer, offset, slot, so "buffer#2 256 1" means an offset of 256 at slot 1.
    device_->record("setFragmentBuffer",
        (buffer == nullptr ? std::string("none") : objectName("buffer", buffer->id())) + " " + std::to_string(offset)
            + " " + std::to_string(index));
}

void RenderCommandEncoder::setFragmentBufferOffset(std::uint32_t offset, std::uint32_t index)
{
    device_->record("setFragmentBufferOffset", std::to_string(offset) + " " + std::to_string(index));
}

void RenderCommandEncoder::setVertexBuffer(const Buffer* buffer, std::uint32_t offset, std::uint32_t index)
{
    device_->record("setVertexBuffer",
        (buffer == nullptr ? std::string("none") : objectName("buffer", buffer->id())) + " " + std::to_string(offset)
            + " " + std::to_string(index));
}

void RenderCommandEncoder::setVertexBufferOffset(std::uint32_t offset, std::uint32_t index)
{
    device_->record("setVertexBufferOffset", std::to_string(offset) + " " + std::to_string(index));
}

void RenderCommandEncoder::setVertexBytes(const void* bytes, std::size_t length, std::uint32_t index)
{
    // The text holds length and slot, while the contents travel separately as bytes. The copy is
    // made before the call returns, so the caller may then reuse its memory.
    device_->record("setVertexBytes", std::to_string(length) + " " + std::to_string(index), copyBytes(bytes, length));
}

void RenderCommandEncoder::setFragmentBytes(const void* bytes, std::size_t length, std::uint32_t index)
{
    device_->record("setFragmentBytes", std::to_string(length) + " " + std::to_string(index), copyBytes(bytes, length));
}

void RenderCommandEncoder::drawPrimitives(
    PrimitiveType type, std::uint32_t start, std::uint32_t count, std::uint32_t instances)
{
    // The type is logged as its enum number. Six vertices from 0 as triangles, drawn once, read "3
    // 0 6 1".
    device_->record("drawPrimitives",
        std::to_string(static_cast<int>(type)) + " " + std::to_string(start) + " " + std::to_string(count) + " "
            + std::to_string(instances));
}

void RenderCommandEncoder::drawIndexedPrimitives(PrimitiveType type, std::uint32_t indexCount, IndexType indexType,
    const Buffer* indexBuffer, std::uint32_t indexOffset, std::uint32_t instances)
{
    // The fields are type, index count, index width, index buffer, offset and instances. The
    // offset is logged as given, without conversion between bytes and indices.
    device_->record("drawIndexedPrimitives",
        std::to_string(static_cast<int>(type)) + " " + std::to_string(indexCount) + " "
            + (indexType == IndexType::UInt16 ? "UInt16" : "UInt32") + " "
            + (indexBuffer == nullptr ? std::string("none") : objectName("buffer", indexBuffer->id())) + " "
            + std::to_string(indexOffset) + " " + std::to_string(instances));
}

void RenderCommandEncoder::endEncoding()
{
    ended_ = true;
    device_->record("endEncoding", "");
}

BlitCommandEncoder::BlitCommandEncoder(Device* device)
    : device_(device)
{
}

void BlitCommandEncoder::copyFromBuffer(const Buffer& source, std::size_t sourceOffset, Buffer& destination,
    std::size_t destinationOffset, std::size_t size)
{
    // Both offsets are checked before the subtractions below, which are unsigned and would wrap to
    // huge sizes if an offset lay past the end.
    if (sourceOffset <= source.length() && destinationOffset <= destination.length()) {
        // The smallest limit wins. With size 32, a 16-byte source at offset 8 and a 12-byte
        // destination at offset 8, the choices are 32, 8 and 4, so 4 bytes are copied.
        const std::size_t n
            = std::min({ size, source.length() - sourceOffset, destination.length() - destinationOffset });
        // The cast is there only to reach the source's contents; the source is read, not written.
        if (n > 0)
            std::memcpy(
                destination.contents() + destinationOffset, const_cast<Buffer&>(source).contents() + sourceOffset, n);
    }
    // The entry is written even when nothing was copied, and it shows the requested size rather
    // than the bounded one.
    device_->record("blitCopy",
        objectName("buffer", source.id()) + " " + std::to_string(sourceOffset) + " "
            + objectName("buffer", destination.id()) + " " + std::to_string(destinationOffset) + " "
            + std::to_string(size));
}

void BlitCommandEncoder::endEncoding()
{
    device_->record("endBlitEncoding", "");
}

CommandBuffer::CommandBuffer(Device* device)
    : device_(device)
{
}

// The whole pass becomes one entry, with parts such as "color0 texture#1 load Clear store Store
// clear 0 0 0 1; ". It is recorded before the encoder is returned, so it precedes the entries that
// encoder makes.
std::unique_ptr<RenderCommandEncoder> CommandBuffer::renderCommandEncoder(const RenderPassDescriptor& descriptor)
{
    std::string text;
    for (std::size_t i = 0; i < descriptor.colorAttachments.size(); ++i) {
        const RenderPassColorAttachment& color = descriptor.colorAttachments[i];
        // An unused slot is left out but the numbering is kept: a texture in slot 2 alone is still
        // logged as "color2".
        if (color.texture == nullptr)
            continue;
        text += "color" + std::to_string(i) + " " + attachmentText(color) + " clear " + number(color.clearColor[0])
            + " " + number(color.clearColor[1]) + " " + number(color.clearColor[2]) + " " + number(color.clearColor[3])
            + "; ";
    }
    if (descriptor.depthAttachment.texture != nullptr)
        text += "depth " + attachmentText(descriptor.depthAttachment) + " clear "
            + number(descriptor.depthAttachment.clearDepth) + "; ";
    if (descriptor.stencilAttachment.texture != nullptr)
        text += "stencil " + attachmentText(descriptor.stencilAttachment) + " clear "
            + std::to_string(descriptor.stencilAttachment.clearStencil) + "; ";
    if (descriptor.renderTargetArrayLength > 0)
        text += "layers " + std::to_string(descriptor.renderTargetArrayLength);
    device_->record("beginRenderPass", text);
    return std::make_unique<RenderCommandEncoder>(device_);
}

std::unique_ptr<BlitCommandEncoder> CommandBuffer::blitCommandEncoder()
{
    // Starting a blit pass leaves no entry; the log shows only its copies and its end.
    return std::make_unique<BlitCommandEncoder>(device_);
}

void CommandBuffer::presentDrawable(const std::shared_ptr<Drawable>& drawable)
{
    // A null drawable is ignored without an entry.
    if (drawable == nullptr)
        return;
    // The drawable is marked at this call, not at the commit.
    drawable->presented = true;
    device_->record("presentDrawable", objectName("texture", drawable->texture()->id()));
}

void CommandBuffer::commit()
{
    // Nothing is executed here, as buffer copies were already done when they were encoded.
    committed_ = true;
    device_->record("commit", "");
}

CommandQueue::CommandQueue(Device* device)
    : device_(device)
{
}

std::shared_ptr<CommandBuffer> CommandQueue::commandBuffer()
{
    // Counts buffers when they are made, so those never committed are included.
    ++made_;
    return std::make_shared<CommandBuffer>(device_);
}

} // namespace mtl
