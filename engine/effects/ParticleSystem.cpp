/*
 * Runs particle systems from the global update event to their vertices. Systems sit in one linked
 * list that updateAll walks; each steps its records, which come from shared pools, and drops the
 * finished ones. For drawing, isOutsideView fills visibleList and the quad counts,
 * enqueueRenderItem submits an index range of that size, and the vertices go either into the
 * item's own buffer through writeVertexData or into a shared batch through drawRenderItem. Both
 * ways use writeVertices and end in world space. Culling has to come before writing unless
 * cullMode is 1, which reads the record lists directly.
 */
#include "engine/effects/ParticleSystem.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Assert.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/display/Camera.h"
#include "engine/effects/FixedPool.h"
#include "engine/effects/ParticleIndexBuffer.h"
#include "engine/effects/ParticleQuadWriter.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/GeometryCache.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TextureData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

struct SystemList {
    ParticleSystem* head = nullptr;
    ParticleSystem* tail = nullptr;
    int count = 0;
    // The system the running updateAll visits next; a system that leaves the list moves it on.
    ParticleSystem* walkNext = nullptr;
    bool registered = false;
};

SystemList& systems()
{
    static SystemList list;
    return list;
}

void onGraphicsCreated(Event* /*event*/)
{
    onParticleGraphicsCreated();
}

void onGraphicsReleased(Event* /*event*/)
{
    onParticleGraphicsReleased();
}

void onUpdate(Event* /*event*/)
{
    ParticleSystem::updateAll();
}

// Negates the third column so that depth in front of the camera is positive.
void negateDepth(std::array<float, 16>& m)
{
    m[2] = -m[2];
    m[6] = -m[6];
    m[10] = -m[10];
    m[14] = -m[14];
}

// Row-vector product a x b of two 4 x 4 matrices.
std::array<float, 16> multiply(const std::array<float, 16>& a, const std::array<float, 16>& b)
{
    std::array<float, 16> out {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[static_cast<std::size_t>(r * 4 + k)] * b[static_cast<std::size_t>(k * 4 + c)];
            out[static_cast<std::size_t>(r * 4 + c)] = sum;
        }
    return out;
}

} // namespace

ParticleSystem::ParticleSystem()
{
    className = "ParticleSystem";
    RenderItem* item = addRenderItem();
    // The range starts with no triangles, and its buffer is null while the graphics do not exist.
    // The item gets its address, and enqueueRenderItem fills in the real count before each submit.
    range.set(particleIndexBuffer(), 0, 0, IndexRange::indexType16);
    // The system writes its vertices itself: no geometry of streams, a ring of vertex buffers.
    item->setGeometry(particleVertexBufferSets(), nullptr, &range, nullptr, true, 0);
    item->owner = this;
    item->state.setFillMode(ParticleBlend::normal);
    item->state.setVertexColorEnabled(true);
    // Unlit until lighting is asked for (`setIgnoreLighting(false)`).
    item->state.setLightingEnabled(false);
    ignoreLighting = true;
    item->state.setBlendingEnabled(true);
    item->state.setDepthTestEnabled(true);
    // A system built while updateAll runs joins at the tail and is still visited in that pass,
    // unless the last system is the one being updated: walkNext is then already null.
    SystemList& list = systems();
    listPrev = list.tail;
    (list.tail != nullptr ? list.tail->listNext : list.head) = this;
    list.tail = this;
    ++list.count;
    inList = true;
}

ParticleSystem::~ParticleSystem()
{
    SystemList& list = systems();
    if (inList) {
        if (list.walkNext == this)
            list.walkNext = listNext;
        (listPrev != nullptr ? listPrev->listNext : list.head) = listNext;
        (listNext != nullptr ? listNext->listPrev : list.tail) = listPrev;
        --list.count;
        inList = false;
    }
    clearParticles();
}

void ParticleSystem::wake()
{
    // Both flags count only with sleepWhenIdle: the first lets updateSystem run once, the second
    // makes the next draw cull and write the vertices again.
    pendingUpdate = true;
    verticesChanged = true;
}

float ParticleSystem::getTimeStep()
{
    return frameTime() * timeScale;
}

// ---- Lists ---------------------------------------------------------------------------------

void ParticleSystem::linkAtTail(Particle* p)
{
    // The record must not be in a list yet, as its links are overwritten. Both record kinds share
    // particleCount and the drawable flag.
    p->previous = tail;
    p->next = nullptr;
    (tail != nullptr ? tail->next : head) = p;
    tail = p;
    ++particleCount;
    setHasParticles(true);
}

void ParticleSystem::linkAtTail(AdvancedParticle* p)
{
    p->previous = advancedTail;
    p->next = nullptr;
    (advancedTail != nullptr ? advancedTail->next : advancedHead) = p;
    advancedTail = p;
    ++particleCount;
    setHasParticles(true);
}

void ParticleSystem::setHasParticles(bool any)
{
    hasParticles = any;
    if (any)
        flags |= ObjectFlag::drawable;
    else
        flags &= ~ObjectFlag::drawable;
}

void ParticleSystem::unlink(Particle* p)
{
    // Only the tail has no next record, so a record without one that is not the tail is in no
    // list. Returning keeps a second unlink from lowering particleCount again.
    if (p->next == nullptr && tail != p)
        return;
    (p->previous != nullptr ? p->previous->next : head) = p->next;
    (p->next != nullptr ? p->next->previous : tail) = p->previous;
    p->previous = nullptr;
    p->next = nullptr;
    --particleCount;
}

