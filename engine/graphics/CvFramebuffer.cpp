/*
 * Keeps a framebuffer's attachments, viewport and stencil mask levels, and tracks which
 * framebuffer is current. Both bind methods go through activate, which resets the mask entries,
 * calls bindImpl and passes the screen size on to the graphics object. Attachment changes only
 * record state and set dirty_. The mask methods hand their drawing to one process-wide callback
 * and skip it while none is set. Binding needs the graphics lock held, because activate can give
 * it up and take it back.
 */
#include "engine/graphics/CvFramebuffer.h"

#include "engine/core/Functor.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"

#include <cassert>

namespace {

CvFramebuffer*& currentFramebuffer()
{
    static CvFramebuffer* current = nullptr;
    return current;
}

MaskQuadDrawer& maskQuadDrawer()
{
    static MaskQuadDrawer drawer = nullptr;
    return drawer;
}

constexpr std::uint64_t maskKeyWord = 0x0008000000000000ull;
constexpr std::uint64_t maskKeyWordIntegerTarget = 0x0808000000000000ull;
// The mask quads' state words: every stencil operation zeroes (stencil test always
// passing, write mask 255); the clears also write depth at the far plane.
namespace P = PipelineState;
constexpr std::uint64_t zeroAllStencil = P::STENCIL_TEST | P::stencilOps(7, 7, 7, 7, 7, 7);
// Carries no DEPTH_WRITE, so a flush leaves the depth values alone, unlike the two clears below.
constexpr std::uint64_t flushMasksWord = P::stencilBytes(0, 0xFF, 0xFF, P::COMPARE_ALWAYS) | zeroAllStencil
    | P::depthCompare(P::COMPARE_LESS) | P::CULL_BACK;
// COMPARE_ALWAYS lets the quad replace whatever depth is stored. The depth test stays on because
// OpenGL writes no depth while the test is disabled.
constexpr std::uint64_t depthAlwaysWord
    = P::DEPTH_WRITE | P::DEPTH_TEST | P::depthCompare(P::COMPARE_ALWAYS) | P::CULL_BACK;
constexpr std::uint64_t clearMaskBitsWord = P::stencilBytes(0, 0xFF, 0, P::COMPARE_ALWAYS) | depthAlwaysWord;
constexpr std::uint64_t clearStencilWord
    = P::stencilBytes(0, 0xFF, 0xFF, P::COMPARE_ALWAYS) | zeroAllStencil | depthAlwaysWord;

} // namespace

SlotRegistry<CvFramebuffer>& framebufferRegistry()
{
    static LastingSlotRegistry<CvFramebuffer> registry(true);
    return registry.get();
}

CvFramebuffer* getCurrentFramebuffer()
{
    return currentFramebuffer();
}

void setCurrentFramebuffer(CvFramebuffer* framebuffer)
{
    currentFramebuffer() = framebuffer;
}

void setMaskQuadDrawer(MaskQuadDrawer drawer)
{
    maskQuadDrawer() = drawer;
}

CvFramebuffer::CvFramebuffer()
{
    registrySlot_ = framebufferRegistry().add(this).value_or(SlotRegistry<CvFramebuffer>::noSlot);
    // GlobalEvent::graphicsLost and graphicsRestored release and rebuild every GPU object.
    GlobalEvents::addEventListener(GlobalEvent::graphicsLost, Functor(this, &CvFramebuffer::onReleaseGpuObjectsEvent));
    GlobalEvents::addEventListener(
        GlobalEvent::graphicsRestored, Functor(this, &CvFramebuffer::onRebuildGpuObjectsEvent));
}

CvFramebuffer::~CvFramebuffer()
{
    GlobalEvents::removeEventListener(
        GlobalEvent::graphicsLost, Functor(this, &CvFramebuffer::onReleaseGpuObjectsEvent));
    GlobalEvents::removeEventListener(
        GlobalEvent::graphicsRestored, Functor(this, &CvFramebuffer::onRebuildGpuObjectsEvent));
    framebufferRegistry().remove(registrySlot_, this);
    // Keeps getCurrentFramebuffer from returning this object after its destruction.
    if (currentFramebuffer() == this)
        currentFramebuffer() = nullptr;
}

void CvFramebuffer::onReleaseGpuObjectsEvent(Event*)
{
    invalidate();
}

