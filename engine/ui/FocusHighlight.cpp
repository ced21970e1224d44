/*
 * Pulses the highlight's scale through the default animator and passes the delayed show on to
 * FocusManager, which keeps the count that decides when it appears.
 */
#include "engine/ui/FocusHighlight.h"

#include "engine/core/AnimatorObject.h"
#include "engine/ui/FocusManager.h"

namespace {

// The pulse eases linearly; its return leg goes back to the full size once.
constexpr int pulseEasing = 0;
constexpr int pulseReturnLegs = 1;
constexpr float fullScale = 1.0f;

} // namespace

FocusHighlight::FocusHighlight()
{
    className = "FocusHighlight";
}

FocusHighlight::~FocusHighlight() = default;

void FocusHighlight::resetPulse()
{
    visible = false;
    Animation* pulseX = AnimatorObject::animateScaleX(defaultAnimator(), this, pulseEasing, &scaleX,
        AnimatorObject::START_CANCEL_NOW, FocusManager::highlightPulseSeconds, FocusManager::highlightPulseScale, 0.0f);
    Animation* pulseY = AnimatorObject::animateScaleY(defaultAnimator(), this, pulseEasing, &scaleY,
        AnimatorObject::START_CANCEL_NOW, FocusManager::highlightPulseSeconds, FocusManager::highlightPulseScale, 0.0f);
    // Either call may yield no animation, so each is tested before its return leg, as long as the
    // outward one, is added.
    for (Animation* pulse : { pulseX, pulseY })
        if (pulse != nullptr)
            pulse->setYoyoTo(pulseReturnLegs, pulseEasing, FocusManager::highlightPulseSeconds, fullScale, 0.0f);
}

void FocusHighlight::showLater()
{
    // Gives back the navigation count that the delayed request took when it hid the highlight.
    FocusManager::showFocusHighlight();
}
