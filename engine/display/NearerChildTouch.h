// nearerChildTouch: a 3D object's own touch hit against the nearest hit among its children.
#pragma once

#include "engine/display/DisplayObject.h"

// Records the object's own hit (`own`, with `subIndex`) and, with `recursive` and unless an
// any-hit test already succeeded, lets the children's nearest hit replace it when it is
// nearer or the object missed. Returns the distance that stands.
inline float nearerChildTouch(DisplayObject& object, float own, std::int32_t subIndex, HitRecord* hit, const Ray& ray,
    bool recursive, bool anyHit, float px, float py)
{
    if (hit != nullptr && own > 0.0f) {
        hit->object = &object;
        hit->subIndex = subIndex;
    }
    if (!recursive || (anyHit && own > 0.0f))
        return own;
    // The children through their own tests, so that a nearer child is the one recorded.
    HitRecord childRecord;
    const float below = object.DisplayObject::hitTestDistance(&childRecord, ray, true, anyHit, px, py);
    if (below > 0.0f && (own <= 0.0f || below < own)) {
        if (hit != nullptr)
            *hit = childRecord;
        return below;
    }
    return own;
}