void CvFramebuffer::onRebuildGpuObjectsEvent(Event*)
{
    reservedHook();
}

void CvFramebuffer::bind()
{
    activate(false);
}

void CvFramebuffer::bindKeepingContents()
{
    activate(true);
}

void CvFramebuffer::activate(bool keepContents)
{
    const GraphicsPlatformHooks& hooks = graphicsPlatformHooks();
    if (isScreen && hooks.waitForDisplay) {
        // The graphics lock is given up while waiting so the other threads can work.
        unlockGraphics();
        hooks.waitForDisplay();
        // Retaken before the quit check, so the caller holds the lock on the early return too.
        // That return binds nothing and leaves the previous framebuffer current.
        lockGraphics();
        if (hooks.isQuitting && hooks.isQuitting())
            return;
    }
    // Entries recorded before this bind must not be found by findMask afterwards.
    resetMasks();
    bindImpl(keepContents);
    currentFramebuffer() = this;
    stencilDirty = false;
    const std::array<std::int32_t, 4> viewport = getViewport();
    // An empty viewport is skipped, as it would divide by zero. For 200 x 100 the values passed
    // are 0.005, 0.01, 0.0025 and 0.005.
    if (IGraphics* graphics = getGraphics(); graphics != nullptr && viewport[2] > 0 && viewport[3] > 0) {
        const float w = static_cast<float>(viewport[2]);
        const float h = static_cast<float>(viewport[3]);
        graphics->setScreenSizeValues(1.0f / w, 1.0f / h, 0.5f / w, 0.5f / h);
    }
}

void CvFramebuffer::invalidate()
{
    releaseGpuObjects();
    // A platform-provided framebuffer is not marked dirty, here or in attachColor and attachDepth.
    dirty_ = !platformProvided;
}

std::uint8_t CvFramebuffer::colorLoadAction(int index) const
{
    return index >= 0 && index < maxColorAttachments ? colorAttachments_[static_cast<std::size_t>(index)].loadAction
                                                     : LOAD_DONT_CARE;
}

// Changes the action alone: unlike attachColor, it keeps the resolve target and does not touch
// dirty_.
void CvFramebuffer::setColorLoadAction(int index, std::uint8_t loadAction)
{
    if (index >= 0 && index < maxColorAttachments)
        colorAttachments_[static_cast<std::size_t>(index)].loadAction = loadAction;
}

void CvFramebuffer::attachColor(int index, CvTexture* texture, std::uint8_t loadAction, std::uint8_t storeAction)
{
    if (index < 0 || index >= maxColorAttachments)
        return;
    const auto i = static_cast<std::size_t>(index);
    Attachment& attachment = colorAttachments_[i];
    // A repeated identical call stops here, so it neither sets dirty_ nor drops the resolve
    // target.
    if (colorTextures_[i] == texture && attachment.loadAction == loadAction && attachment.storeAction == storeAction)
        return;
    if (colorTextures_[i] != nullptr && colorTextures_[i] != texture)
        colorTextures_[i]->removeFramebufferRef(this);
    // A call that changes something clears the resolve target, so setResolveTarget has to come
    // after attachColor.
    attachment.resolveTarget = nullptr;
    attachment.loadAction = loadAction;
    attachment.storeAction = storeAction;
    colorTextures_[i] = texture;
    // Becomes the highest used index plus one, gaps included: textures at 0 and 2 give 3, and no
    // textures give 0.
    colorCount_ = 0;
    for (int k = maxColorAttachments - 1; k >= 0; --k) {
        if (colorTextures_[static_cast<std::size_t>(k)] != nullptr) {
            colorCount_ = static_cast<std::int8_t>(k + 1);
            break;
        }
    }
    dirty_ = !platformProvided;
}

void CvFramebuffer::attachDepth(CvTexture* texture, std::uint8_t loadAction, std::uint8_t storeAction)
{
    if (depthTexture_ == texture && depthAttachment_.loadAction == loadAction
        && depthAttachment_.storeAction == storeAction)
        return;
    if (depthTexture_ != nullptr && depthTexture_ != texture)
        depthTexture_->removeFramebufferRef(this);
    depthAttachment_.resolveTarget = nullptr;
    depthAttachment_.loadAction = loadAction;
    depthAttachment_.storeAction = storeAction;
    depthTexture_ = texture;
    dirty_ = !platformProvided;
}

