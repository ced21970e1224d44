/*
 * Draws a sun as disc particles in the world and a separate overlay tree in the screen layer.
 * onBegin builds both; after that updateSystem moves the sun along its orbit, starts or hides the
 * flare spots as the sun enters or leaves view, places the overlay at the projected point and
 * eases the alpha. The display tree owns the overlay sprites while the class keeps weak pointers,
 * so a pointer has to be tested before use. flareSpots and flareOffsets run in parallel and must
 * grow and clear together.
 */
#include "engine/effects/SunEffect.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace R = ParticleRate;

namespace {

constexpr float cellSize = 128.0f;
constexpr int gridFrames = 4, gridSide = 2;
// Frame 0 serves both the disc and the streak, which is the same cell stretched to 20000 by 20.
constexpr int discFrame = 0, rayFrame = 1, glowFrame = 2, altSpotFrame = 3, streakFrame = 0;
constexpr int neverCulled = 1;
constexpr float discSize = 2000.0f, raySize = 800.0f;
constexpr float glowSize = 420.0f, coreShare = 0.6f, glowSpin = 0.75f;
constexpr float gradientSize = 800.0f, gradientAlpha = 0.3f;
constexpr float streakWidth = 20000.0f, streakHeight = 20.0f, streakAlpha = 0.3f;
constexpr float haloSortDistance = 100.0f;
constexpr float spotSize = 250.0f, spotShowSeconds = 0.2f, spotHideSeconds = 0.3f, styleFadeSeconds = 0.1f;
// Length of the flare line relative to twice the sun's offset from the screen centre: 1 would end
// it at the mirrored point, 1.2 carries it past.
constexpr float spotReach = 1.2f;
constexpr int linearEasing = 0;
constexpr float radiansPerDegree = 0.01745329f;
constexpr const char* gradientImage = "gradient_radial.png";
constexpr const char* haloImage = "sunHalo.pvr";

std::unique_ptr<Sprite> sheetSprite(int frame)
{
    auto sprite = std::make_unique<Sprite>(EffectTextures::sun, cellSize, cellSize);
    sprite->setFrameGrid(gridFrames, gridSide, gridSide);
    sprite->gotoFrame(static_cast<float>(frame));
    return sprite;
}

// Components are on a 0 to 255 scale; fractions are cut off before clamping, so 254.9 gives 254
// and -3 gives 0.
void colourOf(DisplayObject& object, const std::array<float, 3>& colour, float alpha)
{
    const auto byte = [](float v) { return std::clamp(static_cast<int>(v), 0, 255); };
    object.setColorComponents(byte(colour[0]), byte(colour[1]), byte(colour[2]), alpha);
}

void centre(DisplayObject& object)
{
    object.alignPivot(AlignCode::centre, AlignCode::centre, -1);
}

// With remove set the fade also ends the sprite's life, after which the weak pointers to it read
// null.
Animation* fadeTo(DisplayObject& object, float value, float seconds, bool remove)
{
    Animation* tween = AnimatorObject::animateAlpha(
        defaultAnimator(), &object, linearEasing, &object.alpha, 0, seconds, value, 0.0f);
    if (tween != nullptr && remove)
        tween->removeTargetOnFinish = true;
    return tween;
}

} // namespace

SunEffect::SunEffect(float scale, float intensityValue)
    : Effect(scale, intensityValue)
{
    className = "SunEffect";
    setImage(EffectTextures::sun, cellSize, cellSize);
    setFrameGrid(gridFrames, gridSide, gridSide);
    setRenderOnTop(true);
    setIgnoreLighting(true);
    setIgnoreFog(true, false);
    setBillboardMode(ParticleBillboard::flat);
    setCullModeRecursive(neverCulled, 0);
    integrationMode = ParticleIntegration::perThirtieth;
    // makeGlow and makeDiscs read these colours once, so a change meant for them has to come
    // before onBegin.
    setPrimaryColor(255, 255, 221, 0.9f);
    setSecondaryColor(255, 255, 255, 0.9f);
}

