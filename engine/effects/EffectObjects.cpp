// The child-object, light, follow and document operations of Effect.
#include "engine/core/SaturatingCast.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix4.h"
#include "engine/display/Layer.h"
#include "engine/display/Light.h"
#include "engine/effects/Effect.h"
#include "engine/effects/FixedPool.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/resources/Data.h"
#include "engine/resources/SceneDocuments.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr float degreesPerRadian = 57.29578f;
constexpr const char* documentExtension = ".corvane";
constexpr float placementMinimumBrightness = 0.9f;

Vector3 worldOf(const DisplayObject& object, const std::array<float, 3>& local)
{
    Vector3 out;
    transformPoint(out, Vector3 { local[0], local[1], local[2] }, object.worldMatrix().data());
    return out;
}

// Inverts the object's world matrix to bring a world point into its space. The result of the
// inversion is ignored; the matrix starts as the identity so that it has defined contents
// beforehand.
Vector3 localOf(const DisplayObject& object, const Vector3& world)
{
    std::array<float, 16> inverse {};
    matrixIdentity(inverse.data());
    (void)matrixInverse(inverse.data(), object.worldMatrix().data());
    Vector3 out;
    transformPoint(out, world, inverse.data());
    return out;
}

float numberChild(const Data& node, std::string_view key, float fallback)
{
    const Data* c = node.findChild(key);
    if (c == nullptr || c->text.empty() || !std::isfinite(c->number))
        return fallback;
    return static_cast<float>(c->number);
}

// A code read from a number child: truncated toward zero, values beyond 32 bits saturating
// (a document may hold any number there).
std::int32_t codeChild(const Data& node, std::string_view key)
{
    return saturatingTruncate(numberChild(node, key, 0.0f));
}

// Empty pieces are kept: "a,,b" gives three pieces and an empty text gives one, so the result has
// at least one entry.
std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return pieces;
        start = at + 1;
    }
}

// Returns -1 for a missing, empty or non-numeric piece and for a value above 65535. Parsing stops
// at the first character that is no digit, so "12px" gives 12; values above 255 are not clamped.
int pieceInt(const std::vector<std::string>& pieces, std::size_t index)
{
    if (index >= pieces.size() || pieces[index].empty())
        return -1;
    char* end = nullptr;
    const long v = std::strtol(pieces[index].c_str(), &end, 10);
    if (end == pieces[index].c_str() || v > 0xFFFF)
        return -1;
    return static_cast<int>(v);
}

// Any code other than the two named ones picks the world layer, so callers test for noLayer before
// they come here.
Layer* lightLayer(int code)
{
    const EffectHooks& hooks = effectHooks();
    auto* pick = code == Effect::topLayerCode
        ? hooks.topLayer
        : (code == Effect::screenLayerCode ? hooks.screenLayer : hooks.worldLayer);
    return pick != nullptr ? pick() : nullptr;
}

} // namespace

// ---- Child objects and lights ----

void Effect::addObject(Effect* child)
{
    if (child == nullptr)
        return;
    if (child->getParent() != this)
        addChild(child);
    // Held weakly, so a destroyed child drops out of liveObjects() by itself. There is no test for
    // duplicates: a child added twice is visited twice by the loops over the children.
    objects.emplace_back(child);
}

// The light's position at this moment becomes its offset from the effect, so it has to be set
// beforehand. The light is not put in a layer here; readDocument() does that first.
void Effect::addLight(Light* light)
{
    if (light == nullptr)
        return;
    EffectLight entry;
    entry.light.set(light);
    entry.offset = entry.current = { light->x, light->y, light->z };
    lights.push_back(std::move(entry));
}

// Returns a copy, so callers may add or drop children while they loop. The pointers are raw: one
// is valid only until its child is destroyed.
std::vector<Effect*> Effect::liveObjects() const
{
    std::vector<Effect*> live;
    for (const WeakPointer<Effect>& entry : objects)
        if (Effect* child = entry.get())
            live.push_back(child);
    return live;
}

