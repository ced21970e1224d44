// Pmb2File: the decoded contents of a model file (meshes with their channels, index data and
// bounds, the frame table, dummies, skeleton, skins and attachments), as plain data that
// the model readers fill and the writer writes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Numbers of the model file formats.
namespace pmb2 {
// Channel codes of the fixed vertex channels; other codes are texture-coordinate channels.
constexpr std::int32_t codePosition = 4;
constexpr std::int32_t codeNormal = 5;
constexpr std::int32_t codeTangent = 6;
constexpr std::int32_t codeBinormal = 7;
constexpr std::int32_t codeColour = 8;
// Index types the draw, shadow and picking paths read.
constexpr std::uint8_t indexUInt8 = 1;
constexpr std::uint8_t indexUInt16 = 3;
// Vertex component types used by model files.
constexpr std::uint8_t typeInt8 = 0;
constexpr std::uint8_t typeUInt8 = 1;
constexpr std::uint8_t typeInt16 = 2;
constexpr std::uint8_t typeUInt16 = 3;
constexpr std::uint8_t typeFloat = 6;
// Skin influences kept per vertex, and the weight they add up to.
constexpr int keptInfluences = 4;
constexpr std::uint32_t fullWeight = 65535;
// Bones a skin palette holds.
constexpr std::int32_t maxBones = 68;
// Floats per dummy track record (position x, y, z, rotation x, y, z in degrees).
constexpr int dummyRecordFloats = 6;
// Bytes of one bounds record: sphere (4 floats), minimum and maximum corners (3 each).
constexpr int boundsRecordBytes = 40;

// Bytes per component of a component-type code, or 0 for a code a model file may not use
// (no size, size 0, or the 100-byte type 10).
std::int32_t componentSize(std::int32_t type);
// The byte form truncate((v x 255 - 1) x 0.5) of one direction component, in double
// precision, clamped to a signed byte.
std::int8_t directionByte(double component);
} // namespace pmb2

// One vertex channel: keyframeCount blocks of vertexCount elements, and the keyframe used at
// each stored frame.
struct Pmb2Channel {
    std::int32_t code = 0;
    // Stream slot chosen by a reader that knows it (the JSON reader); -1: mapped by code.
    std::int32_t slot = -1;
    std::uint8_t componentType = 0;
    std::int32_t components = 0;
    std::int32_t keyframeCount = 1;
    bool normalised = false;
    std::vector<std::uint8_t> data;
    std::vector<std::uint16_t> keyframeIndex;

    std::int32_t elementSize() const { return pmb2::componentSize(componentType) * components; }
};

// Skin of a mesh: four bone indices and four weights per vertex.
struct Pmb2Skin {
    std::vector<std::uint8_t> boneIndices;
    std::vector<std::uint16_t> weights;
};

struct Pmb2Mesh {
    std::string name;
    std::int32_t materialIndex = 0;
    std::int32_t triangleCount = 0;
    std::int32_t vertexCount = 0;
    std::uint8_t indexType = pmb2::indexUInt16;
    std::vector<std::uint8_t> indices;
    std::vector<Pmb2Channel> channels;
    // Bounds records (boundsCount of each) and the record used at each stored frame.
    std::int32_t boundsCount = 0;
    std::vector<std::uint16_t> boundsIndex;
    std::vector<std::array<float, 4>> spheres;
    std::vector<std::array<float, 3>> minimums;
    std::vector<std::array<float, 3>> maximums;
    bool hasSkin = false;
    Pmb2Skin skin;

    const Pmb2Channel* findChannel(std::int32_t code) const;
    // Puts a channel into the list by slot, keeping ascending slot order; a channel of a slot
    // already listed replaces it.
    void declareChannel(Pmb2Channel channel);
};

struct Pmb2Dummy {
    std::string name;
    // storedFrameCount records of six floats.
    std::vector<float> track;
};

struct Pmb2Bone {
    std::string name;
    std::string parentName;
    std::array<float, 3> position {};
    std::array<float, 3> rotation {};
};

struct Pmb2Attachment {
    std::string name;
    std::string boneName;
    std::array<float, 3> position {};
    std::array<float, 3> rotation {};
};

struct Pmb2File {
    float version = 0.0f;
    float offset = 0.0f;
    float scale = 1.0f;
    std::int32_t materialCount = 0;
    std::int32_t frameCount = 1;
    std::int32_t storedFrameCount = 1;
    std::vector<std::uint16_t> frameToStored { 0 };
    std::vector<std::uint16_t> storedFrameNumbers { 0 };
    std::vector<Pmb2Mesh> meshes;
    std::vector<Pmb2Dummy> dummies;
    std::vector<Pmb2Bone> bones;
    std::vector<Pmb2Attachment> attachments;
};
