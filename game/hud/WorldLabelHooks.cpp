/*
 * Fills the hook slots of the units and the world with functions that build screen labels and hand
 * them to the current Controls. Both callout functions go through makeCalloutLabel for the box,
 * the arrow and the two fades, then add their own motion. Later calls find a label only by its
 * name: fadeOutControl and holdControl look it up among the controls' children and work on the
 * same baseAlpha that the creation fades use. Every path first asks for Controls::current() and
 * does nothing without it.
 */
#include "game/hud/WorldLabelHooks.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Log.h"
#include "engine/display/Sprite.h"
#include "game/flow/GameState.h"
#include "game/hud/BarracksInfoLabel.h"
#include "game/hud/Controls.h"
#include "game/hud/UnitInfoLabel.h"
#include "game/hud/WorldObjectScreenLabel.h"
#include "game/units/TerrainCharacter.h"
#include "game/units/UnitWorld.h"
#include "game/world/Barracks.h"
#include "game/world/CalloutHooks.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"

#include <memory>

namespace {

constexpr int heroLabelIndex = 0;
constexpr int linearEasing = 0;
constexpr int quadraticOut = 2;
constexpr int centred = 6;
constexpr int keepDepth = -1;
constexpr std::int32_t keepColour = -1;
constexpr const char* calloutStyle = "subheader";
constexpr const char* calloutArrow = "ui_controls_callout_arrow";
constexpr float arrowY = 5.0f;
// A callout label fades in, drifts (a point's) or bobs (a unit's) and fades out after the
// delay, going when the fade ends.
constexpr float slideInSeconds = 0.25f;
constexpr float driftDistance = 40.0f;
constexpr float moveSeconds = 1.2f;
constexpr float bobDistance = 10.0f;
constexpr float slideOutSeconds = 0.6f;
constexpr float slideOutDelay = 0.6f;
constexpr const char* iconSheet = "ui_game_icons.pvr";
constexpr float iconSheetCell = 64.0f;
constexpr std::int32_t iconSheetFrames = 16;
constexpr std::int32_t iconSheetRows = 4;
constexpr std::int32_t iconSheetColumns = 4;
constexpr std::int32_t attackOrder = 3;
constexpr float attackIconSize = 30.0f;
constexpr std::int32_t attackIconFrame = 5;
constexpr float controlFadeSeconds = 0.2f;

// A callout label named `name` with the text and the arrow under it, fading in now and out
// after the delay (then removed).
WorldObjectScreenLabel* makeCalloutLabel(
    Controls& controls, DisplayObject* followed, const std::string& name, const std::string& text)
{
    // The unique_ptr owns the label until addChild takes the released pointer; from then on the
    // label is only borrowed here.
    auto made = std::make_unique<WorldObjectScreenLabel>(followed);
    made->setName(name);
    made->setChildText(LabelBoxChild::label, text, calloutStyle, 0.0f, keepColour);
    auto arrow = std::make_unique<Sprite>(calloutArrow, 0.0f, 0.0f);
    arrow->alignPivot(centred, centred, keepDepth);
    arrow->setPosition(made->width * 0.5f, arrowY, 0.0f);
    made->addChild(arrow.release());
    auto* label = static_cast<WorldObjectScreenLabel*>(controls.addChild(made.release()));
    // The label writes its alpha from baseAlpha every frame, so the fades run on that.
    label->baseAlpha = 0.0f;
    // Both fades run on one value, so their times must not overlap: the fade in ends at 0.25 s,
    // and the fade out waits until 0.6 s and ends at 1.2 s, together with the move.
    AnimatorObject::animateFloat(defaultAnimator(), label, linearEasing, &label->baseAlpha,
        AnimatorObject::START_CANCEL_NOW, slideInSeconds, 1.0f, 0.0f);
    // Only the fade out carries the removal flag. On the fade in it would take the label away as
    // soon as it was fully visible.
    if (Animation* out = AnimatorObject::animateFloat(
            defaultAnimator(), label, linearEasing, &label->baseAlpha, 0, slideOutSeconds, 0.0f, slideOutDelay))
        out->removeTargetOnFinish = true;
    return label;
}

DisplayObject* showPointCallout(const std::string& name, const std::string& text, float x, float y, float z)
{
    Controls* controls = Controls::current();
    if (controls == nullptr)
        return nullptr;
    // With no followed object the label's hadTarget stays false, so its update uses fixedPosition
    // instead of treating the label as one whose object has died.
    WorldObjectScreenLabel* label = makeCalloutLabel(*controls, nullptr, name, text);
    // The point is the terrain's; the label follows world points.
    Vector3 point { x, y, z };
    // Without a terrain to convert through, the coordinates are used as world coordinates
    // unchanged.
    if (Environment* environment = gameState().environment; environment != nullptr && environment->terrain != nullptr)
        point = environment->terrain->localToGlobal3D(false, x, y, z);
    label->fixedPosition = point;
    // The drift runs on screenOffset because the label's update rewrites x and y every frame and
    // would undo an animation of y itself. The update also multiplies the offset by its size
    // factor, so a distant label drifts less than the full 40.
    AnimatorObject::animateFloat(defaultAnimator(), label, quadraticOut, &label->screenOffset[1],
        AnimatorObject::START_CANCEL_NOW, moveSeconds, label->screenOffset[1] + driftDistance, 0.0f);
    return label;
}

DisplayObject* showUnitCallout(
    std::int32_t type, ITerrainCharacter* unit, const std::string& name, const std::string& text)
{
    Controls* controls = Controls::current();
    // A unit that yields no TerrainCharacter gets no callout, since the label would have nothing
    // to follow.
    TerrainCharacter* followed = TerrainCharacter::of(unit);
    if (controls == nullptr || followed == nullptr)
        return nullptr;
    WorldObjectScreenLabel* label = makeCalloutLabel(*controls, followed, name, text);
    // As with the point callout, y itself can't be animated; here the motion goes through the
    // pivot, which the label's update reads each frame.
    AnimatorObject::animateRegistrationY(defaultAnimator(), label, quadraticOut, &label->pivot.y,
        AnimatorObject::START_CANCEL_NOW, moveSeconds, label->pivot.y + bobDistance, 0.0f);
    auto icon = std::make_unique<Sprite>(iconSheet, iconSheetCell, iconSheetCell);
    icon->setFrameGrid(iconSheetFrames, iconSheetRows, iconSheetColumns);
    // By default the icon sits at half the label's height. The attack icon is 30 high and centred
    // on y = -15, so it spans -30 to 0 and lies just outside the box instead of over the text.
    float iconY = label->height * 0.5f;
    if (type == attackOrder) {
        icon->setWidth(attackIconSize);
        icon->setHeight(attackIconSize);
        icon->gotoFrame(static_cast<float>(attackIconFrame));
        iconY = -attackIconSize * 0.5f;
    }
    icon->alignPivot(centred, centred, keepDepth);
    icon->setPosition(label->width * 0.5f, iconY, 0.0f);
    auto* shown = static_cast<Sprite*>(label->addChild(icon.release()));
    // The end point is computed from the icon's present y, so the position has to be set first.
    // For an attack the icon moves from -15 to -5.
    AnimatorObject::animateY(defaultAnimator(), shown, quadraticOut, &shown->y, AnimatorObject::START_CANCEL_NOW,
        moveSeconds, shown->y + bobDistance, 0.0f);
    return label;
}

} // namespace

