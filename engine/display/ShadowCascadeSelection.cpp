/*
 * Walks the cascades of the first directional caster from index 0 upward and returns the first
 * accepted index plus one.
 */
#include "engine/display/ShadowCascadeSelection.h"

#include "engine/display/Camera.h"
#include "engine/display/Light.h"

std::int32_t selectShadowCascade(const Camera& camera, const Vector3& centre, float radius)
{
    const Light* light = nullptr;
    for (const Light* caster : Light::shadowCasters()) {
        if (caster->getKind() == LightKind::directional) {
            light = caster;
            break;
        }
    }
    if (light == nullptr)
        return 0;
    bool touchedBefore = false;
    bool touchedPrevious = false;
    for (std::int32_t i = 0; i < Light::cascadeCount; ++i) {
        const std::pair<float, float> range = light->getCascadeRange(i);
        // After cascade 0, this test needs a touch on the cascade just before, the next one no
        // touch at all so far. A sphere touching 0 but not 1 therefore cannot be accepted at 2.
        if ((i == 0 || touchedPrevious)
            && camera.isSphereInDepthRange(centre.x, centre.y, centre.z, radius, range.first, range.second))
            return i + 1;
        if (light->isInCascade(i, centre.x, centre.y, centre.z, -radius) && (i == 0 || !touchedBefore))
            return i + 1;
        touchedPrevious = light->isInCascade(i, centre.x, centre.y, centre.z, radius);
        touchedBefore = touchedBefore || touchedPrevious;
    }
    return 0;
}
