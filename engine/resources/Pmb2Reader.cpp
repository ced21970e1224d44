/*
 * Decodes a binary model held in memory into plain mesh, frame and skeleton data. Pmb2Reader::read
 * looks at the magic and version, then hands the whole buffer to one of two decoders that start
 * again at byte 0: one for tagged sections listed in a directory, one for the older continuous
 * layout. Both share the helpers for descriptors, mesh headers and tables, and test record counts
 * against the bytes left before sizing memory by them. Both end in validate, which checks the
 * references between the decoded parts. The first failed check ends the read with false.
 */
#include "engine/resources/Pmb2Reader.h"

#include "engine/core/Log.h"
#include "engine/core/ReadStream.h"
#include "engine/resources/BoneNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view magic = "pmb2";
constexpr std::int32_t magicBytes = 4;
// Frame numbers and keyframe indices are 16-bit.
constexpr std::int64_t maxFrames = 65536;
constexpr std::int32_t maxKeyframes = 65535;
// The smallest model record: an empty name and six int32.
constexpr std::int64_t minimumModelRecordBytes = 1 + 24;
// The smallest bone and attachment records: two empty names and six floats.
constexpr std::int64_t minimumNamedRecordBytes = 2 + 24;
// A vertex takes at least the byte that holds its influence count.
constexpr std::int64_t minimumSkinVertexBytes = 1;
// One bone byte and a 16-bit weight.
constexpr std::int32_t influencePairBytes = 3;
constexpr float sectionedVersionTimes100 = 103.0f;
constexpr float dummyPositionsVersionTimes100 = 101.0f;
constexpr float dummyTracksVersionTimes100 = 102.0f;
// Three floats per stored frame: a position without a rotation.
constexpr std::int32_t dummyPositionBytes = 12;
constexpr std::int32_t dummyRecordBytes = 24;

// Logs a refusal of the file and answers false.
bool refuse(const char* method, const char* text)
{
    logMessage("Pmb2Reader::%s - %s", method, text);
    return false;
}

// Whether `count` records of `bytesEach` fit in the bytes the stream still holds.
bool fits(const ReadStream& in, std::int64_t count, std::int64_t bytesEach)
{
    // The product is formed in 64 bits, so a count near the 32-bit limit cannot wrap around and
    // pass the test.
    return count >= 0 && count * bytesEach <= in.remaining();
}

// The first factor is widened so that the whole product is 64-bit. For example, 100 vertices of
// three 16-bit components with 2 keyframes take 100 x 6 x 2 = 1200 bytes.
std::int64_t channelDataBytes(const Pmb2Channel& channel, std::int32_t vertexCount)
{
    return std::int64_t(vertexCount) * channel.elementSize() * channel.keyframeCount;
}

// Reads the 20-byte descriptor; false for components outside 1-4, a type without a usable
// size, a size field that disagrees with the type, or a keyframe count outside 1-65535.
bool readDescriptor(ReadStream& in, Pmb2Channel& channel, const char* method)
{
    channel.code = in.readInt32();
    // Only the low byte of the type field is kept and checked.
    channel.componentType = static_cast<std::uint8_t>(in.readInt32() & 0xFF);
    const std::int32_t sizeField = in.readInt32();
    channel.components = in.readInt32();
    channel.keyframeCount = in.readInt32();
    // One test after the five reads is enough, as long as it comes before any of the values is
    // used.
    if (in.failed())
        return refuse(method, "the channel descriptor is cut short");
    if (channel.components < 1 || channel.components > 4)
        return refuse(method, "a channel has a component count outside 1 to 4");
    // Size 0 needs its own test, because a size field of 0 would agree with an unusable type.
    if (pmb2::componentSize(channel.componentType) == 0 || sizeField != pmb2::componentSize(channel.componentType))
        return refuse(method, "a channel has a component type without a usable size");
    if (channel.keyframeCount < 1 || channel.keyframeCount > maxKeyframes)
        return refuse(method, "a channel has a keyframe count outside 1 to 65535");
    // Marks one-byte normals, tangents, binormals and colours. Positions and texture coordinates
    // are never marked here.
    channel.normalised = sizeField == 1 && channel.code >= pmb2::codeNormal && channel.code <= pmb2::codeColour;
    return true;
}

// Takes `bytes` bytes (checked to fit by the caller) in one copy, without zero-filling first.
void copyBytes(ReadStream& in, std::vector<std::uint8_t>& out, std::int64_t bytes)
{
    const std::uint8_t* from = in.cursor();
    out.assign(from, from + bytes);
    // The cast cannot lose anything, since the caller has checked the count against a stream whose
    // size is itself 32-bit.
    in.skip(static_cast<std::int32_t>(bytes));
}

// Reads the vertex data and keyframe table of a channel, or passes over them.
bool readChannelData(ReadStream& in, Pmb2Channel& channel, std::int32_t vertexCount, std::int32_t storedFrames,
    bool keep, const char* method)
{
    const std::int64_t bytes = channelDataBytes(channel, vertexCount);
    // The keyframe table follows the data with one 16-bit entry per stored frame. Testing both
    // together covers the reading and the skipping path: 1200 data bytes with 10 stored frames
    // need 1220.
    if (!fits(in, bytes + 2 * std::int64_t(storedFrames), 1))
        return refuse(method, "a channel holds more data than the file has");
    // Passing over the exact length leaves the stream at the next channel. The channel then keeps
    // its descriptor but has no data and no keyframe table.
    if (!keep)
        return in.skip(static_cast<std::int32_t>(bytes + 2 * std::int64_t(storedFrames)));
    copyBytes(in, channel.data, bytes);
    channel.keyframeIndex.resize(static_cast<std::size_t>(storedFrames));
    for (std::uint16_t& entry : channel.keyframeIndex)
        entry = in.readUInt16();
    return !in.failed();
}