std::vector<Light*> Effect::liveLights() const
{
    std::vector<Light*> live;
    for (const EffectLight& entry : lights)
        if (Light* light = entry.light.get())
            live.push_back(light);
    return live;
}

Effect* Effect::getObjectByName(const std::string& name) const
{
    for (Effect* child : liveObjects())
        if (child->getName() == name)
            return child;
    return nullptr;
}

// A child that is merely hidden stays in the list: its alpha is zero, but it can still be found by
// name and played.
void Effect::releaseOrHide(Effect* child, bool release)
{
    if (release) {
        child->destroy(true);
        return;
    }
    child->setAlpha(0.0f);
}

bool Effect::removeObjectByName(const std::string& name, bool release)
{
    Effect* child = getObjectByName(name);
    if (child == nullptr)
        return false;
    releaseOrHide(child, release);
    return true;
}

bool Effect::removeObjectsMatching(const std::string& text, bool release, bool prefix)
{
    bool any = false;
    for (Effect* child : liveObjects()) {
        const std::string& name = child->getName();
        if (text.empty() || name == text || (prefix && name.starts_with(text))) {
            releaseOrHide(child, release);
            any = true;
        }
    }
    return any;
}

bool Effect::removeObjectsNotMatching(const std::string& text, bool release, bool prefix)
{
    // Every name starts with the empty text, so no child could fail the prefix test. Without
    // prefix, an empty text removes all children that have a name.
    if (prefix && text.empty())
        return false;
    bool any = false;
    for (Effect* child : liveObjects()) {
        const std::string& name = child->getName();
        if (name != text && !(prefix && name.starts_with(text))) {
            releaseOrHide(child, release);
            any = true;
        }
    }
    return any;
}

void Effect::setObjectHiddenParticleTypes(const std::string& name, std::uint32_t mask)
{
    // The mask marks types to hide, while setShownTypes() takes types to show, hence the
    // complement: 0b101 hides types 0 and 2. Only the first child with the name is changed.
    if (Effect* child = getObjectByName(name))
        child->setShownTypes(~mask);
}

void Effect::fadeOutLights(float seconds)
{
    for (Light* light : liveLights())
        light->fadeOut(true, seconds, 0.0f);
}

void Effect::setLightsActive(bool on)
{
    for (Light* light : liveLights()) {
        if (on)
            light->activate();
        else
            light->deactivate();
    }
}

void Effect::clearAllParticles()
{
    clearParticles();
    for (Effect* child : liveObjects())
        child->clearParticles();
}

void Effect::setSortDistance(float distance)
{
    sortDistance = distance;
    for (Effect* child : liveObjects())
        child->setSortDistance(distance);
}

void Effect::setVariable(const std::string& name, float value)
{
    for (Effect* child : liveObjects())
        child->setVariable(name, value);
}

void Effect::setEmissionTransform(float a, float b, float c, float scale)
{
    for (Effect* child : liveObjects())
        child->setEmissionTransform(a, b, c, scale);
}

void Effect::setEmissionEnabled(bool on)
{
    emissionEnabled = on;
    for (Effect* child : liveObjects())
        child->setEmissionEnabled(on);
}

// One child with stopAtEnd off is enough for the answer true; stopEmission() brings that about by
// clearing it on the children that are not trails.
bool Effect::isEmissionDone() const
{
    if (!stopAtEnd)
        return true;
    for (Effect* child : liveObjects())
        if (!child->stopAtEnd)
            return true;
    return false;
}

// ---- Lists ----

void Effect::registerForUpdates()
{
    if (!registered) {
        registered = true;
        registeredEffects().push_back(this);
    }
    // Runs even if this effect was registered already, so children added since then are registered
    // too.
    for (Effect* child : liveObjects())
        child->registerForUpdates();
}

void Effect::unregisterFromUpdates()
{
    if (!registered)
        return;
    registered = false;
    auto& list = registeredEffects();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    for (Effect* child : liveObjects())
        child->unregisterFromUpdates();
}

