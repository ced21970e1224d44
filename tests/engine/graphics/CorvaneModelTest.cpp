/*
 * Loads cube models from files built in memory and checks the shadow data made from them: merged
 * positions, dropped triangles, edge neighbours, face normals, and what is kept in which shadows
 * mode. load returns a reference into the fixture's collection, so it must not be used beyond the
 * test. The last test compares the fast neighbour search with the pairwise kernel on generated
 * indices.
 */
#include "engine/graphics/CorvaneModel.h"

#include "ModelTestMeshes.h"
#include "engine/core/VertexKernels.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/ModelSceneHooks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The graphics options are shared, so a shadows mode set by one test is cleared before the next.
class CorvaneModelTest : public testing::Test {
protected:
    void SetUp() override { ModelGraphicsOptions::resetForTest(); }
    void TearDown() override { ModelGraphicsOptions::resetForTest(); }

    // Set the options before calling this: finishLoading already builds the shadow data of the
    // mode in force.
    CorvaneModel& load(Pmb2File file)
    {
        EXPECT_TRUE(collection.setContents(std::move(file)));
        collection.finishLoading();
        return *collection.model(0);
    }

    CorvaneModelCollection collection;
};

TEST_F(CorvaneModelTest, ACubeOf24VerticesMergesTo8PositionsAnd12Triangles)
{
    // A cube has 6 faces with 4 corners of their own, 24 vertices in all. Three faces meet at a
    // corner, so merging equal positions leaves 24 / 3 = 8. Two triangles a face give 12,
    // whichever index width the file uses.
    for (std::uint8_t type : { pmb2::indexUInt16, pmb2::indexUInt8 }) {
        CorvaneModelCollection cubes;
        ASSERT_TRUE(cubes.setContents(cubeFile(type)));
        CorvaneModel& cube = *cubes.model(0);
        cube.ensureShadowMesh();
        EXPECT_EQ(cube.shadowVertexCount, 8) << int(type);
        EXPECT_EQ(cube.shadowTriangleCount, 12) << int(type);
        EXPECT_EQ(cube.shadowPositions->count(), 8u);
        // Merge order follows the source vertices: the first face's corners come first.
        std::int16_t first[3];
        std::memcpy(first, cube.shadowPositions->data(), 6);
        EXPECT_EQ(first[0], 100);
        EXPECT_EQ(first[1], -100);
    }
}

TEST_F(CorvaneModelTest, TrianglesThatCollapseAreDropped)
{
    Pmb2File file = cubeFile();
    // Triangle 0 becomes (0, 1, 11): vertex 11 repeats the corner of vertex 1.
    file.meshes[0].indices[4] = 11;
    // The indices are stored as bytes: bytes 4 and 5 are the low and high byte of the third 16-bit
    // index. Once vertices 1 and 11 are merged, the triangle has two equal corners and no area,
    // which leaves 11 of 12.
    file.meshes[0].indices[5] = 0;
    CorvaneModel& cube = load(std::move(file));
    cube.ensureShadowMesh();
    EXPECT_EQ(cube.shadowTriangleCount, 11);
}

TEST_F(CorvaneModelTest, FloatPositionsGiveNoShadowMesh)
{
    Pmb2File file = cubeFile();
    Pmb2Channel& positions = file.meshes[0].channels[0];
    std::vector<std::uint8_t> floats;
    // Widens each 16-bit coordinate to a float of the same value, so that the component type is
    // what differs from the working cube.
    for (std::size_t i = 0; i < positions.data.size(); i += 2) {
        std::int16_t s;
        std::memcpy(&s, &positions.data[i], 2);
        const float f = s;
        std::uint8_t bytes[4];
        std::memcpy(bytes, &f, 4);
        floats.insert(floats.end(), bytes, bytes + 4);
    }
    positions.data = floats;
    positions.componentType = pmb2::typeFloat;
    CorvaneModel& cube = load(std::move(file));
    testing::internal::CaptureStdout();
    cube.ensureShadowMesh();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("CorvaneModel::buildShadowMesh"), std::string::npos);
    EXPECT_EQ(cube.shadowPositions, nullptr);
}

TEST_F(CorvaneModelTest, AClosedCubeHasANeighbourOnEveryEdgeAndOutwardNormals)
{
    CorvaneModel& cube = load(cubeFile());
    cube.ensureShadowData(1);
    ASSERT_TRUE(cube.hasShadowData(1));
    // An entry of -1 would mark an edge without a second triangle, which a closed mesh does not
    // have.
    for (std::int32_t n : cube.triangleNeighbours)
        EXPECT_GE(n, 0);
    // The first face looks along +x.
    EXPECT_EQ(cube.faceNormals[0], 127);
    EXPECT_EQ(cube.faceNormals[1], 0);
    EXPECT_EQ(cube.faceNormals[2], 0);
}

TEST_F(CorvaneModelTest, TheShadowsModeDecidesWhatShadowDataAModelKeeps)
{
    CorvaneModel& cube = load(cubeFile());
    collection.onShadowsModeChanged(2);
    // Having mode 2's data does not count as having mode 1's.
    EXPECT_TRUE(cube.hasShadowData(2));
    EXPECT_FALSE(cube.hasShadowData(1));
    collection.onShadowsModeChanged(1);
    EXPECT_TRUE(cube.hasShadowData(1));
    // With keeping on, a switch to mode 0 leaves the data in place; with it off, the same switch
    // drops it.
    collection.setKeepShadowData(true);
    collection.onShadowsModeChanged(0);
    EXPECT_TRUE(cube.hasShadowData(2));
    collection.setKeepShadowData(false);
    collection.onShadowsModeChanged(0);
    EXPECT_FALSE(cube.hasShadowData(2));
}

TEST_F(CorvaneModelTest, LoadingBuildsTheShadowDataOfTheCurrentMode)
{
    // Has to be set before load. No mode change is announced afterwards, so the data can come from
    // loading alone.
    ModelGraphicsOptions::instance().shadowsMode = [] { return 1; };
    CorvaneModel& cube = load(cubeFile());
    EXPECT_TRUE(cube.hasShadowData(1));
}

} // namespace

namespace {

TEST(CorvaneModelNeighbours, TheSortedEdgeSearchGivesThePairwiseKernelsTable)
{
    // A fixed seed makes a failure repeatable. The low 8 bits are dropped because they repeat
    // quickly in a generator of this kind.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    // Four vertices allow just 6 different edges for the 600 triangle sides, so edges are shared
    // many times and triangles collapse. With 300 vertices many edges have no partner, which tests
    // the -1 entries.
    for (std::uint32_t vertices : { 4u, 9u, 30u, 300u }) {
        std::vector<std::uint16_t> indices;
        for (int i = 0; i < 3 * 200; ++i)
            indices.push_back(static_cast<std::uint16_t>(next(vertices)));
        // The kernel works on a table already filled with -1, one entry per triangle side, while
        // findTriangleNeighbours gets an empty vector and must size it itself.
        std::vector<std::int32_t> expected(indices.size(), -1);
        computeTriangleNeighbours(expected.data(), indices.size() / 3, indices.data());
        std::vector<std::int32_t> found;
        CorvaneModel::findTriangleNeighbours(found, indices);
        EXPECT_EQ(found, expected) << vertices;
    }
}

} // namespace
