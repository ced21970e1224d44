/*
 * Turns a Pmb2File in memory into the sectioned pmb2 layout and can store the bytes as a file. The
 * path runs from the consistency check, through a pass that computes section sizes, to a header, a
 * directory of tags and sizes, and then the sections in directory order. The directory precedes
 * the data and carries no offsets, so the size pass and the section writers must agree byte for
 * byte. A change to what a section writer emits needs the matching change in the size pass.
 */
#include "engine/resources/Pmb2Writer.h"

#include "engine/core/BinaryWriteBuffer.h"
#include "engine/core/Log.h"
#include "engine/resources/CorvaneWriteFile.h"
#include "engine/resources/Pmb2Reader.h"

#include <span>

namespace {

constexpr std::int32_t fillerEntries = Pmb2Reader::minimumDirectoryEntries - Pmb2Writer::sectionCount;
// Two floats and four 32-bit integers: 2 * 4 + 4 * 4 = 24.
constexpr std::int32_t dataHeaderBytes = 24;
// The six integers that follow a mesh name, from material index to channel count.
constexpr std::int32_t modelRecordNumbersBytes = 24;
// Position and rotation, three floats each. Dummy tracks are measured with it too, per stored
// frame, so pmb2::dummyRecordFloats has to be 6 for that section to match.
constexpr std::int32_t namedRecordFloatsBytes = 24;
// One count byte, then per influence a bone index byte and a 16-bit weight.
constexpr std::int32_t skinVertexBytes = 1 + pmb2::keptInfluences * 3;

// The extra byte must match what appendString adds to the characters, or every later section
// shifts.
std::int64_t nameBytes(const std::string& name)
{
    return static_cast<std::int64_t>(name.size()) + 1;
}

// Vertex data of all keyframes plus one 16-bit keyframe index per stored frame. With 100 vertices
// of 12 bytes, 3 keyframes and 10 stored frames that is 3600 + 20 = 3620. Passing 0 stored frames
// gives the vertex data alone, which is how the consistency check uses it.
std::int64_t channelBytes(const Pmb2Channel& channel, const Pmb2Mesh& mesh, std::int32_t storedFrames)
{
    return std::int64_t(mesh.vertexCount) * channel.elementSize() * channel.keyframeCount
        + 2 * std::int64_t(storedFrames);
}

// A channel without data is left out everywhere: count, descriptors, sizes and channel section all
// use this test, so they stay in step.
bool written(const Pmb2Channel& channel)
{
    return !channel.data.empty();
}

std::int32_t writtenChannelCount(const Pmb2Mesh& mesh)
{
    std::int32_t count = 0;
    for (const Pmb2Channel& channel : mesh.channels)
        count += written(channel) ? 1 : 0;
    return count;
}

// Length of the leading run of skinned meshes. Skins are stored without a mesh index, so the n-th
// skin belongs to the n-th mesh and a gap can't be expressed.
std::int32_t skinCount(const Pmb2File& file)
{
    std::int32_t count = 0;
    while (static_cast<std::size_t>(count) < file.meshes.size() && file.meshes[static_cast<std::size_t>(count)].hasSkin)
        ++count;
    return count;
}

// Payload bytes per section, summed in 64 bits. The starting values cover the fixed parts: dums
// begins with one count, bone holds three (bones, skins, attachments).
struct Sizes {
    std::int64_t data = dataHeaderBytes;
    std::int64_t anim = 0;
    std::int64_t bnds = 0;
    std::int64_t dums = 4;
    std::int64_t face = 0;
    std::int64_t chnd = 0;
    std::int64_t bone = 12;
};

// Expects a file that has passed the consistency check. It adds a skin for each skinned mesh,
// while the bone writer emits only the leading run; the two agree only when no skinned mesh
// follows an unskinned one.
Sizes measure(const Pmb2File& file)
{
    Sizes s;
    const std::int64_t storedFrames = file.storedFrameCount;
    s.anim = 2 * (std::int64_t(file.frameCount) + storedFrames);
    for (const Pmb2Mesh& mesh : file.meshes) {
        s.data += nameBytes(mesh.name) + modelRecordNumbersBytes
            + Pmb2Reader::channelDescriptorBytes * writtenChannelCount(mesh);
        // Record count, a 16-bit record index per stored frame, then the records. A record is
        // written as 4 + 3 + 3 floats, so boundsRecordBytes must be 40.
        s.bnds += 4 + 2 * storedFrames + std::int64_t(pmb2::boundsRecordBytes) * mesh.boundsCount;
        s.face += static_cast<std::int64_t>(mesh.indices.size());
        for (const Pmb2Channel& channel : mesh.channels)
            s.chnd += written(channel) ? channelBytes(channel, mesh, file.storedFrameCount) : 0;
        if (mesh.hasSkin)
            s.bone += 4 + std::int64_t(mesh.vertexCount) * skinVertexBytes;
    }
    for (const Pmb2Dummy& dummy : file.dummies)
        s.dums += nameBytes(dummy.name) + std::int64_t(namedRecordFloatsBytes) * storedFrames;
    for (const Pmb2Bone& bone : file.bones)
        s.bone += nameBytes(bone.name) + nameBytes(bone.parentName) + namedRecordFloatsBytes;
    for (const Pmb2Attachment& attachment : file.attachments)
        s.bone += nameBytes(attachment.name) + nameBytes(attachment.boneName) + namedRecordFloatsBytes;
    return s;
}

// Reads exactly four characters of the tag, so shorter names need padding with spaces.
void appendTag(BinaryWriteBuffer& out, const char* tag, std::int64_t size)
{
    out.appendBytes(std::span(reinterpret_cast<const std::uint8_t*>(tag), 4));
    out.appendInt32(static_cast<std::int32_t>(size));
}

// Writes exactly count values, low byte first (0x1234 becomes 34 12). A short table is padded with
// zeros and surplus entries are dropped, so the section keeps its measured size whatever the
// table's length.
void appendUInt16s(BinaryWriteBuffer& out, const std::vector<std::uint16_t>& table, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t value = i < table.size() ? table[i] : 0;
        const std::uint8_t bytes[2]
            = { static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8) };
        out.appendBytes(bytes);
    }
}