void Effect::setManualUpdate(bool manual)
{
    manualUpdate = manual;
    // Only switching manual on changes the list; switching it off does not register the effect
    // again. The loop below lets each child unregister itself, which matters because
    // unregisterFromUpdates() returns early for an unregistered effect and then skips its
    // children.
    if (manual)
        unregisterFromUpdates();
    for (Effect* child : liveObjects())
        child->setManualUpdate(manual);
}

void Effect::resumeIfEnabled()
{
    // Passing the remaining delay lets a waiting effect carry on where it was: with 0.3 seconds
    // left it still waits 0.3.
    if (isInterfaceEffect() ? interfaceEffectsEnabled : worldEffectsEnabled)
        play(startDelayLeft);
    if (isActive(false, false))
        setLightsActive(true);
}

void Effect::pauseIfDisabled()
{
    // The switch is already off at this point, so isActive() is asked without it; with the check
    // it would answer false and nothing would be paused.
    if (isActive(false, false) && !(isInterfaceEffect() ? interfaceEffectsEnabled : worldEffectsEnabled))
        pause();
}

// ---- Following ----

void Effect::attachTo(
    DisplayObject* newTarget, const std::string& node, bool alpha, bool rotation, float ox, float oy, float oz)
{
    target.set(newTarget);
    targetAttached = newTarget != nullptr;
    targetNode = node;
    targetOffset = { ox, oy, oz };
    followAlpha = alpha;
    followRotation = rotation;
    if (newTarget != nullptr)
        followTarget();
}

void Effect::onTargetDeleted()
{
    target.reset();
    // Cleared so that followTarget() handles the deletion once and not on each later frame.
    targetAttached = false;
    targetNode.clear();
    targetOffset = { 0, 0, 0 };
    followAlpha = followRotation = false;
    if (!removeWithTarget)
        return;
    removeWhenFinished = true;
    for (Effect* child : liveObjects())
        child->removeWhenFinished = true;
    stop();
}

void Effect::followPoint(const Vector3& world)
{
    // With children to move, the effect itself stays put and each child gets the point: a trail
    // child as emission point in its own space, others as position in this effect's space.
    // Otherwise the effect moves within its parent; without a parent nothing moves.
    if (!objects.empty() && moveChildren) {
        const Vector3 local = localOf(*this, world);
        for (Effect* child : liveObjects()) {
            if (child->trail) {
                const Vector3 p = localOf(*child, world);
                child->emissionPoint = { p.x, p.y, p.z };
            } else {
                child->setPosition(local.x, local.y, local.z);
            }
        }
    } else if (DisplayObject* parent = getParent()) {
        const Vector3 p = localOf(*parent, world);
        setPosition(p.x, p.y, p.z);
    }
}

void Effect::followTarget()
{
    if (targetAttached && target.get() == nullptr)
        onTargetDeleted();
    DisplayObject* followed = target.get();
    bool moved = false;
    Vector3 point {};
    if (followed != nullptr && followed->isDestroyed())
        followed = nullptr;
    if (followed != nullptr) {
        Vector3 node {};
        if (!targetNode.empty() && followed->getNodeWorldPosition(targetNode, node)) {
            // The node is taken back into the target's space before the offset is added, so the
            // offset turns and scales with the target: a node at local 0, 2, 0 with an offset of
            // 0, 1, 0 gives local 0, 3, 0.
            const Vector3 local = localOf(*followed, node);
            point = worldOf(
                *followed, { local.x + targetOffset[0], local.y + targetOffset[1], local.z + targetOffset[2] });
        } else {
            // A child of its own target with no node follows the offset taken to world space by
            // the target, like every other case.
            point = worldOf(*followed, targetOffset);
        }
        followPoint(point);
        if (followAlpha)
            alpha = followed->alpha;
        moved = true;
    }
    for (EffectLight& entry : lights) {
        Light* light = entry.light.get();
        if (light == nullptr)
            continue;
        // Next to a followed point the offset is added along world axes; otherwise the effect's
        // own matrix carries it, rotation and scale included.
        if (moved && moveChildren) {
            light->setPosition(point.x + entry.current[0], point.y + entry.current[1], point.z + entry.current[2]);
        } else {
            const Vector3 p = worldOf(*this, entry.current);
            light->setPosition(p.x, p.y, p.z);
        }
    }
}

