// Generated geometry: triangle winding and editing, packed normals, the shapes' vertex and
// triangle counts, their size changes in place and rebuilds, lazy bounds, texture mapping,
// face normals and picking.
#include "engine/display/Primitive.h"

#include "DisplayTestFixture.h"
#include "engine/display/Box.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/display/Quad.h"
#include "engine/display/Sphere.h"
#include "engine/display/Tube.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueueOrderedBatch.h"
#include "engine/graphics/RenderState.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using PrimitiveTest = DisplayTest;

// A primitive with `n` vertices along x.
void addLine(Primitive& primitive, int n)
{
    // The vertices share one line, so triangles made from them have no area. That suits tests of
    // indices, counts and bounds, but not picking.
    for (int i = 0; i < n; ++i)
        primitive.addVertex({ static_cast<float>(i), 0, 0 }, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The right triangle (0, 0)-(2, 0)-(0, 2) in the plane z = 0; its bounding box also covers
// the corner (2, 2) that the triangle leaves out.
void addCornerTriangle(Primitive& primitive)
{
    primitive.addVertex({ 0, 0, 0 }, nullptr, nullptr, nullptr, nullptr, nullptr);
    primitive.addVertex({ 2, 0, 0 }, nullptr, nullptr, nullptr, nullptr, nullptr);
    primitive.addVertex({ 0, 2, 0 }, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The indices are fixed, so the primitive must have no vertices before the call.
    primitive.addTriangle(0, 1, 2);
}

// Adds `object` to `parent` at depth `z` with its world transform brought up to date.
template <typename T> T* placeAt(DisplayObject& parent, T* object, float z)
{
    // The object is attached before its transform is updated, because the result depends on the
    // parent. z is written straight to the field, so the local transform flag has to be raised by
    // hand.
    parent.addChild(object);
    object->z = z;
    object->flags |= ObjectFlag::localTransform;
    object->updateWorldTransform();
    return object;
}

TEST_F(PrimitiveTest, TrianglesAreStoredACBAndQuadsAsGiven)
{
    Primitive p;
    addLine(p, 4);
    p.addTriangle(0, 1, 2);
    p.addQuad(0, 1, 2, 3);
    // The triangle (0, 1, 2) has its last two corners swapped to 0, 2, 1. The quad becomes 0, 1, 2
    // and 0, 2, 3 with no swap, so code that mixes the two calls has to mind the winding.
    EXPECT_EQ(p.indices(), (std::vector<std::uint16_t> { 0, 2, 1, 0, 1, 2, 0, 2, 3 }));
    EXPECT_EQ(p.triangleCount(), 3);
    EXPECT_NE(p.flags & ObjectFlag::drawable, 0u);
}

TEST_F(PrimitiveTest, RemovingOutOfRangeTrianglesOrQuadsDoesNothing)
{
    struct Case {
        bool quad;
        int index;
        std::vector<std::uint16_t> left;
    };
    // A quad index counts triangles, not pairs of them: removing quad i takes out triangles i and
    // i + 1. Quad 1 therefore leaves just the first triangle and quad 0 just the third, while quad
    // 2 would need a fourth triangle and removes nothing.
    const std::vector<Case> cases {
        { false, -1, { 0, 2, 1, 1, 3, 2, 2, 3, 0 } },
        { false, 3, { 0, 2, 1, 1, 3, 2, 2, 3, 0 } },
        { false, 1, { 0, 2, 1, 2, 3, 0 } },
        { true, 2, { 0, 2, 1, 1, 3, 2, 2, 3, 0 } },
        { true, 1, { 0, 2, 1 } },
        { true, 0, { 2, 3, 0 } },
    };
    for (const Case& c : cases) {
        // Built afresh for each case, since a removal shifts the triangles behind it.
        Primitive p;
        addLine(p, 4);
        p.addTriangle(0, 1, 2);
        p.addTriangle(1, 2, 3);
        p.addTriangle(2, 0, 3);
        if (c.quad)
            p.removeQuad(c.index);
        else
            p.removeTriangle(c.index);
        EXPECT_EQ(p.indices(), c.left) << (c.quad ? "quad " : "triangle ") << c.index;
    }
}

TEST_F(PrimitiveTest, NormalsPackAsFloorOfHalfTheScaledValueLessOne)
{
    struct Case {
        float value;
        int packed;
    };
    // The cases fit floor((v * 255 - 1) / 2): 1 gives 254 / 2 = 127, -1 gives -256 / 2 = -128, 0
    // gives floor(-0.5) = -1, and 0.5 gives floor(63.25) = 63. Zero thus does not pack to zero.
    for (const Case c : { Case { 1.0f, 127 }, Case { -1.0f, -128 }, Case { 0.0f, -1 }, Case { 0.5f, 63 } })
        EXPECT_EQ(Primitive::packNormalComponent(c.value), c.packed) << c.value;
    Primitive p;
    p.addVertex({ 0, 0, 0 }, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The default normal has plain zeros in x and y, whereas a packed (0, 0, 1) would read (-1,
    // -1, 127).
    EXPECT_EQ(p.vertexNormal(0), (std::array<std::int8_t, 3> { 0, 0, 127 })) << "a missing normal points along z";
    for (const VertexStream* stream : { &p.tangents, &p.bitangents }) {
        std::array<std::int8_t, 3> stored {};
        // Copies the first three bytes of the stream, which belong to vertex 0.
        std::memcpy(stored.data(), stream->data(), stored.size());
        EXPECT_EQ(stored, (std::array<std::int8_t, 3> { 0, 0, 0 })) << "a missing tangent or bitangent is zero";
    }
}

TEST_F(PrimitiveTest, ADrawableNeedsBothTrianglesAndVertices)
{
    Primitive p;
    addLine(p, 3);
    // Vertices alone are not enough; the bit follows the triangle count up and down.
    EXPECT_EQ(p.flags & ObjectFlag::drawable, 0u);
    p.addTriangle(0, 1, 2);
    EXPECT_NE(p.flags & ObjectFlag::drawable, 0u);
    p.removeTriangle(0);
    EXPECT_EQ(p.flags & ObjectFlag::drawable, 0u);
    // The triangle is put back so that the bit is set again and clearing the geometry has
    // something to undo.
    p.addTriangle(0, 1, 2);
    p.clearGeometry();
    EXPECT_EQ(p.vertexCount(), 0);
    EXPECT_EQ(p.getTriangleCapacity(), 0);
    EXPECT_EQ(p.flags & ObjectFlag::drawable, 0u);
}

TEST_F(PrimitiveTest, ShapesHaveTheirVertexAndTriangleCounts)
{
    struct Case {
        const char* what;
        std::unique_ptr<Primitive> shape;
        int vertices;
        int triangles;
    };
    std::vector<Case> cases;
    // Each ring repeats its first vertex to close the texture, so 4 stacks give 3 rings of 9 plus
    // two poles: 29. The caps take 8 triangles each and the two bands between rings 16 each: 48.
    cases.push_back({ "sphere 8 x 4", std::make_unique<Sphere>(8, 4, 1.0f), 29, 48 });
    cases.push_back({ "sphere (2, 1, 5) raised to 3 x 2", std::make_unique<Sphere>(2, 1, 5.0f), 6, 6 });
    auto arc = std::make_unique<Tube>(16, true, 1.0f, 1.0f, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    // The second constructor argument is true here, and an arc set afterwards still shapes the
    // geometry. A tube made with false keeps the full turn it was built with until something else
    // forces a rebuild.
    arc->arcDegrees = 90.0f;
    arc->prepareGeometry();
    // An arc of 90 degrees gives trunc(90 / 360 * 16 + 1) = 5 vertex pairs and a closing one, so
    // 12 vertices and 5 quads. The full tube below has 8 pairs and a closing one.
    cases.push_back({ "tube of 16 along 90 degrees", std::move(arc), 12, 10 });
    cases.push_back({ "full tube of 8", std::make_unique<Tube>(8, false, 1.0f, 1.0f, 2.0f, 1.0f, 0, 0, 1), 18, 16 });
    cases.push_back({ "box", std::make_unique<Box>("", Box::halvesLayout, false, 1.0f, 2.0f, 3.0f, 1, 1, 1), 24, 12 });
    cases.push_back({ "quad",
        std::make_unique<Quad>(std::array<Vector3, 4> { { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } } },
            std::array<std::array<float, 2>, 4> { { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } } }),
        4, 2 });
    for (const Case& c : cases) {
        EXPECT_EQ(c.shape->vertexCount(), c.vertices) << c.what;
        EXPECT_EQ(c.shape->triangleCount(), c.triangles) << c.what;
        for (std::uint16_t index : c.shape->indices())
            EXPECT_LT(index, c.vertices) << c.what << ": every index names a vertex";
    }
}

TEST_F(PrimitiveTest, SphereVerticesLieOnTheSurfaceFromTheBottomPoleUp)
{
    Sphere sphere(8, 4, 2.0f);
    EXPECT_FLOAT_EQ(sphere.vertexPosition(0).y, -2.0f);
    // Vertex 0 is the bottom pole, the three rings of 9 fill 1 to 27, and 28 is the top pole.
    EXPECT_NEAR(sphere.vertexPosition(28).y, 2.0f, 1e-6f);
    for (int i = 0; i < sphere.vertexCount(); ++i) {
        const Vector3 p = sphere.vertexPosition(i);
        EXPECT_NEAR(std::sqrt(dot(p, p)), 2.0f, 1e-5f) << i;
    }
    // The bottom cap joins the pole to ring 1, which starts at vertex 1.
    EXPECT_EQ(sphere.indices()[0], 0);
    // The first cap triangle is 0, 2, 1, which faces away from the centre.
    EXPECT_EQ(sphere.indices()[1], 2);
    EXPECT_EQ(sphere.indices()[2], 1);
    EXPECT_FLOAT_EQ(sphere.width, 4.0f);
    EXPECT_FLOAT_EQ(sphere.boundingRadius, 2.0f);
}

TEST_F(PrimitiveTest, EverySphereTriangleIsWoundToFaceOutwards)
{
    Sphere sphere(8, 4, 1.0f);
    sphere.updateFaceNormals();
    const std::vector<std::uint16_t>& idx = sphere.indices();
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vector3 a = sphere.vertexPosition(idx[t]);
        const Vector3 b = sphere.vertexPosition(idx[t + 1]);
        const Vector3 c = sphere.vertexPosition(idx[t + 2]);
        // The cross product of two edges follows the stored winding. The sphere is centred on the
        // origin, so the triangle's middle is also its outward direction, and a positive dot
        // product means it faces out.
        const Vector3 n = cross(b - a, c - a);
        // A triangle with almost no area has no usable normal to compare.
        if (dot(n, n) < 1e-10f)
            continue;
        EXPECT_GT(dot(n, (a + b + c) * (1.0f / 3.0f)), 0.0f) << "triangle " << t / 3;
    }
}

TEST_F(PrimitiveTest, AnArcTubesClosingPairLiesAtTheArcAndAFullTubeClosesAtZeroWithTheFullRepeat)
{
    Tube arc(16, true, 1.0f, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 1.0f);
    arc.arcDegrees = 90.0f;
    arc.prepareGeometry();
    // Vertices come in pairs, the upper one at the even index. Five pairs fill 0 to 9, so the
    // closing pair is 10 and 11. At 90 degrees the upper vertex lies at x = 0, z = 1.
    const Vector3 closingUpper = arc.vertexPosition(10);
    EXPECT_NEAR(closingUpper.x, 0.0f, 1e-6f);
    EXPECT_NEAR(closingUpper.z, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(closingUpper.y, 2.0f);
    // A quarter of the turn gets a quarter of the repeat: 90 / 360 * 3 = 0.75.
    EXPECT_FLOAT_EQ(arc.vertexUnitTexCoord(10)[0], 0.75f);

    Tube full(8, false, 1.0f, 0.5f, 2.0f, 3.0f, 0.0f, 0.0f, 1.0f);
    const int closing = full.vertexCount() - 2;
    EXPECT_FLOAT_EQ(full.vertexPosition(closing).x, 1.0f);
    EXPECT_FLOAT_EQ(full.vertexPosition(closing + 1).x, 0.5f);
    // The closing pair sits where the first pair does but carries the full repeat. Sharing the
    // first pair instead would make the texture run backwards across the last quad.
    EXPECT_FLOAT_EQ(full.vertexUnitTexCoord(closing)[0], 3.0f);
    // A quad takes six indices, so the last one starts at size - 6, and size - 5 is its second
    // index.
    EXPECT_EQ(full.indices()[full.indices().size() - 5], closing) << "the last quad reaches the closing pair";
}

TEST_F(PrimitiveTest, TubeSizeChangesMoveVerticesInPlaceAndSegmentChangesRebuild)
{
    Tube tube(8, false, 1.0f, 1.0f, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    // The radius is a plain field, so nothing moves until prepareGeometry compares it with the
    // size the vertices were built for.
    tube.upperRadius = 2.0f;
    tube.setHeight(5.0f);
    tube.prepareGeometry();
    EXPECT_EQ(tube.vertexCount(), 18);
    EXPECT_FLOAT_EQ(tube.vertexPosition(0).x, 2.0f);
    EXPECT_FLOAT_EQ(tube.vertexPosition(0).y, 5.0f);
    EXPECT_FLOAT_EQ(tube.vertexPosition(1).x, 1.0f) << "the lower ring keeps its radius";
    EXPECT_FLOAT_EQ(tube.vertexPosition(1).y, 0.0f);
    tube.segments = 4;
    tube.prepareGeometry();
    // Four segments need 2 * (4 + 1) vertices, so this change cannot be made by moving the
    // existing ones.
    EXPECT_EQ(tube.vertexCount(), 10);
    tube.segments = 1;
    tube.prepareGeometry();
    // Too small a segment count is raised, and the corrected value is written back to the field.
    EXPECT_EQ(tube.segments, 3);
}

TEST_F(PrimitiveTest, GrowingABoxMovesOnlyTheFarVerticesOfThatAxis)
{
    Box box("", Box::halvesLayout, false, 1.0f, 1.0f, 1.0f, 1, 1, 1);
    // The box has one corner at the origin, so a vertex with x above zero is on the far side. The
    // old positions are kept to tell which vertices should move.
    std::vector<Vector3> before;
    for (int i = 0; i < box.vertexCount(); ++i)
        before.push_back(box.vertexPosition(i));
    box.setWidth(3.0f);
    box.prepareGeometry();
    int moved = 0;
    for (int i = 0; i < box.vertexCount(); ++i) {
        const Vector3 p = box.vertexPosition(i);
        EXPECT_FLOAT_EQ(p.x, before[static_cast<std::size_t>(i)].x > 0.0f ? 3.0f : 0.0f) << i;
        EXPECT_FLOAT_EQ(p.y, before[static_cast<std::size_t>(i)].y) << i;
        moved += before[static_cast<std::size_t>(i)].x > 0.0f ? 1 : 0;
    }
    // The x = W face has 4 such vertices and each of the four faces next to it has 2, so 4 + 4 * 2
    // = 12.
    EXPECT_EQ(moved, 12) << "four x = W vertices on each of the faces that reach it";
    box.setHeight(0.0f);
    box.prepareGeometry();
    // A size of zero is raised to the minimum.
    EXPECT_FLOAT_EQ(box.height, Box::minimumSize);
}

TEST_F(PrimitiveTest, BoxFacesPointOutwardsUnlessInsideOut)
{
    for (bool inverted : { false, true }) {
        Box box("", Box::halvesLayout, inverted, 2.0f, 2.0f, 2.0f, 1, 1, 1);
        box.updateFaceNormals();
        const std::vector<std::int8_t>& normals = box.faceNormals();
        const std::vector<std::uint16_t>& idx = box.indices();
        // faceNormals holds three components per triangle, just as indices holds three corners, so
        // t finds the start of both.
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const Vector3 centre
                = (box.vertexPosition(idx[t]) + box.vertexPosition(idx[t + 1]) + box.vertexPosition(idx[t + 2]))
                * (1.0f / 3.0f);
            // The box spans 0 to 2 on each axis, so (1, 1, 1) is its middle.
            const Vector3 outward = centre - Vector3 { 1, 1, 1 };
            const Vector3 stored { static_cast<float>(normals[t]), static_cast<float>(normals[t + 1]),
                static_cast<float>(normals[t + 2]) };
            EXPECT_GT(dot(stored, outward), 0.0f) << "triangle " << t / 3 << ": the winding faces outwards";
            // The vertex normals carry the inside-out sign.
            const std::array<std::int8_t, 3> n = box.vertexNormal(idx[t]);
            // Zero components may pack to -1, but they cannot change the sign. On the +x face
            // outward is (1, 1/3, 1/3) up to signs, so a normal of (127, -1, -1) gives at least
            // 126.
            const float along = static_cast<float>(n[0]) * outward.x + static_cast<float>(n[1]) * outward.y
                + static_cast<float>(n[2]) * outward.z;
            EXPECT_EQ(along > 0.0f, !inverted) << "triangle " << t / 3;
        }
    }
}

TEST_F(PrimitiveTest, BoxTextureLayoutsGiveTheirCoordinates)
{
    struct Case {
        std::uint8_t mode;
        int vertex;
        std::array<float, 2> uv;
    };
    // The repeat counts 2, 3 and 4 all differ, which shows which axis each coordinate follows. In
    // the tiled layout vertex 1 takes x and y, vertex 9 x and z, vertex 19 z and y. The halves
    // entries stay within 0 to 1 whatever the counts. Mode 7 gives (0.5, 0) at vertex 16, where
    // the halves layout gives (1, 0).
    const Case cases[] = {
        { Box::halvesLayout, 2, { 0.5f, 1 } },
        { Box::halvesLayout, 8, { 0, 1 } },
        { Box::halvesLayout, 16, { 1, 0 } },
        { Box::tiledLayout, 1, { 2, 3 } },
        { Box::tiledLayout, 9, { 2, 4 } },
        { Box::tiledLayout, 19, { 4, 3 } },
        { Box::quartersLayout, 1, { 1, 0.5f } },
        { 7, 16, { 0.5f, 0 } },
    };
    for (const Case& c : cases) {
        Box box("", c.mode, false, 1.0f, 1.0f, 1.0f, 2.0f, 3.0f, 4.0f);
        EXPECT_EQ(box.vertexUnitTexCoord(c.vertex), c.uv) << int(c.mode) << " vertex " << c.vertex;
    }
}

TEST_F(PrimitiveTest, TextureCoordinatesMapIntoTheImageRegion)
{
    Box box("", Box::halvesLayout, false, 1.0f, 1.0f, 1.0f, 1, 1, 1);
    box.texCoordSize = { 0.25f, 0.5f };
    box.texCoordU = 0.5f;
    box.texCoordV = 0.25f;
    box.updateTexCoords();
    EXPECT_FALSE(box.texCoordsDirty);
    // A mapped coordinate is the region's origin plus the unit coordinate times its size. The unit
    // corner (1, 1) becomes (0.5 + 0.25, 0.25 + 0.5), and (0, 0) stays at the origin, as vertex 11
    // shows.
    EXPECT_EQ(box.vertexTexCoord(1), (std::array<float, 2> { 0.75f, 0.75f }));
    EXPECT_EQ(box.vertexTexCoord(11), (std::array<float, 2> { 0.5f, 0.25f }));
}

TEST_F(PrimitiveTest, BoundsFollowMovedVerticesLazily)
{
    Primitive p;
    addLine(p, 3);
    p.addTriangle(0, 1, 2);
    p.ensureBounds();
    EXPECT_FLOAT_EQ(p.boundsMax.x, 2.0f);
    EXPECT_FLOAT_EQ(p.boundingRadius, 1.0f);
    p.setVertexPosition(2, { 6, 0, 0 });
    // The test raises the flag itself after moving the vertex, so that ensureBounds has to measure
    // again.
    p.boundsDirty = true;
    p.ensureBounds();
    EXPECT_FLOAT_EQ(p.boundsMax.x, 6.0f);
    EXPECT_FLOAT_EQ(p.width, 6.0f);
    // The centre is the middle of the extent, (0 + 6) / 2, not the mean of the three vertices,
    // which would be 7 / 3.
    EXPECT_FLOAT_EQ(p.boundingCentre.x, 3.0f);
}

TEST_F(PrimitiveTest, PreciseAndBoxPickingDifferWhereTheBoxIsEmpty)
{
    // A right triangle in z = 0: its bounding box covers the corner it leaves out.
    Primitive p;
    addCornerTriangle(p);
    struct Case {
        Vector3 start;
        bool precise;
        float expected;
    };
    // The point (1.8, 1.8) lies beyond the slanted edge, where x + y = 2, but inside the 2 x 2
    // box, so only the precise test misses it. (3, 3) is outside both.
    const Case cases[] = {
        { { 0.5f, 0.5f, 5 }, true, 5.0f },
        { { 1.8f, 1.8f, 5 }, true, -1.0f },
        { { 1.8f, 1.8f, 5 }, false, 5.0f },
        { { 3.0f, 3.0f, 5 }, false, -1.0f },
    };
    for (const Case& c : cases) {
        Vector3 hit;
        // The direction is 10 long, yet the expected result is the true distance of 5, not the ray
        // parameter 0.5.
        EXPECT_FLOAT_EQ(p.intersectRayLocal(c.start, { 0, 0, -10 }, &hit, c.precise), c.expected)
            << c.start.x << (c.precise ? " precise" : " box");
        // Without a place to store the hit point the result is just a yes or no: 1 for a hit and
        // -1 for a miss.
        EXPECT_FLOAT_EQ(p.intersectRayLocal(c.start, { 0, 0, -1 }, nullptr, c.precise), c.expected > 0 ? 1.0f : -1.0f);
    }
}

TEST_F(PrimitiveTest, LayerSpacePickingFollowsThePrimitivesPlaceAndScale)
{
    // The triangle of the test above, moved to x = 10 and doubled: (10, 0)-(14, 0)-(10, 4).
    Layer3D layer;
    auto* p = new Primitive();
    layer.addChild(p);
    addCornerTriangle(*p);
    p->x = 10.0f;
    p->scaleX = 2.0f;
    p->scaleY = 2.0f;
    p->scaleZ = 2.0f;
    p->flags |= ObjectFlag::localTransform;
    p->updateWorldTransform();
    struct Case {
        float x;
        float y;
        int rayFlags;
        bool hit;
    };
    // In the triangle's own space (11, 1) is (0.5, 0.5), and (13.5, 3.5) is (1.75, 1.75), past the
    // slanted edge but in the box. (1, 1) would hit if the position were ignored.
    const Case cases[] = {
        { 11.0f, 1.0f, RayFlag::precise, true },
        { 13.5f, 3.5f, RayFlag::precise, false },
        { 13.5f, 3.5f, 0, true },
        { 1.0f, 1.0f, 0, false },
    };
    for (const Case& c : cases) {
        // The primitive's depth is read back, so the ray starts exactly 5 in front of it.
        const Vector3 at = p->localToGlobal3D(true, 0, 0, 0);
        Vector3 hit {};
        const float distance = p->intersectRay({ c.x, c.y, at.z + 5.0f }, { 0, 0, -1 }, &hit, c.rayFlags, false);
        EXPECT_EQ(distance > 0.0f, c.hit) << c.x << " " << c.y;
        if (c.hit) {
            // The scale of 2 makes this 2.5 in the primitive's own units, so the distance must be
            // converted back.
            EXPECT_NEAR(distance, 5.0f, 1e-3f);
            EXPECT_NEAR(hit.x, c.x, 1e-3f);
        }
        EXPECT_EQ(p->intersectRay({ c.x, c.y, at.z + 5.0f }, { 0, 0, -1 }, nullptr, c.rayFlags, false) > 0.0f, c.hit);
    }
    Primitive loose;
    // A primitive outside a layer reports a miss, and the record may be null.
    EXPECT_LT(loose.hitTestDistance(nullptr, Ray { { 0, 0, 5 }, { 0, 0, -1 } }, false, true, 0, 0), 0.0f);
}

TEST_F(PrimitiveTest, PrecisePickingSkipsTrianglesLeftPointingAtRemovedVertices)
{
    Primitive p;
    addCornerTriangle(p);
    // Takes out one vertex, number 2, but leaves the triangle 0, 2, 1 in place, so its second
    // index now points past the end. The ray below goes through the triangle as it was.
    p.removeVertices(2, 1);
    Vector3 hit;
    EXPECT_FLOAT_EQ(p.intersectRayLocal({ 0.5f, 0.5f, 5 }, { 0, 0, -1 }, &hit, true), -1.0f);
    p.updateFaceNormals();
    // The broken triangle still gets its three entries, which keeps the normals in step with the
    // indices.
    EXPECT_EQ(p.faceNormals().size(), 3u);
}

TEST_F(PrimitiveTest, NeighboursJoinTheTwoTrianglesOfAQuad)
{
    Primitive p;
    addLine(p, 4);
    p.addQuad(0, 1, 2, 3);
    p.updateTriangleNeighbours();
    const std::vector<std::int32_t>& n = p.triangleNeighbours();
    ASSERT_EQ(n.size(), 6u);
    // Each triangle has three entries, one per edge, holding the neighbour's number or -1. The two
    // triangles share the edge between vertices 0 and 2, so each names the other once and the four
    // outer edges hold -1.
    EXPECT_EQ(std::count(n.begin(), n.begin() + 3, 1), 1);
    EXPECT_EQ(std::count(n.begin() + 3, n.end(), 0), 1);
    EXPECT_EQ(std::count(n.begin(), n.end(), -1), 4);
}

TEST_F(PrimitiveTest, SphereRadiusChangesScaleInPlace)
{
    Sphere sphere(6, 3, 1.0f);
    const int vertices = sphere.vertexCount();
    sphere.radius = 3.0f;
    sphere.prepareGeometry();
    EXPECT_EQ(sphere.vertexCount(), vertices);
    EXPECT_FLOAT_EQ(sphere.vertexPosition(0).y, -3.0f);
    // A lock holds back the change of radius even though prepareGeometry is called.
    sphere.geometryLocked = true;
    sphere.radius = 5.0f;
    sphere.prepareGeometry();
    EXPECT_FLOAT_EQ(sphere.vertexPosition(0).y, -3.0f) << "a locked sphere waits";
    sphere.geometryLocked = false;
    sphere.segments = 10;
    sphere.prepareGeometry();
    // Three stacks have two rings between the poles, now of 10 + 1 vertices each.
    EXPECT_EQ(sphere.vertexCount(), 2 * 11 + 2);
}

TEST_F(PrimitiveTest, ASphereBuiltWithRadiusZeroTakesItsSizeWhenTheRadiusChanges)
{
    Sphere sphere(6, 3, 0.0f);
    // Scaling the old positions by new radius over old would divide by zero here, so the vertices
    // must get their places some other way.
    sphere.radius = 2.0f;
    sphere.prepareGeometry();
    EXPECT_FLOAT_EQ(sphere.vertexPosition(0).y, -2.0f);
    for (int i = 0; i < sphere.vertexCount(); ++i) {
        const Vector3 p = sphere.vertexPosition(i);
        EXPECT_NEAR(std::sqrt(dot(p, p)), 2.0f, 1e-5f) << i;
    }
}

TEST_F(PrimitiveTest, ABoxBuiltFlatGrowsAlongTheFlatAxis)
{
    // With a width of 0 the near and far sides coincide, so a vertex's position cannot tell which
    // side it is on when the box grows.
    Box box("", Box::halvesLayout, false, 0.0f, 1.0f, 1.0f, 1, 1, 1);
    box.setWidth(2.0f);
    box.prepareGeometry();
    int far = 0;
    for (int i = 0; i < box.vertexCount(); ++i) {
        const float x = box.vertexPosition(i).x;
        // The comparison is exact on purpose: the vertices must land on 0 or on the new width,
        // with no rounding left over.
        EXPECT_TRUE(x == 0.0f || x == 2.0f) << i;
        far += x == 2.0f ? 1 : 0;
    }
    EXPECT_EQ(far, 12) << "the x = W face and the far edges of four others";
    // The unit coordinate is the same one that the layout table expects for vertex 8.
    EXPECT_FLOAT_EQ(box.vertexUnitTexCoord(8)[1], 1.0f) << "texture coordinates stay";
}

// A layer whose camera looks down -z from z = 50.
struct SortScene {
    Layer3D layer;
    SortScene() { layer.getCamera()->setPosition(0, 0, 50); }
    Sphere* sphereAt(float z) { return placeAt(layer, new Sphere(8, 4, 1.0f), z); }
};

TEST_F(PrimitiveTest, BlendedPrimitivesSortByTheDistanceOfTheirCentre)
{
    SortScene scene;
    Sphere* nearer = scene.sphereAt(10.0f);
    Sphere* farther = scene.sphereAt(-30.0f);
    for (Sphere* sphere : { nearer, farther }) {
        // The blending flag is set before queueing, because that is when the sort key is worked
        // out.
        sphere->mainRenderItem()->state.classFlags |= ClassFlag::BLENDING;
        sphere->enqueueRenderItem(sphere->mainRenderItem());
    }
    // The camera is at z = 50, so the distances are 50 - 10 and 50 + 30. They are taken to the
    // centre; the nearest surface point would give 39.
    EXPECT_NEAR(nearer->mainRenderItem()->sortKey, 40.0f, 1e-3f);
    EXPECT_NEAR(farther->mainRenderItem()->sortKey, 80.0f, 1e-3f);
    Sphere* opaque = scene.sphereAt(0.0f);
    // This sphere is 50 from the camera, so a key of 0 shows that the depth was left out, not that
    // it happened to be zero.
    opaque->mainRenderItem()->state.classFlags &= ~ClassFlag::BLENDING;
    opaque->enqueueRenderItem(opaque->mainRenderItem());
    EXPECT_FLOAT_EQ(opaque->mainRenderItem()->sortKey, 0.0f) << "opaque items keep no depth";
}

TEST_F(PrimitiveTest, AQueuedPrimitiveDrawsAllItsVertices)
{
    SortScene scene;
    Sphere* sphere = scene.sphereAt(0.0f);
    sphere->enqueueRenderItem(sphere->mainRenderItem());
    EXPECT_EQ(sphere->mainRenderItem()->vertexCount(), 29);
    sphere->segments = 10;
    // prepareGeometry is not called here, so the new segment count has to reach the item through
    // queueing. Three rings of 10 + 1 and two poles make 35 vertices.
    sphere->enqueueRenderItem(sphere->mainRenderItem());
    EXPECT_EQ(sphere->mainRenderItem()->vertexCount(), 3 * 11 + 2) << "a rebuild before the draw counts";
}

TEST_F(PrimitiveTest, OutsideA3DLayerAPrimitiveStartsANewRunOfItsOrderedQueue)
{
    for (const bool in3D : { false, true }) {
        RenderQueueOrderedBatch queue("ordered", 0);
        RenderItem earlier;
        // An item is already waiting, so a new run cannot be explained by an empty queue.
        queue.addItem(&earlier);
        Sphere sphere(8, 4, 1.0f);
        if (in3D)
            sphere.flags |= ObjectFlag::inLayer3D;
        RenderItem* item = sphere.mainRenderItem();
        item->state.setQueue(&queue);
        // -1 marks the item as not stamped. A 2D primitive must replace it when rendered, and one
        // flagged as being in a 3D layer must leave it alone.
        item->frameStamp = -1;
        sphere.render();
        // If render moved the item to another queue, the stamp would say nothing about this one.
        ASSERT_EQ(item->state.queue, &queue);
        EXPECT_EQ(item->frameStamp != -1, !in3D) << (in3D ? "3D" : "2D") << ": a run starts with a stamped item";
    }
}

TEST_F(PrimitiveTest, SizesChangedToZeroOrBelowBecomeTheSmallestSize)
{
    Tube tube(8, false, 1.0f, 1.0f, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    tube.upperRadius = 0.0f;
    tube.lowerRadius = -3.0f;
    tube.setHeight(-1.0f);
    tube.prepareGeometry();
    // The corrected sizes are written back to the fields as well as used for the vertices, so
    // later changes start from valid values.
    EXPECT_FLOAT_EQ(tube.upperRadius, Tube::minimumSize);
    EXPECT_FLOAT_EQ(tube.lowerRadius, Tube::minimumSize);
    EXPECT_FLOAT_EQ(tube.height, Tube::minimumSize);
    EXPECT_NEAR(tube.vertexPosition(0).x, Tube::minimumSize, 1e-7f);
    EXPECT_NEAR(tube.vertexPosition(1).x, Tube::minimumSize, 1e-7f);
    EXPECT_FLOAT_EQ(tube.vertexPosition(0).y, Tube::minimumSize);

    Sphere sphere(6, 3, 1.0f);
    sphere.radius = -1.0f;
    sphere.prepareGeometry();
    EXPECT_FLOAT_EQ(sphere.radius, Sphere::minimumRadius);
    EXPECT_NEAR(sphere.vertexPosition(0).y, -Sphere::minimumRadius, 1e-7f);

    // No prepareGeometry here: the constructor itself must raise sizes and segments that are too
    // small.
    Tube tiny(1, false, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(tiny.segments, Tube::minimumSegments);
    EXPECT_FLOAT_EQ(tiny.upperRadius, Tube::minimumSize);
    EXPECT_FLOAT_EQ(tiny.height, Tube::minimumSize);
}

TEST_F(PrimitiveTest, ChangingATubesArcAloneKeepsItsGeometry)
{
    Tube tube(8, false, 1.0f, 1.0f, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    tube.arcDegrees = 90.0f;
    tube.prepareGeometry();
    // Still the 9 pairs of the full turn, although the arc is now 90 degrees.
    EXPECT_EQ(tube.vertexCount(), 18);
    tube.segments = 4;
    tube.prepareGeometry();
    EXPECT_EQ(tube.vertexCount(), 6)
        << "the next rebuild takes the arc: trunc(90 / 360 x 4 + 1) pairs and the closing one";
    // Three pairs of vertices have two quads between them.
    EXPECT_EQ(tube.triangleCount(), 4);
}

TEST_F(PrimitiveTest, AQuadSpansItsCornersFacingZWithTheGivenCoordinates)
{
    const std::array<Vector3, 4> corners { { { -1, 0, 2 }, { 3, 0, 2 }, { 3, 5, 4 }, { -1, 5, 4 } } };
    Quad quad(corners, { { { 0, 0 }, { 0.5f, 0 }, { 0.5f, 0.25f }, { 0, 0.25f } } });
    EXPECT_EQ(quad.boundsMin, (Vector3 { -1, 0, 2 }));
    EXPECT_EQ(quad.boundsMax, (Vector3 { 3, 5, 4 }));
    EXPECT_FLOAT_EQ(quad.width, 4.0f);
    EXPECT_FLOAT_EQ(quad.height, 5.0f);
    // The corners' z runs from 2 to 4, so the quad is tilted.
    EXPECT_FLOAT_EQ(quad.extentDepth, 2.0f);
    EXPECT_EQ(quad.indices(), (std::vector<std::uint16_t> { 0, 1, 2, 0, 2, 3 }));
    // The normal is a fixed (0, 0, 1) and does not follow the tilt.
    EXPECT_EQ(quad.vertexNormal(2), (std::array<std::int8_t, 3> { -1, -1, 127 })) << "(0, 0, 1) packed";
    EXPECT_EQ(quad.vertexUnitTexCoord(2), (std::array<float, 2> { 0.5f, 0.25f }));
}

TEST_F(PrimitiveTest, AnEmptyPrimitiveHasZeroBoundsAndTheSmallestSphere)
{
    Primitive p;
    // With no vertices to measure, the bounds must come out as plain zeros instead of the extremes
    // a search might start from.
    p.boundsDirty = true;
    p.ensureBounds();
    EXPECT_EQ(p.boundsMin, (Vector3 { 0, 0, 0 }));
    EXPECT_EQ(p.boundsMax, (Vector3 { 0, 0, 0 }));
    EXPECT_FLOAT_EQ(p.width, 0.0f);
    // The radius stays above zero even when there is nothing to enclose.
    EXPECT_NEAR(p.boundingRadius, 0.0316f, 1e-4f);
}

// The corner triangle on a primitive of its own at depth `z` under `parent`.
Primitive* addTriangleAt(DisplayObject& parent, float z)
{
    // Placing the primitive before it has vertices is fine, as they are given in its own space.
    Primitive* p = placeAt(parent, new Primitive(), z);
    addCornerTriangle(*p);
    return p;
}

TEST_F(PrimitiveTest, ANearerChildIsTheRecordedHitOfATouch)
{
    Layer3D layer;
    Primitive* outer = addTriangleAt(layer, 0.0f);
    Primitive* inner = addTriangleAt(*outer, 2.0f);
    const Vector3 top = inner->localToGlobal3D(true, 0, 0, 0);
    // The ray starts 5 above the inner triangle, which lies 2 in front of the outer one, and
    // passes through both.
    const Ray ray { { 0.5f, 0.5f, top.z + 5.0f }, { 0, 0, -1 } };
    HitRecord record;
    const float distance = outer->hitTestDistance(&record, ray, true, false, 0, 0);
    EXPECT_NEAR(distance, 5.0f, 1e-3f);
    EXPECT_EQ(record.object, inner);
    HitRecord own;
    // With the children left out, the ray goes on to the outer triangle, 7 away.
    EXPECT_GT(outer->hitTestDistance(&own, ray, false, false, 0, 0), distance);
    EXPECT_EQ(own.object, outer) << "without the children the primitive itself is hit";
    // (3, 3) is outside both triangles and their boxes, so even the record passed in does not turn
    // this into a hit.
    const Ray past { { 3.0f, 3.0f, top.z + 5.0f }, { 0, 0, -1 } };
    EXPECT_LT(outer->hitTestDistance(&record, past, true, false, 0, 0), 0.0f);
}

TEST_F(PrimitiveTest, ShadowDataNamesTheFirstCascadeForAPrimitiveNearTheCamera)
{
    // The lights are reset before and after, so a light from another test cannot cast here and
    // this one does not affect later tests. The inner block ends the light's life before the
    // second reset.
    Light::resetLightsForTests();
    {
        Layer3D layer;
        Camera* camera = layer.getCamera();
        camera->setPosition(0, -8, 9);
        // The vector has length 1 and points from (0, -8, 9) down towards the origin, so the
        // sphere there is in view.
        camera->setDirection(0, std::cos(0.9f), -std::sin(0.9f));
        camera->update();
        Sphere* sphere = placeAt(layer, new Sphere(8, 4, 0.5f), 0.0f);
        // Taken before a light exists, so the later 1 must come from the light and its cascades.
        EXPECT_EQ(sphere->getShadowData(), 0) << "no directional caster";
        Light light(LightKind::directional);
        light.dirX = 0.2f, light.dirY = 0.1f, light.dirZ = -1.0f;
        light.setCastsShadows(true);
        // The cascades are fitted to the camera, so its position and direction have to be set and
        // updated first.
        light.updateShadowCascades(*camera, true, 1024);
        EXPECT_EQ(sphere->getShadowData(), 1);
        Primitive loose;
        EXPECT_EQ(loose.getShadowData(), 0) << "outside a layer there is no camera";
    }
    Light::resetLightsForTests();
}

} // namespace