// The overlay hangs under the screen layer, not under this effect, so it has to be taken down
// here. The weak pointer is null if the layer has already destroyed it.
SunEffect::~SunEffect()
{
    if (DisplayObject* shown = overlay.get()) {
        if (DisplayObject* parent = shown->getParent())
            parent->destroyChild(shown);
        else
            shown->destroy(true);
    }
    overlay.reset();
}

// Sets the goal of the fade; updateSystem does the fading. A repeated call returns early and so
// keeps a targetAlpha set by hand, while a real change overwrites it with 0 or 1.
void SunEffect::setHidden(bool hidden)
{
    if (hidden == sunHidden)
        return;
    sunHidden = hidden;
    targetAlpha = hidden ? 0.0f : 1.0f;
}

std::array<float, 3> SunEffect::getSunPosition(bool inLayerSpace)
{
    // Without an orbit the sun sits at the effect's own origin, and that point is returned mapped
    // whatever the flag says.
    if (orbitDistance == 0.0f) {
        const Vector3 p = localToGlobal3D(false, 0.0f, 0.0f, 0.0f);
        return { p.x, p.y, p.z };
    }
    // sunPoint is local to the effect and holds the result of the last updateSystem.
    if (!inLayerSpace)
        return sunPoint;
    const Vector3 p = localToGlobal3D(false, sunPoint[0], sunPoint[1], sunPoint[2]);
    return { p.x, p.y, p.z };
}

// Destroyed spots are skipped, so an index into this result need not match flareSpots or
// flareOffsets.
std::vector<Sprite*> SunEffect::liveSpots() const
{
    std::vector<Sprite*> live;
    for (const WeakPointer<Sprite>& spot : flareSpots)
        if (Sprite* s = spot.get())
            live.push_back(s);
    return live;
}

// Entries whose sprite is gone still count; updateSystem clears the lists once no live one is
// left.
bool SunEffect::hasSpots() const
{
    return !flareSpots.empty();
}

void SunEffect::setFlareStyle(int style)
{
    if (style == flareStyle)
        return;
    flareStyle = style;
    for (Sprite* spot : liveSpots())
        fadeTo(*spot, 0.0f, styleFadeSeconds, true);
    // Forgetting the fading sprites at once keeps showSpots from reusing them in the old style.
    // The fades still remove them.
    clearFlareSpots();
}

// Drops the references without destroying the sprites; a caller that wants them gone starts a
// removing fade first.
void SunEffect::clearFlareSpots()
{
    flareSpots.clear();
    flareOffsets.clear();
}

void SunEffect::onBegin()
{
    Effect::onBegin();
    makeOverlay();
    makeDiscs();
}

void SunEffect::makeOverlay()
{
    // Without a screen layer the sun keeps its discs and has no overlay.
    Layer* screen = effectHooks().screenLayer != nullptr ? effectHooks().screenLayer() : nullptr;
    if (screen == nullptr)
        return;
    auto owned = std::make_unique<DisplayObject>();
    DisplayObject* root = owned.get();
    // The weak pointer is taken before release() hands the root to the layer, which owns it from
    // then on.
    overlay = WeakPointer<DisplayObject>(root);
    screen->addChildAt(owned.release(), 0);
    // The glow is the parent of the streak and the gradient, so any of the three flags creates it.
    if (showGlow || showStreak || showGradient)
        makeGlow(*root);
    if (showHalo) {
        auto halo = std::make_unique<Sprite>(haloImage, 0.0f, 0.0f);
        halo->alpha = 0.0f;
        halo->setBillboardMode(ParticleBillboard::flat);
        centre(*halo);
        halo->fixedSortDepth = haloSortDistance;
        halo->setIgnoreLighting(true);
        haloSprite = WeakPointer<Sprite>(halo.get());
        root->addChildAt(halo.release(), 0);
    }
}

