/*
 * Turns a linked list of shadow-casting meshes into shadow volume geometry for one light, appended
 * to the caller's mapped buffers. buildList skips records that do not fit or are malformed; for
 * the others buildRecord picks keyframes, decodes positions to 16-bit integers, selects or blends
 * face normals and hands over to the directional or the positional extrusion. The steps pass data
 * through scratch members that the next record overwrites, so their order is fixed: positions_
 * first, then transformed_, then the emitted vertices. The writing helpers test no limits
 * themselves and depend on fits and validateRecord having passed.
 */
#include "engine/graphics/ShadowVolumeBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/VertexKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// In frames: a time this close to a stored frame uses that frame without blending.
constexpr float sameFrameTolerance = 0.01f;
constexpr std::int32_t noNeighbour = -1;
constexpr std::int32_t notEmitted = -1;
constexpr std::size_t componentBytes16 = 2;
constexpr std::size_t componentBytesFloat = 4;

using Matrix = std::array<float, 16>;

// Column-major: element (row r, column c) at c * 4 + r.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    // The product applies b first and a second, so multiply(viewMatrix, world) leads from object
    // space to camera space.
    Matrix out {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[static_cast<std::size_t>(k * 4 + r)] * b[static_cast<std::size_t>(c * 4 + k)];
            out[static_cast<std::size_t>(c * 4 + r)] = sum;
        }
    }
    return out;
}

// With w = 1 the translation column takes part, as for a position; with w = 0 it drops out, as for
// a direction.
std::array<float, 4> apply(const Matrix& m, float x, float y, float z, float w)
{
    std::array<float, 4> out {};
    for (std::size_t r = 0; r < 4; ++r)
        out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r] * w;
    return out;
}

// Covers the upper-left 3x3 part only. A negative result means the matrix mirrors, which reverses
// triangle winding; both extrusions test for that.
float determinant3(const Matrix& m)
{
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2])
        + m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// The inverse of an affine matrix; a singular one gives the identity.
