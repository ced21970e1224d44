// The silhouette extrusion of caster records: the closed cube's volumes under directional and
// positional lights, mirrored owners, open edges, frame selection, the limits and damaged
// records.
#include "engine/graphics/ShadowVolumeBuilder.h"

#include "ShadowCasterMeshes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr std::int16_t half = 100;
constexpr std::uint8_t floatPositions
    = (3 << ShadowVolumeRecord::componentCountShift) | ShadowVolumeRecord::floatComponents;

using Mesh = CasterMesh;

Mesh cube()
{
    return cubeCaster(half);
}

// One triangle facing down (-y) with open edges.
Mesh loneTriangle()
{
    Mesh mesh;
    mesh.vertexCount = 3;
    // The winding gives (0, 0, 100) x (100, 0, 0) = (0, 10000, 0), so finish stores the byte
    // normal (0, 127, 0). No edge has a partner, so the three neighbours stay -1.
    mesh.positions = { 0, 0, 0, 0, 0, 100, 100, 0, 0 };
    mesh.triangles = { 0, 1, 2 };
    mesh.finish();
    return mesh;
}

// Owns the vertex and index buffers a build writes to, sized to the limits of the target. The
// target holds raw pointers into the two vectors: moving an Output keeps them valid, but a copy
// would still point at the buffers of its source.
struct Output {
    std::vector<float> vertices = std::vector<float>(static_cast<std::size_t>(ShadowVolumeTarget::maxVertices) * 4);
    std::vector<std::uint16_t> indices
        = std::vector<std::uint16_t>(static_cast<std::size_t>(ShadowVolumeTarget::maxTriangles) * 3);
    ShadowVolumeTarget target;
    Output()
    {
        target.vertices = vertices.data();
        target.indices = indices.data();
    }
    std::array<std::uint16_t, 3> triangle(int t) const
    {
        const auto at = static_cast<std::size_t>(t) * 3;
        return { indices[at], indices[at + 1], indices[at + 2] };
    }
    // Four floats per vertex. In the volumes below, w is 1 for a real corner and 0 for a
    // direction, that is, a point at infinity.
    std::array<float, 4> vertex(int v) const
    {
        const auto at = static_cast<std::size_t>(v) * 4;
        return { vertices[at], vertices[at + 1], vertices[at + 2], vertices[at + 3] };
    }
};

constexpr std::array<float, 16> identity { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

ShadowVolumeLight shiningDown()
{
    ShadowVolumeLight light;
    light.kind = 0;
    light.direction = { 0, -1, 0 };
    return light;
}

// Links the records into a caster list, builds it once into a new Output and returns that. The
// records themselves are linked, not copies, so they must live through the call.
Output build(const ShadowVolumeLight& light, const std::vector<ShadowVolumeRecord*>& list, bool dynamic = false,
    const std::array<float, 16>& view = identity)
{
    // pushFront puts a record before the current head, so walking the vector backwards leaves the
    // chain in the order of the list: { large, small } is built large first.
    ShadowVolumeRecord* head = nullptr;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        ShadowCasterList::pushFront(*it, head);
    Output out;
    out.target.dynamic = dynamic;
    ShadowVolumeBuilder builder;
    builder.buildList(light, head, out.target, view);
    return out;
}

bool contains(const std::array<std::uint16_t, 3>& t, std::uint16_t v)
{
    return t[0] == v || t[1] == v || t[2] == v;
}

} // namespace

TEST(ShadowVolumeBuilder, TheStaticRingOfAClosedCubeHoldsTheDirectionVertexTheCornersCapsAndOneSidePerSilhouetteEdge)
{
    const Mesh mesh = cube();
    ShadowVolumeRecord record = mesh.record();
    const Output out = build(shiningDown(), { &record });
    // Side faces are edge-on (facing 0) and count as facing away with the bottom: ten caps;
    // the silhouette is the four top edges.
    ASSERT_EQ(out.target.vertexCount, 9);
    // With a directional light the silhouette edges run to one shared point at infinity, so a side
    // needs a single triangle: 10 caps and 4 sides. The vertices are that point plus the 8
    // corners.
    ASSERT_EQ(out.target.triangleCount, 10 + 4);
    // The direction vertex is the light's direction negated, with w 0.
    EXPECT_EQ(out.vertex(0), (std::array<float, 4> { 0, 1, 0, 0 }));
    for (int v = 1; v < 9; ++v) {
        EXPECT_EQ(out.vertex(v)[3], 1.0f);
        EXPECT_EQ(std::fabs(out.vertex(v)[1]), static_cast<float>(half));
    }
    int sides = 0;
    for (int t = 0; t < out.target.triangleCount; ++t) {
        const auto tri = out.triangle(t);
        // Caps use the corners 1 to 8, so a triangle that contains vertex 0 must be a side.
        if (!contains(tri, 0))
            continue;
        ++sides;
        EXPECT_EQ(tri[0], 0) << "unmirrored sides start at the direction vertex";
        for (const std::uint16_t v : { tri[1], tri[2] })
            EXPECT_EQ(out.vertex(v)[1], static_cast<float>(half)) << "a side stands on a top edge";
    }
    EXPECT_EQ(sides, 4);
}