void Effect::placeObjects(float px, float py, float pz)
{
    if (objects.empty() || !moveChildren)
        return;
    const Vector3 world { px, py, pz };
    for (Effect* child : liveObjects()) {
        const Vector3 p = localOf(*child, world);
        child->emissionPoint = { p.x, p.y, p.z };
    }
    const Vector3 own = localOf(*this, world);
    // Derived from the fixed offset and not from the previous current value, so repeated placing
    // does not add up: an effect-space point of 10, 0, 0 and an offset of 0, 1, 0 give 10, 1, 0
    // each time.
    for (EffectLight& entry : lights)
        entry.current = { own.x + entry.offset[0], own.y + entry.offset[1], own.z + entry.offset[2] };
}

// The life time and the emission tweens advance before the emission, so particles come out with
// this frame's values. Children that are not emitters use their own runEmissionStep(), which does
// nothing in the base.
void Effect::emissionFrame(Effect& child)
{
    if (auto* emitter = dynamic_cast<ParticleEmitter*>(&child)) {
        emitter->updateLifeTime();
        emitter->animator().update(ParticleEmitter::emissionGroup);
        if (emitter->isActive() && emitter->emissionEnabled)
            emitter->emitDueParticles();
        return;
    }
    child.runEmissionStep();
}

void Effect::settleEmission(Effect& child)
{
    if (auto* emitter = dynamic_cast<ParticleEmitter*>(&child))
        emitter->animator().finishGroup(ParticleEmitter::emissionGroup, true);
    child.runEmissionStep();
}

void Effect::playObject(const std::string& name, float px, float py, float pz, float scale)
{
    // Runs before scale and placement change, so what settling emits still belongs to the previous
    // play. Trail children are left out and keep their running state.
    for (Effect* child : liveObjects())
        if (!child->trail)
            settleEmission(*child);
    if (scale > 0.0f) {
        // Written straight to each child, so all share one absolute value, unlike
        // setEffectScale(), which keeps the ratios. Zero or less leaves the scales as they are.
        effectScale = scale;
        for (Effect* child : liveObjects())
            child->effectScale = scale;
    }
    placeObjects(px, py, pz);
    for (Effect* child : liveObjects()) {
        if (!name.empty() && child->getName() != name)
            continue;
        if (!child->trail)
            child->replay();
        emissionFrame(*child);
    }
    playDocumentLights(px, py, pz, scale);
}

void Effect::playDocumentLights(float px, float py, float pz, float scale)
{
    if (!lightsEnabled || documentScene.empty())
        return;
    if (!documentFile.empty())
        (void)loadSceneFile(documentFile);
    Data* entry = hasScene(documentScene) ? findScene(documentScene) : nullptr;
    Data* list = entry != nullptr ? entry->findChild("objects") : nullptr;
    if (list == nullptr)
        return;
    // One light per name, in name order.
    std::map<std::string, Data*> byName;
    const std::int32_t count = list->itemCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Data& item = list->item(i);
        const std::string* kind = item.findChildText("type");
        if (kind == nullptr || *kind != "light")
            continue;
        const std::string* itemName = item.findChildText("name");
        // emplace() keeps the first entry for a name, so later lights with the same name are
        // ignored; unnamed lights share the empty name and count as one.
        byName.emplace(itemName != nullptr ? *itemName : std::string(), &item);
    }
    for (const auto& [itemName, item] : byName) {
        const int code = codeChild(*item, "layer");
        Layer* layer = code == noLayer ? nullptr : lightLayer(code);
        // A light without a positive time_total is skipped: the effect keeps no reference to these
        // lights, so it could not fade one out later.
        if (!(numberChild(*item, "time_total", 0.0f) > 0.0f) || layer == nullptr)
            continue;
        auto light = std::make_unique<Light>();
        light->applyData(item);
        light->scaleFadeDistances(scale);
        light->setPosition(px + light->x, py + light->y, pz + light->z);
        layer->addLight(light.release());
    }
}