Matrix inverseAffine(const Matrix& m)
{
    const float det = determinant3(m);
    Matrix out { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    if (det == 0.0f || !std::isfinite(det))
        return out;
    // Cofactors over the determinant invert the 3x3 part. The bottom row of m is taken to be 0 0 0
    // 1 and is not read.
    const float inv = 1.0f / det;
    out[0] = (m[5] * m[10] - m[9] * m[6]) * inv;
    out[4] = (m[8] * m[6] - m[4] * m[10]) * inv;
    out[8] = (m[4] * m[9] - m[8] * m[5]) * inv;
    out[1] = (m[9] * m[2] - m[1] * m[10]) * inv;
    out[5] = (m[0] * m[10] - m[8] * m[2]) * inv;
    out[9] = (m[8] * m[1] - m[0] * m[9]) * inv;
    out[2] = (m[1] * m[6] - m[5] * m[2]) * inv;
    out[6] = (m[4] * m[2] - m[0] * m[6]) * inv;
    out[10] = (m[0] * m[5] - m[4] * m[1]) * inv;
    // Needs the inverted 3x3 part from above. For a matrix that scales x by 2 and moves it by 10,
    // out[0] is 0.5 and out[12] is -(0.5 * 10) = -5.
    for (std::size_t r = 0; r < 3; ++r)
        out[12 + r] = -(out[r] * m[12] + out[4 + r] * m[13] + out[8 + r] * m[14]);
    return out;
}

// Clamps, then drops the fraction toward zero: 40000 gives 32767, -2.7 gives -2. NaN is caught
// first because it would pass through the clamp, and converting it to an integer is undefined.
std::int16_t toInt16(float value)
{
    if (!(value == value))
        return 0;
    const float clamped = std::clamp(value, -32768.0f, 32767.0f);
    return static_cast<std::int16_t>(clamped);
}

// Clamps in double because 2147483647 has no exact float. The 64-bit result lets the caller
// subtract and multiply without overflow. NaN gives 0.
std::int64_t saturate32(float value)
{
    if (!(value == value))
        return 0;
    constexpr auto low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr auto high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int64_t>(std::clamp(static_cast<double>(value), low, high));
}

// A format byte of 0x36 holds count 3 in bits 4-6 and type 6 (float) in the low bits.
int componentCount(const ShadowVolumeRecord& record)
{
    return (record.positionFormat >> ShadowVolumeRecord::componentCountShift) & ShadowVolumeRecord::componentCountMask;
}

bool isFloat(const ShadowVolumeRecord& record)
{
    return (record.positionFormat & ShadowVolumeRecord::componentTypeMask) == ShadowVolumeRecord::floatComponents;
}

// The result is false every time, so a check can log and fail in one return statement.
bool refuse(const char* text)
{
    KM_LOG_ERROR("RenderPassVolumetricShadows::buildRingVolumes - skipped a caster: %s", text);
    return false;
}

// Appends at vertexCount, so a new vertex gets the index that the count had before the call. Room
// must have been established through fits.
void emit(ShadowVolumeTarget& target, float x, float y, float z, float w)
{
    float* at = target.vertices + static_cast<std::ptrdiff_t>(target.vertexCount) * 4;
    at[0] = x;
    at[1] = y;
    at[2] = z;
    at[3] = w;
    ++target.vertexCount;
}

// The 16-bit casts keep the indices whole because fits holds the vertex count below the limit,
// 65535 by default.
void triangle(ShadowVolumeTarget& target, std::int32_t a, std::int32_t b, std::int32_t c)
{
    std::uint16_t* at = target.indices + static_cast<std::ptrdiff_t>(target.triangleCount) * 3;
    at[0] = static_cast<std::uint16_t>(a);
    at[1] = static_cast<std::uint16_t>(b);
    at[2] = static_cast<std::uint16_t>(c);
    ++target.triangleCount;
}

bool frameTableValid(const ShadowVolumeRecord& record)
{
    if (record.frameCount <= 0 || record.frameToStored.size() < static_cast<std::size_t>(record.frameCount))
        return refuse("its frame table is shorter than its frame count");
    for (const std::int32_t stored : record.frameToStored.first(static_cast<std::size_t>(record.frameCount))) {
        if (stored < 0 || static_cast<std::size_t>(stored) >= record.keyframeIndex.size()
            || static_cast<std::size_t>(stored) >= record.storedFrameNumbers.size())
            return refuse("a frame table entry lies outside its stream");
    }
    // The whole index is checked, not just the entries the frame table names, because chooseFrames
    // also reads the entry after the stored frame.
    for (const std::uint16_t key : record.keyframeIndex) {
        if (key >= record.keyframeCount)
            return refuse("a keyframe index lies outside its stream");
    }
    return true;
}

} // namespace

// The link lives in the record, so a record can be in one list at a time. Pushing one that sits
// deeper in the same list closes a ring: with B, A in the list, pushing A makes A point to B and B
// still to A.
void ShadowCasterList::pushFront(ShadowVolumeRecord* record, ShadowVolumeRecord*& head)
{
    // Pushing the head again would link it to itself.
    if (record == nullptr || record == head)
        return;
    record->next = head;
    head = record;
}

