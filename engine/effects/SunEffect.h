// SunEffect: the sun of a 3-D scene - large camera-facing discs in the world and, in the
// screen layer, an overlay that follows the sun's projected position: glow and core, an
// optional radial gradient, a horizontal streak, a halo and lens-flare spots along the line
// through the screen centre; the whole sun fades toward a target alpha.
#pragma once

#include "engine/effects/Effect.h"

#include <array>
#include <vector>

class Camera;
class Sprite;

class SunEffect : public Effect {
public:
    // Particle types.
    static constexpr int disc = 0;
    static constexpr int ray = 1;
    static constexpr int spotCount = 10;
    // The glow is gone this far (screen units) from the sun's projected point.
    static constexpr float glowReach = 150.0f;

    SunEffect(float effectScale, float intensity);
    ~SunEffect() override;

    virtual void setHidden(bool hidden);
    virtual bool isHidden() const { return sunHidden; }
    virtual std::array<float, 3> getSunPosition(bool inLayerSpace);
    virtual bool isInView() const { return sunInView; }
    virtual void setFlareStyle(int style);
    virtual void clearFlareSpots();

    void onBegin() override;
    Particle* emitParticle(int type) override;
    void updateParticle(Particle* particle, int index) override;
    void updateSystem() override;

    DisplayObject* getOverlay() const { return overlay.get(); }
    Sprite* getGlow() const { return glowSprite.get(); }
    Sprite* getCore() const { return coreSprite.get(); }
    Sprite* getHalo() const { return haloSprite.get(); }
    // The live spots in creation order.
    std::vector<Sprite*> liveSpots() const;
    const std::vector<float>& getFlareOffsets() const { return flareOffsets; }

    std::array<float, 3> sunPoint { 0, 0, 0 };
    int flareStyle = 0;
    bool showGradient = false;
    bool showGlow = true;
    bool showStreak = true;
    bool showHalo = true;
    bool showFlare = true;
    bool randomFlareColors = true;
    float timeOfDay = 10.0f;
    float orbitDistance = 0.0f;
    float targetAlpha = 1.0f;
    float glowScale = 1.0f;
    float flareSize = 1.0f;
    float haloScale = 1.0f;
    float fadeRate = 0.25f;

private:
    void makeOverlay();
    void makeGlow(DisplayObject& parent);
    void makeDiscs();
    void showSpots();
    void hideSpots(float seconds);
    Sprite* makeSpot(int index);
    void placeOverlay(Camera& camera, const Vector3& sun);
    void placeHalo(float distance, float screenWidth, float screenHeight, const std::array<float, 2>& at);
    bool hasSpots() const;

    bool sunInView = false;
    bool sunHidden = false;
    WeakPointer<DisplayObject> overlay;
    WeakPointer<Sprite> glowSprite;
    WeakPointer<Sprite> coreSprite;
    WeakPointer<Sprite> haloSprite;
    std::vector<WeakPointer<Sprite>> flareSpots;
    std::vector<float> flareOffsets;
};
