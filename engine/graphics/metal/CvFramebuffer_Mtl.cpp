/*
 * Turns each bind into one Metal render pass and filters the state sent to its encoder. bindImpl
 * ends the current pass, describes the new one from the attachments, opens the encoder and makes
 * this framebuffer current. The setters then forward a value only when it differs from the cached
 * one. The caches describe a single encoder, so endEncoding clears them together with it.
 */
#include "engine/graphics/metal/CvFramebuffer_Mtl.h"

#include "engine/graphics/CvTexture.h"
#include "engine/graphics/metal/CvTexture_Mtl.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/platform/host/MetalCommandBuffer.h"
#include "engine/platform/host/MetalLayer.h"

namespace {

mtl::LoadAction loadActionOf(std::uint8_t action)
{
    if (action == LOAD_CLEAR)
        return mtl::LoadAction::Clear;
    if (action == LOAD_KEEP)
        return mtl::LoadAction::Load;
    // Other codes leave the old contents undefined when the pass starts, so the pass must draw
    // every pixel it needs.
    return mtl::LoadAction::DontCare;
}

mtl::StoreAction storeActionOf(std::uint8_t action)
{
    if (action == STORE_DONT_CARE)
        return mtl::StoreAction::DontCare;
    if (action == STORE_STORE)
        return mtl::StoreAction::Store;
    // Resolve is the fallback for the remaining codes; setActions then looks for a resolve target.
    return mtl::StoreAction::MultisampleResolve;
}

std::shared_ptr<mtl::Texture> metalTextureOf(CvTexture* texture)
{
    // The cast gives null for a null texture and for one of another class, so both end as an empty
    // handle.
    auto* metal = dynamic_cast<CvTexture_Mtl*>(texture);
    return metal != nullptr ? metal->metalTextureHandle() : nullptr;
}

void setActions(mtl::RenderPassAttachment& target, const CvFramebuffer::Attachment& attachment)
{
    target.loadAction = loadActionOf(attachment.loadAction);
    target.storeAction = storeActionOf(attachment.storeAction);
    if (target.storeAction == mtl::StoreAction::MultisampleResolve && attachment.resolveTarget != nullptr)
        target.resolveTexture = metalTextureOf(attachment.resolveTarget->colorTexture(0));
}

} // namespace

CvFramebuffer_Mtl::CvFramebuffer_Mtl() = default;

CvFramebuffer_Mtl::~CvFramebuffer_Mtl()
{
    // An open encoder has to be ended before it is destroyed, and the global current framebuffer
    // must not keep pointing to a dead object.
    if (getCurrentFramebuffer() == this)
        endEncoding();
    // The textures hold references back to this framebuffer, which have to go before it does.
    CvFramebuffer_Mtl::releaseGpuObjects();
}

// bindImpl calls this on each bind; the dirty flag limits the registration with the textures to
// the first bind after a change. Without attachments the flag stays set, so textures attached
// later are still registered.
void CvFramebuffer_Mtl::buildAttachments()
{
    if ((colorCount_ == 0 && depthTexture_ == nullptr) || !dirty_)
        return;
    for (int i = 0; i < colorCount_; ++i) {
        if (CvTexture* texture = colorTextures_[static_cast<std::size_t>(i)])
            texture->addFramebufferRef(this);
    }
    if (depthTexture_ != nullptr)
        depthTexture_->addFramebufferRef(this);
    dirty_ = false;
}

void CvFramebuffer_Mtl::releaseGpuObjects()
{
    for (CvTexture* texture : colorTextures_) {
        if (texture != nullptr)
            texture->removeFramebufferRef(this);
    }
    if (depthTexture_ != nullptr)
        depthTexture_->removeFramebufferRef(this);
    // The next bind has to register with the textures again.
    dirty_ = true;
}

