/*
 * Implements scene lights: each Light fills a packed entry (colours, geometry parameters, shader
 * key bits) and registers it for rendering. Process-wide lists hold the lights, the shadow casters
 * in id order, the lights that follow a display object, and a table from id to light. updateFrame
 * comes first in a frame, because it refreshes colours, flicker, area axes and normalised
 * directions that the geometry record writers and reachesPoint then read. Setters such as setKind
 * and setCastsShadows keep the entry, the lists and the key bits in step with the fields. Lights
 * also load from data nodes, fade through the default animator, and can remove themselves when a
 * fade ends or their target disappears.
 */
#include "engine/display/Light.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Camera.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer.h"
#include "engine/display/LightVolumeGeometry.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/resources/Data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr float degreesToRadians = 0.017453292519943295f;
constexpr std::int32_t graphicsSettingsEvent = 1;
constexpr std::int32_t shadowModeVolumes = 1;
constexpr std::int32_t shadowModeMaps = 2;

// The lists hold plain pointers and own nothing; a light adds itself in its constructor and takes
// itself out in its destructor.
struct LightLists {
    std::vector<Light*> all;
    std::vector<Light*> casters;
    std::vector<Light*> following;
    // Indexed directly by id, so the table needs idSlots entries, all null until a light takes the
    // slot.
    std::vector<Light*> byId = std::vector<Light*>(Light::idSlots, nullptr);
    bool unitRegistered = false;
    int graphicsListener = -1;
};

constexpr int graphicsCreatedEvent = 6;

// A function-local static is built on first use, so a light constructed during static
// initialisation still finds its lists ready.
LightLists& lists()
{
    static LightLists instance;
    return instance;
}

// Compares addresses without dereferencing them, and does nothing when the light is not in the
// list. It keeps the order of the rest, which the id-sorted caster list depends on.
void eraseFrom(std::vector<Light*>& list, const Light* light)
{
    list.erase(std::remove(list.begin(), list.end(), light), list.end());
}

Vector3 normalised(const Vector3& v)
{
    const float length = std::sqrt(dot(v, v));
    // A zero vector stays zero.
    const float factor = length > 0.0f ? 1.0f / length : 1.0f;
    return v * factor;
}

// The translation sits in elements 12 to 14. With an identity matrix whose m[12] is 5, the point
// (1, 0, 0) becomes (6, 0, 0).
Vector3 transformPoint(const std::array<float, 16>& m, const Vector3& p)
{
    return { p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
        p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14] };
}

// Leaves out the translation, so moving a space does not change a direction. The result is not
// normalised again, so a scaling matrix changes its length.
Vector3 transformDirection(const std::array<float, 16>& m, const Vector3& d)
{
    return { d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
        d.x * m[2] + d.y * m[6] + d.z * m[10] };
}

float lightIntensityFactor()
{
    const IGraphics* graphics = getGraphics();
    return graphics != nullptr ? graphics->lightIntensityFactor : 1.0f;
}

// Without a graphics object the mode is 0, which matches neither shadow constant, so no shadow
// bits are set.
std::int32_t shadowMode()
{
    const IGraphics* graphics = getGraphics();
    return graphics != nullptr ? graphics->shadowMode : 0;
}

// Writes to out only when the child exists and has text. Callers rely on this: passing a member
// directly keeps its present value when the key is missing or empty.
bool readFloat(const Data* node, const char* key, float& out)
{
    const Data* child = node->findChild(key);
    if (child == nullptr || child->text.empty())
        return false;
    out = child->floatValue;
    return true;
}

bool readInt(const Data* node, const char* key, std::int32_t& out)
{
    const Data* child = node->findChild(key);
    if (child == nullptr || child->text.empty())
        return false;
    out = child->intValue;
    return true;
}

// Any unknown text falls back to a directional light; applyData filters out empty text before
// calling.
std::int32_t kindOfText(const std::string& text)
{
    if (text == "p")
        return LightKind::point;
    if (text == "s")
        return LightKind::spot;
    if (text == "df")
        return LightKind::boundedDirectional;
    return LightKind::directional;
}

} // namespace

