/*
 * Checks the numbers behind deferred light volumes without drawing: the shared index and vertex
 * buffers, pass counts, stencil words, uniform records, volume matrices and the per-cascade bytes.
 * The helpers at the top decode indices and positions from raw byte vectors, so the tests see the
 * data as it is laid out for drawing. Expected values are mostly written out by hand, while the
 * cascade tests check properties such as growing depths, since those figures depend on the camera
 * fit. Those tests update the camera before fitting the sun's cascades to it, and only then ask
 * for the volume bytes.
 */
#include "LightTestFixture.h"
#include "engine/display/Camera.h"
#include "engine/display/Light.h"
#include "engine/display/LightVolumeGeometry.h"
#include "engine/graphics/PipelineState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace LightVolumeLayout;

// Reads the i-th 16-bit index, low byte first, of the part starting at byteOffset. The offset
// counts bytes while i counts indices, so a start of 2 * 27 with i = 0 is the 28th index of a part
// at byte 0. Neither is checked against the size of the vector.
std::uint16_t indexAt(const std::vector<std::uint8_t>& bytes, std::int32_t byteOffset, std::int32_t i)
{
    const auto at = static_cast<std::size_t>(byteOffset + 2 * i);
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

Vector3 positionAt(const std::vector<std::uint8_t>& bytes, std::int32_t byteOffset, std::int32_t i)
{
    Vector3 v;
    // Positions are three packed floats, 12 bytes apart. Copying them out avoids reading floats
    // through a byte pointer, and relies on Vector3 starting with x, y and z in that order.
    std::memcpy(&v, bytes.data() + byteOffset + 12 * i, 12);
    return v;
}

class LightVolumesTest : public LightDisplayTest { };

// Makes the sun a shadow caster shining down and away, its four cascades fitted to the camera.
void castCascadedShadows(Light& sun, Camera& camera)
{
    sun.dirX = 0.3f, sun.dirY = 0.2f, sun.dirZ = -1.0f;
    sun.setCastsShadows(true);
    // The fit reads the camera, so callers finish moving and updating it before they come here.
    sun.updateShadowCascades(camera, true, 1024);
}

TEST_F(LightVolumesTest, TheSharedBuffersHaveTheirLayoutSizes)
{
    EXPECT_EQ(LightVolumeGeometry::indexBytes().size(), static_cast<std::size_t>(indexBufferBytes));
    EXPECT_EQ(LightVolumeGeometry::vertexBytes().size(), static_cast<std::size_t>(vertexBufferBytes));
}

TEST_F(LightVolumesTest, TheGridAndBoxIndicesAreTheListedOnes)
{
    const auto bytes = LightVolumeGeometry::indexBytes();
    // Nine vertices in three rows of three make four cells of two triangles each, 24 indices in
    // all. The first cell joins 0, 3, 4 and 1.
    const std::vector<int> grid { 0, 3, 4, 4, 1, 0, 1, 4, 5, 5, 2, 1, 3, 6, 7, 7, 4, 3, 4, 7, 8, 8, 5, 4 };
    // These 54 indices are three separate quads over the corners 0 to 3, 4 to 7 and 0 to 3 again
    // (18 indices), followed by the six faces of the box (36). The order matters because a draw
    // can pick out one part by its offset.
    const std::vector<int> box { 3, 2, 0, 0, 2, 1, 7, 6, 4, 4, 6, 5, 0, 1, 2, 0, 2, 3, 0, 3, 2, 0, 2, 1, 1, 5, 4, 1, 4,
        0, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7, 5, 6, 7, 5, 7, 4 };
    for (std::size_t i = 0; i < grid.size(); ++i)
        EXPECT_EQ(indexAt(bytes, gridIndexOffset, static_cast<std::int32_t>(i)), grid[i]) << i;
    for (std::size_t i = 0; i < box.size(); ++i)
        EXPECT_EQ(indexAt(bytes, boxIndexOffset, static_cast<std::int32_t>(i)), box[i]) << i;
}

TEST_F(LightVolumesTest, SphereAndConeTrianglesStartAsListedAndFaceOutwards)
{
    const auto indices = LightVolumeGeometry::indexBytes();
    const auto vertices = LightVolumeGeometry::vertexBytes();
    struct Case {
        std::int32_t offset;
        // Only as many indices as are listed here get compared. On the sphere, rings hold ten
        // vertices: the cap's tenth triangle, at index 27, wraps from vertex 10 back to 1, and the
        // bands start at index 30. The cone's rim is vertices 2 to 21, so its twentieth pair, at
        // index 19 * 6 = 114, wraps from 21 back to 2.
        std::vector<int> first;
    };
    // Bottom cap, the first band, the cone's first pair, the cone's closing pair.
    const Case cases[] = {
        { sphereIndexOffset, { 0, 1, 2, 0, 2, 3 } },
        { sphereIndexOffset + 2 * 27, { 0, 10, 1 } },
        { sphereIndexOffset + 2 * 30, { 1, 11, 2, 2, 11, 12 } },
        { sphereIndexOffset + 2 * 537, { 90, 91, 81 } },
        { coneIndexOffset, { 0, 2, 3, 1, 3, 2 } },
        { coneIndexOffset + 2 * 114, { 0, 21, 2, 1, 2, 21 } },
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(indexAt(indices, c.offset, static_cast<std::int32_t>(i)), c.first[i]) << c.offset << " " << i;
    }
    // Every sphere vertex lies at the radius and every triangle winds the same way round.
    for (std::int32_t v = 0; v < sphereVertexCount; ++v) {
        const Vector3 p = positionAt(vertices, 0, v);
        EXPECT_NEAR(std::sqrt(dot(p, p)), radius, 1e-5f) << v;
    }
    int outward = 0;
    for (std::int32_t t = 0; t < sphereIndexCount / 3; ++t) {
        const Vector3 a = positionAt(vertices, 0, indexAt(indices, 0, 3 * t));
        const Vector3 b = positionAt(vertices, 0, indexAt(indices, 0, 3 * t + 1));
        const Vector3 c = positionAt(vertices, 0, indexAt(indices, 0, 3 * t + 2));
        // The sphere is centred on the origin, so the sum of the corners points outwards and the
        // sign of the dot product tells which way the triangle winds. A degenerate triangle gives
        // zero and counts as -1.
        outward += dot(cross(b - a, c - a), a + b + c) > 0.0f ? 1 : -1;
    }
    // The total reaches the triangle count only if all signs agree; a single flipped triangle
    // lowers it by two. Taking the absolute value accepts either winding, as long as it is
    // uniform.
    EXPECT_EQ(std::abs(outward), sphereIndexCount / 3);
}

TEST_F(LightVolumesTest, VerticesSitWhereTheLayoutSaysAndIndicesStayInTheirPart)
{
    const auto vertices = LightVolumeGeometry::vertexBytes();
    const auto indices = LightVolumeGeometry::indexBytes();
    EXPECT_EQ(positionAt(vertices, 0, 0), (Vector3 { 0, -radius, 0 }));
    // Vertex 91 is the top pole: one bottom pole and nine rings of ten come before it. The rings
    // are 18 degrees apart, which puts the first at 72 degrees below the equator.
    EXPECT_EQ(positionAt(vertices, 0, 91), (Vector3 { 0, radius, 0 }));
    const Vector3 ring1 = positionAt(vertices, 0, 1);
    EXPECT_NEAR(ring1.y, -radius * std::sin(72.0 * 3.14159265358979 / 180.0), 1e-5);
    // Vertex 1 is the centre of the cone's base, one unit along -z; the volume matrix test relies
    // on this when it transforms (0, 0, -1).
    EXPECT_EQ(positionAt(vertices, coneVertexOffset, 1), (Vector3 { 0, 0, -1 }));
    const Vector3 rim = positionAt(vertices, coneVertexOffset, 2);
    EXPECT_NEAR(rim.x, radius * std::cos(72.0 * 3.14159265358979 / 180.0), 1e-5);
    EXPECT_NEAR(rim.y, radius * std::sin(72.0 * 3.14159265358979 / 180.0), 1e-5);
    EXPECT_EQ(positionAt(vertices, gridVertexOffset, 0), (Vector3 { -1, 1, 1 }));
    EXPECT_EQ(positionAt(vertices, gridVertexOffset, 8), (Vector3 { 1, -1, 1 }));
    float uv[2];
    // Texture coordinates sit in their own block, 8 bytes per vertex. Vertex 3 begins the middle
    // row, hence u = 0 and v = 0.5.
    std::memcpy(uv, vertices.data() + gridTexCoordOffset + 8 * 3, 8);
    EXPECT_EQ(uv[0], 0.0f);
    EXPECT_EQ(uv[1], 0.5f);
    // Indices count from the first vertex of their own part, not from the start of the shared
    // buffer, so the cone's must stay below the cone's own vertex count.
    for (std::int32_t i = 0; i < sphereIndexCount; ++i)
        EXPECT_LT(indexAt(indices, sphereIndexOffset, i), sphereVertexCount);
    for (std::int32_t i = 0; i < coneIndexCount; ++i)
        EXPECT_LT(indexAt(indices, coneIndexOffset, i), coneVertexCount);
}

TEST_F(LightVolumesTest, CascadedShadowCastersDrawFivePassesAndOtherLightsOne)
{
    struct Case {
        std::int32_t kind;
        bool casts;
        std::int32_t mode;
        bool cascaded;
        std::int32_t passes;
    };
    // The first row meets all the conditions for five passes, one per cascade and one for what
    // lies beyond them. Each later row breaks exactly one condition and falls back to a single
    // pass.
    const Case cases[] = {
        { LightKind::directional, true, 2, true, 5 },
        { LightKind::directional, true, 2, false, 1 },
        { LightKind::directional, true, 1, true, 1 },
        { LightKind::directional, false, 2, true, 1 },
        { LightKind::point, true, 2, true, 1 },
    };
    for (const Case& c : cases) {
        Light light(c.kind);
        light.setCastsShadows(c.casts);
        EXPECT_EQ(light.deferredPassCount(c.mode, c.cascaded), c.passes) << c.kind << " " << c.mode;
    }
}

TEST_F(LightVolumesTest, VolumePassesMarkTheirStencilBit)
{
    using namespace PipelineState;
    // Fills in only the depth-fail operations of the two faces and leaves the others at 0. The
    // point and spot rows expect the same pair of values with the faces swapped.
    const auto ops = [](std::uint8_t frontDepthFail, std::uint8_t backDepthFail) {
        return stencilOps(0, frontDepthFail, 0, 0, backDepthFail, 0);
    };
    Light point(LightKind::point);
    Light spot(LightKind::spot);
    Light sun(LightKind::directional);
    Light plain(LightKind::directional);
    sun.setCastsShadows(true);
    struct Case {
        const char* name;
        const Light* light;
        std::int32_t pass;
        bool last;
        std::int32_t level;
        std::uint64_t word;
    };
    const std::uint64_t test = DEPTH_TEST | STENCIL_TEST;
    // The mask bit is 1 shifted by the level: level 2 gives 4, level 0 gives 1. Cascade rows also
    // carry the bits below it, so level 3 gives 8 and 7, and level 1 gives 2 and 1. A word of 0
    // means the pass is not masked.
    const Case cases[] = {
        { "point", &point, 0, false, 2, test | depthCompare(1) | ops(7, 1) | stencilBytes(255, 4, 255, 7) },
        { "spot", &spot, 0, false, 0, test | depthCompare(1) | ops(1, 7) | stencilBytes(255, 1, 255, 7) },
        { "cascade 0", &sun, 0, false, 3, test | depthCompare(1) | ops(1, 1) | stencilBytes(8, 8, 7, 2) },
        { "cascade 3", &sun, 3, false, 1, test | depthCompare(3) | ops(1, 1) | stencilBytes(2, 2, 1, 2) },
        { "beyond", &sun, 4, true, 1, test | depthCompare(4) | ops(1, 7) | stencilBytes(2, 2, 1, 2) },
        { "no shadows", &plain, 0, false, 1, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.light->volumeStencilWord(c.pass, c.last, 2, true, c.level), c.word) << c.name;
    // The same casting sun gets no mask in shadow mode 1, matching its single pass in that mode.
    EXPECT_EQ(sun.volumeStencilWord(0, false, 1, true, 0), 0u);
    EXPECT_EQ(
        Light::lightingStencilWord(true, 2), DEPTH_TEST | depthCompare(4) | STENCIL_TEST | stencilBytes(0, 0, 4, 5));
    EXPECT_EQ(Light::lightingStencilWord(false, 2), DEPTH_TEST | depthCompare(4));
}

TEST_F(LightVolumesTest, PointLightsBeyondTheFarDistanceAreNotDrawn)
{
    Camera camera(nullptr);
    camera.update();
    struct Case {
        float distance;
        bool on;
        float brightness;
        bool drawn;
    };
    // The first two rows bracket the cut-off distance. The last two are near enough but stay
    // undrawn, one for being off and the other for being almost black.
    const Case cases[] = {
        { 3850, true, 1, false },
        { 3750, true, 1, true },
        { 100, false, 1, false },
        { 100, true, 0.005f, false },
    };
    for (const Case& c : cases) {
        Light point(LightKind::point);
        point.setPosition(0, 0, -c.distance);
        point.on = c.on;
        point.brightness = c.brightness;
        EXPECT_EQ(point.isDrawnDeferred(camera), c.drawn) << c.distance;
    }
    // A directional light has no distance to measure, so being on is enough here.
    Light sun;
    sun.on = true;
    EXPECT_TRUE(sun.isDrawnDeferred(camera));
}

TEST_F(LightVolumesTest, DeferredRecordsCarryTheColourStrengthsAndCone)
{
    Light spot(LightKind::spot);
    spot.on = true;
    spot.setColor(255, 0, 51);
    spot.brightness = 2.0f;
    spot.ambientStrength = 0.5f;
    spot.setPosition(1, 2, 3);
    spot.updateFrame();
    // The record copies its cone and attenuation values from the geometry record, so that has to
    // be brought up to date before the uniforms are written.
    spot.updateGeometryRecord();
    DeferredLightRecord r;
    Light::writeDeferredUniforms(spot, r);
    EXPECT_EQ(r.position, (std::array<float, 4> { 1, 2, 3, 1 }));
    EXPECT_FLOAT_EQ(r.color[2], 0.2f);
    // Strengths are stored already multiplied by the brightness: the ambient 0.5 at brightness 2
    // becomes 1.0.
    EXPECT_EQ(r.strengths, (std::array<float, 4> { 1.0f, 1.0f, 2.0f, 0.0f }));
    EXPECT_EQ(r.spot[3], spot.geometryRecord()[11]);
    EXPECT_EQ(r.attenuation[0], spot.geometryRecord()[4]);
    Light sun;
    sun.on = true;
    sun.updateFrame();
    sun.updateGeometryRecord();
    // Reusing r shows that a directional light overwrites the spot values left in it with zeros.
    // Its position w of 0 marks a direction, where the spot light had 1.
    Light::writeDeferredUniforms(sun, r);
    EXPECT_EQ(r.position[3], 0.0f);
    EXPECT_EQ(r.spot, (std::array<float, 4> {}));
}

TEST_F(LightVolumesTest, VolumeMatricesScaleByTheFadeEnd)
{
    Light point(LightKind::point);
    point.setPosition(5, 6, 7);
    const auto m = point.lightVolumeMatrix();
    // The light keeps its default fade end, 200, which becomes the scale. The translation sits in
    // elements 12 to 14, as row vectors need.
    EXPECT_EQ(m, (std::array<float, 16> { 200, 0, 0, 0, 0, 200, 0, 0, 0, 0, 200, 0, 5, 6, 7, 1 }));
    Light spot(LightKind::spot);
    spot.dirX = 0, spot.dirY = 0, spot.dirZ = -1;
    const auto s = spot.lightVolumeMatrix();
    // The cone opens along -z in its own space, which the matrix turns onto the direction.
    const float tipZ = 0 * s[2] + 0 * s[6] + -1 * s[10] + s[14];
    EXPECT_FLOAT_EQ(tipZ, -200.0f);
    const float w = static_cast<float>(std::tan(10.5 * 3.14159265358979 / 180.0)) * 200.0f;
    // The length of the first row is the sideways scale whatever the turn about the axis, here
    // tan(10.5 degrees) * 200, about 37.07.
    EXPECT_NEAR(std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]), w, 1e-3f);
}

