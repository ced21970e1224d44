// Effect: the base of every visual effect - a particle system with a play state (start
// delay, playing, paused, stopping, finished), a speed, colours, an emission point and
// rotation for its emitters, and the life cycle the effect kinds and the particle emitter
// extend.
#pragma once

#include "engine/effects/ParticleSystem.h"

#include <array>
#include <string>

class Effect : public ParticleSystem {
public:
    // Sent on the effect's own dispatcher when it finishes.
    static constexpr std::int32_t EFFECT_FINISHED = 80;

    explicit Effect(float effectScale = 1.0f, float secondValue = 1.0f);
    ~Effect() override;

    // The first start: the child objects and lights begin (here: the begun flag).
    virtual void onBegin();
    virtual void play();
    virtual void pause();
    virtual void stop();
    // Stops after `seconds` of running.
    virtual void stopAfter(float seconds);
    // Once: the finished flag, then removal (remove when finished) or the particles cleared.
    virtual void finish();
    virtual bool isComplete();
    virtual bool isActive() const;
    bool isStopping() const { return stopping; }
    bool isFinished() const { return finished; }
    bool isPlaying() const { return playing; }
    bool isPaused() const { return paused; }
    virtual void updateTimers();
    virtual void updateFollow() { }
    virtual float getSpeed() const { return speed; }
    virtual void setTimeScaleOfEffect(float value) { speed = value; }
    float getEffectScale() const { return effectScale; }
    void setEffectScale(float value) { effectScale = value; }
    virtual void setVariable(const std::string& name, float value);
    virtual void setEmissionTransform(float a, float b, float c, float scale);
    virtual void setEmissionEnabled(bool on) { emissionEnabled = on; }
    bool isEmissionEnabled() const { return emissionEnabled; }
    virtual void setPrimaryColor(float r, float g, float b, float minimumBrightness);
    virtual void setSecondaryColor(float r, float g, float b, float minimumBrightness);
    virtual void setTertiaryColor(float r, float g, float b, float minimumBrightness);
    // Marks the effect as one the frame updates (every particle system updates through the
    // system list; the mark tells the effect is live).
    void registerForUpdates() { registered = true; }
    bool isRegistered() const { return registered; }

    float getTimeStep() override;
    void updateSystem() override;

    std::array<float, 3> primaryColor { 255, 255, 255 };
    std::array<float, 3> secondaryColor { 255, 255, 255 };
    std::array<float, 3> tertiaryColor { 255, 255, 255 };
    std::string soundName;
    float startDelay = 0.0f;
    bool stopAtEnd = true;
    bool removeWhenFinished = false;
    bool trail = false;
    bool animateItself = true;
    std::array<float, 3> emissionPoint { 0, 0, 0 };
    std::array<float, 3> emissionRotation { 0, 0, 0 };

protected:
    float effectScale = 1.0f;
    float speed = 1.0f;
    bool playing = false;
    bool paused = false;
    bool stopping = false;
    bool finished = false;
    bool begun = false;
    bool emissionEnabled = true;
    bool registered = false;
    float delayTimer = 0.0f;
    float stopTimer = -1.0f;
};
