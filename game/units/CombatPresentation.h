// CombatPresentation: what the look rules of combat draw with - the battle's shared effect
// systems (single particles, shots, pixel showers, blood), the terrain that receives the
// effect objects, the camera eye and the sounds.
//
// The battle scene installs one while a battle exists (`setCombatPresentation`); without one
// every look rule draws nothing. The rules only show: nothing here is read back by the
// simulation, and every draw they make comes from generator A.
//
// The operations are virtual so that a recording stand-in can take the place of the battle's
// effects in tests. The base places an effect object at its point, starts it and hands it to
// the terrain; it plays sounds through the engine's sound calls.
//
// Threads: the game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class BloodEffects;
class DisplayObject;
class Effect;
class PixelExplosionEffect;
class ShootingEffects;
class SingleParticleEffects;
class Terrain;

class CombatPresentation {
public:
    using Point = std::array<float, 3>;

    virtual ~CombatPresentation() = default;

    // The effect placed at the point, played after the delay and added to the terrain (which
    // owns it from then on; it removes itself when finished). Without a terrain it is dropped.
    virtual void addEffect(std::unique_ptr<Effect> effect, const Point& at, float delay);
    // A display object added to the parent (the terrain when null), which owns it from then on.
    virtual void addDisplayObject(std::unique_ptr<DisplayObject> object, DisplayObject* parent);
    virtual void playSound(const std::string& name);
    virtual void playSoundAt(const std::string& name, const Point& at);
    virtual void playSoundAtDelayed(const std::string& name, float delay, const Point& at);
    // Where the battle camera stands; none without a camera.
    virtual std::optional<Point> cameraEye() const;
    // A screen flash on the in-match controls layer: nothing while there is none (the HUD's
    // presentation overrides it).
    virtual void flashControls(std::int32_t rgb, float alpha, float fadeSeconds);
    // A screen flash on the game's 2D layer: nothing while there is none.
    virtual void flashGameLayer(std::int32_t rgb, float alpha, float fadeSeconds);
    // Shakes the battle camera: nothing without one.
    virtual void shakeCamera(int count, float intensity, float seconds);

    Terrain* terrain = nullptr;
    SingleParticleEffects* particles = nullptr;
    ShootingEffects* shooting = nullptr;
    PixelExplosionEffect* pixels = nullptr;
    BloodEffects* blood = nullptr;
};

// The presentation in use, or null (no battle, or a run that drops every look).
CombatPresentation* combatPresentation();
// Not owned: the installer keeps it alive until it installs null.
void setCombatPresentation(CombatPresentation* presentation);
// Back to none. For the world reset and tests.
void resetCombatPresentation();
