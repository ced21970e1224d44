/*
 * Keeps light particles going around an object until the effect is stopped. Beams are emitted once
 * at the start, while sparks and glows are emitted during updates at intervals counted by
 * updateCounter. emitParticle lets the base class make the particle and then shapes it by type;
 * updateParticle lets the base class update it first and then adjusts its rates. After a stop,
 * emission ends, the beams are given a fade, and the effect finishes once no particle is left.
 */
#include "engine/effects/LightAuraEffect.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>

namespace {

// Indices into a particle's rates, in the same order as ParticleRate: rAlpha is 2 and rScaleZ is
// 11. Reordering them would change the wrong rates.
enum Rate { rWidth, rHeight, rAlpha, rX, rY, rZ, rRotX, rRotY, rRotZ, rScaleX, rScaleY, rScaleZ };
constexpr int sparkFrame = 4, glowFrame = 7, beamFrame = 8;
constexpr int gridFrames = 16, gridSide = 4;
constexpr float colourStepShare = 0.05f;

} // namespace

LightAuraEffect::LightAuraEffect(float scale)
    : Effect(scale, 1.0f)
{
    className = "LightAuraEffect";
    setIgnoreLighting(true);
    setBillboardMode(ParticleBillboard::flat);
    setImage(EffectTextures::aura, ExplosionRecipes::sheetCellSize, ExplosionRecipes::sheetCellSize);
    setFrameGrid(gridFrames, gridSide, gridSide);
    width = height = extentDepth = sizeUnit * scale;
    setPrimaryColor(255, 255, 255, 1.0f);
    integrationMode = ParticleIntegration::perThirtieth;
}

// At 60 frames a second sparks come on every 2nd update and glows on every 6th. The floor of 1
// also keeps the modulo in updateSystem from dividing by 0.
int LightAuraEffect::emissionInterval(int perSecond)
{
    // Below 30 frames a second fps / 30 is 0: every update then emits.
    return std::max(1, static_cast<int>(frameRate()) / perSecond);
}

void LightAuraEffect::onBegin()
{
    if (showBeams)
        emitParticles(beamCount, beam);
}

void LightAuraEffect::updateFollow()
{
    if (DisplayObject* parent = getParent(); parent != nullptr && counterRotate) {
        rotationOrder = 1;
        setRotation(-parent->rotationX, -parent->rotationY, -parent->rotationZ);
    }
    Effect::updateFollow();
}

Particle* LightAuraEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    // A type with no shape here is marked dead at once, yet its particle is still returned.
    if (type == spark)
        shapeSpark(*p);
    else if (type == glow)
        shapeGlow(*p);
    else if (type == beam)
        shapeBeam(*p);
    else
        p->dead = 1;
    return p;
}

void LightAuraEffect::shapeSpark(Particle& p)
{
    const float W = width, H = height, D = extentDepth;
    p.textureFrame = sparkFrame;
    p.width = p.height = 30.0f * effectScale * randomFloat(0.5f, 1.0f);
    p.x = randomFloat(-0.3f, 0.3f) * W;
    p.y = randomFloat(-0.3f, 0.3f) * H + 0.5f * H;
    p.z = randomFloat(0.0f, 0.3f) * D;
    p.rates[rX] = randomFloat(-0.18f, 0.18f) * W;
    p.rates[rY] = randomFloat(-0.18f, 0.18f) * H;
    p.rates[rZ] = randomFloat(-0.18f, 0.18f) * D;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[rRotZ] = randomFloat(-20.0f, 20.0f);
    // At -0.03 per 1/30 s, a spark that starts at alpha 1 lasts about 34 steps, a little over a
    // second, and one that starts at 0.1 only about 4.
    p.alpha = randomFloat(0.1f, 1.0f);
    p.rates[rAlpha] = -0.03f;
    p.rates[rScaleX] = p.rates[rScaleY] = -randomFloat(0.012f, 0.018f);
    const float k = randomFloat(0.95f, 1.0f);
    ExplosionRecipes::setColour(p, primaryColor, k);
}

