/*
 * Builds a GL framebuffer object from the attached textures and runs the start and end of its
 * passes. buildAttachments works while the object is dirty and compares each point with a cached
 * state, so unchanged points cost no GL call. It leaves framebuffer 0 bound and no current
 * framebuffer, so a bind has to follow before drawing. bindImpl ends the previous pass first,
 * while that framebuffer is still bound, then binds, clears by load action and sets the viewport.
 * endPass resolves before it discards contents. Releasing the object resets the cache and marks it
 * dirty, so that it can be built again.
 */
#include "engine/graphics/gl/CvFramebuffer_Gl.h"

#include "engine/core/Assert.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/Stopwatch.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/gl/CvTexture_Gl.h"
#include "engine/graphics/gl/GlApi.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

#include <vector>

namespace {

constexpr int depthPoint = 4;
constexpr int stencilPoint = 5;

// Goes through the driver when there is one and calls GL directly otherwise, so building and
// releasing do not depend on a driver.
void bindFramebufferCached(std::uint32_t name)
{
    if (GraphicsDriver_Gl* driver = getGlDriver())
        driver->bindFramebuffer(name);
    else
        glApi().BindFramebuffer(GL_FRAMEBUFFER, name);
}

} // namespace

CvFramebuffer_Gl::CvFramebuffer_Gl() = default;

CvFramebuffer_Gl::~CvFramebuffer_Gl()
{
    // releaseGpuObjects is virtual, but called from a destructor it runs this class's version,
    // even for a derived object. It takes the lock a second time on the same thread.
    GraphicsLock lock;
    releaseGpuObjects();
}

// Points 4 and 5 are tested first because the sum below would turn them into colour attachments 4
// and 5. Point 2 gives GL_COLOR_ATTACHMENT0 + 2.
std::uint32_t CvFramebuffer_Gl::pointEnum(int point)
{
    if (point == depthPoint)
        return GL_DEPTH_ATTACHMENT;
    if (point == stencilPoint)
        return GL_STENCIL_ATTACHMENT;
    return static_cast<std::uint32_t>(GL_COLOR_ATTACHMENT0 + point);
}

// Changes one point of the framebuffer that is bound now, so the caller must have bound this
// object first. A wanted state with name 0 empties the point.
void CvFramebuffer_Gl::applyAttachment(int point, AttachmentState wanted)
{
    if (platformProvided)
        return;
    AttachmentState& cached = attachmentStates_[static_cast<std::size_t>(point)];
    if (wanted.name == cached.name && wanted.isTexture == cached.isTexture) {
        cached.layered = wanted.layered;
        return;
    }
    GlApi& gl = glApi();
    const GLenum attachment = pointEnum(point);
    // When a point changes between renderbuffer and texture, the old object is detached with the
    // call of its own kind first. Replacing renderbuffer 7 by texture 9 issues a renderbuffer
    // detach and then a texture attach.
    if (wanted.isTexture != cached.isTexture && cached.name != 0) {
        if (cached.isTexture == 0)
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, 0);
        else if (cached.layered == 0)
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
    }
    // A 2D array texture gets no attach call here, since FramebufferTexture2D takes no array
    // target; its state is still recorded below.
    if (wanted.isTexture == 0)
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, wanted.name);
    else if (wanted.layered == 0)
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, wanted.name, 0);
    cached = wanted;
}

