// ModelMeshSettings: the per-mesh settings a model shares across its variants by mesh name,
// and the record of one drawn mesh.
#pragma once

#include <array>
#include <cstdint>

class CorvaneModel;
class CorvaneModelMaterial;
class RenderItem;

// A new entry is white, without its own colour, visible, and casts and receives shadows.
struct MeshSettings {
    static constexpr std::uint32_t white = 0xFFFFFF;
    std::uint32_t colour = white;
    bool hasColour = false;
    bool visible = true;
    bool noShadowCast = false;
    bool noShadowReceive = false;
};

// One drawn mesh: its box and sphere in the object's local space before the content scale,
// the per-frame culled mark, and the mesh, material, item and settings it draws with.
struct ModelDrawEntry {
    std::array<float, 3> boxMinimum {};
    std::array<float, 3> boxMaximum {};
    std::array<float, 3> sphereCentre {};
    float sphereRadius = 0.0f;
    bool culled = false;
    const CorvaneModel* mesh = nullptr;
    const CorvaneModelMaterial* material = nullptr;
    RenderItem* item = nullptr;
    MeshSettings* settings = nullptr;
};