void ParticleSystem::unlink(AdvancedParticle* p)
{
    if (p->next == nullptr && advancedTail != p)
        return;
    (p->previous != nullptr ? p->previous->next : advancedHead) = p->next;
    (p->next != nullptr ? p->next->previous : advancedTail) = p->previous;
    p->previous = nullptr;
    p->next = nullptr;
    --particleCount;
}

void ParticleSystem::releaseRecord(Particle* p)
{
    // Animations are keyed by the record's address. They must stop before the pool gets the
    // storage back, or they would go on writing to whatever particle is placed there next.
    defaultAnimator().stopAnimationsOfKey(p, true);
    KM_ASSERT(p->previous == nullptr && p->next == nullptr, "ParticleSystem::removeParticle - the particle is linked");
    particlePools().particles.give(p, true);
}

void ParticleSystem::releaseRecord(AdvancedParticle* p)
{
    defaultAnimator().stopAnimationsOfKey(p, true);
    KM_ASSERT(p->previous == nullptr && p->next == nullptr, "ParticleSystem::removeParticle - the particle is linked");
    // The record holds the pointer to its animation block, so the block has to go back first.
    releaseAnimationBlock(*p);
    particlePools().advancedParticles.give(p, false);
}

Particle* ParticleSystem::newParticle()
{
    if (sleepWhenIdle)
        wake();
    auto* p = new (particlePools().particles.take()) Particle();
    p->alpha = 1.0f;
    p->scaleX = p->scaleY = p->scaleZ = 1.0f;
    p->red = p->green = p->blue = 255;
    p->billboardMode = static_cast<std::uint8_t>(defaultBillboardMode);
    linkAtTail(p);
    return p;
}

Particle* ParticleSystem::emitParticle(int type)
{
    Particle* p = newParticle();
    p->type = static_cast<std::uint16_t>(type);
    return p;
}

Particle* ParticleSystem::copyParticle(const Particle& source, bool withoutRates)
{
    if (sleepWhenIdle)
        wake();
    auto* p = new (particlePools().particles.take()) Particle(source);
    p->previous = nullptr;
    p->next = nullptr;
    if (withoutRates)
        std::memset(p->rates, 0, sizeof p->rates);
    linkAtTail(p);
    return p;
}

AdvancedParticle* ParticleSystem::newAdvancedParticle()
{
    auto* p = new (particlePools().advancedParticles.take()) AdvancedParticle();
    p->alpha = 1.0f;
    p->scaleX = p->scaleY = p->scaleZ = 1.0f;
    p->red = p->green = p->blue = 255.0f;
    p->setBillboardMode(defaultBillboardMode);
    linkAtTail(p);
    return p;
}

AdvancedParticle* ParticleSystem::emitAdvancedParticle(int type)
{
    AdvancedParticle* p = newAdvancedParticle();
    p->type = static_cast<std::uint16_t>(type);
    return p;
}

AdvancedParticle* ParticleSystem::copyAdvancedParticle(const AdvancedParticle& source)
{
    if (sleepWhenIdle)
        wake();
    auto* p = new (particlePools().advancedParticles.take()) AdvancedParticle(source);
    p->previous = nullptr;
    p->next = nullptr;
    // The copied pointer still names the source's animation block. Without the reset both records
    // would release the same block, so the copy starts with no animations.
    p->animations = nullptr;
    p->animationCapacity = 0;
    p->animationCount = 0;
    p->pendingCount = 0;
    linkAtTail(p);
    return p;
}

void ParticleSystem::addParticles(int count)
{
    for (int i = 0; i < count; ++i) {
        if (advancedMode)
            newAdvancedParticle();
        else
            newParticle();
    }
}

void ParticleSystem::emitParticles(int count, int type)
{
    for (int i = 0; i < count; ++i) {
        if (advancedMode)
            emitAdvancedParticle(type);
        else
            emitParticle(type);
    }
}

void ParticleSystem::moveParticleToFront(Particle* p)
{
    if (p == nullptr || p == head)
        return;
    // unlink lowers particleCount, and as linkAtTail is not used here the count is raised again by
    // hand.
    unlink(p);
    p->next = head;
    (head != nullptr ? head->previous : tail) = p;
    head = p;
    ++particleCount;
}

void ParticleSystem::moveParticleToBack(Particle* p)
{
    if (p == nullptr || p == tail)
        return;
    unlink(p);
    linkAtTail(p);
}

void ParticleSystem::moveParticleToFront(AdvancedParticle* p)
{
    if (p == nullptr || p == advancedHead)
        return;
    moveParticleBefore(p, advancedHead);
}

void ParticleSystem::moveParticleToBack(AdvancedParticle* p)
{
    if (p == nullptr || p == advancedTail)
        return;
    unlink(p);
    linkAtTail(p);
}

void ParticleSystem::moveParticleBefore(AdvancedParticle* p, AdvancedParticle* other)
{
    if (p == nullptr || other == nullptr || p == other)
        return;
    unlink(p);
    p->next = other;
    // Read after the unlink, so p is never its own neighbour: moving B before C in A, B, C first
    // leaves A, C, then puts B between them again.
    p->previous = other->previous;
    (other->previous != nullptr ? other->previous->next : advancedHead) = p;
    other->previous = p;
    ++particleCount;
}

void ParticleSystem::removeParticle(Particle* p)
{
    if (p == nullptr)
        return;
    // The order matters: releaseRecord asserts that the links are null, and unlink is what clears
    // them.
    unlink(p);
    releaseRecord(p);
    setHasParticles(particleCount != 0);
}