// A table that does not fit is reported by false without a log line, and the vector is left as it
// was.
bool readUInt16Table(ReadStream& in, std::vector<std::uint16_t>& table, std::int64_t count)
{
    if (!fits(in, count, 2))
        return false;
    table.resize(static_cast<std::size_t>(count));
    for (std::uint16_t& entry : table)
        entry = in.readUInt16();
    return !in.failed();
}

// The caller provides room for count floats.
bool readFloats(ReadStream& in, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = in.readFloat();
    return !in.failed();
}

// Allocates the frame table after checking the two counts.
bool setFrameCounts(Pmb2File& file, std::int32_t storedFrames, std::int32_t frames, const char* method)
{
    // The limits must hold before the casts below turn the counts into vector sizes.
    if (storedFrames < 1 || frames < 1 || storedFrames > maxFrames || frames > maxFrames)
        return refuse(method, "the frame counts are outside 1 to 65536");
    file.storedFrameCount = storedFrames;
    file.frameCount = frames;
    // These zeros remain when a sectioned file has no frame table section. Each frame then shows
    // stored frame 0, and validate accepts that only for a single stored frame, because several
    // zero frame numbers do not ascend.
    file.frameToStored.assign(static_cast<std::size_t>(frames), 0);
    file.storedFrameNumbers.assign(static_cast<std::size_t>(storedFrames), 0);
    return true;
}

// Checks a mesh record's counts and index type.
bool checkMeshHeader(const Pmb2Mesh& mesh, const char* method)
{
    // Later size arithmetic and casts to size_t rely on counts that are not negative.
    if (mesh.triangleCount < 0 || mesh.vertexCount < 0)
        return refuse(method, "a model has a negative triangle or vertex count");
    if (mesh.indexType != pmb2::indexUInt8 && mesh.indexType != pmb2::indexUInt16)
        return refuse(method, "a model has an index type other than 8-bit or 16-bit");
    return true;
}

// Index type codes are also component type codes, so componentSize applies: 10 triangles with
// 16-bit indices take 2 x 3 x 10 = 60 bytes.
std::int64_t indexBytes(const Pmb2Mesh& mesh)
{
    return std::int64_t(pmb2::componentSize(mesh.indexType)) * 3 * mesh.triangleCount;
}

// Reads the start of a model record, which both layouts share. Channel descriptors follow it in
// the sectioned layout, and the index data in the legacy one.
bool readMeshHeader(ReadStream& in, Pmb2Mesh& mesh, const char* method)
{
    mesh.name = in.readCString();
    mesh.materialIndex = in.readInt32();
    mesh.triangleCount = in.readInt32();
    mesh.vertexCount = in.readInt32();
    mesh.indexType = static_cast<std::uint8_t>(in.readInt32() & 0xFF);
    in.readInt32(); // bytes per index: implied by the index type
    if (in.failed())
        return refuse(method, "a model record is cut short");
    return checkMeshHeader(mesh, method);
}

// The largest index of the mesh's index data (0 without indices).
std::uint32_t maximumIndex(const Pmb2Mesh& mesh)
{
    std::uint32_t largest = 0;
    // 8-bit indices take the plain loop; the block code below assumes two bytes per index.
    if (mesh.indexType != pmb2::indexUInt16) {
        for (std::uint8_t index : mesh.indices)
            largest = std::max<std::uint32_t>(largest, index);
        return largest;
    }
    // Eight maxima side by side in one vector register (GCC and Clang vector extension).
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    constexpr std::size_t lanes = sizeof(Lanes) / 2;
    const std::size_t count = mesh.indices.size() / 2;
    const std::uint8_t* bytes = mesh.indices.data();
    Lanes maxima {};
    std::size_t i = 0;
    // Takes whole blocks of eight and leaves the rest to the last loop: 30 indices make three
    // blocks and a tail of 6.
    for (; i + lanes <= count; i += lanes) {
        Lanes block;
        // Copied with memcpy because the byte vector is not guaranteed to be aligned for the
        // register type.
        std::memcpy(&block, bytes + 2 * i, sizeof(block));
        // The comparison and the choice work lane by lane, so each lane keeps its own running
        // maximum.
        maxima = maxima > block ? maxima : block;
    }
    // Folds the eight lane maxima into one. With fewer than eight indices they are all 0 and the
    // tail decides.
    for (std::size_t l = 0; l < lanes; ++l)
        largest = std::max<std::uint32_t>(largest, maxima[l]);
    for (; i < count; ++i) {
        std::uint16_t index;
        std::memcpy(&index, bytes + 2 * i, 2);
        largest = std::max<std::uint32_t>(largest, index);
    }
    return largest;
}

