// BoneControllerCollection: the bone controller of one skinned model with its bone masks,
// attached to the collection of the nearest skinned ancestor so that a child model follows
// its parent's controller bone by bone; it is the pose source of the model's skin palette.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/display/BoneController.h"
#include "engine/graphics/ModelSceneHooks.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One node of a model's skeleton as the masks see it.
struct SkeletonNode {
    std::int32_t index = 0;
    std::int32_t parent = -1;
    std::string name;
};

// Builds the mask of the nodes at or below the node named `rootName`.
void buildBoneMask(BoneMask& mask, const std::vector<SkeletonNode>& nodes, const std::string& rootName);

// While attached to a parent collection this collection neither advances nor samples its own
// controller: the root collection's controller drives it through masks built against this
// collection's own nodes.
class BoneControllerCollection : public EventDispatcher, public BonePoseSource {
public:
    // Node indices of the pose buffers: 0-255.
    static constexpr std::size_t poseSlots = 256;

    // Loads every "anim" file on first use; the controller plays clips of `modelPath`.
    BoneControllerCollection(std::string modelPath, std::vector<SkeletonNode> nodes);
    ~BoneControllerCollection() override;
    BoneControllerCollection(const BoneControllerCollection&) = delete;
    BoneControllerCollection& operator=(const BoneControllerCollection&) = delete;

    // Attaches to another collection (null detaches). Refused with a logged error for a
    // collection attached below this one, which would make a cycle.
    void setParentCollection(BoneControllerCollection* collection);
    void advance(float dt);
    BoneController* getControllerForBone(std::int32_t boneId) const;
    bool sampleNodeTrack(const std::string& trackName, std::int32_t boneId, AngleTriple& out) const;
    // The mask of a controller, appended empty when missing.
    BoneMask& findBoneMask(BoneController* controller);
    void rebuildBoneMasks();

    BoneController* controller() const { return controllers_.front().get(); }
    BoneControllerCollection* parentCollection() const { return parent_; }
    BoneControllerCollection* rootCollection() const;
    const std::vector<BoneControllerCollection*>& childCollections() const { return children_; }
    const std::vector<BoneMask>& masks() const { return masks_; }
    const std::vector<SkeletonNode>& nodes() const { return nodes_; }

    // ---- Pose source ----
    std::array<float, 4> boneRotation(std::int32_t nameId) const override;
    std::array<float, 3> rootOffset() const override;
    std::int32_t controllerCount() const override { return static_cast<std::int32_t>(masks_.size()); }
    std::int32_t controllingBone(std::int32_t controller) const override;
    std::span<const std::int32_t> movedBones(std::int32_t controller) const override;
    void evaluatePose(std::int32_t controller, std::span<std::array<float, 4>> rotations) const override;

    // Set while the model pauses its animation: advancing does nothing.
    bool paused = false;

private:
    bool isBelow(const BoneControllerCollection* collection) const;
    void refreshMovedBones();

    std::vector<SkeletonNode> nodes_;
    std::vector<std::unique_ptr<BoneController>> controllers_;
    BoneControllerCollection* parent_ = nullptr;
    std::vector<BoneControllerCollection*> children_;
    std::vector<BoneMask> masks_;
    std::vector<BoneMask> savedMasks_;
    std::vector<std::vector<std::int32_t>> movedBones_;
    mutable std::vector<std::int32_t> stamps_ = std::vector<std::int32_t>(poseSlots, 0);
    mutable std::int32_t stamp_ = 0;
};