Light::Light(std::int32_t lightKind)
    : kind(lightKind)
{
    className = "Light";
    registerLightUnit();
    LightLists& l = lists();
    l.all.push_back(this);
    // Takes the lowest free id from 1 to lastFreeId; with 1 and 2 taken and 3 free, the light gets
    // 3. When all are taken it keeps sharedId, and the newest such light replaces the earlier
    // holder in the table.
    id_ = sharedId;
    for (std::int32_t candidate = 1; candidate <= lastFreeId; ++candidate) {
        if (l.byId[static_cast<std::size_t>(candidate)] == nullptr) {
            id_ = candidate;
            break;
        }
    }
    l.byId[static_cast<std::size_t>(id_)] = this;
    // The entry must carry its id and kind before it is registered.
    entry_.id = id_;
    entry_.kind = kind;
    registerLight(&entry_);
    updateShaderKeyFlags();
    // Set once here; updateShaderKeyFlags changes just the shadow, positional and cone bits, so
    // this one survives later updates.
    shaderKey[0] |= LightKeyBit::deferredLight;
}

Light::~Light()
{
    LightLists& l = lists();
    eraseFrom(l.all, this);
    if (layer != nullptr)
        layer->removeLight(this);
    // Frees the shadow data, leaves the caster list and drops the graphics listener, so the
    // graphics object cannot call a light that is gone.
    setCastsShadows(false);
    on = false;
    // The shared id names several lights: only the holder clears the slot.
    if (l.byId[static_cast<std::size_t>(id_)] == this)
        l.byId[static_cast<std::size_t>(id_)] = nullptr;
    leaveFollowList();
    releaseVolumeBuffers();
    unregisterLight(&entry_);
}

// A light on a layer is deleted immediately, whatever deferred says, so a caller must not touch it
// afterwards. Without a layer the base class decides how to destroy it.
void Light::destroy(bool deferred)
{
    if (layer != nullptr) {
        Layer* owner = layer;
        // Cleared first so that the destructor sees no layer and does not call removeLight a
        // second time.
        layer = nullptr;
        owner->removeLight(this);
        delete this;
        return;
    }
    EventDispatcher::destroy(deferred);
}

std::string Light::toString() const
{
    return EventDispatcher::toString() + ":" + std::to_string(kind);
}

void Light::setPosition(float px, float py, float pz)
{
    x = px;
    y = py;
    z = pz;
}

void Light::setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    color = { red, green, blue };
}

void Light::setFadeDistances(float start, float end)
{
    fadeStart = start;
    // Keeps the end beyond the start: distances 5 and 5 become 5 and 6.
    fadeEnd = end > start ? end : start + 1.0f;
}

// Scales the dimmed pair along with the normal pair, so flicker keeps its proportions.
void Light::scaleFadeDistances(float factor)
{
    fadeStart *= factor;
    fadeEnd *= factor;
    flickerFadeStart *= factor;
    flickerFadeEnd *= factor;
}

// Kind is stored in the light and in its entry and also decides key bits, so changing the field
// alone would leave the three out of step.
void Light::setKind(std::int32_t newKind)
{
    kind = newKind;
    entry_.kind = newKind;
    updateShaderKeyFlags();
}

void Light::detach()
{
    if (layer != nullptr)
        layer->removeLight(this);
}

