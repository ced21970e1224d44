/*
 * Owns the process's single set of screen framebuffers and applies operations to all its members.
 * `createScreenFramebufferSet` makes and marks the members; attachment textures come later through
 * `adoptScreenTexture`, and `validateScreenFramebufferSet` closes the setup by comparing the
 * members. Resizing, the viewport override and the release calls then walk the first `count`
 * slots, until `destroyScreenFramebufferSet` hands everything over. Apart from creation, the calls
 * do nothing, or return null or 0, while no set exists.
 */
#include "engine/graphics/ScreenFramebufferSet.h"

#include "engine/core/Assert.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"

#include <memory>
#include <vector>

namespace {

struct ScreenFramebufferSet {
    bool beingSetUp = false;
    bool screenFlagsApplied = false;
    int count = 0;
    int spareIndex = 0;
    // Only the first `count` slots are filled; the others stay null, so loops stop at `count`, not
    // at the array size.
    std::array<std::unique_ptr<CvFramebuffer>, 3> framebuffers;
    std::vector<std::unique_ptr<CvTexture>> textures;
};

// A null pointer means no set exists; callers test for it before use.
std::unique_ptr<ScreenFramebufferSet>& screenSet()
{
    static std::unique_ptr<ScreenFramebufferSet> set;
    return set;
}

void markScreenFramebuffers(ScreenFramebufferSet& set)
{
    const GraphicsPlatformHooks& hooks = graphicsPlatformHooks();
    // A platform that installs no hook counts as not providing the display texture. The answer is
    // asked once and shared by the whole set.
    const bool provided = hooks.providesDisplayTexture && hooks.providesDisplayTexture();
    for (int i = 0; i < set.count; ++i) {
        CvFramebuffer* framebuffer = set.framebuffers[static_cast<std::size_t>(i)].get();
        framebuffer->isScreen = true;
        framebuffer->platformProvided = provided;
        framebuffer->name = "screenfbo";
    }
    set.screenFlagsApplied = true;
}

// Compares descriptions, not identity: two different textures match when format, flags and size
// agree. Two missing textures match as well, while one missing and one present do not.
bool sameTexture(const CvTexture* a, const CvTexture* b)
{
    if ((a == nullptr) != (b == nullptr))
        return false;
    if (a == nullptr)
        return true;
    return a->format() == b->format() && a->flags() == b->flags() && a->width() == b->width()
        && a->height() == b->height();
}

} // namespace

void createScreenFramebufferSet(int count)
{
    GraphicsFactory* factory = getGraphicsFactory();
    // Without a factory nothing is made, and a set that already exists stays in place.
    if (factory == nullptr)
        return;
    auto set = std::make_unique<ScreenFramebufferSet>();
    // Clamped to the array's three slots: -2 gives 0, 2 stays 2 and 5 gives 3.
    set->count = count < 0 ? 0 : (count > 3 ? 3 : count);
    for (int i = 0; i < set->count; ++i)
        set->framebuffers[static_cast<std::size_t>(i)] = factory->createFramebuffer();
    // Marked before the set is published, so the getters return only framebuffers that already
    // carry the screen flags.
    markScreenFramebuffers(*set);
    screenSet() = std::move(set);
}

void beginScreenFramebufferSetup()
{
    if (screenSet() != nullptr)
        screenSet()->beingSetUp = true;
}

void adoptScreenTexture(std::unique_ptr<CvTexture> texture)
{
    // Without a set the texture is not stored, and the by-value parameter destroys it on return.
    if (screenSet() != nullptr && texture != nullptr)
        screenSet()->textures.push_back(std::move(texture));
}

CvFramebuffer* getScreenFramebuffer(int index)
{
    ScreenFramebufferSet* set = screenSet().get();
    if (set == nullptr || index < 0 || index >= set->count)
        return nullptr;
    // The set keeps ownership; the pointer is good only until the set is destroyed or replaced.
    return set->framebuffers[static_cast<std::size_t>(index)].get();
}

int getScreenFramebufferCount()
{
    return screenSet() != nullptr ? screenSet()->count : 0;
}

