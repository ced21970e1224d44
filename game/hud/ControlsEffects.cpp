/*
 * Turns an effect kind and an intensity into particles, then steers their alpha until they fade.
 * playEffect lays particles over a grid of cells, or adds one cover larger than the screen, and
 * tags each with its kind, by which later calls and updates find it again. It leaves a delay, a
 * rate or a target in the particle's own fields, and updateParticle acts on them after the base
 * class has updated the particle. The grid depends on cellSize, which the constructor measures
 * from the screen bounds before an effect can be played.
 */
#include "game/hud/ControlsEffects.h"

#include "engine/core/RandomGenerator.h"
#include "engine/display/UIBounds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int alphaRate = 2;
constexpr float flashFadeRate = -0.08f;
constexpr float flashDelayMax = 0.2f;
constexpr float alphaFloor = 0.4f;
constexpr float glowShare = 0.75f;
constexpr float hazeDelayMax = 0.5f;
constexpr float hazeFadeRate = -0.15f;
constexpr float whiteFlashDelay = 0.1f;
constexpr float whiteFlashFadeRate = -0.05f;
constexpr float darkeningShareX = 0.25f;
constexpr float darkeningShareY = 0.5f;
constexpr std::int32_t darkeningGrey = 26;
constexpr std::int32_t redLow = 221;
constexpr std::int32_t full = 255;
constexpr std::int32_t greenRedLow = 96;
constexpr std::int32_t greenRedHigh = 112;
constexpr std::int32_t greenBlueLow = 236;
constexpr std::int32_t greenBlueHigh = 243;
constexpr std::int32_t hazeLow = 221;
constexpr std::int32_t hazeHigh = 238;

// Clamping comes before the narrowing cast, since a plain cast would wrap: 256 would become 0
// instead of 255.
std::uint8_t byte(std::int32_t value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, full));
}

void setColour(Particle& p, std::int32_t r, std::int32_t g, std::int32_t b)
{
    p.red = byte(r);
    p.green = byte(g);
    p.blue = byte(b);
}

} // namespace

ControlsEffects::ControlsEffects(float layerWidth, float layerHeight)
{
    className = "ControlsEffects";
    width = layerWidth;
    height = layerHeight;
    setImage(image, imageSize, imageSize);
    setFrameGrid(frameCount, frameRows, frameColumns);
    const corvane::UIBounds& bounds = corvane::uiBounds();
    cellSize = cellSizeFor(bounds.getScreenWidth(), bounds.getScreenHeight());
}

std::array<float, 2> ControlsEffects::cellSizeFor(float screenWidth, float screenHeight)
{
    // Under 32 units (or no size at all) the whole axis is one cell.
    const auto side = [](float length) {
        // Rounding the count down makes the cells slightly larger than the target, so that they
        // fill the axis exactly: 500 units give floor(15.6) = 15 cells of 33.3 units. The minimum
        // of 1 prevents a division by zero for lengths under 32.
        const float cells = std::max(std::floor(length / cellTarget), 1.0f);
        return length > 0.0f ? length / cells : cellTarget;
    };
    return { side(screenWidth), side(screenHeight) };
}

Particle* ControlsEffects::emitParticle(int type)
{
    Particle* p = ParticleSystem::emitParticle(type);
    p->tag = noKind;
    if (type == screenType) {
        p->width = cellSize[0];
        p->height = cellSize[1];
        p->textureFrame = static_cast<std::uint16_t>(edgeFrame);
        p->userValue1 = 0.0f;
        p->userValue2 = defaultFadeRate;
    } else if (type == markerType) {
        p->width = markerSize;
        p->height = markerSize;
        p->textureFrame = static_cast<std::uint16_t>(markerFrame);
    }
    return p;
}

// Falls in a straight line from 1 at the edge to 0 at the band's inner side: with a band of 100, a
// value of 25 weighs 0.75 and one of 100 weighs 0. The band must not be 0 because it is a divisor;
// walkGrid handles that case itself.
float ControlsEffects::edgeWeight(float value, float band, float limit)
{
    if (value < band)
        return 1.0f - value / band;
    if (value > limit - band)
        return 1.0f - (limit - value) / band;
    return 0.0f;
}