void Light::applyData(Data* node)
{
    EventDispatcher::applyData(node);
    if (node == nullptr)
        return;
    readFloat(node, "x", x);
    readFloat(node, "y", y);
    readFloat(node, "z", z);
    readFloat(node, "rotationX", rotationX);
    readFloat(node, "rotationY", rotationY);
    if (const std::string* type = node->findChildText("lightType"); type != nullptr && !type->empty())
        setKind(kindOfText(*type));
    float start = 0.0f;
    float end = 0.0f;
    // Both distances must be present and not negative, otherwise the present pair stays untouched.
    if (readFloat(node, "fadeStart", start) && readFloat(node, "fadeEnd", end) && start >= 0.0f && end >= 0.0f)
        setFadeDistances(start, end);
    readFloat(node, "width", width);
    readFloat(node, "dirX", dirX);
    readFloat(node, "dirY", dirY);
    readFloat(node, "dirZ", dirZ);
    static constexpr const char* colorKeys[] = { "colorR", "colorG", "colorB" };
    for (std::size_t i = 0; i < 3; ++i) {
        std::int32_t value = 0;
        if (readInt(node, colorKeys[i], value))
            color[i] = static_cast<std::uint8_t>(value);
    }
    readInt(node, "priority", priority);
    readFloat(node, "brightness", brightness);
    readFloat(node, "ambientStrength", ambientStrength);
    readFloat(node, "diffuseStrength", diffuseStrength);
    readFloat(node, "specularStrength", specularStrength);
    if (const std::string* list = node->findChildText("categories"); list != nullptr && !list->empty()) {
        // Each number sets one bit on top of those already there: "1,3" adds bits 1 and 3, which
        // is 10. from_chars skips no leading spaces, so " 3" is ignored, as are numbers outside 0
        // to highestCategory.
        for (const std::string& part : splitString(*list, ",")) {
            std::int32_t n = -1;
            const auto result = std::from_chars(part.data(), part.data() + part.size(), n);
            if (result.ec == std::errc() && n >= 0 && n <= highestCategory)
                categories |= 1u << static_cast<std::uint32_t>(n);
        }
        // A light with no valid category at all ends up in category 0, so the mask is never left
        // empty by this list.
        if (categories == 0)
            categories = 1;
    }
    float flickerFade = 0.0f;
    // A factor of 1 would dim to the same distances, so it starts no flicker. With distances 10
    // and 30 and a factor of 0.5, the dimmed pair is 5 and 15.
    if (readFloat(node, "flicker_fade", flickerFade) && flickerFade != 1.0f) {
        const float baseStart = flickerDimmed ? flickerFadeStart : fadeStart;
        const float baseEnd = flickerDimmed ? flickerFadeEnd : fadeEnd;
        flickerFadeStart = flickerFade * baseStart;
        flickerFadeEnd
            = flickerFadeStart < flickerFade * baseEnd ? flickerFade * baseEnd : flickerFadeStart + minimumFadeGap;
        float speed = 1.0f;
        // A missing, zero or negative speed counts as 1, which also protects the divisions below.
        if (!readFloat(node, "flicker_speed", speed) || speed <= 0.0f)
            speed = 1.0f;
        std::int32_t count = 1;
        if (!readInt(node, "flicker_num", count))
            count = 1;
        // Speed shortens the times but not the number of dims. Speed 2 and count 1 give an on
        // phase of 0.5 to 1 second with 3 to 6 dim picks, and a pause of 0.05 to 0.1 seconds.
        setFlicker(1.0f / speed, 2.0f / speed, 3 * count, 6 * count, 0.1f / speed, 0.2f / speed);
    }
    float delay = 0.0f, fadeInTime = 0.0f, fadeOutTime = 0.0f, total = 0.0f;
    readFloat(node, "time_delay", delay);
    readFloat(node, "time_fadeIn", fadeInTime);
    readFloat(node, "time_fadeOut", fadeOutTime);
    readFloat(node, "time_total", total);
    if (fadeInTime > 0.0f)
        fadeIn(fadeInTime, delay);
    // The fade is timed to end at delay plus total: delay 1, total 10 and a fade of 2 start it at
    // 9 and finish it at 11. This stays the last step because fadeOut may remove the light at
    // once.
    if (total > 0.0f)
        fadeOut(true, fadeOutTime, delay + total - fadeOutTime);
}

void Light::setFlicker(
    float onMin, float onMax, std::int32_t countMin, std::int32_t countMax, float pauseMin, float pauseMax)
{
    const float rate = frameRate();
    // Times become whole frames at the current frame rate and are cut down, so 0.1 seconds at 25
    // frames per second is 2 frames. A later change of rate does not alter them.
    flickerTiming = { static_cast<std::int32_t>(onMin * rate), static_cast<std::int32_t>(onMax * rate), countMin,
        countMax, static_cast<std::int32_t>(pauseMin * rate), static_cast<std::int32_t>(pauseMax * rate) };
    flickerMode = 1;
    flickerPhase = 0;
    flickerCounter = 0;
    flickerLength = 0;
    flickerDimList.clear();
    flickerDimmed = false;
}