void ParticleSystem::removeParticle(AdvancedParticle* p)
{
    if (p == nullptr)
        return;
    // The hook runs while the record is still linked and its fields are intact.
    onParticleRemoved(p);
    unlink(p);
    releaseRecord(p);
    setHasParticles(particleCount != 0);
}

void ParticleSystem::clearParticles()
{
    // Goes through removeParticle so that each record has its animations stopped and, for advanced
    // ones, the removal hook called.
    while (head != nullptr)
        removeParticle(head);
    while (advancedHead != nullptr)
        removeParticle(advancedHead);
    head = tail = nullptr;
    advancedHead = advancedTail = nullptr;
    particleCount = 0;
    setHasParticles(false);
    // visibleList holds plain pointers to the records, so it must not outlive them.
    visibleList.clear();
    quadsToDraw = quadsWritten = 0;
}

void ParticleSystem::removeParticlesOfType(int type)
{
    for (Particle* p = head; p != nullptr;) {
        // Taken before the removal, which clears p->next and gives the record back to the pool.
        Particle* next = p->next;
        if (p->type == type)
            removeParticle(p);
        p = next;
    }
    for (AdvancedParticle* p = advancedHead; p != nullptr;) {
        AdvancedParticle* next = p->next;
        if (p->type == type)
            removeParticle(p);
        p = next;
    }
}

Particle* ParticleSystem::getParticleAt(int index) const
{
    // particleCount covers both record kinds, so the walk also checks for null. Each lookup starts
    // at the head, so stepping through the particles by index costs quadratic time.
    if (index < 0 || index >= particleCount)
        return nullptr;
    Particle* p = head;
    for (int i = 0; p != nullptr && i < index; ++i)
        p = p->next;
    return p;
}

AdvancedParticle* ParticleSystem::getAdvancedParticleAt(int index) const
{
    if (index < 0 || index >= particleCount)
        return nullptr;
    AdvancedParticle* p = advancedHead;
    for (int i = 0; p != nullptr && i < index; ++i)
        p = p->next;
    return p;
}

// ---- Update --------------------------------------------------------------------------------

void ParticleSystem::updateParticle(Particle* p, int /*index*/)
{
    // Within updateSystem the frame's step is read once for all particles.
    const float step = walkStep > 0.0f ? walkStep : getTimeStep();
    p->age += step;
    // perSecond scales a rate by the step, so a rate of 2 over a step of 0.5 adds 1. perUpdate
    // adds the full 2 whatever the step or timeScale. The remaining modes use stepScale30 times
    // timeScale.
    float factor = 1.0f;
    if (integrationMode == ParticleIntegration::perSecond)
        factor = step;
    else if (integrationMode != ParticleIntegration::perUpdate)
        factor = stepScale30() * timeScale;
    float* values = p->animatedValues();
    for (int i = 0; i < Particle::animatedValueCount; ++i)
        values[i] += p->rates[i] * factor;
    // A NaN alpha fails both comparisons and passes the clamp unchanged, which is why it is tested
    // for separately afterwards.
    p->alpha = p->alpha < 0.0f ? 0.0f : (p->alpha > 1.0f ? 1.0f : p->alpha);
    if (std::isnan(p->alpha))
        p->alpha = 0.0f;
}

void ParticleSystem::updateAdvancedParticles()
{
    const float step = getTimeStep();
    quadsToDraw = quadsWritten = 0;
    ParticleView view;
    // The camera is tested first because currentView logs an error when there is none; the
    // particles still have to be stepped without a camera.
    const bool haveView = layerCamera() != nullptr && currentView(view);
    int visibleCount = 0;
    // Records added while stepping go behind this tail and wait for the next update. The budget
    // holds the walk to the starting count even when records are reordered on the way.
    AdvancedParticle* const last = advancedTail;
    int budget = particleCount;
    for (AdvancedParticle* p = advancedHead; p != nullptr && budget > 0; --budget) {
        AdvancedParticle* next = p == last ? nullptr : p->next;
        if (repeatAwareStepping)
            p->stepAnimationsWithRepeat(step);
        else
            p->stepAnimations(step);
        if (p->isDead() || (removeWhenTransparent && !(p->alpha > 0.0f))) {
            removeParticle(p);
        } else if (haveView) {
            // Half the diagonal of the scaled quad, as the radius of a sphere around it at any
            // rotation: 6 by 8 gives sqrt(9 + 16) = 5.
            const float r = std::sqrt(std::pow(0.5f * scaleX * p->width * p->scaleX, 2.0f)
                + std::pow(0.5f * scaleY * p->height * p->scaleY, 2.0f));
            if (isInView(p->x - p->scaleX * p->anchorX, p->y - p->scaleY * p->anchorY, p->z - p->scaleZ * p->anchorZ, r,
                    p->alpha * alpha * 100.0f, view))
                ++visibleCount;
        }
        p = next;
    }
    quadsToDraw = quadsWritten = std::min(visibleCount, maxParticleQuads());
}

