// The energy rings of the aura effect (spinning tubes that widen, fade and are destroyed) and
// the swell of its discs.
#include "engine/core/AnimatorObject.h"
#include "engine/core/Easing.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Tube.h"
#include "engine/effects/AuraEffect.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int ringSegments = 24;
constexpr float ringHeightShare = 0.25f;
constexpr int ringFrame = 4, sheetFrames = 16, sheetSide = 4;
constexpr float sheetCell = 128.0f;
constexpr float narrowScale = 0.6f;
constexpr float minimumRingSeconds = 0.2f;
constexpr int riseEasing = 1, narrowEasing = 2, linearEasing = 0;
constexpr float swellTop = 1.1f;
constexpr int swellEasing = 3;

} // namespace

// Builds one tube, hands it to the child list and queues its motion on the default animator. No
// particle is involved and nothing here updates the ring later, so its whole life is fixed by the
// animations queued in this call.
void AuraEffect::addEnergyRing(int type)
{
    const float s = effectScale, w = width, h = height, d = depth;
    const float interval = currentAura != nullptr ? currentAura->interval : defaultInterval(type);
    // Time base of the ring. For the rising type spread scales the lift instead, so its time comes
    // from the interval. The floor of 0.2 keeps a very short interval from giving a ring that
    // merely flickers.
    const float a = spread != 0.0f && type != energyRisingRing ? spread : std::max(interval, minimumRingSeconds);
    const float u = randomFloat(0.9f, 1.1f) * a;
    // The tumbling ring turns on all axes, so its radius must allow for the height too; the others
    // stay level and need only width and depth.
    const float r = type == energyTumblingRing ? std::max({ w, d, h }) : std::max(w, d);
    const float ringHeight = r * s * ringHeightShare;
    auto owned = std::make_unique<Tube>(ringSegments, false, r * s, r * s, ringHeight, 1.0f, 1.0f, 0.0f, 0.0f);
    // The plain pointer is taken first because `release` below empties `owned`; from then on the
    // child list holds the ring.
    Tube* ring = owned.get();
    ring->tag = "energy";
    ring->ignoreLighting = true;
    ring->setTextureAlpha(true);
    ring->setImage(EffectTextures::aura, sheetCell, sheetCell);
    ring->setFrameGrid(sheetFrames, sheetSide, sheetSide);
    ring->gotoFrame(static_cast<float>(ringFrame));
    ExplosionRecipes::tintObject(*ring, primaryColor);
    // Puts the pivot at half the ring's height, so it turns and scales about its middle.
    ring->setPivot(ring->pivot.x, ringHeight / 2.0f, ring->pivot.z);
    ring->rotationOrder = 1;
    addChild(owned.release());
    AnimatorObject& animator = defaultAnimator();
    ring->rotationY = randomFloat(0.0f, 360.0f);
    AnimatorObject::spinRotationY(animator, ring, &ring->rotationY, 0, randomFloat(20.0f, 40.0f), 0.0f);
    if (type == energyTumblingRing) {
        ring->rotationX = randomFloat(0.0f, 360.0f);
        ring->y += 0.5f * h;
        ring->rotationZ = randomFloat(0.0f, 360.0f);
        AnimatorObject::spinRotationX(animator, ring, &ring->rotationX, 0, randomFloat(1.0f, 2.0f), 0.0f);
        AnimatorObject::spinRotationZ(animator, ring, &ring->rotationZ, 0, randomFloat(1.0f, 2.0f), 0.0f);
    }
    if (type == energyRisingRing) {
        ring->scaleX = ring->scaleZ = randomFloat(0.8f, 1.0f);
        const float lift = 0.5f * h * (spread != 0.0f ? spread : 1.0f);
        AnimatorObject::animateY(animator, ring, linearEasing, &ring->y, 0, 2.0f * u, lift, 0.0f);
    } else {
        AnimatorObject::animateScaleX(animator, ring, narrowEasing, &ring->scaleX, 0, 2.0f * u, narrowScale, 0.0f);
        AnimatorObject::animateScaleZ(animator, ring, narrowEasing, &ring->scaleZ, 0, 2.0f * u, narrowScale, 0.0f);
    }
    const float factor = currentAura != nullptr ? currentAura->alphaFactor : -1.0f;
    const float k = factor > 0.0f ? factor : 1.0f;
    // The ring brightens from 0.2 to full strength over `u`, then the second animation, delayed by
    // `u`, fades it out over another `u`. Both end with the scaling or lift at `2u`: for `u` =
    // 0.5, full at 0.5 and gone at 1.
    AnimatorObject::animateAlphaFromTo(animator, ring, riseEasing, &ring->alpha, 0, u, 0.2f * k, k, 0.0f);
    Animation* fade = AnimatorObject::animateAlpha(animator, ring, linearEasing, &ring->alpha, 0, u, 0.0f, u);
    // Removes the ring when the fade ends. Without it, every emission would leave an invisible
    // tube among the children.
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
}

void AuraEffect::swell(Particle& p)
{
    // The disc swells to 1.1 over its period and back, without end (the third user value
    // holds the period).
    const float period = p.userValue3;
    // Written as a negated test so that NaN is turned away along with zero and negative periods,
    // any of which would spoil the fmod. The scale then stays as it was.
    if (!(period > 0.0f) || p.age < 0.0f)
        return;
    // Folds the age into one up-and-down cycle. With a period of 1, age 2.5 gives 0.5, halfway
    // through the rise, and age 3.5 gives 1.5, halfway through the fall.
    const float phase = std::fmod(p.age, 2.0f * period);
    const EasingFunction ease = easingFunctionOf(swellEasing);
    // The easing takes time, start, change and duration. The rise ends at 1.1 where the fall
    // begins, so the scale doesn't jump between the halves.
    const float value = phase < period ? ease(phase, 1.0f, swellTop - 1.0f, period)
                                       : ease(phase - period, swellTop, 1.0f - swellTop, period);
    p.scaleX = p.scaleY = p.scaleZ = value;
}