// Advances one frame through three phases: 0 picks a pause length, 1 waits it out and then plans
// the on phase, 2 plays that phase and returns to 0. The counter equalling the length marks the
// end of a phase, which is why setFlicker zeroes both.
void Light::runFlickerStep()
{
    // Non-deterministic by design: flicker is cosmetic and draws from generator A only.
    if (flickerCounter != flickerLength) {
        ++flickerCounter;
        // During the pause there is nothing to dim; the on phase goes on to the check at the end.
        if (flickerPhase != 2)
            return;
    } else if (flickerPhase == 0) {
        flickerLength = randomInt(flickerTiming[4], flickerTiming[5]);
        flickerCounter = 0;
        flickerPhase = 1;
        return;
    } else if (flickerPhase == 1) {
        const std::int32_t length = randomInt(flickerTiming[0], flickerTiming[1]);
        flickerLength = length;
        flickerCounter = 0;
        flickerDimList.clear();
        const std::int32_t count = randomInt(flickerTiming[2], flickerTiming[3]);
        // An on phase shorter than one frame has no frame to dim.
        for (std::int32_t i = 0; i < count && length >= 1; ++i)
            flickerDimList.push_back(randomInt(0, length - 1));
        // The check below compares just the front entry with the counter, so the frames must be
        // ascending and unique. A repeated frame would stay at the front after its turn and block
        // those behind it.
        std::sort(flickerDimList.begin(), flickerDimList.end());
        flickerDimList.erase(std::unique(flickerDimList.begin(), flickerDimList.end()), flickerDimList.end());
        flickerPhase = 2;
    } else {
        flickerCounter = 0;
        flickerLength = 0;
        flickerDimList.clear();
        flickerPhase = 0;
        flickerDimmed = false;
        return;
    }
    // A dim lasts a single frame: the flag is cleared on each step of the on phase and set again
    // if this frame is on the list.
    flickerDimmed = false;
    if (!flickerDimList.empty() && flickerDimList.front() == flickerCounter) {
        flickerDimList.erase(flickerDimList.begin());
        flickerDimmed = true;
    }
}

// Returns false for a light that is off or too dim; its colours, flicker and directions then stay
// as they were. Later steps of the frame may use the light's values after a true result.
bool Light::updateFrame()
{
    if (!on || brightness < minimumBrightness)
        return false;
    updateColorValues();
    // The fields can meet or cross after direct writes, such as a start and end read separately or
    // scaled, so the gap is restored before the distances are used.
    if (fadeStart >= fadeEnd)
        fadeEnd = fadeStart + minimumFadeGap;
    if (flickerMode == 1)
        runFlickerStep();
    if (kind == LightKind::boundedDirectional) {
        // Builds three perpendicular unit axes from yaw and pitch. With both angles zero they are
        // the x, y and z axes; width is measured along the first and the fade along the third.
        const float yaw = rotationY * degreesToRadians;
        const float pitch = rotationX * degreesToRadians;
        const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
        areaAxes[0] = { cy, 0.0f, sy };
        areaAxes[1] = { sy * sp, cp, -cy * sp };
        areaAxes[2] = { -sy * cp, sp, cy * cp };
    }
    if (kind == LightKind::directional || kind == LightKind::spot || kind == LightKind::boundedDirectional) {
        const Vector3 d = normalised({ dirX, dirY, dirZ });
        dirX = d.x;
        dirY = d.y;
        dirZ = d.z;
    }
    return true;
}

void Light::updateColorValues()
{
    // Ambient and diffuse split one strength between them: diffuse strength 0.8, ambient 0.25 and
    // neutral brightness and factor give 0.2 ambient and 0.6 diffuse. The specular term takes
    // brightness but not the intensity factor.
    const float D = diffuseStrength * brightness * lightIntensityFactor();
    entry_.colors = { static_cast<float>(color[0]) / 255.0f, static_cast<float>(color[1]) / 255.0f,
        static_cast<float>(color[2]) / 255.0f, ambientStrength * D, (1.0f - ambientStrength) * D,
        brightness * specularStrength, 0.0f, 0.0f, 0.0f };
}

std::pair<float, float> Light::activeFadeDistances() const
{
    float s = flickerDimmed ? flickerFadeStart : fadeStart;
    float e = flickerDimmed ? flickerFadeEnd : fadeEnd;
    // Distances that meet keep a gap, so the attenuation never divides by zero.
    if (e <= s)
        e = s + minimumFadeGap;
    return { s, e };
}

