// AuraEffect: the named auras around a character - glows, sparkles, orbiting motes, swelling
// ground discs and spinning energy rings - each a recipe emitted at its own interval, with
// reference counts.
#pragma once

#include "engine/effects/Effect.h"

#include <array>
#include <map>
#include <string>

class AuraEffect : public Effect {
public:
    // One running aura as the map holds it. An `alphaFactor` of zero or less means "not given":
    // the recipes that read it then use a peak alpha of 1.
    struct Aura {
        int type = 0;
        int id = 0;
        float lifeTime = 0.0f;
        float scale = 1.0f;
        float alphaFactor = -1.0f;
        std::array<float, 3> color { 0, 0, 0 };
        std::array<float, 3> secondary { 0, 0, 0 };
        std::array<float, 3> tertiary { 0, 0, 0 };
        float interval = 0.0f;
        float lastEmission = 0.0f;
        int refCount = 1;
        float spread = 0.0f;
    };
    // Both ends of the id range fit a signed 16-bit value, the type `releasedTag` has.
    static constexpr int firstAuraId = -32000;
    static constexpr int lastAuraId = 31999;
    static constexpr std::int16_t releasedTag = -1;
    static constexpr float neverAgain = 1e9f;
    // Type numbers start at 0, so the highest one the recipes handle, 39, is one below this count.
    static constexpr int typeCount = 40;
    // The energy-ring types: no particle, a spinning tube each.
    static constexpr int energyTumblingRing = 36;
    static constexpr int energyRing = 37;
    static constexpr int energyRisingRing = 38;

    explicit AuraEffect(float effectScale);

    virtual bool hasAura(const std::string& name) const;
    virtual Aura* getAura(const std::string& name);
    virtual Aura* addAura(const std::string& name, int type, int r, int g, int b, float scale, float lifeTime,
        float interval, float spread);
    virtual void removeAura(const std::string& name);
    virtual void removeAllAuras();
    virtual int getAuraCount() const { return static_cast<int>(auras.size()); }

    void onBegin() override { }
    Particle* emitParticle(int type) override;
    void updateParticle(Particle* particle, int index) override;
    void updateSystem() override;
    void updateFollow() override;

    int getNextAuraId() const { return nextAuraId; }
    void setNextAuraId(int id) { nextAuraId = id; }
    float getClock() const { return clock; }
    // The owner's depth in world units (width and height are the display object's).
    float depth = 50.0f;

    bool cancelParentRotation = true;
    bool countAuraRefs = true;
    bool replaceAuras = true;
    bool groundParticles = true;

private:
    static float defaultInterval(int type);
    static bool singleShot(int type);
    void emitFor(Aura& aura);
    bool visitAuras(float dt);
    void glowRecipe(Particle& p, int type, bool ground);
    void discRecipe(Particle& p, int type);
    void addEnergyRing(int type);
    void swell(Particle& p);
    void groundRingRecipe(Particle& p, int type);
    // The recipes that return bool form a chain: `moteRecipe` hands a type it doesn't know to
    // `swirlRecipe`, which hands it to `dustRecipe`. False means that none of them shaped the
    // particle.
    bool moteRecipe(Particle& p, int type);
    void orbitRecipe(Particle& p, int type, float spreadFactor);
    void implodeRecipe(Particle& p, float spreadFactor);
    bool swirlRecipe(Particle& p, int type);
    bool dustRecipe(Particle& p, int type);
    void sparkleTail(Particle& p, float alphaRate, float shrinkLow, float shrinkHigh);
    bool updateMote(Particle& p, float f);
    void updateGlow(Particle& p, float f);
    void updateByType(Particle& p, float f);

    // A std::map keeps its elements in place when others are added or removed, so a pointer to an
    // `Aura` stays good until that very entry is erased.
    std::map<std::string, Aura> auras;
    float clock = 0.0f;
    // Read by the recipes while they shape a particle. Most treat 0 as unset and use 1, while the
    // two non-rising energy rings take a non-zero value as their time base.
    float spread = 0.0f;
    int nextAuraId = 0;
    // May be null while a recipe runs, so readers test it and fall back to a default interval or
    // an alpha factor of 1.
    Aura* currentAura = nullptr;
};
