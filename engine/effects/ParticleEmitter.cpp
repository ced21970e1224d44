/*
 * Turns a scene data node into the settings and keyframe tables of a particle emitter, and shares
 * parsed results between emitters through a process-wide cache. On a miss, applyData reads the
 * emitter-level keys, applies them, reads each property's keyframes, fills in derived ones and
 * stores a copy of the result. On a hit it applies the stored settings, copies the tables and
 * shifts their random seeds, so emitters built from one node do not repeat each other. The
 * emitter-level settings must be applied before the keyframes are read, because missing keyframe
 * times fall back to the emitter's lifeTime.
 */
#include "engine/effects/ParticleEmitter.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SoundCalls.h"
#include "engine/effects/FixedPool.h"
#include "engine/effects/ParticleIndexBuffer.h"
#include "engine/resources/Data.h"
#include "engine/resources/SceneDocuments.h"

#include <cmath>
#include <cstdio>
#include <memory>

// A parsed definition: the emitter-level settings with their presence, and the keyframe
// tables. Seeds of ready streams are kept relative to the seed base of the parsing emitter.
struct ParticleEmitter::Definition {
    std::vector<int> hiddenTypes;
    // A has-flag marks a setting that leaves the emitter's current value alone when its key is
    // missing. Fields without one, such as lifeTime, delay and the position, are written by
    // applyDefinition even when the node does not name them, and then reset the emitter to the
    // default here.
    bool hasIgnoreLighting = false, hasRenderOnTop = false, hasLoop = false, hasName = false, hasSound = false;
    bool hasClearInvisible = false, hasBlend = false, hasTexture = false;
    float lifeTime = 0, delay = 0, alphaDistance = 0, x = 0, y = 0, z = 0, rotX = 0, rotY = 0, rotZ = 0;
    float size = 1, speed = 0;
    bool ignoreLighting = false, renderOnTop = false, loop = false, trail = false, clearInvisible = true;
    bool clearOnLoop = false;
    int version = 0, blend = 0;
    std::string name, sound, texture, model;
    std::vector<std::string> meshes;
    float frameWidth = 0, frameHeight = 0;
    int rows = 1, columns = 1, frames = 1;
    std::vector<int> order;
    std::map<int, int> counts;
    std::vector<ParticleTypeDefinition> types;
    std::map<std::string, float> variables;
};

namespace {

// Reaching this number empties the whole cache before the next entry goes in; there is no eviction
// of single entries.
constexpr int maxCachedDefinitions = 1024;

// Two nodes with the same content give the same definition.
bool sameData(const Data& a, const Data& b)
{
    // The sizes are compared first, so the loops below can advance both iterators together and
    // test only one of them for the end.
    if (a.text != b.text || a.noValue != b.noValue || a.children.size() != b.children.size()
        || a.items.size() != b.items.size())
        return false;
    for (auto ia = a.children.begin(), ib = b.children.begin(); ia != a.children.end(); ++ia, ++ib)
        if (ia->first != ib->first || !sameData(ia->second, ib->second))
            return false;
    for (auto ia = a.items.begin(), ib = b.items.begin(); ia != a.items.end(); ++ia, ++ib)
        if (ia->first != ib->first || !sameData(ia->second, ib->second))
            return false;
    return true;
}

struct CacheEntry {
    // A copy of the node: an entry serves only a node of the same content, so a node that
    // reuses a freed node's address never receives another definition.
    Data node;
    std::shared_ptr<ParticleEmitter::Definition> definition;
};

struct DefinitionCache {
    std::map<const Data*, CacheEntry> entries;
    // The offset is drawn once, on the first cache hit, and then counts up by one per hit. It
    // belongs to the cache as a whole, not to one entry.
    bool offsetDrawn = false;
    std::uint32_t offset = 0;
};

DefinitionCache& cache()
{
    // A function-local static is built on first use, so code that runs during static
    // initialisation can reach the cache too.
    static DefinitionCache shared;
    return shared;
}

void onShutdown(Event* /*event*/)
{
    ParticleEmitter::clearDefinitionCache();
}

const Data* childWithText(Data& node, std::string_view key)
{
    // A key with empty text counts as missing, so the caller's default applies to it as well.
    const Data* child = node.findChild(key);
    if (child == nullptr || child->text.empty())
        return nullptr;
    return child;
}

float numberOf(const Data* child)
{
    // A missing child reads as 0. Callers that need another default, such as size with 1, must
    // test for the child first.
    return child != nullptr ? finiteOrZero(child->number) : 0.0f;
}

std::vector<std::string> split(std::string_view text, char separator, std::size_t limit)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Pieces past the limit are dropped, not joined to the last one: "a,b,c" with limit 2 gives
    // "a" and "b". Empty pieces are kept, and empty text gives one empty piece, so the result has
    // at least one element for any limit above 0.
    while (pieces.size() < limit) {
        const std::size_t at = text.find(separator, start);
        pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    return pieces;
}

std::string withoutSpaces(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out.push_back(c);
    return out;
}

// Reads an optional sign and the digits after it, and stops at the first other character: "12px"
// gives 12, and text without leading digits gives 0. Blanks are not skipped, so callers strip them
// first.
int parseInt(std::string_view text)
{
    long long value = 0;
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the running value far from overflow however long the text
        // is. Both signs share the cap, so the lowest result is -2147483647.
        if (value > 2147483647LL)
            value = 2147483647LL;
    }
    return static_cast<int>(negative ? -value : value);
}