namespace {

// Fades each particle a segment play added out over the emitter's life time (at least one
// frame): an alpha keyframe inserted at the particle's current keyframe index, its block
// grown first.
void fadeNewParticles(Effect& child, int before)
{
    auto* emitter = dynamic_cast<ParticleEmitter*>(&child);
    if (emitter == nullptr)
        return;
    // New particles are taken to sit at the end of the list, so the walk goes backwards from the
    // last one. If more went than were added, the count is negative and the loop does not run.
    int added = emitter->getParticleCount() - before;
    const float frame = frameTime();
    const float duration = std::max(emitter->lifeTime, frame);
    for (AdvancedParticle* p = emitter->lastAdvancedParticle(); p != nullptr && added > 0; p = p->previous, --added) {
        if (emitter->lifeTime < frame && p->age == 0.0f)
            p->alpha = 0.0f;
        const ParticleAnimation fade { p->age, duration, ParticleAnimation::unsetValue(), 0.0f,
            ParticleAnimation::makeControl(Effect::segmentFadeKind & 0xFF,
                static_cast<std::uint8_t>(Effect::segmentFadeKind >> 8), ParticleAnimation::repeatOnce) };
        (void)addParticleAnimation(*p, fade);
    }
}

} // namespace

int Effect::playObjectBetween(const std::string& name, const std::array<float, 3>& from, const std::array<float, 3>& to,
    float spacing, float scale)
{
    const float d[3] = { to[0] - from[0], to[1] - from[1], to[2] - from[2] };
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(spacing > 0.0f) || !(len > 0.0f) || !std::isfinite(len))
        return 0;
    if (scale > 0.0f) {
        effectScale = scale;
        for (Effect* child : liveObjects())
            child->effectScale = scale;
    }
    // The clamp keeps rounding from pushing the sine past 1, where asin() gives NaN. The heading
    // below is zero along the x axis: a segment along +x gives 90 - 90 = 0, one along +z gives 0 -
    // 90 = -90.
    const float pitch = std::asin(std::clamp(d[1] / len, -1.0f, 1.0f)) * degreesPerRadian;
    for (Effect* child : liveObjects())
        child->emissionRotation = { 0.0f, std::atan2(d[0], d[2]) * degreesPerRadian - 90.0f, pitch };
    setRotation(0.0f, 0.0f, 0.0f);
    // The steps are counted once: on a long segment t + spacing can round back to t.
    const double stepsExact = std::ceil(static_cast<double>(len) / static_cast<double>(spacing));
    // Capped while still a double, because a tiny spacing could give a count that does not fit an
    // int.
    const int steps = static_cast<int>(std::min(stepsExact, static_cast<double>(maxSegmentSteps)));
    for (int i = 0; i <= steps; ++i) {
        // The last step lands exactly on the end point: length 10 and spacing 4 give 3 steps and t
        // = 0, 4, 8, 10, so the method returns 4. When the cap applies, the last step jumps the
        // remaining distance.
        const float t = i == steps ? len : std::min(static_cast<float>(i) * spacing, len);
        placeObjects(from[0] + d[0] / len * t, from[1] + d[1] / len * t, from[2] + d[2] / len * t);
        for (Effect* child : liveObjects()) {
            if (!name.empty() && child->getName() != name)
                continue;
            if (child->trail) {
                emissionFrame(*child);
                continue;
            }
            // Children that are not trails emit only within one spacing of the end; for length 10
            // and spacing 4 that is at t = 8 and t = 10.
            if (!(t > len - spacing))
                continue;
            child->stopAtEnd = false;
            child->setEmitterLifeTime(frameTime());
            // Read just before emitting, so fadeNewParticles() can tell the new particles by the
            // difference.
            const int before = child->getParticleCount();
            emissionFrame(*child);
            fadeNewParticles(*child, before);
        }
    }
    return steps + 1;
}