void LightAuraEffect::shapeGlow(Particle& p)
{
    const float W = width, H = height, D = extentDepth;
    p.textureFrame = glowFrame;
    p.width = p.height = W * randomFloat(0.5f, 0.6f);
    p.billboardMode = static_cast<std::uint8_t>(randomChance(0.5f) ? ParticleBillboard::off : defaultBillboardMode);
    p.anchorY = -0.35f * p.height;
    ExplosionRecipes::randomRotations(p);
    p.rates[rRotX] = randomFloat(-1.0f, 1.0f);
    p.rates[rRotY] = randomFloat(-1.0f, 1.0f);
    p.rates[rRotZ] = randomFloat(-1.0f, 1.0f);
    p.x = randomFloat(-0.1f, 0.1f) * W;
    p.y = randomFloat(0.4f, 0.6f) * H;
    p.z = randomFloat(-0.1f, 0.1f) * D;
    p.rates[rScaleX] = p.rates[rScaleY] = randomFloat(0.2f, 0.3f);
    ExplosionRecipes::setColour(p, secondaryColor, 1.0f);
    // The age at which updateGlow starts the fade, drawn for each glow so that glows of the same
    // age need not fade together.
    p.userValue1 = randomFloat(1.0f, 1.2f);
}

void LightAuraEffect::shapeBeam(Particle& p)
{
    const float W = width, H = height, D = extentDepth;
    p.textureFrame = beamFrame;
    // Width, height and anchor all follow from h, so beamLength resizes a beam without changing
    // its proportions.
    const float h = effectScale * randomFloat(300.0f, 500.0f) * beamLength;
    p.width = 0.2f * h;
    p.height = h;
    p.billboardMode = static_cast<std::uint8_t>(defaultBillboardMode);
    p.anchorY = -0.45f * h;
    ExplosionRecipes::randomRotations(p);
    p.rates[rRotX] = randomFloat(-0.1f, 0.1f);
    p.rates[rRotY] = randomFloat(-0.1f, 0.1f);
    p.rates[rRotZ] = randomFloat(-0.5f, 0.5f);
    p.x = randomFloat(-0.1f, 0.1f) * W;
    p.y = randomFloat(0.4f, 0.6f) * H;
    p.z = randomFloat(-0.1f, 0.1f) * D;
    p.alpha = randomFloat(0.75f, 1.0f);
    ExplosionRecipes::setColour(p, primaryColor, 1.0f);
}

void LightAuraEffect::updateSystem()
{
    if (!isActive()) {
        updateTimers();
        return;
    }
    ++updateCounter;
    // After a stop the effect stays alive until the last particle is gone, so that the fades can
    // play out.
    if (isStopping()) {
        if (getParticleCount() == 0) {
            finish();
            return;
        }
    } else {
        if (updateCounter % emissionInterval(sparksPerSecond) == 0 && showSparks)
            emitParticle(spark);
        if (updateCounter % emissionInterval(glowsPerSecond) == 0 && showGlows)
            emitParticle(glow);
    }
    Effect::updateSystem();
}

void LightAuraEffect::updateGlow(Particle& p, float step)
{
    const float shrink = std::pow(0.85f, step);
    for (int r : { rScaleX, rScaleY, rScaleZ })
        p.rates[r] *= shrink;
    std::uint8_t* channels[3] = { &p.red, &p.green, &p.blue };
    for (int c = 0; c < 3; ++c) {
        const float target = primaryColor[static_cast<std::size_t>(c)];
        // The move is a twentieth of the whole way from the secondary to the primary colour, not
        // of what remains, so the change is linear: from 55 to 255 it is 10 per update and takes
        // 20 updates.
        const float move = colourStepShare * (target - secondaryColor[static_cast<std::size_t>(c)]);
        const float now = static_cast<float>(*channels[c]);
        // Stops when less than a whole move is left, which keeps the channel from swinging about
        // the target.
        if (std::fabs(target - now) >= std::fabs(move) && move != 0.0f)
            *channels[c] = static_cast<std::uint8_t>(std::clamp(now + move, 0.0f, 255.0f));
    }
    if (p.age >= p.userValue1)
        p.rates[rAlpha] = -0.05f;
}

void LightAuraEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    const float step = stepScale30();
    if (p->type == spark) {
        p->rates[rScaleX] -= 0.002f * step;
        p->rates[rScaleY] -= 0.002f * step;
        const float slow = std::pow(0.85f, step);
        for (int r : { rX, rY, rZ })
            p->rates[r] *= slow;
    } else if (p->type == glow) {
        updateGlow(*p, step);
    } else if (p->type == beam && isStopping() && !(p->rates[rAlpha] < 0.0f)) {
        // shapeBeam sets no fade, so this is where a beam gets one. From alpha 1 it is gone after
        // about 10 steps, a third of a second.
        p->rates[rAlpha] = -0.1f;
        p->rates[rScaleX] = p->rates[rScaleY] = -0.1f;
    }
    if (p->alpha <= 0.0f && p->rates[rAlpha] < 0.0f)
        p->dead = 1;
}
