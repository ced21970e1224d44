/*
 * Keeps the bone masks of one skinned model: for each controller, the nodes it moves, found by
 * climbing each node's parents to a named root node. A collection without a parent advances its
 * own controller and is posed by it. Once attached, its masks are rebuilt from its parent's masks
 * against its own nodes, and its children follow in turn, so a parent must be up to date before
 * its children. The model's own masks wait in savedMasks_ until it is detached. The pose calls
 * read masks_ and movedBones_, two parallel lists indexed by controller number.
 */
#include "engine/display/BoneControllerCollection.h"

#include "engine/core/Log.h"
#include "engine/resources/BoneNames.h"

#include <algorithm>

// A node joins the mask when the climb through its parents, starting at the node itself, meets the
// name rootName. Each entry packs the bone name id into the low bits and the node index from
// nodeShift up. If no node carries the name, the mask ends without entries and rootNodeIndex stays
// -1.
void buildBoneMask(BoneMask& mask, const std::vector<SkeletonNode>& nodes, const std::string& rootName)
{
    mask.rootName = rootName;
    mask.rootNodeIndex = -1;
    // Sized by the name table as it stands now. An id at or past that count still gets an entry
    // further down, but no bit.
    mask.bits.assign(static_cast<std::size_t>(std::max(BoneNames::count(), 0)), false);
    mask.entries.clear();
    for (const SkeletonNode& node : nodes) {
        if (node.name == rootName)
            mask.rootNodeIndex = node.index;
        bool below = false;
        // Bounded by the node count, so a parent loop in a damaged skeleton ends.
        std::int32_t at = node.index;
        const SkeletonNode* current = &node;
        for (std::size_t guard = 0; guard <= nodes.size() && current != nullptr; ++guard) {
            if (current->name == rootName) {
                below = true;
                break;
            }
            at = current->parent;
            current = nullptr;
            for (const SkeletonNode& candidate : nodes) {
                if (candidate.index == at) {
                    current = &candidate;
                    break;
                }
            }
        }
        if (!below)
            continue;
        // Checked before packing, because a negative index would turn into a huge unsigned value
        // in the entry.
        if (node.index < 0 || node.index > BoneMask::maxNodeIndex) {
            logMessage("BoneControllerCollection::buildBoneMask - node %d of %s lies beyond the pose buffers; skipped",
                node.index, node.name.c_str());
            continue;
        }
        const std::int32_t id = findBoneNameId(node.name);
        // Nodes whose name has no id are left out, as are ids too wide for the id bits, which
        // would run into the bits above them.
        if (id < 0 || static_cast<std::uint32_t>(id) > BoneMask::idBits)
            continue;
        if (static_cast<std::size_t>(id) < mask.bits.size())
            mask.bits[static_cast<std::size_t>(id)] = true;
        mask.entries.push_back(
            static_cast<std::uint32_t>(id) | (static_cast<std::uint32_t>(node.index) << BoneMask::nodeShift));
    }
}

// The model's own mask is rooted at the first node, so the skeleton's root has to come first in
// the list for the mask to cover the whole model.
BoneControllerCollection::BoneControllerCollection(std::string modelPath, std::vector<SkeletonNode> nodes)
    : nodes_(std::move(nodes))
{
    className = "BoneControllerCollection";
    loadAllSkeletalAnimations();
    controllers_.push_back(std::make_unique<BoneController>(this, std::move(modelPath)));
    BoneMask& mask = findBoneMask(controllers_.front().get());
    buildBoneMask(mask, nodes_, nodes_.empty() ? std::string() : nodes_.front().name);
    refreshMovedBones();
}

BoneControllerCollection::~BoneControllerCollection()
{
    // Detaching a child erases it from children_, so the loop walks a copy. Each child gets its
    // own masks back and rebuilds those of its own children from them.
    const std::vector<BoneControllerCollection*> children = children_;
    for (BoneControllerCollection* child : children)
        child->setParentCollection(nullptr);
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// Climbs from the given collection towards its root. The collection itself counts as below, so
// passing this one gives true.
bool BoneControllerCollection::isBelow(const BoneControllerCollection* collection) const
{
    for (const BoneControllerCollection* at = collection; at != nullptr; at = at->parent_) {
        if (at == this)
            return true;
    }
    return false;
}

void BoneControllerCollection::setParentCollection(BoneControllerCollection* collection)
{
    if (collection == this || collection == parent_)
        return;
    // A cycle would keep the climb in rootCollection() and the recursion in rebuildBoneMasks()
    // from ending.
    if (collection != nullptr && isBelow(collection)) {
        logMessage(
            "BoneControllerCollection::setParentCollection - the collection is attached below this one; refused");
        return;
    }
    // The old parent is left first, even when moving straight to a new one. That puts the model's
    // own masks back into masks_, so the copy saved below is not one built for the old parent.
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        masks_ = std::move(savedMasks_);
        savedMasks_.clear();
        parent_ = nullptr;
    }
    if (collection != nullptr) {
        parent_ = collection;
        if (std::find(collection->children_.begin(), collection->children_.end(), this) == collection->children_.end())
            collection->children_.push_back(this);
        savedMasks_ = masks_;
    }
    rebuildBoneMasks();
}