// Reads the mesh's bounds records (spheres, then minimum and maximum corners).
bool readBoundsRecords(ReadStream& in, Pmb2Mesh& mesh)
{
    // Callers have checked that the count is not negative and that the records fit. Each kind is
    // stored as its own run, so 3 records are 48 bytes of spheres, then 36 of minimums and 36 of
    // maximums.
    const auto count = static_cast<std::size_t>(mesh.boundsCount);
    mesh.spheres.resize(count);
    mesh.minimums.resize(count);
    mesh.maximums.resize(count);
    for (auto& sphere : mesh.spheres)
        readFloats(in, sphere.data(), 4);
    for (auto& corner : mesh.minimums)
        readFloats(in, corner.data(), 3);
    for (auto& corner : mesh.maximums)
        readFloats(in, corner.data(), 3);
    return !in.failed();
}

} // namespace

// ---- shared -------------------------------------------------------------------------------

bool Pmb2Reader::isSectionedVersion(float version)
{
    // Scaling before the comparison absorbs the float error: 1.03 is stored slightly below its
    // value, but the product rounds to exactly 103.
    const float times100 = version * 100.0f;
    return times100 >= sectionedVersionTimes100;
}

// A mapping supplied in the options takes precedence and may depend on the mesh and material.
// Without one, codes 4 to 8 become slots 0 to 4 and other codes give -1, which means no slot.
std::int32_t Pmb2Reader::slotFor(
    const Pmb2ReadOptions& options, std::int32_t mesh, std::int32_t materialIndex, std::int32_t code)
{
    if (options.slotOfCode)
        return options.slotOfCode(mesh, materialIndex, code);
    if (code >= pmb2::codePosition && code <= pmb2::codeColour)
        return code - pmb2::codePosition;
    return -1;
}

// Concerns data only: a channel with a skipped slot is still listed in its mesh, with empty data.
// Tangents and binormals have to be asked for, and an unlit model drops normals as well.
bool Pmb2Reader::skipsSlot(const Pmb2ReadOptions& options, std::int32_t slot)
{
    if ((slot == slotTangent || slot == slotBinormal) && !options.loadTangentSpace)
        return true;
    return options.unlit && slot >= slotNormal && slot <= slotBinormal;
}

bool Pmb2Reader::read(const std::uint8_t* data, std::int32_t size, const Pmb2ReadOptions& options, Pmb2File& out)
{
    ReadStream in(data, size);
    char head[magicBytes];
    in.readBytes(head, magicBytes);
    // Steps over the byte between magic and version. Its value is not examined here; readLegacy is
    // the one that requires it to be 0.
    in.readUInt8();
    const float version = in.readFloat();
    if (in.failed() || std::string_view(head, magicBytes) != magic) {
        out = Pmb2File();
        return refuse("read", "not a model file");
    }
    if (isSectionedVersion(version))
        return readSectioned(data, size, options, out);
    return readLegacy(data, size, options, out);
}

// Checks the references that the size checks cannot see: frames, indices, keyframes, bounds
// records and bones. It also changes the file in one respect, by giving a mesh without bounds a
// zero record. The JSON reader ends in the same checks.
bool Pmb2Reader::validate(Pmb2File& file)
{
    constexpr const char* method = "validate";
    // Turning a stored position back into model space divides by the scale, so 0 cannot be
    // accepted.
    if (!std::isfinite(file.scale) || file.scale == 0.0f || !std::isfinite(file.offset))
        return refuse(method, "the scale is 0 or the scale or offset is not finite");
    for (std::uint16_t stored : file.frameToStored) {
        if (stored >= file.storedFrameCount)
            return refuse(method, "a frame names a stored frame beyond the table");
    }
    // Starts at 1 to compare neighbours; equal numbers are refused as well, so the order is
    // strict.
    for (std::size_t i = 1; i < file.storedFrameNumbers.size(); ++i) {
        if (file.storedFrameNumbers[i] <= file.storedFrameNumbers[i - 1])
            return refuse(method, "the stored frame numbers do not ascend");
    }
    for (Pmb2Mesh& mesh : file.meshes) {
        // maximumIndex answers 0 for a mesh without indices, which would refuse an empty mesh with
        // 0 vertices, so emptiness is tested too.
        if (maximumIndex(mesh) >= static_cast<std::uint32_t>(mesh.vertexCount) && !mesh.indices.empty())
            return refuse(method, "an index reaches beyond the model's vertices");
        for (const Pmb2Channel& channel : mesh.channels) {
            // A channel whose data were skipped has an empty table and passes.
            for (std::uint16_t key : channel.keyframeIndex) {
                if (key >= channel.keyframeCount)
                    return refuse(method, "a stored frame names a keyframe beyond the channel");
            }
        }
        // Gives every stored frame a valid record to point at. The loop below then checks these
        // entries like those read from a file.
        if (mesh.boundsCount == 0) {
            mesh.boundsCount = 1;
            mesh.boundsIndex.assign(static_cast<std::size_t>(file.storedFrameCount), 0);
            mesh.spheres.assign(1, {});
            mesh.minimums.assign(1, {});
            mesh.maximums.assign(1, {});
        }
        for (std::uint16_t record : mesh.boundsIndex) {
            if (record >= mesh.boundsCount)
                return refuse(method, "a stored frame names a bounds record beyond the table");
        }
        if (mesh.hasSkin) {
            for (std::uint8_t bone : mesh.skin.boneIndices) {
                // With no bones at all, any skin entry is refused, since even index 0 is out of
                // range.
                if (bone >= file.bones.size())
                    return refuse(method, "a skin names a bone beyond the skeleton");
            }
        }
    }
    if (file.bones.size() > static_cast<std::size_t>(pmb2::maxBones))
        return refuse(method, "the skeleton has more bones than a skin palette holds");
    // Requires parents to stand earlier in the list, so that one forward walk can handle a parent
    // before its children. A bone that names itself is refused because j equals i.
    for (std::size_t i = 0; i < file.bones.size(); ++i) {
        const std::string& parent = file.bones[i].parentName;
        if (parent.empty())
            continue;
        for (std::size_t j = 0; j < file.bones.size(); ++j) {
            // A parent name that no bone carries passes the check. Of several bones with the same
            // name, the first one decides.
            if (file.bones[j].name != parent)
                continue;
            if (j >= i)
                return refuse(method, "a bone's parent does not come before it");
            break;
        }
    }
    return true;
}