TEST(ShadowVolumeBuilder, AMirroredOwnerReversesEveryCapAndSideTriangle)
{
    const Mesh mesh = cube();
    ShadowVolumeRecord plain = mesh.record();
    ShadowVolumeRecord mirrored = mesh.record();
    // A negative scale on one axis turns the matrix into a mirror, which reverses how a triangle's
    // winding appears.
    mirrored.worldMatrix[0] = -1.0f;
    // Both light kinds are run because they build different volumes. The point light stands off
    // the cube's axes.
    for (const ShadowVolumeLight& light : { shiningDown(), ShadowVolumeLight { 1, { 0, 0, 0 }, { 30, 500, 20 } } }) {
        const Output a = build(light, { &plain });
        const Output b = build(light, { &mirrored });
        // The loop pairs triangles by position, so the two builds must emit the same number in the
        // same order. The check for more than zero keeps it from passing on two empty volumes.
        ASSERT_EQ(a.target.triangleCount, b.target.triangleCount);
        ASSERT_GT(a.target.triangleCount, 0);
        for (int t = 0; t < a.target.triangleCount; ++t) {
            const auto x = a.triangle(t);
            // Exchanging two entries of a triple reverses its turning, and the three possible
            // exchanges are accepted. A mere rotation such as (x[1], x[2], x[0]) keeps the turning
            // and must fail.
            const auto y = b.triangle(t);
            // The same three vertices in the opposite turning order.
            const bool reversed = (y == std::array<std::uint16_t, 3> { x[2], x[1], x[0] })
                || (y == std::array<std::uint16_t, 3> { x[1], x[0], x[2] })
                || (y == std::array<std::uint16_t, 3> { x[0], x[2], x[1] });
            EXPECT_TRUE(reversed) << "light kind " << light.kind << ", triangle " << t;
        }
    }
}

TEST(ShadowVolumeBuilder, AnOpenEdgeGetsASideWheneverItsTriangleFacesAway)
{
    const Mesh mesh = loneTriangle();
    ShadowVolumeRecord record = mesh.record();
    // The triangle's normal points down or up depending on its winding; light it from the
    // side its normal points away from.
    const float ny = mesh.normals[1];
    ShadowVolumeLight light = shiningDown();
    // The light travels the way the normal points, so the triangle faces away from it. Taking the
    // sign from the stored normal keeps the test independent of the winding.
    light.direction = { 0, ny > 0 ? 1.0f : -1.0f, 0 };
    const Output out = build(light, { &record });
    // One cap, and a side on each of the three edges, since an edge without a neighbour counts as
    // silhouette. The vertices are the direction vertex and three corners.
    EXPECT_EQ(out.target.triangleCount, 1 + 3);
    EXPECT_EQ(out.target.vertexCount, 1 + 3);
    // With the light reversed the triangle faces it. A lit triangle casts nothing, and its open
    // edges get no sides either.
    const Output lit = build(ShadowVolumeLight { 0, { 0, ny > 0 ? -1.0f : 1.0f, 0 }, {} }, { &record });
    EXPECT_EQ(lit.target.triangleCount, 0);
}

