/*
 * Runs a set of named auras that each emit particles, either at an interval or once, with look and
 * motion chosen by a type number. On each update the visit to the auras loads the settings of a
 * due aura into the effect's own scale, spread and colour fields, and the recipes read them from
 * there to set up the new particle. The per-particle update then drives fades, colours and
 * movement from what the recipe left in the user values, whose meaning differs by type. A
 * particle's tag holds the id of its aura, so that removing the aura can find it again.
 */
#include "engine/effects/AuraEffect.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>

namespace {

namespace R = ParticleRate;
constexpr float sheetCell = 128.0f;
constexpr int sheetFrames = 16, sheetSide = 4;
constexpr std::uint8_t groundFlag = 1;

bool oneOf(int type, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), type) != kinds.end();
}

std::uint8_t toByte(float v)
{
    // Clamping comes before the cast because converting an out-of-range float to an 8-bit integer
    // is undefined.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

void colourTimes(Particle& p, const std::array<float, 3>& colour, float f)
{
    p.red = toByte(static_cast<float>(static_cast<int>(f * colour[0])));
    p.green = toByte(static_cast<float>(static_cast<int>(f * colour[1])));
    p.blue = toByte(static_cast<float>(static_cast<int>(f * colour[2])));
}

} // namespace

AuraEffect::AuraEffect(float scale)
    : Effect(scale, 1.0f)
{
    className = "AuraEffect";
    setIgnoreLighting(true);
    setBillboardMode(ParticleBillboard::flat);
    setImage(EffectTextures::aura, sheetCell, sheetCell);
    setFrameGrid(sheetFrames, sheetSide, sheetSide);
    // With this off, the effect stays alive while it has no auras and no particles, so auras can
    // be added later; updateSystem finishes an empty effect only when it is on.
    removeWhenFinished = false;
    setWidth(scale * 50.0f);
    setHeight(scale * 80.0f);
    depth = scale * 50.0f;
    setPrimaryColor(109, 255, 240, 1.0f);
    setSecondaryColor(255, 255, 255, 1.0f);
    integrationMode = ParticleIntegration::perThirtieth;
}

float AuraEffect::defaultInterval(int type)
{
    if (oneOf(type, { 0, 1, 2, 3, 6, 25, 26, 27, 38 }))
        return 0.1f;
    if (oneOf(type, { 7, 8, 10, 32, 33 }))
        return 0.15f;
    if (oneOf(type, { 9, 11 }))
        return 0.06f;
    if (type == 14)
        return 0.03f;
    if (oneOf(type, { 22, 23, 24, 28, 29, 30, 31, 35, 39 }))
        return 0.25f;
    if (oneOf(type, { 36, 37 }))
        return 0.5f;
    // Single-shot types end up here, where the interval hardly matters because emitFor blocks a
    // second emission. Any other type that reaches this line emits on every visit.
    return 0.0f;
}

bool AuraEffect::singleShot(int type)
{
    return oneOf(type, { 4, 5, 12, 13, 15, 16, 17, 18, 19, 20, 21 });
}

bool AuraEffect::hasAura(const std::string& name) const
{
    return auras.find(name) != auras.end();
}

AuraEffect::Aura* AuraEffect::getAura(const std::string& name)
{
    // The result points at the map's own entry, so it must not be used after that aura is removed.
    auto found = auras.find(name);
    return found == auras.end() ? nullptr : &found->second;
}

