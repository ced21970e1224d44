// Quad: a primitive of four given corners with their texture coordinates.
#pragma once

#include "engine/display/Primitive.h"

class Quad : public Primitive {
public:
    Quad(const std::array<Vector3, 4>& corners, const std::array<std::array<float, 2>, 4>& cornerTexCoords);
    void build(bool keep) override;

    std::array<Vector3, 4> corners;
    std::array<std::array<float, 2>, 4> cornerTexCoords;
};
