// The model's frame animation through named ranges and its queue, and its node queries.
#include "engine/display/BoneController.h"
#include "engine/display/Model.h"
#include "engine/graphics/CorvaneModel.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/ModelData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t halfMask = 0xFFFF;
// The bounding box starts from these corners before the union.
constexpr float boundsStart = 1.0e10f;
constexpr std::array<float, 16> identity { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// A clip packs two frame numbers into one word, and this one sits in the low 16 bits. The cast to
// a signed 16-bit value matters: a low half of 0x000A reads as 10, but 0xFFFF reads as -1, not
// 65535.
std::int32_t clipStart(std::uint32_t packed)
{
    return static_cast<std::int16_t>(packed & halfMask);
}

std::int32_t clipEnd(std::uint32_t packed)
{
    return static_cast<std::int16_t>(packed >> CorvaneModelCollection::clipHalfBits);
}

} // namespace

// The model data's separate animation collection wins when there is one; otherwise the base
// collection serves. The pointer is borrowed and may be null, so callers test it.
CorvaneModelCollection* Model::animationSourceCollection() const
{
    if (modelData == nullptr)
        return nullptr;
    return modelData->animationCollection != nullptr ? modelData->animationCollection : modelData->baseCollection.get();
}

// Looks at the slot of the current quality, so the answer can change with the quality level, and
// an empty slot counts as no skeleton.
bool Model::hasSkeleton() const
{
    const CorvaneModelCollection* active = getActiveModel();
    return active != nullptr && !active->bones.empty();
}

// Reads the base collection whatever the quality level, unlike hasSkeleton.
bool Model::isAnimated() const
{
    const CorvaneModelCollection* base = modelData != nullptr ? modelData->baseCollection.get() : nullptr;
    if (base == nullptr)
        return false;
    if (!base->bones.empty())
        return true;
    // The two channels that hold one block per frame: positions and normals.
    for (std::size_t i = 0; i < base->modelCount(); ++i) {
        const CorvaneModel* mesh = base->model(i);
        if (mesh != nullptr
            && (mesh->streams[CorvaneModel::positionSlot].keyframeCount() > 1
                || mesh->streams[CorvaneModel::normalSlot].keyframeCount() > 1))
            return true;
    }
    return false;
}

// Both arguments are ignored: the frame applied is the framePosition member, so a caller must
// store the new frame there first.
void Model::applyFrame(float newFrame, float oldFrame)
{
    (void)newFrame;
    (void)oldFrame;
    const CorvaneModelCollection* source = animationSourceCollection();
    const std::int32_t last = source != nullptr ? std::max(0, source->frameCount - 1) : 0;
    // The clamp comes first because the attachments, size and entry bounds below depend on the
    // position. With 31 frames the limit is 30; with no source or no frames it is 0.
    framePosition = std::clamp(framePosition, 0.0f, static_cast<float>(last));
    if (activeVariant == nullptr)
        return;
    // Attachments still pending during a rebuild are not moved here.
    if (!nodeAttachments.empty() && !(rebuilding && pendingAttachments))
        updateAttachments();
    sizeFromBounds();
    refreshEntryBounds();
}

bool Model::hasAnimation(const std::string& name) const
{
    if (const BoneController* root = rootController())
        return root->hasAnimation(name);
    return activeVariant != nullptr && activeVariant->clips.contains(name);
}

// Gives the clip's packed word, with both its start and its end frame, or 0 while no variant is
// bound.
std::uint32_t Model::getAnimationFrames(const std::string& name) const
{
    return activeVariant != nullptr ? activeVariant->getClip(name) : 0;
}

// An empty name means the current animation. For a frame model the result is the distance between
// the two ends in seconds, so 10 to 40 and the reversed 40 to 10 both give 30 / 30 = 1. The
// playing speed is not counted.
float Model::getAnimationDuration(const std::string& name) const
{
    if (activeVariant == nullptr)
        return 0.0f;
    if (const BoneController* root = rootController())
        return root->getAnimationDuration(name.empty() ? root->getCurrentAnimationName() : name);
    const std::string& which = name.empty() ? animationName : name;
    if (!hasAnimation(which))
        return 0.0f;
    const std::uint32_t packed = activeVariant->getClip(which);
    return static_cast<float>(std::abs(clipEnd(packed) - clipStart(packed))) / framesPerSecond;
}

