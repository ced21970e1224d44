/*
 * Holds the runtime form of a decoded Pmb2File: its meshes as models, its named dummies, its bones
 * with their attachments, and bounds by stored frame. setContents moves the decoded data in,
 * finishLoading then links the bones and builds frame boxes, render states and shadow data, and
 * contents writes the same data back out. Dummy queries map an animation frame to a stored frame
 * through frameToStored and blend towards the next stored one. For skinned meshes,
 * computeSkinPalette turns a pose source into one matrix per bone that works directly on the
 * scaled and offset vertex values. Shadow mode changes arrive as graphics events and build or
 * release the models' shadow data.
 */
#include "engine/graphics/CorvaneModelCollection.h"

#include "engine/core/FastMath.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix4.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ModelSceneHooks.h"
#include "engine/graphics/Pmb2Model.h"
#include "engine/resources/BoneNames.h"
#include "engine/resources/Pmb2File.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Box volume over 4/3 pi r^3, with the constants the culling rule uses.
constexpr float fourThirds = 1.3333f;
constexpr float pi = 3.1415927f;
// The skin takes the last two of a model's 17 stream slots: four 16-bit weights and four 8-bit
// bone indices per vertex. contents also uses the weight slot as the end of its loop over the
// ordinary channels.
constexpr std::size_t skinStreamWeights = 15;
constexpr std::size_t skinStreamBones = 16;

Matrix4x4 identity()
{
    Matrix4x4 m;
    matrixIdentity(m.data());
    return m;
}

// Row-major product a x b: a applied first, then b.
Matrix4x4 multiply(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 c;
    matrixMultiply(c.data(), a.data(), b.data());
    return c;
}

// Puts the 3 x 3 Euler rotation into the upper left of an identity matrix. The transpose of a
// rotation is its inverse, so linkBones asks for the transposed form when it builds an inverse
// bind matrix.
Matrix4x4 rotationOf(const std::array<float, 3>& degrees, bool transposed)
{
    float r[9];
    eulerToMatrix3(r, degrees[0], degrees[1], degrees[2]);
    Matrix4x4 m = identity();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[static_cast<std::size_t>(4 * i + j)] = transposed ? r[3 * j + i] : r[3 * i + j];
    }
    return m;
}

// Expects a unit quaternion (x, y, z, w), since nothing is normalised here. With row vectors, q =
// (0, 0, 0.7071, 0.7071) gives m[1] = -1 and m[4] = 1, so (1, 0, 0) becomes (0, -1, 0).
Matrix4x4 quaternionMatrix(const std::array<float, 4>& q)
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    Matrix4x4 m = identity();
    m[0] = 1 - 2 * y * y - 2 * z * z;
    m[1] = 2 * x * y - 2 * w * z;
    m[2] = 2 * x * z + 2 * w * y;
    m[4] = 2 * x * y + 2 * w * z;
    m[5] = 1 - 2 * x * x - 2 * z * z;
    m[6] = 2 * y * z - 2 * w * x;
    m[8] = 2 * x * z - 2 * w * y;
    m[9] = 2 * y * z + 2 * w * x;
    m[10] = 1 - 2 * x * x - 2 * y * y;
    return m;
}

// M := T(p) x M: the point p through M's 3 x 3 part, added to M's translation row.
void translateBefore(Matrix4x4& m, const std::array<float, 3>& p)
{
    for (int j = 0; j < 3; ++j)
        m[static_cast<std::size_t>(12 + j)] += p[0] * m[static_cast<std::size_t>(j)]
            + p[1] * m[static_cast<std::size_t>(4 + j)] + p[2] * m[static_cast<std::size_t>(8 + j)];
}

// The whole frame at or below `frame`, held to 0..last; `last` must not be negative. With last =
// 9, 12.7 becomes 10.0, then 10, then 9, and -0.5 becomes 0.
std::int32_t truncatedFrame(float frame, std::int32_t last)
{
    if (!std::isfinite(frame))
        return 0;
    // Clamping as a float comes first because converting a float outside the integer range is
    // undefined behaviour; the one-frame margin on both sides is removed by the integer clamp
    // below.
    const float clamped = std::clamp(frame, -1.0f, static_cast<float>(last) + 1.0f);
    return std::clamp(static_cast<std::int32_t>(clamped), 0, last);
}

} // namespace

