// ParticleEmitter: the data-driven effect object whose particles are described by a
// definition (a node of an effect document): per-type keyframe tables of value lists that are
// evaluated for every particle it creates, planned as tweens of particle counts, and stepped
// as the particles' keyframe entries.
//
// Outside input. A definition comes from a document: unknown keys are ignored, bad values
// keep their defaults, NaN and infinite numbers count as 0, value lists are flat and capped at
// 64 pieces, a particle holds at most 128 keyframe entries and an emitter at most
// `maxLiveParticles` particles, so no definition can crash, hang or grow the pools without
// bound. Randomness comes only from the emitter's random table and generator A.
#pragma once

#include "engine/core/Vector3.h"
#include "engine/effects/Effect.h"
#include "engine/effects/EmitterKeyframe.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AnimatorObject;
class Data;
class Event;
class Model;

class ParticleEmitter : public Effect {
public:
    // Group of the emission tweens on the emitter's animator.
    static constexpr std::uint8_t emissionGroup = 5;
    static constexpr float fadeOutSeconds = 0.25f;
    static constexpr int fadeOutEasing = 2;
    static constexpr float lingerSeconds = 5.0f;
    static constexpr int rdirModeDefault = 3;
    static constexpr int circleSeedStep = 1289746;
    static constexpr int loopSeedStep = 23678;
    static constexpr int colourSeedOffset = 4;
    static constexpr int burstBuckets = 10;
    static constexpr float burstChunkShare = 0.02f;
    static constexpr int burstEasings = 13;
    static constexpr int trailRepeats = 1000;
    // Live particles of one emitter at most, in units of the quad limit.
    static constexpr int liveParticleQuadFactor = 4;

    ParticleEmitter();
    ~ParticleEmitter() override;

    void applyData(Data* node) override;
    int addParticleType();
    void addKeyframe(int type, int property, int ease, float startMin, float startMax, float endMin, float endMax,
        float timeMin, float timeMax, float delayMin, float delayMax);
    void copyKeyframe(int type, int sourceProperty, int k, int targetProperty);

    // Value lists.
    void parseValueList(std::string_view text, float& min, float& max, std::vector<std::string>& tokens);
    // The token code (100..112) or property number of a piece, else -1.
    static int matchToken(std::string_view text);
    float applyToken(std::string_view token, float value, float operand);
    void setVariable(const std::string& name, float value) override;
    float getVariable(const std::string& name) const;

    // Life cycle.
    void onBegin() override;
    void updateSystem() override;
    void updateAdvancedParticles() override;
    void updateFollow() override;
    void finish() override;
    bool isComplete() override;
    void stop() override;
    void pause() override;
    using Effect::play;
    void play(float delay) override;
    void clearParticles() override;
    AdvancedParticle* emitAdvancedParticle(int type) override;
    void setPrimaryColor(float r, float g, float b, float minimumBrightness) override;
    void setSecondaryColor(float r, float g, float b, float minimumBrightness) override;
    void setTertiaryColor(float r, float g, float b, float minimumBrightness) override;
    void setEmissionTransform(float a, float b, float c, float scale) override;

protected:
    void runEmissionStep() override;
    void setEmitterLifeTime(float seconds) override { lifeTime = seconds; }
    std::uint32_t shownParticleTypes() const override { return getShownParticleTypes(); }
    void setShownTypes(std::uint32_t mask) override { setShownParticleTypes(mask); }
    void setTypesColor(int index, int r, int g, int b) override;

public:
    void endNow();
    // Turns the emitter toward a direction (its y rotation less 90 degrees, x moved to z).
    void setEmittersDirection(const Vector3& direction);
    void applyEmissionTransform(float angleX, float angleY, float angleZ, float scale);
    void clearEmissionTransform();
    void setAllTypesColor(int r, int g, int b, bool setStart, bool setEnd);
    void setTypeColor(int type, int r, int g, int b, bool setStart, bool setEnd);
    void setShownParticleTypes(std::uint32_t mask);
    std::uint32_t getShownParticleTypes() const;
    bool isEmitting() const;
    void stopEmitting();
    void cancelPendingSounds();
    void onSelfFadeDone();
    void emitDueParticles();
    void updateLifeTime();
    // Puts a particle's model where the particle is: position, rotation, pivot at the anchor,
    // scale (sx, sy, sx), frame, alpha and colour.
    void placeParticleModel(Model& model, const AdvancedParticle& particle);
    // The model of a particle in model mode, else null.
    Model* particleModel(const AdvancedParticle* particle) const;
    int particleModelCount() const { return static_cast<int>(particleModels.size()); }
    bool isModelMode() const { return modelMode; }
    // Evaluates a type's keyframes for the particle being created (or the emitter).
    void applyTypeDefinition(int type);
    float sampleShape(
        int shapeCode, float value, const std::vector<std::string>& tokens, float low, float high, int axis);

