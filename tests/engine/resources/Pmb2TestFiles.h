// Builders of small model files for the model-format tests: a byte builder that spells out
// the file layout field by field, a small collection, and writers of the legacy layouts.
#pragma once

#include "engine/resources/Pmb2File.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class Bytes {
public:
    Bytes& u8(std::uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& u16(std::uint16_t v)
    {
        return u8(static_cast<std::uint8_t>(v & 0xFF)).u8(static_cast<std::uint8_t>(v >> 8));
    }
    Bytes& i32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& f32(float v)
    {
        std::uint32_t u = 0;
        std::memcpy(&u, &v, 4);
        return i32(static_cast<std::int32_t>(u));
    }
    Bytes& str(std::string_view s)
    {
        data.insert(data.end(), s.begin(), s.end());
        return u8(0);
    }
    Bytes& raw(std::string_view s)
    {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& append(const std::vector<std::uint8_t>& other)
    {
        data.insert(data.end(), other.begin(), other.end());
        return *this;
    }
    std::int32_t size() const { return static_cast<std::int32_t>(data.size()); }

    std::vector<std::uint8_t> data;
};

inline void putInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

inline std::vector<std::uint8_t> int16Triples(const std::vector<std::int16_t>& values)
{
    Bytes b;
    for (std::int16_t v : values)
        b.u16(static_cast<std::uint16_t>(v));
    return b.data;
}

// One triangle mesh "body" (3 vertices, 16-bit indices, 16-bit positions with two
// keyframes), two stored frames over three frames, one bounds record per keyframe, the
// dummy "shoot", and a two-bone skeleton skinning the mesh with one attachment.
inline Pmb2File smallCollection()
{
    Pmb2File file;
    file.version = 1.03f;
    file.offset = 0.5f;
    file.scale = 100.0f;
    file.materialCount = 1;
    file.frameCount = 3;
    file.storedFrameCount = 2;
    file.frameToStored = { 0, 0, 1 };
    file.storedFrameNumbers = { 0, 2 };
    Pmb2Mesh mesh;
    mesh.name = "body";
    mesh.triangleCount = 1;
    mesh.vertexCount = 3;
    mesh.indexType = pmb2::indexUInt16;
    mesh.indices = { 0, 0, 1, 0, 2, 0 };
    Pmb2Channel positions;
    positions.code = pmb2::codePosition;
    positions.slot = 0;
    positions.componentType = pmb2::typeInt16;
    positions.components = 3;
    positions.keyframeCount = 2;
    positions.data = int16Triples({ 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0, 10, 100, 0, 10, 0, 100, 10 });
    positions.keyframeIndex = { 0, 1 };
    mesh.channels.push_back(positions);
    mesh.boundsCount = 2;
    mesh.boundsIndex = { 0, 1 };
    mesh.spheres = { { 0.5f, 0.5f, 0.0f, 0.7f }, { 0.5f, 0.5f, 0.1f, 0.7f } };
    mesh.minimums = { { 0, 0, 0 }, { 0, 0, 0.1f } };
    mesh.maximums = { { 1, 1, 0.5f }, { 1, 1, 0.6f } };
    mesh.hasSkin = true;
    mesh.skin.boneIndices = { 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1 };
    mesh.skin.weights = { 65535, 0, 0, 0, 65535, 0, 0, 0, 30000, 35535, 0, 0 };
    file.meshes.push_back(mesh);
    file.dummies.push_back(Pmb2Dummy { "shoot", { 1, 2, 3, 0, 90, 0, 2, 4, 6, 0, 180, 0 } });
    file.bones.push_back(Pmb2Bone { "Root", "", { 0, 0, 0 }, { 0, 0, 0 } });
    file.bones.push_back(Pmb2Bone { "arm", "Root", { 1, 0, 0 }, { 0, 0, 90 } });
    file.attachments.push_back(Pmb2Attachment { "right hand", "arm", { 0.5f, 0, 0 }, { 0, 0, 0 } });
    return file;
}

// A legacy file (version 1.00, 1.01 or 1.02) of one mesh: one triangle, 16-bit positions
// with `keyframes` keyframes (one stored frame each) and a code-9 channel that no material
// maps; one dummy "shoot" from 1.01 on.
inline std::vector<std::uint8_t> legacyFile(float version, std::int32_t keyframes)
{
    Bytes b;
    b.raw("pmb2").u8(0).f32(version).f32(0.0f).f32(1.0f);
    b.i32(keyframes).i32(keyframes);
    for (std::int32_t f = 0; f < keyframes; ++f)
        b.u16(static_cast<std::uint16_t>(f));
    for (std::int32_t f = 0; f < keyframes; ++f)
        b.u16(static_cast<std::uint16_t>(f));
    b.i32(0).i32(1);
    b.str("hull").i32(0).i32(1).i32(3).i32(3).i32(2);
    b.u16(0).u16(1).u16(2);
    b.i32(2);
    b.i32(4).i32(2).i32(2).i32(3).i32(keyframes);
    for (std::int32_t k = 0; k < keyframes; ++k) {
        const auto z = static_cast<std::uint16_t>(k);
        b.u16(0).u16(0).u16(z).u16(10).u16(0).u16(z).u16(0).u16(10).u16(z);
    }
    for (std::int32_t f = 0; f < keyframes; ++f)
        b.u16(static_cast<std::uint16_t>(f));
    b.i32(9).i32(6).i32(4).i32(2).i32(1);
    for (int i = 0; i < 6; ++i)
        b.f32(0.25f);
    for (std::int32_t f = 0; f < keyframes; ++f)
        b.u16(0);
    for (std::int32_t k = 0; k < keyframes; ++k)
        b.f32(5).f32(5).f32(static_cast<float>(k)).f32(7);
    for (std::int32_t k = 0; k < keyframes; ++k)
        b.f32(0).f32(0).f32(static_cast<float>(k));
    for (std::int32_t k = 0; k < keyframes; ++k)
        b.f32(10).f32(10).f32(static_cast<float>(k) + 1);
    const float times100 = version * 100.0f;
    if (times100 >= 101.0f) {
        b.i32(1).str("shoot");
        for (std::int32_t f = 0; f < keyframes; ++f) {
            b.f32(1).f32(2).f32(static_cast<float>(f));
            if (times100 >= 102.0f)
                b.f32(10).f32(20).f32(30);
        }
    }
    return b.data;
}

// A sectioned file of version 1.03 from (tag, body) pairs in directory order.
inline std::vector<std::uint8_t> sectionedFile(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& sections)
{
    Bytes b;
    b.raw("pmb2").u8(0).f32(1.03f).i32(static_cast<std::int32_t>(sections.size()));
    for (const auto& [tag, body] : sections)
        b.raw(tag).i32(static_cast<std::int32_t>(body.size()));
    for (std::size_t i = sections.size(); i < 10; ++i)
        b.raw("    ").i32(0);
    for (const auto& [tag, body] : sections)
        b.append(body);
    return b.data;
}

// The offset of a section's body in a sectioned file (-1 when the tag is not listed).
inline std::int64_t sectionOffset(const std::vector<std::uint8_t>& file, std::string_view tag)
{
    auto i32 = [&](std::size_t at) {
        std::int32_t v = 0;
        std::memcpy(&v, &file[at], 4);
        return v;
    };
    const std::int32_t count = i32(9);
    std::int64_t body = 13 + 8 * std::int64_t(count < 10 ? 10 : count);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t entry = 13 + 8 * static_cast<std::size_t>(i);
        if (std::string_view(reinterpret_cast<const char*>(&file[entry]), 4) == tag)
            return body;
        body += i32(entry + 4);
    }
    return -1;
}

// A frame model (no bones, no attachments) with one unskinned copy of the small collection's
// mesh per name.
inline Pmb2File frameCollection(const std::vector<std::string>& meshNames)
{
    Pmb2File file = smallCollection();
    file.bones.clear();
    file.attachments.clear();
    Pmb2Mesh mesh = file.meshes[0];
    mesh.hasSkin = false;
    file.meshes.clear();
    for (const std::string& name : meshNames) {
        mesh.name = name;
        file.meshes.push_back(mesh);
    }
    return file;
}