AuraEffect::Aura* AuraEffect::addAura(const std::string& name, int type, int r, int g, int b, float scale,
    float lifeTime, float interval, float auraSpread)
{
    if (interval < 0.0f)
        interval = defaultInterval(type);
    // Ids run in a circle from firstAuraId to lastAuraId and have to fit the 16-bit particle tag.
    // One is used up even when the call ends up returning an existing aura.
    nextAuraId = nextAuraId >= lastAuraId ? firstAuraId : nextAuraId + 1;
    if (Aura* existing = getAura(name)) {
        if (countAuraRefs) {
            // Two timed requests keep the longer remaining time. An untimed request makes a timed
            // aura untimed without adding a reference, and only untimed on untimed adds one. A
            // timed request on an untimed aura changes nothing, as that aura already outlasts it.
            if (existing->lifeTime > 0.0f && lifeTime > 0.0f)
                existing->lifeTime = std::max(existing->lifeTime, lifeTime);
            else if (existing->lifeTime > 0.0f)
                existing->lifeTime = lifeTime;
            else if (lifeTime <= 0.0f)
                ++existing->refCount;
            return existing;
        }
        if (!replaceAuras)
            return existing;
        removeAura(name);
    }
    Aura aura;
    aura.type = type;
    aura.id = nextAuraId;
    aura.lifeTime = lifeTime;
    aura.scale = scale;
    aura.color = { static_cast<float>(r), static_cast<float>(g), static_cast<float>(b) };
    // Only the primary colour comes from the caller; the other two are taken from the effect as it
    // stands now, so they have to be set before the aura is added.
    aura.secondary = secondaryColor;
    aura.tertiary = tertiaryColor;
    aura.interval = interval;
    // Dating the last emission one interval back makes the aura due on the next visit instead of
    // one interval later.
    aura.lastEmission = clock - interval;
    aura.spread = auraSpread;
    return &(auras[name] = aura);
}

void AuraEffect::removeAura(const std::string& name)
{
    auto found = auras.find(name);
    if (found == auras.end())
        return;
    Aura& aura = found->second;
    // The count is compared before it is lowered: at 2 the aura stays with 1 left, at 1 it goes on
    // to be removed.
    if (countAuraRefs && aura.refCount-- > 1)
        return;
    // An ordinary aura last emitted at or before the present clock, so a time this far ahead marks
    // a single shot that has fired. Its particles may hold their alpha for as long as the aura
    // lives, so they are told to fade here; those of repeating auras run out by themselves. The
    // new tag keeps them from matching a later aura that gets the same id.
    if (aura.lastEmission > clock + aura.interval + 1.0f)
        for (Particle* p = firstParticle(); p != nullptr; p = p->next)
            if (p->tag == aura.id) {
                p->tag = releasedTag;
                p->rates[R::alpha] = -0.1f;
            }
    // Erasing the entry would leave currentAura dangling.
    if (currentAura == &aura)
        currentAura = nullptr;
    auras.erase(found);
}

void AuraEffect::removeAllAuras()
{
    // Each removal takes one reference; the bound ends the walk even if a count is corrupt.
    for (std::size_t guard = 0; !auras.empty() && guard < (1u << 20); ++guard)
        removeAura(auras.begin()->first);
    auras.clear();
}

void AuraEffect::emitFor(Aura& aura)
{
    // discRecipe reads alphaFactor through this pointer, so it is set before the emission and
    // cleared after it. The fields overwritten below are put back by updateSystem once all auras
    // have been visited.
    currentAura = &aura;
    effectScale = aura.scale;
    spread = aura.spread;
    primaryColor = aura.color;
    secondaryColor = aura.secondary;
    tertiaryColor = aura.tertiary;
    // The energy ring types return null even though they emitted something, so their rings get no
    // tag here.
    if (Particle* p = emitParticle(aura.type))
        p->tag = static_cast<std::int16_t>(aura.id);
    aura.lastEmission = clock;
    if (singleShot(aura.type)) {
        // A time far in the future keeps the elapsed time below the interval, and removeAura
        // recognises the spent single shot by it.
        aura.lastEmission = neverAgain;
        if (oneOf(aura.type, { 4, 5, 13 }))
            if (Particle* p = emitParticle(aura.type))
                p->tag = static_cast<std::int16_t>(aura.id);
    }
    currentAura = nullptr;
}