void ParticleSystem::updateSystem()
{
    if (sleepWhenIdle) {
        if (!pendingUpdate)
            return;
        // Cleared before the walk, so a wake during this update leads to another one.
        pendingUpdate = false;
    }
    const float step = getTimeStep();
    // The system's clock runs on while it is frozen; only the particles stand still. A sleeping
    // system has returned above, so its clock stops too.
    systemTime += step;
    if (frozen)
        return;
    if (advancedMode) {
        updateAdvancedParticles();
    } else {
        Particle* const last = tail;
        int budget = particleCount;
        int kept = 0;
        // Kept for updateParticle, which calls getTimeStep itself when this is 0. The reset after
        // the loop makes calls from outside the walk do that.
        walkStep = step > 0.0f ? step : 0.0f;
        for (Particle* p = head; p != nullptr && budget > 0; --budget) {
            Particle* next = p == last ? nullptr : p->next;
            // The index counts survivors: when the second of three particles dies, the third also
            // gets index 1. updateParticle must mark a particle dead rather than remove it, since
            // p is read right after the call.
            updateParticle(p, kept);
            if (p->dead != 0 || (removeWhenTransparent && !(p->alpha > 0.0f)))
                removeParticle(p);
            else
                ++kept;
            p = next;
        }
        walkStep = 0.0f;
    }
    setHasParticles(particleCount != 0);
}

void ParticleSystem::updateAll()
{
    SystemList& list = systems();
    ParticleSystem* const saved = list.walkNext;
    for (ParticleSystem* system = list.head; system != nullptr;) {
        // Set before the update, which may destroy systems; the destructor then moves walkNext on.
        // That is why the loop reads it back from the list and not from system->listNext.
        list.walkNext = system->listNext;
        system->updateSystem();
        system = list.walkNext;
    }
    list.walkNext = saved;
}

ParticleSystem* ParticleSystem::firstSystem()
{
    return systems().head;
}

int ParticleSystem::systemCount()
{
    return systems().count;
}

void ParticleSystem::registerListeners()
{
    // The global channel's test reset drops its listeners and runs this again; the graphics
    // dispatcher keeps its listener, so that one is added once.
    SystemList& list = systems();
    if (!list.registered)
        addGraphicsEventListener(GRAPHICS_EVENT_READY, [](int) { onParticleGraphicsCreated(); });
    list.registered = true;
    GlobalEvents::addEventListener(GlobalEvent::particleSystemsLost, Functor(&onGraphicsCreated));
    GlobalEvents::addEventListener(GlobalEvent::graphicsLost, Functor(&onGraphicsReleased));
    GlobalEvents::addEventListener(GlobalEvent::graphicsReleased, Functor(&onGraphicsReleased));
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(&onUpdate));
}

// ---- Image and frames ----------------------------------------------------------------------

void ParticleSystem::setBlendType(int type)
{
    if (type == blendType)
        return;
    blendType = type;
    // Only additive and subtractive reach the render state; each other type draws with fill mode
    // 0, though blendType keeps the value asked for.
    if (RenderItem* item = mainRenderItem())
        item->state.setFillMode(type == ParticleBlend::additive || type == ParticleBlend::subtractive ? type : 0);
}

void ParticleSystem::setImage(const std::string& name, float w, float h)
{
    // A NaN or infinite size counts as 0 for the base class. The final size is read back from
    // requestedImageSize, so the base call has to come first.
    const float requestedWidth = std::isfinite(w) ? w : 0.0f;
    const float requestedHeight = std::isfinite(h) ? h : 0.0f;
    DisplayObject::setImage(name, requestedWidth, requestedHeight);
    image = name;
    imageWidth = requestedImageSize[0];
    imageHeight = requestedImageSize[1];
    framesChanged = true;
}

void ParticleSystem::setTextureSize(int pixelWidth, int pixelHeight)
{
    // At least 1, because rebuildFrameTable divides by these sizes.
    texturePixelWidth = pixelWidth > 0 ? pixelWidth : 1;
    texturePixelHeight = pixelHeight > 0 ? pixelHeight : 1;
    framesChanged = true;
}

void ParticleSystem::setFrameGrid(std::int32_t count, std::int32_t rows, std::int32_t columns)
{
    const std::int32_t r = std::clamp(rows, 1, maxFrames);
    const std::int32_t c = std::clamp(columns, 1, maxFrames);
    // The product is taken in a wider type, as two large factors could overflow an int. With 4
    // rows and 4 columns a count of 20 becomes 16, provided maxFrames is not lower; a count of 0
    // becomes 1, so the table is not empty.
    const long long cells = static_cast<long long>(r) * c;
    const int ceiling = cells > maxFrames ? maxFrames : static_cast<int>(cells);
    DisplayObject::setFrameGrid(count, r, c);
    frames = std::clamp(count, 1, ceiling);
    framesChanged = true;
}

std::array<float, 4> ParticleSystem::firstFrameRegion() const
{
    const bool loaded = texture != nullptr && texture->textureWidth > 0 && texture->textureHeight > 0
        && (texture->loaded || texture->texture != nullptr);
    if (loaded)
        return { texCoordU, texCoordV, texCoordSize[0], texCoordSize[1] };
    // Without a loaded texture the grid is taken to fill the whole image, with the first row at
    // the top: 2 rows and 4 columns give (0, 0.5, 0.25, 0.5).
    const float width = 1.0f / static_cast<float>(std::max(frameColumns, 1));
    const float height = 1.0f / static_cast<float>(std::max(frameRows, 1));
    return { 0.0f, 1.0f - height, width, height };
}