void CvFramebuffer_Mtl::bindImpl(bool)
{
    // Metal allows one open encoder per command buffer, so the old pass ends before the new one is
    // made. Binding the current framebuffer again also starts a new pass, and its load actions
    // apply anew.
    if (auto* current = dynamic_cast<CvFramebuffer_Mtl*>(getCurrentFramebuffer()))
        current->endEncoding();
    // Cleared early so that the returns below leave no current framebuffer, even if the former one
    // was of another class.
    setCurrentFramebuffer(nullptr);
    GraphicsDriver_Mtl* driver = getMtlDriver();
    if (driver == nullptr || driver->commandBuffer() == nullptr)
        return;
    buildAttachments();
    mtl::RenderPassDescriptor pass;
    std::uint32_t arrayLength = 0;
    for (int i = 0; i < colorCount_; ++i) {
        CvTexture* texture = colorTextures_[static_cast<std::size_t>(i)];
        // An empty slot is skipped without moving the later ones: textures in slots 0 and 2 stay
        // at attachments 0 and 2.
        if (texture == nullptr)
            continue;
        mtl::RenderPassColorAttachment& color = pass.colorAttachments[static_cast<std::size_t>(i)];
        if (texture->displaySurface()) {
            mtl::Drawable* drawable = driver->currentDrawable();
            // A frame without a drawable draws nothing to the screen.
            if (drawable == nullptr)
                return;
            color.texture = drawable->texture();
        } else {
            color.texture = metalTextureOf(texture);
        }
        color.clearColor = { clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3] };
        setActions(color, colorAttachments_[static_cast<std::size_t>(i)]);
        if (texture->kind() == TEXTURE_KIND_2D_ARRAY)
            arrayLength = texture->layerCount();
    }
    if (depthTexture_ != nullptr) {
        const std::shared_ptr<mtl::Texture> depth = metalTextureOf(depthTexture_);
        const std::uint8_t format = depthTexture_->format();
        if (depthTexture_->kind() == TEXTURE_KIND_2D_ARRAY)
            arrayLength = depthTexture_->layerCount();
        // The combined format passes both this test and the next, so one texture serves as depth
        // and as stencil attachment with the same actions; the other two formats pass just one.
        if (format == TEXTURE_FORMAT_DEPTH24_STENCIL8 || format == TEXTURE_FORMAT_DEPTH) {
            pass.depthAttachment.texture = depth;
            pass.depthAttachment.clearDepth = 1.0;
            setActions(pass.depthAttachment, depthAttachment_);
        }
        if (format == TEXTURE_FORMAT_DEPTH24_STENCIL8 || format == TEXTURE_FORMAT_STENCIL8) {
            pass.stencilAttachment.texture = depth;
            pass.stencilAttachment.clearStencil = 0;
            setActions(pass.stencilAttachment, depthAttachment_);
        }
    }
    // Zero means that no attachment is an array texture, and the descriptor keeps its default. A
    // depth array of 4 layers gives 4.
    if (arrayLength >= 1)
        pass.renderTargetArrayLength = arrayLength;
    encoder_ = driver->commandBuffer()->renderCommandEncoder(pass);
    // Metal's default front face is clockwise. The cache is -1 after each reset, so the winding is
    // sent once to every new encoder.
    if (winding_ != static_cast<int>(mtl::Winding::CounterClockwise)) {
        winding_ = static_cast<int>(mtl::Winding::CounterClockwise);
        encoder_->setFrontFacingWinding(mtl::Winding::CounterClockwise);
    }
    setCurrentFramebuffer(this);
    // Viewport and scissor belong to the encoder, so values cached during the last pass say
    // nothing about this one. The caches are dropped before setViewport, which could otherwise
    // skip an equal rectangle.
    driver->invalidateViewportCache();
    driver->invalidateScissorCache();
    const std::array<std::int32_t, 4> viewport = getViewport();
    driver->setViewport(viewport[0], viewport[1], viewport[2], viewport[3], 0.0f, 1.0f);
}

void CvFramebuffer_Mtl::setRenderPipelineState(const mtl::RenderPipelineState* state)
{
    // States are compared by address and not owned here, so a state object must stay alive while
    // the encoder uses it.
    if (encoder_ == nullptr || state == pipelineState_)
        return;
    pipelineState_ = state;
    encoder_->setRenderPipelineState(state);
}

void CvFramebuffer_Mtl::setCullMode(mtl::CullMode mode)
{
    // The mode is cached as an int so that -1 can mean that nothing has been set on this encoder.
    if (encoder_ == nullptr || cullMode_ == static_cast<int>(mode))
        return;
    cullMode_ = static_cast<int>(mode);
    encoder_->setCullMode(mode);
}

void CvFramebuffer_Mtl::disableCulling()
{
    // A new encoder starts without culling.
    if (encoder_ == nullptr || cullMode_ == -1 || cullMode_ == static_cast<int>(mtl::CullMode::None))
        return;
    // Going through setCullMode keeps the cache in step, so the next real cull mode is sent again.
    setCullMode(mtl::CullMode::None);
}

void CvFramebuffer_Mtl::setDepthStencilState(const mtl::DepthStencilState* state)
{
    if (encoder_ == nullptr || state == depthStencilState_)
        return;
    depthStencilState_ = state;
    encoder_->setDepthStencilState(state);
}