TEST(ShadowVolumeBuilder, DynamicCastersOutOfViewLoseTheirCapsButKeepTheirSides)
{
    const Mesh mesh = cube();
    ShadowVolumeRecord record = mesh.record();
    const Output inView = build(shiningDown(), { &record }, true);
    // outOfView is read at build time, so the same record can be built again with the flag
    // changed. Going from 14 to 4 triangles takes away the ten caps and leaves the four sides.
    record.outOfView = true;
    const Output outOfView = build(shiningDown(), { &record }, true);
    EXPECT_EQ(inView.target.triangleCount, 14);
    EXPECT_EQ(outOfView.target.triangleCount, 4);
    // Dynamic directional builds emit every vertex at once after the direction vertex.
    EXPECT_EQ(inView.target.vertexCount, 9);
    const ShadowVolumeLight point { 1, { 0, 0, 0 }, { 0, 1000, 0 } };
    record.outOfView = false;
    // A positional volume has near and far caps. The difference of just 10 shows that the far caps
    // stay when the caster is out of view, because only the near ones are dropped.
    const int withNearCaps = build(point, { &record }, true).target.triangleCount;
    record.outOfView = true;
    const int withoutNearCaps = build(point, { &record }, true).target.triangleCount;
    EXPECT_EQ(withNearCaps - withoutNearCaps, 10) << "one near cap per triangle facing away";
}

TEST(ShadowVolumeBuilder, DynamicDirectionalVolumesAreCarriedIntoCameraSpace)
{
    const Mesh mesh = cube();
    ShadowVolumeRecord record = mesh.record();
    // A view that moves the world 1000 along -z.
    std::array<float, 16> view = identity;
    // Element 14 is the z translation when the matrix keeps its translation in elements 12 to 14.
    view[14] = -1000.0f;
    const Output out = build(shiningDown(), { &record }, true, view);
    EXPECT_EQ(out.vertex(0), (std::array<float, 4> { 0, 1, 0, 0 })) << "a direction ignores the translation";
    // Vertex 0 is the direction, so vertex v belongs to mesh corner v - 1. Corner 0 has z -100 and
    // must arrive at -1100; corner 4 has z 100 and must arrive at -900.
    for (int v = 1; v < out.target.vertexCount; ++v)
        EXPECT_EQ(
            out.vertex(v)[2], static_cast<float>(mesh.positions[static_cast<std::size_t>(v - 1) * 3 + 2]) - 1000.0f);
}

TEST(ShadowVolumeBuilder, APointLightExtrudesVertexPairsWithBothCapsAndTwoTrianglesPerSilhouetteEdge)
{
    const Mesh mesh = cube();
    ShadowVolumeRecord record = mesh.record();
    const Output out = build(ShadowVolumeLight { 1, { 0, 0, 0 }, { 0, 1000, 0 } }, { &record });
    // From above, the bottom and the four sides (the light lies behind their planes) face
    // away; the silhouette is the four top edges.
    EXPECT_EQ(out.target.vertexCount, 8 * 2);
    // Ten near caps, ten far caps and two triangles for each of the four silhouette edges make 28.
    // A side is a quad here, since its two far corners are separate vertices instead of one shared
    // point.
    EXPECT_EQ(out.target.triangleCount, 10 + 10 + 4 * 2);
    // Vertices come in pairs, the near one at the even index with w 1 and the far one right after
    // it with w 0. The far vertex repeats the y of its partner.
    for (int v = 0; v < out.target.vertexCount; v += 2) {
        EXPECT_EQ(out.vertex(v)[3], 1.0f);
        EXPECT_EQ(out.vertex(v + 1)[3], 0.0f);
        EXPECT_EQ(out.vertex(v + 1)[1], out.vertex(v)[1]);
    }
}

TEST(ShadowVolumeBuilder, AFarAwayLightPositionIsSaturatedInsteadOfOverflowing)
{
    const Mesh mesh = cube();
    ShadowVolumeRecord record = mesh.record();
    // 1e30 is far outside the range of a 16-bit position. Clamping the three equal components
    // keeps the light on the diagonal, so the same faces stay lit.
    const Output out = build(ShadowVolumeLight { 2, { 0, 0, 0 }, { 1e30f, 1e30f, 1e30f } }, { &record });
    // Seen from far along the diagonal, the three negative faces turn away; their outline
    // is six edges and they touch seven corners.
    EXPECT_EQ(out.target.vertexCount, 7 * 2);
    // Six near caps, six far caps and two triangles for each of the six outline edges make 24. The
    // seven vertex pairs leave out the corner (100, 100, 100), which belongs to lit faces only.
    EXPECT_EQ(out.target.triangleCount, 6 + 6 + 6 * 2);
}