// ---- sectioned ----------------------------------------------------------------------------

namespace {

// Decodes the section bodies, each from a stream limited to that section. data() must come first:
// it creates the meshes, channel descriptors and frame counts from which the other sections derive
// their lengths.
struct SectionReader {
    const Pmb2ReadOptions& options;
    Pmb2File& file;
    // Set by the first data section; it refuses a second one and lets readSectioned reject
    // sections that come too early.
    bool haveData = false;

    static constexpr const char* method = "readSectioned";

    bool data(ReadStream& in);
    bool meshRecord(ReadStream& in, std::int32_t meshIndex);
    bool anim(ReadStream& in);
    bool bounds(ReadStream& in);
    bool dummies(ReadStream& in);
    bool faces(ReadStream& in);
    bool channels(ReadStream& in);
    bool bones(ReadStream& in);
    bool skin(ReadStream& in, Pmb2Mesh& mesh);
};

bool SectionReader::data(ReadStream& in)
{
    if (haveData)
        return refuse(method, "the file has two data sections");
    haveData = true;
    file.offset = in.readFloat();
    file.scale = in.readFloat();
    file.materialCount = in.readInt32();
    const std::int32_t modelCount = in.readInt32();
    const std::int32_t storedFrames = in.readInt32();
    const std::int32_t frames = in.readInt32();
    if (in.failed())
        return refuse(method, "the data section is cut short");
    // Must precede the other sections, whose tables and tracks are sized by these counts.
    if (!setFrameCounts(file, storedFrames, frames, method))
        return false;
    // Refuses an impossible count before the resize below allocates for it. At 25 bytes per
    // smallest record, 1000 remaining bytes allow no more than 40 models.
    if (!fits(in, modelCount, minimumModelRecordBytes))
        return refuse(method, "the model count does not fit the data section");
    file.meshes.resize(static_cast<std::size_t>(modelCount));
    for (std::int32_t i = 0; i < modelCount; ++i) {
        if (!meshRecord(in, i))
            return false;
    }
    // Leftover bytes mean that the records were not laid out as their counts say.
    if (in.remaining() != 0)
        return refuse(method, "the data section's size disagrees with its records");
    return true;
}

// Takes descriptors only. The vertex data are in the channel section and the indices in the face
// section, so both wait for later calls.
bool SectionReader::meshRecord(ReadStream& in, std::int32_t meshIndex)
{
    Pmb2Mesh& mesh = file.meshes[static_cast<std::size_t>(meshIndex)];
    if (!readMeshHeader(in, mesh, method))
        return false;
    const std::int32_t channelCount = in.readInt32();
    if (!fits(in, channelCount, Pmb2Reader::channelDescriptorBytes))
        return refuse(method, "the channel count does not fit the data section");
    // The descriptors are passed over so that the next model record starts in the right place. The
    // product cannot overflow, because the test above bounds it by the bytes left.
    if (!options.loadGeometry)
        return in.skip(channelCount * Pmb2Reader::channelDescriptorBytes);
    for (std::int32_t c = 0; c < channelCount; ++c) {
        Pmb2Channel channel;
        if (!readDescriptor(in, channel, method))
            return false;
        channel.slot = Pmb2Reader::slotFor(options, meshIndex, mesh.materialIndex, channel.code);
        if (channel.slot >= 0)
            mesh.declareChannel(std::move(channel));
    }
    return true;
}

// Each frame and each stored frame has one 16-bit entry: 10 frames with 4 stored ones need exactly
// 28 bytes. This exact test is why the two table reads below need no checks of their own.
bool SectionReader::anim(ReadStream& in)
{
    if (in.size() != 2 * (file.frameCount + file.storedFrameCount))
        return refuse(method, "the frame table section's size disagrees with the frame counts");
    readUInt16Table(in, file.frameToStored, file.frameCount);
    readUInt16Table(in, file.storedFrameNumbers, file.storedFrameCount);
    return !in.failed();
}

// The section holds the record counts of all meshes, then all their index tables, then all
// records, so each part needs its own pass over the meshes.
bool SectionReader::bounds(ReadStream& in)
{
    const std::int64_t models = static_cast<std::int64_t>(file.meshes.size());
    // Covers a count and an index table per mesh: 3 meshes with 4 stored frames need 3 x (4 + 8) =
    // 36 bytes.
    if (!fits(in, models, 4 + 2 * std::int64_t(file.storedFrameCount)))
        return refuse(method, "the bounds section is shorter than its tables");
    std::int64_t total = 0;
    for (Pmb2Mesh& mesh : file.meshes) {
        mesh.boundsCount = in.readInt32();
        if (mesh.boundsCount < 0 || mesh.boundsCount > maxFrames)
            return refuse(method, "a bounds count is negative or too large");
        total += mesh.boundsCount;
    }
    for (Pmb2Mesh& mesh : file.meshes)
        readUInt16Table(in, mesh.boundsIndex, file.storedFrameCount);
    // An exact match of the remaining bytes guarantees that the record reads below stay inside the
    // section.
    if (in.remaining() != total * pmb2::boundsRecordBytes)
        return refuse(method, "the bounds section's size disagrees with its counts");
    for (Pmb2Mesh& mesh : file.meshes)
        readBoundsRecords(in, mesh);
    return !in.failed();
}

// A repeated name returns the existing entry, so the caller's new track replaces the old one. The
// reference holds only until the next dummy is added, since the vector may move.
Pmb2Dummy& findOrAddDummy(Pmb2File& file, const std::string& name)
{
    for (Pmb2Dummy& dummy : file.dummies) {
        if (dummy.name == name)
            return dummy;
    }
    file.dummies.push_back(Pmb2Dummy { name, {} });
    return file.dummies.back();
}

// The names come in one block ahead of the tracks, and the block's length is not stored. It is
// what remains after the tracks: 2 dummies with 3 stored frames need 144 track bytes, so 160
// remaining bytes leave 16 for names.
bool SectionReader::dummies(ReadStream& in)
{
    const std::int32_t count = in.readInt32();
    const std::int64_t recordBytes = std::int64_t(dummyRecordBytes) * file.storedFrameCount;
    if (in.failed() || !fits(in, count, recordBytes))
        return refuse(method, "the dummy count does not fit the dummy section");
    const std::int64_t namesBytes = in.remaining() - count * recordBytes;
    // Even an empty name takes its terminating byte.
    if (namesBytes < count)
        return refuse(method, "the dummy-name block is shorter than its names");
    // A second stream over the name block lets names and tracks be read in step while the main
    // stream moves ahead to the tracks.
    ReadStream names(in.cursor(), static_cast<std::int32_t>(namesBytes));
    in.skip(static_cast<std::int32_t>(namesBytes));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string name = names.readCString();
        if (names.failed())
            return refuse(method, "the dummy-name block is cut short");
        Pmb2Dummy& dummy = findOrAddDummy(file, name);
        dummy.track.resize(static_cast<std::size_t>(file.storedFrameCount) * pmb2::dummyRecordFloats);
        readFloats(in, dummy.track.data(), static_cast<int>(dummy.track.size()));
    }
    return !in.failed();
}