// Emits what is due and counts down life times; true when an aura was removed (the visit
// then starts again, since the map changed under it).
bool AuraEffect::visitAuras(float dt)
{
    for (auto& [name, aura] : auras) {
        // At most one emission follows however much time has passed, since emitFor sets the last
        // emission to the present clock; a long frame is not made up for.
        if (clock - aura.lastEmission >= aura.interval)
            emitFor(aura);
        if (aura.lifeTime > 0.0f) {
            aura.lifeTime -= dt;
            if (aura.lifeTime <= 0.0f) {
                // The name refers to the map's own key, which the removal destroys, hence the
                // copy.
                const std::string gone = name;
                removeAura(gone);
                return true;
            }
        }
    }
    return false;
}

void AuraEffect::updateSystem()
{
    if (!isActive(false, true)) {
        updateTimers();
        return;
    }
    const float dt = getTimeStep();
    clock += dt;
    if (isStopping()) {
        // While stopping, no aura emits any more and the effect only waits for its last particles
        // to go.
        if (getParticleCount() == 0) {
            finish();
            return;
        }
    } else {
        const float savedScale = effectScale;
        const auto saved = std::array { primaryColor, secondaryColor, tertiaryColor };
        // Each restart follows a removal, so the walk ends after at most one pass per aura.
        for (std::size_t pass = 0, most = auras.size() + 1; pass < most && visitAuras(dt); ++pass) { }
        // Without this, the next addAura would take over the secondary and tertiary colours of
        // whichever aura emitted last.
        effectScale = savedScale;
        primaryColor = saved[0];
        secondaryColor = saved[1];
        tertiaryColor = saved[2];
        spread = 0.0f;
        if (removeWhenFinished && getParticleCount() == 0 && auras.empty()) {
            finish();
            return;
        }
    }
    Effect::updateSystem();
}

void AuraEffect::updateFollow()
{
    if (DisplayObject* parent = getParent(); parent != nullptr && cancelParentRotation) {
        rotationOrder = 1;
        // The negated angles are meant to cancel the turn of the direct parent only; rotations
        // further up still apply. They are set before the base call so that it works with them.
        setRotation(-parent->rotationX, -parent->rotationY, -parent->rotationZ);
    }
    Effect::updateFollow();
}

Particle* AuraEffect::emitParticle(int type)
{
    if (type >= energyTumblingRing && type <= energyRisingRing) {
        addEnergyRing(type);
        return nullptr;
    }
    // The extra ground particle is emitted first and is not returned, so it never receives an
    // aura's tag and is not faded when its aura is removed.
    if (type >= 0 && type <= 3 && groundParticles) {
        if (Particle* ground = Effect::emitParticle(type))
            glowRecipe(*ground, type, true);
    }
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    if (type >= 0 && type <= 3)
        glowRecipe(*p, type, false);
    else if (oneOf(type, { 4, 5, 12, 13, 21 }))
        discRecipe(*p, type);
    else if ((type >= 15 && type <= 20) || (type >= 22 && type <= 27) || (type >= 29 && type <= 31))
        groundRingRecipe(*p, type);
    else if (!moteRecipe(*p, type))
        p->dead = 1;
    return p;
}