// Must pass before buildRecord, which indexes the spans without tests of its own. The first
// failure is logged and ends the check.
bool ShadowVolumeBuilder::validateRecord(const ShadowVolumeRecord& record)
{
    // Negative counts become 0 so that the casts cannot yield huge sizes; they are refused a few
    // lines below.
    const auto triangles = static_cast<std::size_t>(std::max(record.triangleCount, 0));
    const auto vertices = static_cast<std::size_t>(std::max(record.vertexCount, 0));
    if (record.keyframeCount == 0)
        return refuse("its positions stream has no frames");
    if (record.triangleCount < 0 || record.vertexCount < 0)
        return refuse("a negative count");
    if (componentCount(record) < 3 || record.elementSize < 0
        || static_cast<std::size_t>(record.elementSize)
            < 3 * (isFloat(record) ? componentBytesFloat : componentBytes16))
        return refuse("its positions are not three components wide");
    const std::size_t blockBytes = vertices * static_cast<std::size_t>(record.elementSize);
    // Dividing the data size avoids a product with the keyframe count. Eight vertices of 6 bytes
    // make a 48-byte block, so 100 bytes hold 2 keyframes and a count of 3 is refused. With no
    // vertices the test does not apply.
    if (record.positionData.size() / std::max<std::size_t>(blockBytes, 1) < record.keyframeCount && blockBytes > 0)
        return refuse("its positions are shorter than its keyframes");
    if (record.triangles.size() / 3 < triangles || record.neighbours.size() / 3 < triangles
        || record.faceNormals.size() / 3 / std::max<std::size_t>(triangles, 1) < record.keyframeCount)
        return refuse("its triangle arrays are shorter than its triangle count");
    // Entry i of triangles is a corner and entry i of neighbours belongs to the edge starting
    // there, so one loop covers both.
    for (std::size_t i = 0; i < triangles * 3; ++i) {
        if (record.triangles[i] >= vertices)
            return refuse("a triangle index lies at or above the vertex count");
        const std::int32_t neighbour = record.neighbours[i];
        if (neighbour < noNeighbour || neighbour >= record.triangleCount)
            return refuse("a neighbour lies outside the triangles");
    }
    // The condition mirrors the early return in chooseFrames: with one keyframe or no index the
    // frame table is not read and may be empty. The two tests have to stay in step.
    if (record.keyframeCount >= 2 && !record.keyframeIndex.empty())
        return frameTableValid(record);
    return true;
}

// Counts the worst case: every triangle capped with all edges open, every vertex written twice. A
// directional build writes one extra vertex for the direction, which the strict comparison leaves
// room for even when the record has none. With an empty target and default limits, a positional
// caster of 12499 triangles needs 99992 and fits; 12500 need 100000 and do not.
bool ShadowVolumeBuilder::fits(const ShadowVolumeRecord& record, const ShadowVolumeTarget& target, std::int32_t kind)
{
    // Computed in 64 bits: a huge count must not wrap the comparison.
    const std::int64_t perTriangle = kind == 0 ? directionalTrianglesPerTriangle : positionalTrianglesPerTriangle;
    const std::int64_t triangles = std::int64_t { target.triangleCount } + perTriangle * record.triangleCount;
    const std::int64_t vertices = std::int64_t { target.vertexCount } + 2 * std::int64_t { record.vertexCount };
    return triangles < target.triangleLimit && vertices < target.vertexLimit;
}

// Maps the animation time to a stored frame and blends toward the next one. With stored frames
// numbered 4 and 10 and a time of 5.5 that the table maps to the first, the span is 6 and the
// blend (5.5 - 4) / 6 = 0.25. The default choice is keyframe 0, unblended. Expects a validated
// record.
ShadowVolumeBuilder::FrameChoice ShadowVolumeBuilder::chooseFrames(const ShadowVolumeRecord& record)
{
    FrameChoice choice;
    if (record.keyframeCount < 2 || record.keyframeIndex.empty() || record.frameCount <= 0)
        return choice;
    // Keeps the table index within 0 to frameCount - 1; the -1 of a model that is not animated
    // becomes 0.
    const float t = std::max(std::min(record.animationTime, static_cast<float>(record.frameCount - 1)), 0.0f);
    const auto stored = static_cast<std::size_t>(record.frameToStored[static_cast<std::size_t>(t)]);
    choice.key0 = record.keyframeIndex[stored];
    choice.key1 = choice.key0;
    // The next stored frame needs both its keyframe and its number, so the shorter array sets the
    // end. Validation ensures that neither is empty here.
    const std::size_t lastStored = std::min(record.keyframeIndex.size(), record.storedFrameNumbers.size()) - 1;
    const float number = record.storedFrameNumbers[stored];
    // A time before the stored frame would extrapolate past it: the frame is used as it is.
    if (choice.key0 == record.keyframeCount - 1 || stored >= lastStored || std::fabs(t - number) < sameFrameTolerance
        || t < number)
        return choice;
    choice.key1 = record.keyframeIndex[stored + 1];
    const float span = record.storedFrameNumbers[stored + 1] - number;
    // Two stored frames may share a keyframe, which leaves nothing to blend; a zero span would
    // divide by zero.
    if (choice.key1 == choice.key0 || span == 0.0f) {
        choice.key1 = choice.key0;
        return choice;
    }
    choice.blend = (t - number) / span;
    choice.blended = true;
    return choice;
}