template <typename Visit> void ControlsEffects::walkGrid(float band, Visit visit)
{
    const corvane::UIBounds& bounds = corvane::uiBounds();
    const float cellW = cellSize[0];
    const float cellH = cellSize[1];
    // A step of 0 would keep the loops below from ending. Written as a negated comparison, the
    // test also turns away NaN.
    if (!(cellW > 0.0f) || !(cellH > 0.0f))
        return;
    const float innerW = bounds.getScreenWidth() - cellW;
    const float innerH = bounds.getScreenHeight() - cellH;
    // Both ends are included, so a 1024-unit axis with 32-unit cells has 33 positions, from 0 to
    // 1024.
    for (float x = 0.0f; x <= innerW + cellW; x += cellW) {
        for (float y = 0.0f; y <= innerH + cellH; y += cellH) {
            const float weight
                = band > 0.0f ? std::max(edgeWeight(x, band, innerW), edgeWeight(y, band, innerH)) : 1.0f;
            if (weight > 0.0f)
                visit(x, y, weight);
        }
    }
}

// Marks the particles dead without unlinking them, so the walk can go on through next.
void ControlsEffects::killKind(std::int16_t kind)
{
    for (Particle* p = firstParticle(); p != nullptr; p = p->next) {
        if (p->tag == kind && p->dead == 0) {
            p->alpha = 0.0f;
            p->dead = 1;
        }
        if (p == lastParticleForTests())
            break;
    }
}

