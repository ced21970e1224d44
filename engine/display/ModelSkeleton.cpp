// The model's skeletal side: its bone controllers, the advance of both animation kinds, and
// the bone palette that skinned meshes draw with.
#include "engine/core/Log.h"
#include "engine/display/BoneControllerCollection.h"
#include "engine/display/Model.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderOwner.h"

#include <algorithm>
#include <span>

// Poses a skinned model and brings the pose to the GPU in stages. createSkeleton builds the
// controllers from the active model's bones, advanceAnimation moves them on in time,
// updateSkeleton turns them into matrices in boneMatrices, normally once per display frame, and
// boneUniformBuffer uploads those when it is asked for the buffer. boneBufferStale ties the last
// two together: set when the matrices change, cleared by the upload. The assertion keeps the array
// and the upload equal in size: 68 matrices of 16 four-byte floats are 4352 bytes.
static_assert(Model::paletteMatrices * 16 * sizeof(float) == RenderOwner::boneBufferBytes);

BoneController* Model::rootController() const
{
    BoneControllerCollection* own = getBoneControllers();
    if (own == nullptr || !hasSkeleton())
        return nullptr;
    return own->rootCollection()->controller();
}

void Model::createSkeleton()
{
    const CorvaneModelCollection* active = getActiveModel();
    if (active == nullptr || active->bones.empty())
        return;
    std::vector<SkeletonNode> nodes;
    nodes.reserve(active->bones.size());
    for (const ModelBone& bone : active->bones)
        nodes.push_back(SkeletonNode { bone.index, bone.parent, bone.name });
    // Forgetting the old link makes the next updateSkeleton treat a found ancestor as new;
    // otherwise it would see no change and leave the fresh collection unlinked.
    parentSkeleton = nullptr;
    paletteComputed = false;
    setBoneControllers(std::make_unique<BoneControllerCollection>(modelName, std::move(nodes)).release());
}

float Model::advanceAnimation(bool playSounds, float dt)
{
    const float old = framePosition;
    const bool skeletal = hasSkeleton();
    if (skeletal && getBoneControllers() != nullptr)
        getBoneControllers()->advance(animationSpeed * dt);
    const bool backwards = endFrame < startFrame;
    framePosition += dt * framesPerSecond * (backwards ? -animationSpeed : animationSpeed);
    if (!skeletal) {
        const auto start = static_cast<float>(startFrame);
        const auto end = static_cast<float>(endFrame);
        // Running backwards finishes on reaching the end frame, forwards only past it: with frames
        // 10 to 0, position 0 is finished; with 0 to 10, position 10 is not. The start test
        // catches a forward range driven down by a negative animationSpeed.
        const bool finished = backwards ? framePosition <= end : (framePosition > end || framePosition < start);
        if (finished)
            finishFrameRange();
        if (playSounds)
            playFrameSounds(old, framePosition);
    }
    advancedThisFrame = true;
    applyFrame(framePosition, old);
    return framePosition;
}

void Model::setStopAtEnd(std::int16_t value)
{
    if (BoneController* root = rootController()) {
        root->loop = value == 0;
        root->loopFadeTime = 0.0f;
    }
    stopAtEnd = value;
}

void Model::updateSkeleton()
{
    if (!hasSkeleton() || getBoneControllers() == nullptr)
        return;
    if (syncedToParent) {
        BoneControllerCollection* ancestor = nullptr;
        for (DisplayObject* up = parent; up != nullptr; up = up->getParent()) {
            if (up->hasSkeleton() && up->getBoneControllers() != nullptr) {
                ancestor = up->getBoneControllers();
                break;
            }
        }
        // Linking comes before the frame check below, so a reparented model gets its new
        // ancestor's collection even when this frame's palette is already done.
        if (ancestor != parentSkeleton) {
            parentSkeleton = ancestor;
            getBoneControllers()->setParentCollection(ancestor);
        }
    }
    if (boneMatrices == nullptr)
        boneMatrices = std::make_unique<std::array<float, 16 * paletteMatrices>>();
    const std::int32_t frame = currentDisplayFrame();
    // paletteComputed covers a new skeleton, for which lastSkeletonFrame may already equal the
    // current frame.
    if (paletteComputed && lastSkeletonFrame == frame)
        return;
    lastSkeletonFrame = frame;
    paletteComputed = true;
    // The palette never takes more than the block's matrices; larger skeletons are refused
    // when the model file is read.
    paletteScratch.resize(paletteMatrices);
    std::fill(paletteScratch.begin(), paletteScratch.end(), Matrix4x4 {});
    getActiveModel()->computeSkinPalette(*getBoneControllers(), std::span<Matrix4x4>(paletteScratch));
    for (std::size_t i = 0; i < paletteMatrices; ++i)
        std::copy(paletteScratch[i].begin(), paletteScratch[i].end(), boneMatrices->begin() + i * 16);
    boneBufferStale = true;
}

CvUniformBuffer* Model::boneUniformBuffer()
{
    if (boneMatrices == nullptr)
        return nullptr;
    if (boneBuffer == nullptr) {
        GraphicsFactory* factory = getGraphicsFactory();
        if (factory == nullptr)
            return nullptr;
        boneBuffer = factory->createUniformBuffer(BLOCK_BONES, BUFFER_USAGE_DYNAMIC);
        // A new buffer holds no palette yet, so the upload must run even if boneMatrices has not
        // changed since the last one.
        boneBufferStale = true;
    }
    if (boneBuffer != nullptr && boneBufferStale) {
        boneBuffer->setData(boneMatrices->data(), RenderOwner::boneBufferBytes);
        boneBufferStale = false;
    }
    return boneBuffer.get();
}

void Model::releaseSkeleton()
{
    if (boneBuffer != nullptr) {
        // With no graphics object to hand it to, the buffer is destroyed by the reset below.
        if (IGraphics* graphics = getGraphics())
            graphics->releaseUniformBuffer(std::move(boneBuffer));
        boneBuffer.reset();
    }
    boneMatrices.reset();
    paletteComputed = false;
    parentSkeleton = nullptr;
    setBoneControllers(nullptr);
}