// An attached collection takes over each parent mask's controller and root name, but looks the
// name up among its own nodes. With A above B above C, B is finished before C reads it, so A's
// controller reaches C through B.
void BoneControllerCollection::rebuildBoneMasks()
{
    if (parent_ != nullptr) {
        masks_.clear();
        for (const BoneMask& parentMask : parent_->masks_) {
            BoneMask& mask = findBoneMask(parentMask.controller);
            buildBoneMask(mask, nodes_, parentMask.rootName);
        }
    }
    refreshMovedBones();
    for (BoneControllerCollection* child : children_)
        child->rebuildBoneMasks();
}

// The reference points into masks_ and holds until another mask is appended or the list is
// rebuilt.
BoneMask& BoneControllerCollection::findBoneMask(BoneController* controller)
{
    for (BoneMask& mask : masks_) {
        if (mask.controller == controller)
            return mask;
    }
    masks_.push_back(BoneMask {});
    masks_.back().controller = controller;
    return masks_.back();
}

// Unpacks the node indices so that movedBones() can hand out a view without copying. It has to run
// after each change of the masks, and it ends the life of views handed out earlier.
void BoneControllerCollection::refreshMovedBones()
{
    movedBones_.assign(masks_.size(), {});
    for (std::size_t i = 0; i < masks_.size(); ++i) {
        for (std::uint32_t entry : masks_[i].entries)
            movedBones_[i].push_back(BoneMask::nodeOf(entry));
    }
}

BoneControllerCollection* BoneControllerCollection::rootCollection() const
{
    const BoneControllerCollection* at = this;
    while (at->parent_ != nullptr)
        at = at->parent_;
    return const_cast<BoneControllerCollection*>(at);
}

void BoneControllerCollection::advance(float dt)
{
    if (parent_ == nullptr && !paused)
        controllers_.front()->advance(dt);
}

BoneController* BoneControllerCollection::getControllerForBone(std::int32_t boneId) const
{
    (void)boneId;
    return rootCollection()->controller();
}

// The driver is the root's controller, which is found in masks_ because attaching copied it down.
// Without a mask for it, out stays zero and the result is false.
bool BoneControllerCollection::sampleNodeTrack(
    const std::string& trackName, std::int32_t boneId, AngleTriple& out) const
{
    out = {};
    BoneController* driver = getControllerForBone(boneId);
    for (const BoneMask& mask : masks_) {
        if (mask.controller == driver)
            return driver->sampleNodeTrack(trackName, boneId, mask, out);
    }
    return false;
}

std::array<float, 4> BoneControllerCollection::boneRotation(std::int32_t nameId) const
{
    return getControllerForBone(nameId)->sampleBoneRotation(nameId);
}

std::array<float, 3> BoneControllerCollection::rootOffset() const
{
    AngleTriple offset {};
    rootCollection()->controller()->sampleRootOffset(offset);
    return offset;
}

// Gives the node index of the mask's root, or -1 when the number is out of range or this skeleton
// has no node of that name.
std::int32_t BoneControllerCollection::controllingBone(std::int32_t controller) const
{
    if (controller < 0 || static_cast<std::size_t>(controller) >= masks_.size())
        return -1;
    return masks_[static_cast<std::size_t>(controller)].rootNodeIndex;
}

std::span<const std::int32_t> BoneControllerCollection::movedBones(std::int32_t controller) const
{
    if (controller < 0 || static_cast<std::size_t>(controller) >= movedBones_.size())
        return {};
    return movedBones_[static_cast<std::size_t>(controller)];
}

// Although const, a pass changes the shared stamp table and counter, so passes on one collection
// must not overlap.
void BoneControllerCollection::evaluatePose(std::int32_t controller, std::span<std::array<float, 4>> rotations) const
{
    if (controller < 0 || static_cast<std::size_t>(controller) >= masks_.size())
        return;
    const BoneMask& mask = masks_[static_cast<std::size_t>(controller)];
    if (mask.controller == nullptr)
        return;
    // A fresh stamp per pass; the table is cleared only when the counter wraps.
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        stamp_ = 1;
    }
    mask.controller->samplePose(mask, rotations, stamps_, stamp_);
}