void ShadowVolumeBuilder::buildList(const ShadowVolumeLight& light, const ShadowVolumeRecord* first,
    ShadowVolumeTarget& target, const std::array<float, 16>& viewMatrix)
{
    // A list linked into a ring by a caller's mistake must not hold the frame forever.
    std::int32_t walked = 0;
    for (const ShadowVolumeRecord* record = first; record != nullptr; record = record->next) {
        // The bound is just a large number of records. Volumes built before it is reached stay in
        // the target.
        if (++walked > ShadowVolumeTarget::maxTriangles) {
            KM_LOG_ERROR("RenderPassVolumetricShadows::buildRingVolumes - the caster list does not end");
            return;
        }
        // fits is tested against the counts as they stand after the earlier casters, so a large
        // record can be skipped and a smaller one after it still built. A record that does not fit
        // is passed over without a log entry.
        if (!fits(*record, target, light.kind) || !validateRecord(*record))
            continue;
        buildRecord(light, *record, target, viewMatrix);
    }
}

// Fills positions_ with three shorts per vertex, whatever the source format, since both extrusions
// read only that form. The array may be longer than this record needs; entries past vertexCount *
// 3 are left from earlier records.
void ShadowVolumeBuilder::loadPositions(const ShadowVolumeRecord& record, const FrameChoice& choice)
{
    const auto n = static_cast<std::size_t>(record.vertexCount);
    const auto element = static_cast<std::size_t>(record.elementSize);
    positions_.resize(std::max(positions_.size(), n * 3));
    // store receives the flat output index and the start of the vertex element, and finds the
    // component as i % 3: vertex 2, component 1 is index 7, and 7 % 3 = 1. Components past the
    // third are stepped over through elementSize.
    auto gather = [&](std::int32_t key, auto&& store) {
        const std::uint8_t* block = record.positionData.data() + static_cast<std::size_t>(key) * n * element;
        for (std::size_t v = 0; v < n; ++v) {
            for (std::size_t c = 0; c < 3; ++c)
                store(v * 3 + c, block + v * element);
        }
    };
    if (isFloat(record)) {
        std::vector<float> from(n * 3);
        std::vector<float> to(n * 3);
        auto readFloat = [](std::vector<float>& out) {
            return [&out](std::size_t i, const std::uint8_t* at) {
                std::memcpy(&out[i], at + (i % 3) * componentBytesFloat, componentBytesFloat);
            };
        };
        gather(choice.key0, readFloat(from));
        if (choice.blended) {
            gather(choice.key1, readFloat(to));
            // Blending comes before the conversion to shorts, so the fraction is dropped once,
            // from the final value.
            lerpFloatArray(from.data(), to.data(), from.data(), n * 3, choice.blend);
        }
        for (std::size_t i = 0; i < n * 3; ++i)
            positions_[i] = toInt16(from[i]);
        return;
    }
    if (element == 3 * componentBytes16 && !choice.blended) {
        // Tightly packed shorts: the keyframe's block as it is.
        std::memcpy(positions_.data(), record.positionData.data() + static_cast<std::size_t>(choice.key0) * n * element,
            n * element);
        return;
    }
    auto readShort = [](std::int16_t* out) {
        return [out](std::size_t i, const std::uint8_t* at) {
            std::memcpy(&out[i], at + (i % 3) * componentBytes16, componentBytes16);
        };
    };
    gather(choice.key0, readShort(positions_.data()));
    if (choice.blended) {
        std::vector<std::int16_t> to(n * 3);
        gather(choice.key1, readShort(to.data()));
        lerpInt16Array(positions_.data(), to.data(), positions_.data(), n * 3, choice.blend);
    }
}