void Effect::playObjectWithHiddenTypes(
    const std::string& name, std::uint32_t mask, float px, float py, float pz, float scale)
{
    // Settled while the old mask still holds; playObject() settles again under the new one. This
    // happens even if no child has the name.
    for (Effect* child : liveObjects())
        if (!child->trail)
            settleEmission(*child);
    Effect* named = getObjectByName(name);
    if (named == nullptr)
        return;
    // Playing can destroy the child, so the mask is restored through a weak reference.
    WeakPointer<Effect> kept(named);
    const std::uint32_t shown = named->shownParticleTypes();
    named->setShownTypes(~mask);
    playObject(name, px, py, pz, scale);
    if (Effect* still = kept.get())
        still->setShownTypes(shown);
}

int Effect::playObjectBetweenWithHiddenTypes(const std::string& name, std::uint32_t mask,
    const std::array<float, 3>& from, const std::array<float, 3>& to, float spacing, float scale)
{
    Effect* named = getObjectByName(name);
    if (named == nullptr)
        return 0;
    WeakPointer<Effect> kept(named);
    const std::uint32_t shown = named->shownParticleTypes();
    named->setShownTypes(~mask);
    const int steps = playObjectBetween(name, from, to, spacing, scale);
    if (Effect* still = kept.get())
        still->setShownTypes(shown);
    return steps;
}

void Effect::setObjectsRotation(float rx, float ry, float rz)
{
    for (Effect* child : liveObjects())
        child->setRotation(rx, ry, rz);
}

void Effect::setEmittersDirection(float dx, float dy, float dz)
{
    for (Effect* child : liveObjects()) {
        if (auto* emitter = dynamic_cast<ParticleEmitter*>(child))
            emitter->setEmittersDirection(Vector3 { dx, dy, dz });
        else
            child->setEmittersDirection(dx, dy, dz);
    }
}

void Effect::stopEmission(float distance)
{
    fadeOutLights(lightFadeSeconds);
    setEmissionEnabled(false);
    removeWhenFinished = false;
    sortDistance = distance;
    // Trail children are not cut short here; the others get a life time of one frame, and their
    // cleared stopAtEnd makes isEmissionDone() answer true.
    for (Effect* child : liveObjects()) {
        if (!child->trail) {
            child->stopAtEnd = false;
            child->setEmitterLifeTime(frameTime());
        }
        child->setSortDistance(distance);
    }
}

void Effect::stopAndKeep(float distance)
{
    stop();
    // stop() returns early for an effect already stopping or finished, so the lights are faded
    // here as well.
    fadeOutLights(lightFadeSeconds);
    removeWhenFinished = autoFinish = false;
    sortDistance = distance;
    for (Effect* child : liveObjects()) {
        child->setEmitterLifeTime(0.0f);
        child->autoFinish = false;
        child->setSortDistance(distance);
    }
}

void Effect::simulateEmitterFrames(int count)
{
    if (!isActive(false, true) || stopping || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        // Unlike simulateFrames(), this does not call updateSystem(), so the frames advance
        // emission without running the full particle update.
        for (Effect* child : liveObjects())
            emissionFrame(*child);
        updateFollow();
        for (Effect* child : liveObjects())
            child->updateFollow();
    }
}

// ---- Documents ----

void Effect::applyData(Data* node)
{
    if (node == nullptr)
        return;
    const std::string* type = node->findChildText("type");
    if (type != nullptr && *type == "effect")
        readPlacement(*node);
    else
        readDocument(*node);
}