CorvaneModelCollection::CorvaneModelCollection()
{
    className = "CorvaneModelCollection";
    // One-entry tables mapping frame 0 to stored frame 0, so that a lookup of frame 0 has
    // something to read before contents are set.
    frameToStored.assign(1, 0);
    storedFrameNumbers.assign(1, 0);
    if (IGraphics* graphics = getGraphics())
        graphics->addEventListener(
            GRAPHICS_EVENT_SHADOWS_CHANGED, Functor(this, &CorvaneModelCollection::onGraphicsShadowsChanged));
}

CorvaneModelCollection::~CorvaneModelCollection()
{
    // The functor has to match the one given in the constructor for the listener to be found; a
    // listener left behind would call into a destroyed collection.
    if (IGraphics* graphics = getGraphics())
        graphics->removeEventListener(
            GRAPHICS_EVENT_SHADOWS_CHANGED, Functor(this, &CorvaneModelCollection::onGraphicsShadowsChanged));
}

// Takes the graphics lock for the whole change, so shadow meshes are not built or released while
// another holder of the lock is working.
void CorvaneModelCollection::onGraphicsShadowsChanged(Event*)
{
    const GraphicsLock lock;
    onShadowsModeChanged(ModelGraphicsOptions::instance().currentShadowsMode());
}

// Answers null for every index, so the render state setup called from setupRenderStates has to
// accept a model without a material.
const CorvaneModelMaterial* CorvaneModelCollection::materialAt(std::int32_t) const
{
    return nullptr;
}

// The options depend on whether there are bones, so this has to follow setContents; finishLoading
// calls it at the right point.
void CorvaneModelCollection::setupRenderStates()
{
    ModelRenderStates::Options options;
    options.textureSetCount = getTextureSetCount();
    options.hasBones = !bones.empty();
    options.manyTextureUnits = graphicsCapabilities().capManyTextureUnits;
    for (const auto& model : models)
        model->renderStates.setup(*model, materialAt(model->materialIndex), options);
}

// Consumes the file: meshes, tables, tracks and bone names are moved out of it, so the caller must
// not read them afterwards. On false the models are gone, but the frame tables and counts have
// already been replaced. Bones are not linked yet and there are no frame boxes until finishLoading
// runs.
bool CorvaneModelCollection::setContents(Pmb2File&& file)
{
    version = file.version;
    offset = file.offset;
    scale = file.scale;
    inverseScale = 1.0f / file.scale;
    currentScale = 1.0f;
    materialCount = file.materialCount;
    frameCount = file.frameCount;
    storedFrameCount = file.storedFrameCount;
    lastFrame = frameCount - 1;
    frameToStored = std::move(file.frameToStored);
    storedFrameNumbers = std::move(file.storedFrameNumbers);
    models.clear();
    for (std::size_t i = 0; i < file.meshes.size(); ++i) {
        auto model = std::make_unique<Pmb2Model>(this, static_cast<std::int32_t>(i));
        // The models receive the address of the collection's own timeline, so they must not
        // outlive the collection.
        if (!model->assign(std::move(file.meshes[i]), &timeline)) {
            models.clear();
            return false;
        }
        models.push_back(std::move(model));
    }
    for (Pmb2Dummy& dummy : file.dummies) {
        dummyNames.push_back(dummy.name);
        std::vector<std::array<float, 3>> positions(static_cast<std::size_t>(storedFrameCount));
        // A track holds one record per stored frame, whose first three floats are the position.
        // Positions are copied out for getDummyPosition, while the whole track is kept for the
        // rotations and for contents; setScale has to keep both copies in step.
        for (std::size_t s = 0; s < positions.size(); ++s)
            std::copy_n(&dummy.track[s * pmb2::dummyRecordFloats], 3, positions[s].begin());
        dummyPositions.push_back(std::move(positions));
        dummyTracks.push_back(std::move(dummy.track));
    }
    bones.clear();
    for (std::size_t i = 0; i < file.bones.size(); ++i) {
        ModelBone bone;
        bone.index = static_cast<std::int32_t>(i);
        bone.name = std::move(file.bones[i].name);
        bone.parentName = std::move(file.bones[i].parentName);
        bone.position = file.bones[i].position;
        bone.rotation = file.bones[i].rotation;
        bones.push_back(std::move(bone));
    }
    for (Pmb2Attachment& attachment : file.attachments) {
        attachmentNames.push_back(attachment.name);
        // findBone searches the bones filled just above, so this loop cannot move before that one.
        // An unknown bone name gives -1, and the name itself is kept so that contents can write it
        // back.
        attachmentBones.push_back(findBone(attachment.boneName));
        attachmentBoneNames.push_back(attachment.boneName);
        attachmentPositions.push_back(attachment.position);
        attachmentRotations.push_back(attachment.rotation);
    }
    // Counts for each bone the vertex influences with a weight above zero. v runs over influences,
    // four per vertex: the third influence of vertex 2 is v = 10, with its bone at byte 10 and its
    // 16-bit weight at byte 20. Bone indices past the skeleton are ignored.
    for (const auto& model : models) {
        const VertexStream& boneStream = model->streams[skinStreamBones];
        for (std::size_t v = 0; boneStream.data() != nullptr && v < 4 * boneStream.count(); ++v) {
            const std::uint8_t b = boneStream.data()[v];
            if (b < bones.size() && model->streams[skinStreamWeights].data() != nullptr) {
                std::uint16_t weight = 0;
                std::memcpy(&weight, model->streams[skinStreamWeights].data() + 2 * v, 2);
                bones[b].vertexRefs += weight > 0 ? 1 : 0;
            }
        }
    }
    return true;
}

