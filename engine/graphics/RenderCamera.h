// What the frame reads of a camera (its matrices, position, basis and depth terms) and the
// frame's camera list, whose positions select the cameras' view records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Filled by the display tree's camera; the graphics layer only reads the values.
class RenderCamera {
public:
    RenderCamera() = default;
    virtual ~RenderCamera();
    RenderCamera(const RenderCamera&) = delete;
    RenderCamera& operator=(const RenderCamera&) = delete;

    // Adds the camera to the frame's list once; its position there picks its view records.
    void addToCameraList();
    // The position in the frame's list, -1 when not in it.
    std::int32_t listPosition() const { return listPosition_; }

    // Column-major projection-and-transform matrix, and the second matrix of record 1.
    std::array<float, 16> projectionTransform { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    std::array<float, 16> secondMatrix { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    std::array<float, 3> worldPosition {};
    // World to camera (column-major).
    std::array<float, 16> viewMatrix { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    // The first, second and third basis columns (right, up, forward).
    std::array<float, 3> right { 1, 0, 0 };
    std::array<float, 3> up { 0, 1, 0 };
    std::array<float, 3> forward { 0, 0, 1 };
    float nearDistance = 1.0f;
    float farDistance = 1000.0f;
    // The projection terms p and q of the depth parameters.
    float projectionP = 1.0f;
    float projectionQ = 0.0f;
    // Half extents of the view plane.
    float halfExtentX = 1.0f;
    float halfExtentY = 1.0f;

private:
    friend void clearCameraList();
    std::int32_t listPosition_ = -1;
};

// The frame's cameras in the order they were added.
const std::vector<RenderCamera*>& cameraList();
// Empties the list; every camera's position becomes -1.
void clearCameraList();