// Builds the key of one keyframe slot: name "abc", part "start", type 1 and keyframe 2 give
// ".abc_start_p1f2".
std::string keyName(std::string_view name, std::string_view part, int type, int k)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_p%df%d", type, k);
    std::string key = ".";
    key += name;
    key += '_';
    key += part;
    key += suffix;
    return key;
}

bool isColour(int property)
{
    return property == EmitterProperty::r || property == EmitterProperty::g || property == EmitterProperty::b;
}

// The cache empties at shutdown and when the scene documents are forgotten in tests.
void registerCacheListeners()
{
    GlobalEvents::addEventListener(GlobalEvent::graphicsReleased, Functor(&onShutdown));
    setSceneDocumentsForgetHook(&ParticleEmitter::clearDefinitionCache);
}

} // namespace

INITIALIZER(ParticleEmitterCache, { registerCacheListeners(); }, {})

ParticleEmitter::ParticleEmitter()
    : ownAnimator(std::make_unique<AnimatorObject>(false))
{
    className = "ParticleEmitter";
    // Ready streams are seeded relative to this value, so two emitters with different ids get
    // different streams from the same definition.
    seedBase = static_cast<std::uint32_t>(getId());
    effectScale = 1.0f;
    stopAtEnd = true;
    removeWhenFinished = false;
    advancedMode = true;
    setBillboardMode(ParticleBillboard::off);
    setBlendType(ParticleBlend::normal);
    setIgnoreLighting(true);
    clearEmissionTransform();
    registerForUpdates();
    (void)emitterRandomTable();
    // Also here: the start-up registration runs only with the first broadcast.
    setSceneDocumentsForgetHook(&ParticleEmitter::clearDefinitionCache);
}

ParticleEmitter::~ParticleEmitter()
{
    cancelPendingSounds();
    ownAnimator->clear();
    clearParticles();
}

void ParticleEmitter::clearDefinitionCache()
{
    // Only the entries go; the seed offset keeps counting. Emitters that have already read a
    // definition are not affected, since they hold their own copies of the tables.
    cache().entries.clear();
}

int ParticleEmitter::definitionCacheSize()
{
    return static_cast<int>(cache().entries.size());
}

int ParticleEmitter::animatedKeyframeCount(int type) const
{
    const auto it = animatedCounts.find(type);
    return it != animatedCounts.end() ? it->second : 0;
}

int ParticleEmitter::maxLiveParticles() const
{
    return liveParticleQuadFactor * maxParticleQuads();
}

// ---- Definitions ---------------------------------------------------------------------------

int ParticleEmitter::addParticleType()
{
    types.emplace_back();
    return static_cast<int>(types.size()) - 1;
}

// Adds types until the index exists. Types created only to fill the gap are not marked as defined
// here. Growing the list can move its elements, so references into types must be taken after this
// call.
void ParticleEmitter::ensureType(int type)
{
    while (static_cast<int>(types.size()) <= type)
        addParticleType();
}