// Rebuilds a file record from the CPU copies, leaving the collection unchanged. On false, `out` is
// only partly filled and must not be used.
bool CorvaneModelCollection::contents(Pmb2File& out) const
{
    out = Pmb2File();
    out.version = version;
    out.offset = offset;
    out.scale = scale;
    out.materialCount = materialCount;
    out.frameCount = frameCount;
    out.storedFrameCount = storedFrameCount;
    out.frameToStored = frameToStored;
    out.storedFrameNumbers = storedFrameNumbers;
    for (const auto& model : models) {
        Pmb2Mesh mesh;
        mesh.name = model->name;
        mesh.materialIndex = model->materialIndex;
        mesh.triangleCount = model->triangleCount;
        mesh.vertexCount = model->vertexCount;
        mesh.indexType = model->indexType;
        mesh.indices = model->indexData;
        for (std::size_t slot = 0; slot < skinStreamWeights; ++slot) {
            const VertexStream& stream = model->streams[slot];
            const std::int32_t code = model->channelCodes[slot];
            // Slots never declared, or without a file channel code, have nothing to write back.
            if (stream.kind() == VertexStream::noKind || code < 0)
                continue;
            // A stream whose data was dropped by uploadVertexBuffers(false) cannot be read back
            // here, so the whole export fails instead of writing a mesh with a channel missing.
            if (stream.data() == nullptr && stream.bufferId() != 0) {
                logMessage("CorvaneModelCollection::contents - %s keeps a stream only on the GPU", model->name.c_str());
                return false;
            }
            if (stream.data() == nullptr)
                continue;
            Pmb2Channel channel;
            channel.code = code;
            channel.slot = static_cast<std::int32_t>(slot);
            channel.componentType = stream.type();
            channel.components = stream.components();
            channel.keyframeCount = stream.keyframeCount();
            channel.normalised = stream.normalised();
            channel.data.assign(stream.data(),
                stream.data() + std::size_t(stream.elementSize()) * stream.count() * stream.keyframeCount());
            channel.keyframeIndex = stream.keyframeMap();
            mesh.channels.push_back(std::move(channel));
        }
        const VertexStream& boneStream = model->streams[skinStreamBones];
        const VertexStream& weightStream = model->streams[skinStreamWeights];
        // The skin goes out as one record and not as two channels, so it needs both streams.
        // Weights are copied as bytes because the stream holds raw bytes: four 16-bit values per
        // vertex, hence twice the count in bytes.
        if (boneStream.data() != nullptr && weightStream.data() != nullptr) {
            mesh.hasSkin = true;
            mesh.skin.boneIndices.assign(boneStream.data(), boneStream.data() + 4 * boneStream.count());
            mesh.skin.weights.resize(4 * weightStream.count());
            std::memcpy(mesh.skin.weights.data(), weightStream.data(), mesh.skin.weights.size() * 2);
        }
        mesh.boundsCount = model->boundsCount;
        mesh.boundsIndex = model->boundsIndex;
        mesh.spheres = model->boundsSpheres;
        mesh.minimums = model->boundsMins;
        mesh.maximums = model->boundsMaxs;
        out.meshes.push_back(std::move(mesh));
    }
    for (std::size_t d = 0; d < dummyNames.size(); ++d)
        out.dummies.push_back(Pmb2Dummy { dummyNames[d], dummyTracks[d] });
    for (const ModelBone& bone : bones)
        out.bones.push_back(Pmb2Bone { bone.name, bone.parentName, bone.position, bone.rotation });
    for (std::size_t a = 0; a < attachmentNames.size(); ++a)
        out.attachments.push_back(Pmb2Attachment {
            attachmentNames[a], attachmentBoneNames[a], attachmentPositions[a], attachmentRotations[a] });
    return true;
}