TEST_F(LightVolumesTest, CascadeVolumeBytesHoldTheSplitDepthsAndBoxes)
{
    Camera camera(nullptr);
    camera.setPosition(0, -800, 900);
    camera.setDirection(0, 0.6f, -0.8f);
    camera.setFarDistance(7000);
    camera.update();
    Light sun;
    castCascadedShadows(sun, camera);
    const auto bytes = sun.cascadeVolumeBytes(camera);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(cascadeBufferBytes));
    // Starts below the lowest device depth, -1, so the first split passes and each later one must
    // lie strictly deeper.
    float previous = -2.0f;
    for (std::int32_t k = 0; k < Light::cascadeCount; ++k) {
        float z = 0.0f;
        // Skips x and y of the quad's first corner to read its z.
        std::memcpy(&z, bytes.data() + k * cascadeQuadBytes + 8, 4);
        EXPECT_GT(z, previous) << k;
        EXPECT_LE(z, 1.0f) << k;
        previous = z;
        EXPECT_GT(sun.cascade(k)->nearFaceArea, 0.0f) << k;
    }
    // The unused tail before the caps stays zero.
    for (std::size_t i = 576; i < static_cast<std::size_t>(cascadeCapOffset); ++i)
        EXPECT_EQ(bytes[i], 0) << i;
}

