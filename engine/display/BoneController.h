// BoneController: the player of skeletal clips - a queue of reference-counted blend nodes
// (clips and cross-fades), looping, and the sampling of bone rotations, whole poses, the root
// offset and node tracks - with the bone mask that maps bone-name ids to model nodes.
//
// Only the head of the queue advances; a fade node blends the last pose of the clip it fades
// from with the first pose of the clip it fades to. Every blend takes the short arc and is not
// renormalised. The operation order is fixed so that every peer samples the same pose.
//
// Threads: advanced and sampled by whichever thread holds the frame, one at a time.
#pragma once

#include "engine/core/ReferenceObject.h"
#include "engine/display/SkeletalAnimation.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

class BoneController;
class BoneControllerCollection;

// One node of the blend tree: a clip of an animation, or a fade from `first` to `second`.
struct SkeletonBlendPose {
    enum Kind : std::int32_t { none = 0, clip = 1, node = 2 };

    const SkeletalAnimation* animation = nullptr;
    std::shared_ptr<SkeletonBlendPose> first;
    std::shared_ptr<SkeletonBlendPose> second;
    std::int32_t clipIndex = -1;
    std::int32_t firstKind = none;
    std::int32_t secondKind = none;
    float time = 0.0f;
    float duration = 0.0f;

    bool isFade() const { return firstKind == node; }
    // time / duration, and 1 when the duration is 0 or less.
    float phase() const { return duration <= 0.0f ? 1.0f : time / duration; }
    const std::string& clipName() const;
};
using BlendPoseRef = std::shared_ptr<SkeletonBlendPose>;

// The bones of a model that one controller moves: bone-name ids mapped to model node indices.
struct BoneMask {
    // Model node indices above this are never posed (the model's pose buffers hold 256).
    static constexpr std::int32_t maxNodeIndex = 255;
    static constexpr std::uint32_t idBits = 0xFFFF;
    static constexpr std::uint32_t nodeShift = 16;

    BoneController* controller = nullptr;
    std::int32_t rootNodeIndex = -1;
    std::string rootName;
    std::vector<bool> bits;
    // Bone-name id in bits 0-15, model node index in bits 16-23.
    std::vector<std::uint32_t> entries;

    bool hasBone(std::int32_t id) const
    {
        return id >= 0 && static_cast<std::size_t>(id) < bits.size() && bits[static_cast<std::size_t>(id)];
    }
    static std::int32_t boneIdOf(std::uint32_t entry) { return static_cast<std::int32_t>(entry & idBits); }
    static std::int32_t nodeOf(std::uint32_t entry) { return static_cast<std::int32_t>((entry >> nodeShift) & 0xFF); }
};

class BoneController : public ReferenceObject {
public:
    static constexpr float defaultFade = 0.2f;
    // Fades shorter than this switch at once.
    static constexpr float minimumFade = 0.01f;
    // Steps and remainders below this do nothing.
    static constexpr float minimumStep = 1e-4f;
    static constexpr const char* wholeClipName = "all";

    explicit BoneController(BoneControllerCollection* owner = nullptr, std::string modelPath = {});
    ~BoneController() override;

    // Plays a clip by name, replacing the queue (cross-fading when fade >= 0.01); a name that
    // resolves to nothing is ignored.
    void playAnimation(const std::string& name, float fade, float startFraction = 0.0f);
    void queueAnimation(const std::string& name, float fade);
    void startClip(const SkeletalAnimation* animation, std::int32_t clipIndex, float fade, float startTime);
    void queueClip(const SkeletalAnimation* animation, std::int32_t clipIndex, float fade);
    void advance(float dt);
    // Keeps the head up to and including the first clip node.
    void clearQueue();

    std::string getCurrentAnimationName() const;
    std::string getQueuedAnimationName() const;
    std::int32_t getQueuedClipCount() const;
    float getAnimationDuration(const std::string& name) const;
    bool hasAnimation(const std::string& name) const;

    Quaternion sampleBoneRotation(std::int32_t boneId) const;
    // Poses every node of the mask whose stamp differs from `stamp` (out and stamps indexed by
    // model node).
    void samplePose(
        const BoneMask& mask, std::span<Quaternion> out, std::span<std::int32_t> stamps, std::int32_t stamp) const;
    // Leaves `out` unchanged with an empty queue.
    void sampleRootOffset(AngleTriple& out) const;
    // False (zero angles) for a bone outside the mask, an empty queue or a missing track.
    bool sampleNodeTrack(
        const std::string& trackName, std::int32_t boneId, const BoneMask& mask, AngleTriple& out) const;

    const std::deque<BlendPoseRef>& queue() const { return queue_; }
    BoneControllerCollection* owner() const { return owner_; }
    const std::string& modelPath() const { return modelPath_; }

    float defaultFadeTime = defaultFade;
    bool loop = false;
    float loopFadeTime = 0.0f;

private:
    BlendPoseRef makeClipNode(const SkeletalAnimation* animation, std::int32_t clipIndex) const;
    // Advances the head by up to `step`; returns the step left.
    float advanceHead(float step);

    BoneControllerCollection* owner_ = nullptr;
    std::string modelPath_;
    std::deque<BlendPoseRef> queue_;
};