void Light::writeRecord(const Vector3& position, const Vector3& direction, const Vector3& areaC, float fadeScale)
{
    std::array<float, 16>& r = entry_.params;
    // These two slots are carried over the fill, because this function does not compute them and
    // would otherwise wipe them.
    const float spare3 = r[7];
    const float spare15 = r[15];
    r.fill(0.0f);
    r[7] = spare3;
    r[15] = spare15;
    r[11] = noCone;
    auto [s, e] = activeFadeDistances();
    // Brings the distances into the units of the target space: a scale of 2 halves both. Callers
    // must not pass zero.
    s /= fadeScale;
    e /= fadeScale;
    const float c = 1.0f / (e - s);
    switch (kind) {
    case LightKind::directional:
        r[0] = direction.x, r[1] = direction.y, r[2] = direction.z;
        r[4] = 1.0f;
        break;
    case LightKind::point:
    case LightKind::spot:
        r[0] = position.x, r[1] = position.y, r[2] = position.z, r[3] = 1.0f;
        // Slots 4 and 5 describe a straight fade over distance d, r[4] * d + r[5]. For 10 to 30, c
        // is 0.05 and the slots are -0.05 and 1.5, giving 1 at 10 and 0 at 30.
        r[4] = -c;
        r[5] = s * c + 1.0f;
        r[6] = 100.0f;
        if (kind == LightKind::spot) {
            const auto [cosOuter, k] = getSpotCone();
            // With the unit vector from a surface point to the light, the dot product with slots 8
            // to 10 less slot 11 is 0 on the outer cone edge and 1 on the inner one.
            r[8] = -direction.x * k, r[9] = -direction.y * k, r[10] = -direction.z * k;
            r[11] = cosOuter * k;
        }
        break;
    case LightKind::boundedDirectional:
        r[0] = direction.x, r[1] = direction.y, r[2] = direction.z;
        r[8] = position.x, r[9] = position.y, r[10] = position.z;
        // The same straight fade, but measured along the third area axis instead of by distance
        // from a point; its constant part goes to slot 6.
        r[12] = -c * areaC.x, r[13] = -c * areaC.y, r[14] = -c * areaC.z;
        r[6] = s * c + 1.0f;
        r[4] = 1.0f;
        r[5] = 0.0f;
        break;
    default:
        break;
    }
}

void Light::updateGeometryRecord()
{
    writeRecord({ x, y, z }, { dirX, dirY, dirZ }, areaAxes[2], 1.0f);
}

void Light::updateGeometryRecordInSpace(const std::array<float, 16>& matrix, float scale)
{
    // A zero scale counts as 1, since writeRecord divides by it.
    const float fadeScale = scale != 0.0f ? scale : 1.0f;
    writeRecord(transformPoint(matrix, { x, y, z }), transformDirection(matrix, { dirX, dirY, dirZ }),
        transformDirection(matrix, areaAxes[2]), fadeScale);
}

void Light::updateGeometryRecordInView(const Camera& camera)
{
    const std::array<float, 16>& view = camera.getViewMatrix();
    writeRecord(transformPoint(view, { x, y, z }), transformDirection(view, { dirX, dirY, dirZ }),
        transformDirection(view, areaAxes[2]), 1.0f);
}

std::pair<float, float> Light::getSpotCone() const
{
    // Works on half angles and keeps the outer one beyond the inner one, so the two cosines differ
    // and the division holds. Full angles of 60 and 90 give cosines of about 0.866 and 0.707, and
    // a factor of about 6.3.
    const float a = std::max(spotInnerAngle / 2.0f, minimumSpotHalfAngle);
    const float b = std::max(spotOuterAngle / 2.0f, a + minimumSpotHalfAngle);
    const float cosA = std::cos(a * degreesToRadians);
    const float cosB = std::cos(b * degreesToRadians);
    return { cosB, 1.0f / (cosA - cosB) };
}