// Positions and normals must come from the same frame choice, or the facing tests would judge a
// different pose from the one written.
void ShadowVolumeBuilder::buildRecord(const ShadowVolumeLight& light, const ShadowVolumeRecord& record,
    ShadowVolumeTarget& target, const std::array<float, 16>& viewMatrix)
{
    const FrameChoice choice = chooseFrames(record);
    loadPositions(record, choice);
    const auto normalCount = static_cast<std::size_t>(record.triangleCount) * 3;
    const std::int8_t* normals = record.faceNormals.data() + normalCount * static_cast<std::size_t>(choice.key0);
    if (choice.blended) {
        blendedNormals_.resize(std::max(blendedNormals_.size(), normalCount));
        const std::int8_t* other = record.faceNormals.data() + normalCount * static_cast<std::size_t>(choice.key1);
        lerpInt8Array(normals, other, blendedNormals_.data(), normalCount, choice.blend);
        normals = blendedNormals_.data();
    }
    // marks_ holds the number of the build that marked each triangle, so a new number makes
    // earlier marks stale without clearing the array.
    ++buildCounter_;
    if (buildCounter_ <= 0) {
        // After a wrap no old mark may look current.
        std::fill(marks_.begin(), marks_.end(), 0);
        buildCounter_ = 1;
    }
    const auto n = static_cast<std::size_t>(record.vertexCount);
    // A dynamic directional build writes every vertex in order and needs no map. The other builds
    // emit vertices on first use and must start with no entry left from the previous record.
    if (!target.dynamic || light.kind != 0) {
        remap_.resize(std::max(remap_.size(), n));
        std::fill_n(remap_.begin(), n, notEmitted);
    }
    if (light.kind == 0)
        extrudeDirectional(light, record, normals, target, viewMatrix);
    else
        extrudePositional(light, record, normals, target);
}

// Reads positions_, so loadPositions must have run for this record. Four floats are kept per
// vertex, w included.
void ShadowVolumeBuilder::transformVertices(const ShadowVolumeRecord& record, const std::array<float, 16>& matrix)
{
    const auto n = static_cast<std::size_t>(record.vertexCount);
    transformed_.resize(std::max(transformed_.size(), n * 4));
    for (std::size_t v = 0; v < n; ++v) {
        const std::array<float, 4> p
            = apply(matrix, positions_[v * 3], positions_[v * 3 + 1], positions_[v * 3 + 2], 1);
        std::copy(p.begin(), p.end(), transformed_.begin() + static_cast<std::ptrdiff_t>(v * 4));
    }
}

