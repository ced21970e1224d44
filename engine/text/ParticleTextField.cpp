/*
 * Adds two size getters over TextField's own measurement; the zero check reads the unscaled
 * height, so scaleY plays no part in it.
 */
#include "engine/text/ParticleTextField.h"

ParticleTextField::ParticleTextField(const std::string& name, std::int32_t size)
    : TextField(name, size)
{
    className = "ParticleTextField";
}

float ParticleTextField::getMeasuredTextHeight(bool scaled)
{
    return getTextHeight(scaled);
}

float ParticleTextField::getMeasuredTextWidth()
{
    if (getTextHeight(false) == 0.0f)
        return 0.0f;
    return getTextWidth(true);
}