// Resolves parent names and builds the bind matrices in one pass. This works because a parent is
// looked for among earlier bones alone, so its matrices and depth are already final; a bone whose
// parent is not found there becomes a root. childCount is added to, not reset, so this is meant to
// run once per setContents.
void CorvaneModelCollection::linkBones()
{
    boneNameIds.assign(bones.size(), -1);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        ModelBone& bone = bones[i];
        bone.parent = -1;
        for (std::size_t j = 0; j < i && !bone.parentName.empty(); ++j) {
            if (bones[j].name == bone.parentName) {
                bone.parent = static_cast<std::int32_t>(j);
                break;
            }
        }
        boneNameIds[i] = registerBoneName(bone.name);
        // A root gets identity matrices: its own position and rotation play no part in the bind
        // pose.
        if (bone.parent < 0) {
            bone.depth = 0;
            bone.bind = identity();
            bone.inverseBind = identity();
            continue;
        }
        ModelBone& parent = bones[static_cast<std::size_t>(bone.parent)];
        bone.depth = parent.depth + 1;
        ++parent.childCount;
        // bind is R x T x parent.bind, so its inverse is parent.inverseBind x T(-position) x
        // transposed R. Multiplying by T(-position) on the right just subtracts the position from
        // the translation row. Without rotations, a child at x = 1 and a grandchild at x = 2 below
        // it get inverse translations of -1 and -3.
        Matrix4x4 inverse = parent.inverseBind;
        for (int k = 0; k < 3; ++k)
            inverse[static_cast<std::size_t>(12 + k)] -= bone.position[static_cast<std::size_t>(k)];
        bone.inverseBind = multiply(inverse, rotationOf(bone.rotation, true));
        Matrix4x4 translation = identity();
        for (int k = 0; k < 3; ++k)
            translation[static_cast<std::size_t>(12 + k)] = bone.position[static_cast<std::size_t>(k)];
        bone.bind = multiply(multiply(rotationOf(bone.rotation, false), translation), parent.bind);
    }
}

// Merges the models' bounds into one box per stored frame, laid out as three minimums and then
// three maximums. Models without a bounds record for the frame add nothing.
void CorvaneModelCollection::rebuildFrameBoxes()
{
    frameBoxes.assign(static_cast<std::size_t>(storedFrameCount), {});
    for (std::size_t s = 0; s < frameBoxes.size(); ++s) {
        std::array<float, 6> box = { boxStart, boxStart, boxStart, -boxStart, -boxStart, -boxStart };
        for (const auto& model : models) {
            if (s >= model->boundsIndex.size())
                continue;
            const std::size_t record = model->boundsIndex[s];
            auto& low = model->boundsMins[record];
            auto& high = model->boundsMaxs[record];
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // The references write the thickening back into the model's own bounds, and
                // finishLoading relies on this when it computes box volumes. A flat axis with low
                // = high = 2.0 ends up as 2.0 to 2.1.
                if (std::fabs(high[axis] - low[axis]) < CorvaneModel::minimumBoxThickness)
                    high[axis] = low[axis] + CorvaneModel::minimumBoxThickness;
                box[axis] = std::min(box[axis], low[axis]);
                box[axis + 3] = std::max(box[axis + 3], high[axis]);
            }
        }
        for (std::size_t axis = 0; axis < 3; ++axis) {
            if (std::fabs(box[axis + 3] - box[axis]) < CorvaneModel::minimumBoxThickness)
                box[axis + 3] = box[axis] + CorvaneModel::minimumBoxThickness;
        }
        frameBoxes[s] = box;
    }
}