TEST(ShadowVolumeBuilder, ARecordTooLargeForTheRingIsSkippedWhileLaterOnesBuild)
{
    const Mesh mesh = cube();
    ShadowVolumeRecord small = mesh.record();
    ShadowVolumeRecord large;
    // Ten triangles are far below the triangle limit, so the size that matters here is the vertex
    // count.
    large.vertexCount = 60000;
    large.triangleCount = 10;
    const Output alone = build(shiningDown(), { &small });
    // The large record stands first in the chain, so the builder has to go on after skipping it.
    // Equal counts show that the skipped record left nothing behind in the ring.
    const Output both = build(shiningDown(), { &large, &small });
    EXPECT_EQ(both.target.triangleCount, alone.target.triangleCount);
    EXPECT_EQ(both.target.vertexCount, alone.target.vertexCount);
}

struct FitCase {
    const char* name;
    std::int32_t kind;
    std::int32_t triangles;
    std::int32_t ringTriangles;
    bool fits;
};

TEST(ShadowVolumeBuilder, TheTriangleLimitCountsFourPerTriangleForDirectionalAndEightForPositionalLights)
{
    // The worst case must stay below 100000 triangles: 24999 * 4 = 99996 fits and 25000 * 4 =
    // 100000 does not. Triangles already in the ring count too, as 12000 * 8 + 4000 reaches the
    // limit. At five per triangle 19000 would give 95000 and pass, but eight give 152000.
    // 0x7FFFFFFF * 8 wraps to -8 in 32 bits and would look tiny, so the product needs a wider
    // type.
    const FitCase cases[] = {
        { "directional below the limit", 0, 24999, 0, true },
        { "directional at the limit", 0, 25000, 0, false },
        { "positional below the limit", 1, 12499, 0, true },
        { "positional at the limit", 1, 12500, 0, false },
        { "positional where five per triangle would pass", 2, 19000, 0, false },
        { "a ring already holding triangles", 1, 12000, 4000, false },
        { "a count that would wrap 32 bits", 1, 0x7FFFFFFF, 0, false },
        { "negative counts never fit by wrapping", 0, -1, 99999, true },
    };
    for (const FitCase& c : cases) {
        ShadowVolumeRecord record;
        record.triangleCount = c.triangles;
        // Small enough that the vertex limit plays no part in the answer.
        record.vertexCount = 3;
        ShadowVolumeTarget target;
        target.triangleCount = c.ringTriangles;
        EXPECT_EQ(ShadowVolumeBuilder::fits(record, target, c.kind), c.fits) << c.name;
    }
}

struct FrameCase {
    float time;
    std::int32_t key0;
    std::int32_t key1;
    bool blended;
    float blend;
};

TEST(ShadowVolumeBuilder, FramesAreChosenFromTheStoredFramesAndBlendedOnlyBetweenThem)
{
    Mesh mesh = loneTriangle();
    // Stored frames at 12 and 14; frames 0-13 map to the first, 14-15 to the second.
    mesh.keyframes = 2;
    // chooseFrames is called on its own and looks at times and tables, so the mesh gets no second
    // set of positions here.
    mesh.keyframeIndex = { 0, 1 };
    mesh.storedFrames = { 12.0f, 14.0f };
    mesh.frameCount = 16;
    mesh.frameToStored = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1 };
    // At 13.0 frame 13 maps to the stored frame at 12 and the next one is at 14, so the blend is
    // (13 - 12) / (14 - 12) = 0.5. At 12.005 the blend would be 0.0025, which is close enough to a
    // stored frame to use that one alone. Times before the first and after the last frame are held
    // at the ends.
    const FrameCase cases[] = {
        { 12.005f, 0, 0, false, 0.0f },
        { 13.0f, 0, 1, true, 0.5f },
        { 14.0f, 1, 1, false, 0.0f },
        // Frame 0 lies before the first stored frame: no extrapolation.
        { -1.0f, 0, 0, false, 0.0f },
        { 99.0f, 1, 1, false, 0.0f },
    };
    for (const FrameCase& c : cases) {
        ShadowVolumeRecord record = mesh.record();
        record.animationTime = c.time;
        const ShadowVolumeBuilder::FrameChoice choice = ShadowVolumeBuilder::chooseFrames(record);
        EXPECT_EQ(choice.key0, c.key0) << c.time;
        EXPECT_EQ(choice.blended, c.blended) << c.time;
        // Without blending the second key and the blend factor have no effect, so they are
        // compared for blended cases only.
        if (c.blended) {
            EXPECT_EQ(choice.key1, c.key1) << c.time;
            EXPECT_FLOAT_EQ(choice.blend, c.blend) << c.time;
        }
    }
}