void CvFramebuffer_Gl::buildAttachments()
{
    if (platformProvided || !dirty_)
        return;
    // With nothing to attach the object stays dirty, so a later call tries again once textures are
    // set.
    if (colorCount_ == 0 && depthTexture_ == nullptr)
        return;
    GraphicsLock lock;
    // The pass in progress must end before the binding moves, because its discard calls act on the
    // bound framebuffer.
    if (auto* current = static_cast<CvFramebuffer_Gl*>(getCurrentFramebuffer()))
        current->endPass();
    GlApi& gl = glApi();
    if (glFramebuffer_ == 0)
        gl.GenFramebuffers(1, &glFramebuffer_);
    bindFramebufferCached(glFramebuffer_);
    for (int i = 0; i < maxColorAttachments; ++i) {
        AttachmentState wanted {};
        CvTexture* texture = i < colorCount_ ? colorTextures_[static_cast<std::size_t>(i)] : nullptr;
        if (texture != nullptr) {
            texture->addFramebufferRef(this);
            if (CvFramebuffer* resolve = colorAttachments_[static_cast<std::size_t>(i)].resolveTarget) {
                resolve->buildAttachments();
                // Building the resolve target left framebuffer 0 bound.
                bindFramebufferCached(glFramebuffer_);
            }
            // A texture that is neither sampled nor an array is attached as a renderbuffer, so its
            // GL name must be a renderbuffer name. An array counts as a texture even without the
            // sampled flag.
            const bool sampled = (texture->flags() & TEXTURE_FLAG_SAMPLED) != 0;
            const bool layered = texture->kind() == TEXTURE_KIND_2D_ARRAY;
            wanted = { static_cast<CvTexture_Gl*>(texture)->glName(), static_cast<std::uint16_t>(sampled || layered),
                static_cast<std::uint16_t>(layered) };
        }
        // Points past the colour count receive an empty state. Going from three colours to one
        // therefore detaches points 1 and 2 left by the earlier build.
        applyAttachment(i, wanted);
    }
    AttachmentState depthState {};
    AttachmentState stencilState {};
    if (depthTexture_ != nullptr) {
        depthTexture_->addFramebufferRef(this);
        auto* depth = static_cast<CvTexture_Gl*>(depthTexture_);
        const bool sampled = (depth->flags() & TEXTURE_FLAG_SAMPLED) != 0;
        const bool layered = depth->kind() == TEXTURE_KIND_2D_ARRAY;
        const AttachmentState own { depth->glName(), static_cast<std::uint16_t>(sampled || layered),
            static_cast<std::uint16_t>(layered) };
        // The format decides which points are filled. A packed depth-stencil texture goes to both,
        // unless it has a stencil companion, which then takes the stencil point as a renderbuffer.
        // Other formats leave both points empty.
        switch (depth->format()) {
        case TEXTURE_FORMAT_DEPTH24_STENCIL8:
            depthState = own;
            stencilState = own;
            if (auto* companion = static_cast<CvTexture_Gl*>(depth->getStencilCompanion()))
                stencilState = { companion->glName(), 0, 0 };
            break;
        case TEXTURE_FORMAT_DEPTH:
            depthState = own;
            break;
        case TEXTURE_FORMAT_STENCIL8:
            stencilState = own;
            break;
        default:
            break;
        }
    }
    applyAttachment(depthPoint, depthState);
    applyAttachment(stencilPoint, stencilState);
    if (depthTexture_ != nullptr && depthAttachment_.resolveTarget != nullptr) {
        depthAttachment_.resolveTarget->buildAttachments();
        bindFramebufferCached(glFramebuffer_);
    }
    // The result is not used here: an incomplete framebuffer is logged and still counts as built,
    // until something marks it dirty again.
    checkComplete();
    dirty_ = false;
    bindFramebufferCached(0);
    // The current pass was ended above, so clearing the pointer keeps the next bindImpl from
    // ending it a second time.
    setCurrentFramebuffer(nullptr);
}

bool CvFramebuffer_Gl::checkComplete()
{
    const GLenum status = glApi().CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    logMessage("CvFramebuffer_Gl::checkComplete - framebuffer %s is incomplete (0x%04x)", name, status);
    return false;
}

// Detaches both kinds without looking at the cache, then empties the cached state. The next
// applyAttachment will thus attach again even if the same GL name comes back. The framebuffer must
// be bound.
void CvFramebuffer_Gl::detachPoint(int point)
{
    GlApi& gl = glApi();
    const GLenum attachment = pointEnum(point);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, 0);
    attachmentStates_[static_cast<std::size_t>(point)] = {};
}

void CvFramebuffer_Gl::releaseGpuObjects()
{
    // A framebuffer supplied by the platform is not this object's to delete.
    if (platformProvided)
        return;
    GraphicsLock lock;
    for (int i = 0; i < maxColorAttachments; ++i) {
        if (CvTexture* texture = colorTextures_[static_cast<std::size_t>(i)])
            texture->removeFramebufferRef(this);
    }
    if (depthTexture_ != nullptr)
        depthTexture_->removeFramebufferRef(this);
    // Detaching and deleting happen with the object bound and then unbound, so the deleted name is
    // not left as the current binding.
    if (glFramebuffer_ != 0) {
        bindFramebufferCached(glFramebuffer_);
        for (int i = 0; i < colorCount_; ++i)
            detachPoint(i);
        detachPoint(depthPoint);
        detachPoint(stencilPoint);
        bindFramebufferCached(0);
        glApi().DeleteFramebuffers(1, &glFramebuffer_);
        glFramebuffer_ = 0;
        attachmentStates_ = {};
        // Draw buffer selection is stored in the GL object, so a new one needs DrawBuffers again.
        drawBufferCount_ = -1;
    }
    // Left in place, this pointer would make the next bindImpl end a pass on a released
    // framebuffer.
    if (getCurrentFramebuffer() == this)
        setCurrentFramebuffer(nullptr);
    dirty_ = true;
}