void SunEffect::makeGlow(DisplayObject& root)
{
    auto glow = sheetSprite(glowFrame);
    // Alpha 0 keeps the glow unseen until placeOverlay has given it a position.
    colourOf(*glow, primaryColor, 0.0f);
    glow->width = glow->height = glowSize;
    centre(*glow);
    // A spinning glow would turn its child streak away from the horizontal, so it spins only
    // without one.
    if (!showStreak)
        AnimatorObject::spinRotationZ(defaultAnimator(), glow.get(), &glow->rotationZ, 0, glowSpin, 0.0f);
    Sprite* g = glow.get();
    glowSprite = WeakPointer<Sprite>(g);
    root.addChild(glow.release());
    auto core = sheetSprite(glowFrame);
    colourOf(*core, secondaryColor, 1.0f);
    core->width = core->height = coreShare * g->height;
    centre(*core);
    // Half the glow's size, (210, 210), puts the core at its middle. placeOverlay then moves just
    // the glow and the children follow.
    core->setPosition(g->width / 2.0f, g->height / 2.0f, 0.0f);
    coreSprite = WeakPointer<Sprite>(core.get());
    g->addChild(core.release());
    if (showGradient) {
        auto gradient = std::make_unique<Sprite>(gradientImage, 0.0f, 0.0f);
        colourOf(*gradient, primaryColor, gradientAlpha);
        gradient->width = gradient->height = gradientSize;
        centre(*gradient);
        gradient->setPosition(g->width / 2.0f, g->height / 2.0f, 0.0f);
        g->addChildAt(gradient.release(), 0);
    }
    if (showStreak) {
        auto streak = sheetSprite(streakFrame);
        colourOf(*streak, primaryColor, streakAlpha);
        streak->width = streakWidth * effectScale;
        streak->height = streakHeight * effectScale;
        centre(*streak);
        streak->setPosition(g->width / 2.0f, g->height / 2.0f, 0.0f);
        // Inserting at index 0 after the gradient gives the child order streak, gradient, core.
        g->addChildAt(streak.release(), 0);
    }
}

// Builds three nested discs. At scale 1 they measure 2000, 1500 and 1000; the second and third
// take steps of 0.5 and 1 toward the secondary colour and have their spin cut to 0.8 and 0.6.
void SunEffect::makeDiscs()
{
    emitParticles(1, disc);
    for (int k = 0; k < 2; ++k) {
        Particle* p = emitParticle(disc);
        const float kf = static_cast<float>(k);
        const float grow = 0.75f - 0.25f * kf;
        p->scaleX *= grow;
        p->scaleY *= grow;
        p->scaleZ *= grow;
        ExplosionRecipes::moveToward(*p, secondaryColor, 0.5f + 0.5f * kf);
        for (const int axis : { R::rotationX, R::rotationY, R::rotationZ })
            p->rates[axis] *= 0.8f - 0.2f * kf;
    }
}

Particle* SunEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    ExplosionRecipes::setColour(*p, primaryColor, 1.0f);
    const float s = effectScale;
    if (type == disc) {
        p->textureFrame = discFrame;
        p->width = p->height = discSize * s;
        // The parity of the particle count picks the direction, so discs emitted one after another
        // turn opposite ways.
        p->rates[R::rotationZ] = getParticleCount() % 2 == 1 ? 1.0f : -1.0f;
    } else if (type == ray) {
        p->textureFrame = rayFrame;
        p->width = p->height = raySize * s * randomFloat(0.8f, 1.2f);
        p->rotationZ = randomFloat(-5.0f, 5.0f);
        p->alpha = randomFloat(0.3f, 0.75f);
    }
    return p;
}

void SunEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    // Discs are pinned to the sun after the base step, which overrides any movement that step gave
    // them.
    if (p->type == disc) {
        p->x = sunPoint[0];
        p->y = sunPoint[1];
        p->z = sunPoint[2];
    }
    // The negative rate is required so that a particle merely standing at alpha 0 is not killed.
    if (p->rates[R::alpha] < 0.0f && p->alpha <= 0.0f)
        p->dead = 1;
}

