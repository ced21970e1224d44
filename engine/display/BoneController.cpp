/*
 * Plays skeletal clips from a queue of shared blend nodes and samples the pose at its head.
 * Playing and queueing append clip nodes, with a fade node before a clip that is blended in;
 * advance spends time on the head and pops it once it is finished. Sampling walks the tree under
 * the head recursively: clips are the leaves, and fades mix their two children by their own phase.
 * Whole poses go through scratch lists from getPoseBuffer, indexed by depth, so nested fades do
 * not overwrite each other.
 */
#include "engine/display/BoneController.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Quaternion identityRotation { 0.0f, 0.0f, 0.0f, 1.0f };
const std::string emptyName;

// Samples one bone by recursion without touching the scratch lists. A missing child or animation
// counts as the rest rotation, so a fade with one side blends towards or away from rest.
Quaternion evaluateRotation(const SkeletonBlendPose& n, std::int32_t boneId)
{
    if (!n.isFade())
        return n.animation != nullptr ? sampleClipRotation(*n.animation, n.clipIndex, boneId, n.phase())
                                      : identityRotation;
    const Quaternion a = n.first ? evaluateRotation(*n.first, boneId) : identityRotation;
    const Quaternion b = n.second ? evaluateRotation(*n.second, boneId) : identityRotation;
    return blendRotations(a, b, n.phase());
}

// Scratch lists a subtree needs below `depth` (a fade takes two and its children work two
// further down).
std::size_t deepestList(const SkeletonBlendPose& n, std::size_t depth)
{
    // The result is the highest list index to provide, not a count. A clip returns its own depth
    // although it writes into its parent's list, so a fade of two clips at depth 0 gives 2 while
    // filling lists 0 and 1.
    if (!n.isFade())
        return depth;
    std::size_t deepest = depth + 1;
    if (n.first)
        deepest = std::max(deepest, deepestList(*n.first, depth + 2));
    if (n.second)
        deepest = std::max(deepest, deepestList(*n.second, depth + 2));
    return deepest;
}

// Writes the subtree's pose over the whole registry into `out`.
void evaluatePoseInto(const SkeletonBlendPose& n, std::size_t depth, std::vector<Quaternion>& out)
{
    if (!n.isFade()) {
        // Bones the file lacks read as the rest rotation rather than a stale entry.
        std::fill(out.begin(), out.end(), identityRotation);
        if (n.animation != nullptr)
            sampleClipPose(*n.animation, n.clipIndex, n.phase(), out);
        return;
    }
    // The children start at depth + 2, so evaluating the second cannot overwrite the finished pose
    // of the first. Both references must survive the recursion, which relies on samplePose having
    // sized the lists beforehand.
    std::vector<Quaternion>& a = getPoseBuffer(depth);
    std::vector<Quaternion>& b = getPoseBuffer(depth + 1);
    if (n.first)
        evaluatePoseInto(*n.first, depth + 2, a);
    else
        std::fill(a.begin(), a.end(), identityRotation);
    if (n.second)
        evaluatePoseInto(*n.second, depth + 2, b);
    else
        std::fill(b.begin(), b.end(), identityRotation);
    const float w = n.phase();
    for (std::size_t i = 0; i < out.size() && i < a.size() && i < b.size(); ++i)
        out[i] = blendRotations(a[i], b[i], w);
}

bool evaluateRoot(const SkeletonBlendPose& n, AngleTriple& out)
{
    // Unlike rotations, a root offset has no rest value to fall back on: if either side of a fade
    // yields none, the whole fade fails and out stays untouched. Components blend as plain
    // numbers, without angle wrapping.
    if (!n.isFade()) {
        if (n.animation == nullptr)
            return false;
        out = sampleClipRootOffset(*n.animation, n.clipIndex, n.phase());
        return true;
    }
    AngleTriple a {};
    AngleTriple b {};
    if (!n.first || !n.second || !evaluateRoot(*n.first, a) || !evaluateRoot(*n.second, b))
        return false;
    const float w = n.phase();
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = a[i] + (b[i] - a[i]) * w;
    return true;
}