void ParticleSystem::rebuildFrameTable()
{
    frameTable.assign(static_cast<std::size_t>(frames), {});
    const auto [regionU, regionV, regionWidth, regionHeight] = firstFrameRegion();
    const int columns = std::max(frameColumns, 1);
    // Half a texel is cut from each side of a frame, so that filtering at its edge does not pick
    // up the neighbouring frame; at 64 pixels that is 0.5 / 64 = 0.0078.
    const float iu = 0.5f / static_cast<float>(texturePixelWidth);
    const float iv = 0.5f / static_cast<float>(texturePixelHeight);
    for (int i = 0; i < frames; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        const float u = regionU + static_cast<float>(column) * regionWidth;
        // Rows go down the image while v goes up, hence the minus. In a full-image grid of 4
        // columns and 2 rows, frame 5 is row 1, column 1, so u starts at 0.25 and v at 0.5 - 0.5 =
        // 0, before the inset.
        const float v = regionV - static_cast<float>(row) * regionHeight;
        frameTable[static_cast<std::size_t>(i)] = { u + iu, v + iv, u + regionWidth - iu, v + regionHeight - iv };
    }
    framesChanged = false;
}

std::array<float, 4> ParticleSystem::frameCoordinates(float frame)
{
    if (framesChanged || frameTable.empty())
        rebuildFrameTable();
    return frameTable[static_cast<std::size_t>(frameIndex(frame))];
}

int ParticleSystem::frameIndex(float frame) const
{
    // Negative, NaN and too large frames are clamped into the table.
    if (!(frame > 0.0f))
        return 0;
    // Compared as floats before the cast, so a huge or infinite value never reaches the conversion
    // to int. With 4 frames, 2.9 gives 2 and 4.0 gives 3.
    return frame >= static_cast<float>(frames) ? frames - 1 : static_cast<int>(frame);
}

// ---- Culling -------------------------------------------------------------------------------

bool ParticleSystem::currentView(ParticleView& view) const
{
    Camera* camera = layerCamera();
    if (camera == nullptr) {
        if (!loggedNoCamera) {
            // Logged once, or each cull and draw without a camera would repeat it.
            loggedNoCamera = true;
            KM_LOG_ERROR("ParticleSystem::currentView - a particle system is drawn without a layer camera");
        }
        return false;
    }
    view.modelView = multiply(worldMatrix(), camera->getViewMatrix());
    view.nearDistance = camera->getNearDistance();
    view.slopeH = camera->getTangentH();
    view.slopeV = camera->getTangentV();
    // Turns a sphere's radius into its sideways reach at a slanted side plane: slope 0.75 gives
    // sqrt(1 + 0.5625) = 1.25, so radius 4 needs a margin of 5.
    view.radiusFactorH = std::sqrt(1.0f + view.slopeH * view.slopeH);
    view.radiusFactorV = std::sqrt(1.0f + view.slopeV * view.slopeV);
    return true;
}

bool ParticleSystem::isInView(
    float px, float py, float pz, float r, float alphaTimes100, const ParticleView& view) const
{
    if (!(alphaTimes100 > cullAlphaPercent))
        return false;
    // Works on a copy, since the writer needs the matrix with its depth sign unchanged.
    std::array<float, 16> m = view.modelView;
    negateDepth(m);
    const float vx = px * m[0] + py * m[4] + pz * m[8] + m[12];
    const float vy = px * m[1] + py * m[5] + pz * m[9] + m[13];
    const float depth = px * m[2] + py * m[6] + pz * m[10] + m[14];
    // fogDistance serves as the far limit. With slope 0.75, depth 100 and radius 4, a centre is
    // kept up to 75 + 5 = 80 to the side.
    return depth <= fogDistance + r && depth >= view.nearDistance - r
        && std::fabs(vy) <= view.radiusFactorV * r + view.slopeV * depth
        && std::fabs(vx) <= view.radiusFactorH * r + view.slopeH * depth;
}

float ParticleSystem::cullAlphaOf(bool cumulative) const
{
    return cumulative ? combinedAlpha : alpha;
}

int ParticleSystem::cullParticles(const ParticleView& view, bool cumulative, bool store)
{
    // Records are taken in list order until the limit is full, so in a crowded system those at the
    // end of the list are the ones left out.
    const int limit = std::min(particleCount, maxParticleQuads());
    if (store) {
        // One entry more than the limit, so a null always ends the list for writeVertices.
        visibleList.assign(static_cast<std::size_t>(limit) + 1, nullptr);
    }
    const float systemAlpha = cullAlphaOf(cumulative);
    int stored = 0;
    auto consider = [&](auto* p) {
        const float r = std::sqrt(std::pow(0.5f * scaleX * p->width * p->scaleX, 2.0f)
            + std::pow(0.5f * scaleY * p->height * p->scaleY, 2.0f));
        if (!isInView(p->x - p->scaleX * p->anchorX, p->y - p->scaleY * p->anchorY, p->z - p->scaleZ * p->anchorZ, r,
                p->alpha * systemAlpha * 100.0f, view))
            return;
        // Stored as an untyped pointer: writeVertices picks the record type by advancedMode, so
        // the stored records must be of the kind that mode names.
        if (store)
            visibleList[static_cast<std::size_t>(stored)] = p;
        ++stored;
    };
    for (Particle* p = head; p != nullptr && stored < limit; p = p->next)
        consider(p);
    for (AdvancedParticle* p = advancedHead; p != nullptr && stored < limit; p = p->next)
        consider(p);
    return stored;
}

bool ParticleSystem::isOutsideView()
{
    if (sleepWhenIdle && !verticesChanged) {
        // A sleeping system reuses its last vertices: nothing is written anew, and quadsToDraw
        // from the last cull still decides.
        quadsWritten = 0;
        return quadsToDraw == 0;
    }
    ParticleView view;
    if (!currentView(view)) {
        quadsToDraw = quadsWritten = 0;
        return true;
    }
    quadsToDraw = quadsWritten = cullParticles(view, true, true);
    return quadsToDraw == 0;
}