// Builds the volume from the triangles whose normals do not point along the negated light
// direction d: they form the cap, and each silhouette edge is joined to one point at infinity
// along d. One side therefore takes one triangle, and a lone triangle with three open edges gives
// 1 + 3 = 4.
void ShadowVolumeBuilder::extrudeDirectional(const ShadowVolumeLight& light, const ShadowVolumeRecord& record,
    const std::int8_t* normals, ShadowVolumeTarget& target, const std::array<float, 16>& viewMatrix)
{
    const Matrix& world = record.worldMatrix;
    const auto n = static_cast<std::size_t>(record.vertexCount);
    const auto triangles = static_cast<std::size_t>(record.triangleCount);
    const std::array<float, 3> d { -light.direction[0], -light.direction[1], -light.direction[2] };
    std::int32_t base = 0;
    if (target.dynamic) {
        const std::array<float, 4> inCamera = apply(viewMatrix, d[0], d[1], d[2], 0.0f);
        emit(target, inCamera[0], inCamera[1], inCamera[2], 0.0f);
        // Taken after the direction vertex is written, so source vertex v lands at base + v.
        base = target.vertexCount;
        transformVertices(record, multiply(viewMatrix, world));
        for (std::size_t v = 0; v < n; ++v)
            emit(target, transformed_[v * 4], transformed_[v * 4 + 1], transformed_[v * 4 + 2], 1.0f);
    } else {
        // Static builds stay in world space and write just the direction here; mesh vertices
        // follow when a triangle first uses them.
        emit(target, d[0], d[1], d[2], 0.0f);
        transformVertices(record, world);
    }
    // The light direction in object space, quantised like the face normals.
    std::array<float, 4> local = apply(inverseAffine(world), d[0], d[1], d[2], 0.0f);
    const float length = std::sqrt(local[0] * local[0] + local[1] * local[1] + local[2] * local[2]);
    // A zero vector is left as it is. All facing values then come out 0 and every triangle counts
    // as part of the cap.
    if (length > 0.0f) {
        for (std::size_t c = 0; c < 3; ++c)
            local[c] /= length;
    }
    std::array<std::int32_t, 3> q {};
    // Maps -1..1 onto -128..127: 1 gives (255 - 1) / 2 = 127, -1 gives -128, and 0 gives -0.5, cut
    // to 0.
    for (std::size_t c = 0; c < 3; ++c)
        q[c] = static_cast<std::int32_t>((local[c] * 255.0f - 1.0f) * 0.5f);
    facing_.resize(std::max(facing_.size(), triangles));
    // Completed for all triangles before any is written, because the edge test below looks at
    // neighbours with higher numbers too. With a unit-length direction the sum stays within 16
    // bits.
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::int8_t* normal = normals + t * 3;
        facing_[t] = static_cast<std::int16_t>(q[0] * normal[0] + q[1] * normal[1] + q[2] * normal[2]);
    }
    // A mirroring world matrix turns the winding round, so caps and sides are written in reverse
    // order. A zero determinant takes the same branch.
    const bool mirrored = determinant3(world) <= 0.0f;
    // Only the cap is dropped for a dynamic caster outside the view; its shadow can still reach
    // into the view, so the sides remain.
    const bool caps = !(target.dynamic && record.outOfView);
    auto vertexIndex = [&](std::uint16_t v) {
        if (target.dynamic)
            return base + v;
        std::int32_t& slot = remap_[v];
        if (slot == notEmitted) {
            slot = target.vertexCount;
            const float* p = transformed_.data() + static_cast<std::size_t>(v) * 4;
            emit(target, p[0], p[1], p[2], p[3]);
        }
        return slot;
    };
    for (std::size_t t = 0; t < triangles; ++t) {
        if (facing_[t] > 0)
            continue;
        // Resolved even when the cap is dropped, since the sides use the same corners.
        const std::array<std::int32_t, 3> corner { vertexIndex(record.triangles[t * 3]),
            vertexIndex(record.triangles[t * 3 + 1]), vertexIndex(record.triangles[t * 3 + 2]) };
        if (caps) {
            if (mirrored)
                triangle(target, corner[2], corner[1], corner[0]);
            else
                triangle(target, corner[0], corner[1], corner[2]);
        }
        for (std::size_t e = 0; e < 3; ++e) {
            const std::int32_t neighbour = record.neighbours[t * 3 + e];
            // An edge is on the silhouette when it has no neighbour or the neighbour is not in the
            // cap. The <= 0 here must match the skip test above, or the volume would get gaps or
            // inner walls.
            if (neighbour != noNeighbour && facing_[static_cast<std::size_t>(neighbour)] <= 0)
                continue;
            // The side runs along the edge against the cap's direction, which keeps the winding of
            // the closed volume consistent. Index 0 is the direction vertex of the first caster in
            // the target, so all directional casters in one target must share the light and the
            // space.
            const std::int32_t a = corner[e];
            const std::int32_t b = corner[(e + 1) % 3];
            if (mirrored)
                triangle(target, a, b, 0);
            else
                triangle(target, 0, b, a);
        }
    }
}

