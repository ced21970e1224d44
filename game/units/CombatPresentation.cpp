/*
 * Keeps one process-wide pointer to the presentation in use and supplies the default behaviour of
 * its operations. Objects pass into the display tree, sounds go to the engine, and the camera eye
 * is fetched from the character world on each call. Flashes and shakes do nothing here and only
 * act when a subclass overrides them.
 */
#include "game/units/CombatPresentation.h"

#include "engine/core/SoundCalls.h"
#include "engine/effects/Effect.h"
#include "game/units/CharacterWorld.h"
#include "game/world/Terrain.h"

namespace {

CombatPresentation* installed = nullptr;

} // namespace

void CombatPresentation::addEffect(std::unique_ptr<Effect> effect, const Point& at, float delay)
{
    // Returning here destroys the effect, since the unique_ptr still owns it.
    if (!effect || terrain == nullptr) {
        return;
    }
    // Through setPosition, which marks the transform for update: an effect whose fields alone
    // were written (a light-beam flash, whose start changes nothing else of its transform)
    // stood at the terrain's origin.
    effect->setPosition(at[0], at[1], at[2]);
    // Started before the hand-over, because release() leaves the pointer empty.
    effect->play(delay);
    terrain->addChild(effect.release());
}

void CombatPresentation::addDisplayObject(std::unique_ptr<DisplayObject> object, DisplayObject* parent)
{
    // An explicit parent works even without a terrain; the object is dropped only when both are
    // null.
    DisplayObject* into = parent != nullptr ? parent : terrain;
    if (!object || into == nullptr) {
        return;
    }
    into->addChild(object.release());
}

// The leading :: picks the engine's free function; without it the member would call itself
// endlessly.
void CombatPresentation::playSound(const std::string& name)
{
    ::playSound(name);
}

void CombatPresentation::playSoundAt(const std::string& name, const Point& at)
{
    ::playSoundAt(name, at[0], at[1], at[2]);
}

void CombatPresentation::playSoundAtDelayed(const std::string& name, float delay, const Point& at)
{
    ::playSoundAtDelayed(name, delay, at[0], at[1], at[2]);
}

std::optional<CombatPresentation::Point> CombatPresentation::cameraEye() const
{
    const CharacterWorld& world = characterWorld();
    // The callback itself may be unset, so it is tested before being called.
    return world.cameraPosition ? world.cameraPosition() : std::nullopt;
}

void CombatPresentation::flashControls(std::int32_t rgb, float alpha, float fadeSeconds)
{
    (void)rgb;
    (void)alpha;
    (void)fadeSeconds;
}

void CombatPresentation::flashGameLayer(std::int32_t rgb, float alpha, float fadeSeconds)
{
    (void)rgb;
    (void)alpha;
    (void)fadeSeconds;
}

void CombatPresentation::shakeCamera(int count, float intensity, float seconds)
{
    (void)count;
    (void)intensity;
    (void)seconds;
}

CombatPresentation* combatPresentation()
{
    return installed;
}

// The previous pointer is overwritten, not deleted.
void setCombatPresentation(CombatPresentation* presentation)
{
    installed = presentation;
}

void resetCombatPresentation()
{
    installed = nullptr;
}