TEST(ShadowVolumeBuilder, TimeThirteenBuildsTheVolumeFromPositionsHalfwayBetweenTheStoredFrames)
{
    Mesh mesh = loneTriangle();
    mesh.keyframes = 2;
    mesh.keyframeIndex = { 0, 1 };
    mesh.storedFrames = { 12.0f, 14.0f };
    mesh.frameCount = 15;
    mesh.frameToStored.assign(15, 0);
    // Frames 0 to 13 belong to the stored frame at 12 and the last one, 14, to the stored frame at
    // 14.
    mesh.frameToStored[14] = 1;
    // The second keyframe lies 4096 higher.
    const std::vector<std::int16_t> first = mesh.positions;
    // The loop reads from the copy because mesh.positions grows with each push_back. i % 3 == 1
    // picks the y components, so the second keyframe is the first one raised by 4096.
    for (std::size_t i = 0; i < first.size(); ++i)
        mesh.positions.push_back(static_cast<std::int16_t>(first[i] + (i % 3 == 1 ? 4096 : 0)));
    mesh.normals.insert(mesh.normals.end(), mesh.normals.begin(), mesh.normals.end());
    // Made only after the vectors have grown, since a record taken earlier would point at their
    // old storage.
    ShadowVolumeRecord record = mesh.record();
    const float ny = mesh.normals[1];
    const ShadowVolumeLight light { 0, { 0, ny > 0 ? 1.0f : -1.0f, 0 }, {} };
    // Half of 4096 is 2048. The tolerance of 1 around 2047 accepts 2046 to 2048, which leaves room
    // for the precision of the blend.
    for (const auto& [time, height] : { std::pair { 12.0f, 0.0f }, std::pair { 13.0f, 2047.0f } }) {
        record.animationTime = time;
        const Output out = build(light, { &record });
        ASSERT_EQ(out.target.vertexCount, 4) << time;
        for (int v = 1; v < 4; ++v)
            EXPECT_NEAR(out.vertex(v)[1], height, 1.0f) << time;
    }
}

TEST(ShadowVolumeBuilder, FloatPositionsAreTruncatedToShortsBeforeTheBuild)
{
    // Truncation towards zero turns these values into the corners of loneTriangle, so the normals
    // and neighbours of that mesh still fit. Rounding would give 1, -1 and 101 for 0.9, -0.9 and
    // 100.7, and rounding down would give -1 for -0.9.
    const std::vector<float> positions { 0.9f, -0.9f, 0.0f, 0.0f, 0.0f, 100.7f, 100.2f, 0.0f, -0.5f };
    Mesh mesh = loneTriangle();
    ShadowVolumeRecord record = mesh.record();
    record.positionFormat = floatPositions;
    // Three floats of 4 bytes each; the record views the local vector, which must live until the
    // build is done.
    record.elementSize = 12;
    record.positionData = { reinterpret_cast<const std::uint8_t*>(positions.data()), positions.size() * 4 };
    const float ny = mesh.normals[1];
    const Output out = build(ShadowVolumeLight { 0, { 0, ny > 0 ? 1.0f : -1.0f, 0 }, {} }, { &record });
    ASSERT_EQ(out.target.vertexCount, 4);
    EXPECT_EQ(out.vertex(1), (std::array<float, 4> { 0, 0, 0, 1 }));
    EXPECT_EQ(out.vertex(2), (std::array<float, 4> { 0, 0, 100, 1 }));
    EXPECT_EQ(out.vertex(3), (std::array<float, 4> { 100, 0, 0, 1 }));
}

// Two keyframes with the given keyframe index and frame table.
void animate(Mesh& m, std::vector<std::uint16_t> keys, std::int32_t frames, std::vector<std::int32_t> table)
{
    m.keyframes = 2;
    m.positions.insert(m.positions.end(), m.positions.begin(), m.positions.end());
    m.normals.insert(m.normals.end(), m.normals.begin(), m.normals.end());
    // The key list, the frame count and the table come from the caller, so each case can spoil one
    // of them and leave the other two consistent.
    m.keyframeIndex = std::move(keys);
    m.storedFrames = { 0, 1 };
    m.frameCount = frames;
    m.frameToStored = std::move(table);
}