// Runs after setContents has succeeded. The order matters: the box test below needs the bounds as
// thickened by rebuildFrameBoxes, and shadow data are built last, from models that are otherwise
// ready.
void CorvaneModelCollection::finishLoading()
{
    linkBones();
    // The models get a pointer to this table, so replacing its contents changes what they see.
    for (const auto& model : models)
        model->setFrameTable(lastFrame, &frameToStored);
    rebuildFrameBoxes();
    setupRenderStates();
    for (const auto& model : models) {
        model->frameUsesBox.assign(static_cast<std::size_t>(storedFrameCount), 0);
        for (std::size_t s = 0; s < model->boundsIndex.size(); ++s) {
            const std::size_t record = model->boundsIndex[s];
            const float r = model->boundsSpheres[record][3];
            float volume = 1.0f;
            for (std::size_t axis = 0; axis < 3; ++axis)
                volume *= model->boundsMaxs[record][axis] - model->boundsMins[record][axis];
            const float sphere = fourThirds * pi * r * r * r;
            // A low ratio means the box fills little of its sphere, so testing the box culls more
            // tightly. A 1.4 x 1.4 x 0.1 box in a sphere of radius 1 gives 0.196 / 4.189, about
            // 0.047. A zero radius makes the ratio infinite and leaves the flag off.
            model->setFrameUsesBox(static_cast<std::int32_t>(s), volume / sphere < boxCullingRatio);
        }
    }
    const std::int32_t mode = ModelGraphicsOptions::instance().currentShadowsMode();
    if (mode != 0) {
        for (const auto& model : models)
            model->ensureShadowData(mode);
    }
}

// Needs frameToStored to have lastFrame + 1 entries; the frame itself may be anything, as
// truncatedFrame brings it into range.
std::int32_t CorvaneModelCollection::frameIndexAt(float frame) const
{
    return frameToStored[static_cast<std::size_t>(truncatedFrame(frame, lastFrame))];
}

std::int32_t CorvaneModelCollection::findDummy(const std::string& name) const
{
    const auto found = std::find(dummyNames.begin(), dummyNames.end(), name);
    return found == dummyNames.end() ? -1 : static_cast<std::int32_t>(found - dummyNames.begin());
}

std::int32_t CorvaneModelCollection::findAttachment(const std::string& name) const
{
    const auto found = std::find(attachmentNames.begin(), attachmentNames.end(), name);
    return found == attachmentNames.end() ? -1 : static_cast<std::int32_t>(found - attachmentNames.begin());
}

// A collection with bones answers for its attachments alone, and one without bones for its dummies
// alone.
bool CorvaneModelCollection::hasNode(const std::string& name) const
{
    return bones.empty() ? findDummy(name) >= 0 : findAttachment(name) >= 0;
}

// Blends linearly between the stored frame and the next one, by the animation frames they stand
// for. With stored frames at 10 and 20, frame 12.5 gives t = 0.25, so x going from 4 to 8 yields
// 5. An unknown name gives the origin, and the last stored frame is returned unblended.
std::array<float, 3> CorvaneModelCollection::getDummyPosition(const std::string& name, float frame) const
{
    const std::int32_t d = findDummy(name);
    if (d < 0)
        return {};
    const auto& positions = dummyPositions[static_cast<std::size_t>(d)];
    const auto s = static_cast<std::size_t>(frameIndexAt(frame));
    if (s + 1 >= positions.size())
        return positions[s];
    const float from = storedFrameNumbers[s];
    // The clamp keeps t within 0..1 for frames outside the interval, so the position is never
    // extrapolated. The two stored frame numbers must differ, or this divides by zero.
    const float t = (std::clamp(frame, from, float(storedFrameNumbers[s + 1])) - from)
        / (float(storedFrameNumbers[s + 1]) - from);
    std::array<float, 3> p {};
    for (std::size_t axis = 0; axis < 3; ++axis)
        p[axis] = positions[s][axis] + (positions[s + 1][axis] - positions[s][axis]) * t;
    return p;
}