// Appends one keyframe to a type that must already exist; an unknown type or property is ignored
// without a message. The new keyframe takes the next free number in the property's list, and each
// range is stored as given, without ordering its two ends.
void ParticleEmitter::addKeyframe(int type, int property, int ease, float startMin, float startMax, float endMin,
    float endMax, float timeMin, float timeMax, float delayMin, float delayMax)
{
    if (type < 0 || type >= static_cast<int>(types.size()) || property < 0 || property >= EmitterProperty::count)
        return;
    // The emission tweens write into the emission keyframes: none may run while the list grows.
    if (property == EmitterProperty::emission && isEmitting())
        stopEmitting();
    EmitterKeyframe kf;
    kf.seed = randomInt(0, 999999);
    kf.ease = ease;
    kf.startMin = startMin;
    kf.startMax = startMax;
    kf.endMin = endMin;
    kf.endMax = endMax;
    kf.timeMin = timeMin;
    kf.timeMax = timeMax;
    kf.delayMin = delayMin;
    kf.delayMax = delayMax;
    kf.animates = true;
    types[static_cast<std::size_t>(type)].keyframes[static_cast<std::size_t>(property)].push_back(kf);
    types[static_cast<std::size_t>(type)].defined = true;
}

void ParticleEmitter::copyKeyframe(int type, int sourceProperty, int k, int targetProperty)
{
    if (type < 0 || type >= static_cast<int>(types.size()) || k < 0 || k >= EmitterLimits::keyframeCount)
        return;
    ParticleTypeDefinition& def = types[static_cast<std::size_t>(type)];
    EmitterKeyframe* source = def.realAt(sourceProperty, k);
    if (source == nullptr || targetProperty < 0 || targetProperty >= EmitterProperty::count)
        return;
    // The copy carries the seed and stream settings too, so the target property starts from the
    // same random state as its source.
    const EmitterKeyframe copy = *source;
    auto& target = def.keyframes[static_cast<std::size_t>(targetProperty)];
    // A keyframe's place in the list is its number, so missing lower numbers are filled with
    // placeholders rather than closed up.
    while (static_cast<int>(target.size()) <= k) {
        EmitterKeyframe gap;
        gap.placeholder = true;
        target.push_back(gap);
    }
    target[static_cast<std::size_t>(k)] = copy;
}

void ParticleEmitter::applyEmitterKeys(Data& node, Definition& d)
{
    // Spaces are removed before parsing because parseInt does not skip them: in "1, 3" the second
    // piece would otherwise read as 0.
    if (const Data* c = childWithText(node, "hidden_particle_types"))
        for (const std::string& piece : split(c->text, ',', EmitterLimits::maxValuePieces))
            d.hiddenTypes.push_back(parseInt(withoutSpaces(piece)));
    auto flag = [&](const char* key, bool& present, bool& value) {
        if (const Data* c = childWithText(node, key)) {
            // Presence is recorded apart from the value, so a written 0 switches the setting off
            // while a missing key leaves it as it is.
            present = true;
            value = numberOf(c) != 0.0f;
        }
    };
    flag("ignoreLighting", d.hasIgnoreLighting, d.ignoreLighting);
    flag("renderOnTop", d.hasRenderOnTop, d.renderOnTop);
    d.lifeTime = numberOf(childWithText(node, "lifeTime"));
    d.delay = numberOf(childWithText(node, "delay"));
    d.version = saturatedInt(numberOf(childWithText(node, "version")));
    if (const Data* c = childWithText(node, "loop")) {
        d.hasLoop = true;
        d.loop = numberOf(c) != 0.0f;
    }
    if (const Data* c = childWithText(node, "name")) {
        d.hasName = true;
        d.name = c->text;
    }
    d.trail = numberOf(childWithText(node, "trail")) != 0.0f;
    d.alphaDistance = numberOf(childWithText(node, "alphaDistanceOverride"));
    d.x = numberOf(childWithText(node, "x"));
    d.y = numberOf(childWithText(node, "y"));
    d.z = numberOf(childWithText(node, "z"));
    d.rotX = numberOf(childWithText(node, "rotationX"));
    d.rotY = numberOf(childWithText(node, "rotationY"));
    d.rotZ = numberOf(childWithText(node, "rotationZ"));
    if (const Data* c = childWithText(node, "size"))
        d.size = numberOf(c);
    d.speed = numberOf(childWithText(node, "speed"));
    if (const Data* c = childWithText(node, "sound")) {
        d.hasSound = true;
        d.sound = c->text;
    }
    flag("clearInvisibleParticles", d.hasClearInvisible, d.clearInvisible);
    d.clearOnLoop = numberOf(childWithText(node, "clearParticlesOnLoop")) != 0.0f;
    if (const Data* c = childWithText(node, ".blend_type")) {
        d.hasBlend = true;
        d.blend = blendTypeFromName(c->text);
    }
    if (const Data* c = childWithText(node, ".texture")) {
        d.hasTexture = true;
        const std::string& text = c->text;
        // A texture naming a .pmb2 file selects a model, with optional mesh names after a colon:
        // "rock.pmb2:a,b" gives model "rock.pmb2" and meshes "a" and "b". Without a colon the
        // whole text is the model and the mesh list stays empty.
        if (text.find(".pmb2") != std::string::npos) {
            const std::size_t colon = text.find(':');
            d.model = text.substr(0, colon);
            if (colon != std::string::npos)
                d.meshes = split(std::string_view(text).substr(colon + 1), ',', EmitterLimits::maxValuePieces);
        } else {
            d.texture = text;
            d.frameWidth = numberOf(childWithText(node, ".texture_frame_width"));
            d.frameHeight = numberOf(childWithText(node, ".texture_frame_height"));
            const Data* rows = childWithText(node, ".texture_num_rows");
            const Data* columns = childWithText(node, ".texture_num_cols");
            d.rows = std::max(1, std::min(ParticleSystem::maxFrames, rows ? saturatedInt(numberOf(rows)) : 1));
            d.columns = std::max(1, std::min(ParticleSystem::maxFrames, columns ? saturatedInt(numberOf(columns)) : 1));
            // The frame count is held between 1 and the number of grid cells. With 2 rows and 3
            // columns there are 6 cells, if maxFrames allows that many: a frame key of 10 gives 6,
            // a key of 4 gives 4, and no key gives 6.
            const int cells
                = std::min(ParticleSystem::maxFrames, d.rows * std::min(d.columns, ParticleSystem::maxFrames));
            const Data* framesKey = childWithText(node, ".texture_num_frames");
            d.frames = framesKey != nullptr ? saturatedInt(numberOf(framesKey)) : cells;
            d.frames = std::max(1, std::min(d.frames, cells));
        }
    }
}

