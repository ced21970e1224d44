// The Metal renderable object: the draw-state object of the Metal back-end.
#pragma once

#include "engine/graphics/CvRenderableObject.h"

// Holds no state of its own yet: the Metal draw path binds through the current framebuffer's
// encoder services.
class CvRenderableObject_Mtl : public CvRenderableObject {
public:
    CvRenderableObject_Mtl() = default;
};
