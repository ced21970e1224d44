// Meshes for the model tests: a cube of 24 vertices (four per face, corners repeated).
#pragma once

#include "engine/resources/Pmb2File.h"

#include <array>
#include <cstdint>
#include <cstring>

// A cube of half size 100 (stored units) as a one-mesh file, outward-wound triangles,
// 16-bit or 8-bit indices.
inline Pmb2File cubeFile(std::uint8_t indexType = pmb2::indexUInt16)
{
    // Each face: the four corners in counter-clockwise order seen from outside.
    const std::array<std::array<std::array<std::int16_t, 3>, 4>, 6> faces = { {
        { { { 100, -100, -100 }, { 100, 100, -100 }, { 100, 100, 100 }, { 100, -100, 100 } } },
        { { { -100, -100, -100 }, { -100, -100, 100 }, { -100, 100, 100 }, { -100, 100, -100 } } },
        { { { -100, 100, -100 }, { -100, 100, 100 }, { 100, 100, 100 }, { 100, 100, -100 } } },
        { { { -100, -100, -100 }, { 100, -100, -100 }, { 100, -100, 100 }, { -100, -100, 100 } } },
        { { { -100, -100, 100 }, { 100, -100, 100 }, { 100, 100, 100 }, { -100, 100, 100 } } },
        { { { -100, -100, -100 }, { -100, 100, -100 }, { 100, 100, -100 }, { 100, -100, -100 } } },
    } };
    Pmb2File file;
    Pmb2Mesh mesh;
    mesh.name = "cube";
    mesh.vertexCount = 24;
    mesh.triangleCount = 12;
    mesh.indexType = indexType;
    Pmb2Channel positions;
    positions.code = pmb2::codePosition;
    positions.slot = 0;
    positions.componentType = pmb2::typeInt16;
    positions.components = 3;
    positions.keyframeIndex = { 0 };
    for (const auto& face : faces) {
        for (const auto& corner : face) {
            for (std::int16_t c : corner) {
                std::uint8_t bytes[2];
                std::memcpy(bytes, &c, 2);
                positions.data.insert(positions.data.end(), bytes, bytes + 2);
            }
        }
    }
    for (std::uint16_t f = 0; f < 6; ++f) {
        for (std::uint16_t i : { 0, 1, 2, 2, 3, 0 }) {
            const auto index = static_cast<std::uint16_t>(4 * f + i);
            mesh.indices.push_back(static_cast<std::uint8_t>(index & 0xFF));
            if (indexType == pmb2::indexUInt16)
                mesh.indices.push_back(static_cast<std::uint8_t>(index >> 8));
        }
    }
    mesh.channels.push_back(positions);
    mesh.boundsCount = 1;
    mesh.boundsIndex = { 0 };
    mesh.spheres = { { 0, 0, 0, 174 } };
    mesh.minimums = { { -100, -100, -100 } };
    mesh.maximums = { { 100, 100, 100 } };
    file.meshes.push_back(mesh);
    return file;
}

// The cube with 4-byte colours (one keyframe) and signed 8-bit normals of 3 keyframes: the
// colours go to a GPU buffer with the positions, the animated normals stay on the CPU.
inline Pmb2File cubeWithColoursAndAnimatedNormals()
{
    Pmb2File file = cubeFile();
    Pmb2Channel colours;
    colours.code = pmb2::codeColour;
    colours.slot = 4;
    colours.componentType = pmb2::typeUInt8;
    colours.components = 4;
    colours.keyframeIndex = { 0 };
    colours.data.assign(24 * 4, 0x7A);
    Pmb2Channel normals;
    normals.code = pmb2::codeNormal;
    normals.slot = 1;
    normals.componentType = pmb2::typeInt8;
    normals.components = 3;
    normals.keyframeCount = 3;
    normals.keyframeIndex = { 2 };
    normals.data.assign(24 * 3 * 3, 1);
    file.meshes[0].channels.insert(file.meshes[0].channels.begin() + 1, normals);
    file.meshes[0].channels.push_back(colours);
    return file;
}