// Looks up each type and keyframe number for one property and stores the slots that have keys.
// property says where the keyframes go, keyProperty which name the keys carry; they differ for
// colour, where one key feeds three channels.
void ParticleEmitter::readKeyframeKeys(Data& node, Definition& /*definition*/, int property, int keyProperty)
{
    const std::string_view name = emitterPropertyName(keyProperty);
    for (int t = 0; t < EmitterLimits::typeCount; ++t) {
        for (int k = 0; k < EmitterLimits::keyframeCount; ++k) {
            EmitterKeyframe kf;
            // Drawn before the keys are looked up, so empty slots use up a random number as well.
            kf.seed = randomInt(0, 999999);
            if (isColour(property)) {
                // The three channels get the same stream seed, with no property number in it, so
                // they start from the same random state. A seed key on the type replaces this
                // later in finishTypes.
                kf.streamReady = true;
                kf.streamCounter = 0;
                kf.streamSeed = seedBase + static_cast<std::uint32_t>(colourSeedOffset);
            }
            currentProperty = property;
            const Data* start = childWithText(node, keyName(name, "start", t, k));
            const Data* end = childWithText(node, keyName(name, "end", t, k));
            const Data* prev = childWithText(node, keyName(name, "prev", t, k));
            const Data* cur = childWithText(node, keyName(name, "cur", t, k));
            auto readColour = [&](const Data* child, float& low, float& high) {
                const std::vector<std::string> pieces = split(withoutSpaces(child->text), ',', 3);
                // The channel is the distance from r, so r, g and b need consecutive codes. For g,
                // "255, 128, 0" gives 128; a channel missing from the text gives 0.
                const std::size_t channel = static_cast<std::size_t>(property - EmitterProperty::r);
                const float value = channel < pieces.size() ? static_cast<float>(parseInt(pieces[channel])) : 0.0f;
                low = high = value;
            };
            if (start != nullptr) {
                if (isColour(property))
                    readColour(start, kf.startMin, kf.startMax);
                else
                    parseValueList(start->text, kf.startMin, kf.startMax, kf.startTokens);
                // A range of frames is widened by one at the top, so 2 to 5 becomes 2 to 6. A
                // single frame has equal ends and is left alone.
                if (property == EmitterProperty::frame && kf.startMax > kf.startMin)
                    kf.startMax += 1.0f;
            } else if (isColour(property)) {
                kf.startMin = kf.startMax = 255.0f;
            }
            if (end != nullptr) {
                if (isColour(property))
                    readColour(end, kf.endMin, kf.endMax);
                else
                    parseValueList(end->text, kf.endMin, kf.endMax, kf.endTokens);
            } else if (property == EmitterProperty::emission) {
                kf.endMin = kf.endMax = 1.0f;
            } else {
                // Without an end key the value ends where it starts, tokens included. For frames
                // this copies the range already widened above.
                kf.endMin = kf.startMin;
                kf.endMax = kf.startMax;
                kf.endTokens = kf.startTokens;
            }
            kf.animates = end != nullptr || property == EmitterProperty::emission;
            if (prev != nullptr)
                kf.prev = property == EmitterProperty::shape ? static_cast<float>(shapeFromName(prev->text))
                                                             : numberOf(prev);
            if (cur != nullptr) {
                if (property == EmitterProperty::sort)
                    kf.cur = static_cast<float>(saturatedInt(numberOf(cur)));
                else if (property == EmitterProperty::billboard)
                    kf.cur = static_cast<float>(billboardFromName(cur->text));
                else if (property == EmitterProperty::shape)
                    kf.cur = static_cast<float>(shapeFromName(cur->text));
                else
                    kf.cur = numberOf(cur);
            } else {
                // A slot with only a prev key therefore describes no change: both values are the
                // same.
                kf.cur = kf.prev;
            }
            // Time and delay do not count here, so for most properties they create no keyframe on
            // their own. Emission passes this test without other keys and is dropped further down
            // only if it has neither time nor delay.
            const bool any = start != nullptr || end != nullptr || prev != nullptr || cur != nullptr;
            if (!any && property != EmitterProperty::emission)
                continue;
            const Data* time = childWithText(node, keyName(name, "time", t, k));
            // In versions above 0, a keyframe with an end but no time runs for the emitter's whole
            // lifeTime. Emission and trail are excepted and keep their default time.
            if (time != nullptr)
                parseValueList(time->text, kf.timeMin, kf.timeMax, kf.timeTokens);
            else if (version > 0 && end != nullptr && property != EmitterProperty::emission
                && property != EmitterProperty::trail)
                kf.timeMin = kf.timeMax = lifeTime;
            const Data* delay = childWithText(node, keyName(name, "delay", t, k));
            if (delay != nullptr)
                parseValueList(delay->text, kf.delayMin, kf.delayMax, kf.delayTokens);
            else if (!any && time == nullptr)
                continue;
            if (const Data* ease = childWithText(node, keyName(name, "ease", t, k)))
                kf.ease = easingFromName(ease->text);
            ensureType(t);
            auto& list = types[static_cast<std::size_t>(t)].keyframes[static_cast<std::size_t>(property)];
            // If a node defines only keyframe 2, two placeholders go in first so that it still
            // lands at index 2.
            while (static_cast<int>(list.size()) < k) {
                EmitterKeyframe gap;
                gap.placeholder = true;
                list.push_back(gap);
            }
            if (static_cast<int>(list.size()) > k)
                list[static_cast<std::size_t>(k)] = kf;
            else
                list.push_back(kf);
            types[static_cast<std::size_t>(t)].defined = true;
            // Colour is read once per channel, so one colour keyframe adds 3 to the type's count.
            // The five properties listed here add nothing.
            if (property != EmitterProperty::shape && property != EmitterProperty::billboard
                && property != EmitterProperty::rdir && property != EmitterProperty::sound
                && property != EmitterProperty::sort)
                ++animatedCounts[t];
        }
    }
    currentProperty = -1;
}

