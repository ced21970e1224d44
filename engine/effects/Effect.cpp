/*
 * Drives an effect from its first play through an optional start delay, running, a timed stop and
 * a single finish, and passes speed and scale on to its children. play() either begins at once or
 * waits; updateTimers() counts the wait down and calls startNow(), which re-enters play() to
 * begin. updateSystem() runs the timers first, then the particles, then tests isComplete() and may
 * finish(). Two process-wide lists of raw pointers back this: all live effects, followed when the
 * layers have updated, and the registered ones, which the world and interface switches resume or
 * pause. The destructor clears both.
 */
#include "engine/effects/Effect.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Functor.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Matrix4.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/Layer.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Light.h"

#include <algorithm>
#include <cmath>

bool Effect::worldEffectsEnabled = true;
bool Effect::interfaceEffectsEnabled = true;
bool Effect::lightsEnabled = true;
float Effect::worldTimeScale = 1.0f;
float Effect::interfaceTimeScale = 1.0f;

namespace {

bool lowDetail = false;

void eraseFrom(std::vector<Effect*>& list, const Effect* effect)
{
    list.erase(std::remove(list.begin(), list.end(), effect), list.end());
}

// One random factor dims all three channels alike, so the hue stays: 200, 100, 0 at a minimum of
// 0.5 gives anything from 100, 50, 0 up to the full colour. A minimum of 1 or more skips the
// random draw.
void setBrightColor(std::array<float, 3>& colour, float r, float g, float b, float minimumBrightness)
{
    const float low = std::clamp(minimumBrightness, 0.0f, 1.0f);
    const float k = low >= 1.0f ? 1.0f : randomFloat(low, 1.0f);
    colour = { r * k, g * k, b * k };
}

// Walks a snapshot of a list, calling `step` on each entry still live in `live` when its turn
// comes: every effect is visited at most once and the walk ends although effects move to the
// end of the list or new ones appear meanwhile.
template <typename Step> void walkOnce(const std::vector<Effect*>& live, Step step)
{
    // Weak references, because a step may destroy effects that are still ahead in the walk; those
    // then read null and are skipped.
    std::vector<WeakPointer<Effect>> snapshot;
    snapshot.reserve(live.size());
    for (Effect* effect : live)
        snapshot.emplace_back(effect);
    for (const WeakPointer<Effect>& entry : snapshot)
        if (Effect* effect = entry.get())
            step(*effect);
}

void followEveryEffect(Event* /*event*/)
{
    Effect::followAll();
}

} // namespace

EffectHooks& effectHooks()
{
    static EffectHooks hooks;
    return hooks;
}

const std::vector<std::string>& particleTextureNames()
{
    static const std::vector<std::string> names { EffectTextures::explosion, EffectTextures::single,
        EffectTextures::aura, EffectTextures::shooting, EffectTextures::environment, EffectTextures::sun };
    return names;
}

bool lowDetailEffects()
{
    return lowDetail;
}

void setLowDetailEffects(bool on)
{
    lowDetail = on;
}

std::vector<Effect*>& Effect::allEffects()
{
    static std::vector<Effect*> list;
    return list;
}

std::vector<Effect*>& Effect::registeredEffects()
{
    static std::vector<Effect*> list;
    return list;
}

void Effect::resetForTests()
{
    worldEffectsEnabled = interfaceEffectsEnabled = lightsEnabled = true;
    worldTimeScale = interfaceTimeScale = 1.0f;
    lowDetail = false;
    effectHooks() = EffectHooks {};
}

void Effect::followAll()
{
    walkOnce(allEffects(), [](Effect& effect) { effect.updateFollow(); });
}

// The switches are set before the walk because resumeIfEnabled() reads them. An argument of false
// leaves its switch as it is rather than turning it off.
void enableEffects(bool world, bool interface)
{
    if (world)
        Effect::worldEffectsEnabled = true;
    if (interface)
        Effect::interfaceEffectsEnabled = true;
    walkOnce(Effect::registeredEffects(), [](Effect& effect) { effect.resumeIfEnabled(); });
}

void disableEffects(bool world, bool interface)
{
    if (world)
        Effect::worldEffectsEnabled = false;
    if (interface)
        Effect::interfaceEffectsEnabled = false;
    walkOnce(Effect::registeredEffects(), [](Effect& effect) { effect.pauseIfDisabled(); });
}

Effect::Effect(float scale, float intensityValue)
    : intensity(intensityValue)
    , effectScale(scale)
{
    className = "Effect";
    kindCode = effectKindCode;
    allEffects().push_back(this);
}