// The overlay must be alive, since it is dereferenced without a test; updateSystem checks it
// before calling showSpots.
Sprite* SunEffect::makeSpot(int i)
{
    auto spot = sheetSprite(flareStyle == 1 ? altSpotFrame : rayFrame);
    if (randomFlareColors && randomChance(0.75f)) {
        const int k = randomInt(0, 2);
        if (k == 0) {
            spot->setColorComponents(randomInt(221, 255), 170, 170, 1.0f);
        } else if (k == 1) {
            // Drawn into a local first because C++ leaves the evaluation order of arguments open;
            // this fixes red before blue in the random sequence.
            const int red = randomInt(221, 255);
            spot->setColorComponents(red, 170, randomInt(221, 255), 1.0f);
        } else {
            spot->setColorComponents(170, 170, randomInt(221, 255), 1.0f);
        }
    } else {
        colourOf(*spot, primaryColor, 1.0f);
    }
    spot->width = spot->height = spotSize * flareSize;
    float scale = 0.0f;
    // Three spots are large and the rest small, 0.05 to 0.2. Spot 3 gets 0.79 plus or minus 0.2,
    // spot 5 gets 0.65 plus or minus 0.2 and then a fifth more, spot 8 gets 0.44 plus or minus
    // 0.2.
    if (i == 3 || i == 5 || i == 8) {
        scale = 1.0f - 0.07f * static_cast<float>(i) + randomFloat(-0.2f, 0.2f);
        if (i == 5)
            scale *= 1.2f;
    } else {
        scale = randomFloat(0.05f, 0.2f);
    }
    spot->scaleX = spot->scaleY = scale;
    centre(*spot);
    Sprite* s = spot.get();
    overlay.get()->addChild(spot.release());
    flareSpots.emplace_back(s);
    // In units of the spacing between spots: neighbours stay at least 0.6 apart, so their order
    // along the line holds.
    flareOffsets.push_back(randomFloat(-0.2f, 0.2f));
    s->alpha = 0.0f;
    return s;
}

// Starting from empty lists, i keeps step with their size, so the i given to makeSpot is also the
// new spot's index.
void SunEffect::showSpots()
{
    for (int i = 0; i < spotCount; ++i) {
        Sprite* spot
            = static_cast<std::size_t>(i) < flareSpots.size() ? flareSpots[static_cast<std::size_t>(i)].get() : nullptr;
        // A spot still fading out must lose that fade first, or the fade would remove the sprite
        // when it ended.
        if (spot != nullptr)
            defaultAnimator().stopAnimationsOf(spot, true);
        else
            spot = makeSpot(i);
        fadeTo(*spot, randomFloat(0.2f, 0.6f) * intensity, spotShowSeconds, false);
    }
}

// The lists are kept, so placeOverlay goes on moving the spots while they fade and showSpots can
// pick them up again.
void SunEffect::hideSpots(float seconds)
{
    for (Sprite* spot : liveSpots())
        fadeTo(*spot, 0.0f, seconds, true);
}

void SunEffect::placeHalo(float d, float screenWidth, float screenHeight, const std::array<float, 2>& at)
{
    Sprite* halo = haloSprite.get();
    if (halo == nullptr)
        return;
    const float reach = 0.25f * std::min(screenWidth, screenHeight);
    // Written as a negation so that a NaN reach lands here too.
    if (!(reach > 0.0f)) {
        // A screen of no size has no edge to grow toward: the halo is hidden.
        halo->alpha = 0.0f;
        halo->scaleX = halo->scaleY = halo->scaleZ = 0.0f;
        return;
    }
    const float k = d / reach;
    halo->setPosition2D(at[0], at[1]);
    // The size grows with the distance from the centre, with a floor at k = 0.2 so the halo never
    // shrinks to nothing there.
    halo->scaleX = halo->scaleY = halo->scaleZ = haloScale * effectScale * 1.5f * std::max(k, 0.2f);
    const float fade = std::max(2.0f - k, 0.0f);
    // Brightest at k = 1, where both formulas give 0.25. On an 800 by 600 screen reach is 150: d =
    // 75 gives 0.125, d = 225 gives 0.0625, and from d = 300 the halo is invisible.
    halo->alpha = k <= 1.0f ? std::max(0.07f, 0.25f * k) : 0.25f * fade * fade;
}