// Index data of all meshes lie back to back without lengths of their own; the triangle counts and
// index types from the data section divide them.
bool SectionReader::faces(ReadStream& in)
{
    for (Pmb2Mesh& mesh : file.meshes) {
        const std::int64_t bytes = indexBytes(mesh);
        if (!fits(in, bytes, 1))
            return refuse(method, "the index data are longer than the face section");
        copyBytes(in, mesh.indices, bytes);
    }
    if (in.remaining() != 0)
        return refuse(method, "the face section's size disagrees with the triangle counts");
    return true;
}

bool SectionReader::channels(ReadStream& in)
{
    for (Pmb2Mesh& mesh : file.meshes) {
        for (Pmb2Channel& channel : mesh.channels) {
            const bool keep = !Pmb2Reader::skipsSlot(options, channel.slot);
            // A channel that is not kept is still passed over in full, so the next one begins at
            // the right byte.
            if (!readChannelData(in, channel, mesh.vertexCount, file.storedFrameCount, keep, method))
                return false;
        }
    }
    if (in.remaining() != 0)
        return refuse(method, "the channel section's size disagrees with the channels");
    return true;
}

// Reduces a variable number of influences per vertex to exactly four. When some are dropped, the
// remaining weights are scaled up to the full sum; with four or fewer, the weights stay as read.
bool SectionReader::skin(ReadStream& in, Pmb2Mesh& mesh)
{
    const std::int32_t vertices = in.readInt32();
    if (in.failed() || vertices != mesh.vertexCount)
        return refuse(method, "a skin's vertex count differs from its model's");
    // Each vertex needs at least one byte, so this bounds the two allocations below by the size of
    // the section.
    if (!fits(in, vertices, minimumSkinVertexBytes))
        return refuse(method, "a skin has more vertices than the bone section holds");
    mesh.hasSkin = true;
    mesh.skin.boneIndices.assign(static_cast<std::size_t>(vertices) * pmb2::keptInfluences, 0);
    mesh.skin.weights.assign(static_cast<std::size_t>(vertices) * pmb2::keptInfluences, 0);
    for (std::int32_t v = 0; v < vertices; ++v) {
        const int influences = in.readUInt8();
        if (!fits(in, influences, influencePairBytes))
            return refuse(method, "a skin's influences are cut short");
        std::uint8_t* bone = &mesh.skin.boneIndices[static_cast<std::size_t>(v) * pmb2::keptInfluences];
        std::uint16_t* weight = &mesh.skin.weights[static_cast<std::size_t>(v) * pmb2::keptInfluences];
        std::uint8_t lastBone = 0;
        // All influences are read to keep the stream in step, but the first four in file order are
        // kept, whatever their weights.
        for (int k = 0; k < influences; ++k) {
            const std::uint8_t b = in.readUInt8();
            const std::uint16_t w = in.readUInt16();
            if (k < pmb2::keptInfluences) {
                bone[k] = b;
                weight[k] = w;
                lastBone = b;
            }
        }
        // Unused places repeat the last bone with weight 0, so they name a bone the vertex already
        // uses. A vertex without influences keeps index 0 in all four places.
        for (int k = std::min(influences, pmb2::keptInfluences); k < pmb2::keptInfluences; ++k)
            bone[k] = lastBone;
        if (influences > pmb2::keptInfluences) {
            std::uint32_t sum = 0;
            for (int k = 0; k < pmb2::keptInfluences; ++k)
                sum += weight[k];
            // Avoids a division by zero and leaves the four weights at 0.
            if (sum == 0)
                continue;
            const float fsum = static_cast<float>(sum);
            // Signed, because four weights can add up to more than 65535 and must then be scaled
            // down.
            const float spare
                = static_cast<float>(static_cast<std::int32_t>(pmb2::fullWeight) - static_cast<std::int32_t>(sum));
            std::uint32_t scaled = 0;
            for (int k = 0; k < pmb2::keptInfluences; ++k) {
                const float w = static_cast<float>(weight[k]);
                // Shares out the spare weight in proportion. Weights 30000, 15000, 10000 and 5000
                // sum to 60000 and leave 5535 spare, so they become 32767, 16383, 10922 and 5461
                // after truncation.
                const float value = w / fsum * spare + w;
                weight[k] = static_cast<std::uint16_t>(std::clamp(value, 0.0f, float(pmb2::fullWeight)));
                scaled += weight[k];
            }
            // Truncation can lose a few units, which go to the first weight. The example sums to
            // 65533, so 32767 becomes 32769 and the total is 65535 again.
            if (scaled < pmb2::fullWeight)
                weight[0] = static_cast<std::uint16_t>(
                    std::min<std::uint32_t>(weight[0] + (pmb2::fullWeight - scaled), pmb2::fullWeight));
        }
    }
    return !in.failed();
}