void AuraEffect::glowRecipe(Particle& p, int type, bool ground)
{
    const float s = effectScale, w = width, h = height, d = depth;
    // The largest scaled side sets the size: 50 by 80 by 50 at scale 1 gives 80, so glows measure
    // 104 to 120 and their ground versions 60 percent of that.
    const float m = std::max(std::max(w, h) * s, s * d);
    p.textureFrame = static_cast<std::uint16_t>(type % 2 == 0 ? 3 : 4);
    p.width = p.height = randomFloat(1.3f, 1.5f) * m;
    const float v = m * frameTime() * 0.05f;
    if (ground) {
        // updateGlow reads this flag to hold ground glows at a lower alpha.
        p.effectFlag = groundFlag;
        p.width *= 0.6f;
        p.height *= 0.6f;
        p.billboardMode = ParticleBillboard::off;
        p.rotationX = 90.0f;
        p.x = randomFloat(-0.1f * w, 0.1f * w);
        p.y = 0.05f * h;
        p.z = randomFloat(-0.1f * d, 0.1f * d);
    } else {
        p.billboardMode = ParticleBillboard::flat;
        p.x = randomFloat(-0.1f * w, 0.1f * w);
        p.y = randomFloat(0.4f * h, 0.6f * h);
        p.z = randomFloat(-0.1f * d, 0.1f * d);
        p.rates[R::y] = randomFloat(0.0f, v);
    }
    p.rates[R::x] = randomFloat(-v, v);
    p.rates[R::z] = randomFloat(-v, v);
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(1.0f, 3.0f) * randomSign();
    p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleZ] = randomFloat(0.01f, 0.03f);
    p.alpha = 0.0f;
    p.rates[R::alpha] = type <= 1 ? 0.1f : 0.02f;
    const float f = randomFloat(0.95f, 1.0f);
    // The glow starts in the secondary colour. The user values keep the primary colour, dimmed by
    // the same factor, as the target that updateGlow moves towards.
    colourTimes(p, secondaryColor, f);
    p.userValue1 = f * primaryColor[0];
    p.userValue2 = f * primaryColor[1];
    p.userValue3 = f * primaryColor[2];
}

void AuraEffect::discRecipe(Particle& p, int type)
{
    const float s = effectScale;
    p.textureFrame = static_cast<std::uint16_t>(oneOf(type, { 4, 12 }) ? 10 : (type == 21 ? 15 : 11));
    const float g = randomFloat(2.4f, 2.6f);
    p.width = p.height = width * g * s;
    // Types 4 and 5 face the viewer at half height; the others lie flat just above the ground.
    if (type <= 5) {
        p.billboardMode = ParticleBillboard::flat;
        p.y = 0.5f * height;
        p.rates[R::rotationZ] = randomFloat(-2.0f, 2.0f);
    } else {
        p.billboardMode = ParticleBillboard::off;
        p.rotationX = 90.0f;
        p.y = 0.05f * height;
        p.rates[R::rotationZ] = randomFloat(2.0f, 5.0f) * randomSign();
    }
    p.rotationZ = randomFloat(0.0f, 360.0f);
    const float factor = currentAura != nullptr ? currentAura->alphaFactor : -1.0f;
    // userValue1 is the alpha at which the fade-in stops. An aura's factor of 0 or less, or a
    // particle emitted outside emitFor, means a random ceiling.
    p.userValue1 = factor > 0.0f ? factor : randomFloat(0.6f, 0.75f);
    // Kept so that updateByType can work out the size afresh from the current width on each
    // update.
    p.userValue2 = g * s;
    p.alpha = 0.01f;
    p.rates[R::alpha] = 0.08f;
    colourTimes(p, primaryColor, randomFloat(0.9f, 1.0f));
    p.userValue3 = randomFloat(0.6f, 0.8f);
}

void AuraEffect::groundRingRecipe(Particle& p, int type)
{
    const float s = effectScale, h = height;
    p.width = p.height = std::max(width, depth) * 1.5f * s;
    p.billboardMode = ParticleBillboard::off;
    p.rotationX = 90.0f;
    p.y = 0.1f * h;
    colourTimes(p, primaryColor, 1.0f);
    if (type <= 20) {
        p.textureFrame = static_cast<std::uint16_t>(type == 15 ? 12 : (type == 17 ? 14 : 13));
        if (oneOf(type, { 15, 18, 19, 20 }))
            p.rates[R::rotationZ] = 5.0f;
        p.alpha = 0.0f;
        p.rates[R::alpha] = frameTime() / 0.3f;
        // In this group userValue1 holds the scale, while for the types below it holds a vertical
        // speed.
        p.userValue1 = s;
        return;
    }
    // The three frames repeat through the types: 22 gives 12, 24 gives 14 and 25 gives 12 again.
    p.textureFrame = static_cast<std::uint16_t>(12 + (type - 22) % 3);
    p.alpha = 0.75f;
    const float S = spread > 0.0f ? spread : 1.0f;
    // Height 80 with no spread set gives a speed of 1.6.
    const float t = h * 0.02f * S;
    p.userValue1 = t;
    if (type >= 29) {
        // These start at the top and sink at once; types 22 to 27 start low and wait for
        // updateByType to set them rising.
        p.y = h;
        p.userValue1 = -t;
        p.rates[R::y] = -t;
    }
}