// ---- Vertex writing ------------------------------------------------------------------------

int ParticleSystem::writeVertices(const ParticleView& view, const ParticleStreams& streams)
{
    if (streams.texCoords != nullptr && (framesChanged || frameTable.empty()))
        rebuildFrameTable();
    ParticleQuadWriter::Frame frame;
    frame.modelView = view.modelView;
    frame.systemScaleX = scaleX;
    frame.systemScaleY = scaleY;
    frame.systemScaleZ = scaleZ;
    frame.worldScale = combinedScale;
    // The writer multiplies this by a particle's alpha to get the alpha byte, so alpha 1 with
    // combinedAlpha 0.5 and factor 1 gives 127.
    frame.alphaScale = combinedAlpha * 255.0f * alphaFactor;
    frame.tintRed = tintRed;
    frame.tintGreen = tintGreen;
    frame.tintBlue = tintBlue;
    frame.advanced = advancedMode;
    const ParticleQuadWriter writer(frame);
    int written = 0;
    auto writeOne = [&](auto* p, float frameNumber) {
        ParticleQuadWriter::Quad quad = ParticleQuadWriter::quadOf(*p);
        if (streams.texCoords != nullptr)
            quad.frame = frameTable[static_cast<std::size_t>(frameIndex(frameNumber))];
        // written is also the quad's place in the streams, so skipped particles leave no gap.
        writer.write(quad, streams, written);
        ++written;
    };
    if (cullMode == 1) {
        // This mode does not use visibleList: the record lists are read directly and the number of
        // quads is bounded here. writeCap is the room left in a shared batch.
        const int limit = std::min(advancedMode ? quadsToDraw : maxParticleQuads(), writeCap);
        for (Particle* p = head; p != nullptr && written < limit; p = p->next)
            if (!(p->alpha * combinedAlpha < writeAlphaMinimum))
                writeOne(p, static_cast<float>(p->textureFrame));
        for (AdvancedParticle* p = advancedHead; p != nullptr && written < limit; p = p->next)
            if (!(p->alpha * combinedAlpha < writeAlphaMinimum))
                writeOne(p, p->frame);
        quadsWritten = written;
        return written;
    }
    // The cull result is used here, so particles must not be removed between isOutsideView and
    // this walk: the entries are not checked against the lists.
    const int count = std::min({ quadsWritten, static_cast<int>(visibleList.size()), writeCap });
    for (int i = 0; i < count && (!advancedMode || written < quadsToDraw); ++i) {
        void* entry = visibleList[static_cast<std::size_t>(i)];
        if (entry == nullptr)
            break;
        if (advancedMode) {
            auto* p = static_cast<AdvancedParticle*>(entry);
            writeOne(p, p->frame);
        } else {
            auto* p = static_cast<Particle*>(entry);
            writeOne(p, static_cast<float>(p->textureFrame));
        }
    }
    return written;
}

void ParticleSystem::writeParticleVertices(const ParticleStreams& streams)
{
    // No viewToWorld follows, so the caller gets view-space vertices; its streams must have room
    // for all quads that writeVertices may write.
    ParticleView view;
    if (currentView(view))
        writeVertices(view, streams);
}

void ParticleSystem::writeAdvancedParticleVertices(const ParticleStreams& streams)
{
    ParticleView view;
    if (currentView(view))
        writeVertices(view, streams);
}

int ParticleSystem::quadsForDraw() const
{
    // In cullMode 1 this is an upper bound, as writeVertices still leaves out particles that are
    // too transparent.
    return cullMode == 1 ? std::min(particleCount, maxParticleQuads()) : quadsToDraw;
}

int ParticleSystem::writeQuadsTo(const ParticleView& view)
{
    // Room is made for the upper bound and cut to the written count at the end: 10 quads are 40
    // vertices, that is 120 position and 80 texture floats and 160 bytes each of colours and
    // normals.
    const auto vertices = static_cast<std::size_t>(quadsForDraw()) * ParticleLimits::verticesPerQuad;
    ownPositions.assign(vertices * 3, 0.0f);
    ownTexCoords.assign(vertices * 2, 0.0f);
    ownColours.assign(vertices * 4, 0);
    ownNormals.assign(vertices * 4, 0);
    ParticleStreams streams { ownPositions.data(), ownTexCoords.data(), ownColours.data(), ownNormals.data() };
    const int written = writeVertices(view, streams);
    // The draw transforms by the camera alone (an identity world block): world space.
    if (Camera* camera = layerCamera())
        ParticleQuadWriter::viewToWorld(camera->getViewMatrix(), streams, written * ParticleLimits::verticesPerQuad);
    const auto used = static_cast<std::size_t>(written) * ParticleLimits::verticesPerQuad;
    ownPositions.resize(used * 3);
    ownTexCoords.resize(used * 2);
    ownColours.resize(used * 4);
    ownNormals.resize(used * 4);
    return written;
}

// ---- Drawing -------------------------------------------------------------------------------

void ParticleSystem::render()
{
    if (!DisplayObject::visible || cullMode == 2)
        return;
    lastRenderedFrame = currentDisplayFrame();
    if (RenderItem* item = mainRenderItem()) {
        updateRenderItem(item);
        enqueueRenderItem(item);
    }
}

