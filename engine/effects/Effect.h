// Effect: the base of every visual effect - a particle system with a life cycle (start delay,
// begin, play, pause, timed stop, finish once with event 80, deferred removal), colours, a
// time scale, weakly held child objects and lights, a follow target, the document and
// placement forms, and the process-wide lists and switches of all effects.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/effects/ParticleSystem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Data;
class Layer;
class Light;

// The application's layers and services the effects need from the layers above them.
// Unset hooks answer null and play nothing.
struct EffectHooks {
    Layer* (*topLayer)() = nullptr;
    Layer* (*screenLayer)() = nullptr;
    Layer* (*worldLayer)() = nullptr;
};
EffectHooks& effectHooks();

// The names of the particle sheets the effect kinds draw with.
namespace EffectTextures {
inline constexpr const char* explosion = "explosionParticles.pvr";
inline constexpr const char* single = "singleParticles.pvr";
inline constexpr const char* aura = "auraParticles.pvr";
inline constexpr const char* shooting = "shootingParticles.pvr";
inline constexpr const char* environment = "environmentParticles.pvr";
inline constexpr const char* sun = "sunParticles.pvr";
} // namespace EffectTextures
const std::vector<std::string>& particleTextureNames();

// A light of the effect with its offset from the effect and its current offset.
struct EffectLight {
    WeakPointer<Light> light;
    std::array<float, 3> offset { 0, 0, 0 };
    std::array<float, 3> current { 0, 0, 0 };
};

class Effect : public ParticleSystem {
public:
    // Sent on the effect's own dispatcher when it finishes.
    static constexpr std::int32_t EFFECT_FINISHED = 80;
    static constexpr std::int32_t effectKindCode = 8;
    static constexpr float lightFadeSeconds = 0.25f;
    // Light layer codes of the document form.
    static constexpr int noLayer = 0;
    static constexpr int topLayerCode = 1;
    static constexpr int screenLayerCode = 2;
    // Keyframe kind of the alpha fade a segment play adds to its particles (easing 2).
    static constexpr std::uint16_t segmentFadeKind = 0x1802;
    // Most steps one segment play takes (a bound on the work of a very long segment).
    static constexpr int maxSegmentSteps = 4096;

    explicit Effect(float effectScale = 1.0f, float intensity = 1.0f);
    ~Effect() override;

    void applyData(Data* node) override;
    void onEvent(Event* event) override;

    // ---- Life cycle ----
    virtual void waitForStartDelay();
    virtual void onBegin();
    virtual void play(float delay);
    // Starts with the effect's own start delay (0 unless a document gave one).
    void play() { play(startDelay); }
    virtual void startNow();
    virtual void pause();
    virtual void stop();
    virtual void stopAfter(float seconds);
    virtual void finish();
    void finishNow() { finish(); }
    virtual bool isComplete();
    virtual void reset();
    virtual void replay();
    virtual bool isActive(bool includeWaiting = false, bool checkEnabled = true) const;
    bool isStopping(bool includePending = false) const { return stopping || (includePending && stopTimeLeft > 0.0f); }
    bool isFinished() const { return finished; }
    bool isPlaying() const { return playing; }
    bool isPaused() const { return paused; }
    bool isWaitingForDelay() const { return waitingForDelay; }
    bool hasNeverBegun() const { return neverBegun; }
    virtual void updateTimers();
    virtual void updateFollow() { followTarget(); }
    virtual void followTarget();
    void simulateFrames(int count);
    // Pre-warms only the emission of the children (timer, emission tweens, emission), count
    // times, then follows once per frame.
    void simulateEmitterFrames(int count);
    // Ends emission but keeps the effect and its particles (it is not removed when finished).
    void stopEmission(float distance);
    // Stops and keeps the effect: no removal, no auto-finish, children with no life time left.
    void stopAndKeep(float distance);

    // ---- Speed, scale and colours ----
    virtual void setTimeScale(float scale);
    virtual float getSpeed() const { return timeScale; }
    virtual void setEffectScale(float scale);
    float getEffectScale() const { return effectScale; }
    void setFixedSpeed(bool fixed, bool apply);
    virtual void setPrimaryColor(float r, float g, float b, float minimumBrightness);
    virtual void setSecondaryColor(float r, float g, float b, float minimumBrightness);
    virtual void setTertiaryColor(float r, float g, float b, float minimumBrightness);
    void setPrimaryColorHex(std::uint32_t colour, float minimumBrightness);
    void setObjectColorHex(const std::string& name, std::uint32_t colour, int index, float minimumBrightness);
    void setObjectColor(const std::string& name, int r, int g, int b, int index, float minimumBrightness);

    // ---- Child objects and lights ----
    void addObject(Effect* child);
    void addLight(Light* light);
    Effect* getObjectByName(const std::string& name) const;
    // Live children in the order added (dead entries skipped).
    std::vector<Effect*> liveObjects() const;
    std::vector<Light*> liveLights() const;
    bool removeObjectByName(const std::string& name, bool release);
    bool removeObjectsMatching(const std::string& text, bool release, bool prefix);
    bool removeObjectsNotMatching(const std::string& text, bool release, bool prefix);
    void setObjectHiddenParticleTypes(const std::string& name, std::uint32_t mask);
    void setObjectsRotation(float rx, float ry, float rz);
    void setEmittersDirection(float dx, float dy, float dz);
    virtual void fadeOutLights(float seconds);
    void clearAllParticles();
    void setSortDistance(float distance);
    float getSortDistance() const { return sortDistance; }
    virtual void setVariable(const std::string& name, float value);
    virtual void setEmissionTransform(float a, float b, float c, float scale);
    virtual void setEmissionEnabled(bool on);
    bool isEmissionEnabled() const { return emissionEnabled; }
    bool isEmissionDone() const;

