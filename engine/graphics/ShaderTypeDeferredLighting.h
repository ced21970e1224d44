// ShaderTypeDeferredLighting: the controller of drawables drawn into the deferred G-buffer
// (controller type 1). G-buffer drawables never get a lit key.
#pragma once

#include "engine/graphics/ShaderTypeMega.h"

class ShaderTypeDeferredLighting : public ShaderTypeMega {
public:
    static constexpr std::int32_t controllerType = 1;

    ShaderTypeDeferredLighting()
        : ShaderTypeMega(controllerType)
    {
    }

    void buildKey(RenderState& state) override;
    void resetKey(RenderState& /*state*/) override { }
    void updateLights(RenderState& /*state*/) override { }
};