bool evaluateTrack(const SkeletonBlendPose& n, const std::string& track, AngleTriple& out)
{
    // Fails like evaluateRoot when one side lacks the track, but wraps the difference before
    // scaling it, so the blend turns the short way round.
    if (!n.isFade())
        return n.animation != nullptr && sampleClipNodeTrack(*n.animation, n.clipIndex, track, n.phase(), out);
    AngleTriple a {};
    AngleTriple b {};
    if (!n.first || !n.second || !evaluateTrack(*n.first, track, a) || !evaluateTrack(*n.second, track, b))
        return false;
    const float w = n.phase();
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = a[i] + wrapAngleDifference(b[i] - a[i]) * w;
    return true;
}

} // namespace

const std::string& SkeletonBlendPose::clipName() const
{
    // The result is a reference, so the empty case needs a string that outlives the call.
    if (isFade() || animation == nullptr)
        return emptyName;
    const AnimationClip* c = animation->clip(clipIndex);
    return c != nullptr ? c->name : emptyName;
}

BoneController::BoneController(BoneControllerCollection* owner, std::string modelPath)
    : owner_(owner)
    , modelPath_(std::move(modelPath))
{
}

BoneController::~BoneController() = default;

// Marking firstKind as clip is what makes isFade() false. Without a clip the duration is 0, for
// which phase() gives 1.
BlendPoseRef BoneController::makeClipNode(const SkeletalAnimation* animation, std::int32_t clipIndex) const
{
    auto n = std::make_shared<SkeletonBlendPose>();
    n->animation = animation;
    n->clipIndex = clipIndex;
    n->firstKind = SkeletonBlendPose::clip;
    const AnimationClip* c = animation != nullptr ? animation->clip(clipIndex) : nullptr;
    n->duration = c != nullptr ? c->duration : 0.0f;
    return n;
}

void BoneController::playAnimation(const std::string& name, float fade, float startFraction)
{
    const auto [animation, index] = resolveAnimationClip(name, modelPath_);
    if (animation == nullptr || animation->clip(index) == nullptr)
        return;
    // There is nothing to fade from in an empty queue, or when the head is the whole clip that has
    // not moved from time 0; the new clip then starts at once.
    if (queue_.empty())
        fade = 0.0f;
    else if (const SkeletonBlendPose& head = *queue_.front();
             !head.isFade() && head.clipName() == wholeClipName && head.time <= 0.0f)
        fade = 0.0f;
    // A startFraction of 0.25 on a 2 second clip starts at 0.5; startClip clamps values outside
    // the clip.
    startClip(animation, index, fade, animation->clip(index)->duration * startFraction);
}

void BoneController::queueAnimation(const std::string& name, float fade)
{
    const auto [animation, index] = resolveAnimationClip(name, modelPath_);
    if (animation == nullptr || animation->clip(index) == nullptr)
        return;
    queueClip(animation, index, fade);
}

void BoneController::startClip(const SkeletalAnimation* animation, std::int32_t clipIndex, float fade, float startTime)
{
    if (animation == nullptr || animation->clip(clipIndex) == nullptr)
        return;
    BlendPoseRef n = makeClipNode(animation, clipIndex);
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires ordered
    // bounds.
    n->time = std::clamp(startTime, 0.0f, std::max(n->duration, 0.0f));
    if (fade < minimumFade || queue_.empty()) {
        queue_.clear();
        queue_.push_back(std::move(n));
        return;
    }
    // The old head may itself be a fade, so starting clips in mid-fade nests the tree one level
    // deeper each time. The new clip is shared by the fade and the queue: its time stands still
    // while the fade is the head, then runs on from startTime once the fade is popped.
    BlendPoseRef head = queue_.front();
    auto f = std::make_shared<SkeletonBlendPose>();
    f->first = head;
    f->second = n;
    f->firstKind = SkeletonBlendPose::node;
    f->secondKind = SkeletonBlendPose::node;
    f->duration = fade;
    // The new fade keeps the old head (and through it the clip it was fading to) alive; the
    // queue itself then holds only the new fade and its target.
    queue_.clear();
    queue_.push_back(std::move(f));
    queue_.push_back(std::move(n));
}