// Drops just the GL attachment. The texture pointer stays in its slot, and the dirty flag makes
// the next build attach the texture's new GL object. The search stops at the first colour match; a
// depth match clears both the depth and stencil points.
void CvFramebuffer_Gl::detachTexture(const CvTexture* texture)
{
    if (glFramebuffer_ == 0 || texture == nullptr)
        return;
    bindFramebufferCached(glFramebuffer_);
    for (int i = 0; i < maxColorAttachments; ++i) {
        if (colorTextures_[static_cast<std::size_t>(i)] == texture) {
            detachPoint(i);
            dirty_ = true;
            return;
        }
    }
    if (depthTexture_ == texture) {
        detachPoint(depthPoint);
        detachPoint(stencilPoint);
        dirty_ = true;
    }
}

void CvFramebuffer_Gl::bindImpl(bool keepContents)
{
    CvFramebuffer* previous = getCurrentFramebuffer();
    // Resolve and discard need the old framebuffer still bound, so this comes before the bind
    // below.
    if (previous != nullptr)
        static_cast<CvFramebuffer_Gl*>(previous)->endPass();
    GraphicsDriver_Gl* driver = getGlDriver();
    GlApi& gl = glApi();
    const bool es3 = GraphicsDriver_Gl::isEs3();
    // OpenGL ES 2 has no separate draw and read framebuffers (and no blit): there the
    // depth is not carried over and the framebuffer is bound whole.
    const bool carryDepth = keepContents && es3 && previous != nullptr;
    std::uint32_t previousSize = 0;
    if (carryDepth) {
        previousSize = previous->getAttachmentSize();
        KM_ASSERT(previousSize == getAttachmentSize(),
            "CvFramebuffer_Gl::bindImpl - keeping contents needs the same attachment size");
        // Moving the draw binding alone leaves the previous framebuffer as the read source for the
        // depth blit further down.
        driver->bindDrawFramebuffer(glFramebuffer_);
    } else {
        bindFramebufferCached(glFramebuffer_);
    }
    // A new framebuffer object draws to colour attachment 0 alone, so several colours need this
    // call. It is repeated only when the count changes, and skipped for framebuffer 0, which does
    // not accept colour attachment names.
    if (es3 && glFramebuffer_ != 0 && colorCount_ > 0 && drawBufferCount_ != colorCount_) {
        drawBufferCount_ = colorCount_;
        std::array<GLenum, maxColorAttachments> buffers {};
        for (int i = 0; i < colorCount_; ++i)
            buffers[static_cast<std::size_t>(i)] = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i);
        gl.DrawBuffers(colorCount_, buffers.data());
    }
    clearByLoadActions();
    // The copy follows the clear, which could otherwise wipe the depth just carried over. Sizes
    // are packed with width in the low 16 bits and height in the high 16: 1280 x 720 is
    // 0x02D00500. GL allows only nearest filtering for depth.
    if (carryDepth) {
        const auto pw = static_cast<GLint>(previousSize & 0xFFFF);
        const auto ph = static_cast<GLint>(previousSize >> 16);
        const std::uint32_t size = getAttachmentSize();
        gl.BlitFramebuffer(0, 0, pw, ph, 0, 0, static_cast<GLint>(size & 0xFFFF), static_cast<GLint>(size >> 16),
            GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        driver->bindReadFramebuffer(glFramebuffer_);
    }
    // Set last because clearing switches the viewport to the full attachment size.
    const std::array<std::int32_t, 4> v = getViewport();
    if (driver != nullptr)
        driver->setViewport(v[0], v[1], v[2], v[3], 0.0f, 1.0f);
}