// Completes the defined types once all properties have been read: it seeds the random streams,
// fills missing properties from related ones and adds the creation sound. Types from emitterType
// upward are left out.
void ParticleEmitter::finishTypes(Data& node)
{
    for (int t = 0; t < std::min(static_cast<int>(types.size()), EmitterLimits::emitterType); ++t) {
        ParticleTypeDefinition& def = types[static_cast<std::size_t>(t)];
        if (!def.defined)
            continue;
        char key[48];
        std::snprintf(key, sizeof key, ".rand_seed_p%df%d", t, 0);
        if (const Data* seedKey = childWithText(node, key)) {
            const auto s = static_cast<std::uint32_t>(saturatedInt(numberOf(seedKey)));
            for (int p = 0; p < EmitterProperty::count; ++p)
                for (EmitterKeyframe& kf : def.keyframes[static_cast<std::size_t>(p)]) {
                    kf.streamReady = true;
                    kf.streamCounter = 0;
                    // The property number keeps the streams of one type apart: property 3, seed
                    // base 7 and a key of 100 give 110. This runs before the copies below, so a
                    // copied keyframe keeps the stream seed of its source property.
                    kf.streamSeed = static_cast<std::uint32_t>(p) + seedBase + s;
                }
        }
        for (int k = 0; k < EmitterLimits::keyframeCount; ++k) {
            if (def.realAt(EmitterProperty::sx, k) != nullptr && def.realAt(EmitterProperty::sy, k) == nullptr)
                copyKeyframe(t, EmitterProperty::sx, k, EmitterProperty::sy);
            const EmitterKeyframe* shape = def.realAt(EmitterProperty::shape, k);
            if (shape == nullptr || def.realAt(EmitterProperty::x, k) == nullptr)
                continue;
            // Either side of a shape change counts, so a keyframe going from a sphere to some
            // other shape is still treated as solid.
            auto is = [&](int code) {
                return static_cast<int>(shape->prev) == code || static_cast<int>(shape->cur) == code;
            };
            const bool solid = is(EmitterShape::sphere) || is(EmitterShape::cube);
            const bool flat = is(EmitterShape::circle) || is(EmitterShape::square);
            if (solid && def.realAt(EmitterProperty::y, k) == nullptr)
                copyKeyframe(t, EmitterProperty::x, k, EmitterProperty::y);
            // Solid shapes fill both y and z from x, flat ones only z. A circle given just x
            // therefore gets z, and its y stays unset.
            if ((solid || flat) && def.realAt(EmitterProperty::z, k) == nullptr)
                copyKeyframe(t, EmitterProperty::x, k, EmitterProperty::z);
        }
        std::snprintf(key, sizeof key, ".psound_creation_p%df%d", t, 0);
        if (const Data* soundKey = childWithText(node, key)) {
            // Without a real sound keyframe one is put in slot 0, over a placeholder if there is
            // one, so the lookup that follows finds an entry. The creation sound then replaces the
            // start values of the first real keyframe.
            if (def.firstReal(EmitterProperty::sound) == nullptr) {
                EmitterKeyframe kf;
                kf.seed = randomInt(0, 999999);
                auto& list = def.keyframes[EmitterProperty::sound];
                if (list.empty())
                    list.push_back(kf);
                else
                    list[0] = kf;
            }
            EmitterKeyframe* first = def.firstReal(EmitterProperty::sound);
            first->startTokens.clear();
            currentProperty = EmitterProperty::sound;
            parseValueList(soundKey->text, first->startMin, first->startMax, first->startTokens);
            currentProperty = -1;
        }
    }
}

