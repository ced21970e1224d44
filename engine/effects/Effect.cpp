#include "engine/effects/Effect.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"

Effect::Effect(float scale, float /*secondValue*/)
    : effectScale(scale)
{
    className = "Effect";
}

Effect::~Effect() = default;

void Effect::onBegin()
{
    begun = true;
}

void Effect::play()
{
    if (finished) {
        finished = false;
        stopping = false;
        begun = false;
    }
    playing = true;
    paused = false;
    if (!begun) {
        delayTimer = startDelay;
        if (!(startDelay > 0.0f))
            onBegin();
    }
}

void Effect::pause()
{
    paused = true;
    playing = false;
}

void Effect::stop()
{
    stopping = true;
}

void Effect::stopAfter(float seconds)
{
    stopTimer = seconds;
}

void Effect::finish()
{
    if (finished)
        return;
    finished = true;
    playing = false;
    dispatch(EFFECT_FINISHED, this);
    if (removeWhenFinished)
        destroy(true);
    else
        clearParticles();
}

bool Effect::isComplete()
{
    return stopping && getParticleCount() == 0;
}

bool Effect::isActive() const
{
    return (playing || begun) && !paused && !finished;
}

void Effect::updateTimers()
{
    const float step = getTimeStep();
    if (playing && !begun) {
        delayTimer -= step;
        if (!(delayTimer > 0.0f))
            onBegin();
    }
    if (begun && stopTimer >= 0.0f && !stopping) {
        stopTimer -= step;
        if (stopTimer <= 0.0f) {
            stopTimer = -1.0f;
            stop();
        }
    }
}

void Effect::setVariable(const std::string& /*name*/, float /*value*/) { }

void Effect::setEmissionTransform(float /*a*/, float /*b*/, float /*c*/, float /*scale*/) { }

namespace {

void setBrightColor(std::array<float, 3>& colour, float r, float g, float b, float minimumBrightness)
{
    const float low = minimumBrightness < 0.0f ? 0.0f : (minimumBrightness > 1.0f ? 1.0f : minimumBrightness);
    const float k = low >= 1.0f ? 1.0f : randomFloat(low, 1.0f);
    colour = { r * k, g * k, b * k };
}

} // namespace

void Effect::setPrimaryColor(float r, float g, float b, float minimumBrightness)
{
    setBrightColor(primaryColor, r, g, b, minimumBrightness);
}

void Effect::setSecondaryColor(float r, float g, float b, float minimumBrightness)
{
    setBrightColor(secondaryColor, r, g, b, minimumBrightness);
}

void Effect::setTertiaryColor(float r, float g, float b, float minimumBrightness)
{
    setBrightColor(tertiaryColor, r, g, b, minimumBrightness);
}

float Effect::getTimeStep()
{
    return frameTime() * getSpeed();
}

void Effect::updateSystem()
{
    if (getSpeed() > 0.0f)
        updateTimers();
    if (isActive()) {
        updateFollow();
        ParticleSystem::updateSystem();
    }
    if (isComplete())
        finish();
}
