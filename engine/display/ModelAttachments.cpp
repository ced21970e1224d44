// The model's nodes in skeletal poses and the display objects it carries on them.
#include "engine/core/Matrix4.h"
#include "engine/display/BoneControllerCollection.h"
#include "engine/display/Model.h"
#include "engine/graphics/CorvaneModelCollection.h"

#include <algorithm>

namespace {

// Matrices here keep their axes in elements 0 to 2, 4 to 6 and 8 to 10 and the translation in 12
// to 14, so the neutral one has ones at 0, 5, 10 and 15.
constexpr std::array<float, 16> identityMatrix { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
// A frame model's node turned by a mirrored x axis faces the other way.
constexpr float halfTurn = 180.0f;
// The flags a placed object gets: by matrix (skeletal) or by position and angles.
constexpr std::uint32_t matrixPlacedFlags = ObjectFlag::customMatrix | ObjectFlag::localTransform;
// The dirty bits go together with the entry placeByAngles appends to the list of objects with
// invalidated rotation.
constexpr std::uint32_t anglePlacedFlags = ObjectFlag::localTransform | ObjectFlag::allRotationDirty;

// Adds the offset carried by the matrix's axes to its translation row.
void translateAlongAxes(std::array<float, 16>& m, const std::array<float, 3>& offset)
{
    // The offset counts along the node's own axes: with an x axis of (0, 1, 0), a translation of
    // (5, 5, 5) and an offset of (2, 0, 0) the translation becomes (5, 7, 5).
    for (std::size_t j = 0; j < 3; ++j)
        m[12 + j] += offset[0] * m[j] + offset[1] * m[4 + j] + offset[2] * m[8 + j];
}

// Every bone unturned and the root at its origin: the skeleton before any clip moves it.
class RestPose : public BonePoseSource {
public:
    // The identity quaternion, with w last.
    std::array<float, 4> boneRotation(std::int32_t /*nameId*/) const override { return { 0.0f, 0.0f, 0.0f, 1.0f }; }
    std::array<float, 3> rootOffset() const override { return {}; }
    // With no controllers there is nothing to evaluate, so the methods that take a controller
    // ignore it and answer with no bone and an empty list.
    std::int32_t controllerCount() const override { return 0; }
    std::int32_t controllingBone(std::int32_t /*controller*/) const override { return -1; }
    std::span<const std::int32_t> movedBones(std::int32_t /*controller*/) const override { return {}; }
    void evaluatePose(std::int32_t /*controller*/, std::span<std::array<float, 4>> /*rotations*/) const override { }
};

} // namespace

// Of two equal names the first wins. The loop stops at the shorter of the two lists, so a returned
// index is valid in both and boneTransformOf can look up the bone without another check.
std::int32_t Model::attachmentIndex(const CorvaneModelCollection& source, const std::string& name)
{
    for (std::size_t i = 0; i < source.attachmentNames.size() && i < source.attachmentBones.size(); ++i) {
        if (source.attachmentNames[i] == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Looks the name up among the attachments first and among the bones second, so an attachment hides
// a bone of the same name. Returns false, with out untouched, when there is no skeleton data or
// neither list knows the name; callers preset out for that case.
bool Model::boneTransformOf(const std::string& name, bool withNodeTrack, std::array<float, 16>& out, bool atRest) const
{
    // The rest pose holds no state, so one shared instance serves every model.
    static const RestPose restPose;
    const CorvaneModelCollection* source = animationSourceCollection();
    const BoneControllerCollection* skeleton = getBoneControllers();
    if (source == nullptr || skeleton == nullptr || source->bones.empty())
        return false;
    const BonePoseSource& pose = atRest ? static_cast<const BonePoseSource&>(restPose) : *skeleton;
    const std::array<float, 3> root = pose.rootOffset();
    const std::int32_t node = attachmentIndex(*source, name);
    if (node >= 0) {
        const std::int32_t bone = source->attachmentBones[static_cast<std::size_t>(node)];
        out = source->computeBoneWorldTransform(bone, pose, root);
        // An attachment without a stored position stays at its bone's origin.
        if (static_cast<std::size_t>(node) < source->attachmentPositions.size())
            translateAlongAxes(out, source->attachmentPositions[static_cast<std::size_t>(node)]);
        AngleTriple angles {};
        // The node's own track turns it on top of the bone's pose. It is left out at rest, because
        // a clip's track would move the node away from the rest pose, and nodePose leaves it out
        // as well.
        if (withNodeTrack && !atRest && skeleton->sampleNodeTrack(name, bone, angles)) {
            std::array<float, 16> turn {};
            eulerToMatrix4(turn.data(), angles[0], angles[1], angles[2]);
            matrixMultiply(out.data(), turn.data(), out.data());
        }
        return true;
    }
    const std::int32_t bone = source->findBone(name);
    if (bone < 0)
        return false;
    out = source->computeBoneWorldTransform(bone, pose, root);
    return true;
}

std::array<float, 16> Model::getNodeMatrix(const std::string& name) const
{
    return nodeMatrix(name, false);
}

std::array<float, 16> Model::getRestNodeMatrix(const std::string& name) const
{
    return nodeMatrix(name, true);
}

// Falls back to the identity for an empty or unknown name and for a model without a skeleton,
// which puts an attached object at the model's origin.
std::array<float, 16> Model::nodeMatrix(const std::string& name, bool atRest) const
{
    std::array<float, 16> out = identityMatrix;
    if (name.empty() || !hasSkeleton() || !boneTransformOf(name, true, out, atRest))
        return identityMatrix;
    // Negating elements 0 and 2 of each row, the translation row included, is a half turn about
    // the y axis and not a mirroring, so the axes keep their handedness. A translation of (3, 1,
    // 2) becomes (-3, 1, -2).
    if (axisFactors.x != 1.0f) {
        for (std::size_t row = 0; row < 4; ++row) {
            out[row * 4] = -out[row * 4];
            out[row * 4 + 2] = -out[row * 4 + 2];
        }
    }
    return out;
}

std::array<float, 3> Model::getNodePosition(const std::string& name, bool world)
{
    return nodePosition(name, world, false);
}

std::array<float, 3> Model::getRestNodePosition(const std::string& name, bool world)
{
    return nodePosition(name, world, true);
}

// An unknown name gives zero, which with world set turns into the converted position of the
// model's origin. Callers that must tell the two apart use getNodeWorldPosition.
std::array<float, 3> Model::nodePosition(const std::string& name, bool world, bool atRest)
{
    std::array<float, 3> rotation {};
    std::array<float, 3> position {};
    nodePose(name, position, rotation, atRest);
    if (world) {
        const Vector3 p = localToGlobal3D(true, position[0], position[1], position[2]);
        return { p.x, p.y, p.z };
    }
    return position;
}

void Model::getNodeTransform(
    const std::string& name, std::array<float, 3>& position, std::array<float, 3>& rotation, bool world)
{
    nodePose(name, position, rotation);
    if (!world)
        return;
    const Vector3 p = localToGlobal3D(false, position[0], position[1], position[2]);
    const Vector3 r = localToGlobalVector(rotation[0], rotation[1], rotation[2]);
    position = { p.x, p.y, p.z };
    rotation = { r.x, r.y, r.z };
}

// The node's position and rotation triple in the model's space (zero for unknown names).
void Model::nodePose(
    const std::string& name, std::array<float, 3>& position, std::array<float, 3>& rotation, bool atRest) const
{
    // Cleared before anything else, since each early return below relies on the outputs already
    // being zero.
    position = {};
    rotation = {};
    const CorvaneModelCollection* source = animationSourceCollection();
    if (source == nullptr || !source->hasNode(name))
        return;
    const std::array<float, 3> factors { axisFactors.x, axisFactors.y, axisFactors.z };
    // A frame model reads the node straight from the collection at the current frame, or at frame
    // 0 for the rest pose.
    if (!hasSkeleton()) {
        const float frame = atRest ? 0.0f : framePosition;
        const std::array<float, 3> p = source->getDummyPosition(name, frame);
        source->getDummyRotation(name, frame, rotation);
        if (axisFactors.x != 1.0f)
            rotation[1] += halfTurn;
        // With an x factor of -1 and a model scale of 1.5, a stored x of 2 ends up at -3.
        for (std::size_t k = 0; k < 3; ++k)
            position[k] = p[k] * factors[k] * modelScale;
        return;
    }
    std::array<float, 16> bone = identityMatrix;
    const std::int32_t node = attachmentIndex(*source, name);
    // Only attachments get past this point: the rotation comes from a list indexed by attachment,
    // so a plain bone name leaves both outputs zero, although getNodeMatrix accepts it.
    if (node < 0 || !boneTransformOf(name, false, bone, atRest))
        return;
    // The offset is already in the translation row; the stored direction turns with the axes.
    const float origin[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    float p[4] = {};
    transformVector4(p, origin, bone.data());
    const std::array<float, 3>& direction = source->attachmentRotations[static_cast<std::size_t>(node)];
    // The zero in w keeps the bone's translation out of the direction; the origin above has 1
    // there to pick the translation up.
    const float d[4] = { direction[0], direction[1], direction[2], 0.0f };
    float r[4] = {};
    transformVector4(r, d, bone.data());
    for (std::size_t k = 0; k < 3; ++k) {
        position[k] = p[k] * factors[k];
        rotation[k] = r[k];
    }
}

// Lists attachments for a skeletal variant and dummies for a frame model. Bone names are not
// listed, even though getNodeMatrix resolves them.
std::vector<std::string> Model::getNodeNames() const
{
    if (activeVariant == nullptr)
        return {};
    return activeVariant->bones.empty() ? activeVariant->dummyNames : activeVariant->attachmentNames;
}

// ---- Attachments ---------------------------------------------------------------------------

void Model::attachToNode(const std::string& name, DisplayObject* object)
{
    if (object == nullptr)
        return;
    // An object without a parent is adopted and a child of this model may change nodes, but a
    // child of another parent is left alone.
    if (object->getParent() == nullptr)
        addChild(object);
    else if (object->getParent() != this)
        return;
    // Dropping the old entry first keeps an object on one node at a time and out of the same list
    // twice.
    detachFromNode(object);
    object->setLayerTracked(false);
    nodeAttachments[name].push_back(object);
    attachmentNodes[object] = name;
    // Without a collection there is no node to place the object on, so it is only recorded and
    // marked as pending.
    if (animationSourceCollection() != nullptr)
        placeAttachment(name, object);
    else
        pendingAttachments = true;
}

void Model::placeAttachment(const std::string& name, DisplayObject* object)
{
    object->setLayer(layer);
    const std::uint32_t inLayer = flags & ObjectFlag::inLayer3D;
    if (hasSkeleton()) {
        object->getCustomMatrix();
        applyAttachmentMatrix(object, getNodeMatrix(name), matrixPlacedFlags | inLayer);
        return;
    }
    std::array<float, 3> position {};
    std::array<float, 3> rotation {};
    nodePose(name, position, rotation);
    placeByAngles(object, position, rotation, inLayer);
}

void Model::placeByAngles(DisplayObject* object, const std::array<float, 3>& position,
    const std::array<float, 3>& rotation, std::uint32_t inLayer)
{
    object->x = position[0];
    object->y = position[1];
    object->z = position[2];
    object->rotationX = rotation[0];
    object->rotationY = rotation[1];
    object->rotationZ = rotation[2];
    object->flags |= anglePlacedFlags | inLayer;
    Object3D::rotationInvalidatedObjects().append(object);
}

// The custom matrix receives the node's matrix as it is, while world also takes in the object's
// own scale. The position fields are copied from the translation so that they agree with the
// matrix.
void Model::applyAttachmentMatrix(DisplayObject* object, const std::array<float, 16>& matrix, std::uint32_t newFlags)
{
    if (object == nullptr)
        return;
    object->setLayer(layer);
    Matrix4& custom = object->getCustomMatrix();
    std::copy(matrix.begin(), matrix.end(), custom.m);
    object->flags |= newFlags;
    object->world = matrix;
    object->x = matrix[12];
    object->y = matrix[13];
    object->z = matrix[14];
    const std::array<float, 3> scales { object->scaleX, object->scaleY, object->scaleZ };
    // Scales the three axis rows and leaves the translation row alone: with scaleX 2 an x axis of
    // (0, 1, 0) becomes (0, 2, 0), and the object grows without leaving its node.
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t k = 0; k < 3; ++k)
            object->world[row * 4 + k] *= scales[row];
    }
}

void Model::updateAttachments()
{
    if (nodeAttachments.empty() || modelData == nullptr || modelData->baseCollection == nullptr)
        return;
    const std::uint32_t inLayer = flags & ObjectFlag::inLayer3D;
    for (const auto& [name, objects] : nodeAttachments) {
        if (hasSkeleton()) {
            // The matrix depends on the node alone, so it is computed once and shared by all
            // objects on that node.
            const std::array<float, 16> matrix = getNodeMatrix(name);
            for (DisplayObject* object : objects)
                applyAttachmentMatrix(object, matrix, matrixPlacedFlags | inLayer);
            continue;
        }
        std::array<float, 3> position {};
        std::array<float, 3> rotation {};
        nodePose(name, position, rotation);
        for (DisplayObject* object : objects) {
            object->setLayer(layer);
            placeByAngles(object, position, rotation, inLayer);
        }
    }
}

// The two maps mirror each other, object to name and name to objects, and have to change together.
// A node whose list runs empty is erased, which lets updateAttachments stop early on an empty map.
// Unknown objects, null included, are ignored.
void Model::detachFromNode(DisplayObject* object)
{
    const auto found = attachmentNodes.find(object);
    if (found == attachmentNodes.end())
        return;
    const auto node = nodeAttachments.find(found->second);
    if (node != nodeAttachments.end()) {
        std::erase(node->second, object);
        if (node->second.empty())
            nodeAttachments.erase(node);
    }
    // Erased last, because the node's name was read from this entry above.
    attachmentNodes.erase(found);
}

void Model::detachAllFromNode(const std::string& name)
{
    const auto node = nodeAttachments.find(name);
    if (node == nodeAttachments.end())
        return;
    // Works on a copy, because destroying a child can reach detachFromNode, which shrinks or
    // erases the list being walked.
    const std::vector<DisplayObject*> copy = node->second;
    for (DisplayObject* object : copy)
        destroyChild(object);
}

// An empty name asks whether the object sits on any node at all.
bool Model::isAttachedToNode(const std::string& name, const DisplayObject* object) const
{
    const auto found = attachmentNodes.find(object);
    if (found == attachmentNodes.end())
        return false;
    if (name.empty())
        return true;
    const auto node = nodeAttachments.find(name);
    return found->second == name && node != nodeAttachments.end()
        && std::find(node->second.begin(), node->second.end(), object) != node->second.end();
}

std::string Model::getAttachmentNode(const DisplayObject* object) const
{
    const auto found = attachmentNodes.find(object);
    return found == attachmentNodes.end() ? std::string() : found->second;
}

// Detaches first, so that updateAttachments can no longer reach an object that has left the model.
DisplayObject* Model::removeChild(DisplayObject* child)
{
    detachFromNode(child);
    return DisplayObject::removeChild(child);
}

void Model::removeAllChildren()
{
    DisplayObject::removeAllChildren();
    nodeAttachments.clear();
    attachmentNodes.clear();
}

void Model::destroyAllChildren()
{
    DisplayObject::destroyAllChildren();
    // The maps hold plain pointers to children that are now gone; clearing them does not touch the
    // objects.
    nodeAttachments.clear();
    attachmentNodes.clear();
}

// Unlike getNodePosition it reports a missing node, and then leaves out unchanged.
bool Model::getNodeWorldPosition(const std::string& nodeName, Vector3& out)
{
    if (!hasNode(nodeName))
        return false;
    const std::array<float, 3> p = getNodePosition(nodeName, true);
    out = { p[0], p[1], p[2] };
    return true;
}
