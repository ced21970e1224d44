// The texture registry: resources shared by name, atlas regions, the built-in textures and the
// registry's global-event listeners.
#include "engine/graphics/TextureRegistry.h"

#include "engine/core/Event.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/Stopwatch.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/RenderTextureData.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/PngEncoder.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// Owns the named texture resources and atlas regions of the process, in one shared state that the
// lookups, the global-event handlers and the built-in texture code work on. Lookups return plain
// pointers while the registry keeps ownership, so a texture pointer lasts until the textures are
// released or the registry is reset. getByName loads before it registers, whereas getOrCreate
// registers without loading. Event handlers unload, notify or delete the resources in bulk, and a
// graphics listener makes the built-in textures once graphics are ready. The empty resource is
// held apart from the map, so walks over the map do not reach it.
struct RegistryState {
    std::map<std::string, std::unique_ptr<TextureData>, std::less<>> textures;
    std::map<std::string, TextureRegion, std::less<>> regions;
    std::unique_ptr<TextureData> empty;
    int noiseListenerId = -1;
    bool normalNoiseMade = false;
    bool noiseNormalsMade = false;
};

RegistryState& registry()
{
    // Built on first use, so start-up code in other units can reach the registry whatever the
    // order of static initialisation.
    static RegistryState state;
    return state;
}

// The resources in name order, taken before a walk so that loads and unloads inside it cannot
// disturb the iteration.
std::vector<TextureData*> snapshot()
{
    // The pointers do not own: a walk may load or unload a resource but must not erase one, or
    // later entries would dangle.
    std::vector<TextureData*> list;
    for (auto& [name, texture] : registry().textures) {
        list.push_back(texture.get());
    }
    return list;
}

void onLayersUpdated(Event*)
{
    for (TextureData* texture : snapshot()) {
        auto* render = dynamic_cast<RenderTextureData*>(texture);
        // A render texture without users is unloaded but stays registered, so its name still
        // resolves. keepLoaded sets the flag that exempts one.
        if (render != nullptr && render->useCount < 1 && !render->keepLoadedFlag) {
            render->loaded = false;
            render->unload();
        }
    }
}

void onTexturesReleased(Event*)
{
    RegistryState& state = registry();
    // The registry is emptied before the resources are destroyed, so a lookup made during their
    // destruction finds nothing. The clear() after the move matters because a moved-from map has
    // no promised contents. Regions and the empty resource survive.
    auto textures = std::move(state.textures);
    state.textures.clear();
    textures.clear();
    // Forgetting these lets the next createNoiseTextures make both built-in textures again.
    state.normalNoiseMade = false;
    state.noiseNormalsMade = false;
}

void onGraphicsLost(Event*)
{
    for (TextureData* texture : snapshot()) {
        texture->onGraphicsLost();
    }
}

void onGraphicsRestored(Event*)
{
    for (TextureData* texture : snapshot()) {
        texture->onGraphicsRestored();
    }
}

} // namespace

INITIALIZER(
    TextureRegistry,
    {
        registerTextureRegistryListeners();
        registerNoiseTextures();
    },
    { removeTextureRegistryListeners(); })

void registerTextureRegistryListeners()
{
    GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(&onLayersUpdated));
    GlobalEvents::addEventListener(GlobalEvent::texturesReleased, Functor(&onTexturesReleased));
    GlobalEvents::addEventListener(GlobalEvent::graphicsLost, Functor(&onGraphicsLost));
    GlobalEvents::addEventListener(GlobalEvent::graphicsRestored, Functor(&onGraphicsRestored));
}

void removeTextureRegistryListeners()
{
    // Each removal repeats an event and function pair from registerTextureRegistryListeners; a
    // listener added there needs its counterpart here. The graphics listener of
    // registerNoiseTextures is not among them.
    GlobalEvents::removeEventListener(GlobalEvent::layersUpdated, Functor(&onLayersUpdated));
    GlobalEvents::removeEventListener(GlobalEvent::texturesReleased, Functor(&onTexturesReleased));
    GlobalEvents::removeEventListener(GlobalEvent::graphicsLost, Functor(&onGraphicsLost));
    GlobalEvents::removeEventListener(GlobalEvent::graphicsRestored, Functor(&onGraphicsRestored));
}