void appendFloats(BinaryWriteBuffer& out, const float* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out.appendFloat(values[i]);
}

void writeData(BinaryWriteBuffer& out, const Pmb2File& file)
{
    out.appendFloat(file.offset);
    out.appendFloat(file.scale);
    out.appendInt32(file.materialCount);
    out.appendInt32(static_cast<std::int32_t>(file.meshes.size()));
    out.appendInt32(file.storedFrameCount);
    out.appendInt32(file.frameCount);
    for (const Pmb2Mesh& mesh : file.meshes) {
        out.appendString(mesh.name);
        out.appendInt32(mesh.materialIndex);
        out.appendInt32(mesh.triangleCount);
        out.appendInt32(mesh.vertexCount);
        // The cast keeps the low eight bits and sign-extends them, so 0xFF would be stored as -1.
        out.appendInt32(static_cast<std::int8_t>(mesh.indexType));
        out.appendInt32(pmb2::componentSize(mesh.indexType));
        out.appendInt32(writtenChannelCount(mesh));
        for (const Pmb2Channel& channel : mesh.channels) {
            if (!written(channel))
                continue;
            out.appendInt32(channel.code);
            out.appendInt32(channel.componentType);
            out.appendInt32(pmb2::componentSize(channel.componentType));
            out.appendInt32(channel.components);
            out.appendInt32(channel.keyframeCount);
        }
    }
}

// Grouped by kind, not by mesh: all counts, then all index tables, then the records. Within a mesh
// the spheres, minimums and maximums are three separate runs.
void writeBounds(BinaryWriteBuffer& out, const Pmb2File& file)
{
    const auto storedFrames = static_cast<std::size_t>(file.storedFrameCount);
    for (const Pmb2Mesh& mesh : file.meshes)
        out.appendInt32(mesh.boundsCount);
    for (const Pmb2Mesh& mesh : file.meshes)
        appendUInt16s(out, mesh.boundsIndex, storedFrames);
    for (const Pmb2Mesh& mesh : file.meshes) {
        const auto count = static_cast<std::size_t>(mesh.boundsCount);
        for (std::size_t i = 0; i < count; ++i)
            appendFloats(out, mesh.spheres[i].data(), 4);
        for (std::size_t i = 0; i < count; ++i)
            appendFloats(out, mesh.minimums[i].data(), 3);
        for (std::size_t i = 0; i < count; ++i)
            appendFloats(out, mesh.maximums[i].data(), 3);
    }
}

