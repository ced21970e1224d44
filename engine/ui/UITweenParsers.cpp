#include "engine/ui/UITweenParsers.h"

#include "engine/ui/UILayoutValue.h"

std::int32_t parseEasingName(const std::string& text)
{
    (void)text;
    return UITween::defaultEasing;
}

namespace {
float parsePlain(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    (void)component;
    (void)field;
    return evaluateLayoutValue(propertyIndex, text, nullptr);
}
} // namespace

float parseTweenX(std::int32_t p, const std::string& t, DisplayObject* c, float* f)
{
    return parsePlain(p, t, c, f);
}
float parseTweenY(std::int32_t p, const std::string& t, DisplayObject* c, float* f)
{
    return parsePlain(p, t, c, f);
}
float parseTweenAlpha(std::int32_t p, const std::string& t, DisplayObject* c, float* f)
{
    return parsePlain(p, t, c, f);
}
float parseTweenRotation(std::int32_t p, const std::string& t, DisplayObject* c, float* f)
{
    return parsePlain(p, t, c, f);
}
float parseTweenScaleX(std::int32_t p, const std::string& t, DisplayObject* c, float* f)
{
    return parsePlain(p, t, c, f);
}
float parseTweenScaleY(std::int32_t p, const std::string& t, DisplayObject* c, float* f)
{
    return parsePlain(p, t, c, f);
}
float parseTweenWidth(std::int32_t p, const std::string& t, DisplayObject* c, float* f)
{
    return parsePlain(p, t, c, f);
}
float parseTweenHeight(std::int32_t p, const std::string& t, DisplayObject* c, float* f)
{
    return parsePlain(p, t, c, f);
}
float parseTweenInt(std::int32_t p, const std::string& t, DisplayObject* c, float* f)
{
    return parsePlain(p, t, c, f);
}

std::array<float, 4> parseNineSliceInsets(
    const std::string& horizontal, const std::string& vertical, const UIComponent* component)
{
    (void)horizontal;
    (void)vertical;
    (void)component;
    return { 0.0f, 0.0f, 0.0f, 0.0f };
}