void ParticleEmitter::applyDefinition(const Definition& d, bool /*fromCache*/)
{
    // Hidden types are added to those the emitter already hides; none are shown again.
    for (int type : d.hiddenTypes)
        hidden.insert(type);
    if (d.hasIgnoreLighting)
        setIgnoreLighting(d.ignoreLighting);
    if (d.hasRenderOnTop)
        setRenderOnTop(d.renderOnTop);
    lifeTime = d.lifeTime;
    startDelay = d.delay;
    version = d.version;
    if (d.hasLoop)
        stopAtEnd = !d.loop;
    if (d.hasName)
        setName(d.name);
    trail = d.trail;
    fixedSortDepth = d.alphaDistance;
    setPosition(d.x, d.y, d.z);
    setRotation(d.rotX, d.rotY, d.rotZ);
    // Multiplied, not assigned, so a scale set beforehand is kept: 1.5 with a size of 2 gives 3.
    effectScale *= d.size;
    if (d.speed > 0.0f)
        timeScale = d.speed;
    if (d.hasSound)
        soundName = d.sound;
    // Without the key, an emitter with a limited lifetime that stops at its end keeps its
    // invisible particles. This test needs lifeTime and stopAtEnd, so both must be set above it.
    if (d.hasClearInvisible)
        removeInvisibleParticles = d.clearInvisible;
    else if (lifeTime > 0.0f && stopAtEnd)
        removeInvisibleParticles = false;
    clearParticlesOnLoop = d.clearOnLoop;
    if (d.hasBlend)
        setBlendType(d.blend);
    if (d.hasTexture) {
        if (!d.model.empty()) {
            modelName = d.model;
            meshNames = d.meshes;
            defaultParticleSize = 0.0f;
        } else {
            setImage(d.texture, d.frameWidth, d.frameHeight);
            if (d.frames > 1)
                setFrameGrid(d.frames, d.rows, d.columns);
            textureFrameCount = d.frames;
        }
    }
}