// Tells whether the light touches a sphere around point. On success it also stores distance and
// sortValue for ordering; on failure both keep their old values.
bool Light::reachesPoint(const Vector3& point, float radius, float scale)
{
    Vector3 cameraPosition {};
    if (layer != nullptr && layer->getCamera() != nullptr)
        cameraPosition = layer->getCamera()->getPosition();
    const Vector3 v = point - cameraPosition;
    const Vector3 position { x, y, z };
    const Vector3 direction { dirX, dirY, dirZ };
    // A zero distance or scale would give NaN, which breaks the priority order.
    const auto ratio
        = [](float numerator, float denominator) { return denominator != 0.0f ? numerator / denominator : 0.0f; };
    switch (kind) {
    case LightKind::point:
    case LightKind::spot: {
        const Vector3 q = position - point;
        const float d = std::sqrt(dot(q, q));
        // Written as a negated test so that a NaN distance is rejected too. With fadeEnd 20 and
        // radius 6, a light 25 away reaches the point and one 26 away does not.
        if (!(d < fadeEnd + radius))
            return false;
        distance = d;
        sortValue = ratio(dot(v, q), d * scale);
        return true;
    }
    case LightKind::boundedDirectional: {
        const Vector3 q = point - position;
        // Finds the nearest point of the lit box, which is limited along the first and third axes
        // and endless along the second. With zero rotation, width 10 and fadeEnd 20, an offset of
        // (13, 50, 5) gives (10, 50, 5), a gap of 3. The inner max calls keep the clamp bounds in
        // order.
        const float a = std::clamp(dot(q, areaAxes[0]), 0.0f, std::max(width, 0.0f));
        const float b = dot(q, areaAxes[1]);
        const float c = std::clamp(dot(q, areaAxes[2]), 0.0f, std::max(fadeEnd, 0.0f));
        const Vector3 nearest = position + areaAxes[0] * a + areaAxes[1] * b + areaAxes[2] * c;
        const Vector3 gap = nearest - point;
        if (dot(gap, gap) > radius * radius)
            return false;
        sortValue = ratio(-dot(v, direction), scale);
        distance = 0.0f;
        return true;
    }
    case LightKind::directional:
        sortValue = ratio(-dot(v, direction), scale);
        distance = 0.0f;
        return true;
    default:
        return false;
    }
}

void Light::updateShaderKeyFlags()
{
    std::uint64_t& w = shaderKey[0];
    const std::int32_t mode = shadowMode();
    // Only an unbounded directional light gets shadow bits here; a caster of another kind falls
    // through to the plain flags below.
    if (castsShadows_ && kind == LightKind::directional) {
        if (mode == shadowModeMaps) {
            w = (w | LightKeyBit::shadowMapped)
                & ~(LightKeyBit::shadowVolume | LightKeyBit::positional | LightKeyBit::spotCone);
            return;
        }
        // Volume shadows reach the light through the volumetric pass's shadow texture on every
        // path and at every lighting level: the volumes are stencilled in that pass's own target,
        // never in the lighting target's stencil.
        if (mode == shadowModeVolumes) {
            w = (w | LightKeyBit::shadowVolume)
                & ~(LightKeyBit::shadowMapped | LightKeyBit::positional | LightKeyBit::spotCone);
            return;
        }
    }
    w &= ~(LightKeyBit::shadowMapped | LightKeyBit::shadowVolume);
    if (kind == LightKind::point)
        w = (w | LightKeyBit::positional) & ~LightKeyBit::spotCone;
    else if (kind == LightKind::directional)
        w &= ~(LightKeyBit::positional | LightKeyBit::spotCone);
    else if (kind == LightKind::spot)
        w |= LightKeyBit::positional | LightKeyBit::spotCone;
}

void Light::setCastsShadows(bool cast)
{
    // The early return matters: a repeated call would insert the light or its listener twice, or
    // discard live shadow data.
    if (cast == castsShadows_)
        return;
    castsShadows_ = cast;
    entry_.castsShadows = cast;
    std::vector<Light*>& casters = lists().casters;
    IGraphics* graphics = getGraphics();
    if (cast) {
        shadowData_ = std::make_unique<std::array<ShadowCascade, cascadeCount>>();
        // Inserting before the first equal or higher id keeps the list sorted: 4 goes between 2
        // and 5. findMainLight settles ties by this order.
        const auto at = std::find_if(casters.begin(), casters.end(), [this](const Light* l) { return l->id_ >= id_; });
        casters.insert(at, this);
        if (graphics != nullptr)
            graphics->addEventListener(graphicsSettingsEvent, Functor(this, &Light::onGraphicsSettingsChanged));
    } else {
        shadowData_.reset();
        if (cascadeVolumeBuffer_ && graphics != nullptr)
            graphics->releaseVertexBuffer(std::move(cascadeVolumeBuffer_));
        cascadeVolumeBuffer_.reset();
        eraseFrom(casters, this);
        if (graphics != nullptr)
            graphics->removeEventListener(graphicsSettingsEvent, Functor(this, &Light::onGraphicsSettingsChanged));
    }
    updateShaderKeyFlags();
}

