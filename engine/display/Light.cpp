#include "engine/display/Light.h"

Light::Light(std::int32_t id, std::int32_t kind, bool reverseDiffuse, bool castsShadows)
{
    className = "Light";
    entry_.id = id;
    entry_.kind = kind;
    entry_.reverseDiffuse = reverseDiffuse;
    entry_.castsShadows = castsShadows;
    registerLight(&entry_);
}

Light::~Light()
{
    unregisterLight(&entry_);
}

void Light::setRecords(const std::array<float, 9>& colors, const std::array<float, 16>& params)
{
    entry_.colors = colors;
    entry_.params = params;
}