// All names come before the first track. Floats missing from a short track are written as zero to
// keep the fixed length per dummy.
void writeDummies(BinaryWriteBuffer& out, const Pmb2File& file)
{
    const std::size_t floats = static_cast<std::size_t>(file.storedFrameCount) * pmb2::dummyRecordFloats;
    out.appendInt32(static_cast<std::int32_t>(file.dummies.size()));
    for (const Pmb2Dummy& dummy : file.dummies)
        out.appendString(dummy.name);
    for (const Pmb2Dummy& dummy : file.dummies) {
        for (std::size_t i = 0; i < floats; ++i)
            out.appendFloat(i < dummy.track.size() ? dummy.track[i] : 0.0f);
    }
}

// Nothing here marks where a channel starts; its place follows from the descriptors in the data
// section, so both loops must visit meshes and channels in the same order.
void writeChannels(BinaryWriteBuffer& out, const Pmb2File& file)
{
    for (const Pmb2Mesh& mesh : file.meshes) {
        for (const Pmb2Channel& channel : mesh.channels) {
            if (!written(channel))
                continue;
            out.appendBytes(channel.data);
            appendUInt16s(out, channel.keyframeIndex, static_cast<std::size_t>(file.storedFrameCount));
        }
    }
}

void writeBones(BinaryWriteBuffer& out, const Pmb2File& file)
{
    out.appendInt32(static_cast<std::int32_t>(file.bones.size()));
    for (const Pmb2Bone& bone : file.bones) {
        out.appendString(bone.name);
        out.appendString(bone.parentName);
        appendFloats(out, bone.position.data(), 3);
        appendFloats(out, bone.rotation.data(), 3);
    }
    const std::int32_t skins = skinCount(file);
    out.appendInt32(skins);
    for (std::int32_t s = 0; s < skins; ++s) {
        const Pmb2Mesh& mesh = file.meshes[static_cast<std::size_t>(s)];
        out.appendInt32(mesh.vertexCount);
        for (std::size_t v = 0; v < static_cast<std::size_t>(mesh.vertexCount); ++v) {
            // The count is the same for every vertex, so influences of zero weight are stored too
            // and each vertex takes skinVertexBytes.
            const std::uint8_t count = pmb2::keptInfluences;
            out.appendBytes(std::span(&count, 1));
            for (std::size_t k = 0; k < pmb2::keptInfluences; ++k) {
                // Influences of a vertex lie side by side: with four kept, influence 1 of vertex 2
                // is entry 9.
                const std::size_t at = v * pmb2::keptInfluences + k;
                const std::uint16_t weight = mesh.skin.weights[at];
                const std::uint8_t pair[3] = { mesh.skin.boneIndices[at], static_cast<std::uint8_t>(weight & 0xFF),
                    static_cast<std::uint8_t>(weight >> 8) };
                out.appendBytes(pair);
            }
        }
    }
    out.appendInt32(static_cast<std::int32_t>(file.attachments.size()));
    for (const Pmb2Attachment& attachment : file.attachments) {
        out.appendString(attachment.name);
        out.appendString(attachment.boneName);
        appendFloats(out, attachment.position.data(), 3);
        appendFloats(out, attachment.rotation.data(), 3);
    }
}