void Light::onGraphicsSettingsChanged(Event* event)
{
    (void)event;
    if (castsShadows_)
        updateShaderKeyFlags();
}

// The fourth component follows the homogeneous convention: 1 marks a position, 0 a direction.
std::array<float, 4> Light::updateShadowProjection()
{
    if (kind == LightKind::point || kind == LightKind::spot)
        return { x, y, z, 1.0f };
    return { dirX, dirY, dirZ, 0.0f };
}

// Prefers a light in a 3D layer, then a directional one; the first in the caster list wins a tie.
// With a 3D spot, a directional light outside 3D and a 3D directional light in that order, the
// last is chosen. Returns null if no caster qualifies.
Light* Light::findMainLight()
{
    Light* candidate = nullptr;
    const auto in3D = [](const Light* l) { return (l->layer->flags & ObjectFlag::inLayer3D) != 0; };
    for (Light* light : lists().casters) {
        // The layer test must come before in3D, which reads the layer's flags.
        if (!light->on || light->brightness < minimumBrightness || light->layer == nullptr)
            continue;
        if (candidate == nullptr) {
            candidate = light;
        } else if (!in3D(candidate) && in3D(light)) {
            candidate = light;
        } else if (in3D(candidate) == in3D(light) && candidate->kind != LightKind::directional
            && light->kind == LightKind::directional) {
            candidate = light;
        }
    }
    return candidate;
}

void Light::fadeIn(float duration, float delay)
{
    AnimatorObject& animator = defaultAnimator();
    animator.stopAnimationsOf(this, true);
    rememberedBrightness = brightness;
    // Starting from zero also makes updateFrame skip the light until a delayed fade has raised the
    // brightness far enough.
    brightness = 0.0f;
    if (Animation* a
        = AnimatorObject::animateFloat(animator, this, 0, &brightness, 0, duration, rememberedBrightness, delay))
        a->group = fadeGroup;
}

void Light::fadeOut(bool removeWhenDone, float duration, float delay)
{
    AnimatorObject& animator = defaultAnimator();
    // A delayed fade-out leaves running animations alone, so that applyData can start a fade-in
    // and queue the fade-out behind it.
    if (delay == 0.0f)
        animator.stopAnimationsOf(this, true);
    Animation* a = AnimatorObject::animateFloat(animator, this, 0, &brightness, 0, duration, 0.0f, delay);
    if (a == nullptr) {
        // remove may delete this light, so nothing may touch its members after it.
        if (removeWhenDone)
            remove();
        return;
    }
    a->group = fadeGroup;
    if (removeWhenDone)
        a->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &Light::onFadeOutDone));
}

void Light::onFadeOutDone(Event* event)
{
    (void)event;
    remove();
}

void Light::destroyAfter(float seconds)
{
    DelayObject::defaultManager().addCall(Functor(this, &Light::remove), nullptr, seconds);
}

void Light::remove()
{
    destroy(true);
}

void Light::follow(DisplayObject* target, bool removeWith, bool visibility, float ox, float oy, float oz)
{
    followNode(target, std::string(), removeWith, visibility, ox, oy, oz);
}

void Light::followNode(
    DisplayObject* target, const std::string& nodeName, bool removeWith, bool visibility, float ox, float oy, float oz)
{
    followTarget.set(target);
    followNodeName = nodeName;
    followOffset = { ox, oy, oz };
    removeWithTarget = removeWith;
    followVisibility = visibility;
    // Following a new target while already in the list just replaces the settings, so the light is
    // not updated twice per pass.
    if (!inFollowList) {
        lists().following.push_back(this);
        inFollowList = true;
    }
    registerLightUnit();
    // Places the light at once instead of leaving it at its old position until the next
    // layersUpdated event. It comes last because a destroyed target can remove the light here.
    if (target != nullptr)
        updateFollow();
}