void BoneController::queueClip(const SkeletalAnimation* animation, std::int32_t clipIndex, float fade)
{
    if (animation == nullptr || animation->clip(clipIndex) == nullptr)
        return;
    BlendPoseRef n = makeClipNode(animation, clipIndex);
    // The fade starts from the node at the back, which will have played to its end by the time the
    // fade becomes head. Each append ends with a clip, so the last queue entry is never a fade;
    // advance relies on this when it loops.
    if (fade > 0.0f && !queue_.empty()) {
        auto f = std::make_shared<SkeletonBlendPose>();
        f->first = queue_.back();
        f->second = n;
        f->firstKind = SkeletonBlendPose::node;
        f->secondKind = SkeletonBlendPose::node;
        f->duration = fade;
        queue_.push_back(std::move(f));
    }
    queue_.push_back(std::move(n));
}

float BoneController::advanceHead(float step)
{
    // Needs a non-empty queue. With time 0.9, duration 1 and step 0.25, the head takes 0.1 and
    // 0.15 is returned for the next node.
    SkeletonBlendPose& head = *queue_.front();
    if (head.time < head.duration) {
        const float consumed = std::min(head.duration - head.time, step);
        head.time += consumed;
        step -= consumed;
    }
    return step;
}

void BoneController::advance(float dt)
{
    float step = dt;
    if (queue_.empty() || step < minimumStep)
        return;
    for (;;) {
        step = advanceHead(step);
        SkeletonBlendPose& head = *queue_.front();
        // An unfinished head has used up the whole step. The tolerance lets a head that rounding
        // left just short of its end count as finished.
        if (head.time < head.duration - minimumStep)
            return;
        if (queue_.size() >= 2) {
            // This destroys the queue's hold on the head, so the reference is fetched again on the
            // next pass, where the rest of the step goes to the new head.
            queue_.pop_front();
            if (step < minimumStep)
                return;
            continue;
        }
        if (!loop) {
            // Without looping, the last clip stays queued at its end, so sampling holds the final
            // pose.
            head.time = std::max(head.duration, 0.0f);
            return;
        }
        // A clip of practically no length cannot use up time, so looping it would add copies
        // without progress, and a zero cycle would break the remainder below.
        if (head.duration <= minimumStep)
            return;
        // A step longer than whole loops carries only its remainder into the new copy.
        const float cycle = head.duration + std::max(loopFadeTime, 0.0f);
        // With a duration of 1, a loop fade of 0.2 and 2.5 left over, the cycle is 1.2 and 0.1 is
        // carried on.
        if (step >= cycle)
            step = std::fmod(step, cycle);
        // The finished head is still in the queue, so the fade can blend from its last pose. The
        // next pass pops it, as the queue now holds at least two nodes.
        queueClip(head.animation, head.clipIndex, loopFadeTime);
        if (step < minimumStep)
            return;
    }
}

void BoneController::clearQueue()
{
    // A running fade is kept together with its target clip, so clearing does not cut the blend
    // short.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        if (!queue_[i]->isFade()) {
            queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i) + 1, queue_.end());
            return;
        }
    }
}

std::string BoneController::getCurrentAnimationName() const
{
    if (queue_.empty())
        return {};
    const SkeletonBlendPose* n = queue_.front().get();
    // Following second gives the clip being faded to, even through nested fades.
    while (n != nullptr && n->isFade())
        n = n->second.get();
    return n != nullptr ? n->clipName() : std::string();
}