// A damage function either spoils the mesh, before its record is made, or sets a field in the
// separate probe record that the test copies over afterwards.
struct DamageCase {
    const char* name;
    void (*damage)(Mesh&, ShadowVolumeRecord&);
};

TEST(ShadowVolumeBuilder, ADamagedRecordIsSkippedAndTheNextOneStillBuilds)
{
    // The bounds come from the cube: 8 vertices allow indices 0 to 7, and 12 triangles allow
    // neighbours 0 to 11, plus -1 for an open edge. Its arrays hold 24 position components, 36
    // normal components and 36 neighbours, so 20, 30 and 10 are too short.
    const DamageCase cases[] = {
        { "triangle index at the vertex count", [](Mesh& m, ShadowVolumeRecord&) { m.triangles[4] = 8; } },
        { "neighbour at the triangle count", [](Mesh& m, ShadowVolumeRecord&) { m.neighbours[7] = 12; } },
        { "neighbour below -1", [](Mesh& m, ShadowVolumeRecord&) { m.neighbours[2] = -2; } },
        { "no frames", [](Mesh& m, ShadowVolumeRecord&) { m.keyframes = 0; } },
        { "keyframe index outside the stream",
            [](Mesh& m, ShadowVolumeRecord&) {
                // Two keyframes are stored, numbered 0 and 1, so key 2 would read past the
                // positions.
                animate(m, { 0, 2 }, 2, { 0, 1 });
            } },
        { "frame table entry outside the stored frames",
            [](Mesh& m, ShadowVolumeRecord&) {
                // Entry 5 has no stored frame, as there are just two.
                animate(m, { 0, 1 }, 2, { 0, 5 });
            } },
        { "frame table shorter than the frame count",
            [](Mesh& m, ShadowVolumeRecord&) {
                // Frame numbers up to 39 would be looked up in a table of two entries.
                animate(m, { 0, 1 }, 40, { 0, 1 });
            } },
        { "positions shorter than the keyframes", [](Mesh& m, ShadowVolumeRecord&) { m.positions.resize(20); } },
        { "face normals shorter than the triangles", [](Mesh& m, ShadowVolumeRecord&) { m.normals.resize(30); } },
        { "neighbours shorter than the triangles", [](Mesh& m, ShadowVolumeRecord&) { m.neighbours.resize(10); } },
        { "two-component positions",
            [](Mesh&, ShadowVolumeRecord& r) { r.positionFormat = (2 << ShadowVolumeRecord::componentCountShift); } },
        { "elements narrower than three shorts", [](Mesh&, ShadowVolumeRecord& r) { r.elementSize = 4; } },
    };
    const Mesh good = cube();
    ShadowVolumeRecord goodRecord = good.record();
    const Output alone = build(shiningDown(), { &goodRecord });
    for (const DamageCase& c : cases) {
        Mesh damaged = cube();
        // The record can only be made once the mesh is damaged, so cases that change a record
        // field write it here. A non-zero field counts as set by the case.
        ShadowVolumeRecord probe;
        c.damage(damaged, probe);
        ShadowVolumeRecord record = damaged.record();
        if (probe.positionFormat != 0)
            record.positionFormat = probe.positionFormat;
        if (probe.elementSize != 0)
            record.elementSize = probe.elementSize;
        EXPECT_FALSE(ShadowVolumeBuilder::validateRecord(record)) << c.name;
        ShadowVolumeRecord next = good.record();
        // The damaged record leads the chain. The triangle count must equal that of the good cube
        // alone, so the damaged one adds nothing and does not end the walk.
        const Output out = build(shiningDown(), { &record, &next });
        EXPECT_EQ(out.target.triangleCount, alone.target.triangleCount) << c.name;
    }
}

TEST(ShadowVolumeBuilder, PushingTheHeadAgainDoesNotLinkTheListIntoARing)
{
    const Mesh mesh = cube();
    ShadowVolumeRecord a = mesh.record();
    ShadowVolumeRecord b = mesh.record();
    ShadowVolumeRecord* head = nullptr;
    ShadowCasterList::pushFront(&a, head);
    ShadowCasterList::pushFront(&b, head);
    // b is already the head. Linking it again would set b.next to b itself, lose a and make a walk
    // of the list endless.
    ShadowCasterList::pushFront(&b, head);
    EXPECT_EQ(head, &b);
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(a.next, nullptr);
    // A null record is ignored and the list stays as it was.
    ShadowCasterList::pushFront(nullptr, head);
    EXPECT_EQ(head, &b);
}