// Builds the volume from the triangles that face away from the light point. Each used vertex is
// written twice, with w = 1 and w = 0, and the two copies bound the near and far ends. A lone
// triangle gives two caps and two triangles per side, 2 + 6 = 8.
void ShadowVolumeBuilder::extrudePositional(const ShadowVolumeLight& light, const ShadowVolumeRecord& record,
    const std::int8_t* normals, ShadowVolumeTarget& target)
{
    const Matrix& world = record.worldMatrix;
    const auto triangles = static_cast<std::size_t>(record.triangleCount);
    transformVertices(record, world);
    const std::array<float, 4> local
        = apply(inverseAffine(world), light.position[0], light.position[1], light.position[2], 1.0f);
    // 64-bit products of positions against a light point saturated to 32 bits.
    const std::array<std::int64_t, 3> l { saturate32(local[0]), saturate32(local[1]), saturate32(local[2]) };
    // New entries start at 0, which never equals the build number, as that is at least 1 here.
    marks_.resize(std::max(marks_.size(), triangles), 0);
    collected_.clear();
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::int16_t* p0 = positions_.data() + static_cast<std::size_t>(record.triangles[t * 3]) * 3;
        const std::int8_t* normal = normals + t * 3;
        std::int64_t facing = 0;
        // Any corner gives the sign of the light's side of the plane, so the first is enough. A
        // result of 0, the light in the plane or a zero normal, leaves the triangle out, unlike in
        // the directional build.
        for (std::size_t c = 0; c < 3; ++c)
            facing += (std::int64_t { p0[c] } - l[c]) * std::int64_t { normal[c] };
        if (facing <= 0)
            continue;
        marks_[t] = buildCounter_;
        // Triangle numbers fit 16 bits because fits allows under 12500 triangles per positional
        // caster at the default limit.
        collected_.push_back(static_cast<std::uint16_t>(t));
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint16_t v = record.triangles[t * 3 + c];
            if (remap_[v] != notEmitted)
                continue;
            // The map holds the near copy; the far copy is the next vertex, hence the + 1 in the
            // triangles below. Both must be emitted together.
            remap_[v] = target.vertexCount;
            const float* p = transformed_.data() + static_cast<std::size_t>(v) * 4;
            emit(target, p[0], p[1], p[2], 1.0f);
            emit(target, p[0], p[1], p[2], 0.0f);
        }
    }
    const bool mirrored = determinant3(world) <= 0.0f;
    const bool nearCap = !(target.dynamic && record.outOfView);
    // A second pass, because an edge can be judged only once every triangle has its mark.
    for (const std::uint16_t t : collected_) {
        const std::array<std::int32_t, 3> r { remap_[record.triangles[t * 3u]], remap_[record.triangles[t * 3u + 1]],
            remap_[record.triangles[t * 3u + 2]] };
        if (nearCap) {
            // The collected triangles face away from the light, so the near cap reverses their
            // order to close the volume toward it; the far cap keeps the order.
            if (mirrored)
                triangle(target, r[1], r[2], r[0]);
            else
                triangle(target, r[0], r[2], r[1]);
        }
        if (mirrored)
            triangle(target, r[2] + 1, r[1] + 1, r[0] + 1);
        else
            triangle(target, r[0] + 1, r[1] + 1, r[2] + 1);
        for (std::size_t e = 0; e < 3; ++e) {
            const std::int32_t neighbour = record.neighbours[t * 3u + e];
            if (neighbour != noNeighbour && marks_[static_cast<std::size_t>(neighbour)] == buildCounter_)
                continue;
            // Two triangles span the quad between the near edge a, b and the far edge a + 1, b +
            // 1, running against both caps along the edges they share.
            const std::int32_t a = r[e];
            const std::int32_t b = r[(e + 1) % 3];
            if (mirrored) {
                triangle(target, a + 1, b, a);
                triangle(target, a + 1, b + 1, b);
            } else {
                triangle(target, a, b, a + 1);
                triangle(target, b, b + 1, a + 1);
            }
        }
    }
}