std::string BoneController::getQueuedAnimationName() const
{
    // The head counts too, so a playing clip returns its own name.
    for (const BlendPoseRef& n : queue_) {
        if (!n->isFade())
            return n->clipName();
    }
    return {};
}

std::int32_t BoneController::getQueuedClipCount() const
{
    return static_cast<std::int32_t>(
        std::count_if(queue_.begin(), queue_.end(), [](const BlendPoseRef& n) { return !n->isFade(); }));
}

float BoneController::getAnimationDuration(const std::string& name) const
{
    const auto [animation, index] = resolveAnimationClip(name, modelPath_);
    const AnimationClip* c = animation != nullptr ? animation->clip(index) : nullptr;
    return c != nullptr ? c->duration : 0.0f;
}

bool BoneController::hasAnimation(const std::string& name) const
{
    return hasSkeletalClip(name, modelPath_);
}

Quaternion BoneController::sampleBoneRotation(std::int32_t boneId) const
{
    return queue_.empty() ? identityRotation : evaluateRotation(*queue_.front(), boneId);
}

void BoneController::samplePose(
    const BoneMask& mask, std::span<Quaternion> out, std::span<std::int32_t> stamps, std::int32_t stamp) const
{
    const auto pose = [&](std::uint32_t entry, const Quaternion& q) {
        // The first call to pose a node under a given stamp wins; later masks sharing that node
        // skip it. Nodes outside either span are dropped.
        const auto node = static_cast<std::size_t>(BoneMask::nodeOf(entry));
        if (node >= out.size() || node >= stamps.size() || stamps[node] == stamp)
            return;
        out[node] = q;
        stamps[node] = stamp;
    };
    if (queue_.empty()) {
        // Even without a clip the nodes are set to rest and stamped, so they count as posed for
        // this stamp.
        for (std::uint32_t entry : mask.entries)
            pose(entry, identityRotation);
        return;
    }
    const SkeletonBlendPose& head = *queue_.front();
    // Sized first: growing the list of lists later would move the lists being filled.
    getPoseBuffer(deepestList(head, 0));
    std::vector<Quaternion>& top = getPoseBuffer(0);
    if (!head.isFade()) {
        // Lists 0 and 1 belong to this level, so subtrees work from 2 on.
        evaluatePoseInto(head, 2, top);
        for (std::uint32_t entry : mask.entries) {
            const auto id = static_cast<std::size_t>(BoneMask::boneIdOf(entry));
            pose(entry, id < top.size() ? top[id] : identityRotation);
        }
        return;
    }
    std::vector<Quaternion>& second = getPoseBuffer(1);
    if (head.first)
        evaluatePoseInto(*head.first, 2, top);
    if (head.second)
        evaluatePoseInto(*head.second, 2, second);
    // The top blend runs only for bones in the mask, whereas nested fades blend their full lists.
    // A bone id beyond either list gets the rest rotation.
    const float w = head.phase();
    for (std::uint32_t entry : mask.entries) {
        const auto id = static_cast<std::size_t>(BoneMask::boneIdOf(entry));
        pose(entry, id < top.size() && id < second.size() ? blendRotations(top[id], second[id], w) : identityRotation);
    }
}

void BoneController::sampleRootOffset(AngleTriple& out) const
{
    // Out also stays unchanged when the head yields no offset, for instance a fade with one side
    // missing.
    AngleTriple result {};
    if (!queue_.empty() && evaluateRoot(*queue_.front(), result))
        out = result;
}

bool BoneController::sampleNodeTrack(
    const std::string& trackName, std::int32_t boneId, const BoneMask& mask, AngleTriple& out) const
{
    // Cleared before the checks, so each failing return leaves zero angles.
    out = {};
    if (!mask.hasBone(boneId) || queue_.empty())
        return false;
    AngleTriple result {};
    if (!evaluateTrack(*queue_.front(), trackName, result))
        return false;
    // Adding a scaled difference to the first angle can leave the wrapped range, so the result is
    // wrapped once more.
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = wrapAngleDifference(result[i]);
    return true;
}