void SunEffect::placeOverlay(Camera& camera, const Vector3& sun)
{
    const std::array<float, 2> s = camera.worldToScreen(sun.x, sun.y, sun.z, false);
    const corvane::UIBounds& bounds = corvane::uiBounds();
    const float w = bounds.getScreenWidth(), h = bounds.getScreenHeight();
    const float d = std::hypot(s[0] - w / 2.0f, s[1] - h / 2.0f);
    const std::array<float, 2> q = bounds.toLocal(s[0], s[1]);
    const std::vector<Sprite*> spots = liveSpots();
    // Destroyed entries count as well, so the remaining spots do not shift when one disappears.
    const float n = static_cast<float>(flareSpots.size());
    // The line ends at the sun for t = 1 and starts beyond the centre for t = 0. With w = 1000 and
    // the sun at x = 700, dx is 480 and the line runs from 220 to 700.
    const float dx = spotReach * (2.0f * s[0] - w), dy = spotReach * (2.0f * s[1] - h);
    for (std::size_t i = 0; i < flareSpots.size(); ++i) {
        Sprite* spot = flareSpots[i].get();
        if (spot == nullptr)
            continue;
        const float t = (static_cast<float>(i) + flareOffsets[i]) / n;
        spot->setPosition2D(s[0] - dx + dx * t, s[1] - dy + dy * t);
    }
    if (Sprite* glow = glowSprite.get()) {
        glow->setPosition2D(q[0], q[1]);
        // Falls from 1 at the screen centre to 0 at glowReach. At d = 90, f is 0.4 and the alpha
        // 0.6; up to d = 50 the alpha stays at 1.
        const float f = 1.0f - d / glowReach;
        glow->scaleX = glow->scaleY = f > 0.0f ? f * glowScale : 0.0f;
        glow->alpha = f > 0.0f ? std::min(1.5f * f, 1.0f) : 0.0f;
    }
    placeHalo(d, w, h, q);
}

void SunEffect::updateSystem()
{
    Layer* world = effectHooks().worldLayer != nullptr ? effectHooks().worldLayer() : nullptr;
    Camera* camera = world != nullptr ? world->getCamera() : nullptr;
    if (camera != nullptr) {
        // Hour 6 maps to 0 degrees and hour 12 to 90. At hour 10 the angle is 60 degrees, so an
        // orbit of 1000 gives y = 866 and z = 500. The x of sunPoint is left as set.
        const float a = (timeOfDay / 24.0f * 360.0f - 90.0f) * radiansPerDegree;
        sunPoint[1] = orbitDistance * std::sin(a);
        sunPoint[2] = orbitDistance * std::cos(a);
        const Vector3 sun = localToGlobal3D(false, sunPoint[0], sunPoint[1], sunPoint[2]);
        const bool inView = camera->isPointInViewXY(sun.x, sun.y, sun.z);
        // Acts on the change of state alone, so the fades start once per entry or exit and not on
        // each update.
        if (inView && !sunInView) {
            sunInView = true;
            if (showFlare && overlay.get() != nullptr)
                showSpots();
        } else if (!inView && sunInView) {
            sunInView = false;
            hideSpots(spotHideSeconds);
        }
        // The fades destroy the spots; once the last one is gone the lists are forgotten.
        if (hasSpots() && liveSpots().empty())
            clearFlareSpots();
        if (overlay.get() != nullptr && (sunInView || hasSpots()))
            placeOverlay(*camera, sun);
        // Covers a share of the remaining gap: with a step scale of 1 and fadeRate 0.25, hiding
        // takes alpha from 1 to 0.75, then 0.5625.
        alpha += (targetAlpha - alpha) * stepScale30() * fadeRate;
        if (DisplayObject* shown = overlay.get()) {
            const Vector3 eye = camera->getPosition();
            const Vector3 look = camera->getViewDirection();
            // The sign of the dot product with the view direction tells whether the sun is ahead
            // of the camera.
            const bool inFront = (sun.x - eye.x) * look.x + (sun.y - eye.y) * look.y + (sun.z - eye.z) * look.z >= 0.0f;
            // The overlay is not a child of the effect, so alpha is copied by hand. Out of view it
            // stays up while spots fade, but goes dark at once when the sun is behind the camera.
            shown->alpha = sunInView || (hasSpots() && inFront) ? alpha : 0.0f;
            shown->setRenderEnabled(renderEnableCount);
        }
    }
    // The base update comes last so that it runs with the new sunPoint and alpha.
    Effect::updateSystem();
}