// The section holds the bones, then the skins, then the attachments, each list preceded by its
// count.
bool SectionReader::bones(ReadStream& in)
{
    const std::int32_t boneCount = in.readInt32();
    if (in.failed() || !fits(in, boneCount, minimumNamedRecordBytes))
        return refuse(method, "the bone count does not fit the bone section");
    // Tested before the resize, so an oversized skeleton is never allocated.
    if (boneCount > pmb2::maxBones)
        return refuse(method, "the skeleton has more bones than a skin palette holds");
    file.bones.resize(static_cast<std::size_t>(boneCount));
    for (Pmb2Bone& bone : file.bones) {
        // Bone, parent and attachment bone names all go through the same normalising, because
        // validate compares bone and parent names exactly.
        bone.name = normalizeBoneName(in.readCString());
        bone.parentName = normalizeBoneName(in.readCString());
        readFloats(in, bone.position.data(), 3);
        readFloats(in, bone.rotation.data(), 3);
    }
    const std::int32_t skinCount = in.readInt32();
    if (in.failed() || skinCount < 0 || static_cast<std::size_t>(skinCount) > file.meshes.size())
        return refuse(method, "the skin count is negative or exceeds the models");
    for (std::int32_t s = 0; s < skinCount; ++s) {
        // Skins carry no mesh number: skin s belongs to mesh s, and meshes from skinCount on stay
        // without one.
        if (!skin(in, file.meshes[static_cast<std::size_t>(s)]))
            return false;
    }
    const std::int32_t attachmentCount = in.readInt32();
    if (in.failed() || !fits(in, attachmentCount, minimumNamedRecordBytes))
        return refuse(method, "the attachment count does not fit the bone section");
    file.attachments.resize(static_cast<std::size_t>(attachmentCount));
    for (Pmb2Attachment& attachment : file.attachments) {
        // The attachment's own name is kept as stored; only the bone it refers to is normalised.
        attachment.name = in.readCString();
        attachment.boneName = normalizeBoneName(in.readCString());
        readFloats(in, attachment.position.data(), 3);
        readFloats(in, attachment.rotation.data(), 3);
    }
    if (in.failed() || in.remaining() != 0)
        return refuse(method, "the bone section's size disagrees with its records");
    return true;
}

} // namespace