// Leaves `out` untouched for an unknown name, unlike getDummyPosition, which returns zeros;
// callers should set a default first.
void CorvaneModelCollection::getDummyRotation(const std::string& name, float frame, std::array<float, 3>& out) const
{
    const std::int32_t d = findDummy(name);
    if (d < 0)
        return;
    const auto& track = dummyTracks[static_cast<std::size_t>(d)];
    const auto s = static_cast<std::size_t>(frameIndexAt(frame));
    // The angles follow the three position floats of the record. `out` first takes the earlier
    // frame's angles and is then blended in place towards the later ones, through lerpAngles
    // instead of the plain blend used for positions.
    const float* a = &track[s * pmb2::dummyRecordFloats + 3];
    out = { a[0], a[1], a[2] };
    if (s + 1 >= static_cast<std::size_t>(storedFrameCount))
        return;
    const float* b = &track[(s + 1) * pmb2::dummyRecordFloats + 3];
    const float from = storedFrameNumbers[s];
    const float t = (std::clamp(frame, from, float(storedFrameNumbers[s + 1])) - from)
        / (float(storedFrameNumbers[s + 1]) - from);
    lerpAngles(out[0], out[1], out[2], b[0], b[1], b[2], t);
}

std::array<float, 3> CorvaneModelCollection::getAttachmentPosition(const std::string& name) const
{
    const std::int32_t a = findAttachment(name);
    return a < 0 ? std::array<float, 3> {} : attachmentPositions[static_cast<std::size_t>(a)];
}

void CorvaneModelCollection::getAttachmentTransform(
    const std::string& name, std::array<float, 3>& position, std::array<float, 3>& rotation) const
{
    const std::int32_t a = findAttachment(name);
    position = a < 0 ? std::array<float, 3> {} : attachmentPositions[static_cast<std::size_t>(a)];
    rotation = a < 0 ? std::array<float, 3> {} : attachmentRotations[static_cast<std::size_t>(a)];
}

// Gives a zero box when there is no box for the frame, for example before rebuildFrameBoxes has
// run.
void CorvaneModelCollection::getFrameBox(
    float frame, float factor, std::array<float, 3>& minimum, std::array<float, 3>& maximum) const
{
    const auto s = static_cast<std::size_t>(frameIndexAt(frame));
    minimum = {};
    maximum = {};
    if (s >= frameBoxes.size())
        return;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        minimum[axis] = frameBoxes[s][axis] * factor;
        maximum[axis] = frameBoxes[s][axis + 3] * factor;
    }
}

// The returned index is also the bone's place in `bones`, as setContents numbers them in order.
// With duplicate names the first bone wins.
std::int32_t CorvaneModelCollection::findBone(const std::string& name) const
{
    for (const ModelBone& bone : bones) {
        if (bone.name == name)
            return bone.index;
    }
    return -1;
}

// True for the named bone itself as well as for its descendants.
bool CorvaneModelCollection::boneIsWithin(std::int32_t bone, const std::string& name) const
{
    // Parents come before their children (the readers refuse other files), so the walk ends.
    while (bone >= 0 && static_cast<std::size_t>(bone) < bones.size()) {
        if (bones[static_cast<std::size_t>(bone)].name == name)
            return true;
        const std::int32_t parent = bones[static_cast<std::size_t>(bone)].parent;
        // Each step must go to a smaller index, which guarantees an end even if the parent links
        // formed a loop.
        if (parent >= bone)
            return false;
        bone = parent;
    }
    return false;
}

// Packs both ends into one word: the start in the low 16 bits, so higher bits of it are lost, and
// the end shifted above it by clipHalfBits. An existing clip of that name is replaced. The scene
// hook is told only for collections with bones, and only if it is set.
void CorvaneModelCollection::addClip(const std::string& name, std::int32_t start, std::int32_t end)
{
    clips[name] = (static_cast<std::uint32_t>(start) & 0xFFFFu) | (static_cast<std::uint32_t>(end) << clipHalfBits);
    const auto& define = ModelSceneCalls::instance().defineAnimationClip;
    if (!bones.empty() && define)
        define(getFileBaseName(path), name, start, end);
}

// An unknown name gives 0, which is also the packed value of a clip that starts and ends at frame
// 0.
std::uint32_t CorvaneModelCollection::getClip(const std::string& name) const
{
    const auto found = clips.find(name);
    return found == clips.end() ? 0 : found->second;
}