void AuraEffect::updateGlow(Particle& p, float f)
{
    const bool ground = p.effectFlag == groundFlag;
    const bool bright = p.type <= 1;
    const float limit = bright ? (ground ? 0.1f : 0.3f) : (ground ? 0.05f : 0.12f);
    // The alpha climbs to its limit, holds there with a rate of 0, and falls once the age test
    // below is met.
    if (p.rates[R::alpha] > 0.0f && p.alpha >= limit) {
        p.alpha = limit;
        p.rates[R::alpha] = 0.0f;
    }
    if (p.age > (bright ? 1.0f : 0.8f))
        p.rates[R::alpha] = bright ? -0.03f : -0.01f;
    // The colour stays as emitted while the glow is still fading in.
    if (p.rates[R::alpha] > 0.0f && p.alpha < limit && p.age <= 1.0f)
        return;
    const float target[3] = { p.userValue1, p.userValue2, p.userValue3 };
    std::uint8_t* c[3] = { &p.red, &p.green, &p.blue };
    // Closes 60 percent of the gap per full step: from 255 towards 109 it goes to 167, then to
    // 132.
    for (int i = 0; i < 3; ++i)
        *c[i] = toByte(static_cast<float>(static_cast<int>((target[i] - *c[i]) * 0.6f * f + *c[i])));
}

void AuraEffect::updateByType(Particle& p, float f)
{
    const int type = p.type;
    if (updateMote(p, f))
        return;
    if (type <= 3)
        updateGlow(p, f);
    else if (oneOf(type, { 4, 5, 12, 13, 21 })) {
        p.width = p.height = width * p.userValue2;
        if (p.rates[R::alpha] > 0.0f && p.alpha >= p.userValue1) {
            p.alpha = p.userValue1;
            p.rates[R::alpha] = 0.0f;
        }
    } else if (type >= 22 && type <= 24) {
        if (p.age >= 0.3f)
            p.rates[R::y] = p.userValue1;
        // Testing for a rate of 0 or more starts the fade once and leaves a faster one, such as
        // that set by removeAura, in place.
        if (p.rates[R::alpha] >= 0.0f && p.age >= 0.4f)
            p.rates[R::alpha] = -0.035f;
    } else if (type >= 25 && type <= 27) {
        if (p.rates[R::y] != 0.0f)
            p.rates[R::y] *= std::pow(1.2f, f);
        else if (p.age > 0.1f)
            p.rates[R::y] = p.userValue1;
        if (p.rates[R::alpha] >= 0.0f && p.age >= 0.1f)
            p.rates[R::alpha] = -0.03f;
    } else if (type >= 29 && type <= 31) {
        if (p.rates[R::alpha] >= 0.0f && p.age >= 0.4f)
            p.rates[R::alpha] = -0.035f;
    }
}

void AuraEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    updateByType(*p, stepScale30());
    if (oneOf(p->type, { 4, 5, 12, 13, 21 }))
        swell(*p);
    if (p->type == 16 || p->type == 23)
        p->rotationZ = clock * 150.0f;
    if (p->type >= 15 && p->type <= 17)
        p->width = p->height = std::max(width, depth) * 1.5f * p->userValue1;
    // Particles that hold their alpha would otherwise never end, and updateSystem waits for the
    // count to reach 0 before it finishes.
    if (isStopping() && p->rates[R::alpha] >= 0.0f)
        p->rates[R::alpha] = -0.1f;
    // The rate has to be negative as well, because glows and some rings begin at alpha 0 and would
    // die before they fade in.
    if (p->alpha <= 0.0f && p->rates[R::alpha] < 0.0f)
        p->dead = 1;
}