// This is the time left, in seconds at normal speed. At frame 25, a clip from 10 to 40 has (40 -
// 25) / 30 = 0.5 left. Played with a negative speed it runs towards its start, so frame 20 leaves
// (20 - 10) / 30, about 0.33.
float Model::getCurrentAnimationRange() const
{
    if (const BoneController* root = rootController()) {
        if (root->queue().empty())
            return 0.0f;
        return root->queue().front()->duration - root->queue().front()->time;
    }
    if (activeVariant == nullptr || !hasAnimation(animationName))
        return 0.0f;
    const std::uint32_t packed = activeVariant->getClip(animationName);
    const auto start = static_cast<float>(clipStart(packed));
    const auto end = static_cast<float>(clipEnd(packed));
    if (end < start)
        return (framePosition - end) / framesPerSecond;
    if (animationSpeed < 0.0f)
        return (framePosition - start) / framesPerSecond;
    return (end - framePosition) / framesPerSecond;
}

// For a frame model this is the name at the front of the waiting queue, empty when nothing waits;
// the range being played has its name in animationName.
std::string Model::getCurrentAnimation() const
{
    if (const BoneController* root = rootController())
        return root->getQueuedAnimationName();
    return animationQueue.empty() ? std::string() : animationQueue.front().name;
}

std::int32_t Model::getQueuedAnimationCount() const
{
    if (const BoneController* root = rootController())
        return root->getQueuedClipCount();
    return static_cast<std::int32_t>(animationQueue.size());
}

void Model::clearAnimationQueue()
{
    if (BoneController* root = rootController())
        root->clearQueue();
    else
        animationQueue.clear();
}

std::string Model::getAnimationAtFrame(float frame) const
{
    if (activeVariant == nullptr || rootController() != nullptr)
        return {};
    for (const auto& [name, packed] : activeVariant->clips) {
        const auto a = static_cast<float>(clipStart(packed));
        const auto b = static_cast<float>(clipEnd(packed));
        // Both ends count, and min and max let a reversed clip match too. Where ranges share a
        // frame, the first name wins.
        if (frame >= std::min(a, b) && frame <= std::max(a, b))
            return name;
    }
    return {};
}

void Model::playNamedAnimation(const std::string& name, float position)
{
    if (BoneController* root = rootController()) {
        root->playAnimation(name, root->defaultFadeTime, position);
        // True exactly when the controller's loop flag contradicts stopAtEnd, for instance looping
        // while stopAtEnd is set. Only then are the flag and the loop fade changed.
        if (root->loop == (stopAtEnd != 0)) {
            root->loop = stopAtEnd == 0;
            root->loopFadeTime = 0.0f;
        }
        return;
    }
    // Without a variant there is no frame count, so the present endFrame is kept as the end.
    const std::int32_t last = activeVariant != nullptr ? std::max(0, activeVariant->frameCount - 1) : endFrame;
    if (activeVariant == nullptr) {
        animationName.clear();
        startFrame = 0;
        endFrame = static_cast<std::int16_t>(last);
        return;
    }
    // A name that is no clip plays the whole model, from 0 to the last frame, under an empty
    // animation name.
    std::int32_t start = 0;
    std::int32_t end = last;
    if (hasAnimation(name)) {
        animationName = name;
        const std::uint32_t packed = activeVariant->getClip(name);
        start = std::max(0, clipStart(packed));
        end = clipEnd(packed);
    } else {
        animationName.clear();
    }
    end = std::min(end, last);
    startFrame = static_cast<std::int16_t>(start);
    endFrame = static_cast<std::int16_t>(end);
    // The position is a fraction of the range: 0.5 in 10 to 40 gives 25, and a reversed range
    // works alike since end - start is then negative. Zero or less means the start.
    const float target = position > 0.0f ? static_cast<float>(start) + static_cast<float>(end - start) * position
                                         : static_cast<float>(start);
    if (target != framePosition) {
        const float old = framePosition;
        framePosition = target;
        applyFrame(target, old);
    }
}

void Model::playNamedAnimationLooped(const std::string& name, bool loop, float position)
{
    // Must be set before the call, which reads stopAtEnd to settle the controller's loop flag.
    stopAtEnd = loop ? 0 : 1;
    playNamedAnimation(name, position);
}