TextureData* TextureData::find(std::string_view textureName)
{
    // std::less<> on the map lets a string_view be looked up without building a std::string. The
    // lookup neither loads nor retains.
    auto& textures = registry().textures;
    auto it = textures.find(textureName);
    return it != textures.end() ? it->second.get() : nullptr;
}

TextureData* TextureData::getByName(std::string_view textureName)
{
    if (textureName.empty()) {
        return nullptr;
    }
    Stopwatch watch;
    if (TextureData* texture = find(textureName)) {
        // A registered resource whose GPU texture is incomplete is loaded again on request, unless
        // externallyProvided is set. If that load fails the resource is still returned, so a
        // non-null result does not prove that it can be drawn.
        if (texture->texture != nullptr && !texture->texture->isComplete() && !texture->externallyProvided) {
            if (texture->load()) {
                textureLoadSeconds += watch.getElapsedSeconds();
            }
        }
        return texture;
    }
    auto texture = std::make_unique<TextureData>(textureName);
    if (!texture->load()) {
        return nullptr; // never registered: the next request tries again
    }
    textureLoadSeconds += watch.getElapsedSeconds();
    // Taken before the move, which leaves the unique_ptr null. The object itself stays where it is
    // on the heap, so the pointer remains good.
    TextureData* result = texture.get();
    registry().textures.emplace(std::string(textureName), std::move(texture));
    return result;
}

TextureData* TextureData::acquire(std::string_view textureName)
{
    TextureData* texture = getByName(textureName);
    if (texture != nullptr) {
        // Called only for a resource that was found or loaded, so a null result leaves nothing to
        // give back.
        texture->retain();
    }
    return texture;
}

TextureData* TextureData::getOrCreate(std::string_view textureName)
{
    if (textureName.empty()) {
        return emptyTextureData();
    }
    if (TextureData* texture = find(textureName)) {
        return texture;
    }
    // Registered at once with no load(), which suits names whose pixels are supplied afterwards,
    // such as the generated noise. A later getByName finds this entry.
    auto texture = std::make_unique<TextureData>(textureName);
    TextureData* result = texture.get();
    registry().textures.emplace(std::string(textureName), std::move(texture));
    return result;
}

void TextureData::keepLoaded(std::string_view textureName)
{
    // isQuitting may be unset, hence the test before the call.
    if ((isQuitting && isQuitting()) || textureName.empty()) {
        return;
    }
    if (TextureData* texture = getByName(textureName)) {
        texture->keepLoadedFlag = true;
    }
}

void TextureData::reloadByName(std::string_view textureName)
{
    if (textureName.empty()) {
        return;
    }
    // Uses find rather than getByName, so a name that is not registered is ignored instead of
    // loaded.
    if (TextureData* texture = find(textureName)) {
        texture->reload();
    }
}

std::vector<std::string> TextureData::registeredNames()
{
    std::vector<std::string> names;
    for (const auto& [name, texture] : registry().textures) {
        names.push_back(name);
    }
    return names;
}

TextureData* emptyTextureData()
{
    RegistryState& state = registry();
    if (!state.empty) {
        state.empty = std::make_unique<TextureData>("");
    }
    return state.empty.get();
}

void registerNoiseTextures()
{
    RegistryState& state = registry();
    // A negative id means no listener yet, so repeated calls add just one.
    if (state.noiseListenerId < 0) {
        // Graphics ready: the driver can say which compressed types it samples, and the
        // built-in textures can be made.
        state.noiseListenerId = addGraphicsEventListener(6, [](int) {
            TextureData::detectTextureSupport();
            // Graphics made again after destroyGraphics: the resources that outlived the old
            // ones rebuild their GPU textures.
            for (TextureData* texture : snapshot()) {
                texture->onGraphicsReady();
            }
            if (registry().empty) {
                registry().empty->onGraphicsReady();
            }
            createNoiseTextures();
        });
    }
}