void CvFramebuffer::setResolveTarget(int index, CvFramebuffer* framebuffer)
{
    if (index < 0 || index >= maxColorAttachments)
        return;
    Attachment& attachment = colorAttachments_[static_cast<std::size_t>(index)];
    if (attachment.resolveTarget == framebuffer)
        return;
    attachment.resolveTarget = framebuffer;
    dirty_ = true;
}

void CvFramebuffer::setClearColor(float r, float g, float b, float a)
{
    clearColor_ = { r, g, b, a };
}

void CvFramebuffer::setViewportOverride(std::array<std::int32_t, 2> corner, std::array<std::int32_t, 2> size)
{
    viewportCorner_ = corner;
    viewportSize_ = size;
}

// The corner applies in every case, but the override size counts only when both numbers are
// positive. Corner 10, 20 with size 0, 0 and a 300 x 200 first colour texture gives 10, 20, 300,
// 200. With no override size, first colour texture or depth texture, the size stays 0.
std::array<std::int32_t, 4> CvFramebuffer::getViewport() const
{
    std::array<std::int32_t, 4> viewport { viewportCorner_[0], viewportCorner_[1], 0, 0 };
    if (viewportSize_[0] > 0 && viewportSize_[1] > 0) {
        viewport[2] = viewportSize_[0];
        viewport[3] = viewportSize_[1];
    } else if (colorTextures_[0] != nullptr) {
        viewport[2] = colorTextures_[0]->width();
        viewport[3] = colorTextures_[0]->height();
    } else if (depthTexture_ != nullptr) {
        viewport[2] = depthTexture_->width();
        viewport[3] = depthTexture_->height();
    }
    return viewport;
}

// Packs the width into the low 16 bits and the height into the high ones: 1280 x 720 gives
// 0x02D00500. Both must fit in 16 bits. The viewport override plays no part.
std::uint32_t CvFramebuffer::getAttachmentSize() const
{
    const CvTexture* texture = colorTextures_[0] != nullptr ? colorTextures_[0] : depthTexture_;
    if (texture == nullptr)
        return 0;
    return static_cast<std::uint32_t>(texture->width()) | (static_cast<std::uint32_t>(texture->height()) << 16);
}

// Sorts the attachment formats into a small code; -1 stands for an empty attachment, and 3 is the
// answer when no combination matches.
int CvFramebuffer::attachmentLayoutCode() const
{
    auto code = [this](int i) -> int {
        const CvTexture* t = colorTextures_[static_cast<std::size_t>(i)];
        return t == nullptr ? -1 : t->format();
    };
    const int depth = depthTexture_ == nullptr ? -1 : depthTexture_->format();
    const CvTexture* color0 = colorTextures_[0];
    const bool display0 = color0 != nullptr && color0->displaySurface();
    const int c0 = code(0);
    const int c1 = code(1);
    const int c2 = code(2);
    const int c3 = code(3);
    if (color0 == nullptr && depth == TEXTURE_FORMAT_DEPTH)
        return 0;
    if (c0 == TEXTURE_FORMAT_R8 && !display0 && depth == TEXTURE_FORMAT_DEPTH24_STENCIL8)
        return 1;
    if (c0 == TEXTURE_FORMAT_RGBA8 && c1 == -1 && depth == -1)
        return 2;
    if (c0 == TEXTURE_FORMAT_RGBA8 && !display0 && c1 == -1 && depth == TEXTURE_FORMAT_DEPTH24_STENCIL8)
        return 4;
    // An RGBA8 texture with depth-stencil was taken as 4 above; a display surface gives 5 whatever
    // its colour format.
    if (display0 && c1 == -1 && depth == TEXTURE_FORMAT_DEPTH24_STENCIL8)
        return 5;
    // Codes 6 to 9 need four colour attachments, 10 and 11 only the first three. Formats 10, 9,
    // 12, 9 give code 9, and 9, 9, 12 without a fourth give 11.
    if (depth == TEXTURE_FORMAT_DEPTH24_STENCIL8 && c1 == 9) {
        if (c3 == 9) {
            if (c0 == 9 && c2 == 9)
                return 6;
            if (c0 == 10 && c2 == 9)
                return 7;
            if (c0 == 9 && c2 == 12)
                return 8;
            if (c0 == 10 && c2 == 12)
                return 9;
        } else if (c3 == -1 && c0 == 9) {
            if (c2 == 9)
                return 10;
            if (c2 == 12)
                return 11;
        }
    }
    if (c0 == TEXTURE_FORMAT_RGB8 && c1 == -1 && c2 == -1 && c3 == -1 && depth == -1)
        return 12;
    if (c0 == TEXTURE_FORMAT_R8 && !display0 && c1 == -1 && c2 == -1 && c3 == -1 && depth == -1)
        return 13;
    return 3;
}