void Effect::readDocument(Data& node)
{
    registerForUpdates();
    autoFinish = true;
    Data* list = node.findChild("objects");
    if (list == nullptr)
        return;
    const std::int32_t count = list->itemCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Data& item = list->item(i);
        const std::string* kind = item.findChildText("type");
        if (kind == nullptr)
            continue;
        if (*kind == "particleemitter") {
            if (const Data* hide = item.findChild("hide_emit"); hide != nullptr && hide->intValue > 0)
                continue;
            auto emitter = std::make_unique<ParticleEmitter>();
            emitter->applyData(&item);
            // Multiplied and not assigned, so an emitter's own scale survives: 0.5 from the
            // document in an effect of scale 2 gives 1.
            emitter->effectScale *= effectScale;
            emitter->emissionEnabled = emissionEnabled;
            addObject(emitter.release());
        } else if (*kind == "light" && lightsEnabled) {
            const int code = codeChild(item, "layer");
            Layer* layer = code == noLayer ? nullptr : lightLayer(code);
            if (layer == nullptr)
                continue;
            auto light = std::make_unique<Light>();
            light->applyData(&item);
            light->scaleFadeDistances(effectScale);
            Light* raw = light.release();
            layer->addLight(raw);
            addLight(raw);
        }
    }
}

void Effect::readPlacement(Data& node)
{
    if (node.findChild("otype") != nullptr)
        objectType = codeChild(node, "otype");
    std::string file;
    if (const std::string* f = node.findChildText("file"))
        file = *f;
    if (!file.empty() && file.find(documentExtension) == std::string::npos)
        file += documentExtension;
    std::string scene;
    if (const std::string* s = node.findChildText("scene"))
        scene = *s;
    // Loading a file changes which scene file is current, so the present one is noted here and
    // loaded again once the document is read. With no file given, the scene is looked up among
    // what is loaded already.
    const std::string previous = currentSceneFileName();
    if (!file.empty())
        (void)loadSceneFile(file);
    if (!scene.empty() && hasScene(scene))
        if (Data* entry = findScene(scene))
            readDocument(*entry);
    if (!file.empty() && !previous.empty())
        (void)loadSceneFile(previous);
    play(0.0f);
    // Children to hide are removed after play(), so they have been begun by then. The pieces are
    // not trimmed, so names have to follow the commas without blanks.
    if (const std::string* hidden = node.findChildText("hidden"))
        for (const std::string& piece : splitAt(*hidden, ','))
            removeObjectByName(piece, true);
    if (node.findChild("a") != nullptr)
        setAlpha(numberChild(node, "a", alpha));
    setPosition2D(numberChild(node, "x", x), numberChild(node, "y", y));
    const float sx = numberChild(node, "sx", scaleX);
    setScale(sx, numberChild(node, "sy", sx), scaleZ);
    if (node.findChild("r") != nullptr)
        setRotation(rotationX, rotationY, numberChild(node, "r", rotationZ));
    if (const std::string* colour = node.findChildText("color")) {
        std::string packed;
        for (char c : *colour)
            if (c != ' ')
                packed += c;
        const std::vector<std::string> pieces = splitAt(packed, ',');
        const int r = pieceInt(pieces, 0), g = pieceInt(pieces, 1), b = pieceInt(pieces, 2);
        // All three channels have to be valid or the colour is left alone: "255, 128, 0" works, as
        // blanks are stripped, while "255,128" does not.
        if (r >= 0 && g >= 0 && b >= 0)
            setObjectColor("", r, g, b, -1, placementMinimumBrightness);
    }
    // Comes last because it passes the x and y set above on to alignTo().
    alignPlacement(node);
}

void Effect::alignPlacement(Data& node)
{
    DisplayObject* parent = getParent();
    if (node.findChild("ori") == nullptr || parent == nullptr)
        return;
    const int code = codeChild(node, "ori");
    DisplayObject* reference = parent;
    // The reference is looked up among the parent's children; an unknown name, or the effect's
    // own, falls back to the parent.
    if (const std::string* ref = node.findChildText("ref"))
        if (DisplayObject* named = parent->getChildByName(*ref); named != nullptr && *ref != getName())
            reference = named;
    alignTo(reference, code, false, x, y);
}