void ControlsEffects::playEffect(std::int32_t kind, float intensity)
{
    // Only the upper side is capped: a negative intensity passes through and serves darkening as
    // its fade-out rate.
    const float g = std::min(intensity, 1.0f);
    const corvane::UIBounds& bounds = corvane::uiBounds();
    const float coverW = bounds.getScreenWidth() + coverMargin;
    const float coverH = bounds.getScreenHeight() + coverMargin;
    if (kind == redFlash || kind == greenFlash) {
        killKind(static_cast<std::int16_t>(redFlash));
        walkGrid(flashBand, [&](float x, float y, float weight) {
            Particle* p = emitParticle(screenType);
            p->tag = static_cast<std::int16_t>(kind);
            p->x = x - p->width / 2.0f;
            p->y = y - p->height / 2.0f;
            float t = weight;
            if (kind == greenFlash) {
                const std::int32_t r = randomInt(greenRedLow, greenRedHigh);
                const std::int32_t b = randomInt(greenBlueLow, greenBlueHigh);
                setColour(*p, r, full, b);
                t /= 2.0f;
            } else {
                setColour(*p, randomInt(redLow, full), 0, 0);
            }
            // The floor applies before the weight. At g = 0.5 the draw lies between 0.25 and 0.5
            // and is lifted to at least 0.4, so a red cell of weight 0.5 starts between 0.2 and
            // 0.25.
            p->alpha = t * std::max(randomFloat(g / 2.0f, g), alphaFloor);
            p->userValue1 = randomFloat(0.0f, flashDelayMax);
            p->userValue2 = flashFadeRate;
        });
    } else if (kind == edgeGlow) {
        bool existing = false;
        for (Particle* p = firstParticle(); p != nullptr; p = p->next) {
            if (p->tag == edgeGlow && p->dead == 0) {
                // Retargeting the live glow instead of emitting again keeps it to one layer when
                // the caller repeats the call with a changing intensity. userValue3 stays as it
                // was made, so targets do not build on one another.
                p->userValue1 = p->userValue3 * g;
                existing = true;
            }
            if (p == lastParticleForTests())
                break;
        }
        if (existing)
            return;
        walkGrid(glowBand, [&](float x, float y, float weight) {
            Particle* p = emitParticle(screenType);
            p->tag = static_cast<std::int16_t>(edgeGlow);
            p->x = x - p->width / 2.0f;
            p->y = y - p->height / 2.0f;
            setColour(*p, randomInt(redLow, full), 0, 0);
            const float base = weight * std::max(randomFloat(glowShare * g, g), alphaFloor);
            p->alpha = base;
            // With weight 0.5, g 0.8 and a draw of 0.7, the base is 0.35, this value 0.175 and the
            // target 0.14, so the cell starts brighter and settles in steps of glowStep.
            p->userValue3 = weight * base;
            p->userValue1 = weight * base * g;
        });
    } else if (kind == haze) {
        walkGrid(0.0f, [&](float x, float y, float) {
            Particle* p = emitParticle(screenType);
            p->tag = static_cast<std::int16_t>(haze);
            p->x = x - p->width / 2.0f;
            p->y = y - p->height / 2.0f;
            const std::int32_t grey = randomInt(hazeLow, hazeHigh);
            setColour(*p, grey, grey, grey);
            p->userValue1 = randomFloat(0.0f, hazeDelayMax);
            p->userValue2 = hazeFadeRate;
        });
        Particle* flash = emitParticle(screenType);
        flash->tag = static_cast<std::int16_t>(haze);
        flash->width = coverW;
        flash->height = coverH;
        flash->x = bounds.getWidth() / 2.0f;
        flash->y = bounds.getHeight() / 2.0f;
        flash->userValue1 = 0.0f;
        flash->userValue2 = hazeFadeRate;
    } else if (kind == darkening) {
        // The flag admits a single overlay: further positive intensities are ignored until a zero
        // or negative one ends it.
        if (!darkeningOn && g > 0.0f) {
            darkeningOn = true;
            Particle* p = emitParticle(screenType);
            p->tag = static_cast<std::int16_t>(darkening);
            p->width = coverW;
            p->height = coverH;
            p->x = bounds.getWidth() * darkeningShareX;
            p->y = bounds.getHeight() * darkeningShareY;
            setColour(*p, darkeningGrey, darkeningGrey, darkeningGrey);
            p->alpha = 0.0f;
            // The intensity is the speed at which the overlay darkens, not the alpha it ends at.
            p->rates[alphaRate] = g;
        } else if (darkeningOn && g <= 0.0f) {
            darkeningOn = false;
            for (Particle* p = firstParticle(); p != nullptr; p = p->next) {
                // An intensity of exactly 0 fades at the particle's own fade rate.
                if (p->tag == darkening)
                    p->rates[alphaRate] = g < 0.0f ? g : p->userValue2;
                if (p == lastParticleForTests())
                    break;
            }
        }
    } else if (kind == whiteFlash) {
        Particle* p = emitParticle(screenType);
        p->tag = static_cast<std::int16_t>(whiteFlash);
        p->width = coverW;
        p->height = coverH;
        p->x = bounds.getWidth() / 2.0f;
        p->y = bounds.getHeight() / 2.0f;
        p->userValue1 = whiteFlashDelay;
        p->userValue2 = whiteFlashFadeRate;
    }
}

void ControlsEffects::updateParticle(Particle* p, int index)
{
    ParticleSystem::updateParticle(p, index);
    if (p->type == screenType) {
        if (p->tag == edgeGlow) {
            const float target = p->userValue1;
            // With the rate at 0, only the step below moves the alpha. It also keeps the glow out
            // of the death test, so a glow that has sunk to 0 can rise again at the next
            // playEffect.
            p->rates[alphaRate] = 0.0f;
            if (p->alpha < target)
                p->alpha = std::min(p->alpha + glowStep, target);
            else if (p->alpha > target)
                p->alpha = std::max(p->alpha - glowStep, target);
        } else if (p->tag != darkening && p->age > p->userValue1) {
            // Darkening is excluded because playEffect sets its rate directly; with its delay of 0
            // it would otherwise start to fade almost at once.
            p->rates[alphaRate] = p->userValue2;
        }
    }
    // Both halves are needed: a new darkening overlay also starts at alpha 0, and its positive
    // rate keeps it alive.
    if (p->alpha <= 0.0f && p->rates[alphaRate] < 0.0f)
        p->dead = 1;
}

void ControlsEffects::updateSystem()
{
    if (frozen)
        return;
    ParticleSystem::updateSystem();
}