bool Pmb2Reader::readSectioned(
    const std::uint8_t* data, std::int32_t size, const Pmb2ReadOptions& options, Pmb2File& out)
{
    constexpr const char* method = "readSectioned";
    out = Pmb2File();
    ReadStream in(data, size);
    char head[magicBytes];
    in.readBytes(head, magicBytes);
    in.readUInt8();
    out.version = in.readFloat();
    const std::int32_t sectionCount = in.readInt32();
    if (in.failed() || std::string_view(head, magicBytes) != magic)
        return refuse(method, "not a model file");
    // The directory always occupies at least the minimum number of entries, even when fewer
    // sections are in use.
    const std::int32_t entries = std::max(sectionCount, minimumDirectoryEntries);
    if (!fits(in, entries, directoryEntryBytes))
        return refuse(method, "the directory is longer than the file");
    std::vector<std::pair<std::string, std::int32_t>> directory;
    for (std::int32_t i = 0; i < entries; ++i) {
        char tag[4];
        in.readBytes(tag, 4);
        const std::int32_t sectionSize = in.readInt32();
        // Entries beyond the section count are read only to reach the first section body.
        if (i < sectionCount)
            directory.emplace_back(std::string(tag, 4), sectionSize);
    }
    // Refers to the output directly, so each section builds on what the earlier ones stored there.
    SectionReader reader { options, out };
    for (const auto& [tag, sectionSize] : directory) {
        // Section bodies follow the directory back to back in directory order, so each size is
        // tested against what is left at that point.
        if (sectionSize < 0 || sectionSize > in.remaining()) {
            out = Pmb2File();
            return refuse(method, "a section is larger than the file");
        }
        // The body stream confines a section to its own bytes. The main stream moves on at once,
        // so a section that nobody reads needs no further handling.
        ReadStream body(in.cursor(), sectionSize);
        in.skip(sectionSize);
        const bool known = tag == "data" || tag == "anim" || tag == "bnds" || tag == "dums" || tag == "face"
            || tag == "chnd" || tag == "bone";
        // The order is enforced even for sections that the options leave out. Unknown tags may
        // appear anywhere and are passed over.
        if (known && tag != "data" && !reader.haveData) {
            out = Pmb2File();
            return refuse(method, "a section comes before the data section");
        }
        bool ok = true;
        // A tag that is unknown or switched off matches no branch and leaves ok true. Bones and
        // the frame table have no option and are read whenever present.
        if (tag == "data")
            ok = reader.data(body);
        else if (tag == "anim")
            ok = reader.anim(body);
        else if (tag == "bnds" && options.loadBounds)
            ok = reader.bounds(body);
        else if (tag == "dums" && options.loadDummies)
            ok = reader.dummies(body);
        else if (tag == "face" && options.loadGeometry)
            ok = reader.faces(body);
        else if (tag == "chnd" && options.loadGeometry)
            ok = reader.channels(body);
        else if (tag == "bone")
            ok = reader.bones(body);
        if (!ok) {
            out = Pmb2File();
            return false;
        }
    }
    if (!reader.haveData) {
        out = Pmb2File();
        return refuse(method, "the file has no data section");
    }
    // Runs after all sections, because a skin or index can be judged only once bones and meshes
    // are complete.
    if (!validate(out)) {
        out = Pmb2File();
        return false;
    }
    return true;
}

// ---- legacy -------------------------------------------------------------------------------

namespace {

// Decodes the continuous layout, in which one stream runs through all records. Every part must be
// consumed to its exact length, even when the options discard it, because the position of the next
// part depends on it.
struct LegacyReader {
    const Pmb2ReadOptions& options;
    Pmb2File& file;

    static constexpr const char* method = "readLegacy";