void createNoiseTextures()
{
    RegistryState& state = registry();
    // A registered "normalNoise" whose GPU texture destroyGraphics dropped loads again here
    // (getByName loads an incomplete registered resource); it has no users to ask for it.
    const TextureData* normalNoise = TextureData::find("normalNoise");
    if (!state.normalNoiseMade
        || (normalNoise != nullptr && normalNoise->texture != nullptr && !normalNoise->texture->isComplete())) {
        // Set before the load, so a first load that fails is not tried again each time graphics
        // become ready; a release or reset clears the flag.
        state.normalNoiseMade = true;
        TextureData::getByName("normalNoise");
    }
    // The generated pixels cannot be loaded again: when destroyGraphics dropped them, they are
    // made anew.
    const TextureData* made = TextureData::find("_cv_noise_normals");
    const bool dropped = made != nullptr && made->texture != nullptr && !made->texture->isComplete();
    if (!state.noiseNormalsMade || dropped) {
        state.noiseNormalsMade = true;
        TextureData* noise = TextureData::getOrCreate("_cv_noise_normals");
        if (noise->texture != nullptr) {
            noise->texture->setWrapMode(WRAP_REPEAT);
            noise->texture->setFilterMode(FILTER_NEAREST);
        }
        std::vector<uint8_t> bytes(64 * 64 * 4);
        for (size_t i = 0; i < 64 * 64; ++i) {
            float x = 0.0f;
            float y = 0.0f;
            float lengthSquared = 0.0f;
            // Points outside the unit circle are drawn again, which makes all directions equally
            // likely; the whole square would favour the diagonals. The lower bound keeps the
            // division by length away from zero.
            do {
                x = randomFloat(-1.0f, 1.0f); // two separate draws, x first
                y = randomFloat(-1.0f, 1.0f);
                lengthSquared = x * x + y * y;
            } while (!(lengthSquared > 0.0001f && lengthSquared <= 1.0f));
            float length = std::sqrt(lengthSquared);
            // Maps a unit component from -1..1 to a signed byte: 1 gives 127, -1 gives -128, and 0
            // gives -0.5, which truncates to 0. The outer cast keeps the bit pattern, so -128 is
            // stored as 128.
            bytes[4 * i] = uint8_t(int8_t(std::trunc((x / length * 255.0f - 1.0f) * 0.5f)));
            bytes[4 * i + 1] = uint8_t(int8_t(std::trunc((y / length * 255.0f - 1.0f) * 0.5f)));
            bytes[4 * i + 2] = 0;
            bytes[4 * i + 3] = 0;
        }
        noise->setImageData(bytes.data(), int32_t(bytes.size()), TEXTURE_FORMAT_RGBA8, 64, 64);
    }
    emptyTextureData();
}

TextureRegion* registerTextureRegion(
    std::string_view name, std::string_view textureFileName, float width, float height, float x, float y, float scale)
{
    TextureRegion region;
    region.name = std::string(name);
    region.textureFileName = std::string(textureFileName);
    region.width = width;
    region.height = height;
    // Fractions are dropped toward zero: 12.9 becomes 12.
    region.x = int32_t(x);
    region.y = int32_t(y);
    // A scale of 2 is stored as 0.5; the scale must not be zero.
    region.inverseScale = 1.0f / scale;
    auto& regions = registry().regions;
    // Replacing assigns into the existing map node, so pointers returned earlier stay valid and
    // see the new values. The frame grid and nine-slice settings go back to their defaults and
    // must be set again.
    auto [it, inserted] = regions.insert_or_assign(std::string(name), std::move(region));
    return &it->second;
}

TextureRegion* findTextureRegion(std::string_view name)
{
    auto& regions = registry().regions;
    auto it = regions.find(name);
    return it != regions.end() ? &it->second : nullptr;
}

bool hasTextureRegion(std::string_view name)
{
    return findTextureRegion(name) != nullptr;
}

bool savePngFile(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height, bool withAlpha)
{
    // empty() is tested first because front() needs at least one character. The caller vouches
    // that pixels holds width * height * 4 bytes with alpha, or * 3 without.
    if (path.empty() || path.front() != '/' || pixels == nullptr) {
        return false;
    }
    return PngEncoder::writeFile(path, pixels, width, height, withAlpha);
}

void resetTextureRegistryForTests()
{
    RegistryState& state = registry();
    state.textures.clear();
    state.regions.clear();
    state.empty.reset();
    if (state.noiseListenerId >= 0) {
        // Dropping the id alone would leave the old listener in place beside the one that the next
        // registerNoiseTextures adds.
        removeGraphicsEventListener(state.noiseListenerId);
        state.noiseListenerId = -1;
    }
    state.normalNoiseMade = false;
    state.noiseNormalsMade = false;
}