    // ---- Following and placing ----
    void attachTo(
        DisplayObject* newTarget, const std::string& node, bool alpha, bool rotation, float ox, float oy, float oz);
    void onTargetDeleted();
    DisplayObject* getTarget() const { return target.get(); }
    void placeObjects(float px, float py, float pz);
    void playObject(const std::string& name, float px, float py, float pz, float scale);
    // Returns the number of steps taken along the segment (0 when nothing was played).
    int playObjectBetween(const std::string& name, const std::array<float, 3>& from, const std::array<float, 3>& to,
        float spacing, float scale);
    // The same plays with the named child emitting none of the types whose bit is set; its own
    // mask is restored afterwards.
    void playObjectWithHiddenTypes(
        const std::string& name, std::uint32_t mask, float px, float py, float pz, float scale);
    int playObjectBetweenWithHiddenTypes(const std::string& name, std::uint32_t mask, const std::array<float, 3>& from,
        const std::array<float, 3>& to, float spacing, float scale);

    // ---- Process-wide lists and switches ----
    void registerForUpdates();
    void unregisterFromUpdates();
    bool isRegistered() const { return registered; }
    void setManualUpdate(bool manual);
    void resumeIfEnabled();
    void pauseIfDisabled();
    bool isInterfaceEffect() const;
    static std::vector<Effect*>& allEffects();
    static std::vector<Effect*>& registeredEffects();
    static bool worldEffectsEnabled, interfaceEffectsEnabled, lightsEnabled;
    static float worldTimeScale, interfaceTimeScale;
    // Calls updateFollow on every live effect once (the hook after each frame's update).
    static void followAll();
    static void resetForTests();

    float getTimeStep() override;
    void updateSystem() override;

    std::array<float, 3> primaryColor { 255, 255, 255 };
    std::array<float, 3> secondaryColor { 255, 255, 255 };
    std::array<float, 3> tertiaryColor { 255, 255, 255 };
    // Played at the effect's position when it begins.
    std::string soundName;
    std::string documentFile;
    std::string documentScene;
    // The child's own start delay, used when its parent effect begins it.
    float startDelay = 0.0f;
    float intensity = 1.0f;
    bool stopAtEnd = true;
    bool removeWhenFinished = true;
    bool autoFinish = false;
    bool followAlpha = false;
    bool followRotation = false;
    bool removeWithTarget = true;
    bool moveChildren = true;
    bool trail = false;
    bool animateItself = true;
    bool fixedSpeed = false;
    std::array<float, 3> emissionPoint { 0, 0, 0 };
    std::array<float, 3> emissionRotation { 0, 0, 0 };
    std::string targetNode;
    std::array<float, 3> targetOffset { 0, 0, 0 };
    // The object-type number a placement gives the effect ("otype").
    std::int32_t objectType = 0;

protected:
    // Emitter hooks the base calls on its children (the emitter overrides them).
    virtual void runEmissionStep() { }
    virtual void setEmitterLifeTime(float /*seconds*/) { }
    virtual std::uint32_t shownParticleTypes() const { return 0xFFFFFFFFu; }
    virtual void setShownTypes(std::uint32_t /*mask*/) { }
    virtual void setTypesColor(int /*index*/, int /*r*/, int /*g*/, int /*b*/) { }
    void readPlacement(Data& node);
    void readDocument(Data& node);
    void setLightsActive(bool on);
    // The frame of a kind that emits its burst when it begins: only the timers while inactive;
    // otherwise the update, then the finish once the burst has begun and no particle is left.
    void updateBurst(bool& burstBegun);
    void followPoint(const Vector3& world);
    void releaseOrHide(Effect* child, bool release);
    // One emission frame of a child: its emission timer, its emission tweens, its emission.
    static void emissionFrame(Effect& child);
    // The child's emission tweens jump to their end, then it emits once.
    static void settleEmission(Effect& child);
    // The lights of the effect's document that play once at a point (they are not kept).
    void playDocumentLights(float px, float py, float pz, float scale);
    void alignPlacement(Data& node);

    float effectScale = 1.0f;
    bool playing = false;
    bool paused = false;
    bool stopping = false;
    bool finished = false;
    bool neverBegun = true;
    bool waitingForDelay = false;
    bool emissionEnabled = true;
    bool registered = false;
    bool manualUpdate = false;
    float startDelayLeft = 0.0f;
    float stopTimeLeft = 0.0f;
    float sortDistance = 0.0f;
    std::vector<WeakPointer<Effect>> objects;
    std::vector<EffectLight> lights;
    WeakPointer<DisplayObject> target;
    // Set while a target is attached: a target that reads null then has been deleted.
    bool targetAttached = false;
};

// Sets the named switches and resumes or pauses every registered effect once.
void enableEffects(bool world, bool interface);
void disableEffects(bool world, bool interface);

// The low-detail effects setting: off by default; the block destruction effect reads it.
bool lowDetailEffects();
void setLowDetailEffects(bool on);