// Records the object at the current level without advancing; popMask advances. After a reset with
// no mask open, pushing A stores it at level 0, its pop returns 0 and moves to level 1, and a push
// of B then stores at level 1, as long as no flush comes between.
void CvFramebuffer::pushMask(const void* object, bool wantsStencil)
{
    ++maskDepth_;
    if (wantsStencil)
        maskActive_ = true;
    // Flushing has to come before the entry is written, as it wipes the entries. At level
    // maskLevels - 1 a single open mask reaches the limit, so its entry goes to level 0.
    if (maskLevel_ + maskDepth_ >= maskLevels)
        flushMasks();
    maskEntries_[static_cast<std::size_t>(maskLevel_)] = object;
}

int CvFramebuffer::popMask()
{
    // maskActive_ stays set until the outermost mask is popped, even if the mask that wanted
    // stencil closed earlier.
    if (maskDepth_ > 0 && --maskDepth_ == 0)
        maskActive_ = false;
    const int level = maskLevel_;
    // The cap keeps maskLevel_ a valid index into maskEntries_.
    if (maskLevel_ < maskLevels - 1)
        ++maskLevel_;
    return level;
}

// Searches upwards from level 0, so an object recorded twice gives its lower level. Null would
// match an unused level.
int CvFramebuffer::findMask(const void* object) const
{
    for (int i = 0; i < maskLevels; ++i) {
        if (maskEntries_[static_cast<std::size_t>(i)] == object)
            return i;
    }
    return -1;
}

// Leaves maskDepth_ and maskActive_ alone, because pushMask can flush while masks are open and
// their pops still have to be counted.
void CvFramebuffer::resetMasks()
{
    maskEntries_.fill(nullptr);
    maskLevel_ = 0;
}

void CvFramebuffer::flushMasks()
{
    if (MaskQuadDrawer drawer = maskQuadDrawer()) {
        const bool integerTarget
            = colorTextures_[0] != nullptr && colorTextures_[0]->format() == TEXTURE_FORMAT_RGBA8UI;
        drawer(
            this, flushMasksWord, integerTarget ? maskKeyWordIntegerTarget : maskKeyWord, integerTarget ? 0x10u : 0u);
    }
    resetMasks();
}

// Keeps the mask entries and the level, so findMask gives the same answers afterwards;
// clearStencilAndMasks drops them.
void CvFramebuffer::clearMaskBits()
{
    stencilDirty = false;
    if (MaskQuadDrawer drawer = maskQuadDrawer()) {
        const bool integerTarget
            = colorTextures_[0] != nullptr && colorTextures_[0]->format() == TEXTURE_FORMAT_RGBA8UI;
        // Draws to the current framebuffer when there is one and falls back to this one.
        CvFramebuffer* target = currentFramebuffer() != nullptr ? currentFramebuffer() : this;
        drawer(target, clearMaskBitsWord, integerTarget ? maskKeyWordIntegerTarget : maskKeyWord,
            integerTarget ? 0x10u : 0u);
    }
}

void CvFramebuffer::clearStencilAndMasks()
{
    stencilDirty = false;
    if (MaskQuadDrawer drawer = maskQuadDrawer()) {
        const bool integerTarget
            = colorTextures_[0] != nullptr && colorTextures_[0]->format() == TEXTURE_FORMAT_RGBA8UI;
        drawer(
            this, clearStencilWord, integerTarget ? maskKeyWordIntegerTarget : maskKeyWord, integerTarget ? 0x10u : 0u);
    }
    // Runs even when no drawer is set, so the entries are forgotten either way.
    resetMasks();
}