// The hooks capture nothing and look the controls up at each call, so they may be installed before
// any controls exist and stay usable when the controls are replaced.
void installWorldLabelHooks()
{
    unitWorld().addHeroLabel = [](TerrainCharacter& hero) {
        Controls* controls = Controls::current();
        if (controls == nullptr)
            return;
        controls->addChildAt(std::make_unique<UnitInfoLabel>(&hero).release(), heroLabelIndex);
        appendLog("WorldLabelHooks::addHeroLabel - a label over the hero of player %d", hero.playerId);
    };
    calloutHooks().addBarracksLabel = [](BlockStructure& structure) {
        Controls* controls = Controls::current();
        // The hook is called with a general structure; one that is not a Barracks gets no label.
        auto* barracks = dynamic_cast<Barracks*>(&structure);
        if (controls == nullptr || barracks == nullptr)
            return;
        controls->addChild(std::make_unique<BarracksInfoLabel>(barracks).release());
        appendLog("WorldLabelHooks::addBarracksLabel - a label over the barracks of player %d", barracks->player);
    };
    calloutHooks().showPointLabel = &showPointCallout;
    calloutHooks().showUnitLabel = &showUnitCallout;
    // A callout label of the name (a reached move marker's) fades out and goes.
    unitWorld().fadeOutControl = [](const std::string& name) {
        Controls* controls = Controls::current();
        DisplayObject* child = controls != nullptr ? controls->getChildByName(name) : nullptr;
        if (child == nullptr)
            return;
        auto* label = dynamic_cast<WorldObjectScreenLabel*>(child);
        // A world label's alpha is rewritten from baseAlpha every frame, so a fade on alpha would
        // not last; any other control is faded on its alpha directly.
        float* faded = label != nullptr ? &label->baseAlpha : &child->alpha;
        // The animated value may be a label's baseAlpha, but the animation's target is the child
        // itself, and that is what goes when the fade ends.
        if (Animation* fade = AnimatorObject::animateFloat(defaultAnimator(), child, linearEasing, faded,
                AnimatorObject::START_CANCEL_NOW, controlFadeSeconds, 0.0f, 0.0f))
            fade->removeTargetOnFinish = true;
    };
    // A move marker's label: its own fades and drift stop (the delayed slide-out too), it fades
    // in again and bobs, and stays until the reached marker fades it out.
    unitWorld().holdControl = [](const std::string& name) {
        Controls* controls = Controls::current();
        DisplayObject* child = controls != nullptr ? controls->getChildByName(name) : nullptr;
        if (child == nullptr)
            return;
        // This has to come before the new animations are started. The fade out queued at creation
        // would otherwise still run and remove a label that is meant to stay.
        stopAnimationsOf(child, true);
        auto* label = dynamic_cast<WorldObjectScreenLabel*>(child);
        float* shown = label != nullptr ? &label->baseAlpha : &child->alpha;
        *shown = 0.0f;
        AnimatorObject::animateFloat(defaultAnimator(), child, linearEasing, shown, AnimatorObject::START_CANCEL_NOW,
            slideInSeconds, 1.0f, 0.0f);
        AnimatorObject::animateRegistrationY(defaultAnimator(), child, quadraticOut, &child->pivot.y,
            AnimatorObject::START_CANCEL_NOW, moveSeconds, child->pivot.y + bobDistance, 0.0f);
    };
}
