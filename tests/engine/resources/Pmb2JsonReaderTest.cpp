/*
 * Passes small JSON models to readText and inspects the packed model it fills: 16-bit positions
 * and indices, byte-sized normals, bounds and materials. The tests find vertex data by slot, where
 * 0 holds positions, 1 normals, 2 tangents and 5 texture coordinates. Expected numbers are worked
 * out from the offset, scale and shape given in each text.
 */
#include "engine/resources/Pmb2JsonReader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The index counts 16-bit values, not bytes or vertices. With three values per vertex, index 4 is
// the y of vertex 1. The copy avoids reading a 16-bit value from an address that may not be
// aligned for it.
std::int16_t int16At(const Pmb2Channel& channel, std::size_t i)
{
    std::int16_t v = 0;
    std::memcpy(&v, &channel.data[2 * i], 2);
    return v;
}

// The result refers into the mesh, which must outlive it. A missing slot records a failure without
// ending the test, and the static empty channel gives the reference something valid to refer to.
const Pmb2Channel& channelOfSlot(const Pmb2Mesh& mesh, std::int32_t slot)
{
    for (const Pmb2Channel& c : mesh.channels) {
        if (c.slot == slot)
            return c;
    }
    static const Pmb2Channel none;
    ADD_FAILURE() << "no channel of slot " << slot;
    return none;
}

TEST(Pmb2JsonReader, AFileWithOnlyObjectsHasUnitScaleAndNoMaterials)
{
    Pmb2JsonModel model;
    ASSERT_TRUE(Pmb2JsonReader::readText(R"({"objects": [{"name": "a", "faces": [0, 1, 2],
        "channels": [{"name": "position", "data": [0, 0, 0, 1, 0, 0, 0, 1, 0]}]}]})",
        model));
    EXPECT_FLOAT_EQ(model.file.scale, 1.0f);
    EXPECT_FLOAT_EQ(model.file.offset, 0.0f);
    EXPECT_TRUE(model.materials.empty());
    ASSERT_EQ(model.file.meshes.size(), 1u);
    // Counts come from the list lengths: 9 coordinates make 3 vertices and 3 indices make 1
    // triangle.
    EXPECT_EQ(model.file.meshes[0].vertexCount, 3);
    EXPECT_EQ(model.file.meshes[0].triangleCount, 1);
    EXPECT_EQ(model.file.frameCount, 1);
}

TEST(Pmb2JsonReader, StoresPositionsWithOffsetAndScaleClampedTo16Bits)
{
    Pmb2JsonModel model;
    ASSERT_TRUE(Pmb2JsonReader::readText(R"({"offset": 10, "scale": "100", "objects": [{"name": "a",
        "channels": [{"name": "position", "data": [0.5, "-0.5", 1000, -1000, 0, 0]}]}]})",
        model));
    const Pmb2Channel& positions = channelOfSlot(model.file.meshes[0], 0);
    // The offset is added after scaling: 0.5 x 100 + 10 = 60 and -0.5 x 100 + 10 = -40. The
    // coordinates 1000 and -1000 give 100010 and -99990, which are clamped to the ends of the
    // 16-bit range. Numbers written as strings count like plain ones.
    EXPECT_EQ(int16At(positions, 0), 60);
    EXPECT_EQ(int16At(positions, 1), -40);
    EXPECT_EQ(int16At(positions, 2), 32767);
    EXPECT_EQ(int16At(positions, 3), -32768);
}

TEST(Pmb2JsonReader, AShortNormalGivesEveryVertexTheSameBytes)
{
    Pmb2JsonModel model;
    ASSERT_TRUE(Pmb2JsonReader::readText(R"({"objects": [{"name": "a", "channels": [
        {"name": "position", "data": [0, 0, 0, 1, 1, 1]},
        {"name": "normal", "data": [0, 0, 1]}, {"name": "tangent", "data": [0, 0, -1]}]}]})",
        model));
    const Pmb2Mesh& mesh = model.file.meshes[0];
    // The single normal is repeated for both vertices. The signed byte range is used in full, so 1
    // becomes 127 and -1 becomes -128.
    EXPECT_EQ(channelOfSlot(mesh, 1).data, (std::vector<std::uint8_t> { 0, 0, 127, 0, 0, 127 }));
    const auto minus = static_cast<std::uint8_t>(-128);
    EXPECT_EQ(channelOfSlot(mesh, 2).data, (std::vector<std::uint8_t> { 0, 0, minus, 0, 0, minus }));
    EXPECT_FALSE(channelOfSlot(mesh, 1).normalised);
}