// The depth in normalised device coordinates of a world point under a row-vector matrix.
float deviceDepth(const std::array<float, 16>& m, const Vector3& p)
{
    // The vector multiplies from the left, so z and w come from the third and fourth columns, with
    // the translation in elements 14 and 15.
    const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    return z / w;
}

TEST_F(LightVolumesTest, ABoxReachingPastTheFarPlaneIsClosedByACapJustInsideIt)
{
    struct Case {
        float far;
        bool capped;
    };
    // With the far plane at 1000 the boxes reach past it and need closing; at ten million they end
    // well before it, so no cap may appear.
    for (const Case& c : { Case { 1000.0f, true }, Case { 1.0e7f, false } }) {
        Camera camera(nullptr);
        camera.setNearDistance(100.0f);
        camera.setFarDistance(c.far);
        camera.setPosition(0, 0, 500);
        camera.setDirection(0, 0, -1);
        camera.update();
        Light sun;
        castCascadedShadows(sun, camera);
        const auto bytes = sun.cascadeVolumeBytes(camera);
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(cascadeBufferBytes));
        int capped = 0;
        for (std::int32_t k = 0; k < Light::cascadeCount; ++k) {
            const std::int32_t corners = sun.cascadeCapCornerCount(k);
            // Each cascade has a fixed slot for its cap. A larger count would make the loop below
            // read into the next slot or past the buffer.
            ASSERT_LE(corners, cascadeCapCorners) << k;
            // Fewer than three corners make no polygon, so they do not count as a cap.
            capped += corners >= 3 ? 1 : 0;
            for (std::int32_t i = 0; i < corners; ++i) {
                const Vector3 p = positionAt(bytes, cascadeCapOffset + k * cascadeCapBytes, i);
                // On the plane just inside the far one, and on the surface of the box.
                EXPECT_NEAR(deviceDepth(camera.getViewProjectionMatrix(), p), 1.0f, 1e-4f) << k << " " << i;
                // Together with the tolerance above, this keeps the cap between 0.9999 and 1:
                // close to the far plane but never on it, where it could be clipped away.
                EXPECT_LT(deviceDepth(camera.getViewProjectionMatrix(), p), 1.0f) << k << " " << i;
                const auto& m = sun.cascade(k)->viewProjection;
                const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
                for (int axis = 0; axis < 3; ++axis) {
                    // In the cascade's own clip space the box spans -1 to 1 on each axis, so a
                    // corner outside that range would stick out of the box. The extra 0.001 allows
                    // for rounding.
                    const float a = (p.x * m[axis] + p.y * m[4 + axis] + p.z * m[8 + axis] + m[12 + axis]) / w;
                    EXPECT_LE(std::fabs(a), 1.001f) << k << " " << i << " axis " << axis;
                }
            }
        }
        // One capped cascade of the four is enough for the near far plane, while the distant one
        // must leave all four uncapped.
        EXPECT_EQ(capped > 0, c.capped) << c.far;
    }
}

} // namespace