void CvFramebuffer_Mtl::setStencilReference(std::uint32_t value)
{
    // The cache has 64 bits so that its unset value -1 equals no reference: 0xFFFFFFFF widens to
    // 4294967295, not to -1.
    if (encoder_ == nullptr || stencilReference_ == static_cast<std::int64_t>(value))
        return;
    stencilReference_ = value;
    encoder_->setStencilReferenceValue(value);
}

void CvFramebuffer_Mtl::setFragmentTexture(const mtl::Texture* texture, int index)
{
    if (encoder_ == nullptr || index < 0)
        return;
    // slot grows the cache on demand: index 3 on an empty cache makes 4 null entries. The
    // reference holds until the vector grows again. A null texture on a fresh entry counts as
    // already set, which fits an encoder that starts with nothing bound.
    const mtl::Texture*& cached = slot(fragmentTextures_, index);
    if (cached == texture)
        return;
    cached = texture;
    encoder_->setFragmentTexture(texture, static_cast<std::uint32_t>(index));
}

void CvFramebuffer_Mtl::setFragmentSamplerState(const mtl::SamplerState* sampler, int index)
{
    if (encoder_ == nullptr || index < 0)
        return;
    const mtl::SamplerState*& cached = slot(fragmentSamplers_, index);
    if (cached == sampler)
        return;
    cached = sampler;
    encoder_->setFragmentSamplerState(sampler, static_cast<std::uint32_t>(index));
}

void CvFramebuffer_Mtl::setFragmentBuffer(const mtl::Buffer* buffer, std::int32_t offset, int index)
{
    if (encoder_ == nullptr || index < 0)
        return;
    BufferBinding& cached = slot(fragmentBuffers_, index);
    if (cached.buffer == buffer && cached.offset == offset)
        return;
    // Metal accepts an offset change only where a buffer is already bound, hence the null test.
    // Buffer A at 0 and then A at 256 takes the short call; changing to B binds in full.
    if (cached.buffer == buffer && buffer != nullptr)
        encoder_->setFragmentBufferOffset(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(index));
    else
        encoder_->setFragmentBuffer(buffer, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(index));
    // Written last, because the branch above still compares with the old buffer.
    cached = { buffer, offset };
}

void CvFramebuffer_Mtl::setVertexBuffer(const mtl::Buffer* buffer, std::int32_t offset, int index)
{
    if (encoder_ == nullptr || index < 0)
        return;
    BufferBinding& cached = slot(vertexBuffers_, index);
    if (cached.buffer == buffer && cached.offset == offset)
        return;
    if (cached.buffer == buffer && buffer != nullptr)
        encoder_->setVertexBufferOffset(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(index));
    else
        encoder_->setVertexBuffer(buffer, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(index));
    cached = { buffer, offset };
}

void CvFramebuffer_Mtl::setVertexBytes(const void* bytes, std::size_t length, int index)
{
    if (encoder_ == nullptr || index < 0)
        return;
    // Inline bytes take the place of the buffer at this index. If the old entry stayed, setting
    // that buffer again at the same offset would be skipped and the draw would read the inline
    // bytes.
    slot(vertexBuffers_, index) = {};
    encoder_->setVertexBytes(bytes, length, static_cast<std::uint32_t>(index));
}

void CvFramebuffer_Mtl::setFragmentBytes(const void* bytes, std::size_t length, int index)
{
    if (encoder_ == nullptr || index < 0)
        return;
    slot(fragmentBuffers_, index) = {};
    encoder_->setFragmentBytes(bytes, length, static_cast<std::uint32_t>(index));
}

// Also valid with no encoder open; then just the caches and the current framebuffer are cleared.
void CvFramebuffer_Mtl::endEncoding()
{
    if (encoder_ != nullptr) {
        encoder_->endEncoding();
        encoder_.reset();
    }
    resetEncoderState();
    // Ending a framebuffer that is not current leaves the current one in place.
    if (getCurrentFramebuffer() == this)
        setCurrentFramebuffer(nullptr);
}

void CvFramebuffer_Mtl::resetEncoderState()
{
    // Null and -1 stand for values not yet set on an encoder. Keeping old values here would make
    // the setters skip state that the next encoder lacks.
    pipelineState_ = nullptr;
    cullMode_ = -1;
    winding_ = -1;
    depthStencilState_ = nullptr;
    stencilReference_ = -1;
    fragmentTextures_.clear();
    fragmentSamplers_.clear();
    fragmentBuffers_.clear();
    vertexBuffers_.clear();
}