    bool mesh(ReadStream& in, std::int32_t meshIndex);
    bool channel(ReadStream& in, Pmb2Mesh& mesh, std::int32_t meshIndex, std::int32_t& positionKeyframes);
    bool dummies(ReadStream& in);
};

// Reads a descriptor with its data directly behind it. The number of position keyframes goes back
// to mesh(), because the bounds records after the last channel are stored one per position
// keyframe.
bool LegacyReader::channel(ReadStream& in, Pmb2Mesh& mesh, std::int32_t meshIndex, std::int32_t& positionKeyframes)
{
    Pmb2Channel channel;
    if (!readDescriptor(in, channel, method))
        return false;
    const bool isPosition = channel.code == pmb2::codePosition;
    if (isPosition)
        positionKeyframes = channel.keyframeCount;
    if (!options.loadGeometry) {
        // Without geometry, bounds still need the position channel's keyframe table to know which
        // record belongs to each stored frame. The copy takes that table together with the vertex
        // data, and the data are dropped with it.
        Pmb2Channel table = channel;
        if (!readChannelData(
                in, table, mesh.vertexCount, file.storedFrameCount, isPosition && options.loadBounds, method))
            return false;
        if (isPosition && options.loadBounds) {
            mesh.boundsCount = channel.keyframeCount;
            mesh.boundsIndex = std::move(table.keyframeIndex);
        }
        return true;
    }
    channel.slot = Pmb2Reader::slotFor(options, meshIndex, mesh.materialIndex, channel.code);
    const bool keep = channel.slot >= 0 && !Pmb2Reader::skipsSlot(options, channel.slot);
    if (!readChannelData(in, channel, mesh.vertexCount, file.storedFrameCount, keep, method))
        return false;
    // The data of a channel without a slot have been passed over by now, so it can be left out of
    // the list.
    if (channel.slot < 0)
        return true;
    if (channel.slot == Pmb2Reader::slotPosition && keep) {
        mesh.boundsCount = channel.keyframeCount;
        // Copied before the channel is moved into the mesh below, since the table is needed in
        // both places.
        mesh.boundsIndex = channel.keyframeIndex;
    }
    mesh.declareChannel(std::move(channel));
    return true;
}

bool LegacyReader::mesh(ReadStream& in, std::int32_t meshIndex)
{
    Pmb2Mesh& mesh = file.meshes[static_cast<std::size_t>(meshIndex)];
    if (!readMeshHeader(in, mesh, method))
        return false;
    const std::int64_t bytes = indexBytes(mesh);
    if (!fits(in, bytes, 1))
        return refuse(method, "the index data are longer than the file");
    if (options.loadGeometry) {
        copyBytes(in, mesh.indices, bytes);
    } else {
        in.skip(static_cast<std::int32_t>(bytes));
    }
    const std::int32_t channelCount = in.readInt32();
    if (in.failed() || !fits(in, channelCount, Pmb2Reader::channelDescriptorBytes))
        return refuse(method, "the channel count does not fit the file");
    std::int32_t positionKeyframes = 0;
    for (std::int32_t c = 0; c < channelCount; ++c) {
        if (!channel(in, mesh, meshIndex, positionKeyframes))
            return false;
    }
    // The count comes from the position channel and not from a field of its own; it is 0 when the
    // mesh has no such channel.
    if (!fits(in, positionKeyframes, pmb2::boundsRecordBytes))
        return refuse(method, "the bounds records are longer than the file");
    if (!options.loadBounds || mesh.boundsCount != positionKeyframes) {
        // Without bounds (or without the position table they hang on) the records are passed.
        in.skip(positionKeyframes * pmb2::boundsRecordBytes);
        // A count of 0 makes validate supply a single zero record, and it also clears what
        // channel() may have set when bounds were not asked for.
        mesh.boundsCount = 0;
        mesh.boundsIndex.clear();
        return !in.failed();
    }
    return readBoundsRecords(in, mesh);
}

// The version decides the layout: no dummies below 1.01, positions alone from 1.01, and positions
// with rotations from 1.02. Unlike in the sectioned layout, each name stands directly before its
// own records.
bool LegacyReader::dummies(ReadStream& in)
{
    const float times100 = file.version * 100.0f;
    if (times100 < dummyPositionsVersionTimes100)
        return true;
    const bool tracks = times100 >= dummyTracksVersionTimes100;
    const std::int32_t recordBytes = tracks ? dummyRecordBytes : dummyPositionBytes;
    const std::int32_t count = in.readInt32();
    // Counts one byte for the shortest name plus the records of every stored frame.
    if (in.failed() || !fits(in, count, 1 + std::int64_t(recordBytes) * file.storedFrameCount))
        return refuse(method, "the dummy count does not fit the file");
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string name = in.readCString();
        // Tested again for each dummy, because names longer than one byte use up room that the
        // first test counted as free.
        if (!fits(in, file.storedFrameCount, recordBytes))
            return refuse(method, "a dummy's records are cut short");
        if (!options.loadDummies) {
            in.skip(recordBytes * file.storedFrameCount);
            continue;
        }
        Pmb2Dummy& dummy = findOrAddDummy(file, name);
        // Zeros first, so that a file with positions alone leaves the three rotation floats of
        // each record at 0.
        dummy.track.assign(static_cast<std::size_t>(file.storedFrameCount) * pmb2::dummyRecordFloats, 0.0f);
        // Reads 3 or 6 floats, but records always stand six floats apart in the track: stored
        // frame 2 starts at float 12.
        for (std::int32_t s = 0; s < file.storedFrameCount; ++s)
            readFloats(in, &dummy.track[static_cast<std::size_t>(s) * pmb2::dummyRecordFloats], recordBytes / 4);
    }
    return !in.failed();
}

} // namespace

// Reads the header, the frame tables, the meshes and the dummies in file order. The flag ok
// carries the first failure past the later steps to one shared exit that resets the output.
bool Pmb2Reader::readLegacy(const std::uint8_t* data, std::int32_t size, const Pmb2ReadOptions& options, Pmb2File& out)
{
    constexpr const char* method = "readLegacy";
    out = Pmb2File();
    ReadStream in(data, size);
    char head[magicBytes];
    in.readBytes(head, magicBytes);
    const std::uint8_t zero = in.readUInt8();
    out.version = in.readFloat();
    out.offset = in.readFloat();
    out.scale = in.readFloat();
    const std::int32_t storedFrames = in.readInt32();
    const std::int32_t frames = in.readInt32();
    if (in.failed() || std::string_view(head, magicBytes) != magic || zero != 0) {
        out = Pmb2File();
        return refuse(method, "not a model file");
    }
    LegacyReader reader { options, out };
    // The order of the chain matters: the tables are read only after the counts have passed their
    // range check.
    bool ok = setFrameCounts(out, storedFrames, frames, method) && readUInt16Table(in, out.frameToStored, frames)
        && readUInt16Table(in, out.storedFrameNumbers, storedFrames);
    out.materialCount = in.readInt32();
    const std::int32_t modelCount = in.readInt32();
    if (ok && (in.failed() || !fits(in, modelCount, minimumModelRecordBytes)))
        ok = refuse(method, "the model count does not fit the file");
    if (ok) {
        out.meshes.resize(static_cast<std::size_t>(modelCount));
        for (std::int32_t i = 0; ok && i < modelCount; ++i)
            ok = reader.mesh(in, i);
    }
    // Dummies come after the last mesh in the stream, and validate needs everything in place.
    ok = ok && reader.dummies(in) && validate(out);
    if (!ok) {
        if (!in.failed())
            logMessage("Pmb2Reader::readLegacy - the file was refused");
        out = Pmb2File();
        return false;
    }
    return true;
}