void CorvaneModelCollection::setScale(float factor)
{
    if (std::fabs(currentScale - factor) < scaleTolerance)
        return;
    // The stored values already carry the current scale, so only the change is applied: going from
    // 2 to 3 multiplies by 1.5. The factor must not be 0, as zeroed values cannot be scaled back
    // and the next call would divide by it.
    const float ratio = factor / currentScale;
    for (const auto& model : models) {
        for (auto& sphere : model->boundsSpheres) {
            for (float& v : sphere)
                v *= ratio;
        }
        for (auto& corner : model->boundsMins) {
            for (float& v : corner)
                v *= ratio;
        }
        for (auto& corner : model->boundsMaxs) {
            for (float& v : corner)
                v *= ratio;
        }
    }
    for (auto& positions : dummyPositions) {
        for (auto& p : positions) {
            for (float& v : p)
                v *= ratio;
        }
    }
    for (auto& track : dummyTracks) {
        // Scales the three position floats of each record and steps over the rest, so the dummy's
        // angles stay as they are.
        for (std::size_t r = 0; r + 3 <= track.size(); r += pmb2::dummyRecordFloats) {
            for (std::size_t k = 0; k < 3; ++k)
                track[r + k] *= ratio;
        }
    }
    currentScale = factor;
}

// Collects the chain from the bone up to its root, then multiplies back down it. The result is in
// unscaled model space; computeSkinPalette adds scale and offset. Needs linkBones to have run, for
// the parents and boneNameIds.
Matrix4x4 CorvaneModelCollection::computeBoneWorldTransform(
    std::int32_t bone, const BonePoseSource& pose, const std::array<float, 3>& rootOffset) const
{
    if (bone < 0 || static_cast<std::size_t>(bone) >= bones.size())
        return identity();
    std::vector<std::int32_t> chain;
    for (std::int32_t b = bone; b >= 0; b = bones[static_cast<std::size_t>(b)].parent) {
        chain.push_back(b);
        if (bones[static_cast<std::size_t>(b)].parent >= b)
            break;
    }
    Matrix4x4 m = identity();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const ModelBone& b = bones[static_cast<std::size_t>(*it)];
        // The root is placed by the pose's offset in place of its own position. With no rotations,
        // an offset of (0, 0, 10) and a child at (1, 0, 0) put the child at (1, 0, 10).
        if (it == chain.rbegin() && b.parent < 0) {
            m = identity();
            for (std::size_t k = 0; k < 3; ++k)
                m[12 + k] = rootOffset[k];
        } else {
            translateBefore(m, b.position);
        }
        // Rotations are asked for by registered name id and not by bone index, so the pose source
        // need not share this skeleton's numbering. The rotation goes on the left, so it applies
        // before the move to the bone's position.
        m = multiply(quaternionMatrix(pose.boneRotation(boneNameIds.at(static_cast<std::size_t>(*it)))), m);
    }
    return m;
}

