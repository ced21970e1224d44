#include "engine/ui/UILayoutValue.h"

#include <cstdlib>

float evaluateLayoutValue(std::int32_t propertyIndex, const std::string& text, const UIComponent* component)
{
    (void)propertyIndex;
    (void)component;
    return static_cast<float>(readLeadingNumber(text));
}

std::string substituteUiVariables(const std::string& text)
{
    return text;
}

double readLeadingNumber(const std::string& text)
{
    (void)text;
    return 0.0;
}
