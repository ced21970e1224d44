// The shadow cascade a bounding sphere of a shadow receiver falls in.
#pragma once

#include "engine/core/Vector3.h"

#include <cstdint>

class Camera;

// Uses the first directional shadow caster: 1 to 4 for the cascade, 0 without such a light or
// when the sphere lies in none. The centre is in world space.
std::int32_t selectShadowCascade(const Camera& camera, const Vector3& centre, float radius);