TEST(Pmb2JsonReader, FaceIndicesAreCutTo16BitsAndCheckedAgainstTheVertices)
{
    Pmb2JsonModel model;
    ASSERT_TRUE(Pmb2JsonReader::readText(R"({"objects": [
        {"name": "a", "faces": [65536, 1, 2], "channels": [{"name": "position", "data": [0,0,0, 1,0,0, 0,1,0]}]},
        {"name": "b", "faces": [0, 1, 3], "channels": [{"name": "position", "data": [0,0,0, 1,0,0, 0,1,0]}]}]})",
        model));
    // 65536 loses its upper bits and becomes 0 before the range check, which would otherwise
    // refuse it for a mesh of 3 vertices. Each index takes two bytes, the lower one first.
    EXPECT_EQ(model.file.meshes[0].indices, (std::vector<std::uint8_t> { 0, 0, 1, 0, 2, 0 }));
    // Index 3 is out of range for vertices 0 to 2. That drops the mesh's whole index list, but the
    // file is still accepted.
    EXPECT_EQ(model.file.meshes[1].triangleCount, 0);
    EXPECT_TRUE(model.file.meshes[1].indices.empty());
}

TEST(Pmb2JsonReader, AllNegativePositionsGiveANegativeMaximum)
{
    Pmb2JsonModel model;
    ASSERT_TRUE(Pmb2JsonReader::readText(R"({"objects": [{"name": "a",
        "channels": [{"name": "position", "data": [-5, -4, -3, -2, -2, -2]}]}]})",
        model));
    const Pmb2Mesh& mesh = model.file.meshes[0];
    // A maximum that started from 0 would stay at 0 here, since no coordinate reaches it.
    EXPECT_EQ(mesh.maximums[0], (std::array<float, 3> { -2, -2, -2 }));
    EXPECT_EQ(mesh.minimums[0], (std::array<float, 3> { -5, -4, -3 }));
    // The sphere is centred between the bounds: (-5 + -2) / 2 = -3.5.
    EXPECT_FLOAT_EQ(mesh.spheres[0][0], -3.5f);
}

TEST(Pmb2JsonReader, APlaneTurnedAboutXKeepsItsSecondVertexAlongX)
{
    Pmb2JsonModel model;
    ASSERT_TRUE(Pmb2JsonReader::readText(R"({"scale": 10, "objects": [{"name": "p", "shape":
        {"type": "plane", "width": 2, "height": 1, "tilex": 3, "transforms": ["rx", 90]}}]})",
        model));
    const Pmb2Mesh& mesh = model.file.meshes[0];
    ASSERT_EQ(mesh.vertexCount, 4);
    EXPECT_EQ(mesh.triangleCount, 2);
    const Pmb2Channel& positions = channelOfSlot(mesh, 0);
    // Values 0 and 3 are the x of the first two vertices: width 2 times scale 10 is 20. Turning
    // about x leaves this edge alone, so their y values stay equal.
    EXPECT_EQ(int16At(positions, 3) - int16At(positions, 0), 20);
    EXPECT_EQ(int16At(positions, 4), int16At(positions, 1));
    // The height runs along the turned second axis: z.
    EXPECT_EQ(int16At(positions, 9), 0);
    EXPECT_EQ(int16At(positions, 11), -9); // truncate(10 x -0.99999...)
    // A generated shape marks its normals as normalised, unlike the list read from a file above.
    EXPECT_TRUE(channelOfSlot(mesh, 1).normalised);
    const Pmb2Channel& uv = channelOfSlot(mesh, 5);
    float u = 0;
    // Texture coordinates are two 4-byte floats per vertex, so byte 8 is the u of the second
    // vertex, stretched by tilex to 3.
    std::memcpy(&u, &uv.data[8], 4);
    EXPECT_FLOAT_EQ(u, 3.0f);
}

TEST(Pmb2JsonReader, ReadsMaterialsWithTheirFirstMapOfEachType)
{
    Pmb2JsonModel model;
    ASSERT_TRUE(
        Pmb2JsonReader::readText(R"({"materials": [{"name": "hull", "maps": [{"type": "diffuse", "texture": "a"},
        {"type": "diffuse", "texture": "b"}, {"type": "normal", "texture": 7}, {"type": "bump", "texture": "c"}]},
        {"maps": []}], "objects": [{"name": "m", "material": "hull"}, {"name": "n", "material": "other"}]})",
            model));
    // The second material has no name and is left out.
    ASSERT_EQ(model.materials.size(), 1u);
    // Of the four maps two remain: the first diffuse one and the normal one. The second diffuse
    // map is ignored as a repeat, and "bump" is not taken in.
    ASSERT_EQ(model.materials[0].maps.size(), 2u);
    EXPECT_EQ(model.materials[0].maps[0].texture, "a");
    EXPECT_EQ(model.materials[0].maps[1].map, Pmb2JsonReader::mapNormal);
    // A number given as the texture is turned into its text.
    EXPECT_EQ(model.materials[0].maps[1].texture, "7");
    EXPECT_EQ(model.file.meshes[0].materialIndex, 0);
    // An unknown material name gives -1 and does not make the file fail.
    EXPECT_EQ(model.file.meshes[1].materialIndex, -1);
}

TEST(Pmb2JsonReader, RefusesAZeroScale)
{
    Pmb2JsonModel model;
    // The refusal is reported on standard output, so capturing has to start before the call;
    // fetching the text below also ends the capture.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Pmb2JsonReader::readText(R"({"scale": 0, "objects": []})", model));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Pmb2JsonReader::read"), std::string::npos);
}

} // namespace