    // Inspection.
    const std::vector<ParticleTypeDefinition>& typeDefinitions() const { return types; }
    const std::vector<int>& evaluationOrder() const { return order; }
    int animatedKeyframeCount(int type) const;
    bool isTypeHidden(int type) const { return hidden.count(type) != 0; }
    int loopCount() const { return loops; }
    int plannedTotal() const { return planned; }
    int maxLiveParticles() const;
    AnimatorObject& animator() { return *ownAnimator; }
    // Empties the process-wide cache of parsed definitions.
    static void clearDefinitionCache();
    static int definitionCacheSize();

    std::uint32_t seedBase = 0;
    int version = 0;
    float lifeTime = 0.0f;
    bool clearParticlesOnLoop = false;
    bool removeInvisibleParticles = true;
    int rdirMode = rdirModeDefault;
    float cameraPull = 0.0f;
    bool selfFade = false;
    std::string modelName;
    std::vector<std::string> meshNames;
    int textureFrameCount = 1;
    float lifeTimer = 0.0f;
    std::array<float, 3> cameraPullOffset { 0, 0, 0 };
    std::array<float, 3> basePosition { 0, 0, 0 };
    std::vector<std::int32_t> pendingSounds;

    struct Definition;

protected:
    void onParticleRemoved(AdvancedParticle* particle) override;

private:
    struct Running {
        float end = 0.0f;
        float timeSum = 0.0f;
        float delaySum = 0.0f;
    };
    struct Held {
        bool set = false;
        int ease = 0;
        float start = 0, end = 0, time = 0, at = 0;
        int repeat = 0;
    };

    void readKeyframeKeys(Data& node, Definition& definition, int property, int keyProperty);
    void applyEmitterKeys(Data& node, Definition& definition);
    void applyDefinition(const Definition& definition, bool fromCache);
    void finishTypes(Data& node);
    void planEmission(int type);
    void playStartSounds(int type);
    void evaluateKeyframe(EmitterKeyframe& kf, int property, int k, Running& running);
    void applyToParticle(
        int property, int k, EmitterKeyframe& kf, float s, float e, float t, float q, int repeat, int loopCountValue);
    void applyToEmitter(int property, int k, EmitterKeyframe& kf, float s, float e, float t, float q);
    void applyHeldTransform();
    bool addEntry(AdvancedParticle& particle, std::uint8_t field, float start, float duration, float endValue,
        int easing, int repeat);
    float fieldValueOf(AdvancedParticle* particle, int property) const;
    float* particleField(AdvancedParticle* particle, int property) const;
    void fadeOutIfNeeded(AdvancedParticle& particle, float step);
    void turnTowardMotion(AdvancedParticle& p, const std::array<float, 3>& before,
        const std::array<float, 3>& rotBefore, const std::array<float, 3>& rotAfterStep);
    void spawnTrail(AdvancedParticle& p, float grown);
    void onSelfFadeEvent(Event* event);
    void moveIntoSortGroup(AdvancedParticle* particle);
    void attachParticleModel(AdvancedParticle& particle);
    void destroyParticleModel(const AdvancedParticle* particle);
    void ensureType(int type);
    // The type's colour times a brightness drawn from [minimum, 1] of generator A.
    void setBrightTypeColor(int type, float r, float g, float b, float minimumBrightness);
    void evaluateTokens(EmitterKeyframe& kf, int property, int k, Running& running, float& s, float& e, float& t,
        float& d, int& repeat, int& loopCountValue);

    std::vector<ParticleTypeDefinition> types;
    std::vector<int> order;
    std::map<int, int> animatedCounts;
    std::map<std::string, float> variables;
    std::set<int> hidden;
    std::array<std::array<std::array<float, 4>, EmitterLimits::keyframeCount>, EmitterProperty::count> resolved {};
    std::map<int, AdvancedParticle*> previousParticle;
    std::map<int, AdvancedParticle*> sortMap;
    // Looked up by record only, never walked in an order that decides anything.
    std::map<const AdvancedParticle*, Model*> particleModels;
    bool modelMode = false;
    int planned = 0;
    int stepCount = 0;
    int particleIndex = 0;
    int loops = 0;
    int beginCount = 0;
    int currentProperty = -1;
    int currentKeyframe = -1;
    AdvancedParticle* creating = nullptr;
    EmitterKeyframe* stream = nullptr;
    bool transformSet = false;
    std::array<float, 3> transformAngles { 0, 0, 0 };
    float transformScale = 1.0f;
    std::array<Held, 3> held {};
    std::array<float, 3> previousEmissionPoint { 0, 0, 0 };
    bool loggedCeiling = false;
    bool loggedEntries = false;
    bool loggedPieces = false;
    // Last: destroyed first, so no tween outlives the keyframes it writes.
    std::unique_ptr<AnimatorObject> ownAnimator;
};