void validateScreenFramebufferSet()
{
    ScreenFramebufferSet* set = screenSet().get();
    if (set == nullptr)
        return;
    // Ends the setup state even for an empty set, which has no first member to compare with.
    set->beingSetUp = false;
    if (set->count == 0)
        return;
    const CvFramebuffer* first = set->framebuffers[0].get();
    // Starts at 1 because member 0 is the reference; a set of one has nothing to compare.
    for (int i = 1; i < set->count; ++i) {
        const CvFramebuffer* other = set->framebuffers[static_cast<std::size_t>(i)].get();
        // Colour counts are compared first, so the loop below uses only indices that both
        // framebuffers have. It stops at the first mismatch.
        bool same
            = other->colorCount() == first->colorCount() && sameTexture(other->depthTexture(), first->depthTexture());
        for (int c = 0; same && c < first->colorCount(); ++c)
            same = sameTexture(other->colorTexture(c), first->colorTexture(c));
        KM_ASSERT(same, "ScreenFramebufferSet::validateScreenFramebufferSet - screen framebuffers differ");
    }
}

void resizeFramebufferSet(int width, int height)
{
    ScreenFramebufferSet* set = screenSet().get();
    if (set == nullptr || width < 1 || height < 1)
        return;
    for (int i = 0; i < set->count; ++i) {
        CvFramebuffer* framebuffer = set->framebuffers[static_cast<std::size_t>(i)].get();
        // Only colour 0 follows the new size; further colour attachments keep theirs. A member
        // without this attachment or without depth is skipped.
        if (CvTexture* color = framebuffer->colorTexture(0))
            color->resize(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
        if (CvTexture* depth = framebuffer->depthTexture())
            depth->resize(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    }
}

void setScreenViewportOverride(std::array<std::int32_t, 2> corner, std::array<std::int32_t, 2> size)
{
    ScreenFramebufferSet* set = screenSet().get();
    if (set == nullptr)
        return;
    for (int i = 0; i < set->count; ++i)
        set->framebuffers[static_cast<std::size_t>(i)]->setViewportOverride(corner, size);
}

void releaseScreenGpuObjects()
{
    ScreenFramebufferSet* set = screenSet().get();
    if (set == nullptr)
        return;
    // Acts on the framebuffers' own GPU objects; the attachment textures' storage is released
    // separately by `releaseScreenAttachmentTextures`.
    for (int i = 0; i < set->count; ++i)
        set->framebuffers[static_cast<std::size_t>(i)]->releaseGpuObjects();
}

void releaseScreenAttachmentTextures()
{
    ScreenFramebufferSet* set = screenSet().get();
    if (set == nullptr)
        return;
    for (int i = 0; i < set->count; ++i) {
        CvFramebuffer* framebuffer = set->framebuffers[static_cast<std::size_t>(i)].get();
        for (int c = 0; c < framebuffer->colorCount(); ++c) {
            if (CvTexture* texture = framebuffer->colorTexture(c))
                texture->releaseGpuTexture();
        }
        if (CvTexture* depth = framebuffer->depthTexture())
            depth->releaseGpuTexture();
    }
}

void destroyScreenFramebufferSet()
{
    // Moving the set out first leaves the global pointer null, so during the teardown
    // `getScreenFramebuffer` already returns null and the count reads 0.
    std::unique_ptr<ScreenFramebufferSet> set = std::move(screenSet());
    if (set == nullptr)
        return;
    IGraphics* graphics = getGraphics();
    // Framebuffers first: their destruction detaches them from the textures.
    for (auto& framebuffer : set->framebuffers) {
        // Skips the slots beyond `count`, since this loop walks all three.
        if (framebuffer == nullptr)
            continue;
        if (graphics != nullptr)
            graphics->releaseFramebuffer(std::move(framebuffer));
        else
            framebuffer.reset();
    }
    for (auto& texture : set->textures) {
        if (graphics != nullptr)
            graphics->releaseTexture(std::move(texture));
        else
            texture.reset();
    }
}