// On a frame model this only stores the entry; finishFrameRange starts it later. With a skeleton,
// the controller receives just the name and its default fade time.
void Model::queueAnimation(const std::string& name, bool loop, float position)
{
    if (BoneController* root = rootController()) {
        root->queueAnimation(name, root->defaultFadeTime);
        return;
    }
    animationQueue.push_back(QueuedAnimation { name, loop, position });
}

void Model::queueAnimationDefaultLoop(const std::string& name, float position)
{
    queueAnimation(name, stopAtEnd == 0, position);
}

// A waiting animation takes precedence even over looping. Otherwise, for the range 10 to 40,
// leaving at 41 stops on 40 or loops to 10, while leaving at 9 (played backwards) stops on 10 or
// loops to 40.
void Model::finishFrameRange()
{
    const bool backwards = endFrame < startFrame;
    const bool belowStart = !backwards && framePosition < static_cast<float>(startFrame);
    if (!animationQueue.empty()) {
        // Copied, because the erase destroys the queue's front element before its values are used.
        const QueuedAnimation next = animationQueue.front();
        animationQueue.erase(animationQueue.begin());
        playNamedAnimationLooped(next.name, next.loop, next.position);
        return;
    }
    if (stopAtEnd != 0) {
        framePosition = static_cast<float>(belowStart ? startFrame : endFrame);
        stopAnimation();
    } else {
        framePosition = static_cast<float>(belowStart ? endFrame : startFrame);
    }
}

// The slot leads through boundsIndex to the stored box, so several slots may share one. Both
// indices are checked before the corners are written.
bool Model::meshBoxAt(
    const CorvaneModel& mesh, std::int32_t slot, std::array<float, 3>& minimum, std::array<float, 3>& maximum)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= mesh.boundsIndex.size())
        return false;
    const std::size_t bound = mesh.boundsIndex[static_cast<std::size_t>(slot)];
    if (bound >= mesh.boundsMins.size() || bound >= mesh.boundsMaxs.size())
        return false;
    minimum = mesh.boundsMins[bound];
    maximum = mesh.boundsMaxs[bound];
    return true;
}

// When no visible mesh has a box, the result is still true but the corners stay inverted, minimum
// above maximum; sizeFromBounds tests for that.
bool Model::getBoundingBox(std::array<float, 3>& minimum, std::array<float, 3>& maximum) const
{
    const CorvaneModelCollection* source = animationSourceCollection();
    if (source == nullptr)
        return false;
    minimum = { boundsStart, boundsStart, boundsStart };
    maximum = { -boundsStart, -boundsStart, -boundsStart };
    const std::int32_t slot = source->frameIndexAt(hasSkeleton() ? -1.0f : framePosition);
    const std::array<float, 3> factors { axisFactors.x, axisFactors.y, axisFactors.z };
    for (std::size_t i = 0; i < source->modelCount(); ++i) {
        // A mesh without a settings entry counts as visible.
        if (i < sourceMeshSettings.size() && sourceMeshSettings[i] != nullptr && !sourceMeshSettings[i]->visible)
            continue;
        std::array<float, 3> low {};
        std::array<float, 3> high {};
        if (!meshBoxAt(*source->model(i), slot, low, high))
            continue;
        // A negative factor (a mirrored axis) swaps the corners, so both widen both ends.
        for (std::size_t k = 0; k < 3; ++k) {
            // With a factor of -1, a mesh from -2 to 5 gives 2 and -5, which widen the box to -5
            // and 2.
            const float a = low[k] * factors[k];
            const float b = high[k] * factors[k];
            minimum[k] = std::min(minimum[k], std::min(a, b));
            maximum[k] = std::max(maximum[k], std::max(a, b));
        }
    }
    for (std::size_t k = 0; k < 3; ++k) {
        minimum[k] *= modelScale;
        maximum[k] *= modelScale;
    }
    return true;
}

void Model::sizeFromBounds()
{
    std::array<float, 3> low {};
    std::array<float, 3> high {};
    // Keeps the previous size when there is no box. Testing one axis is enough, as a mesh fills
    // all three together.
    if (!getBoundingBox(low, high) || low[0] > high[0])
        return;
    setWidth(high[0] - low[0]);
    setHeight(high[1] - low[1]);
    extentDepth = high[2] - low[2];
}

bool Model::hasNode(const std::string& name) const
{
    const CorvaneModelCollection* source = animationSourceCollection();
    return source != nullptr && source->hasNode(name);
}