void ParticleEmitter::applyData(Data* node)
{
    if (node == nullptr)
        return;
    // Reading replaces keyframe tables that running emission tweens write into.
    stopEmitting();
    DefinitionCache& c = cache();
    // The address finds the entry and the content confirms it. A node edited since it was stored
    // fails the comparison, is parsed again and replaces its old entry.
    if (auto it = c.entries.find(node); it != c.entries.end() && sameData(it->second.node, *node)) {
        const Definition& d = *it->second.definition;
        applyDefinition(d, true);
        order = d.order;
        animatedCounts = d.counts;
        variables = d.variables;
        types = d.types;
        if (!c.offsetDrawn) {
            c.offsetDrawn = true;
            c.offset = static_cast<std::uint32_t>(randomInt(0, 2147000000));
        }
        for (ParticleTypeDefinition& def : types)
            for (auto& list : def.keyframes)
                for (EmitterKeyframe& kf : list) {
                    if (kf.streamReady) {
                        // Stored stream seeds have the parsing emitter's base taken out: 110 read
                        // with base 7 is kept as 103 and becomes 112 for an emitter with base 9.
                        // Unsigned arithmetic wraps, so a base larger than the seed does no harm.
                        kf.streamSeed += seedBase;
                        kf.streamCounter = 0;
                    } else {
                        // Plain seeds all move by the same offset, so they still differ from each
                        // other within the emitter: seed 10 becomes 510 at offset 500 and 511 for
                        // the next hit. The sum is unsigned because signed overflow would be
                        // undefined.
                        kf.seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(kf.seed) + c.offset);
                    }
                }
        ++c.offset;
        return;
    }
    auto d = std::make_shared<Definition>();
    for (const auto& [name, child] : node->children)
        if (name.size() > 3 && name.compare(0, 3, "var") == 0)
            setVariable(name, finiteOrZero(child.number));
    applyEmitterKeys(*node, *d);
    // Must come before the keyframes are read: readKeyframeKeys takes version and lifeTime from
    // the emitter, not from the definition.
    applyDefinition(*d, false);
    order.clear();
    for (int p = 0; p < EmitterProperty::count; ++p)
        if (p != EmitterProperty::unnamed)
            order.push_back(p);
    animatedCounts.clear();
    for (int p = 0; p < EmitterProperty::count; ++p) {
        if (isColour(p) || p == EmitterProperty::unnamed)
            continue;
        if (p == EmitterProperty::color) {
            // The colour key is parsed three times, once for each channel, and the keyframes are
            // stored under r, g and b. The colour property itself gets none.
            for (int channel : { EmitterProperty::r, EmitterProperty::g, EmitterProperty::b })
                readKeyframeKeys(*node, *d, channel, EmitterProperty::color);
        } else {
            readKeyframeKeys(*node, *d, p, p);
        }
    }
    // Has to follow the loop over all properties, because it copies a keyframe only where the
    // target property has none of its own.
    finishTypes(*node);
    d->order = order;
    d->counts = animatedCounts;
    d->variables = variables;
    d->types = types;
    // Only the stored copy is made relative; this emitter's own tables keep their absolute seeds.
    for (ParticleTypeDefinition& def : d->types)
        for (auto& list : def.keyframes)
            for (EmitterKeyframe& kf : list)
                if (kf.streamReady)
                    kf.streamSeed -= seedBase;
    if (static_cast<int>(c.entries.size()) >= maxCachedDefinitions)
        c.entries.clear();
    c.entries[node] = CacheEntry { *node, std::move(d) };
}