// Colour attachment 0 decides for all colours, as Clear has a single colour bit. Depth and stencil
// bits follow the format: a packed texture whose load action is not keep gives both, a depth
// texture gives the depth bit alone. With no bit set, no driver state is touched.
void CvFramebuffer_Gl::clearByLoadActions()
{
    GLbitfield mask = 0;
    if (colorCount_ >= 1 && colorAttachments_[0].loadAction != LOAD_KEEP)
        mask |= GL_COLOR_BUFFER_BIT;
    if (depthTexture_ != nullptr && depthAttachment_.loadAction != LOAD_KEEP) {
        const std::uint8_t code = depthTexture_->format();
        if (code == TEXTURE_FORMAT_DEPTH24_STENCIL8 || code == TEXTURE_FORMAT_DEPTH)
            mask |= GL_DEPTH_BUFFER_BIT;
        if (code == TEXTURE_FORMAT_DEPTH24_STENCIL8 || code == TEXTURE_FORMAT_STENCIL8)
            mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask == 0)
        return;
    GraphicsDriver_Gl* driver = getGlDriver();
    if (driver == nullptr)
        return;
    // Clear obeys the write masks and the scissor rectangle, so these are opened first; a mask
    // left by an earlier draw would leave old contents behind.
    if ((mask & GL_COLOR_BUFFER_BIT) != 0) {
        driver->enableColorWrite();
        driver->maskColorAttachments(0);
    }
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0) {
        driver->enableDepthTest(true);
        driver->enableDepthWrite(true);
    }
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0) {
        driver->enableStencilTest(true);
        driver->setStencilWriteMask(-1);
    }
    driver->disableScissorTest();
    const std::uint32_t size = getAttachmentSize();
    driver->setViewport(0, 0, static_cast<int>(size & 0xFFFF), static_cast<int>(size >> 16), 0.0f, 1.0f);
    driver->setClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
    bool display = false;
    for (int i = 0; i < colorCount_; ++i) {
        const CvTexture* texture = colorTextures_[static_cast<std::size_t>(i)];
        display = display || (texture != nullptr && texture->displaySurface());
    }
    Stopwatch stopwatch;
    glApi().Clear(mask);
    // Only a clear that involves a display surface is timed against a quarter of the frame time.
    // At 1/60 s per frame the hook runs above about 4.2 ms.
    if (display && stopwatch.getElapsedSeconds() > frameTime() * 0.25f) {
        if (graphicsPlatformHooks().onSlowClear)
            graphicsPlatformHooks().onSlowClear();
    }
}

// Collects the attachments whose contents need not outlive the pass, resolves colour if asked,
// then tells GL to drop them. A depth texture with don't-care and one colour with resolve yield
// the depth attachment and colour attachment 0.
void CvFramebuffer_Gl::endPass()
{
    std::vector<GLenum> points;
    const bool es3 = GraphicsDriver_Gl::isEs3();
    if (depthTexture_ != nullptr
        && (depthAttachment_.storeAction == STORE_DONT_CARE || depthAttachment_.storeAction == STORE_RESOLVE)) {
        const std::uint8_t code = depthTexture_->format();
        const bool depth = code == TEXTURE_FORMAT_DEPTH24_STENCIL8 || code == TEXTURE_FORMAT_DEPTH;
        const bool stencil = code == TEXTURE_FORMAT_DEPTH24_STENCIL8 || code == TEXTURE_FORMAT_STENCIL8;
        // GL uses GL_DEPTH and GL_STENCIL for the default framebuffer, and the attachment names
        // for framebuffer objects.
        if (depth)
            points.push_back(platformProvided ? GL_DEPTH : GL_DEPTH_ATTACHMENT);
        if (stencil)
            points.push_back(platformProvided ? GL_STENCIL : GL_STENCIL_ATTACHMENT);
    }
    bool resolve = false;
    for (int i = 0; i < colorCount_; ++i) {
        const Attachment& attachment = colorAttachments_[static_cast<std::size_t>(i)];
        if (colorTextures_[static_cast<std::size_t>(i)] == nullptr)
            continue;
        if (attachment.storeAction == STORE_DONT_CARE || attachment.storeAction == STORE_RESOLVE)
            points.push_back(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i));
        resolve = resolve || attachment.storeAction == STORE_RESOLVE;
    }
    GlApi& gl = glApi();
    GraphicsDriver_Gl* driver = getGlDriver();
    GLenum target = es3 ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    // Any colour may ask for the resolve, but the target comes from attachment 0.
    auto* resolveTarget = static_cast<CvFramebuffer_Gl*>(colorAttachments_[0].resolveTarget);
    if (resolve && resolveTarget != nullptr && driver != nullptr) {
        if (es3) {
            driver->bindReadFramebuffer(glFramebuffer_);
            driver->bindDrawFramebuffer(resolveTarget->glFramebuffer());
            const std::uint32_t size = getAttachmentSize();
            const auto w = static_cast<GLint>(size & 0xFFFF);
            const auto h = static_cast<GLint>(size >> 16);
            // Source and destination rectangles are identical because ES 3 requires that when
            // resolving multisampled contents.
            gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            // After the blit this framebuffer is the read one. Invalidating the draw target would
            // throw away the resolved image instead.
            target = GL_READ_FRAMEBUFFER;
        } else if (gl.ResolveMultisampleFramebufferAPPLE != nullptr) {
            gl.ResolveMultisampleFramebufferAPPLE();
        }
    }
    // This exit comes after the resolve, which must happen even with nothing to discard.
    if (points.empty())
        return;
    if (es3)
        gl.InvalidateFramebuffer(target, static_cast<GLsizei>(points.size()), points.data());
    else if (graphicsCapabilities().capDiscardFramebuffer && gl.DiscardFramebufferEXT != nullptr)
        gl.DiscardFramebufferEXT(GL_FRAMEBUFFER, static_cast<GLsizei>(points.size()), points.data());
}