// Guards the unchecked indexing and the size arithmetic of the other functions, so it has to run
// before them. Frame tables and dummy tracks aren't tested, because their writers pad them.
bool consistent(const Pmb2File& file)
{
    const std::int32_t skins = skinCount(file);
    for (std::size_t i = 0; i < file.meshes.size(); ++i) {
        const Pmb2Mesh& mesh = file.meshes[i];
        // With skinned, plain, skinned meshes the run is 1 long, and mesh 2 is refused.
        if (mesh.hasSkin && static_cast<std::int32_t>(i) >= skins)
            return false;
        const auto perVertex = static_cast<std::size_t>(mesh.vertexCount) * pmb2::keptInfluences;
        if (mesh.hasSkin && (mesh.skin.weights.size() != perVertex || mesh.skin.boneIndices.size() != perVertex))
            return false;
        // Twelve triangles with 2-byte indices need 2 * 3 * 12 = 72 bytes.
        if (static_cast<std::int64_t>(mesh.indices.size())
            != std::int64_t(pmb2::componentSize(mesh.indexType)) * 3 * mesh.triangleCount)
            return false;
        // More records than boundsCount are accepted and the surplus isn't written. A negative
        // count converts to a huge size and is refused.
        const auto records = static_cast<std::size_t>(mesh.boundsCount);
        if (mesh.spheres.size() < records || mesh.minimums.size() < records || mesh.maximums.size() < records)
            return false;
        for (const Pmb2Channel& channel : mesh.channels) {
            if (written(channel) && static_cast<std::int64_t>(channel.data.size()) != channelBytes(channel, mesh, 0))
                return false;
        }
    }
    return true;
}

} // namespace

bool Pmb2Writer::write(const Pmb2File& file, std::vector<std::uint8_t>& out)
{
    // Cleared first, so a refused file leaves the output empty.
    out.clear();
    if (!consistent(file)) {
        logMessage(
            "Pmb2Writer::write - the collection's index data, skins, bounds or channels cannot be written as they are");
        return false;
    }
    const Sizes sizes = measure(file);
    BinaryWriteBuffer buffer;
    // Five bytes: the four characters and the literal's terminating zero. With the version and the
    // section count this makes the 13 bytes of Pmb2Reader::headerBytes.
    buffer.appendBytes(std::span(reinterpret_cast<const std::uint8_t*>("pmb2"), 5));
    buffer.appendFloat(fileVersion);
    buffer.appendInt32(sectionCount);
    // The order of these tags is the order of the payloads below; a section's position is the sum
    // of the sizes before it.
    appendTag(buffer, "data", sizes.data);
    appendTag(buffer, "anim", sizes.anim);
    appendTag(buffer, "bnds", sizes.bnds);
    appendTag(buffer, "dums", sizes.dums);
    appendTag(buffer, "face", sizes.face);
    appendTag(buffer, "chnd", sizes.chnd);
    appendTag(buffer, "bone", sizes.bone);
    // Empty entries bring the directory up to the minimum the reader expects, and take no payload.
    for (std::int32_t i = 0; i < fillerEntries; ++i)
        appendTag(buffer, "    ", 0);
    writeData(buffer, file);
    // The anim section: the stored frame of each frame, then the number of each stored frame.
    appendUInt16s(buffer, file.frameToStored, static_cast<std::size_t>(file.frameCount));
    appendUInt16s(buffer, file.storedFrameNumbers, static_cast<std::size_t>(file.storedFrameCount));
    writeBounds(buffer, file);
    writeDummies(buffer, file);
    for (const Pmb2Mesh& mesh : file.meshes)
        buffer.appendBytes(mesh.indices);
    writeChannels(buffer, file);
    writeBones(buffer, file);
    out.assign(buffer.bytes().begin(), buffer.bytes().end());
    return true;
}

// Encodes everything before opening the file, so a model that can't be written leaves an existing
// file untouched.
bool Pmb2Writer::save(const Pmb2File& file, std::string_view name, int location)
{
    std::vector<std::uint8_t> bytes;
    if (!write(file, bytes))
        return false;
    CorvaneWriteFile out(name, location);
    if (!out.isOpen()) {
        // The view need not end in a zero, so the length is passed along with the pointer.
        logMessage("Pmb2Writer::save - could not open %.*s for writing", static_cast<int>(name.size()), name.data());
        return false;
    }
    const bool wrote = out.writeBytes(bytes.data(), bytes.size()) == 1;
    // Closed even after a failed write, and its result counts too: a failure on closing makes the
    // save fail.
    const bool closed = out.close();
    if (!wrote || !closed) {
        logMessage("Pmb2Writer::save - could not write %.*s", static_cast<int>(name.size()), name.data());
        return false;
    }
    return true;
}