Effect::~Effect()
{
    eraseFrom(allEffects(), this);
    eraseFrom(registeredEffects(), this);
    registered = false;
    target.reset();
    fadeOutLights(lightFadeSeconds);
    objects.clear();
    lights.clear();
}

void Effect::onEvent(Event* event)
{
    ParticleSystem::onEvent(event);
    if (event == nullptr || event->type != 0 || event->data == nullptr)
        return;
    // The cast holds only if events of type 0 carry an EventDispatcher as their data.
    const auto* sender = static_cast<EventDispatcher*>(event->data);
    if (sender->tag == "finishEffectAnimation")
        finish();
}

// ---- Life cycle ----

void Effect::waitForStartDelay()
{
    // Moves the effect to the end of the registered list without leaving a second entry; one that
    // is not registered or is updated by hand stays out of it.
    if (!manualUpdate && registered) {
        eraseFrom(registeredEffects(), this);
        registeredEffects().push_back(this);
    }
    setLightsActive(false);
}

void Effect::onBegin()
{
    if (!fixedSpeed)
        setTimeScale(isInterfaceEffect() ? interfaceTimeScale : worldTimeScale);
    for (Effect* child : liveObjects())
        child->play(child->startDelay);
    Layer* own = getLayer();
    if (own != nullptr)
        for (Light* light : liveLights())
            if (light->getLayer() != own) {
                if (light->getLayer() != nullptr)
                    light->getLayer()->removeLight(light);
                own->addLight(light);
            }
    if (!soundName.empty())
        playSoundAt(soundName, x, y, z);
}

void Effect::play(float delay)
{
    // A running effect ignores a second play(); a stopping, paused or waiting one passes, so that
    // it can be restarted, resumed or released from its delay.
    if (!waitingForDelay && isActive(false, true) && !stopping)
        return;
    if (finished)
        return;
    const float previous = startDelayLeft;
    paused = false;
    startDelayLeft = delay;
    if (!waitingForDelay) {
        if (delay > 0.0f) {
            waitingForDelay = true;
            waitForStartDelay();
            return;
        }
        if (neverBegun) {
            neverBegun = false;
            followTarget();
            onBegin();
        }
        playing = true;
    }
    if (!removeWhenFinished)
        stopping = false;
    resumeAnimationsOf(this);
    // Reached when play(0) is called during a wait: the old delay was above zero and the new one
    // is not, so the wait ends now. startNow() calls play() again, but with startDelayLeft at zero
    // by then, which ends the recursion.
    if (previous > 0.0f && startDelayLeft <= 0.0f)
        startNow();
}

void Effect::startNow()
{
    waitingForDelay = false;
    startDelayLeft = 0.0f;
    play(0.0f);
    if (isActive(false, true))
        setLightsActive(true);
}

void Effect::pause()
{
    if (paused || finished)
        return;
    paused = true;
    pauseAnimationsOf(this);
}

void Effect::stop()
{
    if (stopping || finished)
        return;
    stopTimeLeft = 0.0f;
    stopping = true;
    // reset() marks the effect as never begun before it calls stop(), so a replayed effect keeps
    // its stopAtEnd value.
    if (!neverBegun)
        stopAtEnd = true;
    for (Effect* child : liveObjects())
        child->stop();
    fadeOutLights(lightFadeSeconds);
}

void Effect::stopAfter(float seconds)
{
    if (stopping || finished)
        return;
    // A positive time only arms the timer, replacing one already running; updateTimers() counts it
    // down. Zero or less stops at once.
    if (seconds > 0.0f) {
        stopTimeLeft = seconds;
        return;
    }
    stop();
}

void Effect::finish()
{
    if (finished)
        return;
    playing = false;
    // Set before the dispatch, so a listener that calls finish() again returns at the guard above.
    finished = true;
    dispatch(EFFECT_FINISHED);
    // The effect may be gone after either removal call, so nothing touches its members past them.
    if (removeWhenFinished) {
        if (DisplayObject* parent = getParent())
            parent->destroyChild(this);
        else
            destroy(true);
        return;
    }
    clearParticles();
    for (Effect* child : liveObjects())
        child->finishNow();
}

bool Effect::isComplete()
{
    // With autoFinish on, an effect without particles or children counts as complete at once, as
    // the loop then finds nothing unfinished.
    if (!autoFinish || getParticleCount() != 0)
        return false;
    for (Effect* child : liveObjects())
        if (!child->isFinished())
            return false;
    return true;
}

void Effect::reset()
{
    neverBegun = true;
    for (Effect* child : liveObjects())
        child->reset();
    stop();
}

void Effect::replay()
{
    if (finished)
        return;
    reset();
    play(0.0f);
}

