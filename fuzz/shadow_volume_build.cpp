// Feeds damaged caster records to the shadow-volume build: a 16-byte header of counts and
// switches, then the record's arrays cut from the rest of the input.
#include "engine/graphics/ShadowVolumeBuilder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Cuts the input into a caster record and runs one buildList over it with a fixed light position,
// a fixed direction and an identity matrix. Reader hands out bytes from front to back and does not
// fail: once the input is used up, scalars read as 0 and arrays come back shorter. The record
// still carries the counts from the header, so they can be larger than the arrays behind them, and
// the build has to cope with that.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
    // The next `count` elements of T, fewer when the input runs out.
    template <typename T> std::vector<T> take(std::size_t count)
    {
        // The min keeps the subtraction from wrapping when at lies past the end: with 5 bytes of
        // input and at 16, it gives 5 - 5 = 0.
        const std::size_t available = (size - std::min(at, size)) / sizeof(T);
        const std::size_t n = std::min(count, available);
        std::vector<T> out(n);
        if (n > 0)
            std::memcpy(out.data(), data + at, n * sizeof(T));
        // Moves on by what was copied, not by what was asked, so leftover bytes go to the next
        // array.
        at += n * sizeof(T);
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in { data, size };
    const std::int32_t vertices = in.word() % 2048;
    const std::int32_t triangles = in.word() % 2048;
    const std::uint8_t flags = in.byte();
    const std::uint16_t keyframes = in.byte() % 4;
    const std::int32_t frames = in.byte() % 16;
    const std::uint8_t format = in.byte();
    const float time = static_cast<float>(static_cast<std::int8_t>(in.byte())) * 0.37f;
    const std::int32_t elementSize = in.byte() % 16;
    // The reads above use 10 bytes; the arrays start at 16 whatever the header holds, even if the
    // input is shorter.
    in.at = 16;
    // At most 2047 * 15 * 3 = 92115 bytes, so the int product cannot overflow.
    const auto positions = in.take<std::uint8_t>(static_cast<std::size_t>(vertices * elementSize * keyframes));
    const auto indices = in.take<std::uint16_t>(static_cast<std::size_t>(triangles) * 3);
    const auto normals = in.take<std::int8_t>(static_cast<std::size_t>(triangles) * 3 * keyframes);
    const auto neighbours = in.take<std::int32_t>(static_cast<std::size_t>(triangles) * 3);
    const auto keyIndex = in.take<std::uint16_t>(keyframes);
    const auto frameTable = in.take<std::int32_t>(static_cast<std::size_t>(frames));
    const auto stored = in.take<float>(keyframes);
    ShadowVolumeRecord record;
    record.vertexCount = vertices;
    record.elementSize = elementSize;
    record.positionFormat = format;
    record.positionData = positions;
    record.keyframeCount = keyframes;
    record.keyframeIndex = keyIndex;
    record.frameCount = frames;
    record.frameToStored = frameTable;
    record.storedFrameNumbers = stored;
    record.triangleCount = triangles;
    record.triangles = indices;
    record.faceNormals = normals;
    record.neighbours = neighbours;
    record.animationTime = time;
    record.outOfView = (flags & 1) != 0;
    if ((flags & 2) != 0)
        record.worldMatrix[0] = -1.0f;
    // Sized to the target's own maxima, four floats a vertex and three indices a triangle, because
    // the target gets bare pointers.
    std::vector<float> out(static_cast<std::size_t>(ShadowVolumeTarget::maxVertices) * 4);
    std::vector<std::uint16_t> outIndices(static_cast<std::size_t>(ShadowVolumeTarget::maxTriangles) * 3);
    ShadowVolumeTarget target;
    target.vertices = out.data();
    target.indices = outIndices.data();
    target.dynamic = (flags & 4) != 0;
    ShadowVolumeLight light;
    light.kind = (flags >> 3) & 3;
    light.direction = { 0.3f, -1.0f, 0.2f };
    light.position = { 10.0f, 500.0f, -40.0f };
    const std::array<float, 16> identity { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    ShadowVolumeBuilder builder;
    builder.buildList(light, &record, target, identity);
    return 0;
}