bool ParticleSystem::updateRenderItem(RenderItem* item)
{
    // A lit system (lighting not ignored) takes the scene's lights once.
    if (item != nullptr && item->state.feature(Feature::LIGHTING) && item->state.lights[0] == 0) {
        const std::array<float, 16>& world = worldMatrix();
        applyLights(Vector3 { world[12], world[13], world[14] }, 0.0f, 0, item->state);
    }
    return true;
}

void ParticleSystem::enqueueRenderItem(RenderItem* item)
{
    // This mode does not rely on a cull for its counts, so the upper bound is submitted and
    // narrowed once the vertices are written.
    if (cullMode == 1)
        quadsToDraw = quadsWritten = quadsForDraw();
    if (item == nullptr || quadsToDraw <= 0)
        return;
    if (texture != nullptr && !DisplayObject::imageName.empty())
        texture->setClampToEdge();
    const auto quads = static_cast<std::uint32_t>(quadsToDraw);
    // The range counts triangles and batchLimit counts vertices: 100 quads give 200 and 400.
    range.set(particleIndexBuffer(), 0, quads * 2, IndexRange::indexType16);
    item->batchLimit = static_cast<std::int32_t>(quads * ParticleLimits::verticesPerQuad);
    item->sortKey = computeSortDepth(0.0f, 0.0f, 0.0f, 1.0f);
    item->submit(-1, nullptr);
}

bool ParticleSystem::hasCustomVertexData(RenderItem* /*item*/)
{
    return !(sleepWhenIdle && !verticesChanged);
}

bool ParticleSystem::uploadToSlot(GeometryCacheSlot& slot, int quads)
{
    slot.ensureBuffer();
    if (slot.buffer == nullptr)
        return false;
    const auto q = static_cast<std::size_t>(quads);
    const auto usage = static_cast<std::uint8_t>(sleepWhenIdle ? BUFFER_USAGE_STATIC : BUFFER_USAGE_DYNAMIC);
    auto* at = static_cast<std::uint8_t*>(
        slot.buffer->mapWithUsage(usage, static_cast<std::int32_t>(q * ParticleStreamBytes::perQuad)));
    if (at == nullptr)
        return false;
    // The streams lie one after another, each packed for q quads. writeVertexData computes its
    // offsets from the same order and sizes, so both must change together.
    std::memcpy(at, ownPositions.data(), q * ParticleStreamBytes::positionsPerQuad);
    at += q * ParticleStreamBytes::positionsPerQuad;
    std::memcpy(at, ownTexCoords.data(), q * ParticleStreamBytes::texCoordsPerQuad);
    at += q * ParticleStreamBytes::texCoordsPerQuad;
    std::memcpy(at, ownColours.data(), q * ParticleStreamBytes::coloursPerQuad);
    at += q * ParticleStreamBytes::coloursPerQuad;
    std::memcpy(at, ownNormals.data(), q * ParticleStreamBytes::normalsPerQuad);
    slot.buffer->unmap();
    return true;
}

bool ParticleSystem::writeVertexData(RenderItem* item, CvShader* program, bool upload, bool bind)
{
    GeometryCache* cache = item != nullptr ? item->cache.get() : nullptr;
    GeometryCacheSlot* slot = cache != nullptr ? cache->currentSlot() : nullptr;
    if (slot == nullptr)
        return false;
    if (upload) {
        ParticleView view;
        // Without a camera nothing is written and 0 quads are recorded, so the binding below is
        // skipped and the call returns false.
        const int written = currentView(view) ? writeQuadsTo(view) : 0;
        uploadedQuads = written;
        verticesChanged = false;
        // A failed mapping counts as no quads, or old buffer contents would be bound and drawn
        // with the new count.
        if (written > 0 && !uploadToSlot(*slot, written))
            uploadedQuads = 0;
        if (uploadedQuads > 0)
            range.set(particleIndexBuffer(), 0, static_cast<std::uint32_t>(uploadedQuads) * 2, IndexRange::indexType16);
    }
    if (bind && program != nullptr && slot->renderable != nullptr && slot->buffer != nullptr && uploadedQuads > 0) {
        // uploadedQuads outlives the call, so a bind without an upload still finds the offsets of
        // the last upload.
        const auto q = static_cast<std::uint64_t>(uploadedQuads);
        const std::pair<int, std::uint64_t> offsets[] = { { ParticleAttribute::position, 0 },
            { ParticleAttribute::diffuseCoordinates, q * ParticleStreamBytes::positionsPerQuad },
            { ParticleAttribute::colour,
                q * (ParticleStreamBytes::positionsPerQuad + ParticleStreamBytes::texCoordsPerQuad) },
            { ParticleAttribute::normal,
                q
                    * (ParticleStreamBytes::positionsPerQuad + ParticleStreamBytes::texCoordsPerQuad
                        + ParticleStreamBytes::coloursPerQuad) } };
        for (const auto& [id, offset] : offsets) {
            const std::int32_t order = program->attributeOrder(id);
            if (order >= 0)
                slot->renderable->bindVertexBuffer(order,
                    program->attributesById()[static_cast<std::size_t>(id)].location, slot->buffer.get(), offset);
        }
    }
    return uploadedQuads > 0;
}