void Light::leaveFollowList()
{
    if (inFollowList)
        eraseFrom(lists().following, this);
    inFollowList = false;
}

void Light::updateFollow()
{
    auto* target = static_cast<DisplayObject*>(followTarget.get());
    if (target == nullptr || target->isDestroyed()) {
        // Leaves the list before any destruction, so a light whose destruction is deferred is not
        // updated again.
        leaveFollowList();
        if (removeWithTarget)
            destroy(true);
        return;
    }
    if (followVisibility)
        on = target->alpha > 0.0f && target->renderEnableCount > 0;
    // Without a parent the target's own coordinates serve as the world position; with one, the
    // position must come from a node or the world matrix.
    Vector3 p { target->x, target->y, target->z };
    if (target->getParent() != nullptr) {
        // A named node's world position, else the target's own zero point in the world.
        if (followNodeName.empty() || !target->getNodeWorldPosition(followNodeName, p)) {
            target->updateWorldTransform();
            const std::array<float, 16>& w = target->worldMatrix();
            p = { w[12], w[13], w[14] };
        }
    }
    // The offset is added along the world axes and does not turn with the target.
    setPosition(followOffset.x + p.x, followOffset.y + p.y, followOffset.z + p.z);
}

void Light::updateFollowingLights(Event* event)
{
    (void)event;
    // Works on a copy, since updateFollow can take lights out of the list or delete them. A copied
    // pointer may be dead by its turn, so it is looked up by address in the live list before use.
    const std::vector<Light*> following = lists().following;
    for (Light* light : following) {
        if (std::find(lists().following.begin(), lists().following.end(), light) != lists().following.end())
            light->updateFollow();
    }
}

void Light::registerLightUnit()
{
    LightLists& l = lists();
    // Runs for each new light and each follow, but the listeners must be added just once.
    if (l.unitRegistered)
        return;
    l.unitRegistered = true;
    GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(&Light::updateFollowingLights));
    GlobalEvents::addEventListener(GlobalEvent::graphicsRestored, Functor(&Light::onGraphicsRestored));
    GlobalEvents::addEventListener(GlobalEvent::graphicsLost, Functor(&Light::onGraphicsLost));
    GlobalEvents::addEventListener(GlobalEvent::graphicsReleased, Functor(&Light::onGraphicsReleased));
    l.graphicsListener = addGraphicsEventListener(graphicsCreatedEvent, &Light::onGraphicsCreated);
}

const std::vector<Light*>& Light::allLights()
{
    return lists().all;
}

const std::vector<Light*>& Light::shadowCasters()
{
    return lists().casters;
}

const std::vector<Light*>& Light::followingLights()
{
    return lists().following;
}

Light* Light::lightById(std::int32_t id)
{
    // Slot 0 and ids outside the table give null, as does a free slot. For the shared id the
    // result is the light that took the slot last.
    if (id < 1 || id >= idSlots)
        return nullptr;
    return lists().byId[static_cast<std::size_t>(id)];
}

void Light::resetLightsForTests()
{
    LightLists& l = lists();
    // Listeners are removed before the flag is cleared, so the next light registers one fresh set.
    // The lists are emptied without deleting the lights in them.
    if (l.unitRegistered) {
        GlobalEvents::removeEventListener(GlobalEvent::layersUpdated, Functor(&Light::updateFollowingLights));
        GlobalEvents::removeEventListener(GlobalEvent::graphicsRestored, Functor(&Light::onGraphicsRestored));
        GlobalEvents::removeEventListener(GlobalEvent::graphicsLost, Functor(&Light::onGraphicsLost));
        GlobalEvents::removeEventListener(GlobalEvent::graphicsReleased, Functor(&Light::onGraphicsReleased));
        removeGraphicsEventListener(l.graphicsListener);
        l.graphicsListener = -1;
    }
    l.all.clear();
    l.casters.clear();
    l.following.clear();
    std::fill(l.byId.begin(), l.byId.end(), nullptr);
    l.unitRegistered = false;
    trapezoidOptionReader() = nullptr;
}
