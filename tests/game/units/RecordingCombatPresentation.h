// A recording stand-in of the battle's shared effect systems and of the combat presentation:
// every call and its arguments, in order, as one text line each ("glow" calls are the
// single-particle spawns). Effect objects are recorded by class and point and dropped; sounds,
// flashes and shakes are recorded, never played.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/DisplayObject.h"
#include "engine/effects/BloodEffects.h"
#include "engine/effects/Effect.h"
#include "engine/effects/Particle.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/ShootingEffects.h"
#include "engine/effects/SingleParticleEffects.h"
#include "game/units/CombatPresentation.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace recording {

using Log = std::vector<std::string>;

inline std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Joined by commas without spaces, so that a point stays one field of a line whose fields are
// split by spaces: { 75, 175, 75 } gives "75,175,75".
inline std::string point(const std::array<float, 3>& p)
{
    return number(p[0]) + "," + number(p[1]) + "," + number(p[2]);
}

// For whole-number channels, in the same comma form as a point. A colour given in floats goes
// through point() instead, as in Blood.
inline std::string colour(int r, int g, int b)
{
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

// Holds a reference to the log and not a copy, so the lines of all recorders stand in one list in
// call order. The log must outlive the recorder.
class Particles : public SingleParticleEffects {
public:
    explicit Particles(Log& into)
        : log(into)
    {
    }
    // The fields are type, colour, size, position and velocity, in that order. The line is written
    // before the full check, so a spawn that gets no particle is still recorded.
    Particle* spawnParticle(
        int type, int r, int g, int b, float size, float x, float y, float z, float vx, float vy, float vz) override
    {
        log.push_back("particle " + std::to_string(type) + " " + colour(r, g, b) + " " + number(size) + " "
            + point({ x, y, z }) + " " + point({ vx, vy, vz }));
        if (full) {
            return nullptr;
        }
        // Each spawn clears and hands out the same particle. The pointer is good only until the
        // next spawn, and what a caller wrote into it is then lost; Pixels keeps its particles
        // instead.
        spare = Particle {};
        return &spare;
    }
    void spawnCluster(int type, int count, int r, int g, int b, float size, float x, float y, float z, float spread,
        float vx, float vy, float vz, float alpha) override
    {
        log.push_back("cluster " + std::to_string(type) + " " + std::to_string(count) + " " + colour(r, g, b) + " "
            + number(size) + " " + point({ x, y, z }) + " " + number(spread) + " " + point({ vx, vy, vz }) + " "
            + number(alpha));
    }
    // The velocity is not recorded, so a test can't tell two lines apart by it. The result is 0
    // whatever the length or spacing.
    int spawnLine(int type, int r, int g, int b, float size, const std::array<float, 3>& from,
        const std::array<float, 3>& to, float spacing, float spacingJitter, float positionJitter,
        const std::array<float, 3>& /*velocity*/, float alpha) override
    {
        log.push_back("line " + std::to_string(type) + " " + colour(r, g, b) + " " + number(size) + " " + point(from)
            + " " + point(to) + " " + number(spacing) + " " + number(spacingJitter) + " " + number(positionJitter) + " "
            + number(alpha));
        return 0;
    }
    // Logged as "debris", because "burst" is the word of Pixels::burstAt and linesOf tells calls
    // apart by the first word. Velocities, spread and alpha are left out of the line.
    void spawnBurst(int type, int count, int r, int g, int b, float size, const std::array<float, 3>& at,
        const std::array<float, 3>& /*velocityMin*/, const std::array<float, 3>& /*velocityMax*/, float /*spread*/,
        float /*alpha*/) override
    {
        log.push_back("debris " + std::to_string(type) + " " + std::to_string(count) + " " + colour(r, g, b) + " "
            + number(size) + " " + point(at));
    }
    void spawnSphereBurst(int type, int count, int r, int g, int b, float size, const std::array<float, 3>& at,
        float speedMin, float speedMax, float radius, float alpha) override
    {
        log.push_back("sphere " + std::to_string(type) + " " + std::to_string(count) + " " + colour(r, g, b) + " "
            + number(size) + " " + point(at) + " " + number(speedMin) + " " + number(speedMax) + " " + number(radius)
            + " " + number(alpha));
    }
    void spawnRing(int type, int count, int r, int g, int b, float size, const std::array<float, 3>& at, float speed,
        float alpha) override
    {
        log.push_back("ring " + std::to_string(type) + " " + std::to_string(count) + " " + colour(r, g, b) + " "
            + number(size) + " " + point(at) + " " + number(speed) + " " + number(alpha));
    }
    Log& log;
    Particle spare;
    // Set: the pool is full (no particle comes back).
    bool full = false;
};

// Every shot call becomes a line and nothing is built or drawn; the base class is only given a
// scale of 1.
class Shots : public ShootingEffects {
public:
    explicit Shots(Log& into)
        : ShootingEffects(1.0f)
        , log(into)
    {
    }
    void addMuzzleFlash(int r, int g, int b, const Point& from, const Point& to, float size) override
    {
        log.push_back("muzzle " + colour(r, g, b) + " " + point(from) + " " + point(to) + " " + number(size));
    }
    void addTracer(const Point& from, const Point& to, float minimumLength, float maximumLength, float width) override
    {
        log.push_back("tracer " + point(from) + " " + point(to) + " " + number(minimumLength) + " "
            + number(maximumLength) + " " + number(width));
    }
    void addBeam(
        int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float duration) override
    {
        log.push_back("beam " + colour(r, g, b) + " " + point(from) + " " + point(to) + " " + number(width) + " "
            + number(alpha) + " " + number(duration));
    }
    // Appears in the log as "streak", so search for that word and not for the method's name.
    // addEnergyBolt likewise appears as "flame".
    void addLaser(
        int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float fadeTime) override
    {
        log.push_back("streak " + colour(r, g, b) + " " + point(from) + " " + point(to) + " " + number(width) + " "
            + number(alpha) + " " + number(fadeTime));
    }
    // No particle comes back, so callers under test run their path for a chain without one.
    Particle* addChain(
        int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float fadeTime) override
    {
        log.push_back("chain " + colour(r, g, b) + " " + point(from) + " " + point(to) + " " + number(width) + " "
            + number(alpha) + " " + number(fadeTime));
        return nullptr;
    }
    // The line has two colours, A before B, and then the flags as a decimal number ahead of the
    // two points.
    void addEnergyBolt(int rA, int gA, int bA, int rB, int gB, int bB, int flags, const Point& from, const Point& to,
        float reach, float width) override
    {
        log.push_back("flame " + colour(rA, gA, bA) + " " + colour(rB, gB, bB) + " " + std::to_string(flags) + " "
            + point(from) + " " + point(to) + " " + number(reach) + " " + number(width));
    }
    Log& log;
};

class Pixels : public PixelExplosionEffect {
public:
    explicit Pixels(Log& into)
        : PixelExplosionEffect(1.0f)
        , log(into)
    {
    }
    void burstAt(
        int count, int r, int g, int b, float px, float py, float pz, float speed, float spread, float size) override
    {
        log.push_back("burst " + std::to_string(count) + " " + colour(r, g, b) + " " + point({ px, py, pz }) + " "
            + number(speed) + " " + number(spread) + " " + number(size));
    }
    // Only the type is known at this moment, since the caller fills in the particle after the
    // call. To check position, colour or speed, read the particle from emitted. When full is set,
    // the call is logged but nothing is added to emitted.
    Particle* emitParticle(int type) override
    {
        log.push_back("pixel " + std::to_string(type));
        if (full) {
            return nullptr;
        }
        // Growing a deque at its end leaves earlier elements where they are, so pointers handed
        // out before stay valid. A vector would move them.
        emitted.emplace_back();
        return &emitted.back();
    }
    Log& log;
    // The pixels handed out, as their callers left them (a deque keeps them in place).
    std::deque<Particle> emitted;
    // Set by a test to make emitParticle return null.
    bool full = false;
};

class Blood : public BloodEffects {
public:
    explicit Blood(Log& into)
        : log(into)
    {
    }
    // The colour comes as floats here, so it is written through point() and keeps its fractions,
    // which colour() would cut off.
    void bleed(int count, float px, float py, float pz, float force, float r, float g, float b, float size,
        float rotation) override
    {
        log.push_back("bleed " + std::to_string(count) + " " + point({ px, py, pz }) + " " + number(force) + " "
            + point({ r, g, b }) + " " + number(size) + " " + number(rotation));
    }
    Log& log;
};

// The presentation over the recorders, with a terrain to draw into.
class Presentation : public CombatPresentation {
public:
    // Each recorder is handed the presentation's own log, and the base class's pointers are set to
    // the recorders held in this object. A copy would still point into the object it was copied
    // from, so share a Presentation by pointer.
    explicit Presentation(Terrain* on)
        : particlesRecorder(log)
        , shotsRecorder(log)
        , pixelsRecorder(log)
        , bloodRecorder(log)
    {
        terrain = on;
        particles = &particlesRecorder;
        shooting = &shotsRecorder;
        pixels = &pixelsRecorder;
        blood = &bloodRecorder;
    }
    // The effect is destroyed when this returns, so a caller must not keep a pointer to it. Its
    // scale and sound name are read at the time of the call.
    void addEffect(std::unique_ptr<Effect> effect, const Point& at, float delay) override
    {
        // typeid on a reference to a polymorphic object gives the class it was made as, not
        // Effect. The text of name() depends on the toolchain, so look for the class name inside
        // it and don't compare the whole.
        const Effect& shown = *effect;
        std::string name = typeid(shown).name();
        // The sound name is added only if there is one, so lines of silent effects have one field
        // less and no space at the end.
        log.push_back("effect " + name + " " + number(effect->getEffectScale()) + " " + point(at) + " " + number(delay)
            + (effect->soundName.empty() ? "" : " " + effect->soundName));
    }
    // The parent is not recorded. The object is dropped on return like an effect, so only its
    // name, width and position remain.
    void addDisplayObject(std::unique_ptr<DisplayObject> object, DisplayObject* /*parent*/) override
    {
        log.push_back("object " + object->getName() + " " + number(object->width) + " "
            + point({ object->x, object->y, object->z }));
    }
    void playSound(const std::string& name) override { log.push_back("sound " + name); }
    void playSoundAt(const std::string& name, const Point& at) override
    {
        log.push_back("soundAt " + name + " " + point(at));
    }
    void playSoundAtDelayed(const std::string& name, float delay, const Point& at) override
    {
        log.push_back("soundAtDelayed " + name + " " + number(delay) + " " + point(at));
    }
    // Empty until a test sets eye, so by default the code under test sees a presentation without a
    // camera.
    std::optional<Point> cameraEye() const override { return eye; }
    // The colour is one packed number written in decimal, unlike the three channels that colour()
    // writes.
    void flashControls(std::int32_t rgb, float alpha, float fadeSeconds) override
    {
        log.push_back("flashControls " + std::to_string(rgb) + " " + number(alpha) + " " + number(fadeSeconds));
    }
    void flashGameLayer(std::int32_t rgb, float alpha, float fadeSeconds) override
    {
        log.push_back("flashLayer " + std::to_string(rgb) + " " + number(alpha) + " " + number(fadeSeconds));
    }
    void shakeCamera(int count, float intensity, float seconds) override
    {
        log.push_back("shake " + std::to_string(count) + " " + number(intensity) + " " + number(seconds));
    }

    // The lines whose first word is `kind`.
    std::vector<std::string> linesOf(const std::string& kind) const
    {
        std::vector<std::string> found;
        for (const std::string& line : log) {
            // The added space makes the match end at a word: "sound" finds neither "soundAt" nor
            // "soundAtDelayed" lines. kind may hold several words, such as a particle's type and
            // colour, as long as it ends where a field ends.
            if (line.compare(0, kind.size() + 1, kind + " ") == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
    // Looks for the words that number() prints for NaN and infinity, so one call checks the
    // recorded numbers of a whole run, whichever effect they came from.
    bool anyNotANumber() const
    {
        for (const std::string& line : log) {
            if (line.find("nan") != std::string::npos || line.find("inf") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Declared before the recorders, which keep references to it. Members are built in this order
    // and destroyed in reverse, so the log is there before them and after them.
    Log log;
    std::optional<Point> eye;
    Particles particlesRecorder;
    Shots shotsRecorder;
    Pixels pixelsRecorder;
    Blood bloodRecorder;
};

} // namespace recording