void ParticleSystem::drawRenderItem(
    RenderItem* item, RenderQueue* queue, std::int32_t& vertices, std::int32_t& triangles)
{
    vertices = 0;
    triangles = 0;
    WriteCursor* cursor = queue != nullptr ? queue->writeCursor() : nullptr;
    if (cursor == nullptr)
        return;
    vertices = writeSharedStreams(*cursor, triangles);
    if (cullMode == 1 && item != nullptr) {
        range.set(particleIndexBuffer(), 0, static_cast<std::uint32_t>(triangles), IndexRange::indexType16);
        item->batchLimit = vertices;
    }
}

std::int32_t ParticleSystem::writeSharedStreams(WriteCursor& cursor, std::int32_t& triangles)
{
    triangles = 0;
    ParticleView view;
    Camera* camera = layerCamera();
    if (camera == nullptr || !currentView(view))
        return 0;
    // Room of every array the program has, and of the index run.
    struct Array {
        int id;
        int perQuad;
    };
    constexpr Array arrays[] = { { ParticleAttribute::position, ParticleStreamBytes::positionsPerQuad },
        { ParticleAttribute::diffuseCoordinates, ParticleStreamBytes::texCoordsPerQuad },
        { ParticleAttribute::colour, ParticleStreamBytes::coloursPerQuad },
        { ParticleAttribute::normal, ParticleStreamBytes::normalsPerQuad } };
    const auto slot = [&](int id) -> std::uint8_t*& { return cursor.vertices[static_cast<std::size_t>(id)]; };
    if (slot(ParticleAttribute::position) == nullptr)
        return 0;
    int quads = quadsForDraw();
    for (const Array& a : arrays) {
        // Integer division leaves whole quads only; the array with the least room decides, and
        // arrays the program lacks do not count.
        std::uint8_t* at = slot(a.id);
        if (at != nullptr)
            quads = std::min(
                quads, static_cast<int>((cursor.vertexEnds[static_cast<std::size_t>(a.id)] - at) / a.perQuad));
    }
    if (cursor.indices != nullptr && cursor.indexEnd != nullptr)
        quads = std::min(
            quads, static_cast<int>((cursor.indexEnd - cursor.indices) / ParticleStreamBytes::indicesPerQuad));
    else
        quads = 0;
    // Every index of the sub-batch stays within 16 bits.
    quads = std::min(quads, (RenderQueue::maxSubBatchVertices - cursor.baseVertex) / ParticleLimits::verticesPerQuad);
    if (quads <= 0)
        return 0;
    ParticleStreams streams;
    streams.positions = reinterpret_cast<float*>(slot(ParticleAttribute::position));
    streams.texCoords = reinterpret_cast<float*>(slot(ParticleAttribute::diffuseCoordinates));
    streams.colours = slot(ParticleAttribute::colour);
    streams.normals = reinterpret_cast<std::int8_t*>(slot(ParticleAttribute::normal));
    // Passed through the member so that writeVertices stops at the room found here, and reset
    // right after so that other writes are not limited by it.
    writeCap = quads;
    const int written = writeVertices(view, streams);
    writeCap = INT_MAX;
    ParticleQuadWriter::viewToWorld(camera->getViewMatrix(), streams, written * ParticleLimits::verticesPerQuad);
    // Vertex pointers move by the reserved quads, indices only by the written ones. If 10 quads
    // fit but 7 pass the alpha test, 40 vertices are used up and 14 triangles drawn; the 12 spare
    // vertices have no index. The return value counts the reserved vertices too, so it matches the
    // pointers' move.
    for (const Array& a : arrays) {
        if (slot(a.id) != nullptr)
            slot(a.id) += static_cast<std::ptrdiff_t>(quads) * a.perQuad;
    }
    for (int q = 0; q < written; ++q) {
        // The pattern of particleQuadIndices, moved by baseVertex, as a shared batch may already
        // hold other vertices.
        const auto b = static_cast<std::uint16_t>(cursor.baseVertex + q * ParticleLimits::verticesPerQuad);
        const std::uint16_t quad[ParticleStreamBytes::indicesPerQuad]
            = { b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                  static_cast<std::uint16_t>(b + 3), b, static_cast<std::uint16_t>(b + 2) };
        std::memcpy(cursor.indices, quad, sizeof quad);
        cursor.indices += ParticleStreamBytes::indicesPerQuad;
    }
    triangles = written * 2;
    return quads * ParticleLimits::verticesPerQuad;
}

CvUniformBuffer* ParticleSystem::transformUniformBuffer()
{
    // No transform of its own: the vertices are already in world space.
    return nullptr;
}

void ParticleSystem::onImageLoaded(TextureData* texture)
{
    DisplayObject::onImageLoaded(texture);
    if (texture == nullptr)
        return;
    setTextureSize(texture->textureWidth, texture->textureHeight);
    RenderItem* item = mainRenderItem();
    if (texture->texture == nullptr || item == nullptr)
        return;
    item->state.setTexture(TextureSlot::DIFFUSE, texture->texture);
    item->state.setTextureEnabled(true);
}

void ParticleSystem::onImageReleased(TextureData* texture)
{
    DisplayObject::onImageReleased(texture);
    if (RenderItem* item = mainRenderItem()) {
        // The state must not keep pointing at a texture that is being released.
        item->state.setTexture(TextureSlot::DIFFUSE, nullptr);
        item->state.setTextureEnabled(false);
    }
}

void ParticleSystem::restoreGeometryBuffers()
{
    // The shared buffer is a new object after the graphics were rebuilt; only the pointer is
    // replaced and the range's counts stay.
    range.indexBuffer = particleIndexBuffer();
}

INITIALIZER(ParticleSystem, { ParticleSystem::registerListeners(); }, {})