// Fills one matrix per bone, up to the smaller of the skeleton and the palette. Controllers place
// their bones first, and the last loop then adds the inverse bind and the conversion from stored
// vertex values.
void CorvaneModelCollection::computeSkinPalette(const BonePoseSource& pose, std::span<Matrix4x4> palette) const
{
    const std::size_t count = std::min(bones.size(), palette.size());
    std::vector<std::array<float, 4>> rotations(bones.size(), std::array<float, 4> { 0, 0, 0, 1 });
    std::vector<std::uint8_t> computed(bones.size(), 0);
    for (std::size_t i = 0; i < count; ++i)
        palette[i] = identity();
    const std::array<float, 3> root = pose.rootOffset();
    // Controllers run from the last to the first, and a moved bone that is already computed is
    // skipped, so for those the higher-numbered controller wins. A controlling bone is always
    // recomputed.
    for (std::int32_t c = pose.controllerCount() - 1; c >= 0; --c) {
        const std::int32_t controlling = pose.controllingBone(c);
        if (controlling < 0 || static_cast<std::size_t>(controlling) >= count)
            continue; // a controller with no bone of this skeleton moves nothing here
        pose.evaluatePose(c, rotations);
        Matrix4x4& m = palette[static_cast<std::size_t>(controlling)];
        m = computeBoneWorldTransform(controlling, pose, root);
        // Appends the file's scale and then its offset to the controlling bone; k % 4 == 3 is the
        // w column, which must stay as it is. The bones below inherit both through their parent's
        // matrix, so neither is applied to them again.
        for (std::size_t k = 0; k < 15; ++k)
            m[k] *= k % 4 == 3 ? 1.0f : scale;
        for (std::size_t k = 12; k < 15; ++k)
            m[k] += offset;
        computed[static_cast<std::size_t>(controlling)] = 1;
        for (std::int32_t b : pose.movedBones(c)) {
            if (b < 0 || static_cast<std::size_t>(b) >= count || computed[static_cast<std::size_t>(b)])
                continue;
            const ModelBone& bone = bones[static_cast<std::size_t>(b)];
            Matrix4x4 local = quaternionMatrix(rotations[static_cast<std::size_t>(b)]);
            for (std::size_t k = 0; k < 3; ++k)
                local[12 + k] = bone.position[k];
            // Reads the parent's finished matrix, so movedBones has to list a parent before its
            // children; otherwise the child is attached to whatever the palette held for the
            // parent until then.
            palette[static_cast<std::size_t>(b)]
                = bone.parent >= 0 ? multiply(local, palette[static_cast<std::size_t>(bone.parent)]) : local;
            computed[static_cast<std::size_t>(b)] = 1;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Matrix4x4 m = multiply(bones[i].inverseBind, palette[i]);
        // Puts the undoing of offset and scale in front, so the matrix accepts vertices as stored.
        // With scale 2 and offset 1 in the bind pose, the matrix arrives with diagonal 2 and
        // translation 1; the diagonal becomes 1 and the translation 1 - 1 x 1 = 0, so a stored
        // vertex stays where it is.
        for (std::size_t k = 0; k < 12; ++k)
            m[k] *= k % 4 == 3 ? 1.0f : inverseScale;
        for (std::size_t j = 0; j < 3; ++j)
            m[12 + j] -= offset * (m[j] + m[4 + j] + m[8 + j]);
        palette[i] = m;
    }
}

// Acts on the mode passed in: 0 releases the shadow meshes unless keepShadowData is set, 2 needs a
// shadow mesh per model, 1 needs the volumetric data as well, and other values change nothing.
void CorvaneModelCollection::onShadowsModeChanged(std::int32_t mode)
{
    if (mode == 0) {
        if (!keepShadowData) {
            for (const auto& model : models)
                model->releaseShadowMesh();
        }
        return;
    }
    if (mode == 2) {
        bool lacksGeometry = false;
        for (const auto& model : models) {
            if (model->hasShadowData(2))
                continue;
            // Models that still have their geometry build from it, and the file is read at most
            // once, after the loop, if some model has none.
            if (model->hasGeometryData())
                model->ensureShadowMesh();
            else
                lacksGeometry = true;
        }
        if (lacksGeometry)
            loadShadowSource();
        return;
    }
    const bool lacks
        = std::any_of(models.begin(), models.end(), [](const auto& model) { return !model->hasShadowData(1); });
    if (mode != 1 || !lacks)
        return;
    // The shadow build for the mode given (the graphics object may not show it yet).
    loadShadowSource();
    for (const auto& model : models)
        model->ensureShadowData(1);
}

// Loads the shadow source whatever the mode is, but builds the volumetric data only while mode 1
// is current.
void CorvaneModelCollection::buildShadowData()
{
    loadShadowSource();
    if (ModelGraphicsOptions::instance().currentShadowsMode() != 1)
        return;
    for (const auto& model : models)
        model->ensureShadowData(1);
}

// Holds one lock over all models. With keepCpu false, single-keyframe streams lose their CPU data,
// after which contents fails; export first or keep the data.
void CorvaneModelCollection::uploadVertexBuffers(bool keepCpu)
{
    const GraphicsLock lock;
    for (const auto& model : models)
        model->uploadVertexBuffers(keepCpu);
}

// The unchecked cast relies on setContents creating every model as a Pmb2Model; putting another
// type into `models` would make this undefined behaviour.
void CorvaneModelCollection::buildPickData()
{
    for (const auto& model : models)
        static_cast<Pmb2Model&>(*model).buildPickTriangles();
}

// Depends on the same concrete model type as buildPickData.
void CorvaneModelCollection::releasePickSources()
{
    for (const auto& model : models)
        static_cast<Pmb2Model&>(*model).releaseVertexData();
}