// manualUpdate bypasses the world and interface switches. A waiting effect counts only if
// includeWaiting is set and no stop is under way or timed.
bool Effect::isActive(bool includeWaiting, bool checkEnabled) const
{
    if (!playing && !(includeWaiting && waitingForDelay && !isStopping(true)))
        return false;
    if (paused || finished)
        return false;
    if (!checkEnabled || manualUpdate)
        return true;
    return isInterfaceEffect() ? interfaceEffectsEnabled : worldEffectsEnabled;
}

bool Effect::isInterfaceEffect() const
{
    return dynamic_cast<const Layer2D*>(getLayer()) != nullptr;
}

void Effect::updateTimers()
{
    if (finished)
        return;
    const float step = getTimeStep();
    // A timed stop has priority: while one is pending, the start delay does not count down. Both
    // use scaled time, so a delay of 1 at speed 2 ends after half a second.
    if (stopTimeLeft > 0.0f) {
        stopTimeLeft -= step;
        if (stopTimeLeft <= 0.0f)
            stop();
    } else if (startDelayLeft > 0.0f && waitingForDelay && !stopping && !paused && !playing) {
        startDelayLeft -= step;
        if (startDelayLeft <= 0.0f)
            startNow();
    }
}

float Effect::getTimeStep()
{
    return frameTime() * getSpeed();
}

void Effect::updateSystem()
{
    // Zero, negative and NaN speeds freeze the effect wholly, its timers included.
    if (!(getSpeed() > 0.0f))
        return;
    updateTimers();
    if (!isActive(false, true))
        return;
    ParticleSystem::updateSystem();
    if (isComplete())
        finish();
}

void Effect::updateBurst(bool& burstBegun)
{
    if (!isActive()) {
        updateTimers();
        return;
    }
    // The qualified call keeps a kind whose own updateSystem() delegates here from recursing.
    Effect::updateSystem();
    if (burstBegun && getParticleCount() == 0) {
        // Cleared first because finish() may destroy the effect, and the flag with it when it is a
        // member.
        burstBegun = false;
        finish();
    }
}

void Effect::simulateFrames(int count)
{
    if (!isActive(false, true) || stopping || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        updateSystem();
        for (Effect* child : liveObjects())
            child->updateSystem();
        updateFollow();
        for (Effect* child : liveObjects())
            child->updateFollow();
    }
}

// ---- Speed, scale and colours ----

void Effect::setTimeScale(float scale)
{
    timeScale = scale;
    setAnimationRateOf(this, scale);
    for (Effect* child : liveObjects())
        if (!child->fixedSpeed)
            child->setTimeScale(scale);
}

void Effect::setEffectScale(float scale)
{
    // Children keep their size relative to the parent: going from 2 to 3 gives a ratio of 1.5, so
    // a child at 4 becomes 6. From a scale of zero no ratio exists and the children stay
    // unchanged.
    const float ratio = effectScale != 0.0f ? scale / effectScale : 1.0f;
    effectScale = scale;
    for (Effect* child : liveObjects())
        child->setEffectScale(child->getEffectScale() * ratio);
    for (Light* light : liveLights())
        light->scaleFadeDistances(ratio);
}

void Effect::setFixedSpeed(bool fixed, bool apply)
{
    fixedSpeed = fixed;
    for (Effect* child : liveObjects())
        child->setFixedSpeed(fixed, true);
    if (apply)
        setTimeScale(fixed ? 1.0f : (isInterfaceEffect() ? interfaceTimeScale : worldTimeScale));
}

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

void Effect::setPrimaryColorHex(std::uint32_t colour, float minimumBrightness)
{
    setPrimaryColor(static_cast<float>((colour >> 16) & 0xFF), static_cast<float>((colour >> 8) & 0xFF),
        static_cast<float>(colour & 0xFF), minimumBrightness);
}

void Effect::setObjectColorHex(const std::string& name, std::uint32_t colour, int index, float minimumBrightness)
{
    setObjectColor(name, static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
        static_cast<int>(colour & 0xFF), index, minimumBrightness);
}

void Effect::setObjectColor(const std::string& name, int r, int g, int b, int index, float minimumBrightness)
{
    // A single factor serves all matching children, so they are dimmed equally; results are
    // truncated, 255 at 0.9 giving 229. An empty name selects every child.
    const float f = randomFloat(std::clamp(minimumBrightness, 0.0f, 1.0f), 1.0f);
    const auto scaled = [f](int c) { return static_cast<int>(f * static_cast<float>(c)); };
    for (Effect* child : liveObjects())
        if (name.empty() || child->getName() == name)
            child->setTypesColor(index, scaled(r), scaled(g), scaled(b));
}

INITIALIZER(
    EffectFollow, { GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(&followEveryEffect)); }, {})
