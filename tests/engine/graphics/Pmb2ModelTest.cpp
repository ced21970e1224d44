/*
 * Loads a cube mesh through a model collection and fires rays at the resulting model, checking the
 * distance, the hit point and the triangle index. Each test has a fresh fixture, and load() must
 * run before the model is used. Rays are tested against the vertex data or against separate
 * picking triangles, which have to give the same answers.
 */
#include "engine/graphics/Pmb2Model.h"

#include "ModelTestMeshes.h"
#include "engine/graphics/CorvaneModelCollection.h"

#include <gtest/gtest.h>

namespace {

class Pmb2ModelTest : public testing::Test {
protected:
    // The reference points into the collection, so it is valid only while the fixture lives.
    Pmb2Model& load(Pmb2File file)
    {
        file.scale = 100.0f; // the cube's half size 100 is 1 model unit
        EXPECT_TRUE(collection.setContents(std::move(file)));
        collection.finishLoading();
        return static_cast<Pmb2Model&>(*collection.model(0));
    }

    CorvaneModelCollection collection;
};

const Vector3 unit { 1, 1, 1 };

TEST_F(Pmb2ModelTest, ARayHitsTheNearFaceWithAndWithoutPickingTriangles)
{
    Pmb2Model& cube = load(cubeFile());
    for (bool picking : { false, true }) {
        if (picking)
            cube.buildPickTriangles();
        Vector3 hit;
        // -2 is neither a triangle index nor the miss value -1, so an output left unwritten fails
        // the range check below.
        std::int32_t triangle = -2;
        const float d
            = cube.rayTest(&hit, &triangle, 99, 0.0f, Vector3 { 5, 0.2f, 0.1f }, Vector3 { -1, 0, 0 }, unit, 1.0f);
        // From x = 5 to the face at x = 1 is 4 model units, times the file scale of 100. The hit
        // point stays in model units.
        EXPECT_NEAR(d, 400.0f, 0.01f) << picking;
        EXPECT_NEAR(hit.x, 1.0f, 1e-4f) << picking;
        EXPECT_NEAR(hit.y, 0.2f, 1e-4f) << picking;
        EXPECT_GE(triangle, 0) << picking;
        EXPECT_LE(triangle, 1) << picking;
    }
    EXPECT_EQ(cube.pickTriangles.size(), 12u);
}

TEST_F(Pmb2ModelTest, ARayMissingTheSphereTestsNoTriangle)
{
    Pmb2Model& cube = load(cubeFile());
    std::int32_t triangle = 5;
    EXPECT_EQ(cube.rayTest(nullptr, &triangle, 99, 0.0f, Vector3 { 5, 9, 0 }, Vector3 { -1, 0, 0 }, unit, 1.0f), -1.0f);
    EXPECT_EQ(triangle, -1);
}

TEST_F(Pmb2ModelTest, AFilterTestsOnlyItsTriangle)
{
    Pmb2Model& cube = load(cubeFile());
    cube.buildPickTriangles();
    // Triangles 0 and 1 are the +x face; 4 is on the +y face.
    EXPECT_LT(
        cube.rayTest(nullptr, nullptr, 4, 0.0f, Vector3 { 5, 0.2f, 0.1f }, Vector3 { -1, 0, 0 }, unit, 1.0f), 0.0f);
    // The cube's triangles are 0 to 11, so a filter of 12 selects none in particular and all are
    // tested, as with 99.
    EXPECT_GT(
        cube.rayTest(nullptr, nullptr, 12, 0.0f, Vector3 { 5, 0.2f, 0.1f }, Vector3 { -1, 0, 0 }, unit, 1.0f), 0.0f);
}

TEST_F(Pmb2ModelTest, AnUntestableIndexTypeReportsTheLargeDistance)
{
    Pmb2Model& cube = load(cubeFile(pmb2::indexUInt8));
    EXPECT_EQ(cube.rayTest(nullptr, nullptr, 99, 0.0f, Vector3 { 5, 0.2f, 0.1f }, Vector3 { -1, 0, 0 }, unit, 1.0f),
        Pmb2Model::untestedDistance);
}

TEST_F(Pmb2ModelTest, ReleasingVertexDataKeepsOnlyThePickingTriangles)
{
    Pmb2Model& cube = load(cubeFile());
    cube.releaseVertexData();
    EXPECT_EQ(cube.streams[0].data(), nullptr);
    EXPECT_EQ(cube.pickTriangles.size(), 12u);
    EXPECT_GT(
        cube.rayTest(nullptr, nullptr, 99, 0.0f, Vector3 { 0.3f, 5, 0.1f }, Vector3 { 0, -1, 0 }, unit, 1.0f), 0.0f);
}

} // namespace
